// Conversion of documents of older format versions, one version at a time. A step only adds
// what the next format requires; members it does not know are carried over for validation to
// report. The value given is never changed: every step works on a copy.
import { FORMAT, champsProjetDefaut, nouveauChampProjet } from './modele.js';

const estObjet = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
const propre = (objet, cle) => Object.prototype.hasOwnProperty.call(objet, cle);

// Defined rather than assigned, so that a member named "__proto__" stays a plain member.
function poser(objet, cle, valeur) {
  Object.defineProperty(objet, cle, { value: valeur, writable: true, enumerable: true, configurable: true });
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

function depuisVersion2(document) {
  document.version = 3;
  if (estObjet(document.reglages) && estObjet(document.reglages.alertes)) poser(document.reglages.alertes, 'bloquee_jours', 5);
  if (Array.isArray(document.taches)) {
    document.taches = document.taches.map((tache) => {
      if (!estObjet(tache) || propre(tache, 'statut_depuis')) return tache;
      const refaite = {};
      for (const cle of Object.keys(tache)) {
        poser(refaite, cle, tache[cle]);
        if (cle === 'statut') poser(refaite, 'statut_depuis', null);
      }
      if (!propre(refaite, 'statut_depuis')) poser(refaite, 'statut_depuis', null);
      return refaite;
    });
  }
  return reordonner(document,
    ['format', 'version', 'nom', 'reglages', 'champs_projet', 'personnes', 'projets', 'taches', 'reunions'],
    { reunions: [] });
}

const ETAPES = new Map([[1, depuisVersion1], [2, depuisVersion2]]);

export function migrer(objet) {
  if (!estObjet(objet) || objet.format !== FORMAT) return { objet, depuis: null };
  const version = objet.version;
  let courant = objet;
  while (typeof courant.version === 'number' && ETAPES.has(courant.version)) {
    courant = ETAPES.get(courant.version)(copieProfonde(courant));
  }
  return { objet: courant, depuis: courant === objet ? null : version };
}
