// Builds interface/export/paquet.js, the package every exported page carries: the viewer's
// modules bundled into one classic strict-mode script, the style sheet with both fonts inlined
// as data: addresses, and the SHA-256 digests that the page's own policy names.
//
//   node outils/paquet.js [interface root]
//
// The modules are rewritten, not evaluated: each becomes a function called at once that takes
// its imports from a table of the modules defined before it and returns its exports. Only the
// plain static forms are understood (named and namespace imports, `export` before a
// declaration, export lists, named re-exports); anything else stops the build rather than
// producing a script that would fail in the browser.
import { createHash } from 'node:crypto';
import { existsSync, readFileSync, renameSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';

export const RACINE = fileURLToPath(new URL('../interface/', import.meta.url));

export const MODULES = Object.freeze([
  'i18n/fr', 'i18n/en', 'i18n/i18n', 'noyau/calendrier', 'noyau/modele', 'noyau/charge', 'noyau/dependances',
  'noyau/migration', 'noyau/validation', 'noyau/reunions', 'noyau/indicateurs', 'noyau/alertes', 'noyau/recherche',
  'noyau/calcul', 'noyau/affichage', 'rendu/disposition', 'rendu/contexte', 'rendu/dom', 'rendu/textes', 'rendu/postit', 'rendu/kanban',
  'rendu/tableau', 'rendu/candidats', 'rendu/fiche', 'rendu/parties', 'rendu/filtres', 'rendu/onglets', 'rendu/contenu', 'rendu/grille',
  'export/page', 'export/commandes', 'export/evenements', 'export/visionneuse',
]);

// What a read-only page must never carry, even when a viewer module happens to import it:
// the controller, the host, the gestures, and the application's screens it never draws.
export const INTERDITS = Object.freeze([
  /^app$/, /^controleur\//, /^stockage$/, /^interactions\//, /^export\/(exporter|paquet)$/,
  /^rendu\/(reglages|sauvegardes|exportation|importcsv|licences)$/,
]);

export const FEUILLE = 'styles/ostrel.css';
export const POLICES = Object.freeze([
  'polices/atkinson-hyperlegible-latin-400-normal.woff2',
  'polices/atkinson-hyperlegible-latin-700-normal.woff2',
]);

// The three rules only an exported page needs.
export const REGLES_EXPORT = `
body.lecture-seule .postit { cursor: pointer; }
body.lecture-seule .tete.cliquable { cursor: pointer; }
.erreur-export { margin: 3rem auto 0; max-width: 40rem; text-align: center; font-size: 1.1rem; color: var(--danger); }
`;

export class ErreurPaquet extends Error {}

export function empreinte(texte) {
  return `sha256-${createHash('sha256').update(texte, 'utf8').digest('base64')}`;
}

const NOM = String.raw`[\p{L}\p{N}_$]+`;
const CHAINE = String.raw`(['"])([^'"\n]+)\2`;
const RE_IMPORT = new RegExp(String.raw`^import\s+(\{[^}]*\}|\*\s*as\s+${NOM})\s*from\s*(['"])([^'"\n]+)\2[ \t]*;?`, 'gmu');
const RE_IMPORT_NU = new RegExp(String.raw`^import\s*${CHAINE}[ \t]*;?`, 'gmu');
const RE_REEXPORT = new RegExp(String.raw`^export\s*(\{[^}]*\})\s*from\s*${CHAINE}[ \t]*;?`, 'gmu');
const RE_EXPORT_LISTE = /^export\s*(\{[^}]*\})[ \t]*;?/gmu;
const RE_EXPORT_DECL = new RegExp(String.raw`^export\s+((?:async\s+)?function\s*\*?\s*(${NOM})|class\s+(${NOM})|(?:const|let|var)\s+(${NOM}))`, 'gmu');

// "{ a, b as c }" → [['a', 'a'], ['b', 'c']] (name there, name here).
function lireListe(liste, ou) {
  return liste.slice(1, -1).split(',').map((morceau) => morceau.trim()).filter(Boolean).map((morceau) => {
    const parties = morceau.split(/\s+as\s+/u);
    if (parties.length > 2 || !parties.every((p) => new RegExp(`^${NOM}$`, 'u').test(p))) {
      throw new ErreurPaquet(`${ou} : liste de noms illisible « ${liste} »`);
    }
    return [parties[0], parties[1] ?? parties[0]];
  });
}

