import { test } from 'node:test';
import assert from 'node:assert/strict';
import { LANGUES, choisirLangue, langue, langueSysteme, t, nombre, pluriel } from '../../interface/i18n/i18n.js';
import { FR } from '../../interface/i18n/fr.js';
import { EN } from '../../interface/i18n/en.js';

test('les deux catalogues ont les mêmes clés dans le même ordre, et des entrées de même sorte', () => {
  assert.deepEqual(Object.keys(EN), Object.keys(FR));
  for (const cle of Object.keys(FR)) {
    const sorte = (v) => (Array.isArray(v) ? 'liste' : typeof v);
    assert.equal(sorte(EN[cle]), sorte(FR[cle]), cle);
    assert.ok(['string', 'function', 'liste'].includes(sorte(FR[cle])), cle);
    assert.match(cle, /^[a-z]+(\.[a-zA-Z0-9_]+){1,2}$/, cle);
  }
});

test('choisirLangue ne connaît que fr et en', () => {
  assert.deepEqual(LANGUES, ['fr', 'en']);
  for (const [code, attendu] of [['en', 'en'], ['fr', 'fr'], ['de', 'fr'], ['', 'fr'], [null, 'fr'], ['EN', 'fr'], [undefined, 'fr']]) {
    choisirLangue('en');
    assert.equal(choisirLangue(code), attendu, String(code));
    assert.equal(langue(), attendu);
  }
});

test('langueSysteme reconnaît en suivi d’une limite de mot', () => {
  for (const [code, attendu] of [['en-GB', 'en'], ['en-US', 'en'], ['EN', 'en'], ['en', 'en'], ['en_US', 'fr'],
    ['fr-CA', 'fr'], ['es', 'fr'], [undefined, 'fr'], [null, 'fr'], ['eng', 'fr'], ['en1', 'fr'], ['en.', 'en']]) {
    assert.equal(langueSysteme(code), attendu, String(code));
  }
});

test('t : langue courante, repli sur le français, clé inconnue, listes et paramètres', () => {
  choisirLangue('en');
  assert.equal(t('date.lunVen'), 'Mon–Fri');
  assert.equal(t('date.heureMinute', { h: 9, m: '05' }), '9:05');
  assert.deepEqual(t('date.jours')[0], 'Mon');
  assert.equal(t('aucune.cle'), 'aucune.cle');
  choisirLangue('fr');
  assert.equal(t('date.heureMinute', { h: 9, m: '05' }), '9 h 05');
  assert.equal(t('date.mois')[1], 'févr.');
  assert.equal(t('ponct.deuxPoints'), ' : ');
});

test('t remplace les paramètres connus d’un texte et laisse les autres', () => {
  FR['essai.texte'] = 'de {a} à {b_2} et {inconnu}';
  EN['essai.texte'] = undefined; delete EN['essai.texte'];
  try {
    choisirLangue('en');
    assert.equal(t('essai.texte', { a: 1, b_2: 'x' }), 'de 1 à x et {inconnu}');
    assert.equal(t('essai.texte', Object.create({ a: 'hérité' })), 'de {a} à {b_2} et {inconnu}');
  } finally {
    delete FR['essai.texte'];
    choisirLangue('fr');
  }
});

test('nombre arrondit au centième avec le séparateur de la langue', () => {
  const cas = [[7.5, '7,5', '7.5'], [2, '2', '2'], [1 / 3, '0,33', '0.33'], [1.005, '1', '1'], [-2.25, '-2,25', '-2.25'],
    [0.125, '0,13', '0.13'], [-0.001, '0', '0'], [1234.5, '1234,5', '1234.5']];
  for (const [n, fr, en] of cas) {
    choisirLangue('fr'); assert.equal(nombre(n), fr, `fr ${n}`);
    choisirLangue('en'); assert.equal(nombre(n), en, `en ${n}`);
  }
  choisirLangue('fr');
});

test('pluriel : le français garde le singulier à zéro, pas l’anglais', () => {
  choisirLangue('fr');
  assert.equal(pluriel(0, 'tâche', 'tâches'), '0 tâche');
  assert.equal(pluriel(1, 'tâche', 'tâches'), '1 tâche');
  assert.equal(pluriel(3, 'tâche', 'tâches'), '3 tâches');
  assert.equal(pluriel(1.5, 'heure', 'heures'), '1.5 heures');
  choisirLangue('en');
  assert.equal(pluriel(0, 'task', 'tasks'), '0 tasks');
  assert.equal(pluriel(1, 'task', 'tasks'), '1 task');
  choisirLangue('fr');
});

test('aucune clé n’est écrite deux fois dans un catalogue (la seconde écraserait la première en silence)', async () => {
  const { readFile } = await import('node:fs/promises');
  for (const nom of ['fr.js', 'en.js']) {
    const source = await readFile(new URL(`../../interface/i18n/${nom}`, import.meta.url), 'utf8');
    const cles = [...source.matchAll(/^ {2}'([^']+)':/gm)].map((m) => m[1]);
    const vues = new Set();
    const doubles = cles.filter((cle) => vues.has(cle) || !vues.add(cle));
    assert.deepEqual(doubles, [], nom);
  }
});
