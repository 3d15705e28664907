// In-place editing: a value shown with `data-editer` becomes an input (`data-saisie`) while it
// is edited; Enter or leaving the field checks what was typed and applies it as one undoable
// edit, Escape gives up. What was typed and refused stays in the field across renders.
import { t } from '../i18n/i18n.js';
import { nettoyerTexte, initialesDe, codeLibre } from '../noyau/modele.js';
import {
  modifierTache, modifierProjet, valeurChampProjet, modifierChampProjet, modifierReglages, renommerPlanning, modifierPersonne,
} from '../noyau/historique.js';
import { ajouterEtiquettes } from '../noyau/etiquettes.js';
import { aujourdhui } from '../noyau/calendrier.js';
import {
  INVALIDE, ligneSimple, heuresSaisies, dureeSaisie, dateSaisie, entierSaisi, codeSaisi, initialesSaisies,
} from '../noyau/saisies.js';
import { etat, acces, executer, message, rendre, installer } from './etat.js';
import { tacheSelectionnee, projetOuvert, personneOuverte, champDe } from './ecrans.js';
import {
  selecteurSaisie, selecteurValeur, selecteursFocus, focusApres, avantRetourDuFocus, pendantRendu,
} from './focus.js';

const planning = () => acces.planning();
const ficheTacheOuverte = () => !etat.apropos && !etat.exporter && tacheSelectionnee() !== null;

const TACHE = ['titre', 'duree', 'echeance', 'description', 'etiquette'];
const REGLAGES = ['planning.nom', 'equipe.heures', 'alertes.seuil', 'alertes.bloquee'];

