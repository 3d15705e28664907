// Moving a post-it from the keyboard: the arrows walk the cells (and the places inside an
// ordered cell), and the move is put down or given up by the caller's keys. In the planning
// grid the cells follow its rows and columns (down from a day is the same day of the next row;
// the week band is above the days); elsewhere (the panel, the Kanban board) the nearest cell
// on screen in that direction.
import { caseOrdonnable } from './depot.js';
import { caseVoisine, casesVisibles, cibleDeCase, postitsDe } from './cibles.js';
import { voisine as voisineDansGrille } from './parcours.js';

export const FLECHES = Object.freeze({ ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] });

export function creerClavier({ accepte, surDepot, annoncer, surClavier, marques }) {
  let clavier = null;

  function montrer() {
    const c = cibleDeCase(clavier.noeud, clavier.id, clavier.rang);
    clavier.cible = c;
    marques.eclairer(c, clavier.id);
    clavier.noeud.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    const autres = c.ids.filter((x) => x !== clavier.id);
    annoncer({ cible: c, acceptee: accepte(clavier.id, c), rang: caseOrdonnable(c) ? Math.min(clavier.rang, autres.length) : null, nombre: autres.length });
  }

  function commencer(id, noeud, rang, postit) {
    clavier = { id, noeud, rang, postit, cible: null, colonne: 0 };
    postit?.classList.add('deplace');
    surClavier('pris', id);
    montrer();
  }

  function finir() {
    if (!clavier) return;
    clavier.postit?.classList.remove('deplace');
    marques.effacer();
    clavier = null;
  }

  // Up and down move inside an ordered cell first, then to the cell beyond.
  function deplacer([dx, dy]) {
    const c = clavier.cible;
    const autres = c.ids.filter((x) => x !== clavier.id).length;
    if (dy !== 0 && caseOrdonnable(c) && accepte(clavier.id, c)) {
      const rang = Math.min(clavier.rang, autres) + dy;
      if (rang >= 0 && rang <= autres) {
        clavier.rang = rang;
        montrer();
        return;
      }
    }
    const grille = clavier.noeud.closest('.grille');
    const dansGrille = grille ? voisineDansGrille(grille, clavier.noeud, [dx, dy], { tetes: false, colonne: clavier.colonne }) : undefined;
    if (dansGrille) clavier.colonne = dansGrille.colonne;
    // Past the grid's edge, the nearest cell out of it (the panel's list).
    const voisine = dansGrille?.noeud
      ?? caseVoisine(clavier.noeud, casesVisibles().filter((n) => dansGrille === undefined || !grille.contains(n)), [dx, dy]);
    if (!voisine) return;
    clavier.noeud = voisine;
    const n = postitsDe(voisine).filter((p) => p.dataset.id !== clavier.id).length;
    clavier.rang = dy < 0 ? n : dy > 0 ? 0 : n;
    montrer();
  }

  // A refused cell is reported and the move goes on; `finirTout` ends the move along with
  // whatever else holds the post-it.
  function poser(finirTout = finir) {
    const { id, cible } = clavier;
    if (!accepte(id, cible)) {
      surDepot(id, cible);
      return;
    }
    finirTout();
    surDepot(id, cible, { clavier: true });
  }

  function abandonner() {
    const { id, postit } = clavier;
    finir();
    surClavier('annule', id);
    postit?.focus();
  }

  return {
    get id() { return clavier?.id ?? null; },
    commencer, finir, deplacer, poser, abandonner,
  };
}
