// The page and the exported page read the present in one place, `maintenant` (and `aujourdhui`
// through it), so that a test sets one clock and every date and timestamp follows.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';
import { aujourdhui, maintenant } from '../../interface/noyau/calendrier.js';
import { instantLocal, horlogeDePage } from '../date-essai.js';

const INTERFACE = fileURLToPath(new URL('../../interface/', import.meta.url));
// Made at build time from the files below: they say what it holds.
const CONSTRUITS = new Set(['export/paquet.js', 'licences/notices.js']);
const SOURCE_DU_PRESENT = 'noyau/calendrier.js';

// Reads of the wall clock: a Date made without a value, Date.now(), Date() called as a function.
// performance.now() measures durations and may be used anywhere.
const LECTURES = [
  ['new Date()', /\bnew\s+Date\s*(\(\s*\)|(?![\s(]))/g],
  ['Date.now', /\bDate\s*\.\s*now\b/g],
  ['Date() sans new', /(?<!new\s+|[\w$.])Date\s*\(/g],
];

function lecturesDans(texte) {
  const trouvees = [];
  for (const [nom, forme] of LECTURES) {
    for (const m of texte.matchAll(forme)) trouvees.push(`${nom} ligne ${texte.slice(0, m.index).split('\n').length}`);
  }
  return trouvees;
}

async function sources(dossier, relatif = '') {
  const fichiers = [];
  for (const entree of await readdir(path.join(dossier, relatif), { withFileTypes: true })) {
    const chemin = path.posix.join(relatif, entree.name);
    if (entree.isDirectory()) fichiers.push(...await sources(dossier, chemin));
    else if (/\.(js|mjs|html)$/.test(entree.name) && !CONSTRUITS.has(chemin)) fichiers.push(chemin);
  }
  return fichiers;
}

test('seul le calendrier lit l’horloge ; tout le reste de la page passe par lui', async () => {
  const fichiers = await sources(INTERFACE);
  assert.ok(fichiers.includes(SOURCE_DU_PRESENT) && fichiers.includes('export/visionneuse.js'));
  const ecarts = [];
  for (const fichier of fichiers) {
    const lues = lecturesDans(await readFile(path.join(INTERFACE, fichier), 'utf8'));
    if (fichier === SOURCE_DU_PRESENT) {
      assert.equal(lues.length, 1, `une seule lecture dans ${fichier} : ${lues.join(', ')}`);
    } else {
      ecarts.push(...lues.map((l) => `${fichier} : ${l}`));
    }
  }
  assert.deepEqual(ecarts, []);
});

test('la recherche des lectures de l’horloge les voit toutes, et seulement elles', () => {
  for (const [texte, attendu] of [
    ['const d = new Date();', 1], ['const d = new Date ( );', 1], ['x = new Date;', 1], ['Date.now()', 1],
    ['const s = Date();', 1], ['a = new Date(instant); b = new Date(2026, 2, 10); Date.UTC(2026, 2, 10)', 0],
    ['performance.now(); estDateValide(x); lireDate(s); maDate()', 0],
  ]) assert.equal(lecturesDans(texte).length, attendu, texte);
});

test('aujourd’hui est le jour local de l’instant présent', () => {
  const avant = aujourdhui();
  const instant = maintenant();
  assert.ok(instant instanceof Date);
  assert.ok([avant, aujourdhui()].includes(aujourdhui(instant)));
});

test('la date des suites se lit en heure locale, et une date qui n’existe pas est refusée en le disant', () => {
  for (const [texte, attendu] of [['2027-01-02', [2027, 0, 2, 10, 0]], ['2028-02-29T23:30', [2028, 1, 29, 23, 30]],
    [' 2026-10-25T02:30:15 ', [2026, 9, 25, 2, 30]]]) {
    const d = instantLocal(texte);
    assert.deepEqual([d.getFullYear(), d.getMonth(), d.getDate(), d.getHours(), d.getMinutes()], attendu, texte);
  }
  for (const texte of ['2027-02-29', '2027-13-01', '2027-01-02T25:00', 'demain', '02/01/2027', '']) {
    assert.throws(() => instantLocal(texte), /OSTREL_DATE_ESSAI : .* n'est pas une date/, texte);
  }
});

test('l’horloge posée avant la page change le présent, et seulement lui', () => {
  const instant = instantLocal('2027-01-02T10:00');
  const page = vm.createContext({ performance });
  vm.runInContext(horlogeDePage(instant), page);
  const [present, maintenantPage, zero, utc, nom, estUneDate] = vm.runInContext(
    '[new Date().getTime(), Date.now(), new Date(0).getTime(), Date.UTC(2027, 0, 2), Date.name, new Date() instanceof Date]', page);
  for (const t of [present, maintenantPage]) assert.ok(t >= +instant && t < +instant + 60_000, `${new Date(t)}`);
  assert.deepEqual([zero, utc, nom, estUneDate], [0, Date.UTC(2027, 0, 2), 'Date', true]);
});
