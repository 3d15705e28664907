// The render context: everything one rendering of the grid, the board, the dashboard and the
// panel reads, computed once from the planning, the display choices and today's date.
// Nothing is kept here from one rendering to the next: what the caller's `reprendre` gives
// back is what it kept for the same planning, unchanged, and the same day.
import { langue } from '../i18n/i18n.js';
import { ajouterJours, capaciteJour, capaciteSemaine } from '../noyau/calendrier.js';
import { semaineDe, bilan, indexerCharges } from '../noyau/charge.js';
import { calculer } from '../noyau/calcul.js';
import { toutesLesAlertes, texteAlerte } from '../noyau/alertes.js';
import { rechercher } from '../noyau/recherche.js';
import { indicateurs } from '../noyau/indicateurs.js';
import { changementsDepuis, reperes, CLES_CATEGORIES } from '../noyau/reunions.js';
import { debutDePlacement } from '../noyau/modele.js';
import { joursAffiches } from '../noyau/affichage.js';
import {
  ORDRE_ALERTES, cleAlerte, indexer, indexerCalcule, comparateurTitres,
} from './disposition.js';

export { ORDRE_ALERTES, cleAlerte } from './disposition.js';

function parId(liste) {
  const table = new Map();
  for (const objet of liste) table.set(objet.id, objet);
  return table;
}

function filtreProjets(projets) {
  if (projets === null || projets === undefined) return null;
  return projets instanceof Set ? projets : new Set(projets);
}

function chargesCalcul(planning, personnes, calcul) {
  return {
    jour: (id, date) => bilan(calcul.heuresJour(id, date), capaciteJour(planning, personnes.get(id), date)),
    semaine: (id, debut) => {
      let total = 0;
      for (let i = 0; i < 7; i++) total += calcul.heuresJour(id, ajouterJours(debut, i));
      return bilan(total, capaciteSemaine(planning, personnes.get(id), debut));
    },
  };
}

// The loads of a day or a week, each worked out once.
function retenues(charges) {
  const jours = new Map();
  const semaines = new Map();
  const selon = (table, calculer) => (id, date) => {
    const cle = `${id} ${date}`;
    let bilan = table.get(cle);
    if (bilan === undefined) {
      bilan = calculer(id, date);
      table.set(cle, bilan);
    }
    return bilan;
  };
  return { jour: selon(jours, charges.jour), semaine: selon(semaines, charges.semaine) };
}

// `toutVisible` says that no filter hides a task: every alert of a task is then kept without
// looking the task up.
function listeAlertes(planning, alertes, taches, personnes, visible, toutVisible) {
  const gardees = alertes.filter((alerte) => {
    if (alerte.info) return false;
    if (alerte.tache !== undefined && alerte.tache !== null) {
      if (toutVisible) return true;
      const tache = taches().get(alerte.tache);
      return tache !== undefined && visible(tache);
    }
    return alerte.personne !== undefined && alerte.personne !== null;
  });
  // By rank, then by day, equal ones in their order: one list per rank, and only a list where
  // some alert has a day is sorted (a stable sort), the others keep their order as they are.
  const rang = new Map(ORDRE_ALERTES.map((code, i) => [code, i]));
  const parRang = Array.from({ length: ORDRE_ALERTES.length + 1 }, () => []);
  for (const alerte of gardees) parRang[rang.get(alerte.code) ?? ORDRE_ALERTES.length].push(alerte);
  const quand = (alerte) => alerte.date ?? alerte.debut ?? '';
  const triees = [];
  for (const liste of parRang) {
    if (liste.some((alerte) => quand(alerte) !== '')) {
      liste.sort((a, b) => {
        const qa = quand(a);
        const qb = quand(b);
        return qa === qb ? 0 : qa < qb ? -1 : 1;
      });
    }
    for (const alerte of liste) triees.push(alerte);
  }
  const sources = { planning, taches, personnes };
  return triees.map((alerte) => new EntreeAlerte(alerte, sources));
}

// Key, title and text are written when first read: the panel shows counts until a list is
// opened, and thousands of alerts off screen then cost no text at all.
class EntreeAlerte {
  #sources;
  #cle;
  #titre;
  #texte;

  constructor(alerte, sources) {
    this.alerte = alerte;
    this.#sources = sources;
  }

