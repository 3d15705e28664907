import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  dependantes, dependDe, dependantesEnChaine, boucle, dependancesNonTenues, enAttente,
} from '../../interface/noyau/dependances.js';
import {
  planningVide, nouvelleTache, placementJour, placementSemaine, debutDePlacement as debutPlacement,
} from '../../interface/noyau/modele.js';

function tache(id, dependances = [], champs = {}) {
  return nouvelleTache({ titre: id, projet: 'j-0000000000000000', id, dependances, ...champs });
}
const jour = placementJour;
const semaine = placementSemaine;
const planningDe = (taches) => ({ ...planningVide('Essai'), taches });

// t0 depends on t1, t1 on t2, … : a chain of n tasks, the deepest the format allows.
function chaine(n) {
  return Array.from({ length: n }, (_, i) => tache(`t${i}`, i + 1 < n ? [`t${i + 1}`] : []));
}

test('debutPlacement donne le jour, ou le premier jour de la semaine, ou rien', () => {
  assert.equal(debutPlacement(jour('2026-03-10')), '2026-03-10');
  assert.equal(debutPlacement(semaine('2026-03-09')), '2026-03-09');
  assert.equal(debutPlacement(null), null);
});

test('dependantes liste les tâches qui dépendent directement d’une tâche, dans l’ordre du planning', () => {
  const planning = planningDe([tache('a', ['c']), tache('b', ['a']), tache('c'), tache('d', ['b', 'c'])]);
  assert.deepEqual(dependantes(planning, 'c').map((t) => t.id), ['a', 'd']);
  assert.deepEqual(dependantes(planning, 'a').map((t) => t.id), ['b']);
  assert.deepEqual(dependantes(planning, 'd'), []);
});

test('dependDe suit les liens directs et indirects', () => {
  const planning = planningDe([tache('a', ['b']), tache('b', ['c', 'x']), tache('c'), tache('d', ['c'])]);
  const cas = [
    ['a', 'a', true], ['a', 'b', true], ['a', 'c', true], ['b', 'a', false], ['c', 'a', false],
    ['d', 'c', true], ['a', 'd', false], ['x', 'a', false], ['a', 'x', true],
  ];
  for (const [id, cible, attendu] of cas) assert.equal(dependDe(planning, id, cible), attendu, `${id} → ${cible}`);
});

test('dependantesEnChaine rend, à l’inverse de dependDe, toutes les tâches qui dépendent d’une autre, directement ou non', () => {
  const planning = planningDe([tache('a', ['b']), tache('b', ['c', 'x']), tache('c'), tache('d', ['c']), tache('e', ['a', 'd'])]);
  for (const id of ['a', 'b', 'c', 'd', 'e', 'x']) {
    const attendu = planning.taches.filter((t) => t.id !== id && dependDe(planning, t.id, id)).map((t) => t.id);
    assert.deepEqual([...dependantesEnChaine(planning, id)].sort(), attendu, id);
  }
});

test('dependDe voit les tâches ajoutées, déplacées ou remplacées depuis l’appel précédent', () => {
  const planning = planningDe([tache('a', ['b']), tache('b')]);
  assert.equal(dependDe(planning, 'a', 'c'), false);
  planning.taches.unshift(tache('c'));
  planning.taches[2] = tache('b', ['c']);
  assert.equal(dependDe(planning, 'a', 'c'), true);
  planning.taches.splice(0, 1);
  planning.taches[1] = tache('b');
  assert.equal(dependDe(planning, 'a', 'c'), false);
});

test('boucle rend la première boucle dans l’ordre des dépendances, ou null', () => {
  const a = tache('a', ['b']);
  const b = tache('b', ['c']);
  assert.deepEqual(boucle([a, b, tache('c', ['a'])]), ['a', 'b', 'c']);
  assert.deepEqual(boucle([b, a, tache('c', ['a'])]), ['b', 'c', 'a']);
  assert.equal(boucle([a, b, tache('c')]), null);
  assert.deepEqual(boucle([tache('s', ['s'])]), ['s']);
  // The loop is only the part of the path that closes: here d → e → f → e.
  assert.deepEqual(boucle([tache('d', ['e']), tache('e', ['f']), tache('f', ['e'])]), ['e', 'f']);
  // Dependencies are followed in stored order; an unknown id has none.
  assert.deepEqual(boucle([tache('g', ['inconnue', 'h', 'i']), tache('h', ['i']), tache('i', ['g'])]), ['g', 'h', 'i']);
  // A diamond is no loop.
  assert.equal(boucle([tache('j', ['k', 'l']), tache('k', ['m']), tache('l', ['m']), tache('m')]), null);
  assert.equal(boucle([]), null);
});

