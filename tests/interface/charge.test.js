import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  semaineDe, heures, tachesDuJour, tachesDeLaSemaine, bilan, chargeJour, chargeSemaine, dureesDesParts,
} from '../../interface/noyau/charge.js';
import { planningVide, nouvellePersonne, nouvelleTache, placementJour, placementSemaine } from '../../interface/noyau/modele.js';

function planningDe({ personnes = [], taches = [], premier = 1 } = {}) {
  const planning = planningVide('Essai');
  planning.reglages.premier_jour_semaine = premier;
  return { ...planning, personnes, taches };
}
function personne(id, champs = {}) {
  return { ...nouvellePersonne({ nom: id }), id, ...champs };
}
function tache(personneId, placement, duree_h, champs = {}) {
  return nouvelleTache({ titre: 'T', projet: 'j-0000000000000000', duree_h, personne: personneId, placement, ...champs });
}
const jour = placementJour;
const semaine = placementSemaine;

test('semaineDe suit le premier jour de semaine du planning', () => {
  assert.equal(semaineDe(planningDe({ premier: 7 }), '2025-01-11'), '2025-01-05');
  assert.equal(semaineDe(planningDe({ premier: 1 }), '2025-01-11'), '2025-01-06');
  assert.equal(semaineDe(planningDe({ premier: 1 }), '2025-01-06'), '2025-01-06');
  assert.equal(semaineDe(planningDe({ premier: 1 }), '2025-01-05'), '2024-12-30');
});

test('heures additionne les durées, une durée absente comptant zéro', () => {
  assert.equal(heures([]), 0);
  assert.equal(heures([{ duree_h: 4 }, { duree_h: null }, { duree_h: 3.5 }, { duree_h: 0 }]), 7.5);
});

test('bilan : taux et surcharge stricte, toute heure de trop sans capacité', () => {
  const cas = [
    [7.5, 7, 7.5 / 7, true], [7, 7, 1, false], [0, 7, 0, false], [3.5, 0, null, true], [0, 0, null, false],
    [35.5, 35.5, 1, false],
  ];
  for (const [h, c, taux, surcharge] of cas) assert.deepEqual(bilan(h, c), { heures: h, capacite: c, taux, surcharge }, `${h}/${c}`);
});

test('la charge d’un jour compte les tâches de la personne placées ce jour, faites comprises', () => {
  const a = personne('p-a', { absences: [{ debut: '2026-03-11', fin: '2026-03-11', demi_journee: null, motif: null }] });
  const taches = [
    tache('p-a', jour('2026-03-10'), 4), tache('p-a', jour('2026-03-10'), 3.5, { statut: 'fait' }),
    tache('p-a', jour('2026-03-10'), null), tache('p-b', jour('2026-03-10'), 6), tache('p-a', semaine('2026-03-09'), 10),
    tache('p-a', null, 5), tache('p-a', jour('2026-03-11'), 4), tache('p-a', jour('2026-03-11'), 3.5),
  ];
  const planning = planningDe({ personnes: [a, personne('p-b')], taches });
  assert.deepEqual(tachesDuJour(planning, 'p-a', '2026-03-10'), taches.slice(0, 3));
  const mardi = chargeJour(planning, 'p-a', '2026-03-10');
  assert.equal(mardi.heures, 7.5);
  assert.equal(mardi.capacite, 7);
  assert.ok(Math.abs(mardi.taux - 1.07) < 0.01);
  assert.equal(mardi.surcharge, true);
  assert.deepEqual(chargeJour(planning, 'p-a', '2026-03-11'), { heures: 7.5, capacite: 0, taux: null, surcharge: true });
  assert.deepEqual(chargeJour(planning, 'p-a', '2026-03-09'), { heures: 0, capacite: 7, taux: 0, surcharge: false });
  assert.deepEqual(chargeJour(planning, 'p-b', '2026-03-10'), { heures: 6, capacite: 7, taux: 6 / 7, surcharge: false });
  // The week task weighs on no day, not even the week's first.
  assert.equal(chargeJour(planning, 'p-a', '2026-03-09').heures, 0);
});

test('la charge d’une semaine ajoute les tâches de la semaine et celles de ses sept jours', () => {
  const a = personne('p-a', { absences: [{ debut: '2026-03-13', fin: '2026-03-13', demi_journee: 'matin', motif: null }] });
  const taches = [
    tache('p-a', semaine('2026-03-09'), 10), tache('p-a', jour('2026-03-09'), 4), tache('p-a', jour('2026-03-15'), 2),
    tache('p-a', jour('2026-03-16'), 8), tache('p-a', jour('2026-03-08'), 8), tache('p-a', semaine('2026-03-16'), 8),
    tache('p-b', semaine('2026-03-09'), 8), tache('p-a', jour('2026-03-12'), null, { statut: 'fait' }),
  ];
  const planning = planningDe({ personnes: [a, personne('p-b')], taches });
  assert.deepEqual(tachesDeLaSemaine(planning, 'p-a', '2026-03-09'), [taches[0], taches[1], taches[2], taches[7]]);
  assert.deepEqual(chargeSemaine(planning, 'p-a', '2026-03-09'), { heures: 16, capacite: 31.5, taux: 16 / 31.5, surcharge: false });
  // Sunday-started weeks: the seven days from 2026-03-08.
  planning.reglages.premier_jour_semaine = 7;
  assert.equal(chargeSemaine(planning, 'p-a', '2026-03-08').heures, 12);
});

test('une personne inconnue est une erreur de programmation', () => {
  const planning = planningDe({ personnes: [personne('p-a')] });
  assert.throws(() => chargeJour(planning, 'p-z', '2026-03-10'), { message: 'personne inconnue : p-z' });
  assert.throws(() => chargeSemaine(planning, 'p-z', '2026-03-09'), { message: 'personne inconnue : p-z' });
});

test('une durée se partage par demi-heures, les premières parts prenant le reste ; sans durée, les parts n’en ont pas', () => {
  for (const [duree, n, attendu] of [
    [4, 2, [2, 2]], [3.5, 3, [1.5, 1, 1]], [1, 2, [0.5, 0.5]], [2.25, 2, [1.5, 1]], [null, 3, [null, null, null]],
  ]) assert.deepEqual(dureesDesParts(duree, n), attendu, `${duree} h en ${n}`);
});
