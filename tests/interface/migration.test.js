import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { migrer } from '../../interface/noyau/migration.js';
import { lirePlanning, validerPlanning } from '../../interface/noyau/validation.js';
import { choisirLangue } from '../../interface/i18n/i18n.js';
import { planningComplet } from './fixtures/planning.js';

choisirLangue('fr');

function gelerEnProfondeur(valeur) {
  const pile = [valeur];
  while (pile.length > 0) {
    const v = pile.pop();
    if (v === null || typeof v !== 'object' || Object.isFrozen(v)) continue;
    Object.freeze(v);
    pile.push(...Object.values(v));
  }
  return valeur;
}

// The version 2 form of the reference planning: no meetings, no blocked-task threshold, no status day.
function version2() {
  const { planning } = planningComplet();
  const { reunions, ...racine } = planning;
  delete racine.reglages.alertes.bloquee_jours;
  for (const tache of racine.taches) delete tache.statut_depuis;
  return { ...racine, version: 2 };
}

// Version 1 lacks, on top of that, the project fields and the project members description and champs.
function version1() {
  const { champs_projet, ...racine } = version2();
  for (const projet of racine.projets) {
    delete projet.description;
    delete projet.champs;
  }
  return { ...racine, version: 1 };
}

test('un document de version 1 devient valide, avec les champs de projet dans la langue courante', () => {
  for (const [langue, noms] of [['fr', ['Responsable', "Numéro d'OF"]], ['en', ['Manager', 'Work order no.']]]) {
    choisirLangue(langue);
    const r = lirePlanning(JSON.stringify(version1()));
    choisirLangue('fr');
    assert.equal(r.ok, true, r.erreur);
    assert.equal(r.convertiDepuis, 1);
    assert.deepEqual(r.planning.champs_projet.map((c) => [c.nom, c.visible, c.entete]), noms.map((n) => [n, true, false]));
    assert.match(r.planning.champs_projet[0].id, /^c-[a-z0-9]{16}$/);
    for (const projet of r.planning.projets) {
      assert.deepEqual(Object.keys(projet).slice(-2), ['description', 'champs']);
      assert.equal(projet.description, '');
      assert.deepEqual(projet.champs, {});
    }
    assert.deepEqual(Object.keys(r.planning),
      ['format', 'version', 'nom', 'reglages', 'champs_projet', 'personnes', 'projets', 'taches', 'reunions']);
  }
});

test('un document de version 2 reçoit statut_depuis après statut, le seuil de blocage et une liste de réunions', () => {
  const { objet, depuis } = migrer(version2());
  assert.equal(depuis, 2);
  assert.equal(objet.version, 3);
  for (const tache of objet.taches) {
    const cles = Object.keys(tache);
    assert.equal(cles[cles.indexOf('statut') + 1], 'statut_depuis');
    assert.equal(tache.statut_depuis, null);
  }
  assert.deepEqual(objet.reglages.alertes, { seuil_echeance_jours: 5, bloquee_jours: 5 });
  assert.deepEqual(objet.reunions, []);
  assert.equal(validerPlanning(objet).ok, true);
});

test('une tâche sans statut reçoit statut_depuis à la fin ; un statut_depuis présent est gardé', () => {
  const doc = version2();
  delete doc.taches[0].statut;
  doc.taches[1].statut_depuis = '2026-01-05';
  doc.taches.push('pas une tâche', [1]);
  const { objet } = migrer(doc);
  assert.equal(Object.keys(objet.taches[0]).at(-1), 'statut_depuis');
  assert.equal(objet.taches[1].statut_depuis, '2026-01-05');
  assert.deepEqual(objet.taches.slice(-2), ['pas une tâche', [1]]);
});

test('un document de version 3 ou d’un autre format revient tel quel, sans version d’origine', () => {
  const { planning } = planningComplet();
  for (const valeur of [planning, { ...version1(), format: 'autre' }, [], null, 'ostrel', { format: 'ostrel' }]) {
    const r = migrer(valeur);
    assert.equal(r.objet, valeur);
    assert.equal(r.depuis, null);
  }
});

test('une version sans étape ne convertit rien', () => {
  for (const version of [0, 4, 2.5, '2', null, -1]) {
    const doc = { ...version2(), version };
    assert.equal(migrer(doc).objet, doc);
    assert.equal(migrer(doc).depuis, null);
  }
});

