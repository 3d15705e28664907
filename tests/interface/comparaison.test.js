import { test } from 'node:test';
import assert from 'node:assert/strict';
import { planningVide, nouvellePersonne, nouveauProjet, nouvelleTache, nouveauChampProjet } from '../../interface/noyau/modele.js';
import { chiffres, differences } from '../../interface/noyau/comparaison.js';

function planning() {
  const p = planningVide('Atelier');
  p.champs_projet.push(nouveauChampProjet({ nom: 'Client' }));
  const ana = nouvellePersonne({ nom: 'Ana' });
  const bob = nouvellePersonne({ nom: 'Bob' });
  const ancien = nouvellePersonne({ nom: 'Cyril' });
  ancien.archivee = true;
  const banc = nouveauProjet({ nom: 'Banc' });
  const clos = nouveauProjet({ nom: 'Clos' });
  clos.archive = true;
  p.personnes.push(ana, bob, ancien);
  p.projets.push(banc, clos);
  p.taches.push(
    nouvelleTache({ titre: 'Un', projet: banc.id, personne: ana.id }),
    nouvelleTache({ titre: 'Deux', projet: banc.id, statut: 'fait' }),
    nouvelleTache({ titre: 'Trois', projet: clos.id, statut: 'fait' }),
  );
  return p;
}

const zero = { ajoutees: 0, supprimees: 0, modifiees: 0 };

test('les chiffres ne comptent que les personnes et projets actifs, mais toutes les tâches', () => {
  assert.deepEqual(chiffres(planning()), { personnes: 2, projets: 1, taches: 3, faites: 2 });
  assert.deepEqual(chiffres(planningVide('Vide')), { personnes: 0, projets: 0, taches: 0, faites: 0 });
});

test('une copie égale est identique, même avec une réunion de plus', () => {
  const actuel = planning();
  const copie = structuredClone(actuel);
  const attendu = { taches: zero, personnes: zero, projets: zero, reglages: false, identique: true };
  assert.deepEqual(differences(actuel, copie), attendu);
  copie.reunions.push({ id: 'r-aaaaaaaaaaaaaaaa', nom: 'Point', date: '2025-03-07', heure: '10:00', taches: [] });
  assert.deepEqual(differences(actuel, copie), attendu);
});

test('une tâche renommée et une personne archivée comptent chacune comme une modification', () => {
  const actuel = planning();
  const copie = structuredClone(actuel);
  copie.taches[0].titre = 'Un (bis)';
  copie.personnes[1].archivee = true;
  assert.deepEqual(differences(actuel, copie), {
    taches: { ...zero, modifiees: 1 }, personnes: { ...zero, modifiees: 1 }, projets: zero, reglages: false, identique: false,
  });
});

test('les tâches absentes d’un côté comptent en plus ou en moins selon le sens', () => {
  const actuel = planning();
  const copie = structuredClone(actuel);
  copie.taches.push(nouvelleTache({ titre: 'Supprimée depuis', projet: actuel.projets[0].id }),
    nouvelleTache({ titre: 'Elle aussi', projet: actuel.projets[0].id }));
  actuel.taches.push(nouvelleTache({ titre: 'Créée depuis', projet: actuel.projets[0].id }));
  assert.deepEqual(differences(actuel, copie).taches, { ajoutees: 2, supprimees: 1, modifiees: 0 });
  assert.deepEqual(differences(copie, actuel).taches, { ajoutees: 1, supprimees: 2, modifiees: 0 });
});

test('l’ordre des tâches seul ne change rien, l’ordre d’une liste interne si', () => {
  const actuel = planning();
  const copie = structuredClone(actuel);
  copie.taches.reverse();
  assert.equal(differences(actuel, copie).identique, true);
  actuel.taches[0].etiquettes = ['a', 'b'];
  copie.taches.at(-1).etiquettes = ['b', 'a'];
  assert.deepEqual(differences(actuel, copie).taches, { ...zero, modifiees: 1 });
});

test('le nom du planning, ses réglages et ses champs de projet font des réglages différents', () => {
  const cas = [
    ['nom', (p) => { p.nom = 'Atelier Nord'; }],
    ['champs réordonnés', (p) => { p.champs_projet.reverse(); }],
    ['champ masqué', (p) => { p.champs_projet[0].visible = false; }],
    ['seuil d’alerte', (p) => { p.reglages.alertes.bloquee_jours = 9; }],
    ['jour chômé ajouté', (p) => { p.reglages.equipe.feries_ajoutes.push({ date: '2025-05-02', nom: 'Pont' }); }],
  ];
  for (const [nom, changer] of cas) {
    const actuel = planning();
    const copie = structuredClone(actuel);
    changer(copie);
    const d = differences(actuel, copie);
    assert.equal(d.reglages, true, nom);
    assert.equal(d.identique, false, nom);
    assert.deepEqual(d.taches, zero, nom);
  }
});

test('un projet qui ne revient que dans la copie se compte en plus', () => {
  const actuel = planning();
  const copie = structuredClone(actuel);
  actuel.projets.splice(1, 1);
  actuel.taches.splice(2, 1);
  const d = differences(actuel, copie);
  assert.deepEqual(d.projets, { ...zero, ajoutees: 1 });
  assert.deepEqual(d.taches, { ...zero, ajoutees: 1 });
});
