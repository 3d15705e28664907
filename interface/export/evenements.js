// The exported page's mouse and keyboard: a click on a post-it selects it, a click on a control
// runs its command, and the few keys of the application that only change what is shown.
import { kanbanSeul } from '../noyau/affichage.js';
import { agir, basculerPresentation, chercher, choisirPostit, echap, allerVersTache } from './commandes.js';

function surClic(v, evenement) {
  const cible = evenement.target instanceof v.document.defaultView.Element ? evenement.target : null;
  if (!cible || cible.closest('button')?.disabled) return undefined;
  const action = cible.closest('[data-action]');
  const postit = cible.closest('.postit[data-id]');
  if (postit && (!action || !postit.contains(action))) return choisirPostit(v, postit.dataset.id);
  if (action) agir(v, action.dataset.action, action.dataset.valeur, action);
  return undefined;
}

// In the search field: Escape empties it, Enter goes to the first result.
function toucheRecherche(v, e) {
  const { champ } = v.elements;
  if (e.key === 'Escape') {
    e.preventDefault();
    champ.value = '';
    champ.blur();
    chercher(v, '');
  } else if (e.key === 'Enter') {
    const premier = v.ctx.recherche?.resultats[0];
    if (premier) allerVersTache(v, premier.id);
  }
}

// In presentation the arrows and Page keys turn the period, Home comes back to today.
function touchePresentation(v, e) {
  const pas = { ArrowLeft: -1, PageUp: -1, ArrowRight: 1, PageDown: 1 }[e.key];
  if (pas) { e.preventDefault(); agir(v, 'decaler', String(pas)); }
  else if (e.key === 'Home') { e.preventDefault(); agir(v, 'aujourdhui'); }
}

function surTouche(v, e) {
  if (typeof e.key !== 'string') return;
  const { champ } = v.elements;
  const ctrl = e.ctrlKey || e.metaKey;
  const cible = e.target instanceof v.document.defaultView.Element ? e.target : null;
  if (ctrl && e.key.toLowerCase() === 'f') {
    e.preventDefault();
    champ.focus();
    champ.select();
    return;
  }
  if (cible === champ) { toucheRecherche(v, e); return; }
  if (cible?.matches('input, select, textarea')) return;
  if (e.key === 'F11') { e.preventDefault(); basculerPresentation(v); return; }
  if (e.key === 'Escape') { echap(v); return; }
  if ((e.key === 'Enter' || e.key === ' ') && cible?.matches('.postit[data-id]')) {
    e.preventDefault();
    choisirPostit(v, cible.dataset.id);
    return;
  }
  if (v.presentation && !ctrl && !kanbanSeul(v.etat)) touchePresentation(v, e);
}

export function ecouter(v) {
  const { document } = v;
  document.addEventListener('click', (e) => surClic(v, e));
  document.addEventListener('keydown', (e) => surTouche(v, e));
  v.elements.champ.addEventListener('input', () => chercher(v, v.elements.champ.value));
  // What takes the focus in the grid comes wholly into view, clear of the sticky headings and
  // row heads by the style sheet's scroll margins: the browser's own scroll leaves it under them.
  document.addEventListener('focusin', (e) => {
    const cible = e.target instanceof v.document.defaultView.Element ? e.target : null;
    if (cible?.closest('#plateau .grille')) cible.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  });
  // Escape or F11 handled by the browser itself leave full screen: the mode ends with it.
  document.addEventListener('fullscreenchange', () => {
    if (!document.fullscreenElement && v.presentation) basculerPresentation(v);
  });
}
