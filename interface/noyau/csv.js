// Tasks as CSV text: the columns and their headings, writing and reading cells, the value
// readers and the export. Pure: the host reads and writes the files and hands over decoded
// text; the analysis of a file to import is in `importcsv.js`.
import { t, nombre } from '../i18n/i18n.js';
import { nettoyerTexte } from './modele.js';
import { LIMITES, extrait } from './validation.js';
import { deuxChiffres as deux } from './calendrier.js';

export const SEPARATEUR = ';';
export const BOM = '\uFEFF';
export const CSV_LIGNES_MAX = 2000;
export const CSV_TAILLE_MAX = 2 * 1024 * 1024;

const CLES_IMPORT = ['ref', 'projet', 'titre', 'description', 'duree', 'priorite', 'echeance', 'etiquettes', 'dependances'];
const CLES_EXPORT = [...CLES_IMPORT, 'personne', 'date', 'statut'];

// Headings as `cleTexte` reduces them.
const RECONNUS = {
  ref: ['ref', 'reference', 'n°', 'numero', 'no.', 'no'],
  projet: ['projet', 'project'],
  titre: ['titre', 'tache', 'intitule', 'title', 'task'],
  description: ['description'],
  duree: ['duree estimee (h)', 'duree estimee', 'duree (h)', 'duree', 'estimated duration (h)', 'estimated duration',
    'duration (h)', 'duration'],
  priorite: ['priorite', 'priority'],
  echeance: ['echeance', 'date limite', 'deadline', 'due date'],
  etiquettes: ['etiquettes', 'etiquette', 'tags', 'tag'],
  dependances: ['depend de', 'dependances', 'depends on', 'dependencies'],
};
// Export columns that the import does not read, but compares with the planning's tasks.
const COMPARES = { personne: ['personne', 'person'], date: ['date prevue', 'planned date'] };
const COLONNE_DE_TITRE = new Map(Object.entries({ ...RECONNUS, ...COMPARES })
  .flatMap(([cle, titres]) => titres.map((titre) => [titre, cle])));

const PRIORITES_LUES = new Map([
  ...['haute', 'h', '1', 'elevee', 'urgent', 'urgente', 'high'].map((m) => [m, 'haute']),
  ...['moyenne', 'normale', 'm', 'n', '2', 'medium', 'normal'].map((m) => [m, 'moyenne']),
  ...['basse', 'b', '3', 'faible', 'low', 'l'].map((m) => [m, 'basse']),
]);

const colonne = (cle) => ({ cle, titre: t(`csv.col.${cle}`) });
export const colonnes = () => CLES_IMPORT.map(colonne);
export const colonnesExport = () => CLES_EXPORT.map(colonne);

export function cleTexte(s) {
  return (s ?? '').toString().normalize('NFD').replace(/[\u0300-\u036f]/gu, '').toLowerCase().replace(/\s+/gu, ' ').trim();
}

// The column a heading names, or undefined: one of the nine import columns, or "personne" and
// "date" of the export.
export const colonneDeTitre = (entete) => COLONNE_DE_TITRE.get(cleTexte(entete));
export const colonneImportee = (cle) => CLES_IMPORT.includes(cle);

// ── writing ──

// A spreadsheet would run a text beginning so as a formula: the writer puts an apostrophe in
// front, and the reader takes exactly that one away. Texts that already begin with
// apostrophes before such a character get one more, so that every text reads back as written.
const GARDE = /^'*[=+\-@\t\r]/u;
const GARDEE = /^'+[=+\-@\t\r]/u;
const sansGarde = (texte) => (GARDEE.test(texte) ? texte.slice(1) : texte);

