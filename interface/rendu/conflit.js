// The conflict frame: a save of ours found the planning changed by someone else, our version
// went to a copy beside it, and the user chooses. It only draws from what it is given; the
// flow is interface/conflit.js.
import { t } from '../i18n/i18n.js';
import { el } from './dom.js';
import { texteDifferences } from './sauvegardes.js';

// `conflit`: { valeur: {conflit, nom, copie, detenteur}, vu: null | {differences}, enCours }.
export function dessinerConflit(conflit) {
  const { valeur, vu, enCours } = conflit;
  const qui = valeur.detenteur ?? t('conflit.quelquUn');
  const bouton = (action, texte, principal = false) =>
    el('button', { type: 'button', class: principal ? 'principal' : null, 'data-conflit': action, disabled: enCours }, texte);
  const corps = vu === null
    ? [
      el('p', {}, t(valeur.conflit === 'verrou' ? 'conflit.verrou' : 'conflit.modifie', { nom: valeur.nom, qui, copie: valeur.copie })),
      el('p', { class: 'aide' }, t('conflit.rienPerdu')),
      el('div', { class: 'boutons-fichier' },
        bouton('leur', t('conflit.ouvrirLeur'), true),
        bouton('notre', t('conflit.garderNotre')),
        bouton('deux', t('conflit.garderDeux'))),
    ]
    : [
      el('p', {}, t('conflit.leurOuverte', { nom: valeur.nom })),
      el('p', {}, t('conflit.votreVersion', { copie: valeur.copie }), ' ', texteDifferences(vu.differences)),
      el('div', { class: 'boutons-fichier' }, bouton('fermer', t('commun.fermer'))),
    ];
  return [el('h2', { id: 'conflit-titre', class: 'titre-conflit' }, t('conflit.titre')), ...corps];
}
