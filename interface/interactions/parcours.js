// The planning grid as the keyboard walks it, read from the page: its rows, each with a head, the
// "to schedule" cell (Project view), the week band (day scale) and the time cells; and inside a
// cell, the cell itself then its post-its. Reads the page, changes nothing.
//
// Left and Right go along a row's line: head, "to schedule", the days or weeks. Down goes to
// the same column of the next row, past its week band; Up from a day goes to the week band just
// above it, and from the band (or from the head) to the row above. The band is thus reached only
// on purpose, and a column left for the band is the one found again when leaving it.
import { postitsDe } from './cibles.js';

const TEMPS = ':scope > .case.jour, :scope > .case.semaine';

export function lignesDe(grille) {
  return [...grille.querySelectorAll(':scope > .ligne-grille')]
    .map((ligne) => ({
      tete: ligne.querySelector(':scope > .tete'),
      afaire: ligne.querySelector(':scope > .case.afaire'),
      bande: ligne.querySelector(':scope > .case.bande'),
      temps: [...ligne.querySelectorAll(TEMPS)],
    }))
    .filter((l) => l.tete);
}

// The row's line from left to right; `tetes` false leaves the head out (a post-it cannot go there).
const rangee = (l, tetes) => [tetes && l.tete, l.afaire, ...l.temps].filter(Boolean);

function position(lignes, noeud) {
  for (let r = 0; r < lignes.length; r++) {
    const l = lignes[r];
    if (l.bande === noeud) return { r, bande: true };
    const i = rangee(l, true).indexOf(noeud);
    if (i >= 0) return { r, bande: false, i, t: l.temps.indexOf(noeud) };
  }
  return null;
}

// The index in a row's line of time column `t` (the last one when the row has fewer).
function indexDuTemps(l, t, tetes) {
  const ligne = rangee(l, tetes);
  if (l.temps.length === 0) return ligne.length - 1;
  return ligne.indexOf(l.temps[Math.min(Math.max(t, 0), l.temps.length - 1)]);
}

// The cell (or head) beside `noeud` in a direction, and the time column to remember: null at
// an edge, undefined when `noeud` is no cell of the grid. `colonne` is the time column left
// when going up to a band.
export function voisine(grille, noeud, [dx, dy], { tetes = true, colonne = 0 } = {}) {
  const lignes = lignesDe(grille);
  const p = position(lignes, noeud);
  if (!p) return undefined;
  const l = lignes[p.r];
  const resultat = (cellule, t = colonne) => (cellule ? { noeud: cellule, colonne: t } : null);
  if (p.bande) {
    if (dx < 0) return resultat(l.afaire ?? (tetes ? l.tete : null));
    if (dx > 0) return null;
    const cible = lignes[dy > 0 ? p.r : p.r - 1];
    if (!cible) return null;
    return resultat(rangee(cible, tetes)[indexDuTemps(cible, colonne, tetes)]);
  }
  const ligne = rangee(l, tetes);
  const i = ligne.indexOf(noeud);
  if (dx !== 0) {
    const suivante = ligne[i + dx];
    const t = suivante ? l.temps.indexOf(suivante) : -1;
    return resultat(suivante, t >= 0 ? t : colonne);
  }
  if (dy < 0 && p.t >= 0 && l.bande) return resultat(l.bande, p.t);
  const cible = lignes[p.r + dy];
  if (!cible) return null;
  const autre = rangee(cible, tetes);
  // The same column: a time column by its rank among the days or weeks, the others by place.
  const j = p.t >= 0 ? indexDuTemps(cible, p.t, tetes) : Math.min(i, autre.length - 1);
  return resultat(autre[j], p.t >= 0 ? p.t : colonne);
}

// The first or last cell of the row of `noeud`, or of the whole grid.
export function bout(grille, noeud, { fin, toutLaGrille }) {
  const lignes = lignesDe(grille);
  const p = position(lignes, noeud);
  const l = toutLaGrille || !p ? lignes[fin ? lignes.length - 1 : 0] : lignes[p.r];
  if (!l) return null;
  const ligne = rangee(l, true);
  return ligne[fin ? ligne.length - 1 : 0] ?? null;
}

// The time cell of row `ligne` (its data-ligne) and column rank `t`, once the grid is drawn anew.
export function caseDuTemps(grille, ligne, t) {
  const l = lignesDe(grille).find((x) => x.tete.dataset.ligne === ligne);
  return l ? l.temps[Math.min(t, l.temps.length - 1)] ?? null : null;
}

// What takes the focus in a cell, in order: the cell, then its post-its; a head is one stop,
// its button when it has one.
export function arretsDe(cellule) {
  if (cellule.matches('.tete')) return [cellule.querySelector('button') ?? cellule];
  return [cellule, ...postitsDe(cellule)];
}

// The cell (or head) that holds a stop.
export const celluleDe = (arret) => arret.closest('.grille > .ligne-grille > .tete, .grille > .ligne-grille > [data-cible]');

// Brings a focused element of the grid wholly into view, clear of the sticky headings and row
// heads (the style sheet's scroll margins say by how much); one wider or taller than the room
// left shows its start. The browser's own scroll on focus leaves an element half under the heads.
export function montrerEnEntier(element, zone) {
  const style = getComputedStyle(element);
  const b = element.getBoundingClientRect();
  const large = b.width + (Number.parseFloat(style.scrollMarginLeft) || 0) > zone.clientWidth;
  const haut = b.height + (Number.parseFloat(style.scrollMarginTop) || 0) > zone.clientHeight;
  element.scrollIntoView({ block: haut ? 'start' : 'nearest', inline: large ? 'start' : 'nearest' });
}
