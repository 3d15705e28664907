// Conversion of documents of older format versions, one version at a time. A step only adds
// what the next format requires; members it does not know are carried over for validation to
// report. The value given is never changed: the steps work on one copy of it.
import { FORMAT, champsProjetDefaut, nouveauChampProjet } from './modele.js';

const estObjet = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
const propre = (objet, cle) => Object.prototype.hasOwnProperty.call(objet, cle);

// A member named "__proto__" is defined rather than assigned, so that it stays a plain member.
// Every other one is assigned: defining each member of a large file cost twenty times more.
function poser(objet, cle, valeur) {
  if (cle === '__proto__') {
    Object.defineProperty(objet, cle, { value: valeur, writable: true, enumerable: true, configurable: true });
  } else {
    objet[cle] = valeur;
  }
}

// Iterative: a decoded file may nest arbitrarily deep.
function copieProfonde(valeur) {
  if (valeur === null || typeof valeur !== 'object') return valeur;
  const neuf = (v) => (Array.isArray(v) ? [] : {});
  const racine = neuf(valeur);
  const pile = [[valeur, racine]];
  while (pile.length > 0) {
    const [source, cible] = pile.pop();
    const cles = Array.isArray(source) ? source.keys() : Object.keys(source);
    for (const cle of cles) {
      const v = source[cle];
      if (v !== null && typeof v === 'object') {
        const copie = neuf(v);
        pile.push([v, copie]);
        poser(cible, cle, copie);
      } else {
        poser(cible, cle, v);
      }
    }
  }
  return racine;
}

// The members named in `ordre` first, those absent coming out present without a value (so that
// validation reports their type), then every other member in its own order.
function reordonner(document, ordre, nouveaux) {
  const resultat = {};
  for (const cle of ordre) {
    poser(resultat, cle, propre(nouveaux, cle) ? nouveaux[cle] : propre(document, cle) ? document[cle] : undefined);
  }
  for (const cle of Object.keys(document)) if (!ordre.includes(cle)) poser(resultat, cle, document[cle]);
  return resultat;
}

function depuisVersion1(document) {
  document.version = 2;
  if (Array.isArray(document.projets)) {
    for (const projet of document.projets) {
      if (!estObjet(projet)) continue;
      poser(projet, 'description', '');
      poser(projet, 'champs', {});
    }
  }
  const champs_projet = champsProjetDefaut().map((nom) => nouveauChampProjet({ nom }));
  return reordonner(document, ['format', 'version', 'nom', 'reglages', 'champs_projet', 'personnes', 'projets', 'taches'],
    { champs_projet });
}

// The members of a task of version 2, in the order the program wrote them. Such a task, by far
// the most common, is made again in one piece, which is quicker than member by member.
const TACHE_2 = ['id', 'titre', 'projet', 'description', 'duree_h', 'echeance', 'priorite', 'ordre', 'statut',
  'etiquettes', 'personne', 'placement', 'dependances'];
const tacheEnVersion3 = (x) => ({
  id: x.id, titre: x.titre, projet: x.projet, description: x.description, duree_h: x.duree_h, echeance: x.echeance,
  priorite: x.priorite, ordre: x.ordre, statut: x.statut, statut_depuis: null, etiquettes: x.etiquettes,
  personne: x.personne, placement: x.placement, dependances: x.dependances,
});

// `statut_depuis` right after `statut`, or last when there is no `statut`. Only a task whose
// `statut` has members after it needs rebuilding; the others just gain one at their end.
function avecStatutDepuis(tache) {
  const cles = Object.keys(tache);
  if (cles.length === TACHE_2.length && cles.every((cle, i) => cle === TACHE_2[i])) return tacheEnVersion3(tache);
  const position = cles.indexOf('statut');
  if (position < 0 || position === cles.length - 1) {
    poser(tache, 'statut_depuis', null);
    return tache;
  }
  const refaite = {};
  for (const cle of cles) {
    poser(refaite, cle, tache[cle]);
    if (cle === 'statut') poser(refaite, 'statut_depuis', null);
  }
  return refaite;
}

function depuisVersion2(document) {
  document.version = 3;
  if (estObjet(document.reglages) && estObjet(document.reglages.alertes)) poser(document.reglages.alertes, 'bloquee_jours', 5);
  const taches = document.taches;
  if (Array.isArray(taches)) {
    for (let i = 0; i < taches.length; i++) {
      const tache = taches[i];
      if (estObjet(tache) && !propre(tache, 'statut_depuis')) taches[i] = avecStatutDepuis(tache);
    }
  }
  return reordonner(document,
    ['format', 'version', 'nom', 'reglages', 'champs_projet', 'personnes', 'projets', 'taches', 'reunions'],
    { reunions: [] });
}

const ETAPES = new Map([[1, depuisVersion1], [2, depuisVersion2]]);

const aConvertir = (objet) => estObjet(objet) && objet.format === FORMAT
  && typeof objet.version === 'number' && ETAPES.has(objet.version);

// The steps, one after the other, on a document that is changed in place.
function convertir(document) {
  let courant = document;
  while (typeof courant.version === 'number' && ETAPES.has(courant.version)) courant = ETAPES.get(courant.version)(courant);
  return courant;
}

export function migrer(objet) {
  if (!aConvertir(objet)) return { objet, depuis: null };
  return { objet: convertir(copieProfonde(objet)), depuis: objet.version };
}

// The same conversion for a value that its caller alone holds, such as one just decoded from
// a text: it is converted in place, without a copy of the whole document.
export function migrerSansCopie(objet) {
  if (!aConvertir(objet)) return { objet, depuis: null };
  const depuis = objet.version;
  return { objet: convertir(objet), depuis };
}
