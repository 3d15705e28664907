// The keyboard focus across renders: each render replaces the elements, so the element that
// had the focus is noted before it by the selectors that find it again, and focused again
// after it; a flow may instead ask for another element, or name where the focus goes when
// the screen that held it closed.
let focusVoulu = null;
let focusRepli = [];
let enRendu = false;
// Run after the render, before the focus comes back (the typed text of an open edit).
const avantFocus = [];

export const selecteurSaisie = (nom) => `[data-saisie="${CSS.escape(nom)}"]`;
export const selecteurValeur = (nom) => `[data-editer="${CSS.escape(nom)}"]`;

// Where the focus goes after the next render if that render took it away: the control that
// leads back to the screen that closed.
export function focusSiPerdu(...selecteurs) {
  focusRepli = selecteurs;
}

// The element to focus after the next render, found by its selectors; `choisir` selects its text.
export function focusApres(selecteurs, { choisir = false } = {}) {
  focusVoulu = { selecteurs, choisir };
}

export function avantRetourDuFocus(f) {
  avantFocus.push(f);
}

// True between the notes taken before a render and the focus given back after it.
export const pendantRendu = () => enRendu;

// True while the focus is given back after a render (the page's scroll is the one kept).
let enRestauration = false;
export const pendantRestauration = () => enRestauration;

// How an element is found again once the render has replaced it: a value and its input are
// found from each other, then menus, commands, form fields, post-its and ids.
export function selecteursFocus(element) {
  const e = CSS.escape;
  const d = element.dataset ?? {};
  if (d.saisie) return [selecteurSaisie(d.saisie), selecteurValeur(d.saisie)];
  // A cell of the planning by its row and day or week; a row's head (or its button) by its row.
  if (d.cible && d.ligne) {
    const quand = d.date ? `[data-date="${e(d.date)}"]` : d.debut ? `[data-debut="${e(d.debut)}"]` : '';
    return [`[data-cible="${e(d.cible)}"][data-ligne="${e(d.ligne)}"]${quand}`];
  }
  const tete = element.closest?.('.tete[data-ligne]');
  if (tete) return [`.tete[data-ligne="${e(tete.dataset.ligne)}"]${element === tete ? '' : ` ${element.localName}`}`];
  if (d.editer) return [selecteurValeur(d.editer), selecteurSaisie(d.editer)];
  if (d.choix) return [`[data-choix="${e(d.choix)}"]`];
  if (d.action) return [`[data-action="${e(d.action)}"]${d.valeur === undefined ? '' : `[data-valeur="${e(d.valeur)}"]`}`];
  if (element.getAttribute('name')) return [`[name="${e(element.getAttribute('name'))}"]`];
  if (d.id && element.classList.contains('postit')) return [`.postit[data-id="${e(d.id)}"]`];
  if (element.id) return [`#${e(element.id)}`];
  return [];
}

// Before a render: what has the focus.
export function noterFocus() {
  enRendu = true;
  const actif = document.activeElement;
  if (!actif || actif === document.body) return null;
  return { element: actif, selecteurs: selecteursFocus(actif) };
}

// After it: the same control again, or the one asked for.
export function restaurerFocus(note) {
  enRendu = false;
  for (const f of avantFocus) f();
  const voulu = focusVoulu;
  const repli = focusRepli;
  focusVoulu = null;
  focusRepli = [];
  if (!voulu && note?.element.isConnected) return;
  const selecteurs = voulu?.selecteurs ?? [...(note?.selecteurs ?? []), ...repli];
  const element = selecteurs.map((s) => document.querySelector(s)).find(Boolean);
  if (!element) return;
  enRestauration = true;
  try {
    element.focus({ preventScroll: true });
  } finally {
    enRestauration = false;
  }
  if (voulu?.choisir && typeof element.select === 'function') element.select();
}

// The window gives its focus away (a native file dialog, another window) and gets it back:
// what had the focus then has it again (found anew if a render replaced it), unless the focus
// went somewhere meanwhile.
export function installerRetourDeFenetre() {
  let note = null;
  window.addEventListener('blur', () => {
    const actif = document.activeElement;
    note = actif && actif !== document.body ? { element: actif, selecteurs: selecteursFocus(actif) } : null;
  });
  window.addEventListener('focus', () => {
    const depart = note;
    note = null;
    if (!depart || (document.activeElement && document.activeElement !== document.body)) return;
    const element = depart.element.isConnected ? depart.element : depart.selecteurs.map((s) => document.querySelector(s)).find(Boolean);
    element?.focus({ preventScroll: true });
  });
}
