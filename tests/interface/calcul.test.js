import { test } from 'node:test';
import assert from 'node:assert/strict';
import { essayerDansLesFuseaux } from './fixtures/fuseaux.js';
import { calculer, HORIZON_JOURS } from '../../interface/noyau/calcul.js';
import { ajouterJours, capaciteJour } from '../../interface/noyau/calendrier.js';
import { planningVide, nouvellePersonne, nouvelleTache, placementJour, placementSemaine } from '../../interface/noyau/modele.js';

// Readable ids, so that the id order of the cases is plain to see.
function personne(id, champs = {}) {
  return { ...nouvellePersonne({ nom: id }), id, ...champs };
}
function planningDe(taches, personnes = [personne('p-a'), personne('p-b')]) {
  return { ...planningVide('Essai'), personnes, taches };
}
function tache(id, placement, duree_h, champs = {}) {
  return nouvelleTache({ titre: id, projet: 'j-0000000000000000', id, duree_h, personne: 'p-a', placement, ...champs });
}
const jour = placementJour;
const semaine = placementSemaine;
const absence = (debut, fin = debut, demi_journee = null) => ({ debut, fin, demi_journee, motif: null });
const parts = (resultat, id) => resultat.taches.get(id).parts.map(({ date, heures }) => [date, heures]);

// 2026-03-02 and 2026-03-09 are Mondays.
const LUNDI = '2026-03-02';

test('une tâche de 16 h posée un jeudi s’étale sur jeudi, vendredi et le lundi suivant', () => {
  const resultat = calculer(planningDe([tache('t-a', jour('2026-03-05'), 16)]), LUNDI);
  const calculee = resultat.taches.get('t-a');
  assert.deepEqual(parts(resultat, 't-a'), [['2026-03-05', 7], ['2026-03-06', 7], ['2026-03-09', 2]]);
  assert.equal(calculee.debut, '2026-03-05');
  assert.equal(calculee.fin, '2026-03-09');
  assert.equal(calculee.sansDuree, false);
  assert.equal(calculee.horsHorizon, false);
  assert.equal(calculee.attendDe, null);
  const entrees = ['2026-03-05', '2026-03-06', '2026-03-09'].map((d) => resultat.parJour.get('p-a').get(d));
  assert.deepEqual(entrees, [
    [{ id: 't-a', heures: 7, rang: 1, nb: 3 }], [{ id: 't-a', heures: 7, rang: 2, nb: 3 }], [{ id: 't-a', heures: 2, rang: 3, nb: 3 }],
  ]);
  assert.equal(resultat.heuresJour('p-a', '2026-03-09'), 2);
  assert.equal(resultat.heuresJour('p-a', '2026-03-07'), 0);
  assert.equal(resultat.heuresJour('p-b', '2026-03-05'), 0);
});

test('le même jour, la priorité haute passe avant la basse', () => {
  const resultat = calculer(planningDe([
    tache('t-a', jour('2026-03-05'), 5, { priorite: 'basse' }), tache('t-b', jour('2026-03-05'), 5, { priorite: 'haute' }),
  ]), LUNDI);
  assert.deepEqual(parts(resultat, 't-b'), [['2026-03-05', 5]]);
  assert.deepEqual(parts(resultat, 't-a'), [['2026-03-05', 2], ['2026-03-06', 3]]);
  assert.deepEqual(resultat.parJour.get('p-a').get('2026-03-05').map((e) => e.id), ['t-b', 't-a']);
});

