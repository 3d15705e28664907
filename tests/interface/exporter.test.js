import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { cpSync, mkdtempSync, rmSync, writeFileSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';
import { choisirLangue } from '../../interface/i18n/i18n.js';
import { planningVide, nouvellePersonne, nouveauProjet, nouvelleTache, placementJour } from '../../interface/noyau/modele.js';
import { nouvelleReunion } from '../../interface/noyau/reunions.js';
import {
  MODULES, ordonner, regrouper, transformerModule, feuilleExport, empreinte, ErreurPaquet, REGLES_EXPORT, construirePaquet, POLICES,
} from '../../outils/paquet.js';

// The exporter reads the generated package: build it first, as the build does.
const RACINE = fileURLToPath(new URL('../../', import.meta.url));
execFileSync(process.execPath, ['outils/paquet.js'], { cwd: RACINE, stdio: 'pipe' });
const paquet = await import('../../interface/export/paquet.js');
const { POLITIQUE, planningPourExport, planningPourPersonne, pageExport, nomExport } = await import('../../interface/export/exporter.js');

function atelier() {
  const planning = planningVide('Atelier');
  const ana = nouvellePersonne({ nom: 'Ana Lopez' });
  const bob = nouvellePersonne({ nom: 'Bob Martin' });
  const banc = nouveauProjet({ nom: 'Banc' });
  const four = nouveauProjet({ nom: 'Four' });
  const pompe = nouveauProjet({ nom: 'Pompe' });
  const ancien = nouveauProjet({ nom: 'Ancien' });
  planning.personnes.push(ana, bob);
  planning.projets.push(banc, four, pompe, ancien);
  ana.absences.push({ debut: '2025-03-10', fin: '2025-03-11', demi_journee: null, motif: 'Hôpital' });
  bob.absences.push({ debut: '2025-03-12', fin: '2025-03-12', demi_journee: 'matin', motif: 'Dentiste' });
  const tache = (titre, champs) => {
    const t = nouvelleTache({ titre, ...champs });
    planning.taches.push(t);
    return t;
  };
  const a1 = tache('Câbler', { projet: banc.id, personne: ana.id, placement: placementJour('2025-03-05') });
  const b1 = tache('Souder', { projet: four.id, personne: bob.id });
  const a2 = tache('Tester', { projet: banc.id, personne: ana.id, dependances: [a1.id, b1.id] });
  const libre = tache('Libre', { projet: pompe.id });
  return { planning, ana, bob, banc, four, pompe, ancien, a1, a2, b1, libre, tache };
}

const donneesDe = (page) => JSON.parse(page.match(/<script type="application\/json" id="donnees">(.*)<\/script>\n/)[1]);

test('le paquet est un script classique en mode strict, et les deux empreintes sont celles du contenu', () => {
  assert.match(paquet.SCRIPT, /^\(function \(\) \{\n'use strict';\n/);
  for (const [texte, signe] of [[paquet.SCRIPT, paquet.EMPREINTE_SCRIPT], [paquet.STYLE, paquet.EMPREINTE_STYLE]]) {
    assert.equal(signe, `sha256-${createHash('sha256').update(Buffer.from(texte, 'utf8')).digest('base64')}`);
  }
  assert.equal(POLITIQUE, `default-src 'none'; script-src '${paquet.EMPREINTE_SCRIPT}'; style-src '${paquet.EMPREINTE_STYLE}'; `
    + "font-src data:; img-src data:; base-uri 'none'; form-action 'none'");
  assert.doesNotMatch(paquet.SCRIPT, /<\/script|<!--|\r/i);
  assert.doesNotMatch(paquet.STYLE, /<\/style|\r/i);
});

test('la feuille du paquet porte les deux polices en adresses data: et les règles de la page exportée', () => {
  const polices = paquet.STYLE.match(/url\("data:font\/woff2;base64,[A-Za-z0-9+/=]+"\)/g) ?? [];
  assert.ok(polices.length >= 2);
  assert.doesNotMatch(paquet.STYLE, /\.woff2/);
  assert.ok(paquet.STYLE.endsWith(REGLES_EXPORT));
});

// The real script, with its table handed back instead of dropped. The viewer, last, needs a
// document to start: it is left for the browser tests.
function tableDuPaquet() {
  assert.ok(paquet.SCRIPT.endsWith('})();\n'));
  const visionneuse = paquet.SCRIPT.indexOf('\nmodules["export/visionneuse"] = (function () {\n');
  const corps = visionneuse < 0 ? paquet.SCRIPT.slice(0, -'})();\n'.length) : paquet.SCRIPT.slice(0, visionneuse + 1);
  const script = `${corps}return modules;\n})();\n`;
  return vm.runInNewContext(script, { structuredClone, crypto: globalThis.crypto });
}

test('le script regroupé s’exécute et chaque module y exporte les mêmes noms que le module lui-même', async () => {
  const table = tableDuPaquet();
  const presents = MODULES.filter((chemin) => chemin in table);
  assert.ok(presents.includes('i18n/i18n') && presents.includes('noyau/reunions'));
  assert.ok(!('export/exporter' in table) && !('app' in table));
  for (const chemin of Object.keys(table)) {
    const original = await import(`../../interface/${chemin}.js`);
    assert.deepEqual(Object.keys(table[chemin]).sort(), Object.keys(original).sort(), chemin);
  }
  // Modules share one another's state through the table, as imports would.
  assert.equal(table['noyau/reunions'].texteEcart(3), '+3 j');
  table['i18n/i18n'].choisirLangue('en');
  assert.equal(table['noyau/reunions'].texteEcart(-2), '\u22122 d');
});

test('le regroupement réécrit toutes les formes d’import et d’export reconnues', () => {
  const sources = {
    'a/base': "export const UN = 1;\nexport let deux = 2;\nexport function f() { return 'f'; }\nexport async function g() {}\n"
      + 'export function* h() { yield 1; }\nexport class C {}\nconst cache = 3;\nexport { cache as visible, cache };\n'
      + 'export const strict = (function () { return this === undefined; })();\n',
    'a/milieu': "import { UN, f as eff } from './base.js';\nimport * as base from './base.js';\nimport {\n  deux,\n  C,\n} from './base.js';\n"
      + "export { visible as encore } from './base.js';\nexport const somme = UN + deux + base.cache;\nexport const nom = eff() + new C().constructor.name;\n",
    'b/fin': "import { somme, nom, encore } from '../a/milieu.js';\nexport const resultat = `${somme}-${nom}-${encore}`;\n",
  };
  const { ordre, modules } = ordonner((chemin) => sources[chemin] ?? null, ['b/fin', 'a/milieu', 'a/base']);
  assert.deepEqual(ordre, ['a/base', 'a/milieu', 'b/fin']);
  const script = regrouper(ordre, modules).replace(/\}\)\(\);\n$/, 'return modules;\n})();\n');
  const table = vm.runInNewContext(script, {});
  assert.equal(table['b/fin'].resultat, '6-fC-3');
  assert.deepEqual(Object.keys(table['a/base']).sort(), ['C', 'UN', 'cache', 'deux', 'f', 'g', 'h', 'strict', 'visible']);
  assert.ok(Object.isFrozen(table['a/milieu']));
  assert.equal(table['a/base'].strict, true);
});

test('un module absent est laissé de côté avec ceux qui l’importent, les autres gardent l’ordre de la liste', () => {
  const sources = {
    'x/un': 'export const a = 1;\n',
    'x/deux': "import { manque } from './absent.js';\nexport const b = manque;\n",
    'x/trois': "import { b } from './deux.js';\nexport const c = b;\n",
    'x/quatre': "import { a } from './un.js';\nexport const d = a;\n",
  };
  const r = ordonner((chemin) => sources[chemin] ?? null, ['x/absent', 'x/quatre', 'x/un', 'x/deux', 'x/trois']);
  assert.deepEqual(r.ordre, ['x/un', 'x/quatre']);
  assert.deepEqual(r.absents, ['x/absent']);
  assert.deepEqual(r.laisses.sort(), ['x/deux', 'x/trois']);
});

test('un import hors de la liste est pris s’il peut voyager, refusé sinon', () => {
  const lire = (sources) => (chemin) => sources[chemin] ?? null;
  const utile = ordonner(lire({ 'r/vue': "import { n } from '../noyau/outil.js';\nexport const v = n;\n", 'noyau/outil': 'export const n = 1;\n' }), ['r/vue']);
  assert.deepEqual([utile.ordre, utile.ajoutes], [['noyau/outil', 'r/vue'], ['noyau/outil']]);
  for (const interdit of ['../stockage.js', '../interactions/glisser.js', '../app.js', './exporter.js']) {
    const sources = { 'export/vue': `import { x } from '${interdit}';\n`, stockage: '', 'interactions/glisser': '', app: '', 'export/exporter': '' };
    assert.throws(() => ordonner(lire(sources), ['export/vue']), ErreurPaquet, interdit);
  }
  assert.throws(() => ordonner(lire({ 'r/vue': "import { n } from './rien.js';\n" }), ['r/vue']), /introuvable/);
});

test('les formes non prises en charge arrêtent la construction au lieu de produire un script faux', () => {
  const cas = [
    "export default function () {}\n",
    "export * from './b.js';\n",
    "import defaut from './b.js';\n",
    "const m = await import('./b.js');\n",
    "const ici = import.meta.url;\n",
    "import { a } from 'paquet-npm';\n",
    "import { a } from './b';\n",
    "  import { a } from './b.js';\n",
    "export const { a, b } = objet;\n",
    "export const a = 1;\nexport { a };\n",
  ];
  for (const source of cas) assert.throws(() => transformerModule('x/a', source), ErreurPaquet, source);
  const lire = (sources) => (chemin) => sources[chemin] ?? null;
  const boucle = { 'x/a': "import { b } from './b.js';\nexport const a = 1;\n", 'x/b': "import { a } from './a.js';\nexport const b = 1;\n" };
  assert.throws(() => ordonner(lire(boucle), ['x/a', 'x/b']), /boucle/);
  const nomManquant = ordonner(lire({ 'x/a': 'export const a = 1;\n', 'x/b': "import { z } from './a.js';\n" }), ['x/a', 'x/b']);
  assert.throws(() => regrouper(nomManquant.ordre, nomManquant.modules), /« z »/);
});

test('la feuille d’export remplace chaque police par son adresse data: et refuse les autres adresses', () => {
  const polices = [['polices/r.woff2', Buffer.from('regulier')], ['polices/g.woff2', Buffer.from('gras')]];
  const css = "@font-face { src: url('../polices/r.woff2') format('woff2'); }\r\n@font-face { src: url( ../polices/g.woff2 ); }\n";
  const style = feuilleExport(css, polices);
  assert.ok(style.includes(`url("data:font/woff2;base64,${Buffer.from('regulier').toString('base64')}")`));
  assert.ok(style.includes(`url("data:font/woff2;base64,${Buffer.from('gras').toString('base64')}")`));
  assert.ok(!style.includes('\r') && style.endsWith(REGLES_EXPORT));
  assert.throws(() => feuilleExport("@font-face { src: url('../polices/r.woff2'); }", polices), /g\.woff2/);
  assert.throws(() => feuilleExport(`${css}.logo { background: url(../images/logo.svg); }`, polices), /logo\.svg/);
  assert.equal(empreinte('abc'), 'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=');
});

test('sans feuille de style encore écrite la page n’a que ses règles propres, sans police la construction s’arrête', () => {
  const racine = mkdtempSync(path.join(tmpdir(), 'ostrel-paquet-'));
  try {
    cpSync(path.join(RACINE, 'interface/i18n'), path.join(racine, 'i18n'), { recursive: true });
    mkdirSync(path.join(racine, 'polices'));
    const sans = () => construirePaquet(racine);
    assert.throws(sans, /police introuvable/);
    for (const police of POLICES) cpSync(path.join(RACINE, 'interface', police), path.join(racine, police));
    const paquetNu = sans();
    assert.deepEqual([paquetNu.sansFeuille, paquetNu.STYLE], [true, REGLES_EXPORT.trimStart()]);
    assert.deepEqual(paquetNu.ordre, ['i18n/fr', 'i18n/en', 'i18n/i18n']);
    mkdirSync(path.join(racine, 'styles'));
    writeFileSync(path.join(racine, 'styles/ostrel.css'), 'body { color: red; }\n');
    assert.throws(sans, /ne cite pas la police/);
  } finally {
    rmSync(racine, { recursive: true, force: true });
  }
});

test('la page suit exactement le gabarit, ligne par ligne', () => {
  const { planning } = atelier();
  const page = pageExport(planning, { genereLe: new Date('2025-03-05T13:22:07.123Z') });
  const lignes = page.split('\n');
  assert.equal(lignes.pop(), '');
  assert.deepEqual(lignes.slice(0, 9), [
    '<!DOCTYPE html>',
    '<html lang="fr">',
    '<head>',
    '<meta charset="utf-8">',
    `<meta http-equiv="Content-Security-Policy" content="${POLITIQUE}">`,
    '<meta name="viewport" content="width=device-width, initial-scale=1">',
    '<meta name="generator" content="Ostrel\'">',
    '<meta name="referrer" content="no-referrer">',
    '<title>Atelier — Ostrel&#39;</title>',
  ]);
  const [style, ...suite] = lignes.slice(9).join('\n').split('</style>\n');
  assert.equal(style, `<style>${paquet.STYLE}`);
  const fin = suite.join('</style>\n').split('\n');
  assert.deepEqual(fin.slice(0, 3), ['</head>', '<body>', '<noscript><p>Cette page a besoin de JavaScript pour afficher le planning.</p></noscript>']);
  assert.match(fin[3], /^<script type="application\/json" id="donnees">\{.*\}<\/script>$/);
  assert.equal(fin.slice(4).join('\n'), `<script>${paquet.SCRIPT}</script>\n</body>\n</html>`);

  const donnees = donneesDe(page);
  assert.deepEqual(Object.keys(donnees), ['planning', 'export']);
  assert.deepEqual(donnees.export, {
    genereLe: '2025-03-05T13:22:07.123Z', debut: null, vue: 'equipe', echelle: 'jour', couleurPar: null, mode: 'postit', onglet: null,
    personneVue: null, pour: null, langue: 'fr',
  });
});

test('les options d’affichage et la langue passent dans les données, l’anglais dans la page', () => {
  const { planning } = atelier();
  const couleurPar = { equipe: 'personne', personne: 'projet', projet: 'personne', kanban: 'projet' };
  choisirLangue('en');
  try {
    const options = { vue: 'personne', echelle: 'semaine', couleurPar, mode: 'calcule', onglet: 'afaire', personneVue: planning.personnes[0].id };
    const page = pageExport(planning, { genereLe: '2025-01-02T03:04:05.006Z', debut: '2025-03-03', ...options, pour: 'Ana Lopez' });
    assert.ok(page.includes('\n<html lang="en-GB">\n'));
    assert.ok(page.includes('<noscript><p>This page needs JavaScript to show the schedule.</p></noscript>'));
    assert.deepEqual(donneesDe(page).export, {
      genereLe: '2025-01-02T03:04:05.006Z', debut: '2025-03-03', ...options, pour: 'Ana Lopez', langue: 'en',
    });
  } finally {
    choisirLangue('fr');
  }
  const avant = Date.now();
  const genere = Date.parse(donneesDe(pageExport(planning)).export.genereLe);
  assert.ok(genere >= avant - 1 && genere <= Date.now());
});

test('aucun texte du planning ne peut fermer l’élément des données ni casser un analyseur de script', () => {
  const { planning, banc } = atelier();
  planning.nom = 'R&D <test>';
  const piege = '</script><script>alert(1)</script>';
  planning.taches.push(nouvelleTache({ titre: piege, projet: banc.id, description: 'ligne\u2028et\u2029paragraphe <!-- -->' }));
  const page = pageExport(planning);
  assert.ok(page.includes("\n<title>R&amp;D &lt;test&gt; — Ostrel&#39;</title>\n"));
  const ligne = page.split('\n').find((l) => l.startsWith('<script type="application/json"'));
  const contenu = ligne.slice(ligne.indexOf('>') + 1, -'</script>'.length);
  assert.ok(!contenu.includes('<') && !contenu.includes('\u2028') && !contenu.includes('\u2029'));
  assert.ok(contenu.includes('\\u003c/script>\\u003cscript>alert(1)\\u003c/script>'));
  assert.ok(contenu.includes('\\u2028') && contenu.includes('\\u2029'));
  const donnees = JSON.parse(contenu);
  assert.equal(donnees.planning.nom, 'R&D <test>');
  assert.equal(donnees.planning.taches.at(-1).titre, piege);
  assert.equal(page.match(/<script/g).length, 2);
});

test('les données exportées perdent les motifs d’absence et toutes les réunions sauf la dernière', () => {
  const { planning } = atelier();
  assert.deepEqual(planningPourExport(planning).reunions, []);
  for (const [date, heure] of [['2025-03-01', '10:00'], ['2025-03-07', '09:00'], ['2025-03-05', '18:00']]) {
    planning.reunions.push(nouvelleReunion(planning, `Point ${date}`, date, heure));
  }
  const avant = structuredClone(planning);
  const exporte = planningPourExport(planning);
  assert.deepEqual(exporte.reunions, [planning.reunions[1]]);
  assert.deepEqual(exporte.personnes.flatMap((p) => p.absences.map((a) => a.motif)), [null, null]);
  assert.deepEqual(exporte.personnes.map((p) => p.absences.length), [1, 1]);
  assert.deepEqual(planning, avant);
  const donnees = donneesDe(pageExport(planning)).planning;
  assert.deepEqual(donnees.reunions.map((r) => r.nom), ['Point 2025-03-07']);
  assert.ok(donnees.personnes.every((p) => p.absences.every((a) => a.motif === null)));
});

test('l’export pour une personne ne garde qu’elle, ses tâches, leurs liens entre elles et leurs projets', () => {
  const { planning, ana, bob, banc, four, pompe, ancien, a1, a2, b1, tache } = atelier();
  const supprimee = tache('Supprimée depuis', { projet: ancien.id, personne: ana.id });
  const donnee = tache('Donnée à Bob depuis', { projet: pompe.id, personne: ana.id });
  const recue = tache('Reçue de Bob depuis', { projet: four.id, personne: bob.id });
  const deBob = tache('Supprimée de Bob', { projet: pompe.id, personne: bob.id });
  planning.reunions.push(nouvelleReunion(planning, 'Point', '2025-03-03', '10:00'));
  planning.taches = planning.taches.filter((t) => t !== supprimee && t !== deBob);
  donnee.personne = bob.id;
  recue.personne = ana.id;
  const avant = structuredClone(planning);

  const reduit = planningPourPersonne(planning, ana.id);
  assert.deepEqual(reduit.personnes.map((p) => p.id), [ana.id]);
  assert.deepEqual(reduit.taches.map((t) => t.titre), ['Câbler', 'Tester', 'Reçue de Bob depuis']);
  assert.deepEqual(reduit.taches[1].dependances, [a1.id]);
  assert.deepEqual(reduit.reunions[0].taches.map((r) => r.titre), ['Câbler', 'Tester', 'Supprimée depuis', 'Reçue de Bob depuis']);
  assert.deepEqual(reduit.projets.map((p) => p.id), [banc.id, four.id, ancien.id]);
  assert.deepEqual(reduit.reglages, planning.reglages);
  assert.deepEqual(reduit.champs_projet, planning.champs_projet);
  assert.equal(reduit.personnes[0].absences[0].motif, 'Hôpital');
  assert.deepEqual(planning, avant);
  void a2;
  void b1;

  assert.throws(() => planningPourPersonne(planning, 'p-inconnue000000000'), { message: 'personne inconnue' });
});

test('le nom proposé nettoie le nom du planning et celui de la personne', () => {
  const cas = [
    ['Atelier / Lyon', { nom: 'Poste 2' }, 'Atelier Lyon - Poste 2 2025-03-05'],
    ['Atelier / Lyon', undefined, 'Atelier Lyon 2025-03-05'],
    ['***', { nom: '!!' }, 'planning - personne 2025-03-05'],
    ["L'été_2025 -- «Nord»", { nom: 'Zoë   Ünal' }, "L'été_2025 -- Nord - Zoë Ünal 2025-03-05"],
    ['Δοκιμή 東京 हिन्दी', null, 'Δοκιμή 東京 हिन्दी 2025-03-05'],
    [`${'a'.repeat(59)} b`, { nom: `${'c'.repeat(39)} d` }, `${'a'.repeat(59)} - ${'c'.repeat(39)} 2025-03-05`],
  ];
  for (const [nom, personne, attendu] of cas) assert.equal(nomExport({ nom }, '2025-03-05', personne), attendu, nom);
  choisirLangue('en');
  try {
    assert.equal(nomExport({ nom: '?' }, '2025-03-05', { nom: '' }), 'schedule - person 2025-03-05');
  } finally {
    choisirLangue('fr');
  }
});
