// The planning file, as the interface sees it: when the planning is written and through which
// host command, opening, new plannings, save as, the backups screen with its restore, and the
// close request. The user never sees a planning's path: a file is a name, a status beside the
// planning's name, and the messages of the status line; only the welcome names the folder of
// the demonstrations.
import { t } from '../i18n/i18n.js';
import * as stockage from '../stockage.js';
import { planningVide, planningDepuisModele, nomDepuisFichier } from '../noyau/modele.js';
import { lirePlanning, ecrirePlanning } from '../noyau/validation.js';
import { renommerPlanning } from '../noyau/historique.js';
import { demonstrationRecalee } from '../noyau/demonstration.js';
import { aujourdhui, maintenant, deuxChiffres as deux } from '../noyau/calendrier.js';
import { chiffres, differences } from '../noyau/comparaison.js';
import { classes, poser } from '../rendu/dom.js';
import { libelleSauvegarde } from '../rendu/sauvegardes.js';
import { titreFenetre } from '../rendu/titre.js';
import { acces, adopter, etat, executer, message, rendre, quitterRevue } from './etat.js';
import { fermerEcransDuPanneau, montrerReglages } from './ecrans.js';
import { ecrirePreferencesMaintenant } from './preferences.js';
import { focusSiPerdu } from './focus.js';
import { enCommandes } from './commandes.js';
import { estConflit, signalerConflit, oublierConflit } from './conflit.js';

const DELAI_ENREGISTREMENT = 1000;

export const fichier = { nom: null, statut: 'vide', heure: null };

// ── The status beside the planning's name ──

export function texteStatut() {
  switch (fichier.statut) {
    case 'vide': return t('app.f.vide');
    case 'demo': return t('app.f.demo');
    case 'enregistre':
      return fichier.heure ? t('app.f.enregistreA', { h: t('date.heureMinute', { h: deux(fichier.heure.getHours()), m: deux(fichier.heure.getMinutes()) }) })
        : t('app.f.aJour');
    case 'modifie': return t('app.f.modifie');
    case 'enregistrement': return t('app.f.enregistrement');
    case 'conflit': return t('app.f.conflit');
    default: return t('app.f.erreur');
  }
}

export function rendreEtatFichier() {
  const zone = document.getElementById('etat-fichier');
  poser(zone, 'textContent', texteStatut());
  poser(zone, 'className', classes('etat-fichier', fichier.statut));
  poser(zone, 'title', fichier.nom ? t('app.fichierX', { nom: fichier.nom })
    : fichier.statut === 'demo' ? t('app.demoTitre') : t('app.videTitre'));
  poser(document, 'title', titreFenetre({ nom: acces.planning().nom, statut: fichier.statut, modifications: acces.historique().peutAnnuler }));
}

// ── Saving ──

let minuterieEnregistrement = null;
let enregistrementEnCours = null;
let encoreUneFois = false;
// The host's reason for the last failed save, for the messages that follow it.
let derniereErreur = null;

export function programmerEnregistrement() {
  if (fichier.nom === null) return;
  // A change made while a save runs is written right after it, not a second later.
  if (enregistrementEnCours) encoreUneFois = true;
  fichier.statut = 'modifie';
  rendreEtatFichier();
  clearTimeout(minuterieEnregistrement);
  minuterieEnregistrement = setTimeout(() => { enregistrerMaintenant(); }, DELAI_ENREGISTREMENT);
}

export async function enregistrerMaintenant() {
  clearTimeout(minuterieEnregistrement);
  minuterieEnregistrement = null;
  if (fichier.nom === null) return;
  if (enregistrementEnCours) {
    encoreUneFois = true;
    await enregistrementEnCours;
    return;
  }
  enregistrementEnCours = (async () => {
    do {
      encoreUneFois = false;
      clearTimeout(minuterieEnregistrement);
      minuterieEnregistrement = null;
      fichier.statut = 'enregistrement';
      rendreEtatFichier();
      try {
        const reponse = await stockage.enregistrer(ecrirePlanning(acces.planning()));
        derniereErreur = null;
        if (estConflit(reponse)) {
          signalerConflit(reponse, { fichier, rendreEtatFichier, message, planning: () => acces.planning(), adopter: (p) => { adopter(p); rendre(); } });
          continue;
        }
        fichier.nom = reponse;
        fichier.statut = 'enregistre';
        fichier.heure = maintenant();
      } catch (e) {
        fichier.statut = 'erreur';
        derniereErreur = e;
        message(t('app.enregistrementImpossibleAuto', { e }));
      }
      rendreEtatFichier();
    } while (encoreUneFois);
  })();
  try {
    await enregistrementEnCours;
  } finally {
    enregistrementEnCours = null;
  }
}

