// The change a value typed in place asks for: a refusal with its reason (`refus`), nothing
// (the value is unchanged), or an undoable edit (`libelle`, `changements`). Pure: the planning
// and the cards open are given.
import { t } from '../i18n/i18n.js';
import { nettoyerTexte, initialesDe, codeLibre } from './modele.js';
import {
  modifierTache, modifierProjet, valeurChampProjet, modifierChampProjet, modifierReglages, renommerPlanning, modifierPersonne,
} from './historique.js';
import { ajouterEtiquettes } from './etiquettes.js';
import {
  INVALIDE, ligneSimple, heuresSaisies, dureeSaisie, dateSaisie, entierSaisi, codeSaisi, initialesSaisies,
} from './saisies.js';

// The values of a task's card, and those of the settings screen.
export const VALEURS_TACHE = Object.freeze(['titre', 'duree', 'echeance', 'description', 'etiquette']);
export const VALEURS_REGLAGES = Object.freeze(['planning.nom', 'equipe.heures', 'alertes.seuil', 'alertes.bloquee']);

const refus = (cle, parametres) => ({ refus: t(cle, parametres) });
const RIEN = Object.freeze({});

// `ouverts`: the task whose card is open, the project's and the person's cards of the settings;
// `annee`: this year, for a date typed without one.
export function lireSaisie(p, ouverts, nom, texte, annee = null) {
  if (VALEURS_TACHE.includes(nom)) return saisieTache(p, ouverts.tache, nom, texte, annee);
  if (nom.startsWith('reunion.nom.')) return saisieReunion(p, nom.slice(12), texte);
  if (nom.startsWith('projet.')) return saisieProjet(p, ouverts.projet, nom, texte);
  if (nom.startsWith('personne.')) return saisiePersonne(p, ouverts.personne, nom, texte);
  return saisieReglage(p, nom, texte);
}

function changementTache(p, tache, libelle, champs) {
  const cle = Object.keys(champs)[0];
  if (JSON.stringify(tache[cle]) === JSON.stringify(champs[cle])) return RIEN;
  return { libelle, changements: modifierTache(p, tache.id, champs) };
}

function saisieTache(p, tache, nom, texte, annee) {
  switch (nom) {
    case 'titre': {
      const titre = ligneSimple(texte);
      if (titre === '') return refus('app.s.titreVide');
      return changementTache(p, tache, t('h.modifier.titre'), { titre });
    }
    case 'description':
      return changementTache(p, tache, t('h.modifier.description'), { description: nettoyerTexte(texte) });
    case 'duree': {
      const duree = dureeSaisie(texte);
      if (duree === INVALIDE) return refus('app.s.duree');
      return changementTache(p, tache, t('h.modifier.duree'), { duree_h: duree });
    }
    case 'echeance': {
      const date = dateSaisie(texte, annee);
      if (date === INVALIDE) return refus('app.s.date');
      return changementTache(p, tache, t('h.modifier.echeance'), { echeance: date });
    }
    default: {
      const liste = ajouterEtiquettes(p, tache, texte);
      if (typeof liste === 'string') return { refus: liste };
      if (liste.length === tache.etiquettes.length) return RIEN;
      return { libelle: t('h.ajouterEtiquettes'), changements: modifierTache(p, tache.id, { etiquettes: liste }) };
    }
  }
}

function saisieReunion(p, id, texte) {
  const reunion = p.reunions.find((r) => r.id === id);
  const nom = ligneSimple(texte);
  if (nom === '') return refus('app.s.nomReunionVide');
  if ([...nom].length > 80) return refus('app.s.max80');
  if (nom === reunion.nom) return RIEN;
  return { libelle: t('h.renommerReunion'), changements: [{ collection: 'reunions', id, apres: { ...structuredClone(reunion), nom } }] };
}

