// Creation of tasks, projects, fields and people, the split of a task, absences, working and
// non-working days, the menus (`data-choix`) and the commands of the settings screen and its
// cards.
import { t, choisirLangue } from '../i18n/i18n.js';
import {
  codeLibre, couleurLibre, couleurProjetLibre, nouvellePersonne, nouveauProjet,
  nouveauChampProjet, nouvelleTache,
} from '../noyau/modele.js';
import {
  modifierTache, modifierProjet, modifierChampProjet, champEnTete, deplacerChampProjet,
  modifierReglages, modifierPersonne, creerObjet, decouperTache, ajouterDependance, deplacerTache,
} from '../noyau/historique.js';
import { aujourdhui, estDateValide } from '../noyau/calendrier.js';
import { INVALIDE, ligneSimple, dateSaisie, basculerJour } from '../noyau/saisies.js';
import { semaineDe } from '../noyau/charge.js';
import { dateLongue, prenom, traduirePage } from '../rendu/textes.js';
import { lireCible } from '../interactions/glisser.js';
import { nouvelleTacheSur } from '../interactions/depot.js';
import { messageNouvellePlace } from './deplacement.js';
import { etat, executer, message, rendre, acces } from './etat.js';
import { fermerEcransDuPanneau } from './ecrans.js';
import { focusSiPerdu } from './focus.js';
import { commencerEdition, validerEdition } from './saisie.js';
import { choisirImport, choisirPersonneExport } from './echanges.js';

// ── What is open ──

const planning = () => acces.planning();
const tacheSelectionnee = () => planning().taches.find((x) => x.id === etat.selection) ?? null;
const projetOuvert = () => (etat.apropos ? planning().projets.find((x) => x.id === etat.projetOuvert) ?? null : null);
// The project card takes precedence over the person card.
const personneOuverte = () => (etat.apropos && !projetOuvert()
  ? planning().personnes.find((x) => x.id === etat.personneOuverte) ?? null : null);
const champDe = (id) => planning().champs_projet.find((c) => c.id === id) ?? null;

// ── Creating tasks ──

export function projetParDefaut() {
  const actifs = planning().projets.filter((x) => !x.archive);
  const filtre = etat.projets ? actifs.filter((x) => etat.projets.has(x.id)) : [];
  if (filtre.length === 1) return filtre[0].id;
  if (actifs.some((x) => x.id === etat.dernierProjet)) return etat.dernierProjet;
  return actifs[0]?.id ?? null;
}

// `cible`: null (the "New task" button), or a target record read on the planning.
export function creerTache(cible = null) {
  // The title of the new task is edited at once: an edit still open is applied first.
  if (!validerEdition()) return false;
  const p = planning();
  let projet;
  let personne = null;
  let placement = null;
  let statut = 'a_faire';
  if (cible?.cible === 'kanban') {
    projet = projetParDefaut();
    personne = p.personnes.some((x) => x.id === etat.personneKanban) ? etat.personneKanban : null;
    statut = cible.statut ?? 'a_faire';
  } else {
    const regle = nouvelleTacheSur(p, cible, { vue: etat.vue, projetParDefaut: projetParDefaut() });
    if (regle.refus) {
      message(regle.refus);
      return false;
    }
    ({ projet = null, personne = null, placement = null } = regle);
  }
  if (!projet) {
    message(t('app.creerProjetDabord'));
    return false;
  }
  const tache = nouvelleTache({ titre: t('pan.nouvelleTache'), projet, personne, placement });
  if (statut !== 'a_faire') Object.assign(tache, { statut, statut_depuis: aujourdhui() });
  if (!executer(t('h.creerTache'), creerObjet('taches', tache))) return false;
  if (!p.taches.some((x) => x.id === tache.id)) return false;
  etat.dernierProjet = projet;
  etat.selection = tache.id;
  fermerEcransDuPanneau();
  etat.decoupe = false;
  etat.panneauOuvert = true;
  commencerEdition('titre');
  if (etat.vue === 'projet' && cible?.cible === 'jour') message(t('app.tacheCreeeProjet'));
  return true;
}

// The target of a cell's own "+" button, read from the cell's attributes.
function cibleDeCase(noeud) {
  if (!noeud) return null;
  const d = noeud.dataset;
  return { noeud, cible: d.cible, ligne: d.ligne ?? null, date: d.date ?? null, debut: d.debut ?? null, statut: d.statut ?? null, ids: [], avant: null };
}

