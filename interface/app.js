// The controller: it owns the planning on screen, its history, the display state and the
// current file. Every gesture either changes the display state and renders again, or is an
// edit that goes through the history, which renders and schedules the save.
import { choisirLangue, langueSysteme, t } from './i18n/i18n.js';
import * as stockage from './stockage.js';
import { planningVide, PALETTE_PERSONNES, PALETTE_PROJETS } from './noyau/modele.js';
import { changerStatut, modifierTache, supprimerTache, retirerDependance, deplacerTache } from './noyau/historique.js';
import { aujourdhui, ajouterJours, ecartJours } from './noyau/calendrier.js';
import { semaineDe } from './noyau/charge.js';
import { derniereReunion, reunionsRecentes } from './noyau/reunions.js';
import { toutesLesEtiquettes } from './noyau/etiquettes.js';
import { construireContexte } from './rendu/contexte.js';
import { optionsVersAlerte, optionsVersTache, evidenceDe } from './rendu/disposition.js';
import { rendreGrille, rendreResume } from './rendu/grille.js';
import { rendrePanneau } from './rendu/panneau.js';
import { rendreLicences } from './rendu/licences.js';
import {
  etat, acces, affiche, adopter, installer, apresChaqueModification, rendre, contexte, retenirContexte, message, executer,
  annuler, retablir, revoir, quitterRevue,
} from './controleur/etat.js';
import { appliquerPreferences, retenirPreferences } from './controleur/preferences.js';
import { fermerEcransDuPanneau, montrerOnglet } from './controleur/ecrans.js';
import { installerDeplacement } from './controleur/deplacement.js';
import { el, classes } from './rendu/dom.js';
import { avatar, papierPersonneCss, pourLecteur } from './rendu/postit.js';
import { textePeriode, traduirePage, dateLongue, prenom } from './rendu/textes.js';
import { ajouterCommandes, enCommandes, commande, lancer } from './controleur/commandes.js';
import { installerActions } from './controleur/actions.js';
import { installerCreation, COMMANDES as COMMANDES_CREATION } from './controleur/creation.js';
import { quitterDecoupe, COMMANDES as COMMANDES_TACHES } from './controleur/taches.js';
import { quitterFiche, COMMANDES as COMMANDES_FICHES } from './controleur/fiches.js';
import { quitterReglages, COMMANDES as COMMANDES_REGLAGES } from './controleur/reglages.js';
import { installerSaisie, clicEdition, toucheSaisie, validerEdition } from './controleur/saisie.js';
import { noterFocus, restaurerFocus, focusSiPerdu } from './controleur/focus.js';
import { rendreImport } from './rendu/importcsv.js';
import {
  exporter, exporterCsv, modeleCsv, importerCsv, validerImport, cloreReunion, supprimerReunion,
  completerImport, COMMANDES as COMMANDES_ECHANGES,
} from './controleur/echanges.js';
import {
  fichier, texteStatut, rendreEtatFichier, programmerEnregistrement, enregistrerMaintenant, enregistrerSous, ouvrirFichier,
  adopterFichier, ouvrirAuDemarrage, surFermeture, COMMANDES as COMMANDES_FICHIERS, quitterSauvegardes, quitterChoixSauvegarde,
} from './controleur/fichiers.js';


const $ = (id) => document.getElementById(id);

// ── State ──

const infos = { version: '…' };
let presentation = false;
let deplacement = null; // drag and drop, and the task held for placement
const tenue = () => acces.tenue();

// ── Render context ──

function reunionDeComparaison(p) {
  if (acces.revue()) return null;
  return p.reunions.find((r) => r.id === etat.reunionRef) ?? derniereReunion(p);
}

function ongletAffiche() {
  if (!etat.panneauOuvert || etat.selection || etat.apropos || etat.exporter) return null;
  return etat.onglet;
}

