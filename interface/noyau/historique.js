// Every change of the planning goes through one Historique: the action is applied, checked
// against the document rules, then either kept (undoable, with its label) or rolled back so that
// the planning is exactly as it was. The edit operations below only build change lists.
import { t } from '../i18n/i18n.js';
import {
  ErreurValidation, LIMITES,
  validerTache, validerPersonne, validerProjet, validerReunion, validerChampsProjet,
  validerNomPlanning, validerReglages,
} from './validation.js';
import { boucle, dependDe } from './dependances.js';
import { nouvelIdentifiant } from './modele.js';
import { dureesDesParts } from './charge.js';

const COLLECTIONS = ['taches', 'personnes', 'projets', 'champs_projet', 'reunions', 'planning'];
const VALEURS_PLANNING = ['nom', 'reglages'];
// A record that does not exist yet goes at the end of its list.
const A_LA_FIN = 'fin';
const LIMITE_LISTE = { taches: 'taches', personnes: 'personnes', projets: 'projets', reunions: 'reunions' };

// Deep copies that keep member order (the file text depends on it) and keep what was asked as
// it was: a JSON round trip would turn NaN, ±Infinity and undefined into null (or drop them)
// before validation, and "no duration" would be accepted for NaN.
const copie = (valeur) => structuredClone(valeur);

// Same value, member order included; NaN and undefined are never equal to anything, so a change
// to them is validated (and refused) rather than taken for "nothing to do".
function memeValeur(a, b) {
  if (a === b) return a !== undefined;
  if (a === null || b === null || typeof a !== 'object' || typeof b !== 'object') return false;
  if (Array.isArray(a) !== Array.isArray(b)) return false;
  const ca = Object.keys(a);
  const cb = Object.keys(b);
  if (ca.length !== cb.length) return false;
  for (let i = 0; i < ca.length; i++) {
    if (ca[i] !== cb[i] || !memeValeur(a[ca[i]], b[cb[i]])) return false;
  }
  return true;
}
const indexDe = (liste, id) => liste.findIndex((objet) => objet.id === id);

// A refusal of the history itself (a reference left behind, a loop): the message is the rule's
// text alone; `chemin` still says which change caused it.
function refus(message, chemin) {
  const erreur = new Error(message);
  erreur.chemin = chemin;
  return erreur;
}

class Trouveur {
  constructor(planning) {
    this.planning = planning;
    this.presents = new Map();
  }

  #ids(collection) {
    let ids = this.presents.get(collection);
    if (!ids) {
      ids = new Set(this.planning[collection].map((objet) => objet.id));
      this.presents.set(collection, ids);
    }
    return ids;
  }

  index(collection, id, indice) {
    if (!this.#ids(collection).has(id)) return -1;
    const liste = this.planning[collection];
    return indice !== null && indice !== undefined && liste[indice]?.id === id ? indice : indexDe(liste, id);
  }

  insere(liste, collection, ou, valeur) {
    liste.splice(ou, 0, valeur);
    this.#ids(collection).add(valeur.id);
  }

  retire(liste, collection, k) {
    this.#ids(collection).delete(liste[k].id);
    liste.splice(k, 1);
  }
}

export class Historique {
  constructor(planning, { limite = 200, surChangement = () => {} } = {}) {
    this.planning = planning;
    this.limite = limite;
    this.surChangement = surChangement;
    this.passe = [];
    this.futur = [];
  }

  get peutAnnuler() { return this.passe.length > 0; }

  get peutRetablir() { return this.futur.length > 0; }

  get dernierLibelle() { return this.passe.length ? this.passe[this.passe.length - 1].libelle : null; }

