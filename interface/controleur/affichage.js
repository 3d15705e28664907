// The page drawn from the controller's state: the render context, the bar, the banner, the
// row of filters, the planning area and the side panel, with the scroll offsets and the focus
// kept across the render. It reads the state and what the flows show (the file's status, the
// import preview, the legal notices) and changes nothing but the page. What a render would
// draw the same is kept (rendu/parties.js): the grid and its rows by keys of what they show,
// the panel and a changed row brought node by node onto the screen, the states that only
// restyle marked as classes; `rendreEnEntier` draws everything anew, which the page after
// any sequence of renders must equal.
import { t, langue } from '../i18n/i18n.js';
import * as stockage from '../stockage.js';
import { PALETTE_PERSONNES, PALETTE_PROJETS } from '../noyau/modele.js';
import { aujourdhui, ecartJours } from '../noyau/calendrier.js';
import { derniereReunion, reunionsRecentes } from '../noyau/reunions.js';
import { toutesLesEtiquettes } from '../noyau/etiquettes.js';
import { ongletAffiche as ongletDuPanneau, kanbanSeul, filtresDe } from '../noyau/affichage.js';
import { construireContexte } from '../rendu/contexte.js';
import { rendreGrille, rendreResume, cleGrille, coqueGrille, partiesGrille, marquerEtats } from '../rendu/grille.js';
import { accorder, accorderDessin, cleDe, dessinerPartie, dessinerSous, poserEnfants } from '../rendu/parties.js';
import { rendrePanneau } from '../rendu/panneau.js';
import { rendreLicences } from '../rendu/licences.js';
import { rendreImport } from '../rendu/importcsv.js';
import { partiesFiltres } from '../rendu/filtres.js';
import { el, poser } from '../rendu/dom.js';
import { textePeriode, dateLongue, heureDeTexte } from '../rendu/textes.js';
import { etat, acces, affiche, contexte, rendre, retenirContexte } from './etat.js';
import { noterFocus, restaurerFocus } from './focus.js';
import { retenirPreferences } from './preferences.js';
import { fichier, texteStatut, rendreEtatFichier } from './fichiers.js';
import { completerImport } from './echanges.js';
import { noticesLues } from './licences.js';
import { apresRenduDuDeplacement } from './deplacement.js';

const $ = (id) => document.getElementById(id);

// What the host says of itself, once it has answered.
export const infos = { version: '…' };

// ── The render context ──

function reunionDeComparaison(p) {
  if (acces.revue()) return null;
  return p.reunions.find((r) => r.id === etat.reunionRef) ?? derniereReunion(p);
}

const ongletAffiche = () => ongletDuPanneau(etat);

// What the context works out of the planning alone (its alerts, its loads, its labels…),
// kept while the same planning stays unchanged and the day the same: a filter, a search, a
// selection then cost none of it. A full render works everything out again.
const LIMITE_REPRISES = 64;
let reprises = { planning: null, revision: null, jour: null, valeurs: new Map() };

function reprisesPour(p, jour) {
  if (reprises.planning !== p || reprises.revision !== acces.revision() || reprises.jour !== jour
    || reprises.valeurs.size > LIMITE_REPRISES) {
    reprises = { planning: p, revision: acces.revision(), jour, valeurs: new Map() };
  }
  const { valeurs } = reprises;
  return (nom, calculer) => {
    if (!valeurs.has(nom)) valeurs.set(nom, calculer());
    return valeurs.get(nom);
  };
}

