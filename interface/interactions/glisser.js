// The drag layer: tells a click from a drag, moves the ghost, lights the cell under the
// pointer, scrolls near the edges and reports the drop. It never renders and never touches the
// planning: each move repositions the ghost, reads the cell under the pointer and toggles a
// few classes, so a move costs the same whatever the planning holds.
// The same cells are reachable from the keyboard: Space picks up the focused post-it, the
// arrows walk the cells (and the places inside an ordered cell), Space or Enter puts it down,
// Escape gives up.
import { caseOrdonnable } from './depot.js';

export const SEUIL_SOURIS = 6;
export const SEUIL_DOIGT = 10;
export const APPUI_LONG = 350;
export const MARGE_DEFILEMENT = 48;
export const PAS_DEFILEMENT = 16;
// A pointer only crossing the edge on its way in (from the side panel) does not scroll.
export const ATTENTE_DEFILEMENT = 150;
export const DECALAGE_EN_MAIN = 14;
const VIBRATION = 15;

const FLECHES = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };

function postitsDe(noeud) {
  return [...noeud.querySelectorAll('.postit[data-id]')].filter((p) => !p.classList.contains('fantome'));
}

// A post-it is in a row when its neighbour sits beside it (tops closer than half its height).
function avantDuPoint(postits, x, y) {
  const boites = postits.map((p) => p.getBoundingClientRect());
  for (let i = 0; i < postits.length; i++) {
    if (postits[i].classList.contains('deplace')) continue;
    const b = boites[i];
    const voisin = boites[i + 1] ?? boites[i - 1];
    const enLigne = voisin !== undefined && Math.abs(voisin.top - b.top) < b.height / 2;
    const devant = enLigne
      ? y < b.top || (y <= b.bottom && x < b.left + b.width / 2)
      : y < b.top + b.height / 2;
    if (devant) return postits[i];
  }
  return null;
}

function recordDe(noeud, avant, postits) {
  const d = noeud.dataset;
  return {
    noeud,
    cible: d.cible,
    ligne: d.ligne ?? null,
    date: d.date ?? null,
    debut: d.debut ?? null,
    statut: d.statut ?? null,
    ids: postits.map((p) => p.dataset.id),
    avant: avant ? avant.dataset.id : null,
  };
}

// The target under a viewport point, or null.
export function lireCible(x, y) {
  const element = document.elementFromPoint(x, y);
  const noeud = element?.closest('[data-cible]');
  if (!noeud) return null;
  const postits = postitsDe(noeud);
  return recordDe(noeud, avantDuPoint(postits, x, y), postits);
}

// The target of a cell with the post-it to drop before given by its rank among the others.
export function cibleDeCase(noeud, id, rang) {
  const postits = postitsDe(noeud);
  const autres = postits.filter((p) => p.dataset.id !== id);
  return recordDe(noeud, rang < autres.length ? autres[rang] : null, postits);
}

const centre = (b) => ({ x: b.left + b.width / 2, y: b.top + b.height / 2 });

// The nearest cell in a direction: distance along it plus twice the distance across.
function caseVoisine(depart, cases, [dx, dy]) {
  const a = depart.getBoundingClientRect();
  const ca = centre(a);
  let meilleure = null;
  let score = Infinity;
  for (const noeud of cases) {
    if (noeud === depart) continue;
    const b = noeud.getBoundingClientRect();
    if (b.width === 0 && b.height === 0) continue;
    const cb = centre(b);
    // Beyond the edge of the starting cell, not merely beyond its centre: a wide band above
    // a day is "up", never "left".
    const long = dx !== 0 ? (dx > 0 ? b.left - a.right + 1 : a.left - b.right + 1) : (dy > 0 ? b.top - a.bottom + 1 : a.top - b.bottom + 1);
    if (long <= 0) continue;
    const travers = dx !== 0
      ? Math.max(0, Math.max(a.top, b.top) - Math.min(a.bottom, b.bottom)) || Math.abs(cb.y - ca.y) / 4
      : Math.max(0, Math.max(a.left, b.left) - Math.min(a.right, b.right)) || Math.abs(cb.x - ca.x) / 4;
    const s = long + 2 * travers;
    if (s < score) { score = s; meilleure = noeud; }
  }
  return meilleure;
}

