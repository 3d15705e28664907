// Parts of a region kept from one render to the next. A part is named by a key that holds
// everything it shows; a child of the region whose key is asked for again is left where it
// is, untouched, and only the parts whose key is new are drawn. The region then reads as if
// it had been drawn whole, without the engine styling and laying out again what was kept.
import { avecEcouteurs } from './dom.js';

const cles = new WeakMap();

export const partie = (cle, dessiner) => ({ cle, dessiner });

// A part that holds parts of its own: `dessiner` draws its shell, under the key `coque` of all
// the shell shows, with the element `dans(noeud)` empty; its `enfants` go in there. `lieu`
// names where it stands (its row, its cell): a later render brings the part at the same place
// onto the new one, its shell rewritten only where it changed, its parts kept by their keys.
// Its key holds the shell's and its parts' keys.
export const partieComposee = (lieu, coque, dessiner, dans, enfants) => ({
  cle: [coque, ...enfants.map((e) => e.cle)].join('\u001e'), lieu, coque, dessiner, dans, enfants,
});

const coques = new WeakMap();
const lieux = new WeakMap();
// The empty place of a shell just drawn to rewrite the one on screen: what is inside the one
// on screen stays there.
const sansEnfants = new WeakSet();

// A part drawn whole, its own parts inside it.
export function dessinerPartie(p) {
  if (p.enfants === undefined) return dessinerSous(p.cle, p.dessiner);
  const noeud = p.dessiner();
  const dans = p.dans(noeud);
  for (const enfant of p.enfants) dans.appendChild(dessinerPartie(enfant));
  cles.set(noeud, p.cle);
  coques.set(noeud, p.coque);
  lieux.set(noeud, p.lieu);
  return noeud;
}

// The key a node was drawn under, if any.
export const cleDe = (noeud) => cles.get(noeud);

// While a part is drawn to be brought onto the one on screen, what it draws under a key is
// only reserved: an empty stand-in, drawn for real only where the screen holds nothing under
// that key (most post-its of a row that changed are the same as before).
const reserves = new WeakMap();
let enReserve = false;
let reservesEnAttente = 0;

export function dessinerSous(cle, dessiner) {
  if (enReserve) {
    const reserve = document.createComment('');
    cles.set(reserve, cle);
    reserves.set(reserve, dessiner);
    reservesEnAttente += 1;
    return reserve;
  }
  const noeud = dessiner();
  cles.set(noeud, cle);
  return noeud;
}

function dessinerEnReserve(dessiner) {
  const avant = enReserve;
  enReserve = true;
  try { return dessiner(); } finally { enReserve = avant; }
}

// The node a stand-in holds the place of, drawn now. Drawn to be brought onto a node on screen
// (`aComparer`), what it draws under a key is itself only reserved: a cell drawn again takes
// the post-its it still shows from the one it replaces.
function realiser(reserve, aComparer = false) {
  const dessiner = reserves.get(reserve);
  reserves.delete(reserve);
  reservesEnAttente -= 1;
  const avant = enReserve;
  enReserve = aComparer;
  try {
    const noeud = dessiner();
    cles.set(noeud, cles.get(reserve));
    return noeud;
  } finally { enReserve = avant; }
}

// A node about to be put on screen as drawn: the stand-ins inside it are drawn for real.
function realiserDans(noeud) {
  if (reservesEnAttente === 0 || noeud.nodeType !== 1) return reserves.has(noeud) ? realiser(noeud) : noeud;
  const trouvees = [];
  const parcours = document.createTreeWalker(noeud, NodeFilter.SHOW_COMMENT);
  for (let c = parcours.nextNode(); c; c = parcours.nextNode()) if (reserves.has(c)) trouvees.push(c);
  for (const reserve of trouvees) reserve.replaceWith(realiser(reserve));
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
  if (reserves.has(nouveau)) return accorderNoeud(ancien, realiser(nouveau, true));
  const garde = accorderPareils(ancien, nouveau, cle);
  return garde === nouveau ? realiserDans(nouveau) : garde;
}

function accorderPareils(ancien, nouveau, cle) {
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
    if (!sansEnfants.has(nouveau)) accorderEnfants(ancien, [...nouveau.childNodes]);
  }
  // It now shows what the new one shows, and goes by its key.
  if (cle === undefined) cles.delete(ancien);
  else cles.set(ancien, cle);
  return ancien;
}

