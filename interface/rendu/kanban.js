// The Kanban board: the same post-its in four columns by status. It always reads the Post-it
// placements; dropping a card in another column changes its status (the controller does it).
import { t } from '../i18n/i18n.js';
import { heures } from '../noyau/charge.js';
import { enAttente } from '../noyau/dependances.js';
import { dansKanban } from '../noyau/indicateurs.js';
import { debutDePlacement, rangPriorite } from '../noyau/modele.js';
import { el, classes } from './dom.js';
import { postit } from './postit.js';
import { heuresTexte } from './textes.js';
import { comparateurTitres } from './disposition.js';

export const STATUTS_KANBAN = Object.freeze(['a_faire', 'en_cours', 'bloque', 'fait']);

// None sorts last for each key; the grid's manual order does not apply on the board.
function comparerDates(a, b) {
  if (a === b) return 0;
  if (a === null) return 1;
  if (b === null) return -1;
  return a < b ? -1 : 1;
}

function comparateurCartes() {
  const titres = comparateurTitres();
  return (a, b) => (rangPriorite(a) - rangPriorite(b))
    || comparerDates(a.echeance ?? null, b.echeance ?? null)
    || comparerDates(debutDePlacement(a.placement), debutDePlacement(b.placement))
    || titres(a, b);
}

export function cartesKanban(ctx) {
  const personne = ctx.affichage.personneKanban ?? null;
  const colonnes = new Map(STATUTS_KANBAN.map((statut) => [statut, []]));
  for (const tache of ctx.planning.taches) {
    if (!ctx.visible(tache) || !dansKanban(tache, ctx.jour)) continue;
    if (personne !== null && tache.personne !== personne) continue;
    colonnes.get(tache.statut)?.push(tache);
  }
  const comparateur = comparateurCartes();
  for (const liste of colonnes.values()) liste.sort(comparateur);
  return colonnes;
}

export function rendreKanban(ctx) {
  const lectureSeule = Boolean(ctx.lectureSeule);
  const colonnes = cartesKanban(ctx);
  return el('div', { class: classes('kanban', ctx.recherche && 'recherche-active') }, STATUTS_KANBAN.map((statut) => {
    const cartes = colonnes.get(statut);
    return el('section', {
      class: classes('colonne-kanban', `statut-${statut}`),
      'data-cible': lectureSeule ? null : 'kanban',
      'data-statut': statut,
      'aria-label': t(`statut.${statut}`),
    },
    el('header', { class: 'kanban-entete' },
      el('h2', { class: 'kanban-titre' }, t(`statut.${statut}`)),
      el('span', { class: 'kanban-nombre' }, String(cartes.length)),
      el('span', { class: 'kanban-heures', title: t('postit.heuresPrevues') }, heuresTexte(heures(cartes))),
      statut === 'fait' && el('span', { class: 'kanban-precision' }, t('kanban.faitPrecision'))),
    el('div', { class: 'kanban-cartes' },
      cartes.length > 0
        ? cartes.map((tache) => postit(ctx, tache, {
          projetVisible: true, qui: true, jour: true, attente: statut === 'a_faire' && enAttente(ctx.planning, tache),
        }))
        : el('p', { class: 'kanban-vide' }, t(lectureSeule ? 'kanban.vide' : 'kanban.videAide'))));
  }));
}
