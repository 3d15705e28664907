// What a drop makes of a task, which cells light up under a dragged post-it, what a task
// created on a cell receives and the new manual order of a cell. Pure: the drag layer reads
// the cell, these rules decide, the controller turns the answer into an edit.
import { t } from '../i18n/i18n.js';
import { semaineDe } from '../noyau/charge.js';

const ORDONNABLES = new Set(['jour', 'bande', 'afaire', 'panneau']);

const memePlacement = (a, b) => (a ?? null) === null
  ? (b ?? null) === null
  : (b ?? null) !== null && a.type === b.type && (a.date ?? null) === (b.date ?? null) && (a.debut ?? null) === (b.debut ?? null);

// A week cell keeps the day of a task already placed in that week, so that giving it to
// someone else at week scale does not lose its day.
function placementDeLaCase(planning, tache, cible) {
  if (cible.cible === 'jour') return { type: 'jour', date: cible.date };
  const p = tache.placement;
  if (cible.cible === 'semaine' && p?.type === 'jour' && semaineDe(planning, p.date) === cible.debut) return { ...p };
  return { type: 'semaine', debut: cible.debut };
}

function resultat(tache, personne, placement) {
  if ((personne ?? null) === (tache.personne ?? null) && memePlacement(placement, tache.placement)) return { inchange: true };
  return { personne: personne ?? null, placement };
}

export function calculerDepot(planning, tache, cible, contexte) {
  if (!cible) return { refus: t('depot.pasDeCase') };
  if (cible.cible === 'panneau') return resultat(tache, tache.personne, null);
  if (cible.cible === 'kanban') return { refus: t('depot.inconnue') };
  if (contexte.vue === 'projet') {
    if (cible.ligne !== tache.projet) return { refus: t('depot.ligneProjet') };
    if (cible.cible === 'afaire') return resultat(tache, tache.personne, null);
    if (tache.personne === null) return { refus: t('depot.sansPersonne') };
    return resultat(tache, tache.personne, placementDeLaCase(planning, tache, cible));
  }
  if (cible.cible === 'afaire' || !cible.ligne) return { refus: t('depot.inconnue') };
  return resultat(tache, cible.ligne, placementDeLaCase(planning, tache, cible));
}

export function cibleAcceptee(tache, cible, vue) {
  if (!cible) return false;
  if (vue === 'kanban' || cible.cible === 'kanban') {
    return vue === 'kanban' && cible.cible === 'kanban' && cible.statut !== tache.statut;
  }
  if (cible.cible === 'panneau') return true;
  if (vue === 'projet') return cible.ligne === tache.projet && (cible.cible === 'afaire' || tache.personne !== null);
  return cible.cible !== 'afaire';
}

export function nouvelleTacheSur(planning, cible, contexte) {
  const defaut = contexte.projetParDefaut ?? null;
  if (!cible || cible.cible === 'panneau') return { projet: defaut, personne: null, placement: null };
  if (contexte.vue === 'projet') {
    if (!planning.projets.some((projet) => projet.id === cible.ligne)) return { refus: t('depot.inconnue') };
    return { projet: cible.ligne, personne: null, placement: null };
  }
  if (cible.cible === 'afaire' || !planning.personnes.some((personne) => personne.id === cible.ligne)) {
    return { refus: t('depot.inconnue') };
  }
  if (cible.cible === 'jour') return { projet: defaut, personne: cible.ligne, placement: { type: 'jour', date: cible.date } };
  if (cible.cible === 'bande' || cible.cible === 'semaine') {
    return { projet: defaut, personne: cible.ligne, placement: { type: 'semaine', debut: cible.debut } };
  }
  return { refus: t('depot.inconnue') };
}

export function nouvelOrdre(ids, id, avant) {
  const reste = ids.filter((x) => x !== id);
  const i = avant === null || avant === undefined ? -1 : reste.indexOf(avant);
  if (i < 0) reste.push(id);
  else reste.splice(i, 0, id);
  return reste;
}

// Week cells at week scale are ordered by day, never by hand.
export function caseOrdonnable(cible) {
  return Boolean(cible) && ORDONNABLES.has(cible.cible);
}
