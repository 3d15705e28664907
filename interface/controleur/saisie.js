// In-place editing: a value shown with `data-editer` becomes an input (`data-saisie`) while it
// is edited; Enter or leaving the field checks what was typed and applies it as one undoable
// edit, Escape gives up. What was typed and refused stays in the field across renders.
import { VALEURS_TACHE, VALEURS_REGLAGES, lireSaisie } from '../noyau/valeurs.js';
import { aujourdhui } from '../noyau/calendrier.js';
import { etat, acces, executer, message, rendre, installer } from './etat.js';
import { tacheSelectionnee, projetOuvert, personneOuverte, champDe } from './ecrans.js';
import {
  selecteurSaisie, selecteurValeur, selecteursFocus, focusApres, avantRetourDuFocus, pendantRendu,
} from './focus.js';

const planning = () => acces.planning();
const ficheTacheOuverte = () => !etat.apropos && !etat.exporter && tacheSelectionnee() !== null;


export function editable(nom) {
  if (typeof nom !== 'string' || acces.revue()) return false;
  if (VALEURS_TACHE.includes(nom)) return ficheTacheOuverte();
  if (VALEURS_REGLAGES.includes(nom)) return etat.apropos;
  if (['projet.nom', 'projet.code', 'projet.description'].includes(nom)) return projetOuvert() !== null;
  if (nom.startsWith('projet.champ.')) return projetOuvert() !== null && champDe(nom.slice(13)) !== null;
  if (nom.startsWith('champ.nom.')) return etat.apropos && champDe(nom.slice(10)) !== null;
  if (['personne.nom', 'personne.initiales', 'personne.heures'].includes(nom)) return personneOuverte() !== null;
  if (nom.startsWith('reunion.nom.')) {
    return acces.ctx()?.ongletAffiche === 'changements' && planning().reunions.some((r) => r.id === nom.slice(12));
  }
  return false;
}

// What was typed in the open input, drawn again by every render until the edit closes, so
// that a refused value or a render from elsewhere never loses it.
let brouillon = null;

const saisieOuverte = () => (etat.edition ? document.querySelector(selecteurSaisie(etat.edition)) : null);

export function commencerEdition(nom) {
  if (!editable(nom)) return false;
  if (etat.edition && etat.edition !== nom && !validerEdition()) return false;
  etat.edition = nom;
  brouillon = null;
  focusApres([selecteurSaisie(nom)], { choisir: true });
  rendre();
  return true;
}

export function annulerEdition() {
  const nom = etat.edition;
  if (!nom) return;
  etat.edition = null;
  brouillon = null;
  focusApres([selecteurValeur(nom)]);
  rendre();
}

function refuserSaisie(champ, texte) {
  if (texte) message(texte);
  brouillon = { nom: champ.dataset.saisie, texte: champ.value };
  // Called from a focus-out, the focus is still on its way elsewhere: bring it back after.
  setTimeout(() => { if (champ.isConnected) champ.focus(); }, 0);
  return false;
}

// Answers true when the edit is closed (applied or unchanged), false when it stays open.
export function validerEdition() {
  const nom = etat.edition;
  if (!nom) return true;
  const champ = saisieOuverte();
  if (!champ || !editable(nom)) {
    etat.edition = null;
    brouillon = null;
    rendre();
    return true;
  }
  const ouverts = { tache: tacheSelectionnee(), projet: projetOuvert(), personne: personneOuverte() };
  const effet = lireSaisie(planning(), ouverts, nom, champ.value, aujourdhui().slice(0, 4));
  if (effet.refus !== undefined) return refuserSaisie(champ, effet.refus);
  etat.edition = null;
  brouillon = null;
  if (effet.changements) {
    if (!executer(effet.libelle, effet.changements)) {
      etat.edition = nom;
      return refuserSaisie(champ, null);
    }
    effet.apres?.();
  }
  // An edit that changed nothing drew nothing: close the input now.
  if (champ.isConnected) rendre();
  return true;
}

// ── Page listeners ──

// A click on a value to edit starts its edit; answers whether the click was taken.
export function clicEdition(cible) {
  const valeur = cible.closest('[data-editer]');
  if (!valeur || valeur.closest('button')?.disabled) return false;
  commencerEdition(valeur.dataset.editer);
  return true;
}

// Keyboard, in an input of an edit in place: Enter (Ctrl+Enter in a text area) validates,
// Escape cancels; every other key keeps its meaning in the field.
export function toucheSaisie(e) {
  if (e.isComposing) return;
  if (e.key === 'Enter' && (e.target.tagName !== 'TEXTAREA' || e.ctrlKey || e.metaKey)) {
    e.preventDefault();
    validerEdition();
  } else if (e.key === 'Escape') {
    e.preventDefault();
    annulerEdition();
  }
}

// A press of the pointer outside the open input is a click on its way: the edit is validated
// when the click arrives, before its command runs, so that the render that closes the input
// does not swallow the click. A refused value keeps the input and drops the click.
let pressionHors = false;
let validationAttendue = false;

function surPression(e) {
  pressionHors = Boolean(etat.edition) && !(e.target instanceof Element && e.target.closest('[data-saisie]'));
}

function surRelache() {
  if (!pressionHors) return;
  // A press that ends without a click (a drag) still leaves the field.
  setTimeout(() => {
    pressionHors = false;
    if (validationAttendue) {
      validationAttendue = false;
      validerEdition();
    }
  }, 0);
}

function surClicCapture(e) {
  const dehors = !(e.target instanceof Element && e.target.closest('[data-saisie]'));
  if (!etat.edition || !dehors || !(validationAttendue || pressionHors)) return;
  validationAttendue = false;
  pressionHors = false;
  if (!validerEdition()) {
    e.preventDefault();
    e.stopImmediatePropagation();
  }
}

function surSortie(e) {
  const champ = e.target;
  if (!(champ instanceof Element) || !champ.matches('[data-saisie]') || champ.dataset.saisie !== etat.edition) return;
  // The render replacing the input, or the window losing focus, is not the user leaving it.
  if (pendantRendu() || !document.hasFocus()) return;
  if (pressionHors) {
    validationAttendue = true;
    return;
  }
  if (e.relatedTarget instanceof Element) focusApres(selecteursFocus(e.relatedTarget));
  validerEdition();
}

function surSaisie(e) {
  const champ = e.target;
  if (champ instanceof Element && champ.matches('[data-saisie]')) brouillon = { nom: champ.dataset.saisie, texte: champ.value };
}

// A double click on a spot of the planning area that is not a post-it creates a task on the
// cell under the pointer; not while a post-it is dragged or held, nor during a review. A double
// click whose first press came while a post-it was held has dropped it there with that press:
// it creates nothing either. Presses are seen on the window, before the drag layer acts on

// The typed text of the open edit, put back in its input after a render.
function remettreBrouillon() {
  const champ = saisieOuverte();
  if (champ && brouillon?.nom === etat.edition && champ.value !== brouillon.texte) {
    champ.value = brouillon.texte;
  }
}

export function installerSaisie() {
  installer({ validerEdition, commencerEdition });
  avantRetourDuFocus(remettreBrouillon);
  document.addEventListener('pointerdown', surPression, true);
  document.addEventListener('pointerup', surRelache, true);
  document.addEventListener('click', surClicCapture, true);
  document.addEventListener('focusout', surSortie);
  document.addEventListener('input', surSaisie);
}