export function installerGlisser({
  plateau, accepte, surDepot, surClic, surPrise = () => {}, peutGlisser = () => true,
  annoncer = () => {}, surClavier = () => {},
}) {
  let glisse = null;
  let enMain = null;
  let survol = null;
  let repere = null;
  let clavier = null;
  let avalerClic = false;
  let defilement = null;

  // ── Marks ──

  function eclairer(c, id) {
    const noeud = c && accepte(id, c) ? c.noeud : null;
    let avant = null;
    let fin = false;
    if (noeud && caseOrdonnable(c)) {
      if (c.avant !== null && c.avant !== id) avant = [...noeud.querySelectorAll('.postit[data-id]')].find((p) => p.dataset.id === c.avant) ?? null;
      else if (c.avant === null && c.ids.some((x) => x !== id)) fin = true;
    }
    if (noeud !== survol) {
      survol?.classList.remove('survol', 'inserer-fin');
      survol = noeud;
      survol?.classList.add('survol');
    }
    if (survol) survol.classList.toggle('inserer-fin', fin);
    if (avant !== repere) {
      repere?.classList.remove('inserer-avant');
      repere = avant;
      repere?.classList.add('inserer-avant');
    }
  }

  function effacerMarques() {
    survol?.classList.remove('survol', 'inserer-fin');
    repere?.classList.remove('inserer-avant');
    survol = null;
    repere = null;
  }

  // ── Pointer drag ──

  function commencer() {
    if (!glisse || glisse.actif) return;
    if (!peutGlisser()) return;
    glisse.actif = true;
    clearTimeout(glisse.minuterie);
    const fantome = glisse.postit.cloneNode(true);
    fantome.classList.add('fantome');
    fantome.classList.remove('selection', 'evidence');
    fantome.removeAttribute('tabindex');
    fantome.setAttribute('aria-hidden', 'true');
    fantome.style.setProperty('width', `${glisse.largeur}px`);
    document.body.appendChild(fantome);
    glisse.fantome = fantome;
    document.body.classList.add('glisse');
    glisse.postit.classList.add('deplace');
    try {
      if (glisse.postit.hasPointerCapture?.(glisse.pointeur)) glisse.postit.releasePointerCapture(glisse.pointeur);
    } catch { /* nothing held */ }
    surPrise(glisse.id);
    suivre(glisse.x0, glisse.y0);
  }

  function suivre(x, y) {
    glisse.fantome.style.setProperty('left', `${x - glisse.dx}px`);
    glisse.fantome.style.setProperty('top', `${y - glisse.dy}px`);
    eclairer(lireCible(x, y), glisse.id);
    defiler(x, y, glisse.id);
  }

  // Near an edge of the visible cells (inside the sticky head column and header row) the area
  // scrolls, frame after frame while the pointer stays there, and the cell under the pointer is
  // read again after each step.
  function vitesseDefilement(x, y) {
    const b = plateau.getBoundingClientRect();
    if (x < b.left || x > b.right || y < b.top || y > b.bottom) return [0, 0];
    const coin = plateau.querySelector('.entete.coin')?.getBoundingClientRect();
    const gauche = coin ? Math.min(coin.right, b.right - MARGE_DEFILEMENT) : b.left;
    const haut = coin ? Math.min(coin.bottom, b.bottom - MARGE_DEFILEMENT) : b.top;
    const droite = b.left + plateau.clientWidth;
    const bas = b.top + plateau.clientHeight;
    const vx = x > droite - MARGE_DEFILEMENT ? PAS_DEFILEMENT : x < gauche + MARGE_DEFILEMENT ? -PAS_DEFILEMENT : 0;
    const vy = y > bas - MARGE_DEFILEMENT ? PAS_DEFILEMENT : y < haut + MARGE_DEFILEMENT ? -PAS_DEFILEMENT : 0;
    return [vx, vy];
  }

  function defiler(x, y, id) {
    const [vx, vy] = vitesseDefilement(x, y);
    if (vx === 0 && vy === 0) {
      arreterDefilement();
      return;
    }
    if (defilement) {
      Object.assign(defilement, { vx, vy, x, y, id });
      return;
    }
    defilement = { vx, vy, x, y, id, depuis: performance.now(), image: null };
    defilement.image = requestAnimationFrame(pasDeDefilement);
  }

  function pasDeDefilement(maintenant) {
    if (!defilement) return;
    const { vx, vy, x, y, id, depuis } = defilement;
    if (maintenant - depuis >= ATTENTE_DEFILEMENT) {
      const avant = [plateau.scrollLeft, plateau.scrollTop];
      plateau.scrollLeft += vx;
      plateau.scrollTop += vy;
      if (plateau.scrollLeft !== avant[0] || plateau.scrollTop !== avant[1]) eclairer(lireCible(x, y), id);
    }
    defilement.image = requestAnimationFrame(pasDeDefilement);
  }

  function arreterDefilement() {
    if (defilement?.image) cancelAnimationFrame(defilement.image);
    defilement = null;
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
    if (enMain) return appuiEnMain(e);
    if (glisse || clavier || e.button !== 0) return;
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
    if (enMain && !glisse) {
      enMain.fantome.style.setProperty('left', `${e.clientX + DECALAGE_EN_MAIN}px`);
      enMain.fantome.style.setProperty('top', `${e.clientY + DECALAGE_EN_MAIN}px`);
      enMain.fantome.classList.add('visible');
      eclairer(lireCible(e.clientX, e.clientY), enMain.id);
      defiler(e.clientX, e.clientY, enMain.id);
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
    nettoyer();
    if (!actif) {
      surClic(id);
      return;
    }
    // The click that follows the release belongs to the drag, not to what lies under it.
    avalerClic = true;
    setTimeout(() => { avalerClic = false; }, 0);
    const c = lireCible(e.clientX, e.clientY);
    if (c) surDepot(id, c);
  }

  function surAbandon(e) {
    if (glisse && e.pointerId === glisse.pointeur) nettoyer();
  }

  // ── In-hand placement ──

  function appuiEnMain(e) {
    if (e.button !== 0) return;
    const c = lireCible(e.clientX, e.clientY);
    if (!c) return;
    e.preventDefault();
    avalerClic = true;
    setTimeout(() => { avalerClic = false; }, 0);
    const id = enMain.id;
    if (!accepte(id, c)) {
      surDepot(id, c);
      return;
    }
    lacher();
    surDepot(id, c);
  }

  function prendreEnMain(id, fantome) {
    lacher();
    fantome.classList.add('fantome', 'en-main');
    fantome.classList.remove('selection', 'evidence');
    fantome.removeAttribute('tabindex');
    fantome.setAttribute('aria-hidden', 'true');
    document.body.appendChild(fantome);
    document.body.classList.add('en-main');
    enMain = { id, fantome };
  }

  function lacher() {
    finirClavier();
    if (!enMain) return false;
    arreterDefilement();
    enMain.fantome.remove();
    document.body.classList.remove('en-main');
    effacerMarques();
    enMain = null;
    return true;
  }

  // ── Keyboard ──

  const casesVisibles = () => [...document.querySelectorAll('[data-cible]')].filter((n) => n.getClientRects().length > 0);

  function montrerClavier() {
    const c = cibleDeCase(clavier.noeud, clavier.id, clavier.rang);
    clavier.cible = c;
    eclairer(c, clavier.id);
    clavier.noeud.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    const autres = c.ids.filter((x) => x !== clavier.id);
    annoncer({ cible: c, acceptee: accepte(clavier.id, c), rang: caseOrdonnable(c) ? Math.min(clavier.rang, autres.length) : null, nombre: autres.length });
  }

  function commencerClavier(id, noeud, rang, postit) {
    clavier = { id, noeud, rang, postit, cible: null };
    postit?.classList.add('deplace');
    surClavier('pris', id);
    montrerClavier();
  }

  function finirClavier() {
    if (!clavier) return;
    clavier.postit?.classList.remove('deplace');
    effacerMarques();
    clavier = null;
  }

  function deplacerClavier([dx, dy]) {
    const c = clavier.cible;
    const autres = c.ids.filter((x) => x !== clavier.id).length;
    if (dy !== 0 && caseOrdonnable(c) && accepte(clavier.id, c)) {
      const rang = Math.min(clavier.rang, autres) + dy;
      if (rang >= 0 && rang <= autres) {
        clavier.rang = rang;
        montrerClavier();
        return;
      }
    }
    const voisine = caseVoisine(clavier.noeud, casesVisibles(), [dx, dy]);
    if (!voisine) return;
    clavier.noeud = voisine;
    const n = postitsDe(voisine).filter((p) => p.dataset.id !== clavier.id).length;
    clavier.rang = dy < 0 ? n : dy > 0 ? 0 : n;
    montrerClavier();
  }

  function poserClavier() {
    const { id, cible } = clavier;
    if (!accepte(id, cible)) {
      surDepot(id, cible);
      return;
    }
    const tenu = enMain !== null;
    if (tenu) lacher(); else finirClavier();
    surDepot(id, cible, { clavier: true });
  }

  function surTouche(e) {
    if (typeof e.key !== 'string' || e.ctrlKey || e.metaKey || e.altKey) return;
    const cible = e.target instanceof Element ? e.target : null;
    if (cible?.matches('input, select, textarea, [contenteditable]')) return;
    const consommer = () => { e.preventDefault(); e.stopImmediatePropagation(); };
    if (clavier) {
      if (FLECHES[e.key]) { consommer(); deplacerClavier(FLECHES[e.key]); return; }
      if (e.key === ' ' || e.key === 'Enter') { consommer(); poserClavier(); return; }
      if (e.key === 'Escape' && !enMain) {
        consommer();
        const { id, postit } = clavier;
        finirClavier();
        surClavier('annule', id);
        postit?.focus();
        return;
      }
      return;
    }
    if (glisse) return;
    if (enMain && FLECHES[e.key]) {
      consommer();
      const postit = [...plateau.querySelectorAll('.postit[data-id]')].find((p) => p.dataset.id === enMain.id);
      const depart = postit?.closest('[data-cible]') ?? casesVisibles().find((n) => n.dataset.cible !== 'panneau');
      if (!depart) return;
      const rang = postit ? postitsDe(depart).filter((p) => p.dataset.id !== enMain.id).length : 0;
      commencerClavier(enMain.id, depart, rang, null);
      return;
    }
    if (e.key === ' ' && !enMain && cible?.matches('.postit[data-id]:not(.fantome)')) {
      consommer();
      if (!peutGlisser()) return;
      const noeud = cible.closest('[data-cible]');
      if (!noeud) return;
      const rang = postitsDe(noeud).findIndex((p) => p === cible);
      commencerClavier(cible.dataset.id, noeud, Math.max(0, rang), cible);
    }
  }

  function annuler() {
    if (clavier && !enMain) {
      finirClavier();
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
    prendreEnMain,
    lacher,
    annuler,
    get occupe() { return Boolean(glisse?.actif || enMain || clavier); },
    get idEnMain() { return enMain?.id ?? null; },
    get auClavier() { return clavier?.id ?? null; },
  };
}