export function construireLeContexte() {
  const p = affiche();
  const jour = aujourdhui();
  const reprendre = reprisesPour(p, jour);
  const c = construireContexte(p, {
    vue: etat.vue, echelle: etat.echelle, debut: etat.debut, personneVue: etat.personneVue,
    projets: etat.projets, couleurPar: etat.couleurPar[etat.vue], selection: etat.selection,
    evidence: etat.evidence, recherche: etat.recherche, reunion: reunionDeComparaison(p),
    reperes: !acces.revue() && ongletAffiche() === 'changements', tableau: etat.tableau,
    personneKanban: etat.personneKanban, mode: etat.mode,
  }, jour, reprendre);
  const recentes = reprendre('reunions', () => reunionsRecentes(p));
  const derniere = reprendre('derniere reunion', () => derniereReunion(p));
  return Object.assign(c, {
    ongletChangements: true,
    reunions: recentes,
    rappelReunion: derniere !== null && ecartJours(derniere.date, jour) > 7,
    revue: acces.revue()?.reunion ?? null,
    lectureSeule: acces.revue() !== null,
    onglet: etat.onglet, ongletAffiche: ongletAffiche(), apropos: etat.apropos, edition: etat.edition,
    resultatsMontres: etat.resultatsMontres, menuDependances: etat.menuDependances,
    projetOuvert: etat.projetOuvert, personneOuverte: etat.personneOuverte, voirAnciens: etat.voirAnciens,
    decoupe: etat.decoupe, feriesOuverts: etat.feriesOuverts, sauvegardes: etat.sauvegardes,
    exporter: etat.exporter, voirInactifs: etat.voirInactifs, champsProjetOuverts: etat.champsProjetOuverts,
    panneauOuvert: etat.panneauOuvert,
    paletteProjets: PALETTE_PROJETS, palettePersonnes: PALETTE_PERSONNES,
    etiquettes: reprendre(`etiquettes ${langue()}`, () => toutesLesEtiquettes(p)),
    nbTachesCsv: p.taches.filter((tache) => etat.projets === null || etat.projets.has(tache.projet)).length,
    version: infos.version,
    notices: noticesLues(),
    fichier: { nom: fichier.nom, statut: texteStatut(), disponible: stockage.disponible, demo: fichier.statut === 'demo' },
  });
}

// ── The page ──

function marquer(element, classe, oui) {
  element.classList.toggle(classe, Boolean(oui));
}

const desactiver = (element, oui) => poser(element, 'disabled', oui);
const ecrire = (element, texte) => poser(element, 'textContent', texte);

function rendreBarre() {
  const p = affiche();
  const ctx = acces.ctx();
  ecrire($('nom-planning'), p.nom);
  rendreEtatFichier();
  const kanban = kanbanSeul(etat);
  for (const bouton of document.querySelectorAll('[data-vue]')) marquer(bouton, 'actif', bouton.dataset.vue === etat.vue);
  for (const bouton of document.querySelectorAll('[data-echelle]')) {
    marquer(bouton, 'actif', bouton.dataset.echelle === etat.echelle);
    desactiver(bouton, kanban);
  }
  for (const bouton of document.querySelectorAll('[data-mode]')) {
    marquer(bouton, 'actif', bouton.dataset.mode === etat.mode);
    desactiver(bouton, kanban);
  }
  marquer(document.body, 'mode-calcule', etat.mode === 'calcule');
  for (const id of ['precedent', 'aujourdhui', 'suivant']) desactiver($(id), kanban);
  ecrire($('periode'), textePeriode({ vue: etat.vue, echelle: etat.echelle, debut: etat.debut, tableau: etat.tableau }));

  ecrire($('nb-alertes'), String(ctx.alertes.length));
  marquer($('compteur-alertes'), 'zero', ctx.alertes.length === 0);
  ecrire($('nb-afaire'), String(ctx.afaire.length));
  const changements = $('nb-changements');
  changements.hidden = !ctx.changements;
  ecrire(changements, ctx.changements ? String(ctx.changements.nombre) : '');
  const affichee = ongletAffiche();
  marquer($('bouton-afaire'), 'ouvert', affichee === 'afaire');
  marquer($('compteur-alertes'), 'ouvert', affichee === 'alertes');
  marquer($('bouton-reunion'), 'ouvert', affichee === 'changements' || acces.revue() !== null);
  marquer($('bouton-reunion'), 'rappel', ctx.rappelReunion);
  marquer($('bouton-tableau'), 'ouvert', etat.tableau);
  marquer($('reglages'), 'ouvert', etat.panneauOuvert && etat.apropos && !etat.exporter);
  marquer($('exporter'), 'ouvert', etat.panneauOuvert && etat.exporter);
  marquer($('presentation'), 'ouvert', etat.presentation);

  const historique = acces.historique();
  const revue = acces.revue();
  const annuler = $('annuler');
  desactiver(annuler, revue !== null || !historique.peutAnnuler);
  const titre = historique.peutAnnuler ? t('app.annulerX', { x: historique.dernierLibelle }) : t('app.rienAAnnuler');
  poser(annuler, 'title', titre);
  desactiver($('retablir'), revue !== null || !historique.peutRetablir);
}