// Finishes a pending or running save before the planning changes hands. A running save
// alone is waited for: what it writes is already the planning on screen. A save that failed
// is tried once more: what it could not write exists only on screen.
async function finirEnregistrement() {
  if (minuterieEnregistrement !== null || fichier.statut === 'erreur') await enregistrerMaintenant();
  else if (enregistrementEnCours) await enregistrementEnCours;
}

// A planning without a file (new, or a demonstration) keeps its changes only on screen: the
// first request to replace it warns, the next one goes on.
let remplacementAverti = false;

// Before another planning takes the screen: false, with the reason said, while the changes
// of this one are still unwritten.
async function libererPlanning() {
  await finirEnregistrement();
  if (fichier.statut === 'erreur') {
    message(t('app.pasEnregistreAvant', { e: derniereErreur }));
    return false;
  }
  if (fichier.nom === null && acces.historique().peutAnnuler && !remplacementAverti) {
    remplacementAverti = true;
    message(t('app.remplacerNonEnregistre'));
    return false;
  }
  remplacementAverti = false;
  return true;
}

export async function enregistrerSous() {
  if (!stockage.disponible) {
    message(t('app.navigateurEnregistrer'));
    return;
  }
  // A save still running would finish after this one and put the old name back.
  if (enregistrementEnCours) await enregistrementEnCours;
  const planning = acces.planning();
  let nom;
  try {
    nom = await stockage.enregistrerSous(ecrirePlanning(planning), planning.nom);
  } catch (e) {
    message(t('app.enregistrementImpossible', { e }));
    return;
  }
  if (nom === null) return;
  clearTimeout(minuterieEnregistrement);
  minuterieEnregistrement = null;
  oublierConflit();
  // A planning that had no file (the empty one of start-up, a demonstration) is called like
  // the file it now has, as a new planning is; one that had a file keeps its name in the copy.
  const sansFichier = fichier.nom === null;
  Object.assign(fichier, { nom, statut: 'enregistre', heure: maintenant() });
  if (sansFichier) nommerDapresFichier(nom);
  rendre();
  message(t('app.enregistreDans', { nom }));
}

// The name a planning takes from its file, or null when that name would not pass validation.
function nomDuFichier(planning, nomFichier) {
  const nom = nomDepuisFichier(nomFichier);
  return nom !== '' && lirePlanning(ecrirePlanning({ ...planning, nom })).ok ? nom : null;
}

// The change is undoable and written a second later, as any other.
function nommerDapresFichier(nomFichier) {
  const planning = acces.planning();
  const nom = nomDuFichier(planning, nomFichier);
  if (nom !== null && nom !== planning.nom && !acces.revue()) executer(t('h.nommerDapresFichier'), renommerPlanning(nom));
}

// ── Opening ──

export async function adopterFichier(ouvert, silencieux = false) {
  let lu = lirePlanning(ouvert.contenu);
  const demo = lu.ok && lu.planning.demonstration !== undefined;
  if (demo) lu = demonstrationRecalee(lu.planning, aujourdhui());
  if (!lu.ok) {
    try { await stockage.abandonnerOuverture(); } catch { /* the host forgets it at the next opening */ }
    message(t('app.fichierRefuse', { nom: ouvert.nom, e: lu.erreur }));
    return false;
  }
  // What changed on screen while the dialog was up goes to its own file first: once the host
  // holds the other file, a save of this planning would land there, and its changes nowhere.
  await finirEnregistrement();
  if (fichier.statut === 'erreur') {
    try { await stockage.abandonnerOuverture(); } catch { /* the host forgets it at the next opening */ }
    message(t('app.pasEnregistreAvant', { e: derniereErreur }));
    return false;
  }
  if (demo) {
    await stockage.confirmerOuverture(true);
    adopter(lu.planning);
    Object.assign(fichier, { nom: null, statut: 'demo', heure: null });
    rendre();
    message(t('app.demoOuverte', { nom: ouvert.nom }));
    return true;
  }
  await stockage.confirmerOuverture(false);
  oublierConflit();
  adopter(lu.planning);
  Object.assign(fichier, { nom: ouvert.nom, statut: 'enregistre', heure: null });
  rendre();
  if (ouvert.lectureSeule) message(t('app.lectureSeule', { nom: ouvert.nom }));
  else if (ouvert.verrou !== null && ouvert.verrou !== undefined) message(t('app.dejaOuvert', { nom: ouvert.nom, verrou: ouvert.verrou }));
  else if (lu.convertiDepuis) message(t('app.ouvertConverti', { nom: ouvert.nom, v: lu.convertiDepuis }));
  else if (!silencieux) message(t('app.ouvert', { nom: ouvert.nom }));
  return true;
}

