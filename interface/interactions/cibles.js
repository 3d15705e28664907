// Where a post-it may go, read from the page: the drop target under a point of the viewport,
// the target of a cell at a given rank, and the neighbouring cell in a direction. Reads the
// layout, changes nothing.
export function postitsDe(noeud) {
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

// What a drop target says of itself, read from its data attributes and its post-its.
function descriptionCible(noeud, avant, postits) {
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
  return descriptionCible(noeud, avantDuPoint(postits, x, y), postits);
}

// The target of a cell with the post-it to drop before given by its rank among the others.
export function cibleDeCase(noeud, id, rang) {
  const postits = postitsDe(noeud);
  const autres = postits.filter((p) => p.dataset.id !== id);
  return descriptionCible(noeud, rang < autres.length ? autres[rang] : null, postits);
}

const centre = (b) => ({ x: b.left + b.width / 2, y: b.top + b.height / 2 });

// The nearest cell in a direction: distance along it plus twice the distance across.
export function caseVoisine(depart, cases, [dx, dy]) {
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

// The cells on screen, in document order.
export const casesVisibles = () => [...document.querySelectorAll('[data-cible]')].filter((n) => n.getClientRects().length > 0);
