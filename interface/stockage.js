// The one module that talks to the host. Each function names its command; no path ever
// crosses the bridge. The host's bootstrap script defines `window.ostrelHote` in the app.
// A failure is the message string itself (never an Error), so callers can put it in a sentence.
import { deuxChiffres, maintenant } from './noyau/calendrier.js';

const HORS_APPLICATION = "enregistrement disponible seulement dans l'application";

const HOTE = globalThis.ostrelHote;

export const disponible = typeof HOTE?.invoquer === 'function';

function appeler(commande, arguments_ = {}) {
  if (!disponible) return Promise.reject(HORS_APPLICATION);
  return HOTE.invoquer(commande, arguments_);
}


// "AAAA-MM-JJ_HH", local time: the stamp of the hourly backup copy.
export function horodatage(date = maintenant()) {
  return `${String(date.getFullYear()).padStart(4, '0')}-${deuxChiffres(date.getMonth() + 1)}-${deuxChiffres(date.getDate())}_${deuxChiffres(date.getHours())}`;
}

// "AAAA-MM-JJ_HH-MM-SS": the stamp of the copy made before a restore.
export function horodatagePrecis(date = maintenant()) {
  return `${horodatage(date)}-${deuxChiffres(date.getMinutes())}-${deuxChiffres(date.getSeconds())}`;
}

export const ouvrir = () => appeler('ouvrir');
export const rouvrirDernier = () => (disponible ? appeler('rouvrir_dernier') : Promise.resolve(null));
// The planning named on the command line (a file manager's "open with"), once; else null.
export const ouvrirDemande = () => (disponible ? appeler('ouvrir_demande') : Promise.resolve(null));
export const confirmerOuverture = (demonstration = false) => appeler('confirmer_ouverture', { demonstration });
export const abandonnerOuverture = () => appeler('abandonner_ouverture');
// The file's name; or, when someone else changed the planning since this instance last read or
// wrote it (or holds its lock now), {conflit: 'modifie' | 'verrou', nom, copie, detenteur}:
// nothing replaced, our version is in the copy `copie` beside it, and so are the next saves
// until one of the three answers below.
export const enregistrer = (contenu) => appeler('enregistrer', { contenu, horodatage: horodatage() });
// {nom, contenu, verrou, lectureSeule}: the colleague's version, from which this instance now works.
export const adopterLeurVersion = () => appeler('adopter_leur_version');
// Theirs kept as a backup copy first, then ours saved: the name, or a new conflict.
export const garderNotreVersion = (contenu) => appeler('garder_notre_version', { contenu, horodatage: horodatage() });
// Both stay: the copy becomes the file this instance saves; its name.
export const garderLesDeux = () => appeler('garder_les_deux');
export const enregistrerSous = (contenu, nomPropose) => appeler('enregistrer_sous', { contenu, nomPropose });
export const listerSauvegardes = () => appeler('lister_sauvegardes');
export const lireSauvegarde = (nom) => appeler('lire_sauvegarde', { nom });
export const copieAvantRestauration = () => appeler('copie_avant_restauration', { horodatage: horodatagePrecis() });
export const exporterHtml = (contenu, nomPropose) => appeler('exporter_html', { contenu, nomPropose });
export const exporterHtmlDossier = (pages) => appeler('exporter_html_dossier', { pages });
export const exporterCsv = (contenu, nomPropose) => appeler('exporter_csv', { contenu, nomPropose });
export const importerCsv = () => appeler('importer_csv');
export const version = () => appeler('version');
// The folder of the demonstration plannings, to name it to the user; null when unknown or
// outside the application.
export const dossierDemonstrations = () => (disponible ? appeler('dossier_demonstrations') : Promise.resolve(null));
export const pleinEcran = (actif) => appeler('plein_ecran', { actif });
export const quitter = () => appeler('quitter');

// Any failure or any value that is not a plain object gives an empty object.
export async function lirePreferences() {
  if (!disponible) return {};
  try {
    const valeur = JSON.parse(await appeler('lire_preferences'));
    return valeur !== null && typeof valeur === 'object' && !Array.isArray(valeur) ? valeur : {};
  } catch {
    return {};
  }
}

export async function ecrirePreferences(objet) {
  if (!disponible) return null;
  return appeler('ecrire_preferences', { contenu: JSON.stringify(objet) });
}

// The host turns the first close request into "ostrel://fermeture". The handler finishes
// what is pending; only an explicit false keeps the window open. A failing handler still quits.
export function surFermeture(gestionnaire) {
  if (!disponible) return;
  HOTE.ecouter('ostrel://fermeture', async () => {
    let reponse;
    try {
      reponse = await gestionnaire();
    } catch {
      reponse = undefined;
    }
    if (reponse !== false) await quitter();
  });
}