test('même jour et même priorité : l’ordre manuel d’abord, puis l’identifiant', () => {
  const cas = [
    [{ ordre: null }, { ordre: 3 }, ['t-b', 't-a']],
    [{ ordre: 0 }, { ordre: 3 }, ['t-a', 't-b']],
    [{ ordre: null }, { ordre: null }, ['t-a', 't-b']],
    // No priority ranks as medium.
    [{ priorite: null }, { priorite: 'moyenne', ordre: null }, ['t-a', 't-b']],
    [{ priorite: null }, { priorite: 'basse', ordre: 0 }, ['t-a', 't-b']],
  ];
  for (const [a, b, ordre] of cas) {
    for (const taches of [[tache('t-a', jour(LUNDI), 5, a), tache('t-b', jour(LUNDI), 5, b)],
      [tache('t-b', jour(LUNDI), 5, b), tache('t-a', jour(LUNDI), 5, a)]]) {
      const resultat = calculer(planningDe(taches), LUNDI);
      assert.deepEqual(resultat.parJour.get('p-a').get(LUNDI).map((e) => e.id), ordre, JSON.stringify([a, b]));
    }
  }
});

test('à clé égale, les tâches passent dans l’ordre des textes de leurs identifiants, caractères hors ASCII compris', () => {
  const pieges = ['t-a', 't-ab', 't-~', 't-\u007f', 't-é', 't-éa', 't-éb', 'u', 't', 't-', 't-aaaaaaaa', 't-aaaaaaab', 't-aaaa~b',
    't-aaaa~a', 't-aaaaé', 't-aaaa', 'tzzzz一', 'tzzzz丁', 'ÿ', 'é', 't-aa~', 't-aa\u007e\u007e', 't-êaaaaaa', 't-ébbbbbb', 't-~bbbbbb', 't-\u007faaaa'];
  for (const nombre of [pieges.length, 70]) {
    const ids = [...pieges, ...Array.from({ length: nombre - pieges.length }, (_, i) => `t-${(i * 7919) % 97}x${i % 3 ? 'é' : '~'}`)];
    const taches = ids.map((id) => tache(id, jour(LUNDI), 0.05));
    const resultat = calculer(planningDe(taches.reverse()), LUNDI);
    const attendu = [...ids].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
    assert.deepEqual(resultat.parJour.get('p-a').get(LUNDI).map((e) => e.id), attendu, `${nombre} tâches`);
  }
});

test('une tâche de la semaine passe après les tâches des jours et comble leurs trous', () => {
  const resultat = calculer(planningDe([
    tache('t-a', semaine('2026-03-09'), 10, { priorite: 'haute', ordre: 0 }), tache('t-b', jour('2026-03-09'), 7, { priorite: 'basse' }),
  ]), LUNDI);
  assert.deepEqual(parts(resultat, 't-b'), [['2026-03-09', 7]]);
  assert.deepEqual(parts(resultat, 't-a'), [['2026-03-10', 7], ['2026-03-11', 3]]);
  // On the week's last day, the day task still comes first.
  const dimanche = calculer(planningDe([
    tache('t-a', semaine('2026-03-09'), 2, { priorite: 'haute' }), tache('t-b', jour('2026-03-15'), 2, { priorite: 'basse' }),
  ], [personne('p-a', { jours_travailles: [7] })]), LUNDI);
  assert.deepEqual(dimanche.parJour.get('p-a').get('2026-03-15').map((e) => e.id), ['t-b', 't-a']);
});

test('une tâche attend la fin de sa dépendance et peut finir sa journée', () => {
  const x = tache('t-x', jour('2026-03-09'), 17);
  const y = tache('t-y', jour('2026-03-09'), 10, { personne: 'p-b', dependances: ['t-x'] });
  const resultat = calculer(planningDe([y, x]), LUNDI);
  assert.deepEqual(parts(resultat, 't-x'), [['2026-03-09', 7], ['2026-03-10', 7], ['2026-03-11', 3]]);
  assert.deepEqual(parts(resultat, 't-y'), [['2026-03-11', 7], ['2026-03-12', 3]]);
  assert.equal(resultat.taches.get('t-y').attendDe, 't-x');
  assert.equal(resultat.taches.get('t-x').attendDe, null);
  // Done, the dependency holds nobody back.
  const fait = calculer(planningDe([y, { ...x, statut: 'fait' }]), LUNDI);
  assert.deepEqual(parts(fait, 't-y'), [['2026-03-09', 7], ['2026-03-10', 3]]);
  assert.equal(fait.taches.get('t-y').attendDe, null);
});

