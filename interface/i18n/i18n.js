// Current language and catalogue lookup. The language belongs to the workstation, never to
// the planning: modules call `t` when they build a text, so a switch shows at the next render.
import { FR } from './fr.js';
import { EN } from './en.js';

export const LANGUES = ['fr', 'en'];
const CATALOGUES = { fr: FR, en: EN };
const propre = (objet, cle) => Object.prototype.hasOwnProperty.call(objet, cle);

let courante = 'fr';

export function choisirLangue(code) {
  courante = code === 'en' ? 'en' : 'fr';
  return courante;
}

export function langue() {
  return courante;
}

// "en", "en-GB", "EN_us" → "en"; "eng", "fr-CA", nothing → "fr".
export function langueSysteme(code) {
  return typeof code === 'string' && /^en(?![\p{L}\p{N}_])/iu.test(code) ? 'en' : 'fr';
}

export function t(cle, parametres = {}) {
  const catalogue = CATALOGUES[courante];
  const entree = propre(catalogue, cle) ? catalogue[cle] : propre(FR, cle) ? FR[cle] : undefined;
  if (entree === undefined) return cle;
  if (typeof entree === 'function') return entree(parametres);
  if (typeof entree !== 'string') return entree;
  return entree.replace(/\{([\p{L}\p{N}_]+)\}/gu, (tout, nom) =>
    parametres !== null && typeof parametres === 'object' && propre(parametres, nom) ? String(parametres[nom]) : tout);
}

// At most two decimals, halves upward, the language's decimal separator.
export function nombre(n) {
  const arrondi = Math.round(n * 100) / 100;
  const texte = String(Object.is(arrondi, -0) ? 0 : arrondi);
  return courante === 'fr' ? texte.replace('.', ',') : texte;
}

// French keeps the singular for 0, English does not.
export function pluriel(n, singulier, pluriel) {
  const seul = n === 1 || (n === 0 && courante === 'fr');
  return `${n} ${seul ? singulier : pluriel}`;
}
