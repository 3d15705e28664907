// The controller's state, at the bottom of the controller: the planning on screen, its
// history, the review of a past meeting, the display state, and the few requests every flow
// makes (a message, an undoable edit, a render). It imports no flow: what the layers above
// provide is installed here at start-up — the render by `app.js`, the check of an open edit by
// the edit in place, the state of a dragged or held post-it by the drag layer.
import { t } from '../i18n/i18n.js';
import { Historique } from '../noyau/historique.js';
import { aujourdhui } from '../noyau/calendrier.js';
import { semaineDe } from '../noyau/charge.js';
import { planningDeReunion } from '../noyau/reunions.js';
import { COULEURS_PAR_DEFAUT } from '../noyau/affichage.js';
import { dureeLecture } from '../noyau/lecture.js';

export const etat = {
  vue: 'equipe', tableau: false, personneKanban: null, importCsv: null, echelle: 'jour', mode: 'postit',
  debut: null, projets: null, personneVue: null, onglet: 'afaire', selection: null, apropos: false,
  licences: null, panneauOuvert: true, evidence: null,
  couleurPar: { ...COULEURS_PAR_DEFAUT },
  edition: null, projetOuvert: null, voirInactifs: false, personneOuverte: null, decoupe: false,
  feriesOuverts: false, sauvegardes: null, dernierProjet: null, voirAnciens: false, champsProjetOuverts: true,
  recherche: '', resultatsMontres: null, menuDependances: false, exporter: null, vueAvantPersonne: null, reunionRef: null, presentation: false,
  // Asked by « Aujourd'hui »: the next render shows the period from its first day even when
  // the period is the same; the drawing clears it.
  debutAMontrer: false,
};

let planning = null;
let historique = null;
// Counts the changes of the planning on screen: each edit, undo and redo, each adoption.
let revision = 0;
let revue = null;
let ctx = null;

// Installed from above; until then, a render draws nothing and no edit is open.
const installes = {
  rendre: () => {},
  contexte: () => null,
  validerEdition: () => true,
  commencerEdition: () => false,
  occupe: () => false,
  tenue: () => null,
  lacher: () => {},
};
const apresModification = [];

// `fournis`: any of rendre, contexte, validerEdition, commencerEdition, occupe, tenue, lacher.
export function installer(fournis) {
  for (const [nom, f] of Object.entries(fournis)) {
    if (!(nom in installes)) throw new Error(`rien à installer sous ce nom : ${nom}`);
    installes[nom] = f;
  }
}

// `f` runs after each change of the planning through the history, once it is drawn.
export function apresChaqueModification(f) {
  apresModification.push(f);
}

// The page drawn again from the state.
export const rendre = () => installes.rendre();
// The render context of the planning on screen, built anew.
export const contexte = () => installes.contexte();
// Applies the edit in place still open; false when its value is refused and it stays open.
export const validerEdition = () => installes.validerEdition();
// Opens the edit in place of the value `nom`, its text selected; false when it cannot be edited.
export const commencerEdition = (nom) => installes.commencerEdition(nom);

// The planning on screen (the meeting's during a review), and what the flows read of the state.
export const affiche = () => revue?.planning ?? planning;
export const acces = {
  planning: () => planning, revue: () => revue, ctx: () => ctx, historique: () => historique, revision: () => revision,
  // A post-it being dragged, or held for placement.
  occupe: () => installes.occupe(),
  tenue: () => installes.tenue(),
};

// Each render keeps the context it drew, for the gestures that follow it.
export function retenirContexte(c) {
  ctx = c;
}

export function adopter(p) {
  planning = p;
  revue = null;
  revision += 1;
  etat.reunionRef = null;
  historique = new Historique(p, {
    surChangement: () => {
      revision += 1;
      rendre();
      for (const f of apresModification) f();
    },
  });
  etat.debut = semaineDe(p, aujourdhui());
  etat.personneVue = p.personnes.find((personne) => !personne.archivee)?.id ?? null;
  etat.projets = null;
  // A Kanban shown for one person of the planning left would show nobody of this one.
  etat.personneKanban = null;
  etat.selection = null;
  etat.evidence = null;
}

// ── Status line ──

let minuterieMessage = null;

// The line empties once the last message has had the time to be read (3.5 s at least): an old
// message must not pass for news, nor a long one vanish half read.
// `tenir`: the message stays until the next one (what keys do while a gesture lasts).
export function message(texte, { tenir = false } = {}) {
  const zone = document.getElementById('message');
  zone.textContent = texte;
  clearTimeout(minuterieMessage);
  if (!tenir) minuterieMessage = setTimeout(() => { zone.textContent = ''; }, dureeLecture(texte));
}

// ── One undoable edit ──

export function executer(libelle, changements) {
  if (revue) {
    message(t('app.revueLectureSeule'));
    return false;
  }
  try {
    // False when the action changed nothing: no success message for a no-op.
    return historique.executer(libelle, changements);
  } catch (erreur) {
    message(t('app.modificationRefusee', { e: erreur?.message ?? String(erreur) }));
    return false;
  }
}

export function annuler() {
  if (revue) return;
  const libelle = historique.annuler();
  if (libelle !== null) message(t('app.annule', { x: libelle }));
}

export function retablir() {
  if (revue) return;
  const libelle = historique.retablir();
  if (libelle !== null) message(t('app.retabli', { x: libelle }));
}

// ── Review of a past meeting: the planning as it stood then, read-only ──

// A task held for placement is let go: nothing moves during a review.
export function revoir(reunion) {
  revue = { reunion, planning: planningDeReunion(planning, reunion) };
  etat.selection = null;
  etat.evidence = null;
  installes.lacher();
}

// Back to the planning of today; `rendu` false leaves the render and the message to the caller.
// A task chosen in the review was the meeting's: its card does not outlive it.
export function quitterRevue({ rendu = true } = {}) {
  if (!revue) return;
  const nom = revue.reunion.nom;
  revue = null;
  etat.selection = null;
  etat.evidence = null;
  if (rendu) {
    rendre();
    message(t('app.retourActuel', { nom }));
  }
}