  executer(libelle, changements) {
    if (!changements || changements.length === 0) return false;
    const index = new Map();
    const prepares = changements.map((changement) => this.#preparer(changement, index));
    const rienAFaire = prepares.every((p) =>
      memeValeur(p.avant, p.apres) && (p.position === null || p.position === p.index));
    if (rienAFaire) return false;
    const action = { libelle, changements: prepares };
    this.#appliquerApres(action);
    try {
      this.#verifier(action);
    } catch (erreur) {
      this.#appliquerAvant(action);
      throw erreur;
    }
    this.passe.push(action);
    if (this.passe.length > this.limite) this.passe.shift();
    this.futur = [];
    this.surChangement({ type: 'executer', libelle });
    return true;
  }

  annuler() {
    const action = this.passe.pop();
    if (!action) return null;
    this.#appliquerAvant(action);
    this.futur.push(action);
    this.surChangement({ type: 'annuler', libelle: action.libelle });
    return action.libelle;
  }

  retablir() {
    const action = this.futur.pop();
    if (!action) return null;
    this.#appliquerApres(action);
    this.passe.push(action);
    this.surChangement({ type: 'retablir', libelle: action.libelle });
    return action.libelle;
  }

  #preparer({ collection, id, apres, position = null }, indexParCollection) {
    if (!COLLECTIONS.includes(collection)) throw new Error(`collection inconnue : ${collection}`);
    // A missing `apres` would otherwise read as a deletion.
    if (apres === undefined) throw new Error(`valeur « apres » manquante : ${id}`);
    position ??= null;
    if (collection === 'planning') {
      if (!VALEURS_PLANNING.includes(id) || apres === null || position !== null) {
        throw new Error(`valeur du planning invalide : ${id}`);
      }
      return { collection, id, position: null, index: 0, avant: copie(this.planning[id]), apres: copie(apres) };
    }
    if (apres !== null && apres.id !== id) throw new Error("l'identifiant d'un objet ne peut pas changer");
    const liste = this.planning[collection];
    if (!indexParCollection.has(collection)) {
      indexParCollection.set(collection, new Map(liste.map((objet, k) => [objet.id, k])));
    }
    const index = indexParCollection.get(collection).get(id) ?? -1;
    if (position !== null && (apres === null || index < 0 || !Number.isInteger(position)
      || position < 0 || position > liste.length - 1)) {
      throw new Error('position invalide');
    }
    return {
      collection, id, position,
      index: index < 0 ? A_LA_FIN : index,
      avant: index < 0 ? null : copie(liste[index]),
      apres: copie(apres),
      // Where the record really stood just before this change was applied; set by the forward
      // pass. Undo puts records back there, in reverse order, which rebuilds each intermediate
      // list exactly even when several changes of one action shift the same list.
      indexApplique: null,
      // Where the forward pass left it (null when removed): where undo looks for it first.
      indexFinal: null,
    };
  }

  // Forward ("after") and backward ("before") application share one walk; records are found
  // through a set of the ids present and the index where each one is expected, so that an
  // action of thousands of changes (a CSV import) does not scan its list for every change.
  #appliquerApres(action) {
    const trouveur = new Trouveur(this.planning);
    for (const p of action.changements) {
      if (p.collection === 'planning') {
        this.planning[p.id] = copie(p.apres);
        continue;
      }
      const liste = this.planning[p.collection];
      const k = trouveur.index(p.collection, p.id, p.indexApplique ?? (p.index === A_LA_FIN ? null : p.index));
      p.indexApplique = k < 0 ? null : k;
      const valeur = copie(p.apres);
      let ou = null;
      if (valeur !== null && k >= 0 && p.position !== null) {
        liste.splice(k, 1);
        ou = p.position;
        liste.splice(ou, 0, valeur);
      } else if (valeur !== null && k >= 0) {
        ou = k;
        liste[k] = valeur;
      } else if (valeur !== null) {
        ou = p.index === A_LA_FIN || p.index > liste.length ? liste.length : p.index;
        trouveur.insere(liste, p.collection, ou, valeur);
      } else if (k >= 0) {
        trouveur.retire(liste, p.collection, k);
      }
      p.indexFinal = ou;
    }
  }

  #appliquerAvant(action) {
    const trouveur = new Trouveur(this.planning);
    for (let i = action.changements.length - 1; i >= 0; i--) {
      const p = action.changements[i];
      if (p.collection === 'planning') {
        this.planning[p.id] = copie(p.avant);
        continue;
      }
      const liste = this.planning[p.collection];
      const k = trouveur.index(p.collection, p.id, p.indexFinal);
      const valeur = copie(p.avant);
      const ou = p.indexApplique ?? (p.index === A_LA_FIN ? liste.length : p.index);
      if (valeur !== null && k >= 0 && p.position !== null) {
        liste.splice(k, 1);
        liste.splice(Math.min(ou, liste.length), 0, valeur);
      } else if (valeur !== null && k >= 0) {
        liste[k] = valeur;
      } else if (valeur !== null) {
        trouveur.insere(liste, p.collection, Math.min(ou, liste.length), valeur);
      } else if (k >= 0) {
        trouveur.retire(liste, p.collection, k);
      }
    }
  }

  // Every check sees the planning with the whole action applied.
  #verifier({ libelle, changements }) {
    const planning = this.planning;
    changements.forEach((p, i) => {
      if (p.apres === null) return;
      const chemin = `${libelle} [${i}]`;
      switch (p.collection) {
        case 'taches': validerTache(planning, p.apres, chemin); break;
        case 'personnes': validerPersonne(p.apres, chemin); break;
        case 'projets': validerProjet(p.apres, chemin, planning); break;
        case 'reunions': validerReunion(p.apres, chemin); break;
        case 'champs_projet': validerChampsProjet(planning.champs_projet, chemin); break;
        default:
          if (p.id === 'nom') {
            validerNomPlanning(p.apres, chemin);
          } else {
            validerReglages(p.apres, chemin);
            // A new first day of the week can leave week placements off their week start.
            planning.taches.forEach((tache, k) => validerTache(planning, tache, `taches[${k}]`));
          }
      }
      // The file refuses a list beyond its limit, so an action must not build one.
      const limite = LIMITES[LIMITE_LISTE[p.collection]];
      const liste = planning[p.collection];
      if (p.avant === null && limite !== undefined && liste.length > limite) {
        throw new ErreurValidation(chemin, t('val.listeLongue', { n: liste.length, max: limite }));
      }
    });

    changements.forEach((p, i) => {
      if (p.apres !== null || p.collection === 'planning') return;
      // Deleted and given back within the same action: nothing was deleted.
      if (indexDe(planning[p.collection], p.id) >= 0) return;
      const chemin = `${libelle} [${i}]`;
      if (p.collection === 'champs_projet') {
        const projet = planning.projets.find((j) => Object.hasOwn(j.champs ?? {}, p.id));
        if (projet) throw refus(t('hist.suppressionChamp', { nom: projet.nom }), chemin);
      } else if (p.collection === 'personnes' || p.collection === 'projets') {
        const champ = p.collection === 'personnes' ? 'personne' : 'projet';
        const tache = planning.taches.find((x) => x[champ] === p.id);
        if (tache) throw refus(t('hist.suppressionReference', { titre: tache.titre }), chemin);
      } else if (p.collection === 'taches') {
        const tache = planning.taches.find((x) => x.dependances.includes(p.id));
        if (tache) throw refus(t('hist.suppressionDependance', { titre: tache.titre }), chemin);
      }
    });

    if (changements.some((p) => p.collection === 'taches' && p.apres?.dependances?.length > 0)) {
      const ids = boucle(planning.taches);
      if (ids) {
        const titres = new Map(planning.taches.map((x) => [x.id, x.titre]));
        const chaine = ids.map((id) => `« ${titres.get(id)} »`).join(' → ');
        throw refus(t('hist.boucle', { chaine }), 'taches');
      }
    }
  }
}

