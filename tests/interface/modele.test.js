import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  FORMAT, VERSION_FORMAT, STATUTS, PRIORITES, DEMI_JOURNEES, PREFIXES, LONGUEUR_IDENTIFIANT, PALETTE_PERSONNES,
  PALETTE_PROJETS, nouvelIdentifiant, nettoyerTexte, initialesDe, champsProjetDefaut, nouveauChampProjet, planningVide, nomDepuisFichier,
  planningDepuisModele, couleurLibre, couleurProjetLibre, codeDe, codeLibre, nouvellePersonne, nouveauProjet,
  nouvelleTache, placementJour, placementSemaine, debutDePlacement, rangPriorite,
} from '../../interface/noyau/modele.js';
import { validerPlanning } from '../../interface/noyau/validation.js';
import { choisirLangue } from '../../interface/i18n/i18n.js';
import { planningComplet } from './fixtures/planning.js';

choisirLangue('fr');

test('les énumérations et constantes ont leurs valeurs dans leur ordre', () => {
  assert.equal(FORMAT, 'ostrel');
  assert.equal(VERSION_FORMAT, 3);
  assert.deepEqual(STATUTS, ['a_faire', 'en_cours', 'bloque', 'fait']);
  assert.deepEqual(PRIORITES, ['haute', 'moyenne', 'basse']);
  assert.deepEqual(DEMI_JOURNEES, ['matin', 'apres_midi']);
  assert.deepEqual(PREFIXES, { personne: 'p', projet: 'j', tache: 't', champ: 'c', reunion: 'r' });
  assert.equal(LONGUEUR_IDENTIFIANT, 16);
  assert.equal(PALETTE_PERSONNES.length, 12);
  assert.equal(PALETTE_PROJETS[0], '#fbe38e');
  assert.ok(Object.isFrozen(STATUTS) && Object.isFrozen(PALETTE_PROJETS));
});

test('un identifiant prend 16 octets de la source cryptographique, modulo 36', (t) => {
  const octets = [0, 25, 26, 35, 36, 255, 71, 72, 1, 2, 3, 4, 5, 6, 7, 8];
  t.mock.method(globalThis.crypto, 'getRandomValues', (tableau) => { tableau.set(octets); return tableau; });
  t.mock.method(Math, 'random', () => { throw new Error('Math.random ne sert pas aux identifiants'); });
  assert.equal(nouvelIdentifiant('tache'), 't-az09ad9abcdefghi');
  assert.equal(globalThis.crypto.getRandomValues.mock.calls[0].arguments[0].length, 16);
});

test('chaque sorte d’objet a son préfixe ; une sorte inconnue est une erreur de programmation', () => {
  for (const [type, prefixe] of Object.entries(PREFIXES)) {
    assert.match(nouvelIdentifiant(type), new RegExp(`^${prefixe}-[a-z0-9]{16}$`));
  }
  for (const type of ['lieu', 'toString', '__proto__', undefined]) {
    assert.throws(() => nouvelIdentifiant(type), { message: `type d'objet inconnu : ${type}` });
  }
  const tirages = new Set(Array.from({ length: 1000 }, () => nouvelIdentifiant('tache')));
  assert.equal(tirages.size, 1000);
});

test('nettoyerTexte compose en NFC et retire les blancs des deux bouts, insécables et U+FEFF compris', () => {
  const cas = [['  Cafe\u0301 ', 'Café'], ['\u00a0titre\ufeff', 'titre'], ['\n\t a b \r\n', 'a b'], ['\u2028x\u3000', 'x'],
    [null, ''], [undefined, ''], [42, '42'], ['a\u00a0 b', 'a\u00a0 b']];
  for (const [entree, attendu] of cas) assert.equal(nettoyerTexte(entree), attendu, JSON.stringify(entree));
});

