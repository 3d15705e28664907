// Dates, hours and periods written in the current language. Every text is looked up when it
// is built, so a change of language shows at the next render.
import { t, nombre } from '../i18n/i18n.js';
import { ajouterJours, jourSemaine, numeroSemaineIso } from '../noyau/calendrier.js';

export const jours = () => t('date.jours');
export const moisListe = () => t('date.mois');

const jourDuMois = (date) => Number(date.slice(8, 10));
const nomJour = (date) => jours()[jourSemaine(date) - 1];

// A date text or a month number (1 = January).
export function moisCourt(dateOuMois) {
  const mois = typeof dateOuMois === 'number' ? dateOuMois : Number(dateOuMois.slice(5, 7));
  return moisListe()[mois - 1];
}

export const court = (date) => t('date.court', { j: date.slice(8, 10), m: date.slice(5, 7) });
// A date as a date field holds it, day first in both languages ("08/12/2026"), and as
// `dateSaisie` reads it back; nothing for no date.
export const dateEnSaisie = (date) => (date ? `${court(date)}/${date.slice(0, 4)}` : '');
export const jourTexte = (date) => t('date.jourTexte', { js: nomJour(date), j: jourDuMois(date) });
export const dateLongue = (date) => t('date.longue', { js: nomJour(date), j: jourDuMois(date), m: moisCourt(date) });
// The long date, followed by its year when that is not the year of `jour` (today, say).
export const dateLongueAnnee = (date, jour) => (date.slice(0, 4) === jour.slice(0, 4) ? dateLongue(date) : `${dateLongue(date)} ${date.slice(0, 4)}`);
export const jourMois = (date) => t('date.jourMois', { j: jourDuMois(date), m: moisCourt(date) });
export const nombreTexte = (n) => nombre(n);
export const heuresTexte = (n) => t('date.heures', { n: nombre(n) });

// "09:05" as a meeting stores it, written the language's way; nothing for no hour.
export function heureDeTexte(hhmm) {
  const [h, m] = String(hhmm ?? '').split(':');
  return h && m ? t('date.heureMinute', { h, m }) : '';
}

// The week's fourth day carries the ISO number, whatever day the week starts on.
export const numeroSemaine = (debut) => numeroSemaineIso(ajouterJours(debut, 3));

export function intervalle(debut, fin) {
  const memeAnnee = debut.slice(0, 4) === fin.slice(0, 4);
  const gauche = memeAnnee && debut.slice(5, 7) === fin.slice(5, 7) ? String(jourDuMois(debut)) : jourMois(debut);
  const droite = memeAnnee ? jourMois(fin) : `${jourMois(fin)} ${fin.slice(0, 4)}`;
  return t('date.intervalle', { gauche, droite });
}

export function joursTravaillesTexte(liste) {
  const tries = [...new Set(liste)].sort((a, b) => a - b);
  const noms = jours();
  if (tries.length === 5 && tries.every((jour, i) => jour === i + 1)) return t('date.lunVen');
  if (tries.every((jour) => jour <= 5)) {
    const manquants = [1, 2, 3, 4, 5].filter((jour) => !tries.includes(jour));
    return t('date.sauf', { jours: manquants.map((jour) => noms[jour - 1]).join(', ') });
  }
  return tries.map((jour) => noms[jour - 1]).join(', ');
}

// A person record or a name.
export function prenom(personneOuNom) {
  const nom = typeof personneOuNom === 'string' ? personneOuNom : personneOuNom?.nom ?? '';
  return nom.split(' ')[0];
}

// `affichage`: {vue, echelle, debut, tableau} (the display state or a render context's).
export function textePeriode(affichage) {
  const { vue, echelle, debut, tableau } = affichage.affichage ?? affichage;
  if (vue === 'kanban' && !tableau) return t('app.periodeKanban');
  if (echelle === 'semaine') {
    return t('app.periodeSemaine', {
      de: numeroSemaine(debut), a: numeroSemaine(ajouterJours(debut, 21)), periode: intervalle(debut, ajouterJours(debut, 27)),
    });
  }
  return t('app.periodeJour', { n: numeroSemaine(debut), periode: intervalle(debut, ajouterJours(debut, 6)) });
}

const ATTRIBUTS_TRADUITS = [
  ['data-t', (element, texte) => { element.textContent = texte; }],
  ['data-t-title', (element, texte) => element.setAttribute('title', texte)],
  ['data-t-aria', (element, texte) => element.setAttribute('aria-label', texte)],
  ['data-t-placeholder', (element, texte) => element.setAttribute('placeholder', texte)],
];

export function traduirePage(racine = document) {
  for (const [attribut, appliquer] of ATTRIBUTS_TRADUITS) {
    for (const element of racine.querySelectorAll(`[${attribut}]`)) appliquer(element, String(t(element.getAttribute(attribut))));
  }
  const documentRacine = racine.ownerDocument ?? racine;
  if (documentRacine.documentElement) documentRacine.documentElement.setAttribute('lang', t('langue.code'));
}
