// The page's menus (`data-choix`): a change runs the command of the menu's name, with the
// value chosen and the menu.
import { rendre } from './etat.js';
import { commande } from './commandes.js';

// "import.inconnu.3", one menu of a numbered series, runs the series' command.
const commandeDuMenu = (nom) => commande(nom) ?? commande(nom.replace(/\.\d+$/u, ''));

function surChangement(e) {
  const menu = e.target instanceof Element ? e.target.closest('[data-choix]') : null;
  if (!menu || menu.disabled) return;
  commandeDuMenu(menu.dataset.choix)?.run(menu.value, menu);
  // A choice that changed nothing drew nothing: the menu goes back to what holds.
  if (menu.isConnected) rendre();
}

export function installerActions() {
  document.addEventListener('change', surChangement);
}
