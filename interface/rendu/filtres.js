// The row of filters, drawn from its description (`filtresDe` in noyau/affichage.js). The
// application adds the legend of the post-it symbols, the exported page the chip that hides
// done tasks.
import { t, langue } from '../i18n/i18n.js';
import { el, classes } from './dom.js';
import { avatar, papierPersonneCss, pourLecteur, legendeSymboles } from './postit.js';
import { prenom } from './textes.js';
import { partie } from './parties.js';

const puce = (attributs, ...enfants) => el('button', { type: 'button', ...attributs, class: classes('puce', attributs.class) }, ...enfants);

function pucePersonne({ personne, action, actif, presse, titre, lecteur, nom }) {
  return puce({ 'data-action': action, 'data-valeur': personne.id, class: actif && 'actif', 'aria-pressed': presse ? String(actif) : null, title: titre },
    avatar(personne), ...(nom ? [' ', personne.nom] : []), ...(lecteur ? [pourLecteur(lecteur)] : []));
}

// The parts of the row, in order, each under the key of what it shows: a render that draws
// the row again keeps the chips whose key is the same. `faites` adds the chip hiding done
// tasks, `symboles` the legend of the post-it symbols.
export function partiesFiltres(filtres, { faites = false, symboles = false } = {}) {
  const { couleur } = filtres;
  const lang = langue();
  const une = (quoi, dessiner) => partie(JSON.stringify([lang, quoi]), dessiner);
  const titre = (cle) => une(cle, () => el('span', { class: 'titre-filtre' }, t(cle)));
  const parties = [
    titre('flt.couleur'),
    une(['couleur', couleur], () => el('div', { class: 'groupe petit', role: 'group', 'aria-label': t('flt.colorerPar') },
      ['projet', 'personne'].map((valeur) => el('button', {
        type: 'button', 'data-action': 'couleur-par', 'data-valeur': valeur, class: classes(couleur === valeur && 'actif'),
        title: t(valeur === 'projet' ? 'flt.colorerProjet' : 'flt.colorerPersonne'), 'aria-pressed': String(couleur === valeur),
      }, t(valeur === 'projet' ? 'csv.col.projet' : 'csv.col.personne'))))),
    titre('flt.personne'),
    ...filtres.personnes.map((p) => une(['personne', p], () => pucePersonne(p))),
  ];
  if (filtres.projets) {
    const { tous, liste } = filtres.projets;
    parties.push(titre('flt.projets'),
      une(['tous', tous], () => puce({ 'data-action': 'tous-projets', class: tous && 'actif', 'aria-pressed': String(tous) }, t('flt.tous'))),
      ...liste.map(({ projet, actif, estompe }) => une(['projet', projet, actif, estompe], () => puce({
        'data-action': 'basculer-projet', 'data-valeur': projet.id, title: t('flt.basculerProjet'),
        class: classes(actif && 'actif', estompe && 'estompe'), 'aria-pressed': String(actif),
      }, el('span', { class: 'point', style: { background: projet.couleur } }), ' ', projet.nom))));
  }
  if (faites) {
    const { masquerFaites } = filtres;
    parties.push(une(['faites', masquerFaites], () => puce({ 'data-action': 'masquer-faites', class: masquerFaites && 'actif', 'aria-pressed': String(masquerFaites) },
      t('flt.masquerFaites'))));
  }
  if (filtres.legende) {
    const { legende } = filtres;
    parties.push(une(['legende', legende], () => el('span', { class: 'legende-personnes', role: 'list', 'aria-label': t('flt.couleurChaque') },
      legende.map((personne) => el('span', {
        class: 'pastille-personne', role: 'listitem', title: personne.nom,
        style: { background: papierPersonneCss(personne.couleur), 'border-color': personne.couleur },
      }, prenom(personne))))));
  }
  if (symboles) parties.push(une('symboles', legendeSymboles));
  return parties;
}

// The elements of the row, in order (see `partiesFiltres`).
export function rendreFiltres(filtres, options = {}) {
  return partiesFiltres(filtres, options).map((p) => p.dessiner());
}