test('un membre inconnu de version 1 reste après taches et la validation le nomme', () => {
  const { objet } = migrer({ notes: 'à garder', ...version1() });
  assert.deepEqual(Object.keys(objet).slice(-2), ['reunions', 'notes']);
  assert.equal(objet.notes, 'à garder');
  assert.equal(lirePlanning(JSON.stringify({ notes: 'x', ...version1() })).erreur, 'fichier : champ inconnu « notes »');
});

test('un membre absent ressort présent sans valeur, pour que la validation dise son type', () => {
  const { nom, projets, ...doc } = version1();
  const { objet } = migrer(doc);
  assert.ok(Object.hasOwn(objet, 'nom') && objet.nom === undefined);
  assert.equal(validerPlanning(objet).erreur, 'nom : texte attendu');
  assert.equal(validerPlanning({ ...objet, nom }).erreur, 'projets : liste attendue');
});

test('la conversion ne touche pas la valeur donnée', () => {
  for (const fabrique of [version1, version2]) {
    const doc = fabrique();
    doc.extra = { liste: [{ a: 1 }, [2, [3]]], nul: null };
    const temoin = structuredClone(doc);
    const { objet } = migrer(gelerEnProfondeur(doc));
    assert.deepEqual(doc, temoin);
    assert.notEqual(objet.reglages, doc.reglages);
    assert.notEqual(objet.extra.liste[0], doc.extra.liste[0]);
    assert.deepEqual(objet.extra, temoin.extra);
  }
});

test('un membre « __proto__ » et une imbrication profonde traversent la conversion', () => {
  const profond = '['.repeat(100_000) + ']'.repeat(100_000);
  const texte = JSON.stringify(version1()).replace('"version":1,', `"version":1,"__proto__":{"x":1},"z":${profond},`);
  const r = lirePlanning(texte);
  assert.equal(r.erreur, 'fichier : champ inconnu « __proto__ »');
  const { objet } = migrer(JSON.parse(texte));
  assert.deepEqual(Object.keys(objet).slice(-2), ['__proto__', 'z']);
  assert.equal(Object.getPrototypeOf(objet), Object.prototype);
  let fond = objet.z;
  let profondeur = 0;
  while (fond.length > 0) { fond = fond[0]; profondeur++; }
  assert.equal(profondeur, 99_999);
});

// Documents of every shape the steps handle, recorded with what the step-by-step conversion
// (a whole copy before each step) gave: every member, its order, the members present without a
// value, and the reading's result or refusal. Compared as texts, so that the order of members
// counts. The field definitions made for a version 1 document get new ids each time; they are
// compared by position.
const enregistres = JSON.parse(readFileSync(new URL('./fixtures/migration-avant.json', import.meta.url), 'utf8'));

function formeDe(valeur, nouveauxChamps) {
  let texte = JSON.stringify(valeur, (cle, x) => (x === undefined ? '⟨sans valeur⟩' : x));
  nouveauxChamps.forEach((id, i) => { texte = texte.replaceAll(id, `⟨champ ${i}⟩`); });
  return texte;
}

test('la conversion et la lecture donnent exactement ce qu’elles donnaient, pour chaque forme enregistrée', () => {
  const dePremiere = (depuis, planning) => (depuis === 1 ? planning.champs_projet.map((c) => c.id) : []);
  for (const { nom, langue, texte, migre, lu } of enregistres) {
    choisirLangue(langue);
    try {
      const converti = migrer(JSON.parse(texte));
      assert.equal(formeDe(converti, dePremiere(converti.depuis, converti.objet)), JSON.stringify(migre), nom);
      assert.equal(Object.getPrototypeOf(converti.objet), Object.prototype, nom);
      const { planning, ...resultat } = lirePlanning(texte);
      assert.deepEqual(resultat, lu, nom);
      if (resultat.ok) assert.equal(formeDe(planning, dePremiere(resultat.convertiDepuis, planning)), JSON.stringify(migre.objet), nom);
    } finally {
      choisirLangue('fr');
    }
  }
  assert.deepEqual(new Set(enregistres.map((e) => e.migre.depuis)), new Set([1, 2]));
});
