// A post-it held in hand for placement: it follows the pointer a little aside, lights the cell
// under it, and the next press on a cell puts it down there (a refused cell is only reported).
import { lireCible } from './cibles.js';
import { fantomeDe } from './marques.js';

export const DECALAGE_EN_MAIN = 14;

// `avalerClic()` keeps the click that follows the press from acting on what lies under it.
export function creerEnMain({ accepte, surDepot, marques, defilement, clavier, avalerClic }) {
  let enMain = null;

  function lacher() {
    clavier.finir();
    if (!enMain) return false;
    defilement.arreter();
    enMain.fantome.remove();
    document.body.classList.remove('en-main');
    marques.effacer();
    enMain = null;
    return true;
  }

  function prendre(id, fantome) {
    lacher();
    enMain = { id, fantome: fantomeDe(fantome, 'en-main') };
    document.body.classList.add('en-main');
  }

  function suivre(e) {
    enMain.fantome.style.setProperty('left', `${e.clientX + DECALAGE_EN_MAIN}px`);
    enMain.fantome.style.setProperty('top', `${e.clientY + DECALAGE_EN_MAIN}px`);
    enMain.fantome.classList.add('visible');
    marques.eclairer(lireCible(e.clientX, e.clientY), enMain.id);
    defilement.suivre(e.clientX, e.clientY, enMain.id);
  }

  function appui(e) {
    if (e.button !== 0) return;
    const c = lireCible(e.clientX, e.clientY);
    if (!c) return;
    e.preventDefault();
    avalerClic();
    const id = enMain.id;
    if (!accepte(id, c)) {
      surDepot(id, c);
      return;
    }
    lacher();
    surDepot(id, c);
  }

  return {
    get id() { return enMain?.id ?? null; },
    prendre, lacher, suivre, appui,
  };
}
