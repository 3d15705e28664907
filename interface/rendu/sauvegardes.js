// The backups screen of the side panel: the copies kept beside the planning file, by kind,
// what the copy being looked at holds and how it differs from the planning on screen. It only
// draws; the controller reads the copies and restores (interface/controleur/fichiers.js).
import { t } from '../i18n/i18n.js';
import { el, classes } from './dom.js';
import { dateLongue } from './textes.js';

// "aujourd'hui, entre 9 h et 10 h", "mar. 8 déc., début de journée"…
// An hourly copy is named by its hour, not by a time before it: the first save of the hour
// makes it, and what it holds may have been written in that hour (by « Enregistrer sous… »).
export function libelleSauvegarde(sauvegarde, jour) {
  const { quand: stamp, sorte } = sauvegarde;
  const date = stamp.slice(0, 10);
  const quand = date === jour ? t('grille.aujourdhui') : dateLongue(date);
  if (sorte === 'jour') return t('sauv.debutJournee', { quand });
  const heure = Number(stamp.slice(11, 13));
  if (sorte === 'heure') return t('sauv.etatAvant', { quand, h: heure, fin: (heure + 1) % 24 });
  if (sorte === 'avant_remplacement') return t('sauv.avantRemplacement', { quand, h: t('date.heureMinute', { h: String(heure), m: stamp.slice(14, 16) }) });
  return t('sauv.avantRestauration', { quand, h: t('date.heureMinute', { h: String(heure), m: stamp.slice(14, 16) }) });
}

// Kilobytes, rounded, never 0: an existing copy is never shown as empty.
export const kilooctets = (octets) => Math.max(1, Math.round(octets / 1024));

const GROUPES = [
  ['avant_restauration', 'sauv.g.avant', 'sauv.g.avantAide'],
  ['avant_remplacement', 'sauv.g.remplacee', 'sauv.g.remplaceeAide'],
  ['heure', 'sauv.g.heure', 'sauv.g.heureAide'],
  ['jour', 'sauv.g.jour', 'sauv.g.jourAide'],
];

// "2 en plus, 1 modifiée"; empty when the collection is the same in both.
function comptes({ ajoutees, supprimees, modifiees }) {
  return [
    ajoutees > 0 && t('sauv.enPlus', { n: ajoutees }),
    supprimees > 0 && t('sauv.enMoins', { n: supprimees }),
    modifiees > 0 && t('sauv.modifiees', { n: modifiees }),
  ].filter(Boolean).join(', ');
}

export function texteDifferences(differences) {
  if (differences.identique) return t('sauv.identique');
  const parties = [['taches', 'sauv.dTaches'], ['personnes', 'sauv.dPersonnes'], ['projets', 'sauv.dProjets']]
    .map(([collection, cle]) => [cle, comptes(differences[collection])])
    .filter(([, x]) => x !== '')
    .map(([cle, x]) => t(cle, { x }));
  if (differences.reglages) parties.push(t('sauv.dReglages'));
  return t('sauv.difference', { liste: parties.join(' ; ') });
}

function copieRegardee(choix, jour) {
  return el('div', { class: 'sauvegarde-choisie', role: 'group', 'aria-label': libelleSauvegarde(choix.sauvegarde, jour) },
    el('p', {}, el('strong', {}, libelleSauvegarde(choix.sauvegarde, jour))),
    el('p', {}, t('sauv.chiffres', choix.chiffres)),
    el('p', {}, texteDifferences(choix.differences)),
    el('div', { class: 'boutons-fichier' },
      el('button', { type: 'button', class: 'principal', 'data-action': 'restaurer-sauvegarde', disabled: choix.differences.identique },
        t('sauv.restaurer')),
      el('button', { type: 'button', 'data-action': 'annuler-choix-sauvegarde' }, t('commun.annuler'))));
}

function groupe(sauvegardes, [sorte, titre, aide], jour) {
  const copies = sauvegardes.liste.filter((s) => s.sorte === sorte);
  if (copies.length === 0) return null;
  const regardee = sauvegardes.choix?.sauvegarde.nom ?? null;
  return el('section', { class: 'section-reglages groupe-sauvegardes' },
    el('h3', {}, t(titre)),
    el('p', { class: 'aide' }, t(aide)),
    el('ul', { class: 'liste-fiches' }, copies.map((copie) => el('li', {},
      el('button', { type: 'button', class: classes('fiche-ligne', copie.nom === regardee && 'actif'), 'data-action': 'choisir-sauvegarde',
        'data-valeur': copie.nom, title: t('sauv.voir'), 'aria-pressed': String(copie.nom === regardee) },
      el('span', { class: 'fiche-textes' }, el('span', { class: 'fiche-nom' }, libelleSauvegarde(copie, jour)),
        el('span', { class: 'fiche-resume' }, t('sauv.ko', { n: kilooctets(copie.taille) }))),
      el('span', { class: 'chevron', 'aria-hidden': 'true' }, '›'))))));
}

export function ecranSauvegardes(ctx) {
  const { sauvegardes, jour } = ctx;
  const vide = !sauvegardes.chargement && sauvegardes.liste.length === 0;
  return [
    el('div', { class: 'entete-panneau entete-fiche' },
      el('button', { type: 'button', class: 'retour', 'data-action': 'fermer-sauvegardes', title: t('cfg.retourEchap'), 'aria-label': t('cfg.retour') }, '‹'),
      el('h2', { class: 'titre-fiche' }, t('sauv.titre')),
      el('button', { type: 'button', class: 'fermer', 'data-action': 'fermer-apropos', title: t('commun.fermer'),
        'aria-label': t('cfg.fermerReglages') }, '✕')),
    el('p', { class: 'aide' }, t('sauv.aide', { nom: ctx.fichier.nom ?? '' })),
    sauvegardes.chargement && el('p', { class: 'aide', role: 'status' }, t('sauv.lecture')),
    sauvegardes.choix && copieRegardee(sauvegardes.choix, jour),
    vide && el('p', { class: 'aide' }, t('sauv.aucune')),
    ...GROUPES.map((g) => groupe(sauvegardes, g, jour)),
  ];
}