test('initialesDe propose des initiales selon le nombre de mots', () => {
  const cas = [['Atelier Nord', 'AN'], ['Jean-Luc Picard', 'JP'], ['Été', 'ÉT'], ['', '?'], ['  - ', '?'], ['a', 'A'],
    ['marie   curie  sklodowska', 'MS'], ['😀x', '😀X'], ['Ève', 'ÈV']];
  for (const [nom, attendu] of cas) assert.equal(initialesDe(nom), attendu, nom);
});

test('initialesDe ne rend jamais plus de 3 caractères, même quand la majuscule en fait plusieurs', () => {
  const cas = [['ßß', 'SSS'], ['ﬃ x', 'FFI'], ['ﬃ', 'FFI'], ['ŉa', 'ʼNA'], ['ß Ola', 'SSO']];
  for (const [nom, attendu] of cas) {
    assert.equal(initialesDe(nom), attendu, nom);
    // The record built from it passes its own check.
    const personne = nouvellePersonne({ nom });
    assert.equal(personne.initiales, attendu, nom);
    const { planning } = planningComplet();
    planning.personnes.push(personne);
    assert.equal(validerPlanning(planning).ok, true, nom);
  }
});

test('nettoyerTexte retire les demi-caractères isolés, qui ne s’écrivent pas en UTF-8', () => {
  const cas = [['\ud800', ''], ['a\ud800b', 'ab'], ['\udfffx', 'x'], [' \ud83d\ude00 ', '😀'], ['x\ude00\ud83d', 'x'],
    ['\ud83d\ude00\ud83d', '😀']];
  for (const [entree, attendu] of cas) assert.equal(nettoyerTexte(entree), attendu, JSON.stringify(entree));
});

test('codeDe garde les quatre premiers caractères du premier mot, sans accents', () => {
  const cas = [['Banc de test', 'BANC'], ['Étude', 'ETUD'], ['', 'P'], ['!!! ...', 'P'], ['r2-d2 unité', 'R2D2'],
    ['  ça va', 'CA'], ['Œuvre', 'UVRE']];
  for (const [nom, attendu] of cas) assert.equal(codeDe(nom), attendu, nom);
});

test('codeLibre ajoute 2 à 9 au code pris et revient au code de base quand tout est pris', () => {
  const planning = planningVide('P');
  const ajouter = (code, archive = false) => planning.projets.push({ ...nouveauProjet({ nom: code, code }), archive });
  assert.equal(codeLibre(planning, 'Banc de test'), 'BANC');
  ajouter('BANC', true);
  assert.equal(codeLibre(planning, 'Banc de test'), 'BANC2');
  for (let k = 2; k <= 8; k++) ajouter(`BANC${k}`);
  assert.equal(codeLibre(planning, 'Banc de test'), 'BANC9');
  ajouter('BANC9');
  assert.equal(codeLibre(planning, 'Banc de test'), 'BANC');
});

test('couleurLibre prend la couleur de palette la moins portée par les actifs', () => {
  const planning = planningVide('P');
  const ajouter = (couleur, archivee = false) => planning.personnes.push({ ...nouvellePersonne({ nom: 'X', couleur }), archivee });
  assert.equal(couleurLibre(planning), PALETTE_PERSONNES[0]);
  for (const c of PALETTE_PERSONNES) ajouter(c);
  ajouter(PALETTE_PERSONNES[0]);
  assert.equal(couleurLibre(planning), PALETTE_PERSONNES[1]);
  ajouter(PALETTE_PERSONNES[1].toUpperCase());
  ajouter('#000000');
  assert.equal(couleurLibre(planning), PALETTE_PERSONNES[2]);
  for (let i = 0; i < 5; i++) ajouter(PALETTE_PERSONNES[2], true);
  assert.equal(couleurLibre(planning), PALETTE_PERSONNES[2]);
});

test('couleurProjetLibre ne compte pas les projets inactifs', () => {
  const planning = planningVide('P');
  planning.projets.push(nouveauProjet({ nom: 'A' }), { ...nouveauProjet({ nom: 'B', couleur: '#bfe0f5' }), archive: true });
  assert.equal(couleurProjetLibre(planning), '#bfe0f5');
});