let cleBandeau = null;

function rendreBandeau() {
  const bandeau = $('bandeau-info');
  const revue = acces.revue();
  const cle = JSON.stringify([langue(), revue?.reunion ?? null, acces.tenue()?.titre ?? null, etat.vue, etat.evidence]);
  if (cle === cleBandeau && !entier) return;
  cleBandeau = cle;
  bandeau.replaceChildren();
  let enfants = null;
  if (revue) {
    const r = revue.reunion;
    enfants = ['📷 ', el('strong', {}, r.nom), ' ',
      t('app.revueBandeau', { d: dateLongue(r.date), h: heureDeTexte(r.heure) }), ' ',
      el('button', { type: 'button', 'data-action': 'revenir-planning' }, t('tab.revenir')), ' ',
      el('span', { class: 'discret' }, t('app.ouEchap'))];
  } else if (acces.tenue()) {
    enfants = ['✋ ', t(etat.vue === 'projet' ? 'app.enMainProjet' : 'app.enMain', { titre: acces.tenue().titre }), ' ',
      el('button', { type: 'button', 'data-action': 'lacher' }, t('commun.annuler')), ' ',
      el('span', { class: 'discret' }, t('app.ouEchap'))];
  } else if (etat.evidence) {
    enfants = [el('span', { class: 'disque', 'aria-hidden': 'true' }, '!'), ' ', el('strong', {}, etat.evidence.titre), ' ',
      etat.evidence.texte, ' ',
      el('button', { type: 'button', 'data-action': 'fermer-evidence' }, t('commun.fermer')), ' ',
      el('span', { class: 'discret' }, t('app.ouEchap'))];
  }
  if (enfants) bandeau.append(...enfants.map((e) => (typeof e === 'string' ? document.createTextNode(e) : e)));
  bandeau.hidden = enfants === null;
  marquer(bandeau, 'alerte', etat.evidence !== null && !acces.tenue() && !revue);
}

// What the rows of a grid were drawn from, and a number for each planning drawn.
const lignesDessinees = new WeakMap();
const identites = new WeakMap();
let dernierIdentifiant = 0;
const identite = (objet) => {
  if (!identites.has(objet)) identites.set(objet, (dernierIdentifiant += 1));
  return identites.get(objet);
};

