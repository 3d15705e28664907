// How long a sentence of the status line stays on screen: a second to notice it, then the time
// to read it at a slow pace (15 characters a second, room for a second language or a screen
// magnifier), and never less than the minimum a short sentence gets. Characters are counted as
// one each, an accent or an emoji alike.
export const DUREE_MINIMALE = 3500;
const REMARQUER = 1000;
const CARACTERES_PAR_SECONDE = 15;

export function dureeLecture(texte) {
  const lecture = Math.ceil((Array.from(String(texte)).length * 1000) / CARACTERES_PAR_SECONDE);
  return Math.max(DUREE_MINIMALE, REMARQUER + lecture);
}
