// CSV files as a spreadsheet writes them back: the CSV export of a demonstration planning,
// opened in LibreOffice Calc and saved again, headless (CSV → xlsx → CSV), in three locales
// and with two separators, plus the "Unicode text" a spreadsheet also saves (UTF-16, tabs).
//
//   node outils/tableur.js [folder]     writes the files into the folder (tests/fixtures/tableur/)
//
// The locale of a headless conversion is LibreOffice's system locale, which it takes from
// LC_ALL / LANG (no glibc locale needs to be installed for it): it decides how the CSV reader
// recognises dates and decimal numbers, and how the xlsx's dates are written back (the cells
// keep the locale's default date format, 30/12/26 in France, 12/30/26 in the United States).
// Both steps run under the same locale, as one user's Calc would; the CSV filter's language
// token says the same locale to the reader.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { choisirLangue, langue } from '../interface/i18n/i18n.js';
import { lirePlanning } from '../interface/noyau/validation.js';
import { recalerDemonstration } from '../interface/noyau/demonstration.js';
import { nouvelleTache } from '../interface/noyau/modele.js';
import { exporterTaches } from '../interface/noyau/csv.js';

const DEPOT = fileURLToPath(new URL('../', import.meta.url));
export const DOSSIER_FIXTURES = path.join(DEPOT, 'tests/fixtures/tableur');

// The day the demonstrations are set on, so that the files never depend on the day they are made.
export const JOUR = '2026-03-10';

export const DEMONSTRATIONS = {
  atelier: { fichier: 'Démonstration - atelier.ostrel', langue: 'fr' },
  studio: { fichier: 'Demonstration - design studio.ostrel', langue: 'en' },
};

const LANGUES_LIBREOFFICE = { fr_FR: 1036, en_GB: 2057, en_US: 1033 };
const UTF8 = 76;
const UTF16 = 65535;

export const VARIANTES = [
  { demo: 'atelier', locale: 'fr_FR', separateur: ';' },
  { demo: 'atelier', locale: 'fr_FR', separateur: ',' },
  { demo: 'studio', locale: 'en_GB', separateur: ';' },
  { demo: 'studio', locale: 'en_GB', separateur: ',' },
  { demo: 'studio', locale: 'en_US', separateur: ';' },
  { demo: 'studio', locale: 'en_US', separateur: ',' },
  { demo: 'atelier', locale: 'fr_FR', separateur: '\t', unicode: true },
];

const NOMS_SEPARATEURS = { ';': 'point-virgule', ',': 'virgule', '\t': 'tabulation' };
export const nomVariante = (v) => `${v.demo}-${v.locale}-${NOMS_SEPARATEURS[v.separateur]}${v.unicode ? '-utf16.txt' : '.csv'}`;
export const nomOriginal = (demo) => `${demo}-export.csv`;

// Texts a spreadsheet could take for formulas, numbers or dates, added to the demonstration.
const PIEGES = [
  { titre: '-3 jours de marge sur la livraison', description: '=A1+B1 ; "formule" gardée\nseconde ligne', duree_h: 0.5,
    priorite: 'basse', echeance: '2026-03-05', etiquettes: ['@équipe', 'été'] },
  { titre: '=SOMME(A1:A3) à vérifier', priorite: 'haute', echeance: '2026-12-31', etiquettes: ['+1'] },
  { titre: '+33 6 12 34 56 78 : rappeler', duree_h: 1000, echeance: '2026-01-02' },
  { titre: '@Léa 🙂 relire', description: 'deux  espaces  gardés', echeance: '2026-11-07' },
];

// The demonstration as the files were made from: set on `JOUR`, with the traps above.
export function planningDe(demo) {
  const texte = readFileSync(path.join(DEPOT, 'demonstrations', DEMONSTRATIONS[demo].fichier), 'utf8');
  const lu = lirePlanning(texte);
  if (!lu.ok) throw new Error(`${demo} : ${lu.erreur}`);
  const planning = recalerDemonstration(lu.planning, JOUR);
  const projet = planning.projets[0].id;
  for (const piege of PIEGES) planning.taches.push(nouvelleTache({ ...piege, projet }));
  return planning;
}

export function exportDe(demo, planning = planningDe(demo)) {
  const avant = langue();
  choisirLangue(DEMONSTRATIONS[demo].langue);
  try {
    return exporterTaches(planning, planning.taches);
  } finally {
    choisirLangue(avant);
  }
}

export function libreofficePresent() {
  try {
    execFileSync('soffice', ['--version'], { stdio: 'pipe', timeout: 60_000 });
    return true;
  } catch {
    return false;
  }
}

// The export's text through Calc: a Buffer of the file it saves (UTF-8, or UTF-16 for the
// "Unicode text" variant). `profils` is a folder for LibreOffice's user profiles, one per
// locale, kept between calls.
export function passerParLeTableur(texte, variante, profils) {
  const travail = mkdtempSync(path.join(tmpdir(), 'ostrel-tableur-'));
  try {
    const env = { ...process.env, LC_ALL: `${variante.locale}.UTF-8`, LANG: `${variante.locale}.UTF-8`, LANGUAGE: '' };
    const profil = pathToFileURL(path.join(profils, variante.locale)).href;
    const soffice = (...args) => execFileSync('soffice', [`-env:UserInstallation=${profil}`, '--headless', '--norestore', ...args],
      { cwd: travail, env, stdio: 'pipe', timeout: 120_000 });
    writeFileSync(path.join(travail, 'export.csv'), texte);
    // Read as a user opening the file: ";" between cells, quotation marks, UTF-8, from row 1,
    // in the locale's language.
    soffice(`--infilter=CSV:59,34,${UTF8},1,,${LANGUES_LIBREOFFICE[variante.locale]}`, '--convert-to', 'xlsx', 'export.csv');
    mkdirSync(path.join(travail, 'sortie'));
    const separateur = variante.separateur.charCodeAt(0);
    soffice('--convert-to', `csv:Text - txt - csv (StarCalc):${separateur},34,${variante.unicode ? UTF16 : UTF8},1`,
      '--outdir', 'sortie', 'export.xlsx');
    const sortie = path.join(travail, 'sortie', 'export.csv');
    if (!existsSync(sortie)) throw new Error(`LibreOffice n'a rien écrit pour ${nomVariante(variante)}`);
    return readFileSync(sortie);
  } finally {
    rmSync(travail, { recursive: true, force: true });
  }
}

// The text the interface receives from the host for a file's bytes (UTF-16 with its mark, or
// UTF-8), for the files made here.
export function texteDuFichier(octets) {
  if (octets[0] === 0xff && octets[1] === 0xfe) return `\uFEFF${new TextDecoder('utf-16le').decode(octets.subarray(2))}`;
  return new TextDecoder('utf-8', { fatal: true }).decode(octets);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const dossier = path.resolve(process.argv[2] ?? DOSSIER_FIXTURES);
  mkdirSync(dossier, { recursive: true });
  const profils = mkdtempSync(path.join(tmpdir(), 'ostrel-profils-'));
  try {
    const exports = Object.fromEntries(Object.keys(DEMONSTRATIONS).map((demo) => [demo, exportDe(demo)]));
    for (const [demo, texte] of Object.entries(exports)) writeFileSync(path.join(dossier, nomOriginal(demo)), texte);
    for (const variante of VARIANTES) {
      writeFileSync(path.join(dossier, nomVariante(variante)), passerParLeTableur(exports[variante.demo], variante, profils));
      console.log(nomVariante(variante));
    }
  } finally {
    rmSync(profils, { recursive: true, force: true });
  }
}