function saisieReglage(p, nom, texte) {
  const libelle = t('h.reglages');
  const s = ligneSimple(texte);
  switch (nom) {
    case 'planning.nom':
      if (s === '') return refus('app.s.nomPlanningVide');
      return s === p.nom ? RIEN : { libelle, changements: renommerPlanning(s) };
    case 'equipe.heures': {
      const heures = heuresSaisies(s);
      if (heures === null || heures === INVALIDE) return refus('app.s.heuresEquipe');
      if (heures === p.reglages.equipe.heures_par_jour) return RIEN;
      return { libelle, changements: modifierReglages(p, { equipe: { heures_par_jour: heures } }) };
    }
    case 'alertes.bloquee': {
      const jours = entierSaisi(s);
      if (jours === INVALIDE || jours < 1 || jours > 365) return refus('app.s.jours365');
      if (jours === p.reglages.alertes.bloquee_jours) return RIEN;
      return { libelle, changements: modifierReglages(p, { alertes: { bloquee_jours: jours } }) };
    }
    case 'alertes.seuil': {
      const jours = s === '' ? 0 : entierSaisi(s);
      if (jours === INVALIDE || jours > 60) return refus('app.s.jours60');
      if (jours === p.reglages.alertes.seuil_echeance_jours) return RIEN;
      return { libelle, changements: modifierReglages(p, { alertes: { seuil_echeance_jours: jours } }) };
    }
    default: {
      const champ = p.champs_projet.find((c) => c.id === nom.slice(10));
      if (s === '') return refus('app.s.nomChampVide');
      if (s === champ.nom) return RIEN;
      return { libelle: t('h.renommerChamp'), changements: modifierChampProjet(p, champ.id, { nom: s }) };
    }
  }
}

function saisieProjet(p, projet, nom, texte) {
  const s = ligneSimple(texte);
  if (nom === 'projet.nom') {
    if (s === '') return refus('app.s.nomProjetVide');
    if (s === projet.nom) return RIEN;
    // The code follows the name as long as it is the one proposed for it.
    const autres = { projets: p.projets.filter((x) => x.id !== projet.id) };
    const code = codeLibre(autres, projet.nom) === projet.code ? codeLibre(autres, s) : projet.code;
    return { libelle: t('h.projet.nom'), changements: modifierProjet(p, projet.id, { nom: s, code }) };
  }
  if (nom === 'projet.code') {
    const code = codeSaisi(texte);
    if (code.length < 1 || code.length > 6) return refus('app.s.code');
    if (code === projet.code) return RIEN;
    if (p.projets.some((x) => x.id !== projet.id && x.code === code)) return refus('app.s.codePris', { code });
    return { libelle: t('h.projet.code'), changements: modifierProjet(p, projet.id, { code }) };
  }
  if (nom === 'projet.description') {
    if (s === projet.description) return RIEN;
    return { libelle: t('h.projet.description'), changements: modifierProjet(p, projet.id, { description: s }) };
  }
  const id = nom.slice(13);
  if (s === (projet.champs[id] ?? '')) return RIEN;
  return { libelle: t('h.projet.champ'), changements: valeurChampProjet(p, projet.id, id, s) };
}

function saisiePersonne(p, personne, nom, texte) {
  const libelle = t('h.modifierX', { nom: personne.nom });
  if (nom === 'personne.nom') {
    const s = ligneSimple(texte);
    if (s === '') return refus('app.s.nomVide');
    if (s === personne.nom) return RIEN;
    const initiales = initialesDe(personne.nom) === personne.initiales ? initialesDe(s) : personne.initiales;
    return { libelle, changements: modifierPersonne(p, personne.id, { nom: s, initiales }) };
  }
  if (nom === 'personne.initiales') {
    const initiales = initialesSaisies(texte);
    const n = [...initiales].length;
    if (n < 1 || n > 3) return refus('app.s.initiales');
    if (initiales === personne.initiales) return RIEN;
    return { libelle, changements: modifierPersonne(p, personne.id, { initiales }) };
  }
  const heures = heuresSaisies(texte);
  if (heures === INVALIDE) return refus('app.s.heuresPersonne');
  if (heures === personne.heures_par_jour) return RIEN;
  return { libelle, changements: modifierPersonne(p, personne.id, { heures_par_jour: heures }) };
}