// The children of `parent` brought to what `dessiner` draws, what it draws under a key drawn
// only where the screen holds nothing under that key.
export function accorderDessin(parent, dessiner) {
  avecStock(parent, () => accorderEnfants(parent, [dessinerEnReserve(dessiner)].flat().filter(Boolean)));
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
  let parCle = null;
  const pris = new Set();
  const gardes = noeuds.map((donne) => {
    let noeud = donne;
    if (reserves.has(noeud)) {
      // A stand-in takes the child drawn under its key, else is drawn for real.
      if (parCle === null) {
        parCle = new Map();
        for (const enfant of parent.childNodes) {
          const cle = cles.get(enfant);
          if (cle !== undefined && !parCle.has(cle)) parCle.set(cle, enfant);
        }
      }
      const garde = parCle.get(cles.get(noeud));
      const repris = garde === undefined || pris.has(garde) ? duStock(cles.get(noeud)) : undefined;
      if (repris !== undefined) {
        reserves.delete(noeud);
        reservesEnAttente -= 1;
        return repris;
      }
      if (garde !== undefined && !pris.has(garde)) {
        pris.add(garde);
        reserves.delete(noeud);
        reservesEnAttente -= 1;
        const nom = nomDe(garde);
        if (nom !== null && nommes.get(nom) === garde) nommes.delete(nom);
        // An unnamed child kept holds its place among the unnamed.
        else if (nom === null) rang += 1;
        return garde;
      }
      noeud = realiser(noeud, true);
    }
    const nom = nomDe(noeud);
    let ancien;
    if (nom === null) ancien = anonymes[rang++];
    else {
      ancien = nommes.get(nom);
      nommes.delete(nom);
    }
    if (ancien !== undefined && pris.has(ancien)) ancien = undefined;
    if (ancien !== undefined) pris.add(ancien);
    return ancien === undefined ? realiserDans(noeud) : accorderNoeud(ancien, noeud);
  });
  if (retires !== null) {
    const restent = new Set(gardes);
    for (let enfant = parent.firstChild; enfant; enfant = enfant.nextSibling) if (!restent.has(enfant)) auStock(enfant);
  }
  poserEnfants(parent, gardes);
}

// The parts a render took away from a region, by key, until the next render of that region:
// a part asked for again (a filter taken back, a row come back) is put back as it was.
const stocks = new WeakMap();
let stock = null;
let retires = null;

function duStock(cle) {
  const liste = stock?.get(cle);
  if (liste === undefined || liste.length === 0) return undefined;
  return liste.pop();
}

function auStock(noeud) {
  const cle = cles.get(noeud);
  if (cle === undefined) return;
  const liste = retires.get(cle);
  if (liste === undefined) retires.set(cle, [noeud]);
  else liste.push(noeud);
}

// The children of `parent` become the parts, each kept when a child bears its key, or taken
// back from what the last render of the region took away; a part with parts of its own keeps
// the child of the same shell and brings its parts in; a part whose key is new is drawn and
// brought onto the child at its place, when that child was not kept under its own key.
export function accorder(parent, parties) {
  avecStock(parent, () => accorderParties(parent, parties));
}

// `faire` brings the region `parent` to what was drawn, with what its last render took away
// at hand; what this one takes away is kept for the next.
function avecStock(parent, faire) {
  const racine = stock === null;
  if (racine) {
    stock = stocks.get(parent) ?? new Map();
    retires = new Map();
  }
  const enAttente = reservesEnAttente;
  try {
    faire();
  } finally {
    // Stand-ins left in a drawing that gave way whole to the node on screen are dropped with it.
    reservesEnAttente = enAttente;
    if (racine) {
      stocks.set(parent, retires);
      stock = null;
      retires = null;
    }
  }
}

function accorderParties(parent, parties) {
  const enPlace = [];
  const anciens = new Map();
  for (let enfant = parent.firstChild; enfant; enfant = enfant.nextSibling) {
    enPlace.push(enfant);
    const cle = cles.get(enfant);
    if (cle !== undefined && !anciens.has(cle)) anciens.set(cle, enfant);
  }
  let demandees = null;
  const demandee = (cle) => (demandees ??= new Set(parties.map((p) => p.cle))).has(cle);
  let parLieu = null;
  const noeuds = parties.map((p, i) => {
    const { cle, dessiner } = p;
    const garde = anciens.get(cle);
    if (garde !== undefined) {
      anciens.delete(cle);
      return garde;
    }
    const repris = duStock(cle);
    if (repris !== undefined) return repris;
    if (p.enfants !== undefined) {
      if (parLieu === null) {
        parLieu = new Map();
        for (const enfant of enPlace) {
          const lieu = lieux.get(enfant);
          if (lieu !== undefined && !parLieu.has(lieu)) parLieu.set(lieu, enfant);
        }
      }
      const meme = parLieu.get(p.lieu);
      parLieu.delete(p.lieu);
      let noeud;
      if (meme !== undefined && anciens.get(cles.get(meme)) === meme && !demandee(cles.get(meme))) {
        anciens.delete(cles.get(meme));
        if (coques.get(meme) === p.coque) noeud = meme;
        else {
          const neuf = p.dessiner();
          sansEnfants.add(p.dans(neuf));
          noeud = accorderNoeud(meme, neuf);
        }
      } else noeud = p.dessiner();
      accorderParties(p.dans(noeud), p.enfants);
      cles.set(noeud, cle);
      coques.set(noeud, p.coque);
      lieux.set(noeud, p.lieu);
      return noeud;
    }
    const ancien = enPlace[i];
    if (ancien === undefined || demandee(cles.get(ancien)) || anciens.get(cles.get(ancien)) !== ancien) return dessinerSous(cle, dessiner);
    const neuf = dessinerSous(cle, () => dessinerEnReserve(dessiner));
    anciens.delete(cles.get(ancien));
    const garde2 = accorderNoeud(ancien, neuf);
    cles.set(garde2, cle);
    return garde2;
  });
  // What goes is kept aside, whole, for the next render; what stays keeps its place.
  const gardes = new Set(noeuds);
  for (const enfant of enPlace) {
    if (gardes.has(enfant)) continue;
    auStock(enfant);
    enfant.remove();
  }
  let courant = parent.firstChild;
  for (const noeud of noeuds) {
    if (courant === noeud) courant = courant.nextSibling;
    else parent.insertBefore(noeud, courant);
  }
}
