// Which tasks go into which cell of the grid, and in which order. Pure: the index is built
// from the planning for one render and answers every cell by a map look-up.
import { t } from '../i18n/i18n.js';
import { ajouterJours, joursDe, jourSemaine, jourFerie } from '../noyau/calendrier.js';
import { semaineDe } from '../noyau/charge.js';
import { dansKanban } from '../noyau/indicateurs.js';
import { debutDePlacement, rangPriorite } from '../noyau/modele.js';

export const ORDRE_ALERTES = Object.freeze([
  'ECHEANCE_DEPASSEE', 'APRES_ECHEANCE', 'FIN_APRES_ECHEANCE', 'HORS_HORIZON', 'BLOQUEE',
  'DEPENDANCE', 'INDISPONIBLE', 'SURCHARGE_JOUR', 'SURCHARGE_SEMAINE', 'NON_AFFECTEE_PROCHE',
]);

// Identifies one alert from one render to the next (the highlighted one, the active line).
export function cleAlerte(alerte) {
  return ['code', 'tache', 'personne', 'date', 'debut', 'dep'].map((champ) => alerte[champ] ?? '').join('|');
}


// Going to a task (search result, dependency, alert): the display options {vue, debut, projets,
// personneVue, tableau} that show it — its week, a view that can hold it, a project filter that
// keeps it. Only the options that change are returned.
export function optionsVersTache(options, planning, tache, jour) {
  const changees = { tableau: false };
  if (options.vue === 'kanban' && !dansKanban(tache, jour)) changees.vue = 'equipe';
  const debut = debutDePlacement(tache.placement);
  if (debut) changees.debut = semaineDe(planning, debut);
  if (options.projets !== null && !options.projets.has(tache.projet)) changees.projets = null;
  if ((changees.vue ?? options.vue) === 'personne' && tache.personne) changees.personneVue = tache.personne;
  return changees;
}

// The same for an alert: its task when it has one, else its day or week (an overload) in the
// Team view, or the person's own view.
export function optionsVersAlerte(options, planning, alerte) {
  const tache = alerte.tache ? planning.taches.find((x) => x.id === alerte.tache) ?? null : null;
  const changees = { tableau: false };
  let vue = options.vue === 'kanban' || (!tache && options.vue === 'projet') ? 'equipe' : options.vue;
  if (vue !== options.vue) changees.vue = vue;
  const debut = debutDePlacement(tache?.placement) ?? alerte.date ?? alerte.debut ?? null;
  if (debut) changees.debut = semaineDe(planning, debut);
  if (tache && options.projets !== null && !options.projets.has(tache.projet)) changees.projets = null;
  if (vue === 'personne') changees.personneVue = tache?.personne ?? alerte.personne ?? options.personneVue;
  return { tache, changees };
}

// What the highlight banner of an alert shows and marks.
export function evidenceDe(entree) {
  const alerte = entree.alerte;
  return {
    cle: entree.cle, titre: entree.titre, texte: entree.texte, tache: alerte.tache ?? null,
    personne: alerte.personne ?? null, date: alerte.date ?? null, debut: alerte.debut ?? null,
  };
}

export function colonnesDe(echelle, debut) {
  return echelle === 'semaine' ? [0, 7, 14, 21].map((n) => ajouterJours(debut, n)) : joursDe(debut, 7);
}

// Column headers follow the team's calendar, never one person's.
export function indisponibiliteEquipe(planning, date) {
  const equipe = planning.reglages.equipe;
  const nom = jourFerie(equipe, date);
  if (nom !== null) return { type: 'ferie', nom };
  if (!equipe.jours_travailles.includes(jourSemaine(date))) return { type: 'repos' };
  return null;
}

const collateurs = new Map();
function collateur() {
  const code = t('langue.code');
  if (!collateurs.has(code)) collateurs.set(code, new Intl.Collator(code));
  return collateurs.get(code);
}

export function comparateurTitres() {
  const { compare } = collateur();
  return (a, b) => compare(a.titre, b.titre);
}

