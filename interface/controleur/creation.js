// Creating: a task from the "New task" button, a cell's "+" or a double click on the planning,
// and a project, a field or a person from the settings; the new thing's name is edited at once.
import { t } from '../i18n/i18n.js';
import { codeLibre, couleurLibre, couleurProjetLibre, nouvellePersonne, nouveauProjet, nouveauChampProjet, nouvelleTache } from '../noyau/modele.js';
import { creerObjet } from '../noyau/historique.js';
import { aujourdhui } from '../noyau/calendrier.js';
import { projetParDefaut, seulProjetDuFiltre } from '../noyau/projets.js';
import { lireCible } from '../interactions/cibles.js';
import { nouvelleTacheSur } from '../interactions/depot.js';
import { etat, acces, executer, message, validerEdition, commencerEdition } from './etat.js';
import { fermerEcransDuPanneau, champDe } from './ecrans.js';
import { enCommandes } from './commandes.js';

const planning = () => acces.planning();

// ── Creating tasks ──

// The project of a new task: the one project the filter keeps, else the last one a task was
// created in, else the first active one.
function projetDeNouvelleTache() {
  const p = planning();
  const actifs = p.projets.filter((x) => !x.archive);
  const dernier = actifs.some((x) => x.id === etat.dernierProjet) ? etat.dernierProjet : null;
  return projetParDefaut(p, seulProjetDuFiltre(etat.projets, actifs), dernier);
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
    projet = projetDeNouvelleTache();
    personne = p.personnes.some((x) => x.id === etat.personneKanban) ? etat.personneKanban : null;
    statut = cible.statut ?? 'a_faire';
  } else {
    const regle = nouvelleTacheSur(p, cible, { vue: etat.vue, projetParDefaut: projetDeNouvelleTache() });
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

export function installerCreation() {
  window.addEventListener('pointerdown', noterAppui, true);
  document.addEventListener('mousedown', surEnfoncement, true);
  document.addEventListener('dblclick', surDoubleClic);
}

export const COMMANDES = enCommandes({
  'nouvelle-tache': (v, element) => creerTache(cibleDeCase(element?.closest('[data-cible]'))),
  'nouveau-projet': () => nouveauProjetConfig(),
  'nouveau-champ': () => nouveauChampConfig(),
  'nouvelle-personne': () => nouvellePersonneConfig(),
});
