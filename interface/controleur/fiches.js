// The project and person cards of the settings: opening and closing them, a project's colour,
// activity and deletion; a person's colour, working days, absences, days off and public
// holidays, membership of the team and deletion.
import { t } from '../i18n/i18n.js';
import { modifierProjet, modifierPersonne } from '../noyau/historique.js';
import { estDateValide } from '../noyau/calendrier.js';
import { INVALIDE, ligneSimple, basculerJour } from '../noyau/saisies.js';
import { dateLongue, prenom } from '../rendu/textes.js';
import { etat, acces, executer, message, rendre } from './etat.js';
import { projetOuvert, personneOuverte } from './ecrans.js';
import { focusSiPerdu } from './focus.js';
import { enCommandes } from './commandes.js';
import { valeurDe, dateDe, jourSaisi, parDate, basculerDate } from './champs.js';

const planning = () => acces.planning();

function ouvrirFiche(sorte, id) {
  etat.edition = null;
  focusSiPerdu(`#panneau [data-action=fermer-${sorte}]`);
  if (sorte === 'projet') {
    etat.projetOuvert = planning().projets.some((x) => x.id === id) ? id : null;
    etat.personneOuverte = null;
  } else {
    etat.personneOuverte = planning().personnes.some((x) => x.id === id) ? id : null;
    etat.projetOuvert = null;
  }
  rendre();
}

// The card's state goes; a focus left in it goes back to the card's line in the settings.
export function quitterFiche(champ) {
  const sorte = champ === 'projetOuvert' ? 'projet' : 'personne';
  focusSiPerdu(`#panneau [data-action=ouvrir-${sorte}][data-valeur="${CSS.escape(etat[champ] ?? '')}"]`, '#reglages');
  etat[champ] = null;
  etat.edition = null;
}

const fermerFiche = (champ) => {
  quitterFiche(champ);
  rendre();
};

// ── Absences, working days, days off, public holidays ──

function ajouterAbsence() {
  const p = planning();
  const personne = personneOuverte();
  if (!personne) return;
  const debut = dateDe('absence-debut');
  if (debut === null || debut === INVALIDE) {
    message(t('app.absenceDebut'));
    return;
  }
  const type = valeurDe('absence-type');
  const demi = type === 'matin' || type === 'apres_midi' ? type : null;
  const lue = dateDe('absence-fin');
  const fin = demi || lue === null || lue === INVALIDE ? debut : lue;
  if (fin < debut) {
    message(t('app.absenceFin'));
    return;
  }
  const motif = ligneSimple(valeurDe('absence-motif'));
  const absence = { debut, fin, demi_journee: demi, motif: motif === '' ? null : motif };
  if (!executer(t('h.absence', { nom: personne.nom }), modifierPersonne(p, personne.id, { absences: [...personne.absences, absence] }))) return;
  const n = p.taches.filter((x) => x.personne === personne.id && x.statut !== 'fait' && x.placement?.type === 'jour'
    && x.placement.date >= debut && x.placement.date <= fin).length;
  message(t('app.absenceAjoutee', { nom: prenom(personne), n }));
}

function supprimerAbsence(valeur) {
  const personne = personneOuverte();
  const i = Number(valeur);
  if (!personne || !Number.isInteger(i) || i < 0 || i >= personne.absences.length) return;
  executer(t('h.retirerAbsence', { nom: personne.nom }),
    modifierPersonne(planning(), personne.id, { absences: personne.absences.filter((_, k) => k !== i) }));
}

function jourPersonne(valeur) {
  const p = planning();
  const personne = personneOuverte();
  if (!personne) return;
  const jours = basculerJour(personne.jours_travailles ?? p.reglages.equipe.jours_travailles, Number(valeur));
  if (jours.length === 0) return message(t('app.auMoinsUnJour'));
  executer(t('h.joursTravailles'), modifierPersonne(p, personne.id, { jours_travailles: jours }));
}

function ajouterJourPersonne() {
  const p = planning();
  const personne = personneOuverte();
  if (!personne) return;
  const { date, nom } = jourSaisi();
  if (!date) return message(t('app.dateAttendue'));
  if (p.reglages.equipe.feries_ajoutes.some((j) => j.date === date)) return message(t('app.jourDejaEquipe'));
  if (personne.feries_ajoutes.some((j) => j.date === date)) return message(t('app.jourDejaAjoute'));
  const ajoutes = [...personne.feries_ajoutes, { date, nom }].sort(parDate);
  if (executer(t('h.jourDe', { nom: personne.nom }), modifierPersonne(p, personne.id, { feries_ajoutes: ajoutes }))) {
    message(t('app.jourAjoutePersonne', { d: dateLongue(date), nom, qui: personne.nom }));
  }
}

function retirerJourPersonne(date) {
  const personne = personneOuverte();
  if (!personne || !personne.feries_ajoutes.some((j) => j.date === date)) return;
  executer(t('h.retirerJourDe', { nom: personne.nom }),
    modifierPersonne(planning(), personne.id, { feries_ajoutes: personne.feries_ajoutes.filter((j) => j.date !== date) }));
}

