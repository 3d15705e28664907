// The settings screen and what it sets for the whole planning: opening and closing it, the
// team's working days, days off and public holidays, the first day of the week, the language,
// the project fields, and the lists it shows or hides.
import { t, choisirLangue } from '../i18n/i18n.js';
import { modifierChampProjet, champEnTete, deplacerChampProjet, modifierReglages } from '../noyau/historique.js';
import { estDateValide } from '../noyau/calendrier.js';
import { semaineDe } from '../noyau/charge.js';
import { basculerJour } from '../noyau/saisies.js';
import { dateLongue, traduirePage } from '../rendu/textes.js';
import { etat, acces, executer, message, rendre, quitterRevue } from './etat.js';
import { fermerEcransDuPanneau, champDe } from './ecrans.js';
import { focusSiPerdu } from './focus.js';
import { enCommandes } from './commandes.js';
import { jourSaisi, basculerDate } from './champs.js';

const planning = () => acces.planning();

// The bar's button opens the settings, or closes them when they are shown.
function reglages() {
  quitterRevue({ rendu: false });
  const ouvert = etat.panneauOuvert && etat.apropos && !etat.exporter;
  fermerEcransDuPanneau();
  etat.selection = null;
  etat.edition = null;
  if (ouvert) {
    etat.panneauOuvert = false;
  } else {
    etat.apropos = true;
    etat.panneauOuvert = true;
  }
  rendre();
}

// The screen's state goes, with its cards; a focus left in it goes back to the bar's button.
export function quitterReglages() {
  fermerEcransDuPanneau();
  etat.edition = null;
  focusSiPerdu('#reglages');
}

// ── Working days, days off, public holidays of the team ──

function jourEquipe(valeur) {
  const p = planning();
  const jours = basculerJour(p.reglages.equipe.jours_travailles, Number(valeur));
  if (jours.length === 0) return message(t('app.auMoinsUnJour'));
  executer(t('h.joursEquipe'), modifierReglages(p, { equipe: { jours_travailles: jours } }));
}

function ajouterJourEquipe() {
  const p = planning();
  const { date, nom } = jourSaisi();
  if (!date) return message(t('app.dateAttendue'));
  const ajoutes = p.reglages.equipe.feries_ajoutes;
  if (ajoutes.some((j) => j.date === date)) return message(t('app.jourDejaAjoute'));
  if (executer(t('h.ajouterJour'), modifierReglages(p, { equipe: { feries_ajoutes: [...ajoutes, { date, nom }] } }))) {
    message(t('app.jourAjouteEquipe', { d: dateLongue(date), nom }));
  }
}

function retirerJourEquipe(date) {
  const p = planning();
  const ajoutes = p.reglages.equipe.feries_ajoutes;
  if (!ajoutes.some((j) => j.date === date)) return;
  executer(t('h.retirerJour'), modifierReglages(p, { equipe: { feries_ajoutes: ajoutes.filter((j) => j.date !== date) } }));
}

function ferieChome(date) {
  if (!estDateValide(date)) return;
  const p = planning();
  executer(t('h.ferieChome'), modifierReglages(p, { equipe: { feries_retires: basculerDate(p.reglages.equipe.feries_retires, date) } }));
}

// ── Project fields ──

function champVisible(id) {
  const champ = champDe(id);
  if (champ) executer(t(champ.visible ? 'h.masquerChamp' : 'h.afficherChamp'), modifierChampProjet(planning(), id, { visible: !champ.visible }));
}

function champEntete(id) {
  const champ = champDe(id);
  if (champ) executer(t('h.champEntete'), champEnTete(planning(), champ.entete ? null : id));
}

function deplacerChamp(id, sens) {
  if (champDe(id)) executer(t('h.reordonnerChamps'), deplacerChampProjet(planning(), id, sens));
}

// ── First day of the week ──

function premierJour(valeur) {
  const p = planning();
  const jour = Number(valeur);
  if (!Number.isInteger(jour) || jour < 1 || jour > 7 || jour === p.reglages.premier_jour_semaine) return;
  // Week placements start on the first day: the history would refuse the change.
  if (p.taches.some((x) => x.placement?.type === 'semaine')) return message(t('app.premierJourImpossible'));
  etat.debut = semaineDe({ reglages: { ...p.reglages, premier_jour_semaine: jour } }, etat.debut);
  if (!executer(t('h.premierJour'), modifierReglages(p, { premier_jour_semaine: jour }))) {
    etat.debut = semaineDe(p, etat.debut);
    message(t('app.premierJourImpossible'));
  }
}

export const COMMANDES = [...enCommandes({
  reglages,
  'fermer-apropos': () => { quitterReglages(); rendre(); },
  'equipe-jour': jourEquipe,
  'ferie-chome': ferieChome,
  'ajouter-jour': () => ajouterJourEquipe(),
  'retirer-jour-ajoute': retirerJourEquipe,
  'champ-monter': (id) => deplacerChamp(id, -1),
  'champ-descendre': (id) => deplacerChamp(id, 1),
  'champ-visible': champVisible,
  'champ-entete': champEntete,
  'voir-anciens': () => { etat.voirAnciens = !etat.voirAnciens; rendre(); },
  'voir-inactifs': () => { etat.voirInactifs = !etat.voirInactifs; rendre(); },
  'basculer-feries': () => { etat.feriesOuverts = !etat.feriesOuverts; rendre(); },
  'basculer-details-projet': () => { etat.champsProjetOuverts = !etat.champsProjetOuverts; rendre(); },
  // The menus of the settings.
  langue: (valeur) => {
    if (valeur !== 'fr' && valeur !== 'en') return;
    choisirLangue(valeur);
    traduirePage(document);
    rendre();
  },
  'equipe.feries': (code) => {
    const p = planning();
    if (code !== p.reglages.equipe.feries) executer(t('h.feriesEquipe'), modifierReglages(p, { equipe: { feries: code } }));
  },
  'semaine.premier': premierJour,
})];