export function decouper() {
  const tache = tacheSelectionnee();
  const champ = document.querySelector('#panneau [name="decoupe-parts"], #decoupe-parts');
  const n = champ ? Number(champ.value) : NaN;
  if (!tache || !Number.isInteger(n)) return;
  let changements;
  try {
    changements = decouperTache(planning(), tache.id, n);
  } catch (e) {
    message(t('app.decoupageImpossible', { e: e.message }));
    return;
  }
  etat.decoupe = false;
  if (executer(t('h.decouper', { titre: tache.titre }), changements)) message(t('app.decoupee', { titre: tache.titre, n }));
  else etat.decoupe = true;
}

// ── Creating projects, fields and people ──

function nouveauProjetConfig() {
  const p = planning();
  const nom = t('cfg.nouveauProjet');
  const projet = nouveauProjet({ nom, code: codeLibre(p, nom), couleur: couleurProjetLibre(p) });
  if (!executer(t('h.creerProjet'), creerObjet('projets', projet)) || !p.projets.some((x) => x.id === projet.id)) return;
  etat.apropos = true;
  etat.projetOuvert = projet.id;
  etat.personneOuverte = null;
  commencerEdition('projet.nom');
}

function nouveauChampConfig() {
  const p = planning();
  if (p.champs_projet.length >= 30) {
    message(t('app.max30Champs'));
    return;
  }
  const champ = nouveauChampProjet({ nom: t('app.nouveauChamp') });
  if (!executer(t('h.ajouterChamp'), creerObjet('champs_projet', champ)) || !champDe(champ.id)) return;
  commencerEdition(`champ.nom.${champ.id}`);
}

function nouvellePersonneConfig() {
  const p = planning();
  const personne = nouvellePersonne({ nom: t('cfg.nouvellePersonne'), couleur: couleurLibre(p) });
  if (!executer(t('h.ajouterPersonne'), creerObjet('personnes', personne)) || !p.personnes.some((x) => x.id === personne.id)) return;
  etat.apropos = true;
  etat.personneOuverte = personne.id;
  etat.projetOuvert = null;
  commencerEdition('personne.nom');
}

// ── Absences, working days, non-working days, public holidays ──

const champDuPanneau = (nom) => document.querySelector(`#panneau [name="${nom}"]`);
const valeurDe = (nom) => champDuPanneau(nom)?.value ?? '';
const dateDe = (nom) => (champDuPanneau(nom)?.validity?.badInput ? INVALIDE : dateSaisie(valeurDe(nom)));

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

function jourEquipe(valeur) {
  const p = planning();
  const jours = basculerJour(p.reglages.equipe.jours_travailles, Number(valeur));
  if (jours.length === 0) return message(t('app.auMoinsUnJour'));
  executer(t('h.joursEquipe'), modifierReglages(p, { equipe: { jours_travailles: jours } }));
}

function jourPersonne(valeur) {
  const p = planning();
  const personne = personneOuverte();
  if (!personne) return;
  const jours = basculerJour(personne.jours_travailles ?? p.reglages.equipe.jours_travailles, Number(valeur));
  if (jours.length === 0) return message(t('app.auMoinsUnJour'));
  executer(t('h.joursTravailles'), modifierPersonne(p, personne.id, { jours_travailles: jours }));
}

function jourSaisi() {
  const date = dateDe('ferie-date');
  const nom = ligneSimple(valeurDe('ferie-nom'));
  return { date: date === INVALIDE ? null : date, nom: nom === '' ? t('grille.nonTravaille') : nom };
}

const parDate = (a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : 0);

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

function retirerJourEquipe(date) {
  const p = planning();
  const ajoutes = p.reglages.equipe.feries_ajoutes;
  if (!ajoutes.some((j) => j.date === date)) return;
  executer(t('h.retirerJour'), modifierReglages(p, { equipe: { feries_ajoutes: ajoutes.filter((j) => j.date !== date) } }));
}

function retirerJourPersonne(date) {
  const personne = personneOuverte();
  if (!personne || !personne.feries_ajoutes.some((j) => j.date === date)) return;
  executer(t('h.retirerJourDe', { nom: personne.nom }),
    modifierPersonne(planning(), personne.id, { feries_ajoutes: personne.feries_ajoutes.filter((j) => j.date !== date) }));
}

const basculerDate = (liste, date) => (liste.includes(date) ? liste.filter((d) => d !== date) : [...liste, date].sort());

