// Parts of a region kept from one render to the next. A part is named by a key that holds
// everything it shows; a child of the region whose key is asked for again is left where it
// is, untouched, and only the parts whose key is new are drawn. The region then reads as if
// it had been drawn whole, without the engine styling and laying out again what was kept.
import { avecEcouteurs } from './dom.js';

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

// ── Bringing a node drawn earlier to what was just drawn ──

// What names a child among its siblings: its task, value or id, else its place.
function nomDe(noeud) {
  if (noeud.nodeType !== 1) return null;
  const v = noeud.getAttribute('data-id') ?? noeud.getAttribute('data-valeur') ?? noeud.getAttribute('id');
  return v === null ? null : `${noeud.nodeName} ${noeud.getAttribute('data-action') ?? ''} ${v}`;
}

// A form field holds a state of its own beside its markup (what was typed or chosen): it is
// kept only when both read as the new one's, else the new one takes its place.
const CHAMPS = new Set(['INPUT', 'SELECT', 'TEXTAREA', 'OPTION']);
const memeChamp = (a, b) => a.value === b.value && a.checked === b.checked && a.outerHTML === b.outerHTML;

// The same attributes in the same order, else false: the markup must read as drawn. The
// values that differ are written, unless `egales` asks for the same values too.
function accorderAttributs(ancien, nouveau, egales) {
  const noms = nouveau.getAttributeNames();
  const avant = ancien.getAttributeNames();
  if (noms.length !== avant.length) return false;
  for (let i = 0; i < noms.length; i++) if (noms[i] !== avant[i]) return false;
  for (const nom of noms) {
    const valeur = nouveau.getAttribute(nom);
    if (ancien.getAttribute(nom) === valeur) continue;
    if (egales) return false;
    if (nom === 'style') ancien.style.cssText = nouveau.style.cssText;
    else ancien.setAttribute(nom, valeur);
  }
  return true;
}

// `ancien` (in the page) made to read as `nouveau` (just drawn): the node kept when it can be,
// with only what differs written; otherwise `nouveau` itself. Answers the node to keep.
export function accorderNoeud(ancien, nouveau) {
  if (ancien === nouveau) return ancien;
  // Drawn under the same key: the same content, kept whole without a look inside.
  const cle = cles.get(nouveau);
  if (cle !== undefined && cles.get(ancien) === cle) return ancien;
  if (ancien.nodeType !== nouveau.nodeType || ancien.nodeName !== nouveau.nodeName) return nouveau;
  if (ancien.nodeType !== 1) {
    if (ancien.nodeValue !== nouveau.nodeValue) ancien.nodeValue = nouveau.nodeValue;
    return ancien;
  }
  const ecoute = avecEcouteurs.has(nouveau) || avecEcouteurs.has(ancien);
  // A menu is kept, its options brought to the new ones and its choice to the new one's: it
  // may have the focus, or be opening its list, while its options change.
  if (ancien.nodeName === 'SELECT' && !ecoute) {
    if (!accorderAttributs(ancien, nouveau, true)) return nouveau;
    accorderEnfants(ancien, [...nouveau.childNodes]);
    if (ancien.selectedIndex !== nouveau.selectedIndex) ancien.selectedIndex = nouveau.selectedIndex;
  } else if (CHAMPS.has(ancien.nodeName)) {
    return memeChamp(ancien, nouveau) ? ancien : nouveau;
  } else {
    if (ecoute || ancien.namespaceURI !== nouveau.namespaceURI || !accorderAttributs(ancien, nouveau, false)) return nouveau;
    accorderEnfants(ancien, [...nouveau.childNodes]);
  }
  // It now shows what the new one shows, and goes by its key.
  if (cle === undefined) cles.delete(ancien);
  else cles.set(ancien, cle);
  return ancien;
}

// The children of `parent` made to read as `noeuds`: a child named by its task, value or id
// is matched by that name, the others by their place among the unnamed.
export function accorderEnfants(parent, noeuds) {
  const nommes = new Map();
  const anonymes = [];
  for (const enfant of parent.childNodes) {
    const nom = nomDe(enfant);
    if (nom === null) anonymes.push(enfant);
    else if (!nommes.has(nom)) nommes.set(nom, enfant);
  }
  let rang = 0;
  const gardes = noeuds.map((noeud) => {
    const nom = nomDe(noeud);
    let ancien;
    if (nom === null) ancien = anonymes[rang++];
    else {
      ancien = nommes.get(nom);
      nommes.delete(nom);
    }
    return ancien === undefined ? noeud : accorderNoeud(ancien, noeud);
  });
  poserEnfants(parent, gardes);
}

// The children of `parent` become the parts, each kept when a child bears its key; a part
// whose key is new is drawn and brought onto the child at its place, when that child was not
// kept under its own key.
export function accorder(parent, parties) {
  const anciens = new Map();
  for (const enfant of parent.childNodes) {
    const cle = cles.get(enfant);
    if (cle !== undefined && !anciens.has(cle)) anciens.set(cle, enfant);
  }
  const demandees = new Set(parties.map((p) => p.cle));
  const enPlace = [...parent.childNodes];
  const noeuds = parties.map(({ cle, dessiner }, i) => {
    const garde = anciens.get(cle);
    if (garde !== undefined) {
      anciens.delete(cle);
      return garde;
    }
    const neuf = dessinerSous(cle, dessiner);
    const ancien = enPlace[i];
    if (ancien === undefined || demandees.has(cles.get(ancien)) || !anciens.has(cles.get(ancien))) return neuf;
    anciens.delete(cles.get(ancien));
    const garde2 = accorderNoeud(ancien, neuf);
    cles.set(garde2, cle);
    return garde2;
  });
  poserEnfants(parent, noeuds);
}