function construireLeContexte() {
  const p = affiche();
  const jour = aujourdhui();
  const c = construireContexte(p, {
    vue: etat.vue, echelle: etat.echelle, debut: etat.debut, personneVue: etat.personneVue,
    projets: etat.projets, couleurPar: etat.couleurPar[etat.vue], selection: etat.selection,
    evidence: etat.evidence, recherche: etat.recherche, reunion: reunionDeComparaison(p),
    reperes: !acces.revue() && ongletAffiche() === 'changements', tableau: etat.tableau,
    personneKanban: etat.personneKanban, mode: etat.mode,
  }, jour);
  const recentes = reunionsRecentes(p);
  const derniere = derniereReunion(p);
  return Object.assign(c, {
    ongletChangements: true,
    reunions: recentes,
    rappelReunion: derniere !== null && ecartJours(derniere.date, jour) > 7,
    revue: acces.revue()?.reunion ?? null,
    lectureSeule: acces.revue() !== null,
    onglet: etat.onglet, ongletAffiche: ongletAffiche(), apropos: etat.apropos, edition: etat.edition,
    projetOuvert: etat.projetOuvert, personneOuverte: etat.personneOuverte, voirAnciens: etat.voirAnciens,
    decoupe: etat.decoupe, feriesOuverts: etat.feriesOuverts, sauvegardes: etat.sauvegardes,
    exporter: etat.exporter, voirInactifs: etat.voirInactifs, champsProjetOuverts: etat.champsProjetOuverts,
    panneauOuvert: etat.panneauOuvert,
    paletteProjets: PALETTE_PROJETS, palettePersonnes: PALETTE_PERSONNES,
    etiquettes: toutesLesEtiquettes(p),
    nbTachesCsv: p.taches.filter((tache) => etat.projets === null || etat.projets.has(tache.projet)).length,
    version: infos.version,
    notices,
    fichier: { nom: fichier.nom, statut: texteStatut(), disponible: stockage.disponible, demo: fichier.statut === 'demo' },
  });
}

// ── C. Render ──

function marquer(element, classe, oui) {
  element.classList.toggle(classe, Boolean(oui));
}

function rendreBarre() {
  const p = affiche();
  const ctx = acces.ctx();
  $('nom-planning').textContent = p.nom;
  rendreEtatFichier();
  const kanbanSeul = etat.vue === 'kanban' && !etat.tableau;
  for (const bouton of document.querySelectorAll('[data-vue]')) marquer(bouton, 'actif', bouton.dataset.vue === etat.vue);
  for (const bouton of document.querySelectorAll('[data-echelle]')) {
    marquer(bouton, 'actif', bouton.dataset.echelle === etat.echelle);
    bouton.disabled = kanbanSeul;
  }
  for (const bouton of document.querySelectorAll('[data-mode]')) {
    marquer(bouton, 'actif', bouton.dataset.mode === etat.mode);
    bouton.disabled = kanbanSeul;
  }
  marquer(document.body, 'mode-calcule', etat.mode === 'calcule');
  for (const id of ['precedent', 'aujourdhui', 'suivant']) $(id).disabled = kanbanSeul;
  $('periode').textContent = textePeriode({ vue: etat.vue, echelle: etat.echelle, debut: etat.debut, tableau: etat.tableau });

  $('nb-alertes').textContent = String(ctx.alertes.length);
  marquer($('compteur-alertes'), 'zero', ctx.alertes.length === 0);
  $('nb-afaire').textContent = String(ctx.afaire.length);
  const changements = $('nb-changements');
  changements.hidden = !ctx.changements;
  changements.textContent = ctx.changements ? String(ctx.changements.nombre) : '';
  const affichee = ongletAffiche();
  marquer($('bouton-afaire'), 'ouvert', affichee === 'afaire');
  marquer($('compteur-alertes'), 'ouvert', affichee === 'alertes');
  marquer($('bouton-reunion'), 'ouvert', affichee === 'changements' || acces.revue() !== null);
  marquer($('bouton-reunion'), 'rappel', ctx.rappelReunion);
  marquer($('bouton-tableau'), 'ouvert', etat.tableau);
  marquer($('reglages'), 'ouvert', etat.panneauOuvert && etat.apropos && !etat.exporter);
  marquer($('exporter'), 'ouvert', etat.panneauOuvert && etat.exporter);
  marquer($('presentation'), 'ouvert', presentation);

  const historique = acces.historique();
  const revue = acces.revue();
  const annuler = $('annuler');
  annuler.disabled = revue !== null || !historique.peutAnnuler;
  annuler.title = historique.peutAnnuler ? t('app.annulerX', { x: historique.dernierLibelle }) : t('app.rienAAnnuler');
  $('retablir').disabled = revue !== null || !historique.peutRetablir;
}

