// The time limit every node suite runs under (tests/delai.js): small test files that hang in
// each way, run by node's runner as the suites are, with a limit of one and a half seconds.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const delai = new URL('../delai.js', import.meta.url).pathname;
let dossier;
before(() => { dossier = mkdtempSync(join(tmpdir(), 'ostrel-delai-')); });
after(() => rmSync(dossier, { recursive: true, force: true }));

// Without the runner's mark of this file, the runner started below would take itself for a
// test file calling it.
const { NODE_TEST_CONTEXT, ...environnement } = process.env;

// A wait that never ends while something keeps the process alive, as a browser's connection
// does (with nothing left at all, node itself fails the test at once).
const ATTENDRE = 'const attendreSansFin = () => new Promise(() => { setInterval(() => {}, 1000); });';

// Output of node's runner on one file, and whether it failed. The run itself is bounded far
// beyond the limit under test, so that a watchdog that failed could not hang this suite.
function lancer(nom, source) {
  const chemin = join(dossier, `${nom}.test.js`);
  writeFileSync(chemin, `import { describe, test, before } from 'node:test';\n${ATTENDRE}\n${source}\n`);
  return new Promise((resoudre) => {
    execFile(process.execPath, ['--import', delai, '--test', '--test-reporter=tap', chemin],
      { env: { ...environnement, OSTREL_DELAI_ESSAI_MS: '1500' }, timeout: 60_000 },
      (erreur, sortie, erreurs) => resoudre({ echec: erreur !== null, tue: erreur?.killed === true, texte: sortie + erreurs }));
  });
}

test('un essai qui boucle, attend sans fin ou dont le hook ne rend pas la main fait échouer son fichier, avec son nom', async () => {
  const cas = [
    ['boucle', `test('avant', () => {});\ndescribe('calendrier', () => { test('conversion sans fin', () => { for (;;); }); });`,
      /« conversion sans fin »/],
    ['attente', `test('attend une réponse', attendreSansFin);\ntest('le suivant', () => {});`, /« attend une réponse »/],
    ['sous-essai', `test('parent', async (t) => { await t.test('sous-essai muet', attendreSansFin); });`,
      /« sous-essai muet »/],
    ['hook', `test('premier', () => {});\ndescribe('groupe', () => { before(attendreSansFin); test('dedans', () => {}); });`,
      /un hook ou le code qui suit « premier »/],
    ['chargement', `for (;;);\ntest('jamais déclaré', () => {});`, /aucun essai commencé, le chargement du fichier ou un hook/],
  ];
  const resultats = await Promise.all(cas.map(([nom, source]) => lancer(nom, source)));
  cas.forEach(([nom, , motif], i) => {
    const r = resultats[i];
    assert.equal(r.tue, false, `${nom} : le fichier a tenu jusqu’à la limite du banc\n${r.texte}`);
    assert.equal(r.echec, true, `${nom} : le fichier devait échouer\n${r.texte}`);
    assert.match(r.texte, new RegExp(`essai bloqué depuis plus de 1\\.5 s : ${motif.source} \\(.*${nom}\\.test\\.js\\)`), nom);
  });
});

test('un fichier plus long que la limite passe, tant que chaque essai la tient', async () => {
  const r = await lancer('long', `const pause = () => new Promise((r) => setTimeout(r, 600));\n`
    + `describe('groupe', () => { for (let i = 0; i < 5; i++) test(\`essai \${i}\`, pause); });\n`
    + `test('rappel', (t, fait) => { setTimeout(fait, 600); });`);
  assert.equal(r.echec, false, r.texte);
  assert.match(r.texte, /ok 5 - essai 4/);
  assert.match(r.texte, /ok 2 - rappel/);
});