test('attendDe nomme la dépendance qui finit le plus tard, la première à égalité, seulement si elle retarde', () => {
  const cas = [
    // [durations of d1, d2, d3], departure of the task, expected attendDe
    [[7, 14, 14], '2026-03-09', 't-2'],
    [[21, 14, 21], '2026-03-09', 't-1'],
    [[7, 7, 7], '2026-03-09', null],
    [[7, 7, 7], '2026-03-10', null],
    [[7, 8, 7], '2026-03-09', 't-2'],
  ];
  for (const [durees, placement, attendu] of cas) {
    const deps = durees.map((h, i) => tache(`t-${i + 1}`, jour('2026-03-09'), h, { personne: `p-${i + 1}` }));
    const t = tache('t-t', jour(placement), 1, { personne: 'p-t', dependances: ['t-1', 't-2', 't-3'] });
    const planning = planningDe([t, ...deps], ['p-1', 'p-2', 'p-3', 'p-t'].map((id) => personne(id)));
    const resultat = calculer(planning, LUNDI);
    assert.equal(resultat.taches.get('t-t').attendDe, attendu, JSON.stringify(durees));
    const fins = deps.map((d) => resultat.taches.get(d.id).fin);
    assert.equal(resultat.taches.get('t-t').debut, [placement, ...fins].sort().at(-1));
  }
});

test('les dépendances passent d’abord, même moins prioritaires, puis l’ordre reprend', () => {
  // t-c has the best key of all but waits for t-z, the worst.
  const taches = [
    tache('t-c', jour('2026-03-09'), 3, { priorite: 'haute', dependances: ['t-z'] }),
    tache('t-z', jour('2026-03-10'), 3, { priorite: 'basse' }),
    tache('t-d', jour('2026-03-09'), 3, { priorite: 'basse' }),
  ];
  const resultat = calculer(planningDe(taches), LUNDI);
  assert.deepEqual(parts(resultat, 't-d'), [['2026-03-09', 3]]);
  assert.deepEqual(parts(resultat, 't-z'), [['2026-03-10', 3]]);
  assert.deepEqual(parts(resultat, 't-c'), [['2026-03-10', 3]]);
  assert.equal(resultat.taches.get('t-c').attendDe, 't-z');
  // A dependency that is not placed, or not computed, holds nobody back.
  const libres = calculer(planningDe([
    tache('t-c', jour('2026-03-09'), 3, { dependances: ['t-n', 't-q'] }), tache('t-n', null, 3),
    tache('t-q', jour('2026-03-16'), 3, { personne: 'p-disparue' }),
  ]), LUNDI);
  assert.deepEqual(parts(libres, 't-c'), [['2026-03-09', 3]]);
  assert.equal(libres.taches.has('t-n'), false);
  assert.equal(libres.taches.has('t-q'), false);
});

test('une demi-journée d’absence offre la moitié du jour, un férié et une absence rien', () => {
  const a = personne('p-a', { absences: [absence('2026-03-10', '2026-03-10', 'matin'), absence('2026-03-12', '2026-03-13')] });
  const resultat = calculer(planningDe([tache('t-a', jour('2026-03-10'), 14)], [a]), LUNDI);
  assert.deepEqual(parts(resultat, 't-a'), [['2026-03-10', 3.5], ['2026-03-11', 7], ['2026-03-16', 3.5]]);
  // Easter Monday 2026 and the weekend before it are skipped.
  const paques = calculer(planningDe([tache('t-p', jour('2026-04-03'), 14)], [personne('p-a')]), LUNDI);
  assert.deepEqual(parts(paques, 't-p'), [['2026-04-03', 7], ['2026-04-07', 7]]);
});