export async function ouvrirFichier() {
  if (!stockage.disponible) {
    message(t('app.navigateurOuvrir'));
    return;
  }
  if (!(await libererPlanning())) return;
  try {
    const ouvert = await stockage.ouvrir();
    // The planning opened is what the user came for: the settings screen that led there goes.
    if (ouvert && (await adopterFichier(ouvert)) && (etat.apropos || etat.sauvegardes)) {
      focusSiPerdu('#reglages');
      fermerEcransDuPanneau();
      rendre();
    }
  } catch (e) {
    message(t('app.ouvertureImpossible', { e }));
  }
}

// True when the command line named a planning: it was opened, or its failure was shown.
async function ouvrirDemande() {
  try {
    const demande = await stockage.ouvrirDemande();
    if (!demande) return false;
    await adopterFichier(demande);
    return true;
  } catch (e) {
    message(t('app.ouvertureImpossible', { e }));
    return true;
  }
}

// At start-up: the planning named on the command line, else the last one, silently.
export async function ouvrirAuDemarrage() {
  if (await ouvrirDemande()) return;
  let rienARouvrir = false;
  try {
    const dernier = await stockage.rouvrirDernier();
    // A refused file has said why; only an empty answer gets the welcome text.
    if (dernier) await adopterFichier(dernier, true);
    else rienARouvrir = true;
  } catch (e) {
    message(t('app.rouvrirImpossible', { e }));
  }
  if (rienARouvrir && fichier.statut === 'vide') {
    const dossier = await stockage.dossierDemonstrations().catch(() => null);
    message(t('app.accueil', { dossier: typeof dossier === 'string' && dossier !== '' ? dossier : null }));
  }
}

// ── New planning ──

export async function nouveauPlanning(depuisModele) {
  const modele = acces.planning();
  const nouveau = depuisModele ? planningDepuisModele(modele, aujourdhui()) : planningVide(t('modele.nouveauPlanning'));
  quitterRevue({ rendu: false });
  if (!(await libererPlanning())) { rendre(); return; }
  let nom;
  try {
    nom = await stockage.enregistrerSous(ecrirePlanning(nouveau), nouveau.nom);
  } catch (e) {
    rendre();
    message(t('app.creationImpossible', { e }));
    return;
  }
  if (nom === null) { rendre(); return; }
  // The planning is called like its file, unless that name would not pass validation.
  nouveau.nom = nomDuFichier(nouveau, nom) ?? nouveau.nom;
  clearTimeout(minuterieEnregistrement);
  minuterieEnregistrement = null;
  oublierConflit();
  adopter(nouveau);
  Object.assign(fichier, { nom, statut: 'enregistre', heure: maintenant() });
  programmerEnregistrement();
  montrerReglages();
  rendre();
  if (depuisModele) {
    message(t('app.nouveauDepuisModele', { nom: nouveau.nom, p: nouveau.personnes.length, j: nouveau.projets.length }));
  } else {
    message(t('app.nouveauVide'));
  }
}

// ── Backups ──

const copieDansListe = (nom) => `#panneau [data-action=choisir-sauvegarde][data-valeur="${CSS.escape(nom)}"]`;

// Each reading of the list has its number: an answer that comes back after the screen was
// closed, or after another reading began, is dropped.
let lecture = 0;

export async function ouvrirSauvegardes() {
  if (fichier.nom === null) {
    message(t('app.sauvegardesSansFichier'));
    return;
  }
  await finirEnregistrement();
  const numero = ++lecture;
  montrerReglages();
  etat.sauvegardes = { liste: [], choix: null, chargement: true };
  focusSiPerdu('#panneau [data-action=fermer-sauvegardes]');
  rendre();
  let liste;
  try {
    liste = await stockage.listerSauvegardes();
  } catch (e) {
    if (numero !== lecture || etat.sauvegardes === null) return;
    etat.sauvegardes = null;
    rendre();
    message(t('app.sauvegardesIllisibles', { e }));
    return;
  }
  if (numero !== lecture || etat.sauvegardes === null) return;
  etat.sauvegardes = { liste, choix: null, chargement: false };
  focusSiPerdu('#panneau [data-action=fermer-sauvegardes]');
  rendre();
}

