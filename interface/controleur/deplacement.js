// The controller's side of moving post-its: it installs the drag layer, turns each drop into
// one undoable edit, holds a task "in hand" for placement from the card, announces keyboard
// moves, and keeps today's column in view as the planning scrolls sideways.
import { t } from '../i18n/i18n.js';
import { STATUTS } from '../noyau/modele.js';
import { aujourdhui } from '../noyau/calendrier.js';
import { changerStatut, deplacerTache, deposerDansCase } from '../noyau/historique.js';
import { installerGlisser } from '../interactions/glisser.js';
import { calculerDepot, cibleAcceptee, caseOrdonnable, nouvelOrdre } from '../interactions/depot.js';
import { postit } from '../rendu/postit.js';
import { el } from '../rendu/dom.js';
import { dateLongue, numeroSemaine } from '../rendu/textes.js';
import { messageNouvellePlace } from './annonces.js';
import { etat, acces, affiche, contexte, installer, rendre, message, executer } from './etat.js';
import { tacheSelectionnee } from './ecrans.js';
import { enCommandes } from './commandes.js';

// What a keyboard user hears for a cell.
function lieuDe(planning, c) {
  const nomLigne = () => planning.personnes.find((p) => p.id === c.ligne)?.nom ?? planning.projets.find((j) => j.id === c.ligne)?.nom ?? '';
  switch (c.cible) {
    case 'jour': return `${nomLigne()}, ${dateLongue(c.date)}`;
    case 'bande': return `${nomLigne()}, ${t('grille.dansSemaine')} (${t('pan.semaineN', { n: numeroSemaine(c.debut) })})`;
    case 'semaine': return `${nomLigne()}, ${t('pan.semaineN', { n: numeroSemaine(c.debut) })}`;
    case 'afaire': return `${nomLigne()}, ${t('grille.aPlanifier')}`;
    case 'panneau': return t('grille.aPlanifier');
    case 'kanban': return t(`statut.${c.statut}`);
    default: return '';
  }
}

// Brings an element of the planning area into view sideways, past the sticky head column.
function montrerDansPlateau(plateau, element) {
  if (!element) return;
  const zone = plateau.getBoundingClientRect();
  const tete = plateau.querySelector('.entete.coin')?.getBoundingClientRect().width ?? 0;
  const b = element.getBoundingClientRect();
  const gauche = zone.left + tete;
  if (b.right > zone.right && b.width <= zone.right - gauche) plateau.scrollLeft += b.right - zone.right;
  else if (b.left < gauche) plateau.scrollLeft -= gauche - b.left;
}

// The drag layer's state is installed in the controller's, and its commands find it here.
// `selectionner`: what a click on a post-it does (the drag layer tells it from a drag).
let installe = null;

export function installerDeplacement({ selectionner }) {
  installe = creerDeplacement(selectionner);
  installer({ occupe: () => installe.glisser.occupe, tenue: () => installe.tenue(), lacher: () => installe.lacher() });
  return installe;
}

// After each render: see `apresRendu` below.
export const apresRenduDuDeplacement = () => installe?.apresRendu();
// Puts back a post-it being dragged, or lets go of the one held; true when there was one.
export const annulerDeplacement = () => installe.annuler();

