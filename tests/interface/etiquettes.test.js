import { test } from 'node:test';
import assert from 'node:assert/strict';
import { choisirLangue } from '../../interface/i18n/i18n.js';
import { planningVide, nouveauProjet, nouvelleTache } from '../../interface/noyau/modele.js';
import { ETIQUETTES_MAX, ETIQUETTE_LONGUEUR, toutesLesEtiquettes, ajouterEtiquettes } from '../../interface/noyau/etiquettes.js';

// One task per list of tags given.
function planningDe(...listes) {
  const planning = planningVide('Essai');
  const projet = nouveauProjet({ nom: 'Achats' });
  planning.projets.push(projet);
  for (const etiquettes of listes) planning.taches.push(nouvelleTache({ titre: 'Tâche', projet: projet.id, etiquettes }));
  return planning;
}

test('les étiquettes en usage viennent les plus portées d’abord', () => {
  const planning = planningDe(['b', 'a'], ['a', 'c'], ['a'], ['c'], []);
  assert.deepEqual(toutesLesEtiquettes(planning), ['a', 'c', 'b']);
  assert.deepEqual(toutesLesEtiquettes(planningDe()), []);
});

test('à égalité, les étiquettes suivent l’ordre alphabétique de la langue courante', () => {
  const planning = planningDe(['fer', 'éclair', 'eau', 'Zèbre', 'arbre']);
  try {
    for (const code of ['fr', 'en']) {
      choisirLangue(code);
      assert.deepEqual(toutesLesEtiquettes(planning), ['arbre', 'eau', 'éclair', 'fer', 'Zèbre'], code);
    }
  } finally {
    choisirLangue('fr');
  }
});

test('les morceaux tapés reprennent l’orthographe connue et ne se répètent pas', () => {
  const planning = planningDe(['achat'], []);
  const resultat = ajouterEtiquettes(planning, planning.taches[1], '#Achat; client X, achat');
  assert.deepEqual(resultat, ['achat', 'client X']);
});

test('l’orthographe retenue pour une forme est la dernière de la liste des étiquettes en usage', () => {
  const planning = planningDe(['Urgent'], ['Urgent'], ['URGENT'], []);
  assert.deepEqual(ajouterEtiquettes(planning, planning.taches[3], 'urgent'), ['URGENT']);
});

test('une étiquette déjà portée sous une autre graphie n’est pas ajoutée', () => {
  const planning = planningDe(['Réunion']);
  assert.deepEqual(ajouterEtiquettes(planning, planning.taches[0], 'reunion, REUNION ; nouveau'), ['Réunion', 'nouveau']);
});

test('chaque morceau est nettoyé : NFC, invisibles ôtés, blancs réduits, dièses de tête retirés', () => {
  const planning = planningDe([]);
  const cas = [
    ['  client \u00a0  X  ', ['client X']],
    ['## # achat', ['achat']],
    ['#', []],
    [' ,; , ', []],
    ['c\u200Blient\uFEFF', ['client']],
    ['e\u0301te\u0301', ['été']],
    ['e\u200D\u0301', ['é']],
    ['a#b', ['a#b']],
    ['ligne\u2028x', ['lignex']],
  ];
  for (const [texte, attendu] of cas) {
    const resultat = ajouterEtiquettes(planning, planning.taches[0], texte);
    assert.deepEqual(resultat, attendu, JSON.stringify(texte));
    for (const e of resultat) assert.equal(e, e.normalize('NFC'));
  }
});

test('un morceau de plus de 40 caractères refuse toute la saisie', () => {
  assert.equal(ETIQUETTE_LONGUEUR, 40);
  const planning = planningDe(['a']);
  const quarante = 'é'.repeat(39) + 'x';
  assert.deepEqual(ajouterEtiquettes(planning, planning.taches[0], `b, ${quarante}`), ['a', 'b', quarante]);
  const long = 'abcdefghijklmnopqrstuvwxyzabcdefghijklmno';
  assert.equal([...long].length, 41);
  try {
    assert.equal(ajouterEtiquettes(planning, planning.taches[0], `b, ${long}, c`),
      'Étiquette trop longue (40 caractères au maximum) : « abcdefghijklmnopqrst… ».');
    choisirLangue('en');
    assert.equal(ajouterEtiquettes(planning, planning.taches[0], long),
      'Tag too long (40 characters at most): “abcdefghijklmnopqrst…”.');
  } finally {
    choisirLangue('fr');
  }
  assert.deepEqual(planning.taches[0].etiquettes, ['a']);
});

test('la longueur se compte en points de code, dièses et blancs de bord ôtés', () => {
  const planning = planningDe([]);
  const emoji = '😀'.repeat(40);
  assert.deepEqual(ajouterEtiquettes(planning, planning.taches[0], `# ${emoji}  `), [emoji]);
  assert.equal(typeof ajouterEtiquettes(planning, planning.taches[0], '😀'.repeat(41)), 'string');
});

test('une tâche de 19 étiquettes en accepte une de plus et en refuse deux', () => {
  assert.equal(ETIQUETTES_MAX, 20);
  const dixNeuf = Array.from({ length: 19 }, (_, i) => `e${i}`);
  const planning = planningDe(dixNeuf);
  assert.deepEqual(ajouterEtiquettes(planning, planning.taches[0], 'x'), [...dixNeuf, 'x']);
  try {
    assert.equal(ajouterEtiquettes(planning, planning.taches[0], 'x, y'), '20 étiquettes au maximum par tâche.');
    choisirLangue('en');
    assert.equal(ajouterEtiquettes(planning, planning.taches[0], 'x; y'), 'At most 20 tags per task.');
  } finally {
    choisirLangue('fr');
  }
  assert.deepEqual(ajouterEtiquettes(planning, planning.taches[0], 'e3, E4'), dixNeuf);
});
