import { test } from 'node:test';
import assert from 'node:assert/strict';
import { choisirLangue } from '../../interface/i18n/i18n.js';
import { planningVide, nouvellePersonne, nouveauProjet, nouvelleTache, placementJour, placementSemaine } from '../../interface/noyau/modele.js';
import { nouvelleReunion } from '../../interface/noyau/reunions.js';
import { indicateurs, chargePeriode, dansKanban, JOURS_FAIT_KANBAN } from '../../interface/noyau/indicateurs.js';

// March 2026: the 2nd and the 9th are Mondays, the 4th a Wednesday.
const JOUR = '2026-03-04';

function equipe() {
  const planning = planningVide('Atelier');
  const ana = nouvellePersonne({ nom: 'Ana' });
  const bob = nouvellePersonne({ nom: 'Bob' });
  const ancien = nouvellePersonne({ nom: 'Cyril' });
  ancien.archivee = true;
  const banc = nouveauProjet({ nom: 'Banc' });
  const four = nouveauProjet({ nom: 'Four' });
  const clos = nouveauProjet({ nom: 'Clos' });
  clos.archive = true;
  const vide = nouveauProjet({ nom: 'Vide' });
  planning.personnes.push(ana, bob, ancien);
  planning.projets.push(banc, four, clos, vide);
  const tache = (titre, champs) => {
    const t = nouvelleTache({ titre, ...champs });
    planning.taches.push(t);
    return t;
  };
  return { planning, ana, bob, ancien, banc, four, clos, vide, tache };
}

const filtre = (ids, masquerFaites = false) => (t) => (ids === null || ids.includes(t.projet)) && !(masquerFaites && t.statut === 'fait');

test('sans tâche visible tout vaut zéro et seuls les projets actifs du filtre sont listés', () => {
  const { planning, banc, four, vide, tache, clos } = equipe();
  tache('Cachée', { projet: clos.id });
  const r = indicateurs(planning, { jour: JOUR, visible: filtre([banc.id, vide.id]) });
  assert.deepEqual(r.totaux, { ouvertes: 0, heuresOuvertes: 0, faites: 0, enRetard: 0, bloquees: 0, sansDate: 0 });
  assert.deepEqual(r.retards, { parProjet: [], parPersonne: [], sansPersonne: 0 });
  assert.deepEqual(r.echeances, { finies: 0, aTemps: 0, taux: null });
  const zeros = { total: 0, faites: 0, heuresTotal: 0, heuresFaites: 0, enRetard: 0 };
  assert.deepEqual(r.projets, [{ id: banc.id, ...zeros }, { id: vide.id, ...zeros }]);
  assert.deepEqual(indicateurs(planning, { jour: JOUR }).projets.map((p) => p.id), [banc.id, four.id, clos.id, vide.id]);
});

test('les totaux, les retards et l’avancement ne comptent que les tâches visibles', () => {
  const { planning, ana, bob, banc, four, clos, tache } = equipe();
  tache('Ouverte', { projet: banc.id, personne: ana.id, duree_h: 3, placement: placementJour('2026-03-05') });
  tache('En retard', { projet: banc.id, personne: bob.id, duree_h: 2.5, echeance: '2026-03-03' });
  tache('Due aujourd’hui', { projet: four.id, personne: bob.id, echeance: JOUR });
  tache('Bloquée en retard', { projet: four.id, statut: 'bloque', echeance: '2026-02-01' });
  tache('Faite en retard', { projet: banc.id, statut: 'fait', duree_h: 4, echeance: '2026-02-01', personne: ana.id, placement: placementJour('2026-03-02') });
  tache('Retard de Bob', { projet: clos.id, personne: bob.id, echeance: '2026-03-01' });
  tache('Autre retard', { projet: four.id, personne: ana.id, echeance: '2026-03-01' });

  const r = indicateurs(planning, { jour: JOUR });
  assert.deepEqual(r.totaux, { ouvertes: 6, heuresOuvertes: 5.5, faites: 1, enRetard: 4, bloquees: 1, sansDate: 5 });
  assert.deepEqual(r.retards.parProjet, [{ id: four.id, n: 2 }, { id: banc.id, n: 1 }, { id: clos.id, n: 1 }]);
  assert.deepEqual(r.retards.parPersonne, [{ id: bob.id, n: 2 }, { id: ana.id, n: 1 }]);
  assert.equal(r.retards.sansPersonne, 1);
  assert.deepEqual(r.projets.find((p) => p.id === banc.id), { id: banc.id, total: 3, faites: 1, heuresTotal: 9.5, heuresFaites: 4, enRetard: 1 });
  assert.ok(r.projets.some((p) => p.id === clos.id), 'un projet inactif avec des tâches visibles reste listé');

  const filtre2 = indicateurs(planning, { jour: JOUR, visible: filtre([banc.id], true) });
  assert.deepEqual(filtre2.totaux, { ouvertes: 2, heuresOuvertes: 5.5, faites: 0, enRetard: 1, bloquees: 0, sansDate: 1 });
  assert.deepEqual(filtre2.projets.map((p) => [p.id, p.total]), [[banc.id, 2]]);
});

