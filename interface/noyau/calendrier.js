// Days, weeks, public holidays and the hours a person really has on a day.
// Every computation runs on UTC midnights: a day is always 86 400 000 ms long there, so local
// summer-time changes never shift a result. Only `maintenant` reads the clock, and `aujourdhui`
// through it: the page, the exported page and their tests have one source of the present.
import { t } from '../i18n/i18n.js';

const MS_JOUR = 86_400_000;
const FORME_DATE = /^\d{4}-\d{2}-\d{2}$/;

// Date text → UTC day number (days since 1970-01-01), read from the fixed positions of the text.
function numeroJour(date) {
  return Date.UTC(+date.slice(0, 4), +date.slice(5, 7) - 1, +date.slice(8, 10)) / MS_JOUR;
}

function texteJour(numero) {
  return new Date(numero * MS_JOUR).toISOString().slice(0, 10);
}

// 7 → "07", for dates and times.
export const deuxChiffres = (n) => String(n).padStart(2, '0');

// The present instant, as a Date: the one read of the wall clock, for every timestamp.
export function maintenant() {
  return new Date();
}

export function aujourdhui(instant = maintenant()) {
  const d = new Date(instant);
  return `${d.getFullYear()}-${deuxChiffres(d.getMonth() + 1)}-${deuxChiffres(d.getDate())}`;
}

export function estDateValide(valeur) {
  if (typeof valeur !== 'string' || !FORME_DATE.test(valeur)) return false;
  const annee = +valeur.slice(0, 4);
  if (annee < 2000 || annee > 2100) return false;
  return texteJour(numeroJour(valeur)) === valeur;
}

export function ajouterJours(date, n) {
  return texteJour(numeroJour(date) + n);
}

export function ecartJours(de, a) {
  return Math.round(numeroJour(a) - numeroJour(de));
}

// 1970-01-01 was a Thursday (4).
export function jourSemaine(date) {
  return ((((numeroJour(date) + 3) % 7) + 7) % 7) + 1;
}

export function joursDe(debut, n) {
  const premier = numeroJour(debut);
  const jours = [];
  for (let i = 0; i < n; i++) jours.push(texteJour(premier + i));
  return jours;
}

export function debutSemaine(date, premierJour = 1) {
  return ajouterJours(date, -((jourSemaine(date) - premierJour + 7) % 7));
}

// Whether a date falls in the seven days of the week that starts on `debut`.
export const dansLaSemaine = (debut, date) => debut <= date && date <= ajouterJours(debut, 6);

// The week belongs to the year of its Thursday.
export function numeroSemaineIso(date) {
  const jeudi = ajouterJours(date, 4 - jourSemaine(date));
  return Math.floor(ecartJours(`${jeudi.slice(0, 4)}-01-01`, jeudi) / 7) + 1;
}

// Anonymous Gregorian algorithm (Meeus/Jones/Butcher), whole-number divisions throughout.
export function paques(annee) {
  const a = annee % 19;
  const b = Math.floor(annee / 100);
  const c = annee % 100;
  const d = Math.floor(b / 4);
  const e = b % 4;
  const f = Math.floor((b + 8) / 25);
  const g = Math.floor((b - f + 1) / 3);
  const h = (19 * a + b - d - g + 15) % 30;
  const i = Math.floor(c / 4);
  const k = c % 4;
  const l = (32 + 2 * e + 2 * i - h - k) % 7;
  const m = Math.floor((a + 11 * h + 22 * l) / 451);
  const mois = Math.floor((h + l - 7 * m + 114) / 31);
  const jour = ((h + l - 7 * m + 114) % 31) + 1;
  return `${annee}-${deuxChiffres(mois)}-${deuxChiffres(jour)}`;
}

// A row is either a fixed day ('MM-JJ') or an offset from Easter Sunday.
const fixe = (mmjj, cle, depuis = 2000) => ({ mmjj, cle, depuis });
const mobile = (ecart, cle) => ({ ecart, cle });

const LIGNES = {
  FR: [
    fixe('01-01', 'ferie.jourAn'), mobile(1, 'ferie.lundiPaques'), fixe('05-01', 'ferie.travail'),
    fixe('05-08', 'ferie.victoire'), mobile(39, 'ferie.ascension'), mobile(50, 'ferie.lundiPentecote'),
    fixe('07-14', 'ferie.nationale'), fixe('08-15', 'ferie.assomption'), fixe('11-01', 'ferie.toussaint'),
    fixe('11-11', 'ferie.armistice1918'), fixe('12-25', 'ferie.noel'),
  ],
  BE: [
    fixe('01-01', 'ferie.nouvelAn'), mobile(1, 'ferie.lundiPaques'), fixe('05-01', 'ferie.travail'),
    mobile(39, 'ferie.ascension'), mobile(50, 'ferie.lundiPentecote'), fixe('07-21', 'ferie.nationale'),
    fixe('08-15', 'ferie.assomption'), fixe('11-01', 'ferie.toussaint'), fixe('11-11', 'ferie.armistice'),
    fixe('12-25', 'ferie.noel'),
  ],
  CH: [
    fixe('01-01', 'ferie.nouvelAn'), mobile(-2, 'ferie.vendrediSaint'), mobile(1, 'ferie.lundiPaques'),
    mobile(39, 'ferie.ascension'), mobile(50, 'ferie.lundiPentecote'), fixe('08-01', 'ferie.nationale'),
    fixe('12-25', 'ferie.noel'), fixe('12-26', 'ferie.saintEtienne'),
  ],
  LU: [
    fixe('01-01', 'ferie.nouvelAn'), mobile(1, 'ferie.lundiPaques'), fixe('05-01', 'ferie.travail'),
    fixe('05-09', 'ferie.europe', 2019), mobile(39, 'ferie.ascension'), mobile(50, 'ferie.lundiPentecote'),
    fixe('06-23', 'ferie.nationale'), fixe('08-15', 'ferie.assomption'), fixe('11-01', 'ferie.toussaint'),
    fixe('12-25', 'ferie.noel'), fixe('12-26', 'ferie.saintEtienne'),
  ],
  DE: [
    fixe('01-01', 'ferie.nouvelAn'), mobile(-2, 'ferie.vendrediSaint'), mobile(1, 'ferie.lundiPaques'),
    fixe('05-01', 'ferie.travail'), mobile(39, 'ferie.ascension'), mobile(50, 'ferie.lundiPentecote'),
    fixe('10-03', 'ferie.uniteAllemande'), fixe('12-25', 'ferie.noel'), fixe('12-26', 'ferie.lendemainNoel'),
  ],
};

