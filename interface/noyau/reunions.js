// Team meetings: the snapshot kept when a meeting is closed, and what changed since one.
// Nothing here is stored but the snapshot itself; changes and marks are recomputed at will.
import { t } from '../i18n/i18n.js';
import { nouvelIdentifiant, nettoyerTexte, debutDePlacement } from './modele.js';
import { joursOuvresEntre } from './calendrier.js';

export const CLES_CATEGORIES = Object.freeze([
  'ajoutees', 'terminees', 'decalees', 'planifiees', 'retirees', 'reaffectees', 'bloquees', 'supprimees',
]);

export function categories() {
  return CLES_CATEGORIES.map((cle) => [cle, t(`reunion.cat.${cle}`)]);
}

export function nomReunionPropose(jour) {
  return t('reunion.nomPropose', { j: String(Number(jour.slice(8, 10))), m: t('date.mois')[Number(jour.slice(5, 7)) - 1] });
}

const copiePlacement = (placement) => (placement === null ? null : { ...placement });

export function resumeTache(tache) {
  return {
    id: tache.id,
    titre: tache.titre,
    projet: tache.projet,
    personne: tache.personne,
    placement: copiePlacement(tache.placement),
    statut: tache.statut,
    duree_h: tache.duree_h,
    echeance: tache.echeance,
  };
}

export function nouvelleReunion(planning, nom, date, heure) {
  return {
    id: nouvelIdentifiant('reunion'),
    nom: nettoyerTexte(nom),
    date,
    heure,
    taches: planning.taches.map(resumeTache),
  };
}

// True when the planning's tasks are as the meeting photographed them: closing another
// meeting now would keep the same picture.
export const rienDepuis = (planning, reunion) => JSON.stringify(planning.taches.map(resumeTache)) === JSON.stringify(reunion.taches);

const moment = (reunion) => reunion.date + reunion.heure;

// Array sort is stable: meetings of the same moment keep their stored order.
export function reunionsRecentes(planning) {
  return [...planning.reunions].sort((a, b) => {
    const ma = moment(a);
    const mb = moment(b);
    return ma < mb ? 1 : ma > mb ? -1 : 0;
  });
}

export function derniereReunion(planning) {
  let derniere = null;
  for (const reunion of planning.reunions) {
    if (derniere === null || moment(reunion) > moment(derniere)) derniere = reunion;
  }
  return derniere;
}

export function ecartOuvre(planning, de, a) {
  if (a > de) return joursOuvresEntre(planning, de, a);
  if (a < de) return -joursOuvresEntre(planning, a, de);
  return 0;
}

export function changementsDepuis(planning, reunion) {
  const changements = Object.fromEntries(CLES_CATEGORIES.map((cle) => [cle, []]));
  const avant = new Map(reunion.taches.map((resume) => [resume.id, resume]));
  const presentes = new Set();

  for (const tache of planning.taches) {
    presentes.add(tache.id);
    const ancien = avant.get(tache.id);
    if (ancien === undefined) {
      changements.ajoutees.push({ id: tache.id });
      continue;
    }
    if (tache.statut === 'fait' && ancien.statut !== 'fait') changements.terminees.push({ id: tache.id });
    if (tache.statut === 'bloque' && ancien.statut !== 'bloque') changements.bloquees.push({ id: tache.id });

    const d0 = debutDePlacement(ancien.placement);
    const d1 = debutDePlacement(tache.placement);
    if (d0 === null && d1 !== null) changements.planifiees.push({ id: tache.id, a: d1 });
    else if (d0 !== null && d1 === null) changements.retirees.push({ id: tache.id, de: d0 });
    else if (d0 !== null && d0 !== d1) {
      changements.decalees.push({ id: tache.id, de: d0, a: d1, ecart: ecartOuvre(planning, d0, d1) });
    }

    if ((ancien.personne ?? null) !== (tache.personne ?? null)) {
      changements.reaffectees.push({ id: tache.id, de: ancien.personne ?? null, a: tache.personne ?? null });
    }
  }

  for (const resume of reunion.taches) {
    if (!presentes.has(resume.id)) {
      changements.supprimees.push({ id: resume.id, titre: resume.titre, projet: resume.projet });
    }
  }

  changements.nombre = compterTaches(changements);
  return changements;
}

// Number of distinct tasks over all categories (a task may sit in several).
export function compterTaches(changements) {
  const ids = new Set();
  for (const cle of CLES_CATEGORIES) for (const entree of changements[cle]) ids.add(entree.id);
  return ids.size;
}

export function texteEcart(ecart) {
  if (ecart === 0) return t('reunion.ecartNul');
  return t('reunion.ecart', { signe: ecart > 0 ? '+' : '\u2212', n: Math.abs(ecart) });
}

const MOTS = {
  ajoutees: () => t('reunion.repere.nouveau'),
  terminees: () => t('reunion.repere.fait'),
  decalees: (entree) => texteEcart(entree.ecart),
  planifiees: () => t('reunion.repere.planifiee'),
  retirees: () => t('reunion.repere.sansDate'),
  reaffectees: (entree) => t(entree.a === null ? 'reunion.repere.nonAffectee' : 'reunion.repere.reaffectee'),
  bloquees: () => t('reunion.repere.bloquee'),
};

// Categories are walked in their order of importance, so each list comes out most important first.
export function reperes(changements) {
  const marques = new Map();
  for (const cle of CLES_CATEGORIES) {
    const mot = MOTS[cle];
    if (!mot) continue;
    for (const entree of changements[cle] ?? []) {
      if (!marques.has(entree.id)) marques.set(entree.id, []);
      marques.get(entree.id).push(mot(entree));
    }
  }
  return marques;
}

export function planningDeReunion(planning, reunion) {
  const projets = new Set(planning.projets.map((projet) => projet.id));
  const personnes = new Set(planning.personnes.map((personne) => personne.id));
  const actuelles = new Map(planning.taches.map((tache) => [tache.id, tache]));
  const taches = [];
  for (const resume of reunion.taches) {
    if (!projets.has(resume.projet)) continue;
    const actuelle = actuelles.get(resume.id);
    const personneConnue = resume.personne !== null && personnes.has(resume.personne);
    taches.push({
      id: resume.id,
      titre: resume.titre,
      projet: resume.projet,
      description: actuelle ? actuelle.description : '',
      duree_h: resume.duree_h,
      echeance: resume.echeance,
      priorite: actuelle ? actuelle.priorite : 'moyenne',
      ordre: null,
      statut: resume.statut,
      statut_depuis: null,
      etiquettes: actuelle ? [...actuelle.etiquettes] : [],
      personne: personneConnue ? resume.personne : null,
      placement: personneConnue ? copiePlacement(resume.placement) : null,
      dependances: [],
    });
  }
  const copie = structuredClone({ ...planning, taches: [], reunions: [] });
  copie.taches = taches;
  return copie;
}