// ── Edit operations: they read the planning, never change it, and return change lists ──

function trouver(liste, id) {
  const objet = liste.find((x) => x.id === id);
  if (!objet) throw new Error(`objet introuvable : ${id}`);
  return objet;
}

// A copy of the record with some fields replaced in place: member order survives, `id` never moves.
function avecChamps(objet, champs) {
  const resultat = copie(objet);
  for (const [cle, valeur] of Object.entries(champs ?? {})) {
    if (cle !== 'id') resultat[cle] = copie(valeur);
  }
  return resultat;
}

const changementTache = (tache) => ({ collection: 'taches', id: tache.id, apres: tache });

export function modifierTache(planning, id, champs) {
  return [changementTache(avecChamps(trouver(planning.taches, id), champs))];
}

export function deplacerTache(planning, id, personne, placement) {
  const tache = trouver(planning.taches, id);
  personne ??= null;
  const nouveau = personne === null ? null : copie(placement ?? null);
  const memeCase = personne === tache.personne && memeValeur(nouveau, tache.placement);
  return [changementTache(avecChamps(tache, { personne, placement: nouveau, ordre: memeCase ? tache.ordre : null }))];
}

export function deposerDansCase(planning, id, personne, placement, ordreCase) {
  personne ??= null;
  const changements = [];
  ordreCase.forEach((idCase, i) => {
    const tache = trouver(planning.taches, idCase);
    if (idCase === id) {
      const nouveau = avecChamps(tache, { personne, placement: personne === null ? null : copie(placement ?? null), ordre: i });
      if (!memeValeur(nouveau, tache)) changements.push(changementTache(nouveau));
    } else if (tache.ordre !== i) {
      changements.push(changementTache(avecChamps(tache, { ordre: i })));
    }
  });
  return changements;
}

export function ajouterDependance(planning, id, dep) {
  const tache = trouver(planning.taches, id);
  const attendue = trouver(planning.taches, dep);
  if (dep === id) throw new Error(t('hist.dependSoi'));
  if (tache.dependances.includes(dep)) throw new Error(t('hist.dependDeja', { a: tache.titre, b: attendue.titre }));
  if (dependDe(planning, dep, id)) throw new Error(t('hist.dependBoucle', { a: attendue.titre, b: tache.titre }));
  return modifierTache(planning, id, { dependances: [...tache.dependances, dep] });
}

