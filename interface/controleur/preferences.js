// The workstation's preferences: the language, the view, the scale, the mode, the colour
// of each view and whether a project's fields are open. They are read once at start-up and
// written half a second after the last render that changed them, or at once before closing.
import { choisirLangue, langue } from '../i18n/i18n.js';
import * as stockage from '../stockage.js';
import { VUES, ECHELLES, MODES } from '../noyau/affichage.js';
import { traduirePage } from '../rendu/textes.js';
import { etat } from './etat.js';

const DELAI_PREFERENCES = 500;

let dernieresPreferences = null;
let minuteriePreferences = null;
let preferencesEnAttente = null;

function preferences() {
  return { langue: langue(), vue: etat.vue, echelle: etat.echelle, mode: etat.mode, couleurPar: { ...etat.couleurPar },
    champsProjetOuverts: etat.champsProjetOuverts };
}

export function appliquerPreferences(prefs) {
  if (prefs.langue === 'fr' || prefs.langue === 'en') {
    choisirLangue(prefs.langue);
    traduirePage(document);
  }
  if (typeof prefs.champsProjetOuverts === 'boolean') etat.champsProjetOuverts = prefs.champsProjetOuverts;
  if (VUES.includes(prefs.vue)) etat.vue = prefs.vue;
  if (ECHELLES.includes(prefs.echelle)) etat.echelle = prefs.echelle;
  if (MODES.includes(prefs.mode)) etat.mode = prefs.mode;
  if (prefs.couleurPar !== null && typeof prefs.couleurPar === 'object') {
    for (const vue of VUES) {
      if (prefs.couleurPar[vue] === 'projet' || prefs.couleurPar[vue] === 'personne') etat.couleurPar[vue] = prefs.couleurPar[vue];
    }
  }
  dernieresPreferences = JSON.stringify(preferences());
}

// Renders that leave the record as it is do not postpone the write.
export function retenirPreferences() {
  const texte = JSON.stringify(preferences());
  if (dernieresPreferences === null || texte === preferencesEnAttente) return;
  clearTimeout(minuteriePreferences);
  minuteriePreferences = null;
  preferencesEnAttente = null;
  if (texte === dernieresPreferences) return;
  preferencesEnAttente = texte;
  minuteriePreferences = setTimeout(ecrirePreferencesMaintenant, DELAI_PREFERENCES);
}

export async function ecrirePreferencesMaintenant() {
  clearTimeout(minuteriePreferences);
  minuteriePreferences = null;
  preferencesEnAttente = null;
  const prefs = preferences();
  const texte = JSON.stringify(prefs);
  if (texte === dernieresPreferences) return;
  dernieresPreferences = texte;
  try {
    await stockage.ecrirePreferences(prefs);
  } catch {
    // A lost preference write costs nothing but a setting: ignore it.
  }
}