function ferieChome(date) {
  if (!estDateValide(date)) return;
  const p = planning();
  executer(t('h.ferieChome'), modifierReglages(p, { equipe: { feries_retires: basculerDate(p.reglages.equipe.feries_retires, date) } }));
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

// ── Menus ──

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

export const CHOIX = {
  langue: (valeur) => {
    if (valeur !== 'fr' && valeur !== 'en') return;
    choisirLangue(valeur);
    traduirePage(document);
    rendre();
  },
  'import.defaut': (valeur, choix) => choisirImport(choix, valeur),
  'import.inconnu': (valeur, choix) => choisirImport(choix, valeur),
  'export.personne': (id) => choisirPersonneExport(id),
  'reunion.ref': (id) => {
    if (!planning().reunions.some((r) => r.id === id)) return;
    etat.reunionRef = id;
    rendre();
  },
  'dependance.ajout': (id) => {
    const tache = tacheSelectionnee();
    if (!tache || !planning().taches.some((x) => x.id === id)) return;
    let changements;
    try {
      changements = ajouterDependance(planning(), tache.id, id);
    } catch (e) {
      message(t('app.dependanceRefusee', { e: e.message }));
      return;
    }
    executer(t('h.ajouterDependance'), changements);
  },
  'equipe.feries': (code) => {
    const p = planning();
    if (code !== p.reglages.equipe.feries) executer(t('h.feriesEquipe'), modifierReglages(p, { equipe: { feries: code } }));
  },
  'personne.feries': (code) => {
    const personne = personneOuverte();
    const feries = code === '' ? null : code;
    if (personne && feries !== personne.feries) executer(t('h.feries'), modifierPersonne(planning(), personne.id, { feries }));
  },
  'semaine.premier': premierJour,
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
};

export function choisirDansFiche(choix, valeur) {
  const effet = CHOIX[choix] ?? (choix.startsWith('import.inconnu.') ? CHOIX['import.inconnu'] : undefined);
  if (effet) effet(valeur, choix);
}

// ── Commands ──

const ouvrirFiche = (sorte, id) => {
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
};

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

export const COMMANDES_EDITION = {
  'nouvelle-tache': (v, element) => creerTache(cibleDeCase(element?.closest('[data-cible]'))),
  'valider-decoupe': () => decouper(),
  'ouvrir-projet': (id) => ouvrirFiche('projet', id),
  'fermer-projet': () => fermerFiche('projetOuvert'),
  'ouvrir-personne': (id) => ouvrirFiche('personne', id),
  'fermer-personne': () => fermerFiche('personneOuverte'),
  'nouveau-projet': () => nouveauProjetConfig(),
  'nouveau-champ': () => nouveauChampConfig(),
  'nouvelle-personne': () => nouvellePersonneConfig(),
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
  'equipe-jour': jourEquipe,
  'ajouter-absence': () => ajouterAbsence(),
  'supprimer-absence': supprimerAbsence,
  'ferie-chome': ferieChome,
  'ferie-chome-personne': ferieChomePersonne,
  'ajouter-jour': () => ajouterJourEquipe(),
  'retirer-jour-ajoute': retirerJourEquipe,
  'ajouter-jour-personne': () => ajouterJourPersonne(),
  'retirer-jour-ajoute-personne': retirerJourPersonne,
  'personne-active': personneActive,
  'supprimer-personne': () => supprimerPersonne(),
  'champ-monter': (id) => deplacerChamp(id, -1),
  'champ-descendre': (id) => deplacerChamp(id, 1),
  'champ-visible': champVisible,
  'champ-entete': champEntete,
};

// ── Page listeners ──

// A double click on a spot of the planning area that is not a post-it creates a task on the
// cell under the pointer; not while a post-it is dragged or held, nor during a review. A double
// click whose first press came while a post-it was held has dropped it there with that press:
// it creates nothing either. Presses are seen on the window, before the drag layer acts on
// them; the drag layer keeps the mouse-down of the press it takes, and the mouse-down of a
// first click (detail 1) starts a new sequence.
let appuiOccupe = false;
let sequenceOccupee = false;

function noterAppui() {
  appuiOccupe = acces.occupe();
  if (appuiOccupe) sequenceOccupee = true;
}

function surEnfoncement(e) {
  sequenceOccupee = e.detail <= 1 ? appuiOccupe : sequenceOccupee || appuiOccupe;
}

function surDoubleClic(e) {
  const cible = e.target instanceof Element ? e.target : null;
  if (!cible?.closest('#plateau') || cible.closest('.postit, .morceau, input, select, textarea')) return;
  if (acces.revue() || acces.occupe() || sequenceOccupee) return;
  const lue = lireCible(e.clientX, e.clientY);
  if (lue && lue.cible !== 'panneau') creerTache(lue);
}

function surChangement(e) {
  const menu = e.target instanceof Element ? e.target.closest('[data-choix]') : null;
  if (!menu || menu.disabled) return;
  choisirDansFiche(menu.dataset.choix, menu.value);
  // A choice that changed nothing drew nothing: the menu goes back to what holds.
  if (menu.isConnected) rendre();
}

export function installerEdition() {
  document.addEventListener('change', surChangement);
  window.addEventListener('pointerdown', noterAppui, true);
  document.addEventListener('mousedown', surEnfoncement, true);
  document.addEventListener('dblclick', surDoubleClic);
}