// Two rows on the same date make one holiday named by the later row (Map.set keeps the first
// position and takes the later value).
function regle(lignes) {
  return (annee) => {
    const dimanche = paques(annee);
    const feries = new Map();
    for (const ligne of lignes) {
      if (ligne.mmjj !== undefined) {
        if (annee >= ligne.depuis) feries.set(`${annee}-${ligne.mmjj}`, ligne.cle);
      } else {
        feries.set(ajouterJours(dimanche, ligne.ecart), ligne.cle);
      }
    }
    return feries;
  };
}

export const CALENDRIERS = Object.freeze(Object.fromEntries(
  Object.entries(LIGNES).map(([code, lignes]) => [code, regle(lignes)])));

export function nomCalendrier(code) {
  return t(`pays.${code}`);
}

// Keys, never names, so that a change of language needs no reset.
const cacheFeries = new Map();

export function feriesAnnee(code, annee) {
  const cle = `${code}:${annee}`;
  let feries = cacheFeries.get(cle);
  if (feries === undefined) {
    if (!Object.hasOwn(CALENDRIERS, code)) throw new Error(`calendrier inconnu : ${code}`);
    feries = CALENDRIERS[code](annee);
    cacheFeries.set(cle, feries);
  }
  return feries;
}

// A null person gives the team's own settings.
export function reglagesEffectifs(planning, personne) {
  const equipe = planning.reglages.equipe;
  if (!personne) {
    return {
      heures_par_jour: equipe.heures_par_jour,
      jours_travailles: equipe.jours_travailles,
      feries: equipe.feries,
      feries_ajoutes: [...equipe.feries_ajoutes],
      feries_retires: [...equipe.feries_retires],
    };
  }
  return {
    heures_par_jour: personne.heures_par_jour ?? equipe.heures_par_jour,
    jours_travailles: personne.jours_travailles ?? equipe.jours_travailles,
    feries: personne.feries ?? equipe.feries,
    feries_ajoutes: [...equipe.feries_ajoutes, ...personne.feries_ajoutes],
    feries_retires: [...equipe.feries_retires, ...personne.feries_retires],
  };
}

export function jourFerie(reglages, date) {
  if (reglages.feries_retires.includes(date)) return null;
  const ajoute = reglages.feries_ajoutes.find((jour) => jour.date === date);
  if (ajoute) return ajoute.nom;
  const cle = feriesAnnee(reglages.feries, +date.slice(0, 4)).get(date);
  return cle === undefined ? null : t(cle);
}

function indisponibiliteSelon(reglages, personne, date) {
  const ferie = jourFerie(reglages, date);
  if (ferie !== null) return { type: 'ferie', nom: ferie, partielle: false };
  if (!reglages.jours_travailles.includes(jourSemaine(date))) return { type: 'repos', partielle: false };
  const absence = personne?.absences.find((a) => a.debut <= date && date <= a.fin);
  if (absence) {
    return { type: 'absence', partielle: absence.demi_journee !== null, demi_journee: absence.demi_journee };
  }
  return null;
}

function capaciteSelon(reglages, personne, date) {
  const indispo = indisponibiliteSelon(reglages, personne, date);
  if (indispo === null) return reglages.heures_par_jour;
  return indispo.partielle ? reglages.heures_par_jour / 2 : 0;
}

export function indisponibilite(planning, personne, date) {
  return indisponibiliteSelon(reglagesEffectifs(planning, personne), personne, date);
}

export function capaciteJour(planning, personne, date) {
  return capaciteSelon(reglagesEffectifs(planning, personne), personne, date);
}

export function capaciteSemaine(planning, personne, debut) {
  const reglages = reglagesEffectifs(planning, personne);
  let total = 0;
  for (const date of joursDe(debut, 7)) total += capaciteSelon(reglages, personne, date);
  return total;
}

// Stops once the count passes `plafond`: callers only compare with it, and the dates may be
// years apart.
export function joursOuvresEntre(planning, de, a, plafond = Infinity) {
  const equipe = planning.reglages.equipe;
  // A team that works no day of the week has none between any two dates: walking the years
  // up to a far deadline, task after task, would only find that out slowly.
  if (equipe.jours_travailles.length === 0) return 0;
  const fin = numeroJour(a);
  let compte = 0;
  for (let n = numeroJour(de) + 1; n <= fin; n++) {
    if (compte > plafond) break;
    const date = texteJour(n);
    if (equipe.jours_travailles.includes(jourSemaine(date)) && jourFerie(equipe, date) === null) compte++;
  }
  return compte;
}
