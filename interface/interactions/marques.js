// The marks of a move under way: the ghost that follows the pointer, the cell that would take
// the post-it, and in an ordered cell the post-it it would go before (or the end of the cell).
import { caseOrdonnable } from './depot.js';

// A copy of the post-it that follows the pointer, which no one can focus or read.
export function fantomeDe(fantome, ...classes) {
  fantome.classList.add('fantome', ...classes);
  fantome.classList.remove('selection', 'evidence');
  fantome.removeAttribute('tabindex');
  fantome.setAttribute('aria-hidden', 'true');
  document.body.appendChild(fantome);
  return fantome;
}

export function creerMarques(accepte) {
  let survol = null;
  let repere = null;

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

  function effacer() {
    survol?.classList.remove('survol', 'inserer-fin');
    repere?.classList.remove('inserer-avant');
    survol = null;
    repere = null;
  }

  return { eclairer, effacer };
}