// The screen's state goes (a reading still under way is dropped); a focus left in it goes back
// to « Sauvegardes… ».
export function quitterSauvegardes() {
  lecture++;
  etat.sauvegardes = null;
  focusSiPerdu('#panneau [data-action=sauvegardes]', '#reglages');
}

export function fermerSauvegardes() {
  quitterSauvegardes();
  rendre();
}

export async function choisirSauvegarde(nom) {
  const sauvegardes = etat.sauvegardes;
  const entree = sauvegardes?.liste.find((s) => s.nom === nom);
  if (!entree) return;
  let texte;
  try {
    texte = await stockage.lireSauvegarde(nom);
  } catch (e) {
    message(t('app.sauvegardeIllisible', { e }));
    return;
  }
  const lu = lirePlanning(texte);
  if (!lu.ok) {
    message(t('app.sauvegardeRefusee', { e: lu.erreur }));
    return;
  }
  // The screen may have been closed, or another copy chosen, while this one was read.
  if (etat.sauvegardes !== sauvegardes) return;
  sauvegardes.choix = {
    sauvegarde: entree, planning: lu.planning, chiffres: chiffres(lu.planning), differences: differences(acces.planning(), lu.planning),
  };
  rendre();
}

// The chosen copy is let go; a focus left on it goes back to its line in the list.
export function quitterChoixSauvegarde() {
  const nom = etat.sauvegardes?.choix?.sauvegarde.nom;
  if (etat.sauvegardes) etat.sauvegardes.choix = null;
  if (nom !== undefined) focusSiPerdu(copieDansListe(nom), '#panneau [data-action=fermer-sauvegardes]');
}

export function annulerChoixSauvegarde() {
  quitterChoixSauvegarde();
  rendre();
}

export async function restaurerSauvegarde() {
  const choix = etat.sauvegardes?.choix;
  if (!choix) return;
  // The state on screen is written, then copied aside, before anything is replaced.
  await enregistrerMaintenant();
  if (fichier.statut === 'erreur') {
    message(t('app.restaurationAbandonnee', { e: derniereErreur }));
    return;
  }
  try {
    await stockage.copieAvantRestauration();
  } catch (e) {
    message(t('app.restaurationAbandonnee', { e }));
    return;
  }
  quitterRevue({ rendu: false });
  adopter(structuredClone(choix.planning));
  montrerReglages();
  fichier.statut = 'modifie';
  rendre();
  await enregistrerMaintenant();
  // A failed save has said why; the restore is announced once the file holds it.
  if (fichier.statut !== 'erreur') message(t('app.restaure', { libelle: libelleSauvegarde(choix.sauvegarde, aujourdhui()) }));
  await ouvrirSauvegardes();
}

// ── Closing the window ──

let fermetureAvertie = false;

// False keeps the window open. Warned once: a second close request quits.
export async function surFermeture() {
  if (!fermetureAvertie && acces.historique().peutAnnuler && fichier.nom === null) {
    fermetureAvertie = true;
    message(t('app.fermetureNonEnregistre'));
    return false;
  }
  await finirEnregistrement();
  if (!fermetureAvertie && fichier.statut === 'erreur') {
    fermetureAvertie = true;
    message(t('app.fermetureErreur', { e: derniereErreur }));
    return false;
  }
  await ecrirePreferencesMaintenant();
  return true;
}

// Ctrl+S writes the planning now, or asks where when it has no file yet.
export const COMMANDES = [
  { name: 'ouvrir', keys: ['Mod-o', 'Mod-Shift-o'], run: () => ouvrirFichier() },
  { name: 'enregistrer', keys: ['Mod-s'], run: () => (fichier.nom === null ? enregistrerSous() : enregistrerMaintenant()) },
  { name: 'enregistrer-sous', keys: ['Mod-Shift-s'], run: () => enregistrerSous() },
  ...enCommandes({
    'nouveau-planning': () => nouveauPlanning(false),
    'nouveau-depuis-modele': () => nouveauPlanning(true),
    sauvegardes: () => ouvrirSauvegardes(),
    'fermer-sauvegardes': () => fermerSauvegardes(),
    'choisir-sauvegarde': (nom) => choisirSauvegarde(nom),
    'annuler-choix-sauvegarde': () => annulerChoixSauvegarde(),
    'restaurer-sauvegarde': () => restaurerSauvegarde(),
  }),
];
