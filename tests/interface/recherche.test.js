import { test } from 'node:test';
import assert from 'node:assert/strict';
import { planningVide, nouvellePersonne, nouveauProjet, nouvelleTache } from '../../interface/noyau/modele.js';
import { normaliser, termes, rechercher } from '../../interface/noyau/recherche.js';

// Two people, two projects (the first with a hidden field), three tasks.
const planning = planningVide('Essai');
const [champOF, champResponsable] = planning.champs_projet;
champOF.visible = false;
const helene = nouvellePersonne({ nom: 'Hélène Durand' });
const marc = nouvellePersonne({ nom: 'Marc Petit' });
const banc = nouveauProjet({ nom: 'Banc de test' });
banc.champs = { [champOF.id]: 'OF-4711', [champResponsable.id]: 'Zoé Martin' };
const atelier = nouveauProjet({ nom: 'Atelier Nord', code: 'ATN' });
planning.personnes.push(helene, marc);
planning.projets.push(banc, atelier);
const reception = nouvelleTache({ titre: 'Réception des pièces', projet: atelier.id, etiquettes: ['client X'] });
const cablage = nouvelleTache({ titre: 'Câblage armoire', projet: banc.id, description: 'Vérifier le schéma\navant tout', personne: helene.id });
const abc = nouvelleTache({ titre: 'abc', projet: atelier.id, description: 'def', personne: marc.id, etiquettes: ['achat'] });
planning.taches.push(reception, cablage, abc);
const nomme = new Map([[reception.id, 't-1'], [cablage.id, 't-2'], [abc.id, 't-3']]);

const ids = (resultat) => (resultat === null ? null : [...resultat].map((id) => nomme.get(id)).sort());

test('normaliser ôte les accents et la casse, et lit une valeur absente comme vide', () => {
  for (const [texte, attendu] of [
    ['Élève ÇA', 'eleve ca'], ['Ångström', 'angstrom'], ['e\u0301te\u0301', 'ete'], [null, ''], [undefined, ''], [42, '42'],
  ]) assert.equal(normaliser(texte), attendu, String(texte));
});

test('termes découpe sur tout blanc et ne garde aucun morceau vide', () => {
  assert.deepEqual(termes('  Été   à\tParis\u00a0Nord '), ['ete', 'a', 'paris', 'nord']);
  for (const vide of ['', '   ', '\t\n', null, undefined]) assert.deepEqual(termes(vide), [], String(vide));
});

test('rechercher rend null quand rien n’est cherché', () => {
  for (const vide of ['', '    ', null]) assert.equal(rechercher(planning, vide), null, String(vide));
});

test('chaque terme doit se trouver quelque part, dans n’importe quel champ et dans n’importe quel ordre', () => {
  const cas = [
    ['RECEP client', ['t-1']],
    ['client recep', ['t-1']],
    ['recep armoire', []],
    ['ach', ['t-3']],
    ['cablage', ['t-2']],
    ['SCHEMA', ['t-2']],
    ['atelier', ['t-1', 't-3']],
    ['banc', ['t-2']],
    ['atn', ['t-1', 't-3']],
    ['helene', ['t-2']],
    ['mp', ['t-3']],
    ['durand cablage', ['t-2']],
  ];
  for (const [texte, attendu] of cas) assert.deepEqual(ids(rechercher(planning, texte)), attendu, texte);
});

test('la valeur d’un champ de projet masqué trouve les tâches du projet', () => {
  assert.deepEqual(ids(rechercher(planning, 'of-4711')), ['t-2']);
  assert.deepEqual(ids(rechercher(planning, 'zoe')), ['t-2']);
});

test('un terme ne chevauche jamais deux champs', () => {
  assert.deepEqual(ids(rechercher(planning, 'cd')), []);
  assert.deepEqual(ids(rechercher(planning, 'schema avant')), ['t-2']);
});

test('seule la tâche affectée se trouve par le nom de sa personne, et une personne disparue ne gêne pas', () => {
  assert.deepEqual(ids(rechercher(planning, 'marc')), ['t-3']);
  const orpheline = { ...planning, taches: [{ ...reception, personne: 'p-zzzzzzzzzzzzzzzz' }] };
  assert.deepEqual(ids(rechercher(orpheline, 'recep')), ['t-1']);
});
