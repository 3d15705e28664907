// Post-it mode workload: hours placed on a person's day or week against the hours they have.
// An indicator only; nothing here moves a task.
import { ajouterJours, debutSemaine, capaciteJour, capaciteSemaine } from './calendrier.js';

export function semaineDe(planning, date) {
  return debutSemaine(date, planning.reglages.premier_jour_semaine);
}

export function heures(taches) {
  let total = 0;
  for (const tache of taches) total += tache.duree_h ?? 0;
  return total;
}

export function tachesDuJour(planning, personneId, date) {
  return planning.taches.filter((tache) => tache.personne === personneId
    && tache.placement?.type === 'jour' && tache.placement.date === date);
}

// Week tasks of that week, and day tasks of its seven days.
export function tachesDeLaSemaine(planning, personneId, debut) {
  const fin = ajouterJours(debut, 6);
  return planning.taches.filter((tache) => {
    if (tache.personne !== personneId || !tache.placement) return false;
    const placement = tache.placement;
    return placement.type === 'semaine'
      ? placement.debut === debut
      : placement.date >= debut && placement.date <= fin;
  });
}

// Without capacity (absence, holiday, rest day) any planned hour is too much.
export function bilan(heuresPrevues, capacite) {
  return {
    heures: heuresPrevues,
    capacite,
    taux: capacite === 0 ? null : heuresPrevues / capacite,
    surcharge: capacite > 0 ? heuresPrevues > capacite : heuresPrevues > 0,
  };
}

function personneDe(planning, personneId) {
  const personne = planning.personnes.find((p) => p.id === personneId);
  if (!personne) throw new Error(`personne inconnue : ${personneId}`);
  return personne;
}

export function chargeJour(planning, personneId, date) {
  const personne = personneDe(planning, personneId);
  return bilan(heures(tachesDuJour(planning, personneId, date)), capaciteJour(planning, personne, date));
}

export function chargeSemaine(planning, personneId, debut) {
  const personne = personneDe(planning, personneId);
  return bilan(heures(tachesDeLaSemaine(planning, personneId, debut)), capaciteSemaine(planning, personne, debut));
}

// A duration shared out in n parts by half hours, as evenly as it goes, the first parts taking
// the extra ones; an unknown duration gives n unknown parts.
export function dureesDesParts(duree, n) {
  if (duree === null) return new Array(n).fill(null);
  const demiHeures = Math.round(duree * 2);
  const part = Math.floor(demiHeures / n);
  const reste = demiHeures % n;
  return Array.from({ length: n }, (_, k) => (part + (k < reste ? 1 : 0)) / 2);
}
