// Tags: the list of those in use, for suggestions, and the addition of typed tags without
// near-duplicates ("Achat" typed where "achat" exists reuses "achat").
import { t } from '../i18n/i18n.js';
import { normaliser } from './recherche.js';

export const ETIQUETTES_MAX = 20;
export const ETIQUETTE_LONGUEUR = 40;

// Control characters, zero-width characters, line and paragraph separators, direction marks.
const INVISIBLES = /[\u0000-\u001F\u007F-\u009F\u200B-\u200F\u2028-\u202E\u2060-\u206F\uFEFF]/gu;

const longueur = (texte) => [...texte].length;

function collateur() {
  return new Intl.Collator(t('langue.code'));
}

// Most used first, then in the collation of the current language; code order breaks the
// remaining ties so that the result never depends on the order of the tasks.
export function toutesLesEtiquettes(planning) {
  const nombres = new Map();
  for (const tache of planning.taches) {
    for (const etiquette of tache.etiquettes ?? []) nombres.set(etiquette, (nombres.get(etiquette) ?? 0) + 1);
  }
  const { compare } = collateur();
  return [...nombres.keys()].sort((a, b) =>
    nombres.get(b) - nombres.get(a) || compare(a, b) || (a < b ? -1 : a > b ? 1 : 0));
}

// Stored text must be NFC: composing again after the invisible characters are gone keeps a
// mark that sat behind a zero-width joiner from leaving the tag decomposed.
function nettoyerMorceau(morceau) {
  return morceau
    .normalize('NFC')
    .replace(INVISIBLES, '')
    .replace(/\s+/gu, ' ')
    .trim()
    .replace(/^(?:#+ ?)+/u, '')
    .normalize('NFC');
}

// Answers the task's whole new tag list, or the text of the refusal; a refusal adds nothing.
export function ajouterEtiquettes(planning, tache, texte) {
  const connues = new Map();
  for (const etiquette of toutesLesEtiquettes(planning)) connues.set(normaliser(etiquette), etiquette);

  const liste = [...(tache.etiquettes ?? [])];
  const presentes = new Set(liste.map(normaliser));
  for (const brut of String(texte ?? '').split(/[,;]/u)) {
    const morceau = nettoyerMorceau(brut);
    if (morceau === '') continue;
    if (longueur(morceau) > ETIQUETTE_LONGUEUR) {
      const debut = [...morceau].slice(0, 20).join('');
      return t('etiquette.tropLongue', { max: ETIQUETTE_LONGUEUR, debut });
    }
    const forme = normaliser(morceau);
    if (presentes.has(forme)) continue;
    liste.push(connues.get(forme) ?? morceau);
    presentes.add(forme);
  }
  if (liste.length > ETIQUETTES_MAX) return t('etiquette.tropNombreuses', { max: ETIQUETTES_MAX });
  return liste;
}
