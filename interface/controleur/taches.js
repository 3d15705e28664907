// The card of the selected task: its priority, status, project, person, tags, dependencies,
// deadline and date, its split into parts, and its deletion.
import { t } from '../i18n/i18n.js';
import {
  changerStatut, modifierTache, supprimerTache, retirerDependance, deplacerTache, decouperTache, ajouterDependance,
} from '../noyau/historique.js';
import { aujourdhui } from '../noyau/calendrier.js';
import { etat, acces, executer, message, rendre } from './etat.js';
import { tacheSelectionnee } from './ecrans.js';
import { focusSiPerdu, pendantRendu, pendantRestauration } from './focus.js';
import { enCommandes } from './commandes.js';
import { messageNouvellePlace } from './annonces.js';

const planning = () => acces.planning();

// The split's form goes; a focus left in it goes back to its button.
export function quitterDecoupe() {
  etat.decoupe = false;
  focusSiPerdu('#panneau [data-action=decouper]');
}

// The dependency menu offers its candidates while it has the focus, and is filled as it
// gets it: before a click opens its list, before a key moves through it. Once the focus has
// gone elsewhere, it is emptied again.
const MENU_DEPENDANCES = '#panneau [data-choix="dependance.ajout"]';

export function installerMenuDependances() {
  // A focus the render gives back changes nothing here; any other focus says whether the menu
  // has it (the menu may also have gone from the page with the focus, without a focusout).
  document.addEventListener('focusin', (e) => {
    if (pendantRendu() || pendantRestauration()) return;
    const surMenu = e.target instanceof Element && e.target.matches(MENU_DEPENDANCES);
    if (surMenu === etat.menuDependances) return;
    etat.menuDependances = surMenu;
    rendre();
  });
  document.addEventListener('focusout', (e) => {
    if (!(e.target instanceof Element) || !e.target.matches(MENU_DEPENDANCES)) return;
    setTimeout(() => {
      if (!etat.menuDependances || document.activeElement?.matches(MENU_DEPENDANCES)) return;
      etat.menuDependances = false;
      rendre();
    });
  });
}

// The changes the core computes, or null once the reason it refused them is said.
function changementsOuRefus(calcul, cleRefus) {
  try {
    return calcul();
  } catch (e) {
    message(t(cleRefus, { e: e.message }));
    return null;
  }
}

export function decouper() {
  const tache = tacheSelectionnee();
  const champ = document.querySelector('#panneau [name="decoupe-parts"], #decoupe-parts');
  const n = champ ? Number(champ.value) : NaN;
  if (!tache || !Number.isInteger(n)) return;
  const changements = changementsOuRefus(() => decouperTache(planning(), tache.id, n), 'app.decoupageImpossible');
  if (!changements) return;
  etat.decoupe = false;
  if (executer(t('h.decouper', { titre: tache.titre }), changements)) message(t('app.decoupee', { titre: tache.titre, n }));
  else etat.decoupe = true;
}

export const COMMANDES = enCommandes({
  priorite: (valeur) => {
    const tache = tacheSelectionnee();
    if (tache) executer(t('h.priorite'), modifierTache(planning(), tache.id, { priorite: valeur }));
  },
  statut: (valeur) => {
    const tache = tacheSelectionnee();
    if (tache) executer(t('h.statut'), changerStatut(planning(), tache.id, valeur, aujourdhui()));
  },
  'retirer-etiquette': (etiquette) => {
    const tache = tacheSelectionnee();
    if (tache) executer(t('h.retirerEtiquette'), modifierTache(planning(), tache.id, { etiquettes: tache.etiquettes.filter((e) => e !== etiquette) }));
  },
  'retirer-dependance': (dep) => {
    const tache = tacheSelectionnee();
    if (tache) executer(t('h.retirerDependance'), retirerDependance(planning(), tache.id, dep));
  },
  decouper: () => { etat.decoupe = !etat.decoupe; rendre(); },
  'valider-decoupe': () => decouper(),
  remettre: () => {
    const tache = tacheSelectionnee();
    if (tache && executer(t('h.retirerDate'), deplacerTache(planning(), tache.id, tache.personne, null))) {
      message(t('app.plusDeDate', { titre: tache.titre }));
    }
  },
  'effacer-echeance': () => {
    const tache = tacheSelectionnee();
    if (tache) executer(t('pan.retirerEcheance'), modifierTache(planning(), tache.id, { echeance: null }));
  },
  supprimer: () => {
    const tache = tacheSelectionnee();
    if (tache && executer(t('h.supprimerTache'), supprimerTache(planning(), tache.id))) {
      message(t('app.tacheSupprimee', { titre: tache.titre }));
    }
  },
  // The menus of the card.
  'dependance.ajout': (id) => {
    const tache = tacheSelectionnee();
    if (!tache || !planning().taches.some((x) => x.id === id)) return;
    const changements = changementsOuRefus(() => ajouterDependance(planning(), tache.id, id), 'app.dependanceRefusee');
    if (changements) executer(t('h.ajouterDependance'), changements);
  },
  projet: (id) => {
    const tache = tacheSelectionnee();
    const projet = planning().projets.find((x) => x.id === id);
    if (!tache || !projet || tache.projet === id) return;
    if (executer(t('h.changerProjet'), modifierTache(planning(), tache.id, { projet: id }))) {
      message(t('app.dansProjet', { titre: tache.titre, nom: projet.nom }));
    }
  },
  personne: (id) => {
    const tache = tacheSelectionnee();
    const personne = id === '' ? null : id;
    if (!tache || personne === tache.personne || (personne && !planning().personnes.some((x) => x.id === personne))) return;
    const placement = personne ? tache.placement : null;
    if (executer(t(personne ? 'h.changerPersonne' : 'h.retirerPersonne'), deplacerTache(planning(), tache.id, personne, placement))) {
      message(messageNouvellePlace(planning(), tache, personne, placement));
    }
  },
});
