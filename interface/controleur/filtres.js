// What the planning shows of itself: the colouring, the project filter, the person of the
// Kanban board, and the search. The rules are the shared ones of the display
// (noyau/affichage.js); this flow applies them and renders.
import {
  colorerPar, tousLesProjets, basculerProjet, filtrerPersonneKanban, chercher as recherche, resultatsSuivants,
  RESULTATS_PAR_LOT,
} from '../noyau/affichage.js';
import { etat, acces, rendre } from './etat.js';
import { enCommandes, lancer } from './commandes.js';
import { focusApres } from './focus.js';

const champ = () => document.getElementById('recherche');

const changer = (changees) => {
  Object.assign(etat, changees);
  rendre();
};

// An emptied search gives the results tab back to the tasks to plan.
export const chercher = (texte) => changer(recherche(etat, texte, 'afaire'));

// Keyboard, in the search field: Escape empties it and leaves it, Enter goes to the first result.
export function toucheRecherche(e) {
  if (e.key === 'Escape') {
    e.preventDefault();
    e.target.value = '';
    e.target.blur();
    chercher('');
  } else if (e.key === 'Enter') {
    const premier = acces.ctx().recherche?.resultats?.[0];
    if (premier) lancer('aller-resultat', premier.id);
  }
}

export function installerFiltres() {
  champ().addEventListener('input', (e) => chercher(e.target.value));
}

export const COMMANDES = [
  ...enCommandes({
    'tous-projets': () => changer(tousLesProjets()),
    'basculer-projet': (id) => changer(basculerProjet(etat, id)),
    'couleur-par': (valeur) => changer(colorerPar(etat, valeur)),
    'filtre-personne-kanban': (id) => changer(filtrerPersonneKanban(etat, id)),
    // The focus goes on to the first line the button brought, the button itself may go.
    'resultats-suivants': () => {
      const premier = acces.ctx().recherche?.resultats[etat.resultatsMontres ?? RESULTATS_PAR_LOT];
      if (premier) focusApres([`#panneau [data-action=aller-resultat][data-valeur="${CSS.escape(premier.id)}"]`]);
      changer(resultatsSuivants(etat));
    },
    'chercher-etiquette': (etiquette) => {
      champ().value = etiquette;
      etat.selection = null;
      etat.onglet = 'resultats';
      etat.panneauOuvert = true;
      chercher(etiquette);
    },
  }),
  // Ctrl+F, from anywhere but an edit in place.
  {
    name: 'chercher', keys: ['Mod-f', 'Mod-Shift-f'], partout: true,
    run: () => {
      champ().focus();
      champ().select();
    },
  },
];
