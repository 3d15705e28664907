// Strict validation of a planning, its reading from and writing to the text of a file.
// Nothing is ever repaired: the first broken rule is reported with its path and the document
// is left as it was.
import { t, nombre } from '../i18n/i18n.js';
import { FORMAT, VERSION_FORMAT, STATUTS, PRIORITES, DEMI_JOURNEES, PREFIXES, LONGUEUR_IDENTIFIANT } from './modele.js';
import { estDateValide, debutSemaine, CALENDRIERS } from './calendrier.js';
import { boucle } from './dependances.js';
import { migrerSansCopie } from './migration.js';

export const LIMITES = Object.freeze({
  tailleFichier: 20 * 1024 * 1024,
  personnes: 50,
  projets: 200,
  taches: 10_000,
  absences: 500,
  feriesManuels: 200,
  etiquettes: 20,
  dependances: 50,
  nomPlanning: 100,
  nomPersonne: 80,
  nomProjet: 80,
  nomFerie: 60,
  motifAbsence: 80,
  titre: 200,
  description: 5000,
  etiquette: 40,
  dureeMax: 1000,
  heuresParJourMax: 24,
  seuilEcheanceMax: 60,
  ordreMax: 1_000_000,
  champsProjet: 30,
  nomChamp: 40,
  valeurChamp: 200,
  descriptionProjet: 500,
  reunions: 2000,
  nomReunion: 80,
  bloqueeJoursMax: 365,
});

const INITIALES_MAX = 3;
const JOURS_MAX = 7;

export class ErreurValidation extends Error {
  constructor(chemin, texte) {
    super(`${chemin}${t('ponct.deuxPoints')}${texte}`);
    this.name = 'ErreurValidation';
    this.chemin = chemin;
    // What is wrong, without the path: for a sentence of one's own around it.
    this.texte = texte;
  }
}

const propre = (objet, cle) => Object.prototype.hasOwnProperty.call(objet, cle);

function echec(chemin, suffixe, texte) {
  throw new ErreurValidation(chemin + suffixe, texte);
}

// ── JSON text ──

// Shortest text that reads back to the same double, never with an exponent.
function ecrireNombre(n) {
  if (!Number.isFinite(n)) return 'null';
  if (n === 0) return '0';
  const brut = String(n);
  const e = brut.indexOf('e');
  if (e < 0) return brut;
  const signe = brut[0] === '-' ? '-' : '';
  const mantisse = brut.slice(signe.length, e);
  const exposant = Number(brut.slice(e + 1));
  const point = mantisse.indexOf('.');
  const chiffres = mantisse.replace('.', '');
  const position = (point < 0 ? mantisse.length : point) + exposant;
  if (position <= 0) return `${signe}0.${'0'.repeat(-position)}${chiffres}`;
  if (position >= chiffres.length) return signe + chiffres + '0'.repeat(position - chiffres.length);
  return `${signe}${chiffres.slice(0, position)}.${chiffres.slice(position)}`;
}

const ignore = (v) => v === undefined || typeof v === 'function' || typeof v === 'symbol';

// The compact JSON form of any value, for messages that quote it. Iterative, so that a deeply
// nested value from a file cannot exhaust the call stack as JSON.stringify would.
function ecrireJson(racine) {
  const sortie = [];
  const pile = [];
  const ouverts = new Set();
  const ecrire = (v) => {
    if (v === null || typeof v !== 'object') {
      if (typeof v === 'number') sortie.push(ecrireNombre(v));
      else if (typeof v === 'string') sortie.push(JSON.stringify(v));
      else if (typeof v === 'boolean') sortie.push(v ? 'true' : 'false');
      else sortie.push('null');
      return;
    }
    if (ouverts.has(v)) throw new TypeError('structure circulaire');
    const liste = Array.isArray(v);
    const cles = liste ? null : Object.keys(v).filter((k) => !ignore(v[k]));
    sortie.push(liste ? '[' : '{');
    ouverts.add(v);
    pile.push({ v, cles, i: 0 });
  };
  ecrire(racine);
  while (pile.length > 0) {
    const cadre = pile[pile.length - 1];
    const taille = cadre.cles ? cadre.cles.length : cadre.v.length;
    if (cadre.i === taille) {
      pile.pop();
      ouverts.delete(cadre.v);
      sortie.push(cadre.cles ? '}' : ']');
      continue;
    }
    if (cadre.i > 0) sortie.push(',');
    const i = cadre.i++;
    if (cadre.cles) {
      const cle = cadre.cles[i];
      sortie.push(JSON.stringify(cle) + ':');
      ecrire(cadre.v[cle]);
    } else {
      const element = cadre.v[i];
      ecrire(ignore(element) ? null : element);
    }
  }
  return sortie.join('');
}

