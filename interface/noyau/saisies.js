// Reading what was typed in a field: hours, durations, dates, codes and lines of text, as
// people write them. Each reader answers the value, null for an empty field, or `INVALIDE`.
import { nettoyerTexte } from './modele.js';
import { estDateValide, deuxChiffres } from './calendrier.js';

export const INVALIDE = Symbol('invalide');

// One line: cleaned, every run of white space (line breaks included) made one space.
export function ligneSimple(texte) {
  return nettoyerTexte(texte).replace(/\s+/gu, ' ');
}

// "7,5 h" → "7.5": the first comma is the decimal separator, a final "h" is the unit.
function sansUnite(texte) {
  return String(texte ?? '').trim().replace(',', '.').replace(/\s*h$/iu, '');
}

export function heuresSaisies(texte) {
  const s = sansUnite(texte);
  if (s === '') return null;
  if (!/^\d{1,2}(?:\.\d{1,2})?$/u.test(s)) return INVALIDE;
  const heures = Math.round(Number(s) * 100) / 100;
  return heures >= 0.25 && heures <= 24 ? heures : INVALIDE;
}

export function dureeSaisie(texte) {
  const s = sansUnite(texte);
  if (s === '') return null;
  if (!/^(?:\d+(?:\.\d*)?|\.\d+)$/u.test(s)) return INVALIDE;
  const duree = Number(s);
  const demi = duree * 2;
  if (!Number.isFinite(duree) || duree <= 0 || duree > 1000 || Math.abs(demi - Math.round(demi)) > 1e-9) return INVALIDE;
  return Math.round(demi) / 2;
}

// The date input's own value, or a day, a month and a year as people write them: 8/12/2026,
// 08.12.2026, 8-12-2026.
// A day and a month, then the year in four digits or two (27 is 2027), or none at all for a
// date of `annee` (the current year, given by the caller); "/", "." and "-" all separate.
export function dateSaisie(texte, annee = null) {
  const s = String(texte ?? '').trim();
  if (s === '') return null;
  if (/^\d{4}-\d{2}-\d{2}$/u.test(s)) return estDateValide(s) ? s : INVALIDE;
  const m = /^(\d{1,2})[/.-](\d{1,2})(?:[/.-](\d{4}|\d{2}))?$/u.exec(s);
  if (!m) return INVALIDE;
  const an = m[3] === undefined ? annee : m[3].length === 2 ? `20${m[3]}` : m[3];
  if (an === null) return INVALIDE;
  const date = `${an}-${deuxChiffres(m[2])}-${deuxChiffres(m[1])}`;
  return estDateValide(date) ? date : INVALIDE;
}

// A number of days: up to four digits, nothing else.
export const entierSaisi = (s) => (/^\d{1,4}$/u.test(s) ? Number(s) : INVALIDE);

// A code typed as "ré-1" is "RE1".
export function codeSaisi(texte) {
  return String(texte ?? '').normalize('NFD').replace(/[^A-Za-z0-9]/gu, '').toUpperCase();
}

// Initials typed with spaces or in small letters: "a b" is "AB".
export function initialesSaisies(texte) {
  return nettoyerTexte(texte).replace(/\s+/gu, '').toUpperCase();
}

// The working days with day `n` added or taken away, in order.
export function basculerJour(jours, n) {
  const liste = jours.includes(n) ? jours.filter((j) => j !== n) : [...jours, n];
  return liste.sort((a, b) => a - b);
}