test('sans aucun temps disponible, la tâche n’a pas de part et sort de l’horizon', () => {
  const sansJour = personne('p-a', { jours_travailles: [] });
  const absente = personne('p-b', { absences: [absence('2026-03-01', '2029-12-31')] });
  const resultat = calculer(planningDe([
    tache('t-a', jour('2026-03-05'), 4), tache('t-b', jour('2026-03-05'), 4, { personne: 'p-b' }),
  ], [sansJour, absente]), LUNDI);
  for (const id of ['t-a', 't-b']) {
    const calculee = resultat.taches.get(id);
    assert.deepEqual(calculee.parts, [], id);
    assert.equal(calculee.horsHorizon, true, id);
    assert.equal(calculee.debut, '2026-03-05');
    assert.equal(calculee.fin, '2026-03-05');
  }
  assert.deepEqual(resultat.parJour.get('p-b').get('2026-03-05'), [{ id: 't-b', heures: 0, rang: 1, nb: 1 }]);
});

test('l’horizon compte le jour de départ et 1098 jours de plus', () => {
  assert.equal(HORIZON_JOURS, 1098);
  const depart = '2026-03-05';
  const tous = [1, 2, 3, 4, 5, 6, 7];
  const avec = (fin) => calculer(planningDe([tache('t-a', jour(depart), 10)],
    [personne('p-a', { jours_travailles: tous, absences: [absence(depart, fin)] })]), depart).taches.get('t-a');
  const dernierJour = avec(ajouterJours(depart, HORIZON_JOURS - 1));
  assert.deepEqual(dernierJour.parts, [{ date: ajouterJours(depart, HORIZON_JOURS), heures: 7 }]);
  assert.equal(dernierJour.horsHorizon, true);
  const rien = avec(ajouterJours(depart, HORIZON_JOURS));
  assert.deepEqual(rien.parts, []);
  assert.equal(rien.horsHorizon, true);
  // Parts laid before the horizon is reached are kept.
  const partiel = calculer(planningDe([tache('t-a', jour(depart), 10)],
    [personne('p-a', { absences: [absence('2026-03-06', '2030-01-01')] })]), depart).taches.get('t-a');
  assert.deepEqual(partiel.parts, [{ date: depart, heures: 7 }]);
  assert.equal(partiel.horsHorizon, true);
  // Enough time on the very last day: no flag.
  const juste = calculer(planningDe([tache('t-a', jour(depart), 7)],
    [personne('p-a', { jours_travailles: tous, absences: [absence(depart, ajouterJours(depart, HORIZON_JOURS - 1))] })]), depart).taches.get('t-a');
  assert.equal(juste.horsHorizon, false);
  assert.equal(juste.fin, ajouterJours(depart, HORIZON_JOURS));
});

test('une tâche faite occupe son temps jusqu’à aujourd’hui et jamais après', () => {
  const resultat = calculer(planningDe([
    tache('t-a', jour('2026-03-09'), 20, { statut: 'fait' }),
    tache('t-b', jour('2026-03-16'), 5, { statut: 'fait' }),
    tache('t-c', jour('2026-03-09'), 3),
  ]), '2026-03-10');
  assert.deepEqual(parts(resultat, 't-a'), [['2026-03-09', 7], ['2026-03-10', 7]]);
  assert.equal(resultat.taches.get('t-a').horsHorizon, false);
  assert.equal(resultat.taches.get('t-a').attendDe, null);
  assert.deepEqual(parts(resultat, 't-b'), []);
  assert.equal(resultat.taches.get('t-b').debut, '2026-03-16');
  assert.deepEqual(resultat.parJour.get('p-a').get('2026-03-16'), [{ id: 't-b', heures: 0, rang: 1, nb: 1 }]);
  // The open task placed in the past starts today, after the done task has had its day.
  assert.deepEqual(parts(resultat, 't-c'), [['2026-03-11', 3]]);
});