function rendreBandeau() {
  const bandeau = $('bandeau-info');
  bandeau.replaceChildren();
  let enfants = null;
  const revue = acces.revue();
  if (revue) {
    const r = revue.reunion;
    enfants = ['📷 ', el('strong', {}, r.nom), ' ',
      t('app.revueBandeau', { d: dateLongue(r.date), h: r.heure ? heureDeTexte(r.heure) : '' }), ' ',
      el('button', { type: 'button', 'data-action': 'revenir-planning' }, t('tab.revenir')), ' ',
      el('span', { class: 'discret' }, t('app.ouEchap'))];
  } else if (tenue()) {
    enfants = ['✋ ', t(etat.vue === 'projet' ? 'app.enMainProjet' : 'app.enMain', { titre: tenue().titre }), ' ',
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
  marquer(bandeau, 'alerte', etat.evidence !== null && !tenue() && !revue);
}

// "09:05" as stored in a meeting, written the language's way.
function heureDeTexte(hhmm) {
  const [h, m] = hhmm.split(':');
  return t('date.heureMinute', { h, m });
}

function puce(attributs, ...enfants) {
  return el('button', { type: 'button', ...attributs, class: classes('puce', attributs.class) }, ...enfants);
}

export function rendreFiltres() {
  const p = affiche();
  const zone = $('filtres');
  const couleur = etat.couleurPar[etat.vue];
  const actives = p.personnes.filter((personne) => !personne.archivee);
  const enfants = [
    el('span', { class: 'titre-filtre' }, t('flt.couleur')),
    el('div', { class: 'groupe petit', role: 'group', 'aria-label': t('flt.colorerPar') },
      el('button', { type: 'button', 'data-action': 'couleur-par', 'data-valeur': 'projet', class: classes(couleur === 'projet' && 'actif'),
        title: t('flt.colorerProjet'), 'aria-pressed': String(couleur === 'projet') }, t('csv.col.projet')),
      el('button', { type: 'button', 'data-action': 'couleur-par', 'data-valeur': 'personne', class: classes(couleur === 'personne' && 'actif'),
        title: t('flt.colorerPersonne'), 'aria-pressed': String(couleur === 'personne') }, t('csv.col.personne'))),
    el('span', { class: 'titre-filtre' }, t('flt.personne')),
  ];
  const kanbanSeul = etat.vue === 'kanban' && !etat.tableau;
  for (const personne of actives) {
    if (kanbanSeul) {
      const choisie = etat.personneKanban === personne.id;
      const texte = choisie ? t('exp.equipe') : t('flt.seulement', { nom: personne.nom });
      enfants.push(puce({ 'data-action': 'filtre-personne-kanban', 'data-valeur': personne.id, class: choisie && 'actif',
        'aria-pressed': String(choisie), title: texte }, avatar(personne), pourLecteur(texte)));
    } else if (etat.vue === 'personne') {
      const montree = etat.personneVue === personne.id;
      const texte = montree ? t(etat.vueAvantPersonne === 'projet' ? 'flt.revenirProjet' : 'flt.revenirEquipe')
        : t('flt.voir', { nom: personne.nom });
      enfants.push(puce({ 'data-action': 'choisir-personne', 'data-valeur': personne.id, class: montree && 'actif', title: texte },
        avatar(personne), ' ', personne.nom));
    } else {
      const texte = t('tab.voirPlanningDe', { nom: personne.nom });
      enfants.push(puce({ 'data-action': 'voir-personne-rapide', 'data-valeur': personne.id, title: texte },
        avatar(personne), pourLecteur(texte)));
    }
  }
  if (etat.vue !== 'personne') {
    enfants.push(el('span', { class: 'titre-filtre' }, t('flt.projets')),
      puce({ 'data-action': 'tous-projets', class: etat.projets === null && 'actif' }, t('flt.tous')));
    for (const projet of p.projets.filter((j) => !j.archive)) {
      const dedans = etat.projets?.has(projet.id) ?? false;
      const point = el('span', { class: 'point', style: { background: projet.couleur } });
      enfants.push(puce({ 'data-action': 'basculer-projet', 'data-valeur': projet.id, title: t('flt.basculerProjet'),
        class: classes(dedans && 'actif', etat.projets !== null && !dedans && 'estompe'), 'aria-pressed': String(dedans) },
      point, ' ', projet.nom));
    }
  }
  if (couleur === 'personne' && etat.vue !== 'personne') {
    enfants.push(el('span', { class: 'legende-personnes', role: 'list', 'aria-label': t('flt.couleurChaque') },
      actives.map((personne) => el('span', { class: 'pastille-personne', role: 'listitem', title: personne.nom,
        style: { background: papierPersonneCss(personne.couleur), 'border-color': personne.couleur } }, prenom(personne)))));
  }
  enfants.push(el('span', { class: 'legende-symboles' },
    el('span', {}, t('flt.legPriorite')), el('span', {}, t('flt.legStatut')), el('span', {}, t('flt.legEcheance'))));
  zone.replaceChildren(...enfants);
}

function rendrePlateau(haut) {
  const ctx = acces.ctx();
  const plateau = $('plateau');
  const enfants = [];
  const personne = etat.vue === 'personne' && !etat.tableau ? ctx.personnes.get(etat.personneVue) : null;
  if (personne) enfants.push(rendreResume(ctx, personne));
  if (etat.licences) enfants.push(rendreLicences(ctx));
  else if (etat.importCsv) enfants.push(rendreImport(acces.planning(), etat.importCsv));
  else enfants.push(rendreGrille(ctx));
  const focusDansLicences = plateau.querySelector('.licences')?.contains(document.activeElement) ?? false;
  plateau.replaceChildren(...enfants);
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
  $('panneau').replaceChildren(...[rendrePanneau(acces.ctx())].flat().filter(Boolean));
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

function rendreLaPage() {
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
  rendreFiltres();
  rendrePlateau(defilements.plateau.haut);
  const memeEcran = rendrePanneauLateral();
  remettreDefilements(defilements, memeEcran);
  restaurerFocus(focus);
  deplacement?.apresRendu();
  retenirPreferences();
}

// ── Selection, panel, navigation ──

export function selectionner(id) {
  // A click on a post-it does not take the focus from an open edit (the drag layer keeps the
  // press for itself): the edit is applied first, and a refused value keeps its field.
  if (!validerEdition()) return;
  etat.edition = null;
  etat.decoupe = false;
  etat.selection = etat.selection === id ? null : id;
  etat.apropos = false;
  etat.exporter = null;
  if (etat.selection) etat.panneauOuvert = true;
  rendre();
}

export function basculerPanneau(onglet) {
  if (ongletAffiche() === onglet) etat.panneauOuvert = false;
  else montrerOnglet(onglet);
  rendre();
}

function centrer(...selecteurs) {
  const plateau = $('plateau');
  const element = selecteurs.map((s) => plateau.querySelector(s)).find(Boolean);
  element?.scrollIntoView({ behavior: 'smooth', block: 'center', inline: 'center' });
}

export function allerVers(entree) {
  const { tache, changees } = optionsVersAlerte(etat, affiche(), entree.alerte);
  Object.assign(etat, changees);
  // An alert without a task (an overload) closes the card of whatever task was open.
  etat.selection = tache?.id ?? null;
  etat.apropos = false;
  etat.exporter = null;
  etat.evidence = evidenceDe(entree);
  etat.panneauOuvert = true;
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
  etat.apropos = false;
  etat.exporter = null;
  etat.selection = id;
  etat.panneauOuvert = true;
  rendre();
  centrer('.postit.selection', '.selection');
}

// ── Review of a past meeting ──

function revoirReunion(id) {
  const reunion = acces.planning().reunions.find((r) => r.id === id);
  if (!reunion) return;
  revoir(reunion);
  deplacement?.lacher();
  rendre();
}

// The legal notices are long: their module is read on first opening only.
let notices = null;
let lectureNotices = null;
function ouvrirLicences() {
  etat.licences = 'composants';
  lectureNotices ??= import('./licences/notices.js').then(
    (m) => { notices = m.NOTICES; }, () => { notices = 'indisponible'; }).finally(rendre);
  rendre();
  document.querySelector('.licences .fermer')?.focus();
}

// ── Presentation mode ──

function basculerPresentation() {
  presentation = !presentation;
  marquer(document.body, 'presentation', presentation);
  etat.panneauOuvert = !presentation;
  rendre();
  if (stockage.disponible) stockage.pleinEcran(presentation).catch((e) => message(t('app.pleinEcranImpossible', { e })));
  else if (presentation) document.documentElement.requestFullscreen?.().catch(() => {});
  else if (document.fullscreenElement) document.exitFullscreen?.().catch(() => {});
}

// ── Commands ──

const tacheSelectionnee = () => acces.planning().taches.find((tache) => tache.id === etat.selection) ?? null;

function choisirVue(vue) {
  etat.vue = vue;
  etat.vueAvantPersonne = null;
  etat.tableau = false;
  rendre();
}

function deplacer(jours) {
  etat.debut = ajouterJours(etat.debut, jours);
  rendre();
}

// Closing a screen, by its button or by Escape: its state goes, and a keyboard focus it held
// goes back to the control that leads to it.
const FERMER = {
  exporter: () => { etat.exporter = null; focusSiPerdu('#exporter'); },
  evidence: () => { etat.evidence = null; focusSiPerdu('#plateau'); },
  fiche: () => {
    focusSiPerdu(`#plateau .postit[data-id="${CSS.escape(etat.selection ?? '')}"]`, '#plateau');
    etat.selection = null;
    etat.decoupe = false;
  },
  importCsv: () => { etat.importCsv = null; focusSiPerdu('#reglages'); },
  tableau: () => { etat.tableau = false; focusSiPerdu('#bouton-tableau'); },
};
const fermerPuisRendre = (fermer) => () => { fermer(); rendre(); };

const COMMANDES = {
  'voir-personne': (v, element) => {
    etat.vue = 'personne';
    etat.personneVue = element.closest('[data-ligne]')?.dataset.ligne ?? v;
    rendre();
  },
  'choisir-personne': (id) => {
    if (etat.personneVue === id && etat.vueAvantPersonne) {
      etat.vue = etat.vueAvantPersonne;
      etat.vueAvantPersonne = null;
    } else {
      etat.personneVue = id;
    }
    rendre();
  },
  'voir-personne-rapide': (id) => {
    etat.vueAvantPersonne = etat.vue;
    etat.vue = 'personne';
    etat.tableau = false;
    etat.personneVue = id;
    rendre();
  },
  'tous-projets': () => { etat.projets = null; rendre(); },
  'basculer-projet': (id) => {
    const projets = new Set(etat.projets ?? []);
    if (projets.has(id)) projets.delete(id); else projets.add(id);
    etat.projets = projets.size ? projets : null;
    rendre();
  },
  'couleur-par': (valeur) => { etat.couleurPar[etat.vue] = valeur === 'personne' ? 'personne' : 'projet'; rendre(); },
  onglet: (onglet) => { montrerOnglet(onglet); rendre(); },
  'aller-alerte': (i) => { const entree = acces.ctx().alertes[Number(i)]; if (entree) allerVers(entree); },
  'aller-resultat': (id) => allerVersTache(id),
  'voir-fiche': (id) => {
    if (!affiche().taches.some((tache) => tache.id === id)) return;
    etat.selection = id;
    etat.apropos = false;
    etat.exporter = null;
    etat.panneauOuvert = true;
    rendre();
  },
  'chercher-etiquette': (etiquette) => {
    const champ = $('recherche');
    champ.value = etiquette;
    etat.selection = null;
    etat.onglet = 'resultats';
    etat.panneauOuvert = true;
    chercher(etiquette);
  },
  'fermer-fiche': fermerPuisRendre(FERMER.fiche),
  'fermer-export': fermerPuisRendre(FERMER.exporter),
  licences: ouvrirLicences,
  'fermer-licences': () => { etat.licences = null; rendre(); },
  'fermer-evidence': fermerPuisRendre(FERMER.evidence),
  'fermer-tableau': fermerPuisRendre(FERMER.tableau),
  'tableau-personne': (id) => {
    etat.tableau = false;
    etat.vue = 'personne';
    etat.vueAvantPersonne = null;
    etat.personneVue = id;
    rendre();
  },
  'tableau-projet': (id) => {
    etat.tableau = false;
    etat.vue = 'projet';
    etat.projets = new Set([id]);
    rendre();
  },
  'tableau-alertes': () => {
    etat.tableau = false;
    montrerOnglet('alertes');
    rendre();
  },
  'filtre-personne-kanban': (id) => { etat.personneKanban = etat.personneKanban === id ? null : id; rendre(); },
  'comparer-reunion': (id) => { etat.reunionRef = id; rendre(); },
  'revoir-reunion': (id) => revoirReunion(id),
  'revenir-planning': () => quitterRevue(),
  lacher: () => { deplacement.lacher(); rendre(); message(t('app.placementAnnule')); },
  planifier: () => {
    const tache = tacheSelectionnee();
    if (!tache || acces.revue()) return;
    if (etat.tableau || etat.vue === 'kanban') {
      etat.tableau = false;
      if (etat.vue === 'kanban') etat.vue = 'equipe';
    }
    deplacement.prendreEnMain(tache);
    rendre();
  },
  'annuler-import': fermerPuisRendre(FERMER.importCsv),
  'clore-reunion': () => cloreReunion(),
  'supprimer-reunion': (id) => supprimerReunion(id),
  'reunion.ref': (id) => {
    if (!acces.planning().reunions.some((r) => r.id === id)) return;
    etat.reunionRef = id;
    rendre();
  },
};

const BOUTONS = {
  'bouton-tableau': () => { etat.tableau = !etat.tableau; etat.evidence = null; rendre(); },
  precedent: () => deplacer(etat.echelle === 'semaine' ? -28 : -7),
  suivant: () => deplacer(etat.echelle === 'semaine' ? 28 : 7),
  aujourdhui: () => { etat.debut = semaineDe(affiche(), aujourdhui()); rendre(); },
  annuler,
  retablir,
  'bouton-afaire': () => basculerPanneau('afaire'),
  'compteur-alertes': () => basculerPanneau('alertes'),
  'bouton-reunion': () => basculerPanneau('changements'),
  presentation: basculerPresentation,
  exporter: () => {
    quitterRevue({ rendu: false });
    etat.exporter = etat.exporter && etat.panneauOuvert ? null : { sorte: 'equipe', personne: null };
    if (etat.exporter) { etat.selection = null; etat.apropos = false; etat.panneauOuvert = true; }
    rendre();
  },
};

function surClic(evenement) {
  const cible = evenement.target instanceof Element ? evenement.target : null;
  if (!cible) return;
  const bouton = cible.closest('button');
  if (bouton?.disabled) return;
  const vue = cible.closest('[data-vue]');
  if (vue && vue.closest('.barre')) return choisirVue(vue.dataset.vue);
  const echelle = cible.closest('[data-echelle]');
  if (echelle) { etat.echelle = echelle.dataset.echelle; return rendre(); }
  const mode = cible.closest('[data-mode]');
  if (mode) {
    etat.mode = mode.dataset.mode;
    rendre();
    return message(t(etat.mode === 'calcule' ? 'app.modeCalcule' : 'app.modePostit'));
  }
  const fixe = cible.closest('.barre button[id]');
  if (fixe && commande(fixe.id)) return lancer(fixe.id);
  if (clicEdition(cible)) return;
  // A click on a post-it belongs to the drag layer, which tells it from a drag.
  const postit = cible.closest('.postit[data-id]');
  const action = cible.closest('[data-action]');
  if (postit && (!action || !postit.contains(action))) return undefined;
  if (action) lancer(action.dataset.action, action.dataset.valeur, action);
}

export function chercher(texte) {
  const avant = etat.recherche;
  etat.recherche = texte;
  if (!avant && texte && !etat.selection && !etat.apropos) {
    etat.onglet = 'resultats';
    etat.panneauOuvert = true;
  }
  if (!texte && etat.onglet === 'resultats') etat.onglet = 'afaire';
  rendre();
}

// Escape closes the first open thing, in this order.
function echap() {
  const enMain = tenue() !== null;
  if (deplacement.annuler()) {
    rendre();
    if (enMain) message(t('app.placementAnnule'));
    return undefined;
  }
  // A screen of the panel counts only while the panel is shown: in presentation mode it is
  // hidden, and one Escape leaves presentation.
  const panneau = etat.panneauOuvert;
  const etapes = [
    [() => etat.licences, () => { etat.licences = null; }],
    [() => panneau && etat.exporter, FERMER.exporter],
    [() => etat.evidence, FERMER.evidence],
    [() => panneau && etat.decoupe, quitterDecoupe],
    [() => panneau && etat.selection, FERMER.fiche],
    [() => panneau && etat.apropos && etat.projetOuvert, () => quitterFiche('projetOuvert')],
    [() => panneau && etat.apropos && etat.personneOuverte, () => quitterFiche('personneOuverte')],
    [() => panneau && etat.sauvegardes?.choix, quitterChoixSauvegarde],
    [() => panneau && etat.sauvegardes, quitterSauvegardes],
    [() => panneau && etat.apropos, quitterReglages],
    [() => etat.importCsv, FERMER.importCsv],
    [() => etat.tableau, FERMER.tableau],
    [() => acces.revue(), () => quitterRevue({ rendu: false })],
    [() => presentation, () => basculerPresentation()],
  ];
  const etape = etapes.find(([ouvert]) => ouvert());
  if (!etape) return;
  const nomRevue = acces.revue()?.reunion.nom;
  etape[1]();
  if (presentation || etape !== etapes[etapes.length - 1]) rendre();
  if (nomRevue && !acces.revue()) message(t('app.retourActuel', { nom: nomRevue }));
}

function surTouche(e) {
  // The browser's autofill sends key events that name no key.
  if (typeof e.key !== 'string') return;
  const ctrl = e.ctrlKey || e.metaKey;
  const cible = e.target instanceof Element ? e.target : null;
  const touche = e.key.length === 1 ? e.key.toLowerCase() : e.key;
  if (cible?.matches('[data-saisie]')) return toucheSaisie(e);
  if (ctrl && touche === 'f') {
    e.preventDefault();
    $('recherche').focus();
    $('recherche').select();
    return;
  }
  if (cible?.id === 'recherche') {
    if (e.key === 'Escape') {
      e.preventDefault();
      cible.value = '';
      cible.blur();
      chercher('');
    } else if (e.key === 'Enter') {
      const premier = acces.ctx().recherche?.resultats?.[0];
      if (premier) allerVersTache(premier.id);
    }
    return;
  }
  if (cible?.matches('input, select, textarea')) return;
  if (ctrl && touche === 's') {
    e.preventDefault();
    if (e.shiftKey || fichier.nom === null) enregistrerSous(); else enregistrerMaintenant();
    return;
  }
  if (e.key === 'F11') { e.preventDefault(); basculerPresentation(); return; }
  if (ctrl && touche === 'o') { e.preventDefault(); ouvrirFichier(); return; }
  if (ctrl && touche === 'z' && !e.shiftKey) { e.preventDefault(); annuler(); return; }
  if (ctrl && (touche === 'y' || (touche === 'z' && e.shiftKey))) { e.preventDefault(); retablir(); return; }
  if (e.key === 'Escape') { echap(); return; }
  if (e.key === 'Enter' && cible?.matches('.postit[data-id]')) { selectionner(cible.dataset.id); return; }
  if (presentation && !ctrl && !deplacement.glisser.occupe && !(etat.vue === 'kanban' && !etat.tableau)) {
    if (e.key === 'ArrowLeft' || e.key === 'PageUp') { e.preventDefault(); BOUTONS.precedent(); }
    else if (e.key === 'ArrowRight' || e.key === 'PageDown') { e.preventDefault(); BOUTONS.suivant(); }
    else if (e.key === 'Home') { e.preventDefault(); BOUTONS.aujourdhui(); }
  }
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

function installerEcouteurs() {
  document.addEventListener('click', surClic);
  deplacement = installerDeplacement({
    planning: () => acces.planning(), affiche, contexte: () => acces.ctx() ?? contexte(), etat, enRevue: () => acces.revue() !== null,
    executer, message, rendre, selectionner,
  });
  installer({ occupe: () => deplacement.glisser.occupe, tenue: () => deplacement.tenue() });
  document.addEventListener('keydown', surTouche);
  installerSaisie();
  installerCreation();
  installerActions();
  for (const type of ['pointerdown', 'keydown', 'change']) document.addEventListener(type, noterRepere, true);
  $('recherche').addEventListener('input', (e) => chercher(e.target.value));
  suivreLargeurPlateau();
}

// ── Start-up ──

async function demarrer() {
  ajouterCommandes([
    ...enCommandes(COMMANDES), ...enCommandes(BOUTONS), ...COMMANDES_CREATION, ...COMMANDES_TACHES, ...COMMANDES_FICHES,
    ...COMMANDES_REGLAGES, ...COMMANDES_ECHANGES, ...COMMANDES_FICHIERS,
  ]);
  installer({ rendre: rendreLaPage, contexte: construireLeContexte });
  apresChaqueModification(programmerEnregistrement);
  choisirLangue(langueSysteme(navigator.language));
  traduirePage(document);
  adopter(planningVide(t('modele.nouveauPlanning')));
  installerEcouteurs();
  rendre();
  stockage.version().then((v) => { infos.version = v; rendre(); }, () => { infos.version = '?'; });
  stockage.surFermeture(surFermeture);
  appliquerPreferences(await stockage.lirePreferences());
  await ouvrirAuDemarrage();
  rendre();
}

export const pret = demarrer();