function rendrePlateau(haut) {
  const ctx = acces.ctx();
  const plateau = $('plateau');
  const enfants = [];
  const personne = etat.vue === 'personne' && !etat.tableau ? ctx.personnes.get(etat.personneVue) : null;
  if (personne) enfants.push(rendreResume(ctx, personne));
  const cle = etat.licences || etat.importCsv ? null : cleGrille(ctx);
  if (etat.licences) enfants.push(rendreLicences(ctx));
  else if (etat.importCsv) enfants.push(rendreImport(acces.planning(), etat.importCsv));
  else if (cle === null) enfants.push(rendreGrille(ctx));
  else {
    // The grid drawn before is kept when its own key is the same: only its rows whose key
    // changed are drawn again, and the states that only restyle are marked on what is kept.
    const avant = entier ? null : [...plateau.children].find((e) => cleDe(e) === cle);
    const grille = avant ?? dessinerSous(cle, () => coqueGrille(ctx));
    // Nothing the rows show changed (the same planning unchanged, the same filter, person and
    // marks of change): the rows' own keys need not even be made.
    const lignes = JSON.stringify([cle, identite(affiche()), acces.revision(), [...(etat.projets ?? [])], etat.personneVue,
      Boolean(ctx.reperes), ctx.changements?.reunion?.id ?? null]);
    if (avant === undefined || lignes !== lignesDessinees.get(grille)) accorder(grille, partiesGrille(ctx));
    lignesDessinees.set(grille, lignes);
    marquerEtats(grille, ctx);
    enfants.push(grille);
  }
  const focusDansLicences = plateau.querySelector('.licences')?.contains(document.activeElement) ?? false;
  poserEnfants(plateau, enfants);
  if (etat.importCsv) completerImport(plateau, haut);
  // The focus stays in the legal notices when they are drawn anew, and goes back to their
  // button when they close; once the whole page is drawn, the panel included.
  if (focusDansLicences) {
    queueMicrotask(() => {
      if (!etat.licences) document.querySelector('[data-action=licences]')?.focus();
      else if (!document.querySelector('.licences')?.contains(document.activeElement)) document.querySelector('.licences .fermer')?.focus();
    });
  }
  marquer(plateau, 'avec-evidence', plateau.querySelector('.evidence') !== null);
  marquer(plateau, 'recherche-active', Boolean(etat.recherche));
}

// The panel keeps its scroll when the same screen is drawn again, and the element last acted
// on stays at the same height on screen.
let ecranPanneau = null;
let reperePanneau = null;

function selecteursDe(element) {
  const cible = element.closest('[data-editer],[data-saisie],[data-choix],[data-action]');
  if (!cible) return null;
  const echapper = (v) => CSS.escape(v);
  if (cible.dataset.editer) return [`[data-editer="${echapper(cible.dataset.editer)}"]`, `[data-saisie="${echapper(cible.dataset.editer)}"]`];
  if (cible.dataset.saisie) return [`[data-saisie="${echapper(cible.dataset.saisie)}"]`, `[data-editer="${echapper(cible.dataset.saisie)}"]`];
  if (cible.dataset.choix) return [`[data-choix="${echapper(cible.dataset.choix)}"]`];
  const valeur = cible.dataset.valeur === undefined ? '' : `[data-valeur="${echapper(cible.dataset.valeur)}"]`;
  return [`[data-action="${echapper(cible.dataset.action)}"]${valeur}`];
}

function noterRepere(evenement) {
  const panneau = $('panneau');
  if (!(evenement.target instanceof Element) || !panneau.contains(evenement.target)) return;
  const selecteurs = selecteursDe(evenement.target);
  if (!selecteurs) return;
  const element = evenement.target.closest(selecteurs[0].startsWith('[data-action') ? '[data-action]' : '[data-editer],[data-saisie],[data-choix]');
  reperePanneau = { selecteurs, haut: element.getBoundingClientRect().top };
}

// Returns whether the panel shows the same screen as at the previous render.
function rendrePanneauLateral() {
  const ecran = JSON.stringify([etat.apropos, etat.projetOuvert, etat.personneOuverte, etat.selection, etat.onglet,
    etat.sauvegardes !== null, etat.exporter !== null]);
  const memeEcran = ecran === ecranPanneau;
  ecranPanneau = ecran;
  // Drawn, then brought onto what the panel shows: what did not change stays as it is, and
  // its lines and post-its under a key already on screen are not even drawn.
  if (entier) $('panneau').replaceChildren(...[rendrePanneau(acces.ctx())].flat().filter(Boolean));
  else accorderDessin($('panneau'), () => rendrePanneau(acces.ctx()));
  return memeEcran;
}