test('une échéance est tenue quand la tâche est finie au plus tard le jour dit', () => {
  const { planning, banc, tache } = equipe();
  const finie = (echeance, statut_depuis) => tache('f', { projet: banc.id, statut: 'fait', echeance, statut_depuis });
  finie('2026-03-02', '2026-03-02');
  finie('2026-03-02', '2026-03-03');
  finie('2026-03-02', '2026-02-20');
  finie(null, '2026-03-01');
  finie('2026-03-02', null);
  tache('ouverte avec échéance', { projet: banc.id, echeance: '2026-03-10', statut_depuis: '2026-03-01' });
  assert.deepEqual(indicateurs(planning, { jour: JOUR }).echeances, { finies: 3, aTemps: 2, taux: 2 / 3 });
});

test('la charge de la période ne compte une tâche de semaine que si toute la semaine y tient', () => {
  const { planning, ana, bob, ancien, banc, four, tache } = equipe();
  ana.absences.push({ debut: '2026-03-03', fin: '2026-03-03', demi_journee: 'matin', motif: null });
  tache('Semaine', { projet: banc.id, personne: ana.id, duree_h: 10, placement: placementSemaine('2026-03-02') });
  tache('Lundi', { projet: banc.id, personne: ana.id, duree_h: 4, placement: placementJour('2026-03-02') });
  tache('Faite', { projet: banc.id, personne: ana.id, duree_h: 3, statut: 'fait', placement: placementJour('2026-03-06') });
  tache('Sans durée', { projet: banc.id, personne: ana.id, placement: placementJour('2026-03-06') });
  tache('Cachée', { projet: four.id, personne: ana.id, duree_h: 20, placement: placementJour('2026-03-05') });
  tache('Après', { projet: banc.id, personne: ana.id, duree_h: 8, placement: placementJour('2026-03-09') });
  tache('De Bob', { projet: banc.id, personne: bob.id, duree_h: 8, placement: placementJour('2026-03-03') });

  const visible = filtre([banc.id]);
  // 7 h × 5 jours, moins une demi-journée d'absence
  assert.deepEqual(chargePeriode(planning, ana, '2026-03-02', 7, visible), { heures: 17, capacite: 31.5, taux: 17 / 31.5, surcharge: false });
  assert.deepEqual(chargePeriode(planning, ana.id, '2026-03-04', 7, visible).heures, 3 + 8);
  assert.equal(chargePeriode(planning, ana, '2026-03-02', 7).heures, 37);
  assert.throws(() => chargePeriode(planning, 'p-inconnue', '2026-03-02', 7), /personne inconnue/);

  const r = indicateurs(planning, { jour: JOUR, debut: '2026-03-02', nbJours: 7, visible });
  assert.deepEqual(r.periode, { debut: '2026-03-02', fin: '2026-03-08' });
  assert.deepEqual(r.charge.map((c) => [c.id, c.heures]), [[ana.id, 17], [bob.id, 8]]);
  assert.ok(!r.charge.some((c) => c.id === ancien.id));
  assert.deepEqual(indicateurs(planning, { jour: JOUR }).periode, { debut: '2026-03-02', fin: '2026-03-08' });
  assert.deepEqual(indicateurs(planning, { jour: JOUR, nbJours: 28 }).periode.fin, '2026-03-29');
});