// './x.js' seen from 'rendu/grille' → 'rendu/x'.
export function cheminModule(depuis, specificateur) {
  if (!specificateur.startsWith('./') && !specificateur.startsWith('../')) {
    throw new ErreurPaquet(`${depuis} : seuls les imports relatifs sont possibles (« ${specificateur} »)`);
  }
  if (!specificateur.endsWith('.js')) throw new ErreurPaquet(`${depuis} : import sans extension .js (« ${specificateur} »)`);
  const cible = path.posix.normalize(path.posix.join(path.posix.dirname(depuis), specificateur.slice(0, -3)));
  if (cible.startsWith('../')) throw new ErreurPaquet(`${depuis} : import hors de l'interface (« ${specificateur} »)`);
  return cible;
}

const litteral = (texte) => JSON.stringify(texte);

// One module's text → its dependencies and the body of its function.
export function transformerModule(chemin, source) {
  let texte = source.replace(/\r\n?/g, '\n');
  const dependances = [];
  const importes = [];
  const exports = [];
  let numero = 0;
  const dependre = (specificateur) => {
    const cible = cheminModule(chemin, specificateur);
    if (!dependances.includes(cible)) dependances.push(cible);
    return `modules[${litteral(cible)}]`;
  };

  texte = texte.replace(RE_IMPORT, (tout, noms, _q, specificateur) => {
    const source = dependre(specificateur);
    if (noms.startsWith('*')) return `const ${noms.replace(/^\*\s*as\s+/u, '')} = ${source};`;
    const paires = lireListe(noms, chemin);
    for (const [la] of paires) importes.push([cheminModule(chemin, specificateur), la]);
    const liens = paires.map(([la, ici]) => (la === ici ? la : `${la}: ${ici}`));
    return `const { ${liens.join(', ')} } = ${source};`;
  });
  texte = texte.replace(RE_IMPORT_NU, (tout, _q, specificateur) => {
    dependre(specificateur);
    return '';
  });
  texte = texte.replace(RE_REEXPORT, (tout, noms, _q, specificateur) => {
    const source = dependre(specificateur);
    const local = `__reexport${numero++}`;
    for (const [la, ici] of lireListe(noms, chemin)) {
      importes.push([cheminModule(chemin, specificateur), la]);
      exports.push([ici, `${local}.${la}`]);
    }
    return `const ${local} = ${source};`;
  });
  texte = texte.replace(RE_EXPORT_LISTE, (tout, noms) => {
    for (const [ici, la] of lireListe(noms, chemin)) exports.push([la, ici]);
    return '';
  });
  texte = texte.replace(RE_EXPORT_DECL, (tout, declaration, fonction, classe, variable) => {
    const nom = fonction ?? classe ?? variable;
    exports.push([nom, nom]);
    return declaration;
  });

  const reste = texte.match(/^[ \t]*(import|export)\b(?![.(])[^\n]*/mu)
    ?? texte.match(/\bimport\s*\(\s*['"`]|\bimport\.meta\b/u);
  if (reste) throw new ErreurPaquet(`${chemin} : forme d'import ou d'export non prise en charge : « ${reste[0].trim()} »`);

  const vus = new Set();
  for (const [nom] of exports) {
    if (vus.has(nom)) throw new ErreurPaquet(`${chemin} : « ${nom} » exporté deux fois`);
    vus.add(nom);
  }
  const retour = exports.map(([nom, valeur]) => (nom === valeur ? nom : `${litteral(nom)}: ${valeur}`));
  return {
    dependances,
    importes,
    exportes: exports.map(([nom]) => nom),
    corps: [texte.trimEnd(), `return Object.freeze({ ${retour.join(', ')} });`].join('\n'),
  };
}

// Keeps the listed order wherever the imports allow it: a module is placed as soon as everything
// it imports is placed. Listed modules that do not exist yet are left out, with whatever needs
// them; an import outside the list is taken in when it may travel, refused otherwise.
export function ordonner(lireSource, liste = MODULES) {
  const connus = new Map();
  const absents = [];
  const ajoutes = [];
  const aVoir = [...liste];
  while (aVoir.length > 0) {
    const chemin = aVoir.shift();
    if (connus.has(chemin) || absents.includes(chemin)) continue;
    const source = lireSource(chemin);
    if (source === null) {
      absents.push(chemin);
      continue;
    }
    const module = transformerModule(chemin, source);
    connus.set(chemin, module);
    for (const dependance of module.dependances) {
      if (liste.includes(dependance) || connus.has(dependance) || aVoir.includes(dependance)) continue;
      if (INTERDITS.some((motif) => motif.test(dependance))) {
        throw new ErreurPaquet(`${chemin} importe ${dependance}, qui ne doit pas voyager dans une page exportée`);
      }
      if (lireSource(dependance) === null) throw new ErreurPaquet(`${chemin} importe ${dependance}, introuvable`);
      ajoutes.push(dependance);
      aVoir.push(dependance);
    }
  }

  const ordre = [];
  const places = new Set();
  const laisses = [];
  const candidats = [...liste, ...ajoutes].filter((chemin) => connus.has(chemin));
  let restants = candidats;
  while (restants.length > 0) {
    const suivant = restants.find((chemin) => connus.get(chemin).dependances.every((d) => places.has(d)));
    if (suivant === undefined) {
      // What is left waits on a missing module, or on a loop.
      const enAttente = restants.filter((chemin) => connus.get(chemin).dependances.some((d) => absents.includes(d) || laisses.includes(d)));
      if (enAttente.length === 0) throw new ErreurPaquet(`imports en boucle entre : ${restants.join(', ')}`);
      laisses.push(...enAttente);
      restants = restants.filter((chemin) => !enAttente.includes(chemin));
      continue;
    }
    ordre.push(suivant);
    places.add(suivant);
    restants = restants.filter((chemin) => chemin !== suivant);
  }
  return { ordre, modules: connus, absents, laisses, ajoutes };
}

export function regrouper(ordre, modules) {
  // A name imported but not exported would be a link error for the browser's module loader;
  // destructuring would silently give undefined instead.
  for (const chemin of ordre) {
    for (const [depuis, nom] of modules.get(chemin).importes) {
      if (!modules.get(depuis).exportes.includes(nom)) throw new ErreurPaquet(`${chemin} importe « ${nom} », que ${depuis} n'exporte pas`);
    }
  }
  const parties = ['(function () {', "'use strict';", 'const modules = Object.create(null);'];
  for (const chemin of ordre) {
    parties.push(`modules[${litteral(chemin)}] = (function () {`, modules.get(chemin).corps, '})();');
  }
  parties.push('})();', '');
  return parties.join('\n');
}

export function feuilleExport(css, polices) {
  let texte = css.replace(/\r\n?/g, '\n');
  for (const [chemin, octets] of polices) {
    const nom = path.posix.basename(chemin).replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
    const motif = new RegExp(String.raw`url\(\s*(['"]?)[^'")]*${nom}\1\s*\)`, 'g');
    let trouve = false;
    texte = texte.replace(motif, () => {
      trouve = true;
      return `url("data:font/woff2;base64,${octets.toString('base64')}")`;
    });
    if (!trouve) throw new ErreurPaquet(`la feuille de style ne cite pas la police ${path.posix.basename(chemin)}`);
  }
  // The page's policy allows data: addresses only; any other would be refused at display.
  const autre = texte.match(/url\(\s*(['"]?)(?!data:)[^'")]*\1\s*\)|@import\b/u);
  if (autre) throw new ErreurPaquet(`la feuille de style cite une adresse qu'une page exportée refuserait : ${autre[0]}`);
  return `${texte.trimEnd()}\n${REGLES_EXPORT}`;
}

// The page puts these texts between a start tag and its end tag: they must not be able to end
// the element early, nor hold what an HTML parser rewrites (the digest would no longer match).
function verifierContenu(nom, texte, balise) {
  if (new RegExp(`</${balise}`, 'i').test(texte)) throw new ErreurPaquet(`${nom} contient « </${balise} »`);
  if (balise === 'script' && /<!--|<script/i.test(texte)) throw new ErreurPaquet(`${nom} contient « <!-- » ou « <script »`);
  if (/[\r\0]/.test(texte)) throw new ErreurPaquet(`${nom} contient un retour chariot ou un caractère nul`);
}

export function construirePaquet(racine = RACINE) {
  const lire = (relatif) => {
    const fichier = path.join(racine, relatif);
    return existsSync(fichier) ? readFileSync(fichier) : null;
  };
  const lireSource = (chemin) => lire(`${chemin}.js`)?.toString('utf8') ?? null;

  const { ordre, modules, absents, laisses, ajoutes } = ordonner(lireSource);
  const SCRIPT = regrouper(ordre, modules);
  verifierContenu('le script', SCRIPT, 'script');
  try {
    new vm.Script(SCRIPT, { filename: 'paquet' });
  } catch (erreur) {
    throw new ErreurPaquet(`le script regroupé ne se lit pas : ${erreur.message}`);
  }

  // Like a viewer module not written yet, a sheet not written yet leaves the page unstyled
  // rather than stopping every build; once it exists it must cite both fonts.
  const css = lire(FEUILLE);
  const polices = POLICES.map((chemin) => {
    const octets = lire(chemin);
    if (octets === null) throw new ErreurPaquet(`police introuvable : ${chemin}`);
    return [chemin, octets];
  });
  const STYLE = css === null ? REGLES_EXPORT.trimStart() : feuilleExport(css.toString('utf8'), polices);
  verifierContenu('la feuille de style', STYLE, 'style');

  return {
    SCRIPT, STYLE, EMPREINTE_SCRIPT: empreinte(SCRIPT), EMPREINTE_STYLE: empreinte(STYLE),
    ordre, absents, laisses, ajoutes, sansFeuille: css === null,
  };
}

export function textePaquet({ SCRIPT, STYLE, EMPREINTE_SCRIPT, EMPREINTE_STYLE }) {
  return [
    '// Generated by outils/paquet.js from the viewer modules and the style sheet. Never edit by hand.',
    `export const SCRIPT = ${litteral(SCRIPT)};`,
    `export const STYLE = ${litteral(STYLE)};`,
    `export const EMPREINTE_SCRIPT = ${litteral(EMPREINTE_SCRIPT)};`,
    `export const EMPREINTE_STYLE = ${litteral(EMPREINTE_STYLE)};`,
    '',
  ].join('\n');
}

// Every module and the sheet are written now: a page missing one would open blank or half
// drawn, so the written package is complete or the build stops.
export function verifierComplet({ absents, laisses, sansFeuille }) {
  const manques = [
    absents.length > 0 && `modules introuvables : ${absents.join(', ')}`,
    laisses.length > 0 && `modules laissés de côté faute de leurs imports : ${laisses.join(', ')}`,
    sansFeuille && `feuille de style introuvable (${FEUILLE})`,
  ].filter(Boolean);
  if (manques.length > 0) throw new ErreurPaquet(`paquet incomplet, ${manques.join(' ; ')}`);
}

export function ecrirePaquet(racine = RACINE) {
  const paquet = construirePaquet(racine);
  verifierComplet(paquet);
  const cible = path.join(racine, 'export', 'paquet.js');
  // Its own temporary name: two builds at once (suites run side by side) never share one.
  const temporaire = `${cible}.${process.pid}.tmp`;
  writeFileSync(temporaire, textePaquet(paquet));
  renameSync(temporaire, cible);
  return { cible, ...paquet };
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  try {
    const racine = process.argv[2] ? path.resolve(process.argv[2]) + path.sep : RACINE;
    const { cible, SCRIPT, STYLE, ordre, ajoutes } = ecrirePaquet(racine);
    const ko = (texte) => `${(Buffer.byteLength(texte) / 1024).toFixed(0)} kio`;
    console.log(`${path.relative(process.cwd(), cible)} : script ${ko(SCRIPT)} (${ordre.length} modules), style ${ko(STYLE)}`);
    if (ajoutes.length) console.warn(`modules ajoutés car importés : ${ajoutes.join(', ')}`);

  } catch (erreur) {
    if (!(erreur instanceof ErreurPaquet)) throw erreur;
    console.error(`paquet d'export : ${erreur.message}`);
    process.exit(1);
  }
}
