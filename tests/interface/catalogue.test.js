// The catalogues against the fixed list of keys, and the code against the catalogues: a screen
// built later cannot forget its keys, and a mistyped key cannot reach the screen as raw text.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { FR } from '../../interface/i18n/fr.js';
import { EN } from '../../interface/i18n/en.js';

const racine = new URL('../../', import.meta.url).pathname;
const CLES = JSON.parse(readFileSync(new URL('./fixtures/cles-catalogue.json', import.meta.url), 'utf8'));

test('chaque catalogue tient exactement la liste des clés, dans son ordre', () => {
  assert.equal(new Set(CLES).size, CLES.length, 'la liste ne répète aucune clé');
  for (const [nom, catalogue] of [['fr', FR], ['en', EN]]) {
    const cles = Object.keys(catalogue);
    const manquantes = CLES.filter((c) => !Object.hasOwn(catalogue, c));
    const enTrop = cles.filter((c) => !CLES.includes(c));
    assert.deepEqual(manquantes, [], `${nom} : clés manquantes`);
    assert.deepEqual(enTrop, [], `${nom} : clés hors de la liste`);
    const premier = cles.findIndex((c, i) => c !== CLES[i]);
    assert.equal(premier, -1, `${nom} : « ${cles[premier]} » est à la place de « ${CLES[premier]} »`);
  }
});

test('les textes des messages de projet actif ou inactif nomment le projet', () => {
  assert.equal(FR['app.projetActif']({ nom: 'Banc' }), '« Banc » est de nouveau actif.');
  assert.equal(EN['app.projetInactif']({ nom: 'Bench' }),
    '“Bench” is inactive: it no longer appears in the filters or the task menu. Its tasks remain visible.');
});

test('les textes à compte passent au pluriel au-delà de un, et l’anglais aussi à zéro', () => {
  const cas = [
    ['imp.pretes', { n: 1 }, '1 tâche prête', '1 task ready'],
    ['imp.pretes', { n: 3 }, '3 tâches prêtes', '3 tasks ready'],
    ['imp.bouton', { n: 2, c: 0 }, 'Importer 2 tâches', 'Import 2 tasks'],
    ['imp.bouton', { n: 1, c: 2 }, 'Importer 1 tâche et créer 2 projets', 'Import 1 task and create 2 projects'],
    ['exp.aideEquipe', { p: 1, t: 2 }, 'Tout le planning : 1 personne, 2 tâches, y compris les tâches à planifier.',
      'The whole schedule: 1 person, 2 tasks, including tasks to schedule.'],
    ['app.absenceAjoutee', { nom: 'Léa', n: 0 }, 'Absence ajoutée pour Léa (Ctrl+Z pour annuler).', 'Absence added for Léa (Ctrl+Z to undo).'],
    ['app.absenceAjoutee', { nom: 'Léa', n: 2 },
      'Absence ajoutée pour Léa : 2 tâches déjà placées sur ces jours, signalées en alerte (Ctrl+Z pour annuler).',
      'Absence added for Léa: 2 tasks already placed on these days, flagged with an alert (Ctrl+Z to undo).'],
    ['pan.resultatsN', { n: 1, texte: 'cote' }, '1 tâche pour « cote », dans tout le planning. Cliquer pour y aller.',
      '1 task for “cote”, across the whole schedule. Click to go there.'],
    ['grille.feriesSemaine', { jours: ['lun. 25 (X)'] }, 'Férié le lun. 25 (X)', 'Holiday on lun. 25 (X)'],
    ['grille.feriesSemaine', { jours: ['a', 'b', 'c'] }, 'Fériés les a, b et c', 'Holidays on a, b and c'],
    ['app.importees', { n: 1, j: 0 }, '1 tâche importée : elle est dans « À planifier » (Ctrl+Z pour tout annuler).',
      '1 task imported: it is in “To schedule” (Ctrl+Z to undo everything).'],
    ['app.importees', { n: 2, j: 1 }, '2 tâches importées, 1 projet créé : elles sont dans « À planifier » (Ctrl+Z pour tout annuler).',
      '2 tasks imported, 1 project created: they are in “To schedule” (Ctrl+Z to undo everything).'],
    // None: French keeps the singular, English takes the plural.
    ['imp.bouton', { n: 0, c: 0 }, 'Importer 0 tâche', 'Import 0 tasks'],
    ['tab.nTaches', { n: 0 }, '0 tâche', '0 tasks'],
    ['exp.aideEquipe', { p: 0, t: 0 }, 'Tout le planning : 0 personne, 0 tâche, y compris les tâches à planifier.',
      'The whole schedule: 0 people, 0 tasks, including tasks to schedule.'],
  ];
  for (const [cle, p, fr, en] of cas) {
    assert.equal(FR[cle](p), fr, cle);
    assert.equal(EN[cle](p), en, cle);
  }
});

// Every module and the page skeleton, the generated bundle excepted (it repeats the modules).
function fichiers(dossier) {
  return readdirSync(dossier, { withFileTypes: true }).flatMap((e) => {
    const chemin = join(dossier, e.name);
    if (e.isDirectory()) return fichiers(chemin);
    return /\.(js|html)$/.test(e.name) && e.name !== 'paquet.js' ? [chemin] : [];
  });
}

