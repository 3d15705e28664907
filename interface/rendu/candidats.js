// The tasks a task may be made to depend on, grouped by project (its own first), done tasks
// last: never itself, never one it already depends on, never one that depends on it.
import { dependantesEnChaine } from '../noyau/dependances.js';
import { comparateurTitres } from './disposition.js';

function exclues(ctx, tache) {
  const liste = dependantesEnChaine(ctx.planning, tache.id);
  liste.add(tache.id);
  for (const dep of tache.dependances) liste.add(dep);
  return liste;
}

// Whether the menu has anything to offer, without sorting the candidates.
export function aDesCandidats(ctx, tache) {
  const hors = exclues(ctx, tache);
  return ctx.planning.taches.some((x) => !hors.has(x.id));
}

export function candidatsDependance(ctx, tache) {
  const hors = exclues(ctx, tache);
  const parProjet = new Map();
  for (const x of ctx.planning.taches) {
    if (hors.has(x.id)) continue;
    const liste = parProjet.get(x.projet);
    if (liste) liste.push(x);
    else parProjet.set(x.projet, [x]);
  }
  const titres = comparateurTitres();
  const ordre = (a, b) => (a.statut === 'fait') - (b.statut === 'fait') || titres(a, b);
  const projets = [...ctx.planning.projets].sort((a, b) => (b.id === tache.projet) - (a.id === tache.projet));
  const groupes = [];
  for (const projet of projets) {
    const taches = parProjet.get(projet.id);
    if (taches) groupes.push({ projet, taches: taches.sort(ordre) });
  }
  return groupes;
}
