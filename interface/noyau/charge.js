// Post-it mode workload: hours placed on a person's day or week against the hours they have.
// An indicator only; nothing here moves a task.
import { ajouterJours, debutSemaine, capaciteJour, capaciteSemaine } from './calendrier.js';
import { debutDePlacement } from './modele.js';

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

// The loads of many days and weeks: one pass files every placed hour by person and day (and by
// person and week start for "in the week" tasks), so each load is a few look-ups, never a scan
// of the tasks. `personnes` maps each id asked about to its person.
export function indexerCharges(planning, personnes) {
  const jours = new Map();
  const semaines = new Map();
  for (const tache of planning.taches) {
    const { placement, personne } = tache;
    if (placement === null || personne === null) continue;
    const table = placement.type === 'jour' ? jours : semaines;
    let parDate = table.get(personne);
    if (parDate === undefined) {
      parDate = new Map();
      table.set(personne, parDate);
    }
    const date = debutDePlacement(placement);
    parDate.set(date, (parDate.get(date) ?? 0) + (tache.duree_h ?? 0));
  }
  const heuresDe = (table, id, date) => table.get(id)?.get(date) ?? 0;
  return {
    jour: (id, date) => bilan(heuresDe(jours, id, date), capaciteJour(planning, personnes.get(id), date)),
    semaine: (id, debut) => {
      let total = heuresDe(semaines, id, debut);
      for (let i = 0; i < 7; i++) total += heuresDe(jours, id, ajouterJours(debut, i));
      return bilan(total, capaciteSemaine(planning, personnes.get(id), debut));
    },
  };
}

// One person's load, for a single question.
const chargesDe = (planning, personneId) => indexerCharges(planning, new Map([[personneId, personneDe(planning, personneId)]]));

export function chargeJour(planning, personneId, date) {
  return chargesDe(planning, personneId).jour(personneId, date);
}

export function chargeSemaine(planning, personneId, debut) {
  return chargesDe(planning, personneId).semaine(personneId, debut);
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
