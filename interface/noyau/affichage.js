// What the screen shows, shared by the application and the exported page: the period, the
// view, the filters, the search and which filter chips are dimmed. Pure: each change takes the
// display state and returns only the values that change, for the caller to apply
// (`Object.assign(etat, choisirVue(etat, 'projet'))`); nothing here draws or reads the clock.
import { t } from '../i18n/i18n.js';
import { ajouterJours } from './calendrier.js';
import { semaineDe } from './charge.js';

export const VUES = Object.freeze(['equipe', 'projet', 'personne', 'kanban']);
export const ECHELLES = Object.freeze(['jour', 'semaine']);
export const MODES = Object.freeze(['postit', 'calcule']);
export const COULEURS_PAR_DEFAUT = Object.freeze({ equipe: 'projet', personne: 'projet', projet: 'personne', kanban: 'projet' });

// Days on screen: one week, or four in the week scale.
export const joursAffiches = (echelle) => (echelle === 'semaine' ? 28 : 7);

// The Kanban board alone has no period: the scale, the mode and the navigation wait.
export const kanbanSeul = (etat) => etat.vue === 'kanban' && !etat.tableau;

const rechercheVide = (etat) => (etat.recherche ?? '').trim() === '';

// The tab the panel's lists stand on: the results tab falls back to the alerts once nothing is
// searched any more.
export const ongletMontre = (etat) => (etat.onglet === 'resultats' && rechercheVide(etat) ? 'alertes' : etat.onglet);

// The list tab the open panel shows, or null while a card or a full screen stands in its place.
export function ongletAffiche(etat) {
  if (!etat.panneauOuvert || etat.selection || etat.apropos || etat.exporter) return null;
  return ongletMontre(etat);
}

// ── Period and view ──

export const choisirVue = (etat, vue) => (VUES.includes(vue) ? { vue, vueAvantPersonne: null, tableau: false } : {});
export const choisirEchelle = (valeur) => ({ echelle: valeur === 'semaine' ? 'semaine' : 'jour' });
export const choisirMode = (valeur) => ({ mode: valeur === 'calcule' ? 'calcule' : 'postit' });

// One step is the whole period on screen, forwards or backwards.
export const decaler = (etat, pas) => ({ debut: ajouterJours(etat.debut, (Number(pas) || 0) * joursAffiches(etat.echelle)) });

// Back to the week of the given day, in the planning's own week.
export const revenirA = (planning, jour) => ({ debut: semaineDe(planning, jour) });

// ── People ──

// A click on the chip of the person shown goes back to the view left for them, if any.
// The chip of the person shown goes back to the view the quick look left, or, with none
// remembered, to the Team view its tooltip names.
export function choisirPersonne(etat, id) {
  if (etat.personneVue === id && etat.vue === 'personne') return { vue: etat.vueAvantPersonne ?? 'equipe', vueAvantPersonne: null };
  return { personneVue: id };
}

// A glance at one person, from the Team or Project view: the chip brings the view back.
export const voirPersonneRapide = (etat, id) => ({ vueAvantPersonne: etat.vue, vue: 'personne', tableau: false, personneVue: id });
export const voirPersonne = (id) => ({ vue: 'personne', tableau: false, personneVue: id });
export const filtrerPersonneKanban = (etat, id) => ({ personneKanban: etat.personneKanban === id ? null : id });

// ── Dashboard ──

export const tableauPersonne = (id) => ({ tableau: false, vue: 'personne', vueAvantPersonne: null, personneVue: id });
export const tableauProjet = (id) => ({ tableau: false, vue: 'projet', projets: new Set([id]) });

// ── Filters ──

export const colorerPar = (etat, valeur) => ({ couleurPar: { ...etat.couleurPar, [etat.vue]: valeur === 'personne' ? 'personne' : 'projet' } });
export const tousLesProjets = () => ({ projets: null });

// Removing the last project of the filter shows them all.
export function basculerProjet(etat, id) {
  const projets = new Set(etat.projets ?? []);
  if (projets.has(id)) projets.delete(id); else projets.add(id);
  return { projets: projets.size > 0 ? projets : null };
}

