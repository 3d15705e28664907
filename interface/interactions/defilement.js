// Scrolling the board while a post-it is carried near its edges: near an edge of the visible
// cells (inside the sticky head column and header row) the area scrolls, frame after frame
// while the pointer stays there, and the cell under the pointer is read again after each step.
export const MARGE_DEFILEMENT = 48;
export const PAS_DEFILEMENT = 16;
// A pointer only crossing the edge on its way in (from the side panel) does not scroll.
export const ATTENTE_DEFILEMENT = 150;

// The step per frame, across and down, for a pointer at (x, y) of the viewport.
export function vitesseDefilement(plateau, x, y) {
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

// `relire(x, y, id)` reads the cell under the pointer again once the board has moved.
export function creerDefilement(plateau, relire) {
  let defilement = null;

  function arreter() {
    if (defilement?.image) cancelAnimationFrame(defilement.image);
    defilement = null;
  }

  function pas(maintenant) {
    if (!defilement) return;
    const { vx, vy, x, y, id, depuis } = defilement;
    if (maintenant - depuis >= ATTENTE_DEFILEMENT) {
      const avant = [plateau.scrollLeft, plateau.scrollTop];
      plateau.scrollLeft += vx;
      plateau.scrollTop += vy;
      if (plateau.scrollLeft !== avant[0] || plateau.scrollTop !== avant[1]) relire(x, y, id);
    }
    defilement.image = requestAnimationFrame(pas);
  }

  function suivre(x, y, id) {
    const [vx, vy] = vitesseDefilement(plateau, x, y);
    if (vx === 0 && vy === 0) {
      arreter();
      return;
    }
    if (defilement) {
      Object.assign(defilement, { vx, vy, x, y, id });
      return;
    }
    defilement = { vx, vy, x, y, id, depuis: performance.now(), image: null };
    defilement.image = requestAnimationFrame(pas);
  }

  return { suivre, arreter };
}