test('les tâches faites passent avant les ouvertes, même moins prioritaires', () => {
  const resultat = calculer(planningDe([
    tache('t-a', jour('2026-03-09'), 4, { priorite: 'haute', ordre: 0 }),
    tache('t-b', jour('2026-03-09'), 4, { priorite: 'basse', statut: 'fait' }),
  ]), '2026-03-09');
  assert.deepEqual(parts(resultat, 't-b'), [['2026-03-09', 4]]);
  assert.deepEqual(parts(resultat, 't-a'), [['2026-03-09', 3], ['2026-03-10', 1]]);
});

test('une tâche ouverte placée dans le passé part d’aujourd’hui', () => {
  const resultat = calculer(planningDe([tache('t-a', jour('2026-02-16'), 9), tache('t-b', semaine('2026-02-23'), 2)]), '2026-03-04');
  assert.deepEqual(parts(resultat, 't-a'), [['2026-03-04', 7], ['2026-03-05', 2]]);
  assert.deepEqual(parts(resultat, 't-b'), [['2026-03-05', 2]]);
});

test('une tâche sans durée, ou de 0 h, est marquée sur son jour de départ', () => {
  const resultat = calculer(planningDe([
    tache('t-a', jour('2026-03-05'), null), tache('t-b', semaine('2026-03-09'), 0), tache('t-c', jour('2026-02-20'), null),
  ]), LUNDI);
  const sans = resultat.taches.get('t-a');
  assert.deepEqual(sans, { debut: '2026-03-05', fin: '2026-03-05', parts: [], sansDuree: true, horsHorizon: false, attendDe: null });
  assert.equal(resultat.taches.get('t-b').sansDuree, false);
  assert.equal(resultat.taches.get('t-b').debut, '2026-03-09');
  assert.equal(resultat.taches.get('t-c').debut, LUNDI);
  assert.deepEqual(resultat.parJour.get('p-a').get('2026-03-05'), [{ id: 't-a', heures: 0, rang: 1, nb: 1 }]);
  assert.equal(resultat.heuresJour('p-a', '2026-03-05'), 0);
});

test('seules les tâches placées d’une personne du planning sont calculées, anciens membres compris', () => {
  const resultat = calculer(planningDe([
    tache('t-a', jour(LUNDI), 2), tache('t-b', null, 2), tache('t-c', jour(LUNDI), 2, { personne: 'p-z' }),
    tache('t-d', jour(LUNDI), 2, { personne: 'p-b' }),
  ], [personne('p-a'), personne('p-b', { archivee: true })]), LUNDI);
  assert.deepEqual([...resultat.taches.keys()].sort(), ['t-a', 't-d']);
  assert.deepEqual([...resultat.parJour.keys()].sort(), ['p-a', 'p-b']);
});

test('une boucle de dépendances n’arrête pas le calcul : ses tâches sont posées dans l’ordre du planning', () => {
  const resultat = calculer(planningDe([
    tache('t-b', jour('2026-03-10'), 7, { dependances: ['t-a'] }),
    tache('t-a', jour('2026-03-09'), 7, { dependances: ['t-b'] }),
    tache('t-c', jour('2026-03-09'), 7, { personne: 'p-b', dependances: ['t-a'] }),
  ]), LUNDI);
  assert.deepEqual(parts(resultat, 't-b'), [['2026-03-10', 7]]);
  assert.deepEqual(parts(resultat, 't-a'), [['2026-03-09', 7]]);
  assert.deepEqual(parts(resultat, 't-c'), [['2026-03-09', 7]]);
  for (const id of ['t-a', 't-b', 't-c']) assert.equal(resultat.taches.get(id).attendDe, null);
});

