// The drag layer: tells a click from a drag, moves the ghost, lights the cell under the
// pointer, scrolls near the edges and reports the drop. It never renders and never touches the
// planning: each move repositions the ghost, reads the cell under the pointer and toggles a
// few classes, so a move costs the same whatever the planning holds.
// The same cells are reachable from the keyboard: Space picks up the focused post-it, the
// arrows walk the cells (and the places inside an ordered cell), Space or Enter puts it down,
// Escape gives up. A post-it can also be held for placement and put down by a click.
import { lireCible, casesVisibles, postitsDe } from './cibles.js';
import { creerMarques, fantomeDe } from './marques.js';
import { creerEnMain } from './enmain.js';
import { creerDefilement } from './defilement.js';
import { creerClavier, FLECHES } from './clavier.js';

export { lireCible } from './cibles.js';
export { MARGE_DEFILEMENT, PAS_DEFILEMENT, ATTENTE_DEFILEMENT } from './defilement.js';
export { DECALAGE_EN_MAIN } from './enmain.js';

export const SEUIL_SOURIS = 6;
export const SEUIL_DOIGT = 10;
export const APPUI_LONG = 350;
const VIBRATION = 15;

export function installerGlisser({
  plateau, accepte, surDepot, surClic, surPrise = () => {}, peutGlisser = () => true,
  annoncer = () => {}, surClavier = () => {},
}) {
  let glisse = null;
  let avalerClic = false;
  // A press released where it began is a click, reported with the click that follows it, which
  // counts the clicks of a double click.
  let clicEnAttente = null;
  // The click that follows the release belongs to the move, not to what lies under it.
  const avalerLeClic = () => {
    avalerClic = true;
    setTimeout(() => { avalerClic = false; }, 0);
  };
  const marques = creerMarques(accepte);
  const eclairer = marques.eclairer;
  const effacerMarques = marques.effacer;
  const defilement = creerDefilement(plateau, (x, y, id) => eclairer(lireCible(x, y), id));
  const defiler = defilement.suivre;
  const arreterDefilement = defilement.arreter;
  const clavier = creerClavier({ accepte, surDepot, annoncer, surClavier, marques });
  const enMain = creerEnMain({ accepte, surDepot, marques, defilement, clavier, avalerClic: avalerLeClic });
  const lacher = enMain.lacher;

  // ── Pointer drag ──

  function commencer() {
    if (!glisse || glisse.actif) return;
    if (!peutGlisser()) return;
    glisse.actif = true;
    clearTimeout(glisse.minuterie);
    const fantome = glisse.postit.cloneNode(true);
    fantome.style.setProperty('width', `${glisse.largeur}px`);
    glisse.fantome = fantomeDe(fantome);
    document.body.classList.add('glisse');
    glisse.postit.classList.add('deplace');
    try {
      if (glisse.postit.hasPointerCapture?.(glisse.pointeur)) glisse.postit.releasePointerCapture(glisse.pointeur);
    } catch { /* nothing held */ }
    surPrise(glisse.id);
    suivre(glisse.x0, glisse.y0);
  }

  // What is under the pointer and near which edge is read before the ghost moves and the
  // target lights up: a read after those writes would lay the page out a second time.
  function suivre(x, y) {
    const cible = lireCible(x, y);
    defiler(x, y, glisse.id);
    glisse.fantome.style.setProperty('left', `${x - glisse.dx}px`);
    glisse.fantome.style.setProperty('top', `${y - glisse.dy}px`);
    eclairer(cible, glisse.id);
  }

  function nettoyer() {
    if (!glisse) return;
    arreterDefilement();
    clearTimeout(glisse.minuterie);
    if (glisse.actif) {
      glisse.fantome?.remove();
      glisse.postit.classList.remove('deplace');
      document.body.classList.remove('glisse');
      effacerMarques();
    }
    glisse = null;
  }

  function surAppui(e) {
    clicEnAttente = null;
    if (enMain.id) return enMain.appui(e);
    if (glisse || clavier.id || e.button !== 0) return;
    const postit = e.target instanceof Element ? e.target.closest('.postit') : null;
    if (!postit || postit.classList.contains('fantome') || !postit.dataset.id) return;
    const boite = postit.getBoundingClientRect();
    glisse = {
      id: postit.dataset.id, postit, type: e.pointerType, pointeur: e.pointerId, x0: e.clientX, y0: e.clientY,
      dx: e.clientX - boite.left, dy: e.clientY - boite.top, largeur: boite.width, actif: false, fantome: null, minuterie: null,
    };
    if (e.pointerType === 'touch') {
      glisse.minuterie = setTimeout(() => {
        if (!glisse || glisse.actif) return;
        if (!peutGlisser()) return;
        navigator.vibrate?.(VIBRATION);
        commencer();
      }, APPUI_LONG);
    } else {
      e.preventDefault();
    }
  }

  function surMouvement(e) {
    if (enMain.id && !glisse) {
      enMain.suivre(e);
      return;
    }
    if (!glisse || e.pointerId !== glisse.pointeur) return;
    if (glisse.actif) {
      suivre(e.clientX, e.clientY);
      return;
    }
    const distance = Math.hypot(e.clientX - glisse.x0, e.clientY - glisse.y0);
    if (glisse.type === 'touch') {
      if (distance > SEUIL_DOIGT) nettoyer();
    } else if (distance >= SEUIL_SOURIS) {
      commencer();
      if (glisse?.actif) suivre(e.clientX, e.clientY);
    }
  }

  function surRelache(e) {
    if (!glisse || e.pointerId !== glisse.pointeur) return;
    const { id, actif } = glisse;
    // The target is read while the dragged post-it is still marked: over its own place, it
    // is passed over, and the drop keeps that place.
    const c = actif ? lireCible(e.clientX, e.clientY) : null;
    nettoyer();
    if (!actif) {
      clicEnAttente = id;
      return;
    }
    avalerLeClic();
    if (c) surDepot(id, c);
  }

  function surAbandon(e) {
    if (glisse && e.pointerId === glisse.pointeur) nettoyer();
  }

  // ── Keyboard ──

  function surTouche(e) {
    if (typeof e.key !== 'string' || e.ctrlKey || e.metaKey || e.altKey) return;
    const cible = e.target instanceof Element ? e.target : null;
    if (cible?.matches('input, select, textarea, [contenteditable]')) return;
    const consommer = () => { e.preventDefault(); e.stopImmediatePropagation(); };
    if (clavier.id) {
      if (FLECHES[e.key]) { consommer(); clavier.deplacer(FLECHES[e.key]); return; }
      if (e.key === ' ' || e.key === 'Enter') { consommer(); clavier.poser(enMain.id ? lacher : undefined); return; }
      if (e.key === 'Escape' && !enMain.id) { consommer(); clavier.abandonner(); }
      return;
    }
    if (glisse) return;
    // Held for placement, the post-it goes to the cell of the planning that has the focus.
    const focalisee = cible?.closest('.grille [data-cible]');
    if (enMain.id && focalisee && (e.key === ' ' || e.key === 'Enter')) {
      consommer();
      clavier.commencer(enMain.id, focalisee, Infinity, null);
      clavier.poser(lacher);
      return;
    }
    if (enMain.id && FLECHES[e.key] && !focalisee) {
      consommer();
      const postit = [...plateau.querySelectorAll('.postit[data-id]')].find((p) => p.dataset.id === enMain.id);
      const depart = postit?.closest('[data-cible]') ?? casesVisibles().find((n) => n.dataset.cible !== 'panneau');
      if (!depart) return;
      const rang = postit ? postitsDe(depart).filter((p) => p.dataset.id !== enMain.id).length : 0;
      clavier.commencer(enMain.id, depart, rang, null);
      return;
    }
    if (e.key === ' ' && !enMain.id && cible?.matches('.postit[data-id]:not(.fantome)')) {
      consommer();
      if (!peutGlisser()) return;
      const noeud = cible.closest('[data-cible]');
      if (!noeud) return;
      const rang = postitsDe(noeud).findIndex((p) => p === cible);
      clavier.commencer(cible.dataset.id, noeud, Math.max(0, rang), cible);
    }
  }

  function annuler() {
    if (clavier.id && !enMain.id) {
      clavier.finir();
      return true;
    }
    if (glisse) {
      const actif = glisse.actif;
      nettoyer();
      return actif;
    }
    return lacher();
  }

  document.addEventListener('pointerdown', surAppui, true);
  document.addEventListener('pointermove', surMouvement, true);
  document.addEventListener('pointerup', surRelache, true);
  document.addEventListener('pointercancel', surAbandon, true);
  document.addEventListener('keydown', surTouche, true);
  document.addEventListener('click', (e) => {
    if (clicEnAttente !== null) {
      const id = clicEnAttente;
      clicEnAttente = null;
      surClic(id, e.detail);
      return;
    }
    if (!avalerClic) return;
    avalerClic = false;
    e.preventDefault();
    e.stopImmediatePropagation();
  }, true);
  // A finger that drags moves the post-it, not the page; a long press opens no menu.
  document.addEventListener('touchmove', (e) => { if (glisse?.actif && e.cancelable) e.preventDefault(); }, { passive: false, capture: true });
  document.addEventListener('contextmenu', (e) => {
    if (glisse?.type === 'touch' || (e.target instanceof Element && e.target.closest('.postit') && glisse)) e.preventDefault();
  }, true);

  return {
    prendreEnMain: enMain.prendre,
    lacher,
    annuler,
    get occupe() { return Boolean(glisse?.actif || enMain.id || clavier.id); },
    get idEnMain() { return enMain.id; },
    get auClavier() { return clavier.id; },
  };
}