export function editable(nom) {
  if (typeof nom !== 'string' || acces.revue()) return false;
  if (TACHE.includes(nom)) return ficheTacheOuverte();
  if (REGLAGES.includes(nom)) return etat.apropos;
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
  // A date input holding a half-typed date reads as empty: it must not clear the date.
  if (champ.validity?.badInput) return refuserSaisie(champ, t('app.s.date'));
  const effet = lireSaisie(nom, champ.value);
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

const refus = (cle, parametres) => ({ refus: t(cle, parametres) });
const RIEN = Object.freeze({});

function lireSaisie(nom, texte) {
  if (TACHE.includes(nom)) return saisieTache(nom, texte);
  if (nom.startsWith('reunion.nom.')) return saisieReunion(nom.slice(12), texte);
  if (nom.startsWith('projet.')) return saisieProjet(nom, texte);
  if (nom.startsWith('personne.')) return saisiePersonne(nom, texte);
  return saisieReglage(nom, texte);
}

function changementTache(tache, libelle, champs) {
  const cle = Object.keys(champs)[0];
  if (JSON.stringify(tache[cle]) === JSON.stringify(champs[cle])) return RIEN;
  return { libelle, changements: modifierTache(planning(), tache.id, champs) };
}

function saisieTache(nom, texte) {
  const tache = tacheSelectionnee();
  switch (nom) {
    case 'titre': {
      const titre = ligneSimple(texte);
      if (titre === '') return refus('app.s.titreVide');
      return changementTache(tache, t('h.modifier.titre'), { titre });
    }
    case 'description':
      return changementTache(tache, t('h.modifier.description'), { description: nettoyerTexte(texte) });
    case 'duree': {
      const duree = dureeSaisie(texte);
      if (duree === INVALIDE) return refus('app.s.duree');
      return changementTache(tache, t('h.modifier.duree'), { duree_h: duree });
    }
    case 'echeance': {
      const date = dateSaisie(texte, aujourdhui().slice(0, 4));
      if (date === INVALIDE) return refus('app.s.date');
      return changementTache(tache, t('h.modifier.echeance'), { echeance: date });
    }
    default: {
      const liste = ajouterEtiquettes(planning(), tache, texte);
      if (typeof liste === 'string') return { refus: liste };
      if (liste.length === tache.etiquettes.length) return RIEN;
      return { libelle: t('h.ajouterEtiquettes'), changements: modifierTache(planning(), tache.id, { etiquettes: liste }) };
    }
  }
}

function saisieReunion(id, texte) {
  const reunion = planning().reunions.find((r) => r.id === id);
  const nom = ligneSimple(texte);
  if (nom === '') return refus('app.s.nomReunionVide');
  if ([...nom].length > 80) return refus('app.s.max80');
  if (nom === reunion.nom) return RIEN;
  return { libelle: t('h.renommerReunion'), changements: [{ collection: 'reunions', id, apres: { ...structuredClone(reunion), nom } }] };
}

function saisieReglage(nom, texte) {
  const p = planning();
  const libelle = t('h.reglages');
  const s = ligneSimple(texte);
  switch (nom) {
    case 'planning.nom':
      if (s === '') return refus('app.s.nomPlanningVide');
      return s === p.nom ? RIEN : { libelle, changements: renommerPlanning(s) };
    case 'equipe.heures': {
      const heures = heuresSaisies(s);
      if (heures === null || heures === INVALIDE) return refus('app.s.heuresEquipe');
      if (heures === p.reglages.equipe.heures_par_jour) return RIEN;
      return { libelle, changements: modifierReglages(p, { equipe: { heures_par_jour: heures } }) };
    }
    case 'alertes.bloquee': {
      const jours = entierSaisi(s);
      if (jours === INVALIDE || jours < 1 || jours > 365) return refus('app.s.jours365');
      if (jours === p.reglages.alertes.bloquee_jours) return RIEN;
      return { libelle, changements: modifierReglages(p, { alertes: { bloquee_jours: jours } }) };
    }
    case 'alertes.seuil': {
      const jours = s === '' ? 0 : entierSaisi(s);
      if (jours === INVALIDE || jours > 60) return refus('app.s.jours60');
      if (jours === p.reglages.alertes.seuil_echeance_jours) return RIEN;
      return { libelle, changements: modifierReglages(p, { alertes: { seuil_echeance_jours: jours } }) };
    }
    default: {
      const champ = champDe(nom.slice(10));
      if (s === '') return refus('app.s.nomChampVide');
      if (s === champ.nom) return RIEN;
      return { libelle: t('h.renommerChamp'), changements: modifierChampProjet(p, champ.id, { nom: s }) };
    }
  }
}

function saisieProjet(nom, texte) {
  const p = planning();
  const projet = projetOuvert();
  const s = ligneSimple(texte);
  if (nom === 'projet.nom') {
    if (s === '') return refus('app.s.nomProjetVide');
    if (s === projet.nom) return RIEN;
    // The code follows the name as long as it is the one proposed for it.
    const autres = { projets: p.projets.filter((x) => x.id !== projet.id) };
    const code = codeLibre(autres, projet.nom) === projet.code ? codeLibre(autres, s) : projet.code;
    return { libelle: t('h.projet.nom'), changements: modifierProjet(p, projet.id, { nom: s, code }) };
  }
  if (nom === 'projet.code') {
    const code = codeSaisi(texte);
    if (code.length < 1 || code.length > 6) return refus('app.s.code');
    if (code === projet.code) return RIEN;
    if (p.projets.some((x) => x.id !== projet.id && x.code === code)) return refus('app.s.codePris', { code });
    return { libelle: t('h.projet.code'), changements: modifierProjet(p, projet.id, { code }) };
  }
  if (nom === 'projet.description') {
    if (s === projet.description) return RIEN;
    return { libelle: t('h.projet.description'), changements: modifierProjet(p, projet.id, { description: s }) };
  }
  const id = nom.slice(13);
  if (s === (projet.champs[id] ?? '')) return RIEN;
  return { libelle: t('h.projet.champ'), changements: valeurChampProjet(p, projet.id, id, s) };
}

function saisiePersonne(nom, texte) {
  const p = planning();
  const personne = personneOuverte();
  const libelle = t('h.modifierX', { nom: personne.nom });
  if (nom === 'personne.nom') {
    const s = ligneSimple(texte);
    if (s === '') return refus('app.s.nomVide');
    if (s === personne.nom) return RIEN;
    const initiales = initialesDe(personne.nom) === personne.initiales ? initialesDe(s) : personne.initiales;
    return { libelle, changements: modifierPersonne(p, personne.id, { nom: s, initiales }) };
  }
  if (nom === 'personne.initiales') {
    const initiales = initialesSaisies(texte);
    const n = [...initiales].length;
    if (n < 1 || n > 3) return refus('app.s.initiales');
    if (initiales === personne.initiales) return RIEN;
    return { libelle, changements: modifierPersonne(p, personne.id, { initiales }) };
  }
  const heures = heuresSaisies(texte);
  if (heures === INVALIDE) return refus('app.s.heuresPersonne');
  if (heures === personne.heures_par_jour) return RIEN;
  return { libelle, changements: modifierPersonne(p, personne.id, { heures_par_jour: heures }) };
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