test('les heures sont arrondies au centième dans le résultat seulement', () => {
  // 7.33 h a day, half days only: 3.665 h free each day, 100 days for 366.5 h (a German summer
  // without holidays). Rounded bookkeeping would leave a smaller last part.
  const jours = Array.from({ length: 100 }, (_, i) => ajouterJours('2026-06-01', i));
  const a = personne('p-a', {
    heures_par_jour: 7.33, jours_travailles: [1, 2, 3, 4, 5, 6, 7], feries: 'DE', absences: jours.map((d) => absence(d, d, 'matin')),
  });
  const resultat = calculer(planningDe([tache('t-a', jour('2026-06-01'), 366.5)], [a]), LUNDI);
  const calculee = resultat.taches.get('t-a');
  assert.equal(calculee.parts.length, 100);
  assert.ok(calculee.parts.slice(0, 99).every((p) => p.heures === 3.67));
  // The last part is what the float sum leaves: 3.665 give or take, never the 3.17 of rounded sums.
  assert.ok(Math.abs(calculee.parts[99].heures - 3.665) <= 0.005, JSON.stringify(calculee.parts[99]));
  assert.equal(calculee.fin, jours[99]);
  // The day sum carries no floating-point noise: 7 h then the 0.1 h left by a 7.1 h day.
  const b = personne('p-b', { heures_par_jour: 7.1 });
  const somme = calculer(planningDe([tache('t-a', jour(LUNDI), 7, { personne: 'p-b' }), tache('t-b', jour(LUNDI), 0.5, { personne: 'p-b' })], [b]), LUNDI);
  assert.deepEqual(parts(somme, 't-b'), [[LUNDI, 0.1], ['2026-03-03', 0.4]]);
  assert.equal(somme.heuresJour('p-b', LUNDI), 7.1);
});

test('chaque jour offre exactement la capacité du calendrier, exceptions et absences comprises', () => {
  const planning = planningDe([], []);
  planning.reglages.equipe.feries_ajoutes = [{ date: '2026-05-15', nom: 'Pont' }, { date: '2026-12-24', nom: 'Veille' }];
  planning.reglages.equipe.feries_retires = ['2026-06-23', '2027-01-01'];
  const p = personne('p-a', {
    heures_par_jour: 4, jours_travailles: [1, 2, 4, 6], feries: 'LU',
    feries_ajoutes: [{ date: '2026-06-23', nom: 'Gardé' }, { date: '2026-09-03', nom: 'Site' }, { date: '2027-03-04', nom: 'Récup' }],
    feries_retires: ['2026-12-24', '2026-05-25', '2027-03-04'],
    absences: [
      absence('2026-07-02', '2026-07-02', 'matin'), absence('2026-06-29', '2026-07-10'),
      absence('2026-08-01', '2026-08-20'), absence('2026-08-06', '2026-08-06', 'apres_midi'),
      absence('2026-11-01', '2026-11-02'), absence('2026-10-03', '2026-10-03', 'matin'),
      absence('2026-12-31', '2027-01-09'), absence('2027-02-18', '2027-02-18', 'apres_midi'),
    ],
  });
  planning.personnes.push(p);
  planning.taches.push(tache('t-a', jour('2026-05-01'), 1000));
  const calculee = calculer(planning, '2026-04-01').taches.get('t-a');
  assert.equal(calculee.horsHorizon, false);
  const offerts = new Map(calculee.parts.map((part) => [part.date, part.heures]));
  let date = calculee.debut;
  let vus = 0;
  while (date < calculee.fin) {
    const capacite = Math.round(capaciteJour(planning, p, date) * 100) / 100;
    assert.equal(offerts.get(date) ?? 0, capacite, date);
    if (capacite > 0) vus += 1;
    date = ajouterJours(date, 1);
  }
  assert.ok(vus > 200);
  assert.ok(calculee.fin > '2027-03-01');
  // The cases that decide: a removed date that is also added, a removed holiday, the first absence of the list.
  assert.equal(offerts.get('2026-06-23'), 4);
  assert.equal(offerts.get('2026-05-25'), 4);
  assert.equal(offerts.get('2026-12-24'), 4);
  assert.equal(offerts.get('2026-08-15'), undefined);
  assert.equal(offerts.get('2026-07-02'), 2);
  assert.equal(offerts.get('2026-08-06'), undefined);
  assert.equal(offerts.get('2027-03-04'), 4);
});

