// The planning document: its records, enumerations, identifiers and constructors.
// Pure: nothing here reads the screen, the disk or the clock.
import { t } from '../i18n/i18n.js';

export const FORMAT = 'ostrel';
export const VERSION_FORMAT = 3;

export const STATUTS = Object.freeze(['a_faire', 'en_cours', 'bloque', 'fait']);
export const PRIORITES = Object.freeze(['haute', 'moyenne', 'basse']);
const RANGS_PRIORITE = Object.freeze({ haute: 0, moyenne: 1, basse: 2 });
// A task's priority as a sort key: highest first, anything unknown after them all.
export const rangPriorite = (tache) => RANGS_PRIORITE[tache.priorite] ?? PRIORITES.length;
export const DEMI_JOURNEES = Object.freeze(['matin', 'apres_midi']);
export const PREFIXES = Object.freeze({ personne: 'p', projet: 'j', tache: 't', champ: 'c', reunion: 'r' });
export const LONGUEUR_IDENTIFIANT = 16;

// The first colours are the furthest apart, so a small team gets distinct badges.
export const PALETTE_PERSONNES = Object.freeze([
  '#336699', '#995e33', '#339944', '#883399', '#999133', '#339991',
  '#99335d', '#443399', '#669933', '#993333', '#339966', '#663399',
]);
export const PALETTE_PROJETS = Object.freeze([
  '#fbe38e', '#bfe0f5', '#f8cad5', '#cdeabf', '#ffd3a8', '#d9cdf2',
  '#b8ebe0', '#f3c6ee', '#e6e2b0', '#c9d6f7', '#f6bfb3', '#dcdcdc',
]);

const ALPHABET = 'abcdefghijklmnopqrstuvwxyz0123456789';
const COULEUR_PROJET_DEFAUT = '#fbe38e';
const propre = (objet, cle) => Object.prototype.hasOwnProperty.call(objet, cle);

// Identifiers only tell records apart; the cryptographic source keeps two workstations
// editing copies of one planning from drawing the same ones.
export function nouvelIdentifiant(type) {
  if (typeof type !== 'string' || !propre(PREFIXES, type)) throw new Error(`type d'objet inconnu : ${type}`);
  const octets = globalThis.crypto.getRandomValues(new Uint8Array(LONGUEUR_IDENTIFIANT));
  let corps = '';
  for (const o of octets) corps += ALPHABET[o % ALPHABET.length];
  return `${PREFIXES[type]}-${corps}`;
}

