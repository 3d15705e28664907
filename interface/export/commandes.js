// What a reader of an exported page can do: change what is shown, never the planning. Each
// command takes the viewer (see page.js) and the clicked element's value; the display changes
// are the application's own, from noyau/affichage.js.
import { aujourdhui } from '../noyau/calendrier.js';
import {
  basculerFaites, basculerPanneau, basculerProjet, chercher as changerRecherche, choisirEchelle, choisirMode, choisirPersonne,
  choisirVue, colorerPar, decaler, filtrerPersonneKanban, montrerOnglet, montrerTache, resultatsSuivants, revenirA, tableauPersonne,
  tableauProjet, tousLesProjets, voirPersonne, voirPersonneRapide,
} from '../noyau/affichage.js';
import { optionsVersAlerte, optionsVersTache, evidenceDe } from '../rendu/disposition.js';
import { rendre } from './page.js';

function centrer({ elements: { plateau } }, ...selecteurs) {
  const element = selecteurs.map((s) => plateau.querySelector(s)).find(Boolean);
  element?.scrollIntoView({ behavior: 'smooth', block: 'center', inline: 'center' });
}

export function allerVersAlerte(v, entree) {
  const { etat, planning } = v;
  const { tache, changees } = optionsVersAlerte(etat, planning, entree.alerte);
  Object.assign(etat, changees);
  if (tache) Object.assign(etat, montrerTache(etat, tache));
  etat.selection = tache?.id ?? null;
  etat.evidence = evidenceDe(entree);
  etat.panneauOuvert = true;
  rendre(v);
  centrer(v, '.postit.evidence', '.evidence');
}

export function allerVersTache(v, id) {
  const { etat, planning } = v;
  const tache = planning.taches.find((x) => x.id === id);
  if (!tache) return;
  Object.assign(etat, optionsVersTache(etat, planning, tache, aujourdhui()));
  Object.assign(etat, montrerTache(etat, tache), { evidence: null, selection: id, panneauOuvert: true });
  rendre(v);
  centrer(v, '.postit.selection', '.selection');
}

export function chercher(v, texte) {
  Object.assign(v.etat, changerRecherche(v.etat, texte, 'alertes'));
  rendre(v);
}

// Presentation hides the panel and asks for full screen; a refusal (no user gesture, a browser
// setting) leaves the mode on, without full screen.
export function basculerPresentation(v) {
  v.presentation = !v.presentation;
  const { document } = v;
  document.body.classList.toggle('presentation', v.presentation);
  v.etat.panneauOuvert = !v.presentation;
  rendre(v);
  try {
    if (v.presentation) document.documentElement.requestFullscreen?.()?.catch?.(() => {});
    else if (document.fullscreenElement) document.exitFullscreen?.()?.catch?.(() => {});
  } catch { /* full screen refused */ }
}

export function choisirPostit(v, id) {
  const { etat } = v;
  etat.selection = etat.selection === id ? null : id;
  if (etat.selection) etat.panneauOuvert = true;
  rendre(v);
}

// Escape closes the first open thing: the highlight, the card, the dashboard, presentation.
export function echap(v) {
  const { etat } = v;
  if (etat.evidence) etat.evidence = null;
  else if (etat.selection) etat.selection = null;
  else if (etat.tableau) etat.tableau = false;
  else if (v.presentation) return basculerPresentation(v);
  else return undefined;
  return rendre(v);
}

// Each command changes the display state; one that returns false has drawn the page itself.
const changer = (calcul) => (v, valeur) => { Object.assign(v.etat, calcul(v.etat, valeur)); };

const COMMANDES = {
  vue: changer(choisirVue),
  tableau: ({ etat }) => { etat.tableau = !etat.tableau; etat.evidence = null; },
  'fermer-tableau': ({ etat }) => { etat.tableau = false; },
  'tableau-personne': changer((etat, id) => tableauPersonne(id)),
  'tableau-projet': changer((etat, id) => tableauProjet(id)),
  'tableau-alertes': changer(() => ({ tableau: false, ...montrerOnglet('alertes') })),
  'filtre-personne-kanban': changer(filtrerPersonneKanban),
  echelle: changer((etat, valeur) => choisirEchelle(valeur)),
  mode: changer((etat, valeur) => choisirMode(valeur)),
  'voir-fiche': ({ etat, planning }, id) => {
    if (!planning.taches.some((tache) => tache.id === id)) return false;
    etat.selection = id;
    etat.panneauOuvert = true;
    return true;
  },
  decaler: changer(decaler),
  aujourdhui: ({ etat, planning }) => { Object.assign(etat, revenirA(planning, aujourdhui())); },
  panneau: changer(basculerPanneau),
  onglet: changer((etat, onglet) => montrerOnglet(onglet)),
  'couleur-par': changer(colorerPar),
  'tous-projets': changer(tousLesProjets),
  'resultats-suivants': changer(resultatsSuivants),
  'basculer-projet': changer(basculerProjet),
  'masquer-faites': changer(basculerFaites),
  'choisir-personne': changer(choisirPersonne),
  'voir-personne-rapide': changer(voirPersonneRapide),
  'voir-personne': ({ etat }, valeur, element) => { Object.assign(etat, voirPersonne(element.closest('[data-ligne]')?.dataset.ligne ?? valeur)); },
  'aller-alerte': (v, i) => { const entree = v.ctx.alertes[Number(i)]; if (entree) allerVersAlerte(v, entree); return false; },
  'aller-resultat': (v, id) => { allerVersTache(v, id); return false; },
  'chercher-etiquette': (v, etiquette) => {
    v.elements.champ.value = etiquette;
    Object.assign(v.etat, { selection: null, onglet: 'resultats', panneauOuvert: true });
    chercher(v, etiquette);
    return false;
  },
  'fermer-fiche': ({ etat }) => { etat.selection = null; },
  'fermer-evidence': ({ etat }) => { etat.evidence = null; },
  presentation: (v) => { basculerPresentation(v); return false; },
  'basculer-details-projet': ({ etat }) => { etat.champsProjetOuverts = !etat.champsProjetOuverts; },
};

export function agir(v, action, valeur, element) {
  const commande = COMMANDES[action];
  if (commande && commande(v, valeur, element) !== false) rendre(v);
}
