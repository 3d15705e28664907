// The controller's wiring: it builds the state, puts every flow's commands in the one table,
// installs the page's listeners, and starts with the planning the host has kept. What each
// module does, and what it may import, is drawn in interface/README.md.
import { choisirLangue, langueSysteme, t } from './i18n/i18n.js';
import * as stockage from './stockage.js';
import { planningVide } from './noyau/modele.js';
import { traduirePage } from './rendu/textes.js';
import { adopter, installer, apresChaqueModification, rendre } from './controleur/etat.js';
import { ajouterCommandes } from './controleur/commandes.js';
import { appliquerPreferences } from './controleur/preferences.js';
import { COMMANDES as ANNULATION } from './controleur/annulation.js';
import { installerSaisie } from './controleur/saisie.js';
import { installerCreation, COMMANDES as CREATION } from './controleur/creation.js';
import { installerMenuDependances, COMMANDES as TACHES } from './controleur/taches.js';
import { COMMANDES as FICHES } from './controleur/fiches.js';
import { COMMANDES as REGLAGES } from './controleur/reglages.js';
import { COMMANDES as ECHANGES } from './controleur/echanges.js';
import { COMMANDES as REUNIONS } from './controleur/reunions.js';
import { programmerEnregistrement, ouvrirAuDemarrage, surFermeture, COMMANDES as FICHIERS } from './controleur/fichiers.js';
import { installerDeplacement, COMMANDES as DEPLACEMENT } from './controleur/deplacement.js';
import { selectionner, COMMANDES as NAVIGATION } from './controleur/navigation.js';
import { installerFiltres, COMMANDES as FILTRES } from './controleur/filtres.js';
import { COMMANDES as PRESENTATION } from './controleur/presentation.js';
import { COMMANDES as LICENCES } from './controleur/licences.js';
import { COMMANDES as FERMETURES } from './controleur/fermetures.js';
import { infos, installerAffichage, rendreLaPage, construireLeContexte } from './controleur/affichage.js';
import { installerActions } from './controleur/actions.js';
import { installerClavier } from './controleur/clavier.js';
import { installerParcours, apresRenduDuParcours } from './controleur/parcours.js';
import { installerRetourDeFenetre } from './controleur/focus.js';

function installerEcouteurs() {
  installerActions();
  installerDeplacement({ selectionner });
  installerParcours();
  installerClavier();
  installerSaisie();
  installerCreation();
  installerAffichage();
  installerFiltres();
  installerMenuDependances();
  installerRetourDeFenetre();
}

async function demarrer() {
  ajouterCommandes([
    ...ANNULATION, ...NAVIGATION, ...FILTRES, ...PRESENTATION, ...FERMETURES, ...LICENCES, ...CREATION, ...TACHES, ...FICHES,
    ...REGLAGES, ...ECHANGES, ...REUNIONS, ...FICHIERS, ...DEPLACEMENT,
  ]);
  // After the page is drawn, the planning grid gives its one Tab stop to the cell it remembers.
  installer({ rendre: () => { rendreLaPage(); apresRenduDuParcours(); }, contexte: construireLeContexte });
  apresChaqueModification(programmerEnregistrement);
  choisirLangue(langueSysteme(navigator.language));
  traduirePage(document);
  adopter(planningVide(t('modele.nouveauPlanning')));
  installerEcouteurs();
  rendre();
  stockage.version().then((v) => { infos.version = v; rendre(); }, () => { infos.version = '?'; });
  stockage.surFermeture(surFermeture);
  appliquerPreferences(await stockage.lirePreferences());
  await ouvrirAuDemarrage();
  rendre();
}

export const pret = demarrer();
