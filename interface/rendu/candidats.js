// The tasks a task may be made to depend on, grouped by project (its own first), done tasks
// last: never itself, never one it already depends on, never one that depends on it.
import { comparateurTitres } from './disposition.js';

// Every task that depends on this one, directly or through others: offering one of them would close a loop.
function dependantesEnChaine(planning, id) {
  const inverses = new Map();
  for (const tache of planning.taches) {
    for (const dep of tache.dependances) {
      if (!inverses.has(dep)) inverses.set(dep, []);
      inverses.get(dep).push(tache.id);
    }
  }
  const vus = new Set();
  const pile = [id];
  while (pile.length > 0) {
    for (const suivante of inverses.get(pile.pop()) ?? []) {
      if (!vus.has(suivante)) { vus.add(suivante); pile.push(suivante); }
    }
  }
  return vus;
}

export function candidatsDependance(ctx, tache) {
  const exclues = dependantesEnChaine(ctx.planning, tache.id);
  exclues.add(tache.id);
  for (const dep of tache.dependances) exclues.add(dep);
  const titres = comparateurTitres();
  const ordre = (a, b) => (a.statut === 'fait') - (b.statut === 'fait') || titres(a, b);
  const projets = [...ctx.planning.projets].sort((a, b) => (b.id === tache.projet) - (a.id === tache.projet));
  const groupes = [];
  for (const projet of projets) {
    const taches = ctx.planning.taches.filter((x) => x.projet === projet.id && !exclues.has(x.id)).sort(ordre);
    if (taches.length > 0) groupes.push({ projet, taches });
  }
  return groupes;
}
