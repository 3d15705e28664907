// Which tasks go into which cell of the grid, and in which order. Pure: the index is built
// from the planning for one render and answers every cell by a map look-up.
import { t } from '../i18n/i18n.js';
import { ajouterJours, joursDe, jourSemaine, jourFerie } from '../noyau/calendrier.js';
import { semaineDe } from '../noyau/charge.js';

export const ORDRE_ALERTES = Object.freeze([
  'ECHEANCE_DEPASSEE', 'APRES_ECHEANCE', 'FIN_APRES_ECHEANCE', 'HORS_HORIZON', 'BLOQUEE',
  'DEPENDANCE', 'INDISPONIBLE', 'SURCHARGE_JOUR', 'SURCHARGE_SEMAINE', 'NON_AFFECTEE_PROCHE',
]);

// Identifies one alert from one render to the next (the highlighted one, the active line).
export function cleAlerte(alerte) {
  return ['code', 'tache', 'personne', 'date', 'debut', 'dep'].map((champ) => alerte[champ] ?? '').join('|');
}

export function colonnesDe(echelle, debut) {
  return echelle === 'semaine' ? [0, 7, 14, 21].map((n) => ajouterJours(debut, n)) : joursDe(debut, 7);
}

export const joursAffiches = (echelle) => (echelle === 'semaine' ? 28 : 7);

// Column headers follow the team's calendar, never one person's.
export function indisponibiliteEquipe(planning, date) {
  const equipe = planning.reglages.equipe;
  const nom = jourFerie(equipe, date);
  if (nom !== null) return { type: 'ferie', nom };
  if (!equipe.jours_travailles.includes(jourSemaine(date))) return { type: 'repos' };
  return null;
}

const RANG_PRIORITE = { haute: 0, moyenne: 1, basse: 2 };
const rangPriorite = (tache) => RANG_PRIORITE[tache.priorite] ?? 3;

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

// Day placements by their day, "in the week" ones after all of them.
function comparateurSemaine() {
  const affichage = comparateurAffichage();
  const jour = (tache) => (tache.placement.type === 'jour' ? tache.placement.date : '~');
  return (a, b) => {
    const ja = jour(a);
    const jb = jour(b);
    return ja === jb ? affichage(a, b) : ja < jb ? -1 : 1;
  };
}

const VIDE = Object.freeze([]);
const cle = (ligne, date) => `${ligne}|${date}`;

function ajouter(table, clef, valeur) {
  const liste = table.get(clef);
  if (liste) liste.push(valeur);
  else table.set(clef, [valeur]);
}

// Lists are sorted on their first look-up, once: a render only reads the cells it shows, so a
// large planning costs its filing pass and not the sorting of every week it holds.
function lecteur(table, comparateur) {
  const tries = new Set();
  return (clef) => {
    const liste = table.get(clef);
    if (!liste) return VIDE;
    if (comparateur && !tries.has(clef)) {
      liste.sort(comparateur);
      tries.add(clef);
    }
    return liste;
  };
}

function indexAFaire(planning, visible) {
  const parProjet = new Map();
  const tous = [];
  for (const tache of planning.taches) {
    if (tache.placement !== null || !visible(tache)) continue;
    ajouter(parProjet, tache.projet, tache);
    tous.push(tache);
  }
  const affichage = comparateurAffichage();
  const lire = lecteur(parProjet, affichage);
  let tousTries = false;
  return (projet) => {
    if (projet !== undefined && projet !== null) return lire(projet);
    if (!tousTries) {
      tous.sort(affichage);
      tousTries = true;
    }
    return tous;
  };
}

const lignesDe = (tache) => (tache.personne === null || tache.personne === undefined ? [tache.projet] : [tache.personne, tache.projet]);

// Each placed task is filed under its person and under its project: the ids never coincide,
// so one index serves the Team, Person and Project views.
export function indexer(planning, visible) {
  const jours = new Map();
  const bandes = new Map();
  const semaines = new Map();
  for (const tache of planning.taches) {
    const placement = tache.placement;
    if (placement === null || !visible(tache)) continue;
    const semaine = placement.type === 'semaine' ? placement.debut : semaineDe(planning, placement.date);
    for (const ligne of lignesDe(tache)) {
      if (placement.type === 'jour') ajouter(jours, cle(ligne, placement.date), tache);
      else ajouter(bandes, cle(ligne, placement.debut), tache);
      ajouter(semaines, cle(ligne, semaine), tache);
    }
  }
  const affichage = comparateurAffichage();
  const lireJour = lecteur(jours, affichage);
  const lireBande = lecteur(bandes, affichage);
  const lireSemaine = lecteur(semaines, comparateurSemaine());
  return {
    jour: (ligne, date) => lireJour(cle(ligne, date)),
    bande: (ligne, debut) => lireBande(cle(ligne, debut)),
    semaine: (ligne, debut) => lireSemaine(cle(ligne, debut)),
    afaire: indexAFaire(planning, visible),
    suites: () => VIDE,
    suitesSemaine: () => VIDE,
  };
}

export function placementCalcule(calcul, id) {
  if (!calcul) return undefined;
  return calcul.taches instanceof Map ? calcul.taches.get(id) : calcul.taches[id];
}

// A spread task shows its post-it on its first day and a continuation on each later day; in a
// week only its first piece there counts. Nothing goes in the week strip: all is day by day.
export function indexerCalcule(planning, visible, calcul) {
  const jours = new Map();
  const suites = new Map();
  const semaines = new Map();
  const suitesSemaine = new Map();
  for (const tache of planning.taches) {
    if (!visible(tache)) continue;
    const calcule = placementCalcule(calcul, tache.id);
    if (!calcule) continue;
    const morceaux = calcule.parts.length > 0 ? calcule.parts : [{ date: calcule.debut, heures: 0 }];
    const nb = morceaux.length;
    const semainesVues = new Set();
    morceaux.forEach((morceau, i) => {
      const rang = i + 1;
      const semaine = semaineDe(planning, morceau.date);
      const premierDeSemaine = !semainesVues.has(semaine);
      semainesVues.add(semaine);
      const suite = i === 0 ? null : { t: tache, rang, nb, heures: morceau.heures };
      for (const ligne of lignesDe(tache)) {
        if (suite === null) ajouter(jours, cle(ligne, morceau.date), tache);
        else ajouter(suites, cle(ligne, morceau.date), suite);
        if (!premierDeSemaine) continue;
        if (suite === null) ajouter(semaines, cle(ligne, semaine), tache);
        else ajouter(suitesSemaine, cle(ligne, semaine), suite);
      }
    });
  }
  // Array sort is stable: equal computed starts keep planning order.
  const debutCalcule = (tache) => placementCalcule(calcul, tache.id).debut;
  const lireSemaine = lecteur(semaines, (a, b) => {
    const da = debutCalcule(a);
    const db = debutCalcule(b);
    return da === db ? 0 : da < db ? -1 : 1;
  });
  const lireJour = lecteur(jours, null);
  const lireSuites = lecteur(suites, null);
  const lireSuitesSemaine = lecteur(suitesSemaine, null);
  return {
    jour: (ligne, date) => lireJour(cle(ligne, date)),
    bande: () => VIDE,
    semaine: (ligne, debut) => lireSemaine(cle(ligne, debut)),
    afaire: indexAFaire(planning, visible),
    suites: (ligne, date) => lireSuites(cle(ligne, date)),
    suitesSemaine: (ligne, debut) => lireSuitesSemaine(cle(ligne, debut)),
  };
}
