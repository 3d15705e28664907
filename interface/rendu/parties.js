// Parts of a region kept from one render to the next. A part is named by a key that holds
// everything it shows; a child of the region whose key is asked for again is left where it
// is, untouched, and only the parts whose key is new are drawn. The region then reads as if
// it had been drawn whole, without the engine styling and laying out again what was kept.
const cles = new WeakMap();

export const partie = (cle, dessiner) => ({ cle, dessiner });

// The key a node was drawn under, if any.
export const cleDe = (noeud) => cles.get(noeud);

export function dessinerSous(cle, dessiner) {
  const noeud = dessiner();
  cles.set(noeud, cle);
  return noeud;
}

// Makes `noeuds` the children of `parent`, in order, moving and removing as few as it can.
export function poserEnfants(parent, noeuds) {
  const gardes = new Set(noeuds);
  for (let enfant = parent.firstChild; enfant;) {
    const suivant = enfant.nextSibling;
    if (!gardes.has(enfant)) enfant.remove();
    enfant = suivant;
  }
  let courant = parent.firstChild;
  for (const noeud of noeuds) {
    if (courant === noeud) courant = courant.nextSibling;
    else parent.insertBefore(noeud, courant);
  }
}

// The children of `parent` become the parts, each kept when a child bears its key.
export function accorder(parent, parties) {
  const anciens = new Map();
  for (const enfant of parent.childNodes) {
    const cle = cles.get(enfant);
    if (cle !== undefined && !anciens.has(cle)) anciens.set(cle, enfant);
  }
  const noeuds = parties.map(({ cle, dessiner }) => {
    const garde = anciens.get(cle);
    if (garde !== undefined) {
      anciens.delete(cle);
      return garde;
    }
    return dessinerSous(cle, dessiner);
  });
  poserEnfants(parent, noeuds);
}