function comparateurAffichage() {
  const titres = comparateurTitres();
  return (a, b) => {
    const oa = a.ordre ?? null;
    const ob = b.ordre ?? null;
    if (oa !== ob) {
      if (oa === null) return 1;
      if (ob === null) return -1;
      return oa - ob;
    }
    const pa = rangPriorite(a);
    const pb = rangPriorite(b);
    if (pa !== pb) return pa - pb;
    const ea = a.echeance ?? null;
    const eb = b.echeance ?? null;
    if (ea !== eb) {
      if (ea === null) return 1;
      if (eb === null) return -1;
      return ea < eb ? -1 : 1;
    }
    return titres(a, b);
  };
}

export function trierTaches(liste) {
  return [...liste].sort(comparateurAffichage());
}

const VIDE = Object.freeze([]);

// Cells filed by row, then by date: two look-ups on texts that already exist, never a key
// text built per task. Lists are sorted on their first look-up, once: a render only reads the
// cells it shows, so a large planning costs its filing pass, not the sorting of every week.
class Table {
  constructor(comparateur = null) {
    this.lignes = new Map();
    this.comparateur = comparateur;
    this.triees = new WeakSet();
  }

  ajouter(ligne, date, valeur) {
    let dates = this.lignes.get(ligne);
    if (dates === undefined) {
      dates = new Map();
      this.lignes.set(ligne, dates);
    }
    const liste = dates.get(date);
    if (liste === undefined) dates.set(date, [valeur]);
    else liste.push(valeur);
  }

  lire(ligne, date) {
    const liste = this.lignes.get(ligne)?.get(date);
    if (liste === undefined) return VIDE;
    if (this.comparateur !== null && !this.triees.has(liste)) {
      liste.sort(this.comparateur);
      this.triees.add(liste);
    }
    return liste;
  }
}

// A cell worked out on its first look-up and kept for the rest of the render.
class Memoire {
  constructor(calculer) {
    this.calculer = calculer;
    this.lignes = new Map();
  }

  lire(ligne, date) {
    let dates = this.lignes.get(ligne);
    if (dates === undefined) {
      dates = new Map();
      this.lignes.set(ligne, dates);
    }
    let liste = dates.get(date);
    if (liste === undefined) {
      liste = this.calculer(ligne, date);
      dates.set(date, liste);
    }
    return liste;
  }
}

function indexAFaire(planning, visible) {
  const affichage = comparateurAffichage();
  const table = new Table(affichage);
  for (const tache of planning.taches) {
    if (tache.placement !== null || !visible(tache)) continue;
    table.ajouter(tache.projet, '', tache);
    table.ajouter('', '', tache);
  }
  return (projet) => table.lire(projet === undefined || projet === null ? '' : projet, '');
}

// Many tasks share a date: each date's week is worked out once per index.
function semainesDe(planning) {
  const connues = new Map();
  return (date) => {
    let semaine = connues.get(date);
    if (semaine === undefined) {
      semaine = semaineDe(planning, date);
      connues.set(date, semaine);
    }
    return semaine;
  };
}

// Placed tasks are filed once, by their day or by their week start; a cell is then the tasks
// of that day (or week) that belong to its row: its person, or its project in the Project view
// (the ids never coincide, so one index serves every view). Cells are worked out and sorted on
// their first look-up only, so a large planning costs one filing pass, not every week it holds.
export function indexer(planning, visible) {
  const parDate = new Map();
  const parSemaine = new Map();
  for (const tache of planning.taches) {
    const placement = tache.placement;
    if (placement === null || !visible(tache)) continue;
    const [table, clef] = placement.type === 'jour' ? [parDate, placement.date] : [parSemaine, placement.debut];
    const liste = table.get(clef);
    if (liste === undefined) table.set(clef, [tache]);
    else liste.push(tache);
  }
  const affichage = comparateurAffichage();
  const deLaLigne = (liste, ligne) => {
    if (liste === undefined) return VIDE;
    const gardees = liste.filter((tache) => tache.personne === ligne || tache.projet === ligne);
    return gardees.length === 0 ? VIDE : gardees.sort(affichage);
  };
  const jours = new Memoire((ligne, date) => deLaLigne(parDate.get(date), ligne));
  const bandes = new Memoire((ligne, debut) => deLaLigne(parSemaine.get(debut), ligne));
  // Days in order, each in display order, then the "in the week" tasks: the week order itself.
  const semaines = new Memoire((ligne, debut) => {
    const liste = [];
    for (const date of joursDe(debut, 7)) liste.push(...jours.lire(ligne, date));
    liste.push(...bandes.lire(ligne, debut));
    return liste.length === 0 ? VIDE : liste;
  });
  return {
    jour: (ligne, date) => jours.lire(ligne, date),
    bande: (ligne, debut) => bandes.lire(ligne, debut),
    semaine: (ligne, debut) => semaines.lire(ligne, debut),
    afaire: indexAFaire(planning, visible),
    suites: () => VIDE,
    suitesSemaine: () => VIDE,
  };
}