test('une chaîne de 10 000 dépendances ne déborde pas la pile', () => {
  const taches = chaine(10_000);
  const planning = planningDe(taches);
  assert.equal(boucle(taches), null);
  assert.equal(dependDe(planning, 't0', 't9999'), true);
  assert.equal(dependDe(planning, 't9999', 't0'), false);
  taches[9999].dependances = ['t0'];
  const trouvee = boucle(taches);
  assert.equal(trouvee.length, 10_000);
  assert.equal(trouvee[0], 't0');
  assert.equal(trouvee[9999], 't9999');
  assert.equal(dependDe(planning, 't9999', 't5000'), true);
  // Far beyond the format's limit, where any recursive walk would overflow.
  const longue = chaine(200_000);
  assert.equal(boucle(longue), null);
  assert.equal(dependDe(planningDe(longue), 't0', 't199999'), true);
});

test('dependancesNonTenues : dépendance ouverte placée plus tard, ou non placée', () => {
  const dep = (champs) => tache('d', [], champs);
  const cas = [
    ['placée le lendemain', jour('2026-03-10'), { placement: jour('2026-03-11') }, [{ dep: 'd', motif: 'avant' }]],
    ['placée le même jour', jour('2026-03-10'), { placement: jour('2026-03-10') }, []],
    ['placée la veille', jour('2026-03-10'), { placement: jour('2026-03-09') }, []],
    ['faite', jour('2026-03-10'), { placement: jour('2026-03-11'), statut: 'fait' }, []],
    ['sans date', jour('2026-03-10'), {}, [{ dep: 'd', motif: 'non_planifiee' }]],
    ['dans la semaine, elle placée le mercredi', semaine('2026-03-09'), { placement: jour('2026-03-11') }, [{ dep: 'd', motif: 'avant' }]],
    ['dans la même semaine', semaine('2026-03-09'), { placement: semaine('2026-03-09') }, []],
    ['le lundi de sa semaine', jour('2026-03-09'), { placement: semaine('2026-03-09') }, []],
    ['dans la semaine suivante', jour('2026-03-11'), { placement: semaine('2026-03-16') }, [{ dep: 'd', motif: 'avant' }]],
  ];
  for (const [nom, placement, champsDep, attendu] of cas) {
    const t = tache('t', ['d'], { placement });
    assert.deepEqual(dependancesNonTenues(planningDe([t, dep(champsDep)]), t), attendu, nom);
  }
});

test('dependancesNonTenues : rien pour une tâche faite, non placée ou sans dépendance, dans l’ordre des liens', () => {
  const deps = [tache('x', [], { placement: jour('2026-03-12') }), tache('y'), tache('z', [], { placement: jour('2026-03-01') })];
  const t = tache('t', ['y', 'absente', 'z', 'x'], { placement: jour('2026-03-10') });
  const planning = planningDe([t, ...deps]);
  assert.deepEqual(dependancesNonTenues(planning, t), [{ dep: 'y', motif: 'non_planifiee' }, { dep: 'x', motif: 'avant' }]);
  assert.deepEqual(dependancesNonTenues(planning, { ...t, statut: 'fait' }), []);
  assert.deepEqual(dependancesNonTenues(planning, { ...t, placement: null }), []);
  assert.deepEqual(dependancesNonTenues(planning, { ...t, dependances: [] }), []);
});

test('enAttente : une tâche ouverte attend tant qu’une de ses dépendances n’est pas faite', () => {
  const planning = planningDe([
    tache('a', ['b', 'c']), tache('b', [], { statut: 'fait' }), tache('c', [], { statut: 'en_cours' }), tache('d', ['b']),
    tache('e', ['c'], { statut: 'fait' }), tache('f'), tache('g', ['absente']),
  ]);
  const cas = [['a', true], ['d', false], ['e', false], ['f', false], ['g', false]];
  for (const [id, attendu] of cas) assert.equal(enAttente(planning, planning.taches.find((t) => t.id === id)), attendu, id);
  planning.taches[2].statut = 'fait';
  assert.equal(enAttente(planning, planning.taches[0]), false);
});