test('planningVide suit l’ordre et les valeurs d’un nouveau planning, nom par défaut dans la langue courante', () => {
  const p = planningVide();
  assert.equal(JSON.stringify({ ...p, champs_projet: [] }), JSON.stringify({
    format: 'ostrel', version: 3, nom: 'Nouveau planning',
    reglages: {
      premier_jour_semaine: 1,
      equipe: { heures_par_jour: 7, jours_travailles: [1, 2, 3, 4, 5], feries: 'FR', feries_ajoutes: [], feries_retires: [] },
      alertes: { seuil_echeance_jours: 5, bloquee_jours: 5 },
    },
    champs_projet: [], personnes: [], projets: [], taches: [], reunions: [],
  }));
  assert.deepEqual(p.champs_projet.map((c) => Object.keys(c)), [['id', 'nom', 'visible', 'entete'], ['id', 'nom', 'visible', 'entete']]);
  assert.deepEqual(p.champs_projet.map((c) => c.nom), ['Responsable', "Numéro d'OF"]);
  assert.equal(validerPlanning(p).ok, true);
  assert.equal(planningVide('  Atelier\u00a0').nom, 'Atelier');
  choisirLangue('en');
  assert.equal(planningVide().nom, 'New schedule');
  assert.deepEqual(champsProjetDefaut(), ['Manager', 'Work order no.']);
  choisirLangue('fr');
});

test('les constructeurs donnent des fiches valides, aux valeurs par défaut et dans l’ordre du format', () => {
  const champ = nouveauChampProjet({ nom: ' Lieu ' });
  assert.deepEqual(Object.entries(champ).slice(1), [['nom', 'Lieu'], ['visible', true], ['entete', false]]);
  const personne = nouvellePersonne({ nom: ' Léa Martin ' });
  assert.deepEqual(Object.entries(personne).slice(1), [['nom', 'Léa Martin'], ['initiales', 'LM'], ['couleur', '#336699'],
    ['heures_par_jour', null], ['jours_travailles', null], ['feries', null], ['feries_ajoutes', []], ['feries_retires', []],
    ['absences', []], ['archivee', false]]);
  assert.equal(nouvellePersonne({ nom: 'Léa Martin', initiales: ' lm ', couleur: '#339944' }).initiales, 'lm');
  assert.equal(nouvellePersonne({ nom: 'Léa Martin', initiales: '' }).initiales, 'LM');
  const projet = nouveauProjet({ nom: 'Étude' });
  assert.deepEqual(Object.entries(projet).slice(1), [['nom', 'Étude'], ['code', 'ETUD'], ['couleur', '#fbe38e'],
    ['description', ''], ['archive', false], ['champs', {}]]);
  assert.equal(nouveauProjet({ nom: 'Étude', code: 'E1', couleur: '#cdeabf' }).code, 'E1');
  const tache = nouvelleTache({ titre: ' Câbler ', projet: projet.id });
  assert.deepEqual(Object.entries(tache).slice(1), [['titre', 'Câbler'], ['projet', projet.id], ['description', ''],
    ['duree_h', null], ['echeance', null], ['priorite', 'moyenne'], ['ordre', null], ['statut', 'a_faire'],
    ['statut_depuis', null], ['etiquettes', []], ['personne', null], ['placement', null], ['dependances', []]]);
  const planning = planningVide('P');
  planning.champs_projet.push(champ);
  planning.personnes.push(personne);
  planning.projets.push(projet);
  planning.taches.push(tache);
  assert.equal(validerPlanning(planning).ok, true);
});