test('personne ne reçoit plus d’heures que sa capacité, et le planning n’est pas modifié', () => {
  const personnes = [
    personne('p-a', { absences: [absence('2026-03-11', '2026-03-11', 'apres_midi')] }),
    personne('p-b', { heures_par_jour: 6, jours_travailles: [1, 3, 5], feries_ajoutes: [{ date: '2026-03-13', nom: 'Pont' }] }),
  ];
  const taches = [];
  for (let i = 0; i < 40; i++) {
    taches.push(tache(`t-${String(i).padStart(2, '0')}`, i % 3 ? jour(ajouterJours('2026-03-02', i % 9)) : semaine('2026-03-09'),
      (i % 7) + 0.5, { personne: i % 2 ? 'p-a' : 'p-b', priorite: ['haute', 'moyenne', 'basse', null][i % 4],
        dependances: i > 5 && i % 5 === 0 ? [`t-${String(i - 3).padStart(2, '0')}`] : [], statut: i % 11 === 0 ? 'fait' : 'a_faire' }));
  }
  const planning = planningDe(taches, personnes);
  const avant = structuredClone(planning);
  const resultat = calculer(planning, '2026-03-04');
  assert.deepEqual(planning, avant);
  for (const p of personnes) {
    for (const [date, entrees] of resultat.parJour.get(p.id)) {
      assert.ok(resultat.heuresJour(p.id, date) <= capaciteJour(planning, p, date) + 0.005, `${p.id} ${date}`);
      for (const e of entrees) assert.equal(e.nb, Math.max(1, resultat.taches.get(e.id).parts.length));
    }
  }
  // Every open task with a duration gets all its hours (no horizon is reached here).
  for (const t of taches) {
    const calculee = resultat.taches.get(t.id);
    const pose = calculee.parts.reduce((s, p) => s + p.heures, 0);
    if (t.statut !== 'fait') assert.ok(Math.abs(pose - t.duree_h) < 0.01 * calculee.parts.length + 1e-9, t.id);
  }
  // The order key is total: the planning's order changes nothing.
  const inverse = calculer(planningDe([...taches].reverse(), personnes), '2026-03-04');
  assert.deepEqual([...inverse.taches].sort(), [...resultat.taches].sort());
});

test('les changements d’heure ne décalent pas les jours posés', () => {
  const resultat = calculer(planningDe([tache('t-a', jour('2026-03-26'), 35), tache('t-b', jour('2026-10-22'), 28)]), LUNDI);
  assert.deepEqual(parts(resultat, 't-a').map(([d]) => d), ['2026-03-26', '2026-03-27', '2026-03-30', '2026-03-31', '2026-04-01']);
  assert.deepEqual(parts(resultat, 't-b').map(([d]) => d), ['2026-10-22', '2026-10-23', '2026-10-26', '2026-10-27']);
});

essayerDansLesFuseaux(import.meta.url);

test('le calcul d’un planning de 600 tâches en chaînes donne, à l’octet près, le résultat de référence', async () => {
  const { createHash } = await import('node:crypto');
  const { planningNumerote, enDonnees } = await import('./fixtures/calcul-reference.js');
  const { JOUR } = await import('../fixtures/equipe.js');
  const planning = planningNumerote();
  const resultat = calculer(planning, JOUR);
  assert.equal([...resultat.taches.values()].filter((t) => t.attendDe !== null).length, 127);
  const texte = JSON.stringify(enDonnees(planning, resultat));
  // Empreinte du résultat tel que le calcul le donnait avant d’être accéléré.
  assert.equal(createHash('sha256').update(texte).digest('hex'), '73a9566a6e11df79e55c0e2d2a0633d646236c809c1a52ae3e59d3f07a22b1f8');
});