const texteJson = (v) => (v === undefined ? 'undefined' : ecrireJson(v));

// A message quotes at most this many characters of a name or value from the file: a member
// name of 19 MiB would otherwise become a status line of 19 million characters. A lone half
// of a pair (a member name may hold one) is quoted as U+FFFD: the message itself must stay a
// text the host can carry.
const CITATION_MAX = 80;
export function extrait(s) {
  let fin = s.length;
  if (s.length > CITATION_MAX) {
    fin = 0;
    for (let n = 0; n < CITATION_MAX && fin < s.length; n++) {
      const c = s.charCodeAt(fin);
      fin += c >= 0xd800 && c <= 0xdbff && fin + 1 < s.length && (s.charCodeAt(fin + 1) & 0xfc00) === 0xdc00 ? 2 : 1;
    }
  }
  const cite = fin >= s.length ? s : `${s.slice(0, fin)}…`;
  return bienForme(cite) ? cite : cite.replace(DEMI_CARACTERES, '\ufffd');
}

// ── elementary checks ──

function objet(v, chemin, suffixe = '') {
  if (v === null || typeof v !== 'object' || Array.isArray(v)) echec(chemin, suffixe, t('val.objet'));
}

// Unknown members first, in the object's order, then missing ones, in the expected order.
function champsExacts(v, attendus, chemin, suffixe = '') {
  objet(v, chemin, suffixe);
  const cles = Object.keys(v);
  if (cles.length === attendus.length) {
    let memeOrdre = true;
    for (let i = 0; i < cles.length; i++) if (cles[i] !== attendus[i]) { memeOrdre = false; break; }
    if (memeOrdre) return;
  }
  for (const cle of cles) if (!attendus.includes(cle)) echec(chemin, suffixe, t('val.champInconnu', { cle: extrait(cle) }));
  for (const cle of attendus) if (!propre(v, cle)) echec(chemin, suffixe, t('val.champManquant', { cle }));
}

function longueurPoints(s) {
  let n = s.length;
  for (let i = 0; i < s.length - 1; i++) {
    const c = s.charCodeAt(i);
    if (c >= 0xd800 && c <= 0xdbff) {
      const d = s.charCodeAt(i + 1);
      if (d >= 0xdc00 && d <= 0xdfff) { n--; i++; }
    }
  }
  return n;
}