function ferieChomePersonne(date) {
  const p = planning();
  const personne = personneOuverte();
  if (!personne || !estDateValide(date) || p.reglages.equipe.feries_retires.includes(date)) return;
  executer(t('h.ferieDe', { nom: personne.nom }),
    modifierPersonne(p, personne.id, { feries_retires: basculerDate(personne.feries_retires, date) }));
}

// ── Membership and deletion ──

function personneActive(valeur) {
  const p = planning();
  const personne = personneOuverte();
  if (!personne) return;
  const ancien = valeur === 'ancien';
  if (personne.archivee === ancien || (valeur !== 'ancien' && valeur !== 'actif')) return;
  const nom = personne.nom;
  if (!executer(t(ancien ? 'h.ancien' : 'h.actif', { nom }), modifierPersonne(p, personne.id, { archivee: ancien }))) return;
  const n = p.taches.filter((x) => x.personne === personne.id && x.statut !== 'fait').length;
  message(ancien ? t('app.ancienMembre', { nom, n }) : t('app.deNouveauEquipe', { nom }));
}

function supprimerPersonne() {
  const p = planning();
  const personne = personneOuverte();
  if (!personne) return;
  if (p.taches.some((x) => x.personne === personne.id)) return message(t('app.personneAvecTaches', { nom: personne.nom }));
  etat.personneOuverte = null;
  if (executer(t('h.supprimerX', { nom: personne.nom }), [{ collection: 'personnes', id: personne.id, apres: null }])) {
    message(t('app.personneSupprimee', { nom: personne.nom }));
  } else {
    etat.personneOuverte = personne.id;
  }
}

function projetActif(valeur) {
  const projet = projetOuvert();
  if (!projet || (valeur !== 'actif' && valeur !== 'inactif')) return;
  const inactif = valeur === 'inactif';
  if (projet.archive === inactif) return;
  if (executer(t(inactif ? 'h.projetInactif' : 'h.projetActif'), modifierProjet(planning(), projet.id, { archive: inactif }))) {
    message(t(inactif ? 'app.projetInactif' : 'app.projetActif', { nom: projet.nom }));
  }
}

function supprimerProjet() {
  const p = planning();
  const projet = projetOuvert();
  if (!projet) return;
  if (p.taches.some((x) => x.projet === projet.id)) return message(t('app.projetAvecTaches', { nom: projet.nom }));
  const filtre = etat.projets;
  etat.projetOuvert = null;
  if (filtre?.has(projet.id)) {
    const reste = new Set([...filtre].filter((id) => id !== projet.id));
    etat.projets = reste.size ? reste : null;
  }
  if (executer(t('h.supprimerProjet', { nom: projet.nom }), [{ collection: 'projets', id: projet.id, apres: null }])) {
    message(t('app.projetSupprime', { nom: projet.nom }));
  } else {
    etat.projetOuvert = projet.id;
    etat.projets = filtre;
  }
}

export const COMMANDES = [...enCommandes({
  'ouvrir-projet': (id) => ouvrirFiche('projet', id),
  'fermer-projet': () => fermerFiche('projetOuvert'),
  'ouvrir-personne': (id) => ouvrirFiche('personne', id),
  'fermer-personne': () => fermerFiche('personneOuverte'),
  'couleur-projet': (couleur) => {
    const projet = projetOuvert();
    if (projet && couleur !== projet.couleur) executer(t('h.couleurProjet'), modifierProjet(planning(), projet.id, { couleur }));
  },
  'projet-actif': projetActif,
  'supprimer-projet': () => supprimerProjet(),
  'couleur-personne': (couleur) => {
    const personne = personneOuverte();
    if (personne && couleur !== personne.couleur) executer(t('h.couleur'), modifierPersonne(planning(), personne.id, { couleur }));
  },
  'personne-jour': jourPersonne,
  'personne-jours-equipe': () => {
    const personne = personneOuverte();
    if (personne && personne.jours_travailles !== null) {
      executer(t('cfg.joursEquipe'), modifierPersonne(planning(), personne.id, { jours_travailles: null }));
    }
  },
  'ajouter-absence': () => ajouterAbsence(),
  'supprimer-absence': supprimerAbsence,
  'ferie-chome-personne': ferieChomePersonne,
  'ajouter-jour-personne': () => ajouterJourPersonne(),
  'retirer-jour-ajoute-personne': retirerJourPersonne,
  'personne-active': personneActive,
  'supprimer-personne': () => supprimerPersonne(),
  // A menu of the person card.
  'personne.feries': (code) => {
    const personne = personneOuverte();
    const feries = code === '' ? null : code;
    if (personne && feries !== personne.feries) executer(t('h.feries'), modifierPersonne(planning(), personne.id, { feries }));
  },
})];