test('un champ donné à nouvelleTache remplace sa valeur par défaut à sa place ; un champ inconnu va à la fin', () => {
  const tache = nouvelleTache({ titre: 'T', projet: 'j-x', statut: 'fait', placement: placementJour('2026-03-10'), note: 1 });
  const cles = Object.keys(tache);
  assert.deepEqual(cles.slice(cles.indexOf('ordre'), cles.indexOf('ordre') + 3), ['ordre', 'statut', 'statut_depuis']);
  assert.equal(tache.statut, 'fait');
  assert.deepEqual(tache.placement, { type: 'jour', date: '2026-03-10' });
  assert.equal(cles.at(-1), 'note');
  assert.equal(cles.length, 15);
  assert.deepEqual(placementSemaine('2026-03-09'), { type: 'semaine', debut: '2026-03-09' });
});

test('planningDepuisModele garde l’équipe et les projets actifs, et ce qui n’est pas encore passé', () => {
  const f = planningComplet();
  const modele = f.planning;
  const temoin = structuredClone(modele);
  const jour = '2026-03-20';
  modele.personnes[0].absences.push({ debut: '2026-03-02', fin: '2026-03-19', demi_journee: null, motif: null });
  modele.personnes[0].feries_ajoutes.push({ date: jour, nom: 'Aujourd’hui' }, { date: '2026-03-19', nom: 'Hier' });
  modele.personnes[0].feries_retires.push('2026-03-19', '2026-05-01');
  modele.reglages.equipe.feries_ajoutes.push({ date: '2026-01-01', nom: 'Passé' });
  modele.reglages.equipe.feries_retires.unshift('2026-01-01');
  modele.projets[1].archive = true;
  const copieModele = structuredClone(modele);
  const neuf = planningDepuisModele(modele, jour);
  assert.deepEqual(modele, copieModele);
  assert.deepEqual(neuf.personnes.map((p) => p.id), [f.ana.id]);
  assert.deepEqual(neuf.personnes[0].absences.map((a) => a.fin), ['2026-03-20', '2026-03-24']);
  assert.deepEqual(neuf.personnes[0].feries_ajoutes.map((d) => d.nom), ['Aujourd’hui']);
  assert.deepEqual(neuf.personnes[0].feries_retires, ['2026-05-01']);
  assert.deepEqual(neuf.reglages.equipe.feries_ajoutes, temoin.reglages.equipe.feries_ajoutes);
  assert.deepEqual(neuf.reglages.equipe.feries_retires, ['2026-05-25']);
  assert.deepEqual(neuf.projets, [temoin.projets[0]]);
  assert.deepEqual(neuf.champs_projet, temoin.champs_projet);
  assert.deepEqual([neuf.taches, neuf.reunions, neuf.nom], [[], [], 'Atelier Nord']);
  assert.notEqual(neuf.projets[0], modele.projets[0]);
  assert.equal(validerPlanning(neuf).ok, true);
});

test('nomDepuisFichier nomme un nouveau planning d’après son fichier', () => {
  const cas = [
    ['Atelier 2027.ostrel', 'Atelier 2027'],
    ['Atelier 2027.OSTREL', 'Atelier 2027'],
    ['  Équipe\t\tbleue  .ostrel', 'Équipe bleue'],
    ['E\u0301quipe.ostrel', 'Équipe'],
    ['notes.ostrel.ostrel', 'notes.ostrel'],
    ['.ostrel', ''],
    ['   .ostrel', ''],
    [`${'a'.repeat(99)} b.ostrel`, 'a'.repeat(99)],
    [`${'😀'.repeat(120)}.ostrel`, '😀'.repeat(100)],
  ];
  for (const [fichier, nom] of cas) assert.equal(nomDepuisFichier(fichier), nom, fichier);
});

test('un placement commence à son jour ou au premier jour de sa semaine, et la priorité se trie de la plus haute à l’inconnue', () => {
  assert.deepEqual([debutDePlacement(placementJour('2026-03-10')), debutDePlacement(placementSemaine('2026-03-09')), debutDePlacement(null)],
    ['2026-03-10', '2026-03-09', null]);
  assert.deepEqual(['basse', 'inconnue', 'haute', 'moyenne'].map((priorite) => rangPriorite({ priorite })), [2, 3, 0, 1]);
});