export function retirerDependance(planning, id, dep) {
  const tache = trouver(planning.taches, id);
  return modifierTache(planning, id, { dependances: tache.dependances.filter((x) => x !== dep) });
}

export function changerStatut(planning, id, statut, jour) {
  const tache = trouver(planning.taches, id);
  if (tache.statut === statut) return [];
  return modifierTache(planning, id, { statut, statut_depuis: jour });
}

export function supprimerTache(planning, id) {
  trouver(planning.taches, id);
  const changements = planning.taches
    .filter((x) => x.dependances.includes(id))
    .map((x) => changementTache(avecChamps(x, { dependances: x.dependances.filter((d) => d !== id) })));
  changements.push({ collection: 'taches', id, apres: null });
  return changements;
}

const TITRE_MAX = 200;

// Title of part i of n: an earlier split's suffix gives way to the new one, and a long title is
// cut with an ellipsis so that the part's title stays within the limit.
function titrePart(titre, i, n) {
  const base = titre.replace(/ \(\d+\/\d+\)$/u, '');
  const suffixe = ` (${i}/${n})`;
  const points = [...base];
  const place = TITRE_MAX - [...suffixe].length;
  if (points.length <= place) return base + suffixe;
  return `${points.slice(0, place - 1).join('').trimEnd()}…${suffixe}`;
}

export function decouperTache(planning, id, n) {
  const tache = trouver(planning.taches, id);
  if (!Number.isInteger(n) || n < 2 || n > 10) throw new Error(t('hist.decoupageParts'));
  if (tache.duree_h !== null && Math.round(tache.duree_h * 2) < n) throw new Error(t('hist.decoupageCourt', { n }));
  const durees = dureesDesParts(tache.duree_h, n);
  const changements = [changementTache(avecChamps(tache, { titre: titrePart(tache.titre, 1, n), duree_h: durees[0] }))];
  for (let i = 2; i <= n; i++) {
    const copieTache = { ...avecChamps(tache, { titre: titrePart(tache.titre, i, n), duree_h: durees[i - 1], ordre: null, dependances: [] }),
      id: nouvelIdentifiant('tache') };
    changements.push(changementTache(copieTache));
  }
  return changements;
}

export function creerObjet(collection, objet) {
  return [{ collection, id: objet.id, apres: copie(objet) }];
}

export function modifierProjet(planning, id, champs) {
  return [{ collection: 'projets', id, apres: avecChamps(trouver(planning.projets, id), champs) }];
}

export function valeurChampProjet(planning, idProjet, idChamp, valeur) {
  const projet = trouver(planning.projets, idProjet);
  const champs = copie(projet.champs);
  if (valeur === '') delete champs[idChamp];
  else champs[idChamp] = valeur;
  return modifierProjet(planning, idProjet, { champs });
}

export function modifierChampProjet(planning, id, champs) {
  return [{ collection: 'champs_projet', id, apres: avecChamps(trouver(planning.champs_projet, id), champs) }];
}

export function champEnTete(planning, id) {
  if (id !== null && id !== undefined) trouver(planning.champs_projet, id);
  return planning.champs_projet
    .filter((champ) => champ.entete !== (champ.id === id))
    .map((champ) => ({ collection: 'champs_projet', id: champ.id, apres: avecChamps(champ, { entete: champ.id === id }) }));
}

export function deplacerChampProjet(planning, id, sens) {
  const index = indexDe(planning.champs_projet, id);
  const cible = index + sens;
  if (index < 0 || cible < 0 || cible >= planning.champs_projet.length) return [];
  return [{ collection: 'champs_projet', id, apres: copie(planning.champs_projet[index]), position: cible }];
}

export function modifierReglages(planning, modifs) {
  const reglages = copie(planning.reglages);
  for (const [cle, valeur] of Object.entries(modifs ?? {})) {
    const fusion = (cle === 'equipe' || cle === 'alertes') && valeur !== null && typeof valeur === 'object'
      && !Array.isArray(valeur) && reglages[cle] !== null && typeof reglages[cle] === 'object';
    reglages[cle] = fusion ? avecChamps(reglages[cle], valeur) : copie(valeur);
  }
  return [{ collection: 'planning', id: 'reglages', apres: reglages }];
}

export function renommerPlanning(nom) {
  return [{ collection: 'planning', id: 'nom', apres: nom }];
}

export function modifierPersonne(planning, id, champs) {
  return [{ collection: 'personnes', id, apres: avecChamps(trouver(planning.personnes, id), champs) }];
}