export const basculerFaites = (etat) => ({ masquerFaites: !etat.masquerFaites });

// A task gone to stays visible: a project filter or the hidden done tasks that would hide it go.
export function montrerTache(etat, tache) {
  const changees = {};
  if (etat.projets !== null && !etat.projets.has(tache.projet)) changees.projets = null;
  if (etat.masquerFaites && tache.statut === 'fait') changees.masquerFaites = false;
  return changees;
}

// ── Panel and search ──

// A list tab takes the panel's place from the card and from the full screens.
export const montrerOnglet = (onglet) => ({ onglet, panneauOuvert: true, selection: null, apropos: false, exporter: null });

// The button of the tab shown closes the panel; any other shows its tab.
export const basculerPanneau = (etat, onglet) => (ongletAffiche(etat) === onglet ? { panneauOuvert: false } : montrerOnglet(onglet));

// The results list shows its lines by batches: thousands of lines would cost every keystroke
// their drawing and layout, for a list nobody reads past its first screens.
export const RESULTATS_PAR_LOT = 200;
export const resultatsSuivants = (etat) => ({ resultatsMontres: (etat.resultatsMontres ?? RESULTATS_PAR_LOT) + RESULTATS_PAR_LOT });

// The first letters typed open the results, unless a card or a screen holds the panel; an
// emptied search gives the results tab back to `repli`.
export function chercher(etat, texte, repli) {
  const changees = { recherche: texte, resultatsMontres: RESULTATS_PAR_LOT };
  const avant = !rechercheVide(etat);
  const maintenant = texte.trim() !== '';
  if (!avant && maintenant && !etat.selection && !etat.apropos) Object.assign(changees, { onglet: 'resultats', panneauOuvert: true });
  if (!maintenant && etat.onglet === 'resultats') changees.onglet = repli;
  return changees;
}

// ── The row of filters ──

// The person chips, what each does and says. A chip showing only initials carries its text for
// screen readers (`lecteur`); `nom` asks for the name beside the initials.
function pucePersonne(etat, personne) {
  if (kanbanSeul(etat)) {
    const actif = etat.personneKanban === personne.id;
    const texte = actif ? t('exp.equipe') : t('flt.seulement', { nom: personne.nom });
    return { personne, action: 'filtre-personne-kanban', actif, presse: true, titre: texte, lecteur: texte, nom: false };
  }
  if (etat.vue === 'personne') {
    const actif = etat.personneVue === personne.id;
    const texte = actif && etat.vueAvantPersonne
      ? t(etat.vueAvantPersonne === 'projet' ? 'flt.revenirProjet' : 'flt.revenirEquipe') : t('flt.voir', { nom: personne.nom });
    return { personne, action: 'choisir-personne', actif, presse: true, titre: texte, lecteur: null, nom: true };
  }
  const texte = t('tab.voirPlanningDe', { nom: personne.nom });
  return { personne, action: 'voir-personne-rapide', actif: false, presse: false, titre: texte, lecteur: texte, nom: false };
}

// Everything the row of filters shows, as data: the colouring, one chip per active person, the
// project chips (none in the Person view) with those left out of a filter dimmed, and the
// legend of the people's colours when the post-its are coloured by person.
export function filtresDe(planning, etat) {
  const couleur = etat.couleurPar[etat.vue];
  const actives = planning.personnes.filter((p) => !p.archivee);
  const projets = etat.vue === 'personne' ? null : {
    tous: etat.projets === null,
    liste: planning.projets.filter((j) => !j.archive).map((projet) => {
      const actif = etat.projets?.has(projet.id) ?? false;
      return { projet, actif, estompe: etat.projets !== null && !actif };
    }),
  };
  return {
    couleur,
    personnes: actives.map((personne) => pucePersonne(etat, personne)),
    projets,
    masquerFaites: Boolean(etat.masquerFaites),
    legende: couleur === 'personne' && etat.vue !== 'personne' ? actives : null,
  };
}
