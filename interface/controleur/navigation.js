// Where the user looks: the view, the scale, the mode and the period; one person's view; the
// dashboard; the panel's tabs and a task's card; going to an alert or a task. The rules are the
// shared ones of the display (noyau/affichage.js); this flow applies them and renders.
import { t } from '../i18n/i18n.js';
import { aujourdhui } from '../noyau/calendrier.js';
import {
  choisirVue, choisirEchelle, choisirMode, decaler, revenirA, kanbanSeul, choisirPersonne, voirPersonneRapide, voirPersonne,
  tableauPersonne, tableauProjet, basculerPanneau as panneauBascule,
} from '../noyau/affichage.js';
import { optionsVersAlerte, optionsVersTache, evidenceDe } from '../rendu/disposition.js';
import { etat, acces, affiche, rendre, message, validerEdition } from './etat.js';
import { montrerFiche, montrerOnglet } from './ecrans.js';
import { focusApres, focusSiPerdu } from './focus.js';
import { enCommandes } from './commandes.js';

const changer = (changees) => {
  Object.assign(etat, changees);
  rendre();
};

// ── The card of a task ──

// A click on a post-it opens its card, or closes it when it is open; `basculer` false (a
// double click, Enter) only ever opens it.
export function selectionner(id, { basculer = true } = {}) {
  // A click on a post-it does not take the focus from an open edit (the drag layer keeps the
  // press for itself): the edit is applied first, and a refused value keeps its field.
  if (!validerEdition()) return;
  etat.edition = null;
  etat.decoupe = false;
  etat.selection = basculer && etat.selection === id ? null : id;
  etat.apropos = false;
  etat.exporter = null;
  if (etat.selection) etat.panneauOuvert = true;
  rendre();
}

// Enter on a post-it: its card opens and takes the focus, the title first.
export function ouvrirFicheAuClavier(id) {
  focusApres(['#panneau .fiche [data-editer="titre"]', '#panneau .fiche .fermer']);
  selectionner(id, { basculer: false });
}

// The card's state goes; a keyboard focus left in it goes back to its post-it.
export function quitterFicheTache() {
  const id = CSS.escape(etat.selection ?? '');
  focusSiPerdu(`#plateau .postit[data-id="${id}"]`, `#panneau .postit[data-id="${id}"]`, '#plateau');
  etat.selection = null;
  etat.decoupe = false;
}

export function quitterEvidence() {
  etat.evidence = null;
  focusSiPerdu('#plateau');
}

export function quitterTableau() {
  etat.tableau = false;
  focusSiPerdu('#bouton-tableau');
}

// ── Going somewhere ──

function centrer(...selecteurs) {
  const plateau = document.getElementById('plateau');
  const element = selecteurs.map((s) => plateau.querySelector(s)).find(Boolean);
  element?.scrollIntoView({ behavior: 'smooth', block: 'center', inline: 'center' });
}

export function allerVers(entree) {
  const { tache, changees } = optionsVersAlerte(etat, affiche(), entree.alerte);
  Object.assign(etat, changees);
  // An alert without a task (an overload) closes the card of whatever task was open.
  montrerFiche(tache?.id ?? null);
  etat.evidence = evidenceDe(entree);
  rendre();
  centrer('.postit.evidence', '.evidence');
}

export function allerVersTache(id) {
  const p = affiche();
  const tache = p.taches.find((x) => x.id === id);
  if (!tache) return;
  Object.assign(etat, optionsVersTache(etat, p, tache, aujourdhui()));
  etat.evidence = null;
  etat.edition = null;
  etat.decoupe = false;
  montrerFiche(id);
  rendre();
  centrer('.postit.selection', '.selection');
}

// In presentation, the arrows and Page keys change the period, Home comes back to today;
// not while a post-it is dragged or held, nor on the Kanban board alone.
const parPeriode = () => etat.presentation && !acces.occupe() && !kanbanSeul(etat);
const touches = (...noms) => noms.flatMap((nom) => [nom, `Shift-${nom}`]);

export const COMMANDES = [
  // The bar: views, scales, modes (by their data-vue, data-echelle, data-mode) and the period.
  ...enCommandes({
    vue: (vue) => changer(choisirVue(etat, vue)),
    echelle: (valeur) => changer(choisirEchelle(valeur)),
    mode: (valeur) => {
      changer(choisirMode(valeur));
      message(t(etat.mode === 'calcule' ? 'app.modeCalcule' : 'app.modePostit'));
    },
  }),
  { name: 'precedent', keys: touches('ArrowLeft', 'PageUp'), quand: parPeriode, run: () => changer(decaler(etat, -1)) },
  { name: 'suivant', keys: touches('ArrowRight', 'PageDown'), quand: parPeriode, run: () => changer(decaler(etat, 1)) },
  { name: 'aujourdhui', keys: touches('Home'), quand: parPeriode, run: () => changer({ ...revenirA(affiche(), aujourdhui()), debutAMontrer: true }) },
  ...enCommandes({
    'bouton-tableau': () => { etat.tableau = !etat.tableau; etat.evidence = null; rendre(); },
    'bouton-afaire': () => changer(panneauBascule(etat, 'afaire')),
    'compteur-alertes': () => changer(panneauBascule(etat, 'alertes')),
    'bouton-reunion': () => changer(panneauBascule(etat, 'changements')),
    // People.
    'voir-personne': (v, element) => changer(voirPersonne(element.closest('[data-ligne]')?.dataset.ligne ?? v)),
    'choisir-personne': (id) => changer(choisirPersonne(etat, id)),
    'voir-personne-rapide': (id) => changer(voirPersonneRapide(etat, id)),
    // The dashboard.
    'fermer-tableau': () => { quitterTableau(); rendre(); },
    'tableau-personne': (id) => changer(tableauPersonne(id)),
    'tableau-projet': (id) => changer(tableauProjet(id)),
    'tableau-alertes': () => {
      etat.tableau = false;
      montrerOnglet('alertes');
      rendre();
    },
    // The panel.
    onglet: (onglet) => { montrerOnglet(onglet); rendre(); },
    'aller-alerte': (i) => { const entree = acces.ctx().alertes[Number(i)]; if (entree) allerVers(entree); },
    'aller-resultat': (id) => allerVersTache(id),
    'voir-fiche': (id) => {
      if (!affiche().taches.some((tache) => tache.id === id)) return;
      montrerFiche(id);
      rendre();
    },
    'fermer-fiche': () => { quitterFicheTache(); rendre(); },
    'fermer-evidence': () => { quitterEvidence(); rendre(); },
  }),
];
