// The page's controls: a click runs the command its element names — the bar's views, scales
// and modes by `data-vue`, `data-echelle`, `data-mode`, the bar's buttons by their id, any other
// control by `data-action` — and a change of a menu (`data-choix`) the command of the menu's
// name, with the value chosen and the menu.
import { etat, rendre } from './etat.js';
import { quitterFicheTache } from './navigation.js';
import { commande, lancer } from './commandes.js';
import { clicEdition } from './saisie.js';

function surClic(evenement) {
  const cible = evenement.target instanceof Element ? evenement.target : null;
  if (!cible) return;
  const bouton = cible.closest('button');
  if (bouton?.disabled) return;
  const vue = cible.closest('[data-vue]');
  if (vue && vue.closest('.barre')) return lancer('vue', vue.dataset.vue);
  const echelle = cible.closest('[data-echelle]');
  if (echelle) return lancer('echelle', echelle.dataset.echelle);
  const mode = cible.closest('[data-mode]');
  if (mode) return lancer('mode', mode.dataset.mode);
  const fixe = cible.closest('.barre button[id]');
  if (fixe && commande(fixe.id)) return lancer(fixe.id);
  if (clicEdition(cible)) return;
  // A click on a post-it belongs to the drag layer, which tells it from a drag.
  const postit = cible.closest('.postit[data-id]');
  const action = cible.closest('[data-action]');
  if (postit && (!action || !postit.contains(action))) return undefined;
  if (action) return lancer(action.dataset.action, action.dataset.valeur, action);
  // A click on the planning's empty space lets go of the selected task.
  if (etat.selection && cible.closest('#plateau .grille, #plateau .kanban') && !cible.closest('.morceau, button, input, select, textarea, a')) {
    quitterFicheTache();
    rendre();
  }
  return undefined;
}

// "import.inconnu.3", one menu of a numbered series, runs the series' command.
const commandeDuMenu = (nom) => commande(nom) ?? commande(nom.replace(/\.\d+$/u, ''));

function surChangement(e) {
  const menu = e.target instanceof Element ? e.target.closest('[data-choix]') : null;
  if (!menu || menu.disabled) return;
  commandeDuMenu(menu.dataset.choix)?.run(menu.value, menu);
  // A choice that changed nothing drew nothing: the menu goes back to what holds.
  if (menu.isConnected) rendre();
}

// Clicks are read as they bubble: the edit in place and the drag layer see them first.
export function installerActions() {
  document.addEventListener('click', surClic);
  document.addEventListener('change', surChangement);
}