test('un planning qui met chaque règle à l’épreuve donne, à l’octet près, le résultat du calcul d’avant son accélération', async () => {
  const { createHash } = await import('node:crypto');
  const { enDonnees } = await import('./fixtures/calcul-reference.js');
  const { planningVarie, JOUR_VARIE } = await import('./fixtures/calcul-varie.js');
  // Dates from 2000 to 2100, then dates within a year of today: the two ways of ordering.
  const cas = [
    [planningVarie(3, 3000), 418, 176, '3bb875d0a6f5d0d2f959204dcad14016814d396b161358588d5602e2340cfcae'],
    [planningVarie(8, 2000, { loin: false }), 275, 107, '4ee4f4ed8784be3ffac351f35983ad9685e5d264edc4681b5dd35bd6539410c1'],
  ];
  for (const [planning, horsHorizon, attendent, empreinte] of cas) {
    const resultat = calculer(planning, JOUR_VARIE);
    const calculees = [...resultat.taches.values()];
    assert.equal(calculees.filter((t) => t.horsHorizon).length, horsHorizon);
    assert.equal(calculees.filter((t) => t.attendDe !== null).length, attendent);
    const texte = JSON.stringify(enDonnees(planning, resultat));
    assert.equal(createHash('sha256').update(texte).digest('hex'), empreinte);
  }
});

test('tachesEntre donne, dans l’ordre du planning, les tâches calculées dont un jour ou le repère tombe dans la période', async () => {
  const { planningVarie, JOUR_VARIE } = await import('./fixtures/calcul-varie.js');
  const planning = planningVarie(11, 800);
  const resultat = calculer(planning, JOUR_VARIE);
  let trouvees = 0;
  for (const [debut, jours] of [[JOUR_VARIE, 1], ['2026-05-11', 7], ['2026-04-27', 28], ['2025-10-01', 7], ['2000-01-01', 60], ['2099-12-28', 7]]) {
    const fin = ajouterJours(debut, jours - 1);
    const attendues = planning.taches.filter((t) => {
      const calculee = resultat.taches.get(t.id);
      return calculee !== undefined && calculee.fin >= debut && calculee.debut <= fin;
    });
    assert.deepEqual(resultat.tachesEntre(debut, fin).map((t) => t.id), attendues.map((t) => t.id), `${debut} + ${jours} j`);
    trouvees += attendues.length;
  }
  assert.ok(trouvees > 100, `${trouvees} tâches trouvées`);
});

test('placement donne l’entrée de taches, pour une tâche montrée par tachesEntre comme pour toute autre', async () => {
  const { planningVarie, JOUR_VARIE } = await import('./fixtures/calcul-varie.js');
  const planning = planningVarie(14, 600);
  const premier = calculer(planning, JOUR_VARIE);
  const montrees = premier.tachesEntre('2026-05-11', '2026-05-17');
  assert.ok(montrees.length > 10, `${montrees.length} tâches dans la semaine`);
  const vues = montrees.map((t) => premier.placement(t.id));
  assert.deepEqual(vues.map((v, i) => v === premier.taches.get(montrees[i].id)), montrees.map(() => true));
  for (const tache of planning.taches) assert.equal(premier.placement(tache.id), premier.taches.get(tache.id), tache.id);
  // Asked first for a task that is not computed, or outside the week.
  const second = calculer(planning, JOUR_VARIE);
  const sansPlacement = planning.taches.find((t) => t.placement === null);
  assert.equal(second.placement(sansPlacement.id), undefined);
  const loin = planning.taches.find((t) => premier.taches.get(t.id)?.debut > '2027-01-01');
  assert.deepEqual(second.placement(loin.id), premier.taches.get(loin.id));
  assert.deepEqual([...second.taches], [...premier.taches]);
});
