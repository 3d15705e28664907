// The form fields of the side panel that a command reads when it runs (the new absence, the
// day to add): their value, a date typed in them, a day with its name.
import { t } from '../i18n/i18n.js';
import { INVALIDE, ligneSimple, dateSaisie } from '../noyau/saisies.js';
import { aujourdhui } from '../noyau/calendrier.js';

const champDuPanneau = (nom) => document.querySelector(`#panneau [name="${nom}"]`);
export const valeurDe = (nom) => champDuPanneau(nom)?.value ?? '';
// The date typed in a field, day first: null when empty, INVALIDE when it reads as no date.
export const dateDe = (nom) => dateSaisie(valeurDe(nom), aujourdhui().slice(0, 4));

// The day typed to add as not worked, and its name ("Non travaillé" when none is given).
export function jourSaisi() {
  const date = dateDe('ferie-date');
  const nom = ligneSimple(valeurDe('ferie-nom'));
  return { date: date === INVALIDE ? null : date, nom: nom === '' ? t('grille.nonTravaille') : nom };
}

export const parDate = (a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : 0);
export const basculerDate = (liste, date) => (liste.includes(date) ? liste.filter((d) => d !== date) : [...liste, date].sort());