test('l’évolution montre les huit dernières réunions, la plus ancienne d’abord, puis aujourd’hui', () => {
  const { planning, banc, four, tache } = equipe();
  const t1 = tache('Un', { projet: banc.id, echeance: '2026-02-10' });
  const t2 = tache('Deux', { projet: four.id });
  for (let i = 1; i <= 9; i++) {
    if (i === 5) t2.statut = 'fait';
    const date = `2026-02-${String(i * 2).padStart(2, '0')}`;
    planning.reunions.push(nouvelleReunion(planning, `R${i}`, date, '10:00'));
  }
  planning.reunions.reverse();
  t1.statut = 'fait';

  const r = indicateurs(planning, { jour: JOUR });
  assert.equal(r.evolution.length, 9);
  assert.deepEqual(r.evolution.map((l) => l.nom), ['R2', 'R3', 'R4', 'R5', 'R6', 'R7', 'R8', 'R9', 'Aujourd\'hui']);
  assert.deepEqual(r.evolution[0], { id: planning.reunions[7].id, nom: 'R2', date: '2026-02-04', ouvertes: 2, faites: 0, enRetard: 0 });
  assert.deepEqual(r.evolution[4], { id: planning.reunions[3].id, nom: 'R6', date: '2026-02-12', ouvertes: 1, faites: 1, enRetard: 1 });
  assert.deepEqual(r.evolution.at(-1), { id: null, nom: 'Aujourd\'hui', date: JOUR, ouvertes: 0, faites: 2, enRetard: 0 });

  const seulBanc = indicateurs(planning, { jour: JOUR, visible: filtre([banc.id]) }).evolution;
  assert.deepEqual(seulBanc[4], { ...r.evolution[4], ouvertes: 1, faites: 0, enRetard: 1 });
  choisirLangue('en');
  try {
    assert.equal(indicateurs(planning, { jour: JOUR }).evolution.at(-1).nom, 'Today');
  } finally {
    choisirLangue('fr');
  }
});

test('dans l’évolution, des réunions de même date et même heure gardent l’ordre où elles sont rangées', () => {
  const { planning } = equipe();
  for (const [nom, date, heure] of [['Matin', '2026-02-02', '09:00'], ['Premier', '2026-02-03', '10:00'],
    ['Deuxième', '2026-02-03', '10:00'], ['Troisième', '2026-02-03', '10:00'], ['Soir', '2026-02-03', '17:30']]) {
    planning.reunions.push(nouvelleReunion(planning, nom, date, heure));
  }
  const noms = indicateurs(planning, { jour: JOUR }).evolution.map((l) => l.nom);
  assert.deepEqual(noms, ['Matin', 'Premier', 'Deuxième', 'Troisième', 'Soir', 'Aujourd\'hui']);
});

test('une tâche faite reste au Kanban quatorze jours après sa date de fin', () => {
  const { banc } = equipe();
  const t = (champs) => nouvelleTache({ titre: 'x', projet: banc.id, ...champs });
  assert.equal(JOURS_FAIT_KANBAN, 14);
  const cas = [
    [t({ statut: 'a_faire' }), '2030-01-01', true],
    [t({ statut: 'fait', statut_depuis: '2026-03-01' }), '2026-03-15', true],
    [t({ statut: 'fait', statut_depuis: '2026-03-01' }), '2026-03-16', false],
    [t({ statut: 'fait', personne: 'p-x', placement: placementJour('2026-03-10') }), '2026-03-24', true],
    [t({ statut: 'fait', personne: 'p-x', placement: placementSemaine('2026-03-02') }), '2026-03-17', false],
    [t({ statut: 'fait', statut_depuis: '2026-02-01', personne: 'p-x', placement: placementJour('2026-03-10') }), '2026-03-11', false],
    [t({ statut: 'fait' }), '2026-03-11', false],
  ];
  for (const [tache, jour, attendu] of cas) assert.equal(dansKanban(tache, jour), attendu, `${JSON.stringify(tache.placement)} ${tache.statut_depuis} ${jour}`);
});