function creerDeplacement(selectionner) {
  const plateau = document.getElementById('plateau');
  const annonce = el('div', { id: 'annonce-deplacement', class: 'visuellement-cache', role: 'status', 'aria-live': 'assertive' });
  document.body.appendChild(annonce);
  let periodeMontree = null;
  let planningMontre = null;
  let aMontrer = null;

  // Picked up, the post-it's name and the keys come first, then the cell it starts from.
  let prefixe = null;
  const dire = (texte) => {
    annonce.textContent = prefixe ? `${prefixe} ${texte}` : texte;
    prefixe = null;
  };

  function accepte(id, c) {
    if (acces.revue() !== null) return false;
    const ctx = acces.ctx() ?? contexte();
    const tache = ctx.taches.get(id);
    return Boolean(tache) && ctx.visible(tache) && cibleAcceptee(tache, c, etat.vue);
  }

  function executerDepot(id, c) {
    const planning = acces.planning();
    const tache = planning.taches.find((x) => x.id === id);
    if (!tache) return rendre();
    const vue = etat.vue;
    if (vue === 'kanban' || c.cible === 'kanban') {
      if (!(vue === 'kanban' && c.cible === 'kanban' && STATUTS.includes(c.statut))) {
        message(t('app.kanbanColonne'));
        return rendre();
      }
      if (c.statut === tache.statut) return rendre();
      const s = t(`statut.${c.statut}`);
      if (executer(t('h.statutX', { titre: tache.titre, s }), changerStatut(planning, id, c.statut, aujourdhui()))) {
        message(t('app.passeEn', { titre: tache.titre, s }));
      }
      return undefined;
    }
    const r = calculerDepot(planning, tache, c, { vue, echelle: etat.echelle });
    // A cell the drag layer would not light takes nothing, whatever the rules of the drop say.
    if (!r.refus && !accepte(id, c)) r.refus = t(acces.revue() === null && !(acces.ctx() ?? contexte()).visible(tache) ? 'depot.masquee' : 'depot.inconnue');
    if (r.refus) {
      message(r.refus);
      return rendre();
    }
    const personne = r.inchange ? tache.personne : r.personne;
    const placement = r.inchange ? tache.placement : r.placement;
    const libelle = r.inchange ? 'h.ranger' : placement ? 'h.placer' : 'h.remettre';
    let changements;
    if (caseOrdonnable(c) && Array.isArray(c.ids)) {
      changements = deposerDansCase(planning, id, personne, placement, nouvelOrdre(c.ids, id, c.avant));
      if (changements.length === 0) return rendre();
    } else {
      if (r.inchange) return rendre();
      changements = deplacerTache(planning, id, personne, placement);
    }
    aMontrer = id;
    if (executer(t(libelle, { titre: tache.titre }), changements)) {
      message(r.inchange ? t('app.range', { titre: tache.titre }) : messageNouvellePlace(planning, tache, personne, placement));
    }
    return undefined;
  }

  function surDepot(id, c, { clavier = false } = {}) {
    executerDepot(id, c);
    if (clavier) {
      const element = [...document.querySelectorAll('.postit[data-id]')].find((p) => p.dataset.id === id && !p.classList.contains('fantome'));
      element?.focus({ preventScroll: true });
    }
  }

  const glisser = installerGlisser({
    plateau,
    accepte,
    surDepot,
    // The second click of a double click opens the card again rather than closing it.
    surClic: (id, clics = 1) => selectionner(id, { basculer: clics < 2 }),
    peutGlisser: () => acces.revue() === null,
    annoncer: ({ cible, acceptee, rang, nombre }) => {
      let texte = lieuDe(affiche(), cible);
      if (rang !== null && nombre > 0) texte += `, ${t('app.clavierPlace', { i: rang + 1, n: nombre + 1 })}`;
      if (!acceptee) texte += `, ${t('app.clavierRefusee')}`;
      dire(texte);
    },
    surClavier: (quoi, id) => {
      const tache = affiche().taches.find((x) => x.id === id);
      if (quoi === 'pris') {
        prefixe = t('app.clavierPris', { titre: tache?.titre ?? '' });
        message(t('app.clavierTouches', { titre: tache?.titre ?? '' }), { tenir: true });
      } else {
        dire(t('app.clavierAnnule'));
        message(t('app.clavierAnnule'));
      }
    },
  });

  return {
    glisser,
    // The task held for placement, for the banner.
    tenue: () => {
      const id = glisser.idEnMain;
      return id === null ? null : acces.planning().taches.find((x) => x.id === id) ?? null;
    },
    prendreEnMain(tache) {
      const ctx = acces.ctx() ?? contexte();
      glisser.prendreEnMain(tache.id, postit(ctx, tache, { compact: true }));
    },
    lacher: () => glisser.lacher(),
    annuler: () => glisser.annuler(),
    // After a render: a new period, planning or screen in the planning's place starts at its
    // first day, right of the sticky row heads (today shows there when the days fit; scrolling
    // to it would hide the start of the period); a post-it just moved stays in view.
    apresRendu() {
      const e = etat;
      const periode = JSON.stringify([e.vue, e.echelle, e.debut, e.tableau, e.importCsv !== null, e.licences]);
      if (periode !== periodeMontree || affiche() !== planningMontre || e.debutAMontrer) {
        periodeMontree = periode;
        planningMontre = affiche();
        e.debutAMontrer = false;
        plateau.scrollLeft = 0;
      }
      if (aMontrer !== null) {
        const id = aMontrer;
        aMontrer = null;
        montrerDansPlateau(plateau, [...plateau.querySelectorAll('.postit[data-id]')].find((p) => p.dataset.id === id));
      }
    },
  };
}

export const COMMANDES = enCommandes({
  lacher: () => { installe.lacher(); rendre(); message(t('app.placementAnnule')); },
  planifier: () => {
    const tache = tacheSelectionnee();
    if (!tache || acces.revue()) return;
    if (etat.tableau || etat.vue === 'kanban') {
      etat.tableau = false;
      if (etat.vue === 'kanban') etat.vue = 'equipe';
    }
    installe.prendreEnMain(tache);
    rendre();
  },
});