export function cellule(valeur) {
  let texte = valeur === null || valeur === undefined ? '' : String(valeur);
  if (GARDE.test(texte)) texte = `'${texte}`;
  if (/[";\r\n]/u.test(texte)) texte = `"${texte.replaceAll('"', '""')}"`;
  return texte;
}

export function ecrireCsv(lignes) {
  return BOM + lignes.map((ligne) => ligne.map(cellule).join(SEPARATEUR) + '\r\n').join('');
}

export function modeleVierge() {
  return ecrireCsv([colonnes().map((c) => c.titre)]);
}

export function dateTexte(date) {
  if (date === null || date === undefined) return '';
  const [a, m, j] = date.split('-');
  return `${j}/${m}/${a}`;
}

function placementTexte(placement) {
  if (!placement) return '';
  return placement.type === 'jour' ? dateTexte(placement.date) : t('csv.semaineDu', { d: dateTexte(placement.debut) });
}

export function exporterTaches(planning, taches) {
  const noms = (liste) => new Map(liste.map((x) => [x.id, x.nom]));
  const projets = noms(planning.projets);
  const personnes = noms(planning.personnes);
  const numeros = new Map(taches.map((tache, i) => [tache.id, i + 1]));
  const lignes = [colonnesExport().map((c) => c.titre)];
  taches.forEach((tache, i) => {
    lignes.push([
      i + 1,
      projets.get(tache.projet) ?? '',
      tache.titre,
      tache.description,
      tache.duree_h === null ? '' : nombre(tache.duree_h),
      tache.priorite === null ? '' : t(`priorite.${tache.priorite}`),
      dateTexte(tache.echeance),
      tache.etiquettes.join(', '),
      tache.dependances.filter((id) => numeros.has(id)).map((id) => numeros.get(id)).join(', '),
      tache.personne === null ? '' : personnes.get(tache.personne) ?? '',
      placementTexte(tache.placement),
      t(`statut.${tache.statut}`),
    ]);
  });
  return ecrireCsv(lignes);
}

// ── reading ──

function separateurDe(texte) {
  const fin = texte.indexOf('\n');
  const ligne = fin === -1 ? texte : texte.slice(0, fin);
  if (ligne.includes(';')) return ';';
  const tabs = ligne.split('\t').length - 1;
  const virgules = ligne.split(',').length - 1;
  if (tabs > virgules) return '\t';
  return virgules > 0 ? ',' : ';';
}

export function lireCsv(texte) {
  if (texte.startsWith(BOM)) texte = texte.slice(1);
  const separateur = separateurDe(texte);
  const lignes = [];
  let ligne = [];
  let cellule = '';
  let entreGuillemets = false;
  const finirCellule = () => { ligne.push(sansGarde(cellule)); cellule = ''; };
  const finirLigne = () => { finirCellule(); lignes.push(ligne); ligne = []; };
  for (let i = 0; i < texte.length; i++) {
    const c = texte[i];
    if (entreGuillemets) {
      if (c !== '"') {
        // Copy the whole run up to the next quotation mark at once: cells may be long.
        const suivant = texte.indexOf('"', i);
        const fin = suivant === -1 ? texte.length : suivant;
        cellule += texte.slice(i, fin);
        i = fin - 1;
      } else if (texte[i + 1] === '"') {
        cellule += '"';
        i++;
      } else {
        entreGuillemets = false;
      }
      continue;
    }
    if (c === '"' && cellule === '') {
      entreGuillemets = true;
    } else if (c === separateur) {
      finirCellule();
      continue;
    } else if (c === '\n' || c === '\r') {
      if (c === '\r' && texte[i + 1] === '\n') i++;
      finirLigne();
      continue;
    } else {
      cellule += c;
    }
  }
  if (cellule !== '' || ligne.length > 0) finirLigne();
  return { separateur, lignes };
}

// Set through setUTCFullYear: Date.UTC would read the years 0 to 99 as 1900 to 1999.
const existe = (a, m, j) => {
  const d = new Date(0);
  d.setUTCFullYear(a, m - 1, j);
  return d.getUTCFullYear() === a && d.getUTCMonth() === m - 1 && d.getUTCDate() === j;
};

// Day first, a two-digit year is of the 2000s: a spreadsheet writes 30/12/2026 back as
// 30/12/26, and the planning's years are 2000 to 2100 anyway.
export function lireDate(s) {
  const texte = (s ?? '').trim();
  let m = /^(\d{4})-(\d{1,2})-(\d{1,2})$/u.exec(texte);
  let a, mois, j;
  if (m) [a, mois, j] = [m[1], m[2], m[3]];
  else {
    m = /^(\d{1,2})[/.-](\d{1,2})[/.-](\d{2}|\d{4})$/u.exec(texte);
    if (!m) return null;
    [j, mois, a] = [m[1], m[2], m[3].length === 2 ? `20${m[3]}` : m[3]];
  }
  if (!existe(Number(a), Number(mois), Number(j))) return null;
  return `${a}-${deux(Number(mois))}-${deux(Number(j))}`;
}

// The placement an export's "Date prévue" cell describes, in either language: { type: 'jour',
// date } or { type: 'semaine', debut }, or null when the text reads as neither.
const SEMAINE_DU = /^(?:semaine du|week of) (.+)$/u;
export function lirePlacement(s) {
  const date = lireDate(s);
  if (date !== null) return { type: 'jour', date };
  const semaine = SEMAINE_DU.exec(cleTexte(s));
  const debut = semaine ? lireDate(semaine[1]) : null;
  return debut === null ? null : { type: 'semaine', debut };
}

// { valeur, erreur, avertissement }: the duration in hours or null, and its message if any.
export function lireDuree(s) {
  const brut = (s ?? '').trim();
  const texte = brut.replace(/\s*[hH]$/u, '').replace(',', '.');
  if (texte === '') return { valeur: null };
  if (!/^(\d+(\.\d*)?|\.\d+)$/u.test(texte)) return { valeur: null, erreur: t('csv.dureeInvalide', { s: extrait(brut) }) };
  const lue = Number(texte);
  if (!(lue >= 0 && lue <= LIMITES.dureeMax)) return { valeur: null, erreur: t('csv.dureeInvalide', { s: extrait(brut) }) };
  const valeur = Math.round(lue * 2) / 2;
  if (valeur === lue) return { valeur };
  return { valeur, avertissement: t('csv.dureeArrondie', { de: nombre(lue), a: nombre(valeur) }) };
}

// { valeur, avertissement }
export function lirePriorite(s) {
  const cle = cleTexte(s);
  if (cle === '') return { valeur: 'moyenne' };
  const valeur = PRIORITES_LUES.get(cle);
  if (valeur) return { valeur };
  return { valeur: 'moyenne', avertissement: t('csv.prioriteInconnue', { s: extrait((s ?? '').trim()) }) };
}

export function lireListe(s) {
  return (s ?? '').split(/[,;]/u).map(nettoyerTexte).filter((x) => x !== '');
}