  get cle() { return (this.#cle ??= cleAlerte(this.alerte)); }

  get titre() {
    if (this.#titre === undefined) {
      const { taches, personnes } = this.#sources;
      const tache = this.alerte.tache ? taches().get(this.alerte.tache) : null;
      this.#titre = tache ? tache.titre : personnes.get(this.alerte.personne)?.nom ?? '?';
    }
    return this.#titre;
  }

  get texte() { return (this.#texte ??= texteAlerte(this.#sources.planning, this.alerte)); }

  toJSON() { return { cle: this.cle, titre: this.titre, texte: this.texte, alerte: this.alerte }; }
}

// A task's alerts come one after the other: the list is looked up once for each run of them.
function alertesParTache(toutes) {
  const parTache = new Map();
  let idCourant = null;
  let listeCourante = null;
  for (const alerte of toutes) {
    const id = alerte.tache;
    if (id === undefined || id === null) continue;
    if (id === idCourant) {
      listeCourante.push(alerte);
      continue;
    }
    idCourant = id;
    listeCourante = parTache.get(id);
    if (listeCourante) listeCourante.push(alerte);
    else {
      listeCourante = [alerte];
      parTache.set(id, listeCourante);
    }
  }
  return { toutes, parTache };
}

function resultatsRecherche(planning, trouvees, visible) {
  const titres = comparateurTitres();
  const liste = planning.taches.filter((tache) => trouvees.has(tache.id) && visible(tache));
  return liste.sort((a, b) => {
    const da = debutDePlacement(a.placement);
    const db = debutDePlacement(b.placement);
    if (da !== db) {
      if (da === null) return 1;
      if (db === null) return -1;
      return da < db ? -1 : 1;
    }
    return titres(a, b);
  });
}

// Keeps the changes of visible tasks, and of deleted tasks whose recorded project passes the
// filter; the count is then that of the distinct tasks left.
function changementsFiltres(brut, taches, visible, filtre, reunion) {
  const resultat = { reunion };
  const ids = new Set();
  for (const categorie of CLES_CATEGORIES) {
    resultat[categorie] = (brut[categorie] ?? []).filter((entree) => {
      const tache = taches.get(entree.id);
      const garde = tache !== undefined ? visible(tache) : filtre === null || filtre.has(entree.projet);
      if (garde) ids.add(entree.id);
      return garde;
    });
  }
  resultat.nombre = ids.size;
  return resultat;
}

// `reprendre(nom, calculer)`: the value worked out under that name for the same planning in
// the same state, on the same day, else `calculer()`. What goes through it depends on
// nothing else: the scheduler's result, the alerts, the loads, the raw changes since a
// meeting, the tasks a text finds.
const sansReprise = (nom, calculer) => calculer();

export function construireContexte(planning, affichage, jour, reprendre = sansReprise) {
  const {
    vue = 'equipe', echelle = 'jour', debut = semaineDe(planning, jour), personneVue = null,
    couleurPar = 'projet', selection = null, evidence = null, masquerFaites = false, recherche = '',
    reunion = null, tableau = false, personneKanban = null, mode = 'postit',
  } = affichage;
  const projets = filtreProjets(affichage.projets);

  // 1. Visibility and the maps.
  const visible = (tache) => (projets === null || projets.has(tache.projet)) && !(masquerFaites && tache.statut === 'fait');
  const toutVisible = projets === null && !masquerFaites;
  // Tasks by id, made on the first look-up of this rendering.
  let parIdTaches = null;
  const taches = () => (parIdTaches ??= parId(planning.taches));
  const mapProjets = parId(planning.projets);
  const personnes = parId(planning.personnes);

  // 2. The board and the dashboard always work on the Post-it placements.
  const calcul = mode === 'calcule' && vue !== 'kanban' && !tableau ? reprendre('calcul', () => calculer(planning, jour)) : null;
  const selonCalcul = calcul ? 'calcule' : 'postit';

  // 3–4. Alerts, all of them for the tasks' own marks, a sorted selection for the list.
  const { toutes, parTache } = reprendre(`alertes ${selonCalcul}`, () => alertesParTache(toutesLesAlertes(planning, jour, { calcul })));
  const alertesDe = (id, avecMarques = false) => {
    const liste = parTache.get(id) ?? [];
    return avecMarques ? liste : liste.filter((alerte) => !alerte.info);
  };
  const alertes = listeAlertes(planning, toutes, taches, personnes, visible, toutVisible);

  // 5–6. Index and loads.
  const periode = { debut, fin: ajouterJours(debut, joursAffiches(echelle) - 1) };
  const index = calcul ? indexerCalcule(planning, visible, calcul, periode) : indexer(planning, visible);
  const charge = reprendre(`charges ${selonCalcul}`,
    () => retenues(calcul ? chargesCalcul(planning, personnes, calcul) : indexerCharges(planning, personnes)));

  // 7. Search.
  const trouvees = reprendre(`recherche ${recherche ?? ''}`, () => rechercher(planning, recherche ?? ''));
  const resultatRecherche = trouvees === null ? null
    : { texte: recherche, trouvees, resultats: resultatsRecherche(planning, trouvees, visible) };

  // 8. Changes since the meeting of reference.
  const changements = reunion
    ? changementsFiltres(reprendre(`changements ${reunion.id}`, () => changementsDepuis(planning, reunion)), taches(), visible, projets, reunion)
    : null;

  // 9. Dashboard figures.
  const figures = tableau ? indicateurs(planning, { jour, debut, nbJours: joursAffiches(echelle), visible }) : null;

  // 10. Change marks on the post-its.
  const marques = changements && affichage.reperes ? reperes(changements) : null;

  // 11. What each card shows of its task, written once: a visible task's alerts and marks do
  // not depend on the filter, their texts on the language.
  const clesTaches = reprendre(`cles ${selonCalcul} ${langue()} ${marques ? reunion.id : ''}`, () => new Map());

  return {
    planning,
    jour,
    index,
    get taches() { return taches(); },
    projets: mapProjets,
    personnes,
    visible,
    calcul,
    charge,
    mode: calcul ? 'calcule' : 'postit',
    changements,
    indicateurs: figures,
    reperes: marques,
    clesTaches,
    affichage: { vue, echelle, debut, personneVue, projets, personneKanban: personneKanban ?? null, tableau: Boolean(tableau) },
    alertesDe,
    texteAlerte: (alerte) => texteAlerte(planning, alerte),
    selection: selection ?? null,
    evidence: evidence ?? null,
    couleurPar,
    afaire: index.afaire(),
    recherche: resultatRecherche,
    alertes,
  };
}
