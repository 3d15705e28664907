// The dependency graph between tasks: what a task blocks, loops, unmet and pending links.
// A chain may be as long as the planning itself (10 000 tasks): every walk keeps its own
// stack instead of recursing.
import { debutDePlacement } from './modele.js';

// Index id → position, kept per task list and checked at every look-up: the history edits the
// list in place, so a stale entry is noticed (the task found there has another id) and the
// index is rebuilt.
const index = new WeakMap();

function construireIndex(taches) {
  const positions = new Map();
  taches.forEach((tache, i) => positions.set(tache.id, i));
  index.set(taches, positions);
  return positions;
}

function tacheDe(planning, id) {
  const taches = planning.taches;
  let positions = index.get(taches);
  let i = positions?.get(id);
  if (i === undefined || taches[i]?.id !== id) {
    positions = construireIndex(taches);
    i = positions.get(id);
  }
  return i === undefined ? null : taches[i];
}

export function dependantes(planning, id) {
  return planning.taches.filter((tache) => tache.dependances.includes(id));
}

export function dependDe(planning, id, cible) {
  const pile = [id];
  const vus = new Set();
  while (pile.length > 0) {
    const courant = pile.pop();
    if (courant === cible) return true;
    if (vus.has(courant)) continue;
    vus.add(courant);
    const tache = tacheDe(planning, courant);
    if (tache) pile.push(...tache.dependances);
  }
  return false;
}

// Every task that depends on this one, directly or through others (the reverse of dependDe,
// in one pass over the planning): making this one depend on any of them would close a loop.
export function dependantesEnChaine(planning, id) {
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

const SUR_CHEMIN = 1;
const FINI = 2;

// Depth-first, in list order then stored order; the path holds the ids being visited and,
// beside each, how many of its dependencies were already followed.
export function boucle(taches) {
  const parId = new Map(taches.map((tache) => [tache.id, tache]));
  const etat = new Map();
  for (const depart of taches) {
    if (etat.has(depart.id)) continue;
    const chemin = [depart.id];
    const suivantes = [0];
    etat.set(depart.id, SUR_CHEMIN);
    while (chemin.length > 0) {
      const haut = chemin.length - 1;
      const deps = parId.get(chemin[haut])?.dependances ?? [];
      if (suivantes[haut] === deps.length) {
        etat.set(chemin.pop(), FINI);
        suivantes.pop();
        continue;
      }
      const dep = deps[suivantes[haut]++];
      const etatDep = etat.get(dep);
      if (etatDep === SUR_CHEMIN) return chemin.slice(chemin.indexOf(dep));
      if (etatDep === undefined) {
        etat.set(dep, SUR_CHEMIN);
        chemin.push(dep);
        suivantes.push(0);
      }
    }
  }
  return null;
}

export function dependancesNonTenues(planning, tache) {
  const debut = debutDePlacement(tache.placement);
  if (tache.statut === 'fait' || debut === null) return [];
  const nonTenues = [];
  for (const id of tache.dependances) {
    const dep = tacheDe(planning, id);
    if (!dep || dep.statut === 'fait') continue;
    const debutDep = debutDePlacement(dep.placement);
    if (debutDep === null) nonTenues.push({ dep: id, motif: 'non_planifiee' });
    else if (debut < debutDep) nonTenues.push({ dep: id, motif: 'avant' });
  }
  return nonTenues;
}

export function enAttente(planning, tache) {
  if (tache.statut === 'fait') return false;
  return tache.dependances.some((id) => {
    const dep = tacheDe(planning, id);
    return dep !== null && dep.statut !== 'fait';
  });
}