// Scroll offsets are read before the page changes and written once it is whole. An offset
// written half-way forces a layout of the grid beside the panel's old state, and WebKitGTK
// then keeps that layout's row heights when the panel appears or goes.
function remettreDefilements({ plateau, panneau }, memeEcran) {
  const zone = $('plateau');
  const cote = $('panneau');
  if (zone.scrollLeft !== plateau.gauche) zone.scrollLeft = plateau.gauche;
  if (zone.scrollTop !== plateau.haut) zone.scrollTop = plateau.haut;
  const haut = memeEcran ? panneau : 0;
  if (cote.scrollTop !== haut) cote.scrollTop = haut;
  if (memeEcran && reperePanneau) {
    const retrouve = reperePanneau.selecteurs.map((s) => cote.querySelector(s)).find(Boolean);
    if (retrouve) cote.scrollTop += retrouve.getBoundingClientRect().top - reperePanneau.haut;
  }
  reperePanneau = null;
}

// The row of filters, drawn again when what it shows changed: the keys of its parts say it.
let cleFiltres = null;
function rendreLesFiltres() {
  const parties = partiesFiltres(filtresDe(affiche(), etat), { symboles: true });
  const cle = parties.map((p) => p.cle).join('\n');
  if (cle === cleFiltres && !entier) return;
  cleFiltres = cle;
  // Brought onto the row on screen: a chip that shows the same keeps its node, one that
  // changes only its marks has them rewritten.
  if (entier) $('filtres').replaceChildren(...parties.map(dessinerPartie));
  else accorder($('filtres'), parties);
}

// Set for one render: every region is drawn anew, nothing kept from the previous one.
let entier = false;

// The page drawn whole, as if for the first time (what the kept parts must always equal),
// through the installed render, so that what follows every render (the grid's Tab stop)
// follows this one too.
export function rendreEnEntier() {
  entier = true;
  reprises = { planning: null, revision: null, jour: null, valeurs: new Map() };
  try { rendre(); } finally { entier = false; }
}

export function rendreLaPage() {
  const focus = noterFocus();
  const p = affiche();
  if (etat.selection && !p.taches.some((tache) => tache.id === etat.selection)) etat.selection = null;
  const personneVue = p.personnes.find((personne) => personne.id === etat.personneVue);
  if (!personneVue || personneVue.archivee) etat.personneVue = p.personnes.find((personne) => !personne.archivee)?.id ?? null;
  const ctx = contexte();
  retenirContexte(ctx);
  const defilements = {
    plateau: { gauche: $('plateau').scrollLeft, haut: $('plateau').scrollTop },
    panneau: $('panneau').scrollTop,
  };
  $('panneau').hidden = !etat.panneauOuvert;
  rendreBarre();
  rendreBandeau();
  rendreLesFiltres();
  rendrePlateau(defilements.plateau.haut);
  const memeEcran = rendrePanneauLateral();
  remettreDefilements(defilements, memeEcran);
  restaurerFocus(focus);
  apresRenduDuDeplacement();
  retenirPreferences();
}


// WebKitGTK keeps a grid's row heights when only the width offered to it changes (the window
// leaving full screen, a resize): the day cells' content then runs into the next row. A change
// of the rows' sizing, undone at once, makes it measure them again.
function suivreLargeurPlateau() {
  let largeur = null;
  new ResizeObserver(([entree]) => {
    const nouvelle = entree.contentRect.width;
    if (nouvelle === largeur) return;
    const premiere = largeur === null;
    largeur = nouvelle;
    const grille = premiere ? null : $('plateau').querySelector('.grille');
    if (!grille) return;
    grille.style.setProperty('grid-auto-rows', 'min-content');
    void grille.offsetHeight;
    grille.style.removeProperty('grid-auto-rows');
  }).observe($('plateau'));
}

// The panel's scroll follows the element last acted on: presses, keys and changes are noted
// before anything handles them.
export function installerAffichage() {
  for (const type of ['pointerdown', 'keydown', 'change']) document.addEventListener(type, noterRepere, true);
  suivreLargeurPlateau();
}