// The argument of each call `t(…)`: the text up to the closing parenthesis or the first comma
// at its own depth, so that `t(a ? 'x.un' : 'x.deux', …)` gives both keys.
function argumentsDeT(source) {
  const args = [];
  for (const m of source.matchAll(/(?<![\w$.])t\(/g)) {
    let profondeur = 0, i = m.index + 2, chaine = null;
    for (; i < source.length; i++) {
      const c = source[i];
      if (chaine) { if (c === '\\') i++; else if (c === chaine) chaine = null; continue; }
      if (c === "'" || c === '"' || c === '`') chaine = c;
      else if ('([{'.includes(c)) profondeur++;
      else if (')]}'.includes(c)) { if (profondeur === 0) break; profondeur--; }
      else if (c === ',' && profondeur === 0) break;
    }
    args.push(source.slice(m.index + 2, i));
  }
  return args;
}

test('chaque clé que le code demande existe dans les deux catalogues', () => {
  const absentes = [];
  const prefixes = [];
  let vues = 0;
  for (const chemin of fichiers(join(racine, 'interface'))) {
    const source = readFileSync(chemin, 'utf8');
    const lieu = chemin.slice(racine.length);
    const cles = [];
    for (const arg of argumentsDeT(source)) {
      for (const m of arg.matchAll(/'([a-z]+\.[\w.]+)'|"([a-z]+\.[\w.]+)"/g)) cles.push(m[1] ?? m[2]);
      const gabarit = arg.match(/^\s*`([a-z]+\.[\w.]*)\$\{/);
      if (gabarit) prefixes.push([gabarit[1], lieu]);
    }
    for (const m of source.matchAll(/\sdata-t(?:-title|-aria|-placeholder)?="([^"]+)"/g)) cles.push(m[1]);
    for (const cle of cles) {
      vues++;
      for (const [nom, catalogue] of [['fr', FR], ['en', EN]]) {
        if (!Object.hasOwn(catalogue, cle)) absentes.push(`${lieu} : ${cle} (${nom})`);
      }
    }
  }
  assert.ok(vues > 100, 'le relevé trouve les appels de t et les attributs data-t');
  assert.deepEqual(absentes, []);
  // A key built from a value (`statut.${s}`) must at least name an existing family.
  for (const [prefixe, lieu] of prefixes) {
    assert.ok(CLES.some((c) => c.startsWith(prefixe)), `${lieu} : aucune clé ne commence par ${prefixe}`);
  }
});

// Keys also reach `t` through a helper (`ligne('cfg.planning', …)`, `refus('app.s.titreVide')`)
// or a table. So every quoted text of the modules shaped like a key of a known family is taken
// for one, except a member name (`'reunion.ref': (id) => …`, an action), the value of a data-
// attribute other than data-t (`'data-choix': 'reunion.ref'`, the same action) and a prefix
// ending in a dot (`'reunion.nom.'`).
function textesEnFormeDeCle(source, familles) {
  const cles = [];
  for (const m of source.matchAll(/'([a-z][A-Za-z]*\.[\w.]*)'|"([a-z][A-Za-z]*\.[\w.]*)"/g)) {
    const texte = m[1] ?? m[2];
    if (!familles.has(texte.slice(0, texte.indexOf('.'))) || texte.endsWith('.')) continue;
    const debut = source.slice(Math.max(0, m.index - 200), m.index).trimEnd();
    const avant = debut.at(-1);
    const apres = source.slice(m.index + m[0].length).trimStart()[0];
    if (apres === ':' && (avant === '{' || avant === ',' || avant === undefined)) continue;
    if (/['"]data-(?!t(?:-title|-aria|-placeholder)?['"])[\w-]+['"]\s*:$/.test(debut)) continue;
    cles.push(texte);
  }
  return cles;
}

test('chaque texte du code en forme de clé, passé par une fonction ou une table, existe dans les deux catalogues', () => {
  const familles = new Set(CLES.map((c) => c.slice(0, c.indexOf('.'))));
  assert.deepEqual(textesEnFormeDeCle(`ligne('cfg.planning', x); f(a ? "pan.un" : 'pan.deux'); const A = { 'reunion.ref': 1,\n  'h.x': 2 };`
    + ` import('./app.js'); 'reunion.nom.'; 'inconnu.cle'; el('select', { 'data-choix': 'reunion.ref', 'data-t': 'cfg.nom' })`, familles),
  ['cfg.planning', 'pan.un', 'pan.deux', 'cfg.nom']);
  const absentes = [];
  for (const chemin of fichiers(join(racine, 'interface'))) {
    if (!chemin.endsWith('.js') || chemin.includes(`${join('interface', 'i18n')}`)) continue;
    const lieu = chemin.slice(racine.length);
    for (const cle of textesEnFormeDeCle(readFileSync(chemin, 'utf8'), familles)) {
      for (const [nom, catalogue] of [['fr', FR], ['en', EN]]) {
        if (!Object.hasOwn(catalogue, cle)) absentes.push(`${lieu} : ${cle} (${nom})`);
      }
    }
  }
  assert.deepEqual(absentes, []);
});
