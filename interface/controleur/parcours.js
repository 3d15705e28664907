// The planning grid by keyboard, one widget with one Tab stop: the cell, head or post-it last
// visited holds it (tabindex 0, every other -1), and the keys walk the grid —
//   ← → ↑ ↓     the cells (the walk of interactions/parcours.js); up and down go through a
//               cell's post-its first;
//   Home, End   the head and the last column of the row; with Ctrl, of the first and last rows;
//   Page ↑ ↓    the previous and next period, the focus staying on the same row and column;
//   Enter       on a cell, a new task there (the double click's twin); on a post-it, its card.
// Space on a post-it picks it up, and a post-it held goes to the focused cell by Space or
// Enter (the drag layer). Outside the grid, in presentation, the period keys keep their use.
import { etat, acces } from './etat.js';
import { lancer } from './commandes.js';
import { pendantRestauration, selecteursFocus } from './focus.js';
import { creerTache } from './creation.js';
import { arretsDe, bout, caseDuTemps, celluleDe, lignesDe, montrerEnEntier, voisine } from '../interactions/parcours.js';
import { postitsDe } from '../interactions/cibles.js';

const FLECHES = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };

// The stop that holds the grid's tabindex 0, by the selectors that find it after a render, and
// the time column a visit of a week band leaves.
let retenu = null;
let colonne = 0;

const grilleDuPlateau = () => document.querySelector('#plateau .grille');

function estArret(element) {
  if (!(element instanceof Element) || !element.closest('#plateau .grille')) return false;
  const cellule = celluleDe(element);
  return Boolean(cellule) && arretsDe(cellule).includes(element);
}

function tousLesArrets(grille) {
  return lignesDe(grille).flatMap((l) => [l.tete, l.afaire, l.bande, ...l.temps].filter(Boolean).flatMap(arretsDe));
}

// Where the Tab stop goes when none is remembered: today's cell of the first row, or its first cell.
function arretParDefaut(grille) {
  const premiere = lignesDe(grille)[0];
  if (!premiere) return null;
  return premiere.temps.find((c) => c.classList.contains('aujourdhui')) ?? premiere.temps[0] ?? arretsDe(premiere.tete)[0];
}

// A tabindex written only when it changes: the same one written again is a change to style.
function tabulation(element, valeur) {
  if (element.getAttribute('tabindex') !== String(valeur)) element.tabIndex = valeur;
}

function donnerLeTour(element) {
  const grille = grilleDuPlateau();
  if (!grille || !element) return;
  for (const a of grille.querySelectorAll('[tabindex="0"]')) if (a !== element && estArret(a)) a.tabIndex = -1;
  tabulation(element, 0);
  retenu = selecteursFocus(element);
}

// After each render: every stop gets -1, the one remembered (or the one with the focus) 0.
// The planning area is a Tab stop of its own only when no grid offers one (it scrolls the
// legal notices, the import preview, a grid with no row).
export function apresRenduDuParcours() {
  const grille = grilleDuPlateau();
  const arrets = grille ? tousLesArrets(grille) : [];
  tabulation(document.getElementById('plateau'), arrets.length > 0 ? -1 : 0);
  if (arrets.length === 0) return;
  const actif = estArret(document.activeElement) ? document.activeElement : null;
  const retrouve = actif ?? (retenu ?? []).map((s) => grille.querySelector(s)).find((e) => e && estArret(e));
  const tour = retrouve ?? arretParDefaut(grille);
  for (const a of arrets) if (a !== tour) tabulation(a, -1);
  donnerLeTour(tour);
}

function aller(element) {
  if (!element) return;
  donnerLeTour(element);
  element.focus();
}

function deplacer(arret, [dx, dy]) {
  const grille = grilleDuPlateau();
  const cellule = celluleDe(arret);
  const arrets = arretsDe(cellule);
  const i = arrets.indexOf(arret);
  if (dy !== 0 && arrets[i + dy]) return aller(arrets[i + dy]);
  const v = voisine(grille, cellule, [dx, dy], { colonne });
  if (!v) return undefined;
  colonne = v.colonne;
  const suivants = arretsDe(v.noeud);
  return aller(dx !== 0 ? suivants[Math.min(i, suivants.length - 1)] : suivants[0]);
}

// Page Up and Down: the period before or after, on the same row and time column.
function changerDePeriode(arret, sens) {
  const grille = grilleDuPlateau();
  const cellule = celluleDe(arret);
  const ligne = cellule.closest('.ligne-grille');
  const l = lignesDe(grille).find((x) => x.tete.closest('.ligne-grille') === ligne);
  const t = l.temps.indexOf(cellule);
  const surLaTete = cellule === l.tete;
  lancer(sens < 0 ? 'precedent' : 'suivant');
  const nouvelle = grilleDuPlateau();
  if (!nouvelle) return;
  const id = l.tete.dataset.ligne;
  const tete = lignesDe(nouvelle).find((x) => x.tete.dataset.ligne === id)?.tete;
  aller(surLaTete ? tete && arretsDe(tete)[0] : caseDuTemps(nouvelle, id, t >= 0 ? t : colonne) ?? (tete && arretsDe(tete)[0]));
}

function entree(arret) {
  if (!arret.matches('[data-cible]') || acces.revue() || acces.occupe()) return;
  const d = arret.dataset;
  creerTache({
    noeud: arret, cible: d.cible, ligne: d.ligne ?? null, date: d.date ?? null, debut: d.debut ?? null, statut: null,
    ids: postitsDe(arret).map((p) => p.dataset.id), avant: null,
  });
}

function surTouche(e) {
  if (e.defaultPrevented || typeof e.key !== 'string' || e.altKey) return;
  const arret = e.target;
  if (!estArret(arret)) return;
  const mod = e.ctrlKey || e.metaKey;
  const agir = (f) => { e.preventDefault(); e.stopPropagation(); f(); };
  // A post-it dragged or moved from the keyboard keeps the keys to itself.
  if (acces.occupe() && !acces.tenue()) return;
  if (FLECHES[e.key] && !mod) return agir(() => deplacer(arret, FLECHES[e.key]));
  if (e.key === 'Home' || e.key === 'End') {
    return agir(() => aller(arretsDe(bout(grilleDuPlateau(), celluleDe(arret), { fin: e.key === 'End', toutLaGrille: mod }) ?? celluleDe(arret))[0]));
  }
  if ((e.key === 'PageUp' || e.key === 'PageDown') && !mod && etat.vue !== 'kanban') {
    return agir(() => changerDePeriode(arret, e.key === 'PageUp' ? -1 : 1));
  }
  if (e.key === 'Enter' && !mod && !e.shiftKey && arret.matches('[data-cible]') && !acces.tenue()) return agir(() => entree(arret));
  return undefined;
}

// A click or a focus given by the page moves the Tab stop along, and what takes the focus
// comes wholly into view; not when the focus is given back after a render, which keeps the
// planning's scroll where it was.
function surFocus(e) {
  if (!estArret(e.target)) return;
  if (!pendantRestauration()) montrerEnEntier(e.target, document.getElementById('plateau'));
  donnerLeTour(e.target);
}

export function installerParcours() {
  document.addEventListener('keydown', surTouche, true);
  document.addEventListener('focusin', surFocus);
}