export function placementCalcule(calcul, id) {
  if (!calcul) return undefined;
  if (typeof calcul.placement === 'function') return calcul.placement(id);
  return calcul.taches instanceof Map ? calcul.taches.get(id) : calcul.taches[id];
}

// A spread task shows its post-it on its first day and a continuation on each later day; in a
// week only its first piece there counts. Nothing goes in the week strip: all is day by day.
// Given the period on screen ({ debut, fin }), only the pieces inside it are filed: a task
// computed wholly outside costs one comparison. A look-up outside the period still gets its
// answer, from the whole index, built the first time one is asked.
export function indexerCalcule(planning, visible, calcul, periode = null) {
  if (periode === null) return indexCalcule(planning, visible, calcul, null);
  const limite = indexCalcule(planning, visible, calcul, periode);
  let entier = null;
  const selon = (nom) => (ligne, date) => {
    const index = date >= periode.debut && date <= periode.fin ? limite : (entier ??= indexCalcule(planning, visible, calcul, null));
    return index[nom](ligne, date);
  };
  return { ...limite, jour: selon('jour'), semaine: selon('semaine'), suites: selon('suites'), suitesSemaine: selon('suitesSemaine') };
}

function indexCalcule(planning, visible, calcul, periode) {
  const debutCalcule = (tache) => placementCalcule(calcul, tache.id).debut;
  // Array sort is stable: equal computed starts keep planning order; day lists keep it too.
  const jours = new Table();
  const suites = new Table();
  const semaines = new Table((a, b) => {
    const da = debutCalcule(a);
    const db = debutCalcule(b);
    return da === db ? 0 : da < db ? -1 : 1;
  });
  const suitesSemaine = new Table();
  const semaineDuJour = semainesDe(planning);
  // The scheduler knows which of its tasks meet the period: the others are not even looked up.
  const candidates = periode !== null && typeof calcul.tachesEntre === 'function'
    ? calcul.tachesEntre(periode.debut, periode.fin) : planning.taches;
  for (const tache of candidates) {
    if (!visible(tache)) continue;
    const calcule = placementCalcule(calcul, tache.id);
    if (!calcule) continue;
    if (periode !== null && (calcule.fin < periode.debut || calcule.debut > periode.fin)) continue;
    const morceaux = calcule.parts.length > 0 ? calcule.parts : [{ date: calcule.debut, heures: 0 }];
    const nb = morceaux.length;
    let semainePrecedente = null;
    morceaux.forEach((morceau, i) => {
      const semaine = semaineDuJour(morceau.date);
      // Pieces come in date order: a new week is one that differs from the last piece's.
      const premierDeSemaine = semaine !== semainePrecedente;
      semainePrecedente = semaine;
      if (periode !== null && (morceau.date < periode.debut || morceau.date > periode.fin)) return;
      const suite = i === 0 ? null : { t: tache, rang: i + 1, nb, heures: morceau.heures };
      for (const ligne of [tache.personne, tache.projet]) {
        if (ligne === null || ligne === undefined) continue;
        if (suite === null) jours.ajouter(ligne, morceau.date, tache);
        else suites.ajouter(ligne, morceau.date, suite);
        if (!premierDeSemaine) continue;
        if (suite === null) semaines.ajouter(ligne, semaine, tache);
        else suitesSemaine.ajouter(ligne, semaine, suite);
      }
    });
  }
  return {
    jour: (ligne, date) => jours.lire(ligne, date),
    bande: () => VIDE,
    semaine: (ligne, debut) => semaines.lire(ligne, debut),
    afaire: indexAFaire(planning, visible),
    suites: (ligne, date) => suites.lire(ligne, date),
    suitesSemaine: (ligne, debut) => suitesSemaine.lire(ligne, debut),
  };
}
