// What deserves the planner's attention on a given day. Alerts only point things out: nothing
// is ever refused because of one. Each alert is a plain record; `texteAlerte` writes it.
import { t, nombre } from '../i18n/i18n.js';
import { ajouterJours, ecartJours, jourSemaine, joursDe, indisponibilite, joursOuvresEntre } from './calendrier.js';
import { semaineDe, indexerCharges } from './charge.js';
import { dependancesNonTenues } from './dependances.js';
import { debutDePlacement } from './modele.js';

export const CODES = Object.freeze({
  APRES_ECHEANCE: 'APRES_ECHEANCE',
  ECHEANCE_DEPASSEE: 'ECHEANCE_DEPASSEE',
  SURCHARGE_JOUR: 'SURCHARGE_JOUR',
  SURCHARGE_SEMAINE: 'SURCHARGE_SEMAINE',
  NON_AFFECTEE_PROCHE: 'NON_AFFECTEE_PROCHE',
  SANS_DUREE: 'SANS_DUREE',
  SANS_ECHEANCE: 'SANS_ECHEANCE',
  INDISPONIBLE: 'INDISPONIBLE',
  BLOQUEE: 'BLOQUEE',
  DEPENDANCE: 'DEPENDANCE',
  FIN_APRES_ECHEANCE: 'FIN_APRES_ECHEANCE',
  HORS_HORIZON: 'HORS_HORIZON',
});

const NB_JOURS_DEFAUT = 28;

const ouverte = (tache) => tache.statut !== 'fait';

export function alertesTache(planning, tache, jour) {
  const alertes = [];
  ajouterAlertesTache(alertes, planning, tache, jour, false);
  return alertes;
}

// The computed schedule skips unavailable days, overloads nobody and waits for placed
// dependencies: with `calcule`, those Post-it alerts are not even looked for.
function ajouterAlertesTache(alertes, planning, tache, jour, calcule) {
  const seuils = planning.reglages.alertes;
  const { id, echeance, placement } = tache;
  const debut = debutDePlacement(placement);
  const ouv = ouverte(tache);

  if (ouv && echeance !== null && echeance < jour) alertes.push({ code: CODES.ECHEANCE_DEPASSEE, tache: id, echeance });

  if (tache.statut === 'bloque' && tache.statut_depuis !== null) {
    const jours = ecartJours(tache.statut_depuis, jour);
    if (jours > seuils.bloquee_jours) alertes.push({ code: CODES.BLOQUEE, tache: id, depuis: tache.statut_depuis, jours });
  }

  // A week placement starts on its first day: only a week wholly after the deadline is late.
  if (!calcule && ouv && echeance !== null && debut !== null && debut > echeance) alertes.push({ code: CODES.APRES_ECHEANCE, tache: id, echeance });

  if (tache.dependances.length > 0) {
    for (const { dep, motif } of dependancesNonTenues(planning, tache)) {
      if (!calcule || motif !== 'avant') alertes.push({ code: CODES.DEPENDANCE, tache: id, dep, motif });
    }
  }

  if (!calcule && ouv && placement !== null && placement.type === 'jour' && tache.personne !== null) {
    const personne = planning.personnes.find((p) => p.id === tache.personne);
    const indispo = personne ? indisponibilite(planning, personne, placement.date) : null;
    if (indispo !== null && !indispo.partielle) {
      alertes.push({
        code: CODES.INDISPONIBLE, tache: id, personne: tache.personne, date: placement.date, motif: indispo.type,
        nom: indispo.type === 'ferie' ? indispo.nom : null,
      });
    }
  }

  // The count stops one past the threshold, so a deadline years away costs a few days of walking.
  if (ouv && placement === null && echeance !== null && echeance >= jour) {
    const seuil = seuils.seuil_echeance_jours;
    if (joursOuvresEntre(planning, jour, echeance, seuil) <= seuil) alertes.push({ code: CODES.NON_AFFECTEE_PROCHE, tache: id, echeance });
  }

  if (ouv && tache.duree_h === null) alertes.push({ code: CODES.SANS_DUREE, tache: id, info: true });
  if (ouv && echeance === null) alertes.push({ code: CODES.SANS_ECHEANCE, tache: id, info: true });
}

// Each person's loads are measured on a view of the planning that holds only that person's
// tasks placed within the weeks looked at: the same figures, without walking every task of
// the planning for each of the person's days.
function vuesParPersonne(planning, semaines) {
  const premier = semaines[0];
  const dernier = ajouterJours(semaines[semaines.length - 1], 6);
  const taches = new Map();
  for (const tache of planning.taches) {
    const debut = debutDePlacement(tache.placement);
    if (tache.personne === null || debut === null || debut < premier || debut > dernier) continue;
    if (!taches.has(tache.personne)) taches.set(tache.personne, []);
    taches.get(tache.personne).push(tache);
  }
  return (id) => ({ ...planning, taches: taches.get(id) ?? [] });
}