// Below U+0300 every character is its own NFC form and none is forbidden but the C0/C1 controls,
// so most texts are settled by one scan.
const ORDINAIRE = /^[\u0020-\u007e\u00a0-\u02ff]*$/;
const PEUT_CHANGER_NFC = /[^\u0000-\u02ff]/;
const CONTROLE = /[\u0000-\u0008\u000b-\u001f\u007f-\u009f\u200b-\u200f\u202a-\u202e\u2060-\u2064\u2066-\u2069\ufeff]/;
const RETOUR = /[\n\t]/;
// Half of a UTF-16 pair alone: the text has no UTF-8 form, so the host could not write it.
const DEMI_CARACTERE = /[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/;
const bienForme = typeof ''.isWellFormed === 'function' ? (v) => v.isWellFormed() : (v) => !DEMI_CARACTERE.test(v);
const DEMI_CARACTERES = new RegExp(DEMI_CARACTERE.source, 'g');
const ESPACE = /^\s$/;

const espace = (c) => (c <= 0x20 ? c === 0x20 || (c >= 0x09 && c <= 0x0d) : c >= 0x7f && ESPACE.test(String.fromCharCode(c)));

function texte(v, chemin, suffixe, min, max, uneLigne = true) {
  if (typeof v !== 'string') echec(chemin, suffixe, t('val.texte'));
  if (min > 0 && v.length === 0) echec(chemin, suffixe, t('val.texteVide'));
  if (v.length > max) {
    const n = longueurPoints(v);
    if (n > max) echec(chemin, suffixe, t('val.texteLong', { n, max }));
  }
  if (v.length === 0) return;
  if (!ORDINAIRE.test(v)) {
    if (PEUT_CHANGER_NFC.test(v) && v.normalize('NFC') !== v) echec(chemin, suffixe, t('val.nfc'));
    if (CONTROLE.test(v)) echec(chemin, suffixe, t('val.controle'));
    if (!bienForme(v)) echec(chemin, suffixe, t('val.demiCaractere'));
    if (uneLigne && RETOUR.test(v)) echec(chemin, suffixe, t('val.retour'));
  }
  if (uneLigne && (espace(v.charCodeAt(0)) || espace(v.charCodeAt(v.length - 1)))) {
    echec(chemin, suffixe, t('val.espaces'));
  }
}

function nombreBorne(v, chemin, suffixe, min, max, { entier = false, pas = 0 } = {}) {
  if (typeof v !== 'number' || !Number.isFinite(v)) echec(chemin, suffixe, t('val.nombre'));
  if (entier && !Number.isInteger(v)) echec(chemin, suffixe, t('val.entier'));
  if (v < min || v > max) {
    echec(chemin, suffixe, t('val.bornes', { v: ecrireNombre(v), min: ecrireNombre(min), max: ecrireNombre(max) }));
  }
  if (pas > 0) {
    const q = v / pas;
    if (Math.abs(q - Math.round(q)) > 1e-9) echec(chemin, suffixe, t('val.pas', { pas: nombre(pas) }));
  }
}

// A file repeats the same few hundred days over and over; the valid ones (at most some 37 000
// between 2000 and 2100) are remembered.
const datesValides = new Set();
function date(v, chemin, suffixe = '') {
  if (datesValides.has(v)) return;
  if (!estDateValide(v)) echec(chemin, suffixe, t('val.date'));
  datesValides.add(v);
}

function liste(v, max, chemin, suffixe = '') {
  if (!Array.isArray(v)) echec(chemin, suffixe, t('val.liste'));
  if (v.length > max) echec(chemin, suffixe, t('val.listeLongue', { n: v.length, max }));
}

function choix(v, possibles, chemin, suffixe = '') {
  if (!possibles.includes(v)) echec(chemin, suffixe, t('val.choix', { v: extrait(texteJson(v)), possibles: possibles.join(', ') }));
}

function booleen(v, chemin, suffixe) {
  if (v !== true && v !== false) echec(chemin, suffixe, t('val.booleen'));
}

const COULEUR = /^#[0-9a-fA-F]{6}$/;
function couleur(v, chemin, suffixe) {
  if (typeof v !== 'string' || !COULEUR.test(v)) echec(chemin, suffixe, t('val.couleur'));
}

const FORMES_ID = Object.fromEntries(Object.entries(PREFIXES)
  .map(([type, prefixe]) => [type, new RegExp(`^${prefixe}-[a-z0-9]{${LONGUEUR_IDENTIFIANT}}$`)]));
const estIdentifiant = (v, type) => typeof v === 'string' && FORMES_ID[type].test(v);

function identifiant(v, type, chemin, suffixe = '') {
  if (!estIdentifiant(v, type)) echec(chemin, suffixe, t('val.identifiant', { type }));
}

function sansDoublonId(elements, chemin) {
  const vus = new Set();
  for (let i = 0; i < elements.length; i++) {
    const e = elements[i];
    if (e === null || typeof e !== 'object' || !propre(e, 'id')) continue;
    if (vus.has(e.id)) echec(chemin, `[${i}].id`, t('val.idDouble'));
    vus.add(e.id);
  }
}

const sansDoublon = (elements) => new Set(elements).size === elements.length;

// ── records ──

const CHAMPS = {
  reglages: ['premier_jour_semaine', 'equipe', 'alertes'],
  equipe: ['heures_par_jour', 'jours_travailles', 'feries', 'feries_ajoutes', 'feries_retires'],
  alertes: ['seuil_echeance_jours', 'bloquee_jours'],
  ferieAjoute: ['date', 'nom'],
  personne: ['id', 'nom', 'initiales', 'couleur', 'heures_par_jour', 'jours_travailles', 'feries',
    'feries_ajoutes', 'feries_retires', 'absences', 'archivee'],
  absence: ['debut', 'fin', 'demi_journee', 'motif'],
  champ: ['id', 'nom', 'visible', 'entete'],
  projet: ['id', 'nom', 'code', 'couleur', 'description', 'archive', 'champs'],
  tache: ['id', 'titre', 'projet', 'description', 'duree_h', 'echeance', 'priorite', 'ordre', 'statut',
    'statut_depuis', 'etiquettes', 'personne', 'placement', 'dependances'],
  jour: ['type', 'date'],
  semaine: ['type', 'debut'],
  reunion: ['id', 'nom', 'date', 'heure', 'taches'],
  resume: ['id', 'titre', 'projet', 'personne', 'placement', 'statut', 'duree_h', 'echeance'],
  planning: ['format', 'version', 'nom', 'reglages', 'champs_projet', 'personnes', 'projets', 'taches', 'reunions'],
};
const TYPES_PLACEMENT = ['jour', 'semaine'];
const CODE_PROJET = /^[A-Z0-9]{1,6}$/;
const HEURE = /^(?:[01][0-9]|2[0-3]):[0-5][0-9]$/;

const heuresParJour = (v, chemin, suffixe) =>
  nombreBorne(v, chemin, suffixe, 0.25, LIMITES.heuresParJourMax, { pas: 0.01 });

function joursTravailles(v, chemin) {
  liste(v, JOURS_MAX, chemin);
  for (let i = 0; i < v.length; i++) nombreBorne(v[i], chemin, `[${i}]`, 1, 7, { entier: true });
  if (!sansDoublon(v)) echec(chemin, '', t('val.jourDouble'));
}

const codeCalendrier = (v, chemin) => choix(v, Object.keys(CALENDRIERS), chemin);

function joursManuels(r, chemin) {
  const ajoutes = chemin + '.feries_ajoutes';
  liste(r.feries_ajoutes, LIMITES.feriesManuels, ajoutes);
  r.feries_ajoutes.forEach((f, i) => {
    const ici = `${ajoutes}[${i}]`;
    champsExacts(f, CHAMPS.ferieAjoute, ici);
    date(f.date, ici, '.date');
    texte(f.nom, ici, '.nom', 1, LIMITES.nomFerie);
  });
  const retires = chemin + '.feries_retires';
  liste(r.feries_retires, LIMITES.feriesManuels, retires);
  r.feries_retires.forEach((d, i) => date(d, retires, `[${i}]`));
}

export function validerNomPlanning(v, chemin = 'nom') {
  texte(v, chemin, '', 1, LIMITES.nomPlanning);
}

export function validerReglages(v, chemin = 'reglages') {
  champsExacts(v, CHAMPS.reglages, chemin);
  nombreBorne(v.premier_jour_semaine, chemin, '.premier_jour_semaine', 1, 7, { entier: true });
  const equipe = chemin + '.equipe';
  const e = v.equipe;
  champsExacts(e, CHAMPS.equipe, equipe);
  heuresParJour(e.heures_par_jour, equipe, '.heures_par_jour');
  joursTravailles(e.jours_travailles, equipe + '.jours_travailles');
  codeCalendrier(e.feries, equipe + '.feries');
  joursManuels(e, equipe);
  const alertes = chemin + '.alertes';
  champsExacts(v.alertes, CHAMPS.alertes, alertes);
  nombreBorne(v.alertes.seuil_echeance_jours, alertes, '.seuil_echeance_jours', 0, LIMITES.seuilEcheanceMax, { entier: true });
  nombreBorne(v.alertes.bloquee_jours, alertes, '.bloquee_jours', 1, LIMITES.bloqueeJoursMax, { entier: true });
}

export function validerPersonne(v, chemin = 'personne') {
  champsExacts(v, CHAMPS.personne, chemin);
  identifiant(v.id, 'personne', chemin, '.id');
  texte(v.nom, chemin, '.nom', 1, LIMITES.nomPersonne);
  texte(v.initiales, chemin, '.initiales', 1, INITIALES_MAX);
  couleur(v.couleur, chemin, '.couleur');
  if (v.heures_par_jour !== null) heuresParJour(v.heures_par_jour, chemin, '.heures_par_jour');
  if (v.jours_travailles !== null) joursTravailles(v.jours_travailles, chemin + '.jours_travailles');
  if (v.feries !== null) codeCalendrier(v.feries, chemin + '.feries');
  joursManuels(v, chemin);
  const absences = chemin + '.absences';
  liste(v.absences, LIMITES.absences, absences);
  v.absences.forEach((a, i) => {
    const ici = `${absences}[${i}]`;
    champsExacts(a, CHAMPS.absence, ici);
    date(a.debut, ici, '.debut');
    date(a.fin, ici, '.fin');
    if (a.fin < a.debut) echec(ici, '', t('val.finAvantDebut'));
    if (a.demi_journee !== null) {
      choix(a.demi_journee, DEMI_JOURNEES, ici, '.demi_journee');
      if (a.debut !== a.fin) echec(ici, '', t('val.demiJournee'));
    }
    if (a.motif !== null) texte(a.motif, ici, '.motif', 1, LIMITES.motifAbsence);
  });
  booleen(v.archivee, chemin, '.archivee');
}

export function validerChampProjet(v, chemin = 'champ') {
  champsExacts(v, CHAMPS.champ, chemin);
  identifiant(v.id, 'champ', chemin, '.id');
  texte(v.nom, chemin, '.nom', 1, LIMITES.nomChamp);
  booleen(v.visible, chemin, '.visible');
  booleen(v.entete, chemin, '.entete');
}

export function validerChampsProjet(v, chemin = 'champs_projet') {
  liste(v, LIMITES.champsProjet, chemin);
  v.forEach((c, i) => validerChampProjet(c, `${chemin}[${i}]`));
  sansDoublonId(v, chemin);
  if (v.filter((c) => c.entete).length > 1) echec(chemin, '', t('val.uneEntete'));
}

export function validerProjet(v, chemin = 'projet', planning = undefined) {
  champsExacts(v, CHAMPS.projet, chemin);
  identifiant(v.id, 'projet', chemin, '.id');
  texte(v.nom, chemin, '.nom', 1, LIMITES.nomProjet);
  if (typeof v.code !== 'string' || !CODE_PROJET.test(v.code)) echec(chemin, '.code', t('val.code'));
  couleur(v.couleur, chemin, '.couleur');
  texte(v.description, chemin, '.description', 0, LIMITES.descriptionProjet);
  booleen(v.archive, chemin, '.archive');
  objet(v.champs, chemin, '.champs');
  const cles = Object.keys(v.champs);
  if (cles.length > LIMITES.champsProjet) echec(chemin, '.champs', t('val.tropDeValeurs'));
  for (const cle of cles) {
    identifiant(cle, 'champ', chemin, '.champs');
    if (planning !== undefined && !planning.champs_projet.some((c) => c.id === cle)) {
      echec(chemin, '.champs', t('val.champProjetInconnu', { cle: extrait(cle) }));
    }
    texte(v.champs[cle], chemin, `.champs.${cle}`, 1, LIMITES.valeurChamp);
  }
}

// `premierJour` undefined: a snapshot's week may have started on another day at the time.
function placement(v, chemin, premierJour) {
  objet(v, chemin);
  if (!propre(v, 'type')) echec(chemin, '', t('val.champManquant', { cle: 'type' }));
  choix(v.type, TYPES_PLACEMENT, chemin, '.type');
  if (v.type === 'jour') {
    champsExacts(v, CHAMPS.jour, chemin);
    date(v.date, chemin, '.date');
  } else {
    champsExacts(v, CHAMPS.semaine, chemin);
    date(v.debut, chemin, '.debut');
    if (premierJour !== undefined && debutSemaine(v.debut, premierJour) !== v.debut) {
      echec(chemin, '.debut', t('val.pasPremierJour'));
    }
  }
}

const dureeTache = (v, chemin, suffixe) => nombreBorne(v, chemin, suffixe, 0, LIMITES.dureeMax, { pas: 0.5 });

// `refs` answers whether a project, a person or a task of the planning has a given id.
function validerTacheAvec(refs, v, chemin) {
  champsExacts(v, CHAMPS.tache, chemin);
  identifiant(v.id, 'tache', chemin, '.id');
  texte(v.titre, chemin, '.titre', 1, LIMITES.titre);
  identifiant(v.projet, 'projet', chemin, '.projet');
  if (!refs.projet(v.projet)) echec(chemin, '.projet', t('val.projetInexistant'));
  texte(v.description, chemin, '.description', 0, LIMITES.description, false);
  if (v.duree_h !== null) dureeTache(v.duree_h, chemin, '.duree_h');
  if (v.echeance !== null) date(v.echeance, chemin, '.echeance');
  if (v.priorite !== null) choix(v.priorite, PRIORITES, chemin, '.priorite');
  if (v.ordre !== null) nombreBorne(v.ordre, chemin, '.ordre', 0, LIMITES.ordreMax, { entier: true });
  choix(v.statut, STATUTS, chemin, '.statut');
  if (v.statut_depuis !== null) date(v.statut_depuis, chemin, '.statut_depuis');
  const etiquettes = chemin + '.etiquettes';
  liste(v.etiquettes, LIMITES.etiquettes, etiquettes);
  v.etiquettes.forEach((e, i) => texte(e, etiquettes, `[${i}]`, 1, LIMITES.etiquette));
  if (!sansDoublon(v.etiquettes)) echec(etiquettes, '', t('val.etiquetteDouble'));
  if (v.personne !== null) {
    identifiant(v.personne, 'personne', chemin, '.personne');
    if (!refs.personne(v.personne)) echec(chemin, '.personne', t('val.personneInexistante'));
  }
  if (v.placement !== null) {
    placement(v.placement, chemin + '.placement', refs.premierJour);
    if (v.personne === null) echec(chemin, '.placement', t('val.placeeSansPersonne'));
  }
  const dependances = chemin + '.dependances';
  liste(v.dependances, LIMITES.dependances, dependances);
  v.dependances.forEach((d, i) => {
    identifiant(d, 'tache', dependances, `[${i}]`);
    if (d === v.id) echec(dependances, `[${i}]`, t('hist.dependSoi'));
    if (!refs.tache(d)) echec(dependances, `[${i}]`, t('val.tacheInexistante'));
  });
  if (!sansDoublon(v.dependances)) echec(dependances, '', t('val.dependanceDouble'));
}

// Positions of ids by list, for the history that checks every task of a planning one by one.
// A hit is confirmed against the list itself, so an index made before an edit is never trusted:
// a miss rebuilds it.
const index = new WeakMap();
function contient(elements, id) {
  const positions = index.get(elements);
  if (positions !== undefined) {
    const i = positions.get(id);
    if (i !== undefined && elements[i]?.id === id) return true;
  }
  const neuf = new Map();
  elements.forEach((e, i) => {
    if (e !== null && typeof e === 'object' && !neuf.has(e.id)) neuf.set(e.id, i);
  });
  index.set(elements, neuf);
  return neuf.has(id);
}

export function validerTache(planning, v, chemin = 'tache') {
  validerTacheAvec({
    projet: (id) => contient(planning.projets, id),
    personne: (id) => contient(planning.personnes, id),
    tache: (id) => contient(planning.taches, id),
    premierJour: planning.reglages.premier_jour_semaine,
  }, v, chemin);
}

function validerResume(v, chemin) {
  champsExacts(v, CHAMPS.resume, chemin);
  identifiant(v.id, 'tache', chemin, '.id');
  texte(v.titre, chemin, '.titre', 1, LIMITES.titre);
  identifiant(v.projet, 'projet', chemin, '.projet');
  if (v.personne !== null) identifiant(v.personne, 'personne', chemin, '.personne');
  if (v.placement !== null) placement(v.placement, chemin + '.placement', undefined);
  choix(v.statut, STATUTS, chemin, '.statut');
  if (v.duree_h !== null) dureeTache(v.duree_h, chemin, '.duree_h');
  if (v.echeance !== null) date(v.echeance, chemin, '.echeance');
}

export function validerReunion(v, chemin = 'reunion') {
  champsExacts(v, CHAMPS.reunion, chemin);
  identifiant(v.id, 'reunion', chemin, '.id');
  texte(v.nom, chemin, '.nom', 1, LIMITES.nomReunion);
  date(v.date, chemin, '.date');
  if (typeof v.heure !== 'string' || !HEURE.test(v.heure)) echec(chemin, '.heure', t('val.heure'));
  const taches = chemin + '.taches';
  liste(v.taches, LIMITES.taches, taches);
  for (let i = 0; i < v.taches.length; i++) validerResume(v.taches[i], `${taches}[${i}]`);
  sansDoublonId(v.taches, taches);
}

// ── the whole document ──

function verifierPlanning(p) {
  objet(p, 'fichier');
  if (p.format !== FORMAT) echec('format', '', t('val.pasOstrel'));
  if (p.version !== VERSION_FORMAT) {
    const recente = typeof p.version === 'number' && p.version > VERSION_FORMAT;
    echec('version', '', recente ? t('val.versionRecente', { v: ecrireNombre(p.version) }) : t('val.versionInconnue'));
  }
  champsExacts(p, propre(p, 'demonstration') ? [...CHAMPS.planning, 'demonstration'] : CHAMPS.planning, 'fichier');
  if (propre(p, 'demonstration')) {
    date(p.demonstration, 'demonstration');
    if (debutSemaine(p.demonstration, 1) !== p.demonstration) echec('demonstration', '', t('val.demonstrationLundi'));
  }
  validerNomPlanning(p.nom, 'nom');
  validerReglages(p.reglages, 'reglages');
  validerChampsProjet(p.champs_projet, 'champs_projet');

  liste(p.personnes, LIMITES.personnes, 'personnes');
  p.personnes.forEach((personne, i) => validerPersonne(personne, `personnes[${i}]`));
  sansDoublonId(p.personnes, 'personnes');

  liste(p.projets, LIMITES.projets, 'projets');
  p.projets.forEach((projet, i) => validerProjet(projet, `projets[${i}]`, p));
  sansDoublonId(p.projets, 'projets');

  liste(p.taches, LIMITES.taches, 'taches');
  p.taches.forEach((tache, i) => objet(tache, `taches[${i}]`));
  sansDoublonId(p.taches, 'taches');
  const ids = (elements) => new Set(elements.map((e) => e.id));
  const projets = ids(p.projets);
  const personnes = ids(p.personnes);
  const taches = ids(p.taches);
  const refs = {
    projet: (id) => projets.has(id),
    personne: (id) => personnes.has(id),
    tache: (id) => taches.has(id),
    premierJour: p.reglages.premier_jour_semaine,
  };
  p.taches.forEach((tache, i) => validerTacheAvec(refs, tache, `taches[${i}]`));
  if (boucle(p.taches) !== null) echec('taches', '', t('val.boucle'));

  liste(p.reunions, LIMITES.reunions, 'reunions');
  p.reunions.forEach((reunion, i) => validerReunion(reunion, `reunions[${i}]`));
  sansDoublonId(p.reunions, 'reunions');
}

export function validerPlanning(objetLu) {
  try {
    verifierPlanning(objetLu);
  } catch (e) {
    if (e instanceof ErreurValidation) return { ok: false, erreur: e.message, chemin: e.chemin };
    throw e;
  }
  return { ok: true, planning: objetLu };
}

export function lirePlanning(contenu) {
  if (typeof contenu !== 'string') return { ok: false, erreur: t('val.contenuTexte') };
  if (contenu.length > LIMITES.tailleFichier) {
    return { ok: false, erreur: t('val.tropVolumineux', { mo: LIMITES.tailleFichier / (1024 * 1024) }) };
  }
  let valeur;
  try {
    // The engine's reader keeps the last of repeated member names and refuses a leading
    // byte-order mark, as the format wants; it is iterative, so deep nesting is no danger.
    valeur = JSON.parse(contenu);
  } catch {
    return { ok: false, erreur: t('val.illisible') };
  }
  // Nobody else holds the decoded value: it is converted as it stands.
  const { objet: document, depuis } = migrerSansCopie(valeur);
  const resultat = validerPlanning(document);
  if (resultat.ok && depuis !== null) resultat.convertiDepuis = depuis;
  return resultat;
}

// The engine's own writer gives exactly the file's form (two-space layout, the same escapes,
// shortest numbers) except for numbers it writes with an exponent: below 1e-6 or from 1e21 on
// (1e-10, 1e+21). Whether the planning holds one is asked of the values, never of the text, so
// a title such as "cote 2e-3" costs nothing.
const aExposant = (n) => n !== 0 && (Math.abs(n) < 1e-6 || Math.abs(n) >= 1e21) && Number.isFinite(n);

function contientExposant(racine) {
  const pile = [];
  const voir = (x) => {
    if (typeof x === 'number') return aExposant(x);
    if (x !== null && typeof x === 'object') pile.push(x);
    return false;
  };
  if (voir(racine)) return true;
  while (pile.length > 0) {
    const v = pile.pop();
    if (Array.isArray(v)) {
      for (let i = 0; i < v.length; i++) if (voir(v[i])) return true;
    } else {
      for (const cle of Object.keys(v)) if (voir(v[cle])) return true;
    }
  }
  return false;
}

// Such a number is always the last thing on its line; a text never is (its closing quote is,
// and a line feed inside a text is escaped). So only the ends of lines are looked at: there are
// as many as values, however long or number-like the texts are.
const estChiffre = (c) => c >= 48 && c <= 57;
const POINT = 46;
const MOINS = 45;
const PLUS = 43;
const VIRGULE = 44;
const E = 101;

// Start of the digits of a number with an exponent that ends at `fin`, or -1 (a minus sign
// stays where it is, the rewritten digits keep their sign).
function debutDExposant(texte, fin) {
  let i = fin - 1;
  while (i >= 0 && estChiffre(texte.charCodeAt(i))) i--;
  if (i === fin - 1 || i < 2) return -1;
  const signe = texte.charCodeAt(i);
  if ((signe !== MOINS && signe !== PLUS) || texte.charCodeAt(i - 1) !== E || !estChiffre(texte.charCodeAt(i - 2))) return -1;
  let debut = i - 2;
  while (debut > 0 && (estChiffre(texte.charCodeAt(debut - 1)) || texte.charCodeAt(debut - 1) === POINT)) debut--;
  return debut;
}

// The result is put together with "+": the engine joins the pieces once, when the text is first
// read, instead of copying the whole text here as well.
function recrireExposants(texte) {
  let sortie = '';
  let copie = 0;
  let jeton = '';
  let recrit = '';
  for (let saut = texte.indexOf('\n'); ; saut = texte.indexOf('\n', saut + 1)) {
    const finLigne = saut < 0 ? texte.length : saut;
    const fin = finLigne > 0 && texte.charCodeAt(finLigne - 1) === VIRGULE ? finLigne - 1 : finLigne;
    const debut = debutDExposant(texte, fin);
    if (debut >= 0) {
      const lu = texte.slice(debut, fin);
      if (lu !== jeton) {
        jeton = lu;
        recrit = ecrireNombre(Number(lu));
      }
      sortie += texte.slice(copie, debut) + recrit;
      copie = fin;
    }
    if (saut < 0) break;
  }
  return copie === 0 ? texte : sortie + texte.slice(copie);
}

export function ecrirePlanning(planning) {
  // Written first: JSON.stringify refuses a circular structure, which the walk would not end on.
  const texte = JSON.stringify(planning, null, 2);
  // The line feed is added last: joined first, the whole text would be copied once more.
  return (contientExposant(planning) ? recrireExposants(texte) : texte) + '\n';
}
