// What follows a save that found the planning changed by someone else (the host's answer
// {conflit, nom, copie, detenteur}): the status line says so, and a frame above the planning
// offers to open the colleague's version and see what differs, to keep ours (theirs is kept as
// a backup copy first), or to keep both files as they are. Until the user chooses, every save
// goes to the same copy: an automatic save never decides. It is handed what it needs from the
// controller (`outils`), so that it depends on nothing above it.
import { t } from '../i18n/i18n.js';
import * as stockage from '../stockage.js';
import { lirePlanning, ecrirePlanning } from '../noyau/validation.js';
import { differences } from '../noyau/comparaison.js';
import { maintenant } from '../noyau/calendrier.js';
import { dessinerConflit } from '../rendu/conflit.js';

// { valeur, outils, vu, enCours }, or null when there is no conflict to show.
let courant = null;

export const estConflit = (reponse) => reponse !== null && typeof reponse === 'object' && typeof reponse.conflit === 'string';

function zone() {
  let section = document.getElementById('conflit');
  if (section) return section;
  section = document.createElement('section');
  section.id = 'conflit';
  section.className = 'conflit';
  section.setAttribute('aria-labelledby', 'conflit-titre');
  section.addEventListener('click', (evenement) => {
    const bouton = evenement.target instanceof Element ? evenement.target.closest('button[data-conflit]') : null;
    if (bouton && !bouton.disabled) choisir(bouton.dataset.conflit);
  });
  const zones = document.querySelector('main .zones');
  zones.parentNode.insertBefore(section, zones);
  return section;
}

function afficher() {
  if (courant === null && !document.getElementById('conflit')) return;
  const section = zone();
  const avaitLeFocus = section.contains(document.activeElement);
  if (courant === null) {
    section.remove();
    if (avaitLeFocus) document.getElementById('plateau')?.focus();
    return;
  }
  section.replaceChildren(...dessinerConflit(courant));
  if (avaitLeFocus) section.querySelector('button:not([disabled])')?.focus();
}

// A save answered a conflict: said once per copy, the frame shown or kept.
export function signalerConflit(valeur, outils) {
  const nouveau = courant === null || courant.vu !== null || courant.valeur.copie !== valeur.copie;
  courant = { valeur, outils, vu: null, enCours: false };
  outils.fichier.statut = 'conflit';
  outils.rendreEtatFichier();
  if (nouveau) {
    const qui = valeur.detenteur ?? t('conflit.quelquUn');
    outils.message(t(valeur.conflit === 'verrou' ? 'conflit.messageVerrou' : 'conflit.message', { nom: valeur.nom, qui, copie: valeur.copie }));
  }
  afficher();
}

// Another planning takes the screen, or ours went to another file: the frame goes (the copy
// stays on disk).
export function oublierConflit() {
  if (courant === null) return;
  courant = null;
  afficher();
}

const enregistre = (outils, nom) => {
  Object.assign(outils.fichier, { nom, statut: 'enregistre', heure: maintenant() });
  outils.rendreEtatFichier();
};

const CHOIX = {
  // Theirs becomes the planning on screen; what ours had that theirs has not is said.
  async leur({ valeur, outils }) {
    const ouvert = await stockage.adopterLeurVersion();
    const lu = lirePlanning(ouvert.contenu);
    if (!lu.ok) {
      outils.message(t('app.fichierRefuse', { nom: ouvert.nom, e: lu.erreur }));
      return;
    }
    const ecarts = differences(lu.planning, outils.planning());
    outils.adopter(lu.planning);
    Object.assign(outils.fichier, { nom: ouvert.nom, statut: 'enregistre', heure: null });
    outils.rendreEtatFichier();
    courant.vu = { differences: ecarts };
    outils.message(t('conflit.leurOuverte', { nom: valeur.nom }));
  },
  async notre({ valeur, outils }) {
    const reponse = await stockage.garderNotreVersion(ecrirePlanning(outils.planning()));
    if (estConflit(reponse)) return signalerConflit(reponse, outils);
    enregistre(outils, reponse);
    courant = null;
    outils.message(t('conflit.notreGardee', { nom: valeur.nom }));
  },
  async deux({ valeur, outils }) {
    const nom = await stockage.garderLesDeux();
    enregistre(outils, nom);
    courant = null;
    outils.message(t('conflit.deuxGardees', { nom: valeur.nom, copie: nom }));
  },
  async fermer() {
    courant = null;
  },
};

async function choisir(action) {
  const choix = CHOIX[action];
  if (!choix || courant === null || courant.enCours) return;
  const dossier = courant;
  dossier.enCours = true;
  afficher();
  try {
    await choix(dossier);
  } catch (e) {
    dossier.outils.message(t('conflit.impossible', { e }));
  }
  if (courant === dossier) courant.enCours = false;
  afficher();
}