// A day or week without capacity is left to the INDISPONIBLE alerts of the tasks placed there.
export function alertesSurcharge(planning, debut, nbJours) {
  const jours = joursDe(debut, nbJours);
  const semaines = [...new Set(jours.map((date) => semaineDe(planning, date)))];
  const alertes = [];
  if (jours.length === 0) return alertes;
  const vueDe = vuesParPersonne(planning, semaines);
  for (const personne of planning.personnes) {
    if (personne.archivee) continue;
    const charges = indexerCharges(vueDe(personne.id), new Map([[personne.id, personne]]));
    for (const date of jours) {
      const { heures, capacite, surcharge } = charges.jour(personne.id, date);
      if (capacite > 0 && surcharge) alertes.push({ code: CODES.SURCHARGE_JOUR, personne: personne.id, date, heures, capacite });
    }
    for (const semaine of semaines) {
      const { heures, capacite, surcharge } = charges.semaine(personne.id, semaine);
      if (capacite > 0 && surcharge) {
        alertes.push({ code: CODES.SURCHARGE_SEMAINE, personne: personne.id, debut: semaine, heures, capacite });
      }
    }
  }
  return alertes;
}

// The scheduler's own result walks its tasks in planning order; a bare result is searched by id.
export function alertesCalcul(planning, calcul) {
  const alertes = [];
  const verifier = (tache, horsHorizon, fin) => {
    if (!ouverte(tache)) return;
    if (horsHorizon) alertes.push({ code: CODES.HORS_HORIZON, tache: tache.id });
    else if (tache.echeance !== null && fin > tache.echeance) {
      alertes.push({ code: CODES.FIN_APRES_ECHEANCE, tache: tache.id, fin, echeance: tache.echeance });
    }
  };
  if (typeof calcul.pourChaqueOuverte === 'function') calcul.pourChaqueOuverte(verifier);
  else {
    for (const tache of planning.taches) {
      const calcule = ouverte(tache) ? calcul.taches.get(tache.id) : undefined;
      if (calcule) verifier(tache, calcule.horsHorizon, calcule.fin);
    }
  }
  return alertes;
}

export function toutesLesAlertes(planning, jour, { debut = semaineDe(planning, jour), nbJours = NB_JOURS_DEFAUT, calcul = null } = {}) {
  const alertes = [];
  for (const tache of planning.taches) ajouterAlertesTache(alertes, planning, tache, jour, calcul !== null);
  if (calcul === null) alertes.push(...alertesSurcharge(planning, debut, nbJours));
  else alertes.push(...alertesCalcul(planning, calcul));
  return alertes;
}

const dateCourte = (date) => t('date.court', { j: date.slice(8, 10), m: date.slice(5, 7) });
const dateJour = (date) => t('date.jourTexte', { js: t('date.jours')[jourSemaine(date) - 1], j: Number(date.slice(8, 10)) });
const texteHeures = (heures) => t('date.heures', { n: nombre(heures) });

function prenom(planning, id) {
  const personne = planning.personnes.find((p) => p.id === id);
  return personne ? personne.nom.split(' ')[0] : '?';
}

// Id → position, per task list. The list is edited in place, so a position is trusted only
// when the task found there still has that id; otherwise the index is built again. Writing
// every alert of a large planning thus never searches the list once per alert.
const positions = new WeakMap();

function titreTache(planning, id) {
  const taches = planning.taches;
  let index = positions.get(taches);
  if (taches[index?.get(id)]?.id !== id) {
    index = new Map(taches.map((tache, i) => [tache.id, i]));
    positions.set(taches, index);
  }
  return taches[index.get(id)]?.titre ?? '?';
}

export function texteAlerte(planning, alerte) {
  switch (alerte.code) {
    case CODES.ECHEANCE_DEPASSEE: return t('alerte.echeanceDepassee', { d: dateCourte(alerte.echeance) });
    case CODES.APRES_ECHEANCE: return t('alerte.apresEcheance', { d: dateCourte(alerte.echeance) });
    case CODES.INDISPONIBLE:
      return t(`alerte.indispo.${alerte.motif}`, { nom: prenom(planning, alerte.personne), d: dateJour(alerte.date) });
    case CODES.NON_AFFECTEE_PROCHE: return t('alerte.nonPlanifieeProche', { d: dateCourte(alerte.echeance) });
    case CODES.SURCHARGE_JOUR:
      return t('alerte.surchargeJour', {
        nom: prenom(planning, alerte.personne), d: dateJour(alerte.date), h: texteHeures(alerte.heures), cap: texteHeures(alerte.capacite),
      });
    case CODES.SURCHARGE_SEMAINE:
      return t('alerte.surchargeSemaine', {
        nom: prenom(planning, alerte.personne),
        de: dateCourte(alerte.debut),
        a: dateCourte(ajouterJours(alerte.debut, 6)),
        h: texteHeures(alerte.heures),
        cap: texteHeures(alerte.capacite),
      });
    case CODES.DEPENDANCE:
      return t(alerte.motif === 'avant' ? 'alerte.dependanceAvant' : 'alerte.dependanceNonPlanifiee', { titre: titreTache(planning, alerte.dep) });
    case CODES.FIN_APRES_ECHEANCE: return t('alerte.finApresEcheance', { fin: dateJour(alerte.fin), d: dateCourte(alerte.echeance) });
    case CODES.HORS_HORIZON: return t('alerte.horsHorizon');
    case CODES.BLOQUEE: return t('alerte.bloquee', { n: alerte.jours, d: dateCourte(alerte.depuis) });
    case CODES.SANS_DUREE: return t('alerte.sansDuree');
    case CODES.SANS_ECHEANCE: return t('alerte.sansEcheance');
    default: return String(alerte.code);
  }
}