// Half of a UTF-16 pair with no other half: a typed or pasted text can hold one, and no file
// can carry it (it has no UTF-8 form).
const DEMI_CARACTERE = /[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/g;

// trim() removes exactly the white space and line terminators meant here, U+00A0 and U+FEFF included.
export function nettoyerTexte(valeur) {
  const texte = valeur === undefined || valeur === null ? '' : String(valeur);
  return texte.replace(DEMI_CARACTERE, '').normalize('NFC').trim();
}

export function initialesDe(nom) {
  const mots = nettoyerTexte(nom).split(/[\s-]+/u).filter((m) => m !== '');
  if (mots.length === 0) return '?';
  const initiales = mots.length >= 2
    ? [...mots[0]][0] + [...mots[mots.length - 1]][0]
    : [...mots[0]].slice(0, 2).join('');
  // Upper-casing can lengthen a letter ("ß" gives "SS", "ﬃ" gives "FFI"); the record allows 3.
  return [...initiales.toUpperCase().normalize('NFC')].slice(0, 3).join('');
}

export function champsProjetDefaut() {
  return [t('modele.champResponsable'), t('modele.champOF')];
}

export function nouveauChampProjet({ nom } = {}) {
  return { id: nouvelIdentifiant('champ'), nom: nettoyerTexte(nom), visible: true, entete: false };
}

export function planningVide(nom) {
  return {
    format: FORMAT,
    version: VERSION_FORMAT,
    nom: nom === undefined || nom === null ? t('modele.nouveauPlanning') : nettoyerTexte(nom),
    reglages: {
      premier_jour_semaine: 1,
      equipe: { heures_par_jour: 7, jours_travailles: [1, 2, 3, 4, 5], feries: 'FR', feries_ajoutes: [], feries_retires: [] },
      alertes: { seuil_echeance_jours: 5, bloquee_jours: 5 },
    },
    champs_projet: champsProjetDefaut().map((n) => nouveauChampProjet({ nom: n })),
    personnes: [],
    projets: [],
    taches: [],
    reunions: [],
  };
}

// Same team, projects, fields and settings, identifiers included, so that a project is
// recognisable from one planning to the next; only what lies in the past is dropped.
export function planningDepuisModele(modele, jour) {
  const planning = structuredClone(modele);
  const aVenir = (date) => date >= jour;
  const filtrerManuels = (r) => {
    r.feries_ajoutes = r.feries_ajoutes.filter((f) => aVenir(f.date));
    r.feries_retires = r.feries_retires.filter(aVenir);
  };
  filtrerManuels(planning.reglages.equipe);
  planning.personnes = planning.personnes.filter((p) => !p.archivee);
  for (const personne of planning.personnes) {
    personne.absences = personne.absences.filter((a) => aVenir(a.fin));
    filtrerManuels(personne);
  }
  planning.projets = planning.projets.filter((p) => !p.archive);
  planning.taches = [];
  planning.reunions = [];
  return planning;
}

function couleurMoinsUtilisee(palette, actifs) {
  const comptes = new Map(palette.map((c) => [c, 0]));
  for (const r of actifs) {
    const c = typeof r.couleur === 'string' ? r.couleur.toLowerCase() : null;
    if (comptes.has(c)) comptes.set(c, comptes.get(c) + 1);
  }
  let meilleure = palette[0];
  for (const c of palette) if (comptes.get(c) < comptes.get(meilleure)) meilleure = c;
  return meilleure;
}

export function couleurLibre(planning) {
  return couleurMoinsUtilisee(PALETTE_PERSONNES, planning.personnes.filter((p) => !p.archivee));
}

export function couleurProjetLibre(planning) {
  return couleurMoinsUtilisee(PALETTE_PROJETS, planning.projets.filter((p) => !p.archive));
}

export function codeDe(nom) {
  const simple = nettoyerTexte(nom).normalize('NFD').replace(/[^A-Za-z0-9\s]/gu, '');
  const mot = simple.split(/\s+/u).find((m) => m !== '') ?? 'P';
  return mot.slice(0, 4).toUpperCase();
}

// Codes need not be unique: when base, base2 … base9 are all taken the base is proposed again.
export function codeLibre(planning, nom) {
  const base = codeDe(nom);
  const pris = new Set(planning.projets.map((p) => p.code));
  if (!pris.has(base)) return base;
  for (let k = 2; k <= 9; k++) if (!pris.has(base + k)) return base + k;
  return base;
}

const donne = (v) => v !== undefined && v !== null;

export function nouvellePersonne({ nom, initiales, couleur } = {}) {
  const propres = donne(initiales) ? nettoyerTexte(initiales) : '';
  return {
    id: nouvelIdentifiant('personne'),
    nom: nettoyerTexte(nom),
    initiales: propres !== '' ? propres : initialesDe(nom),
    couleur: donne(couleur) ? couleur : PALETTE_PERSONNES[0],
    heures_par_jour: null,
    jours_travailles: null,
    feries: null,
    feries_ajoutes: [],
    feries_retires: [],
    absences: [],
    archivee: false,
  };
}

export function nouveauProjet({ nom, code, couleur } = {}) {
  return {
    id: nouvelIdentifiant('projet'),
    nom: nettoyerTexte(nom),
    code: donne(code) && code !== '' ? code : codeDe(nom),
    couleur: donne(couleur) ? couleur : COULEUR_PROJET_DEFAUT,
    description: '',
    archive: false,
    champs: {},
  };
}

// Given fields replace the defaults where they stand, so the record keeps the format's order;
// a field the format does not know is kept (at the end) for validation to report.
export function nouvelleTache({ titre, projet, ...autres } = {}) {
  const tache = {
    id: nouvelIdentifiant('tache'),
    titre: nettoyerTexte(titre),
    projet,
    description: '',
    duree_h: null,
    echeance: null,
    priorite: 'moyenne',
    ordre: null,
    statut: 'a_faire',
    statut_depuis: null,
    etiquettes: [],
    personne: null,
    placement: null,
    dependances: [],
  };
  for (const cle of Object.keys(autres)) {
    Object.defineProperty(tache, cle, { value: autres[cle], writable: true, enumerable: true, configurable: true });
  }
  return tache;
}

export function placementJour(date) {
  return { type: 'jour', date };
}

export function placementSemaine(debut) {
  return { type: 'semaine', debut };
}

// The first day of a placement: its day, or the first day of its week; null for a task to schedule.
export const debutDePlacement = (placement) => (placement ? (placement.type === 'jour' ? placement.date : placement.debut) : null);

// The planning name a file name gives: without its ".ostrel", cleaned, each run of white space
// made one space, at most 100 characters (never half of one). Empty when nothing is left.
export function nomDepuisFichier(nomFichier) {
  const texte = nettoyerTexte(String(nomFichier).replace(/\.ostrel$/iu, '')).replace(/\s+/gu, ' ');
  return Array.from(texte).slice(0, 100).join('').trim();
}
