// A demonstration file carries the Monday its dates were written around; on opening, every date
// moves by whole weeks so that this week becomes the reference week. Week days stay the same, so
// week placements still start on the planning's first day of the week.
import { ajouterJours, debutSemaine, ecartJours } from './calendrier.js';
import { validerPlanning } from './validation.js';

function decalerPlacement(placement, n) {
  if (placement === null || placement === undefined) return;
  if (placement.type === 'jour') placement.date = ajouterJours(placement.date, n);
  else if (placement.type === 'semaine') placement.debut = ajouterJours(placement.debut, n);
}

function decalerJoursManuels(record, n) {
  for (const jour of record.feries_ajoutes) jour.date = ajouterJours(jour.date, n);
  record.feries_retires = record.feries_retires.map((date) => ajouterJours(date, n));
}

const decaler = (date, n) => (date === null ? null : ajouterJours(date, n));

export function recalerDemonstration(planning, jour) {
  const copie = JSON.parse(JSON.stringify(planning));
  const reference = copie.demonstration;
  delete copie.demonstration;
  if (reference === undefined || reference === null) return copie;
  const n = 7 * Math.round(ecartJours(debutSemaine(reference, 1), debutSemaine(jour, 1)) / 7);
  if (n === 0) return copie;

  decalerJoursManuels(copie.reglages.equipe, n);
  for (const personne of copie.personnes) {
    decalerJoursManuels(personne, n);
    for (const absence of personne.absences) {
      absence.debut = ajouterJours(absence.debut, n);
      absence.fin = ajouterJours(absence.fin, n);
    }
  }
  for (const tache of copie.taches) {
    tache.echeance = decaler(tache.echeance, n);
    tache.statut_depuis = decaler(tache.statut_depuis, n);
    decalerPlacement(tache.placement, n);
  }
  for (const reunion of copie.reunions) {
    reunion.date = ajouterJours(reunion.date, n);
    for (const resume of reunion.taches) {
      resume.echeance = decaler(resume.echeance, n);
      decalerPlacement(resume.placement, n);
    }
  }
  return copie;
}

// The re-dated planning, checked before anyone adopts it: a date moved past 2100 (or before
// 2000) would give a planning that "Save as…" writes and no one can reopen. Such a file is
// refused like any other bad file rather than clamped, which would silently change its dates.
export function demonstrationRecalee(planning, jour) {
  return validerPlanning(recalerDemonstration(planning, jour));
}
