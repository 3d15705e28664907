// The tasks a task may be made to depend on, grouped by project (its own first), done tasks
// last: never itself, never one it already depends on, never one that depends on it.
import { dependantesEnChaine } from '../noyau/dependances.js';
import { comparateurTitres } from './disposition.js';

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
