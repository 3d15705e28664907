// The analysis of a CSV file to import, row by row, for the preview, and the changes that
// import it as one action. Pure: it reads the planning and changes nothing.
import { t } from '../i18n/i18n.js';
import { nettoyerTexte, nouveauProjet, nouvelleTache, codeLibre, couleurProjetLibre } from './modele.js';
import { LIMITES, validerTache, validerProjet, ErreurValidation, extrait } from './validation.js';
import { boucle } from './dependances.js';
import { creerObjet } from './historique.js';
import { projetActif } from './projets.js';
import {
  CSV_LIGNES_MAX, CSV_TAILLE_MAX, colonneDeTitre, colonneImportee, cleTexte, lireCsv, lireDate, lireDuree, lirePriorite, lireListe,
  lirePlacement,
} from './csv.js';

const nbUnites = (texte) => texte.length; // limits of the import count UTF-16 code units

export function analyserCsv(planning, texte) {
  if (texte.length > CSV_TAILLE_MAX) return { erreur: t('csv.tropVolumineux') };
  const { lignes } = lireCsv(texte);
  const entetes = lignes[0] ?? [];
  const position = {};
  const colonnesIgnorees = [];
  entetes.forEach((entete, i) => {
    const cle = colonneDeTitre(entete);
    if (cle && !(cle in position)) position[cle] = i;
    // The export's person and date are not imported, only compared with the planning's tasks.
    if ((!cle || position[cle] !== i || !colonneImportee(cle)) && entete.trim() !== '') colonnesIgnorees.push(entete.trim());
  });
  if (!('titre' in position)) return { erreur: t('csv.sansTitre') };

  const utiles = [];
  for (let i = 1; i < lignes.length; i++) {
    if (lignes[i].some((c) => c.trim() !== '')) utiles.push({ numero: i + 1, cellules: lignes[i] });
  }
  if (utiles.length > CSV_LIGNES_MAX) return { erreur: t('csv.tropDeLignes', { n: utiles.length, max: CSV_LIGNES_MAX }) };

  const projetsConnus = new Set(planning.projets.map((p) => cleTexte(p.nom)));
  const inconnus = new Map();
  const rangees = utiles.map(({ numero, cellules }) => analyserLigne(numero, cellules, position, projetsConnus, inconnus));
  lierReferences(rangees);
  return {
    lignes: rangees,
    projetsInconnus: [...inconnus.values()],
    colonnesIgnorees,
    sansColonneProjet: !('projet' in position),
  };
}

function analyserLigne(numero, cellules, position, projetsConnus, inconnus) {
  const cell = (cle) => (cle in position ? (cellules[position[cle]] ?? '') : '').trim();
  const erreurs = [];
  const avertissements = [];
  const noter = (r) => {
    if (r.erreur) erreurs.push(r.erreur);
    if (r.avertissement) avertissements.push(r.avertissement);
    return r.valeur;
  };

  const titre = nettoyerTexte(cell('titre'));
  if (titre === '') erreurs.push(t('csv.titreVide'));
  else if (nbUnites(titre) > LIMITES.titre) erreurs.push(t('csv.titreLong', { max: LIMITES.titre }));

  const description = cell('description').replace(/\r\n?/gu, '\n').trim();
  if (nbUnites(description) > LIMITES.description) erreurs.push(t('csv.descriptionLongue'));

  const duree_h = noter(lireDuree(cell('duree')));
  const priorite = noter(lirePriorite(cell('priorite')));

  let echeance = null;
  const texteEcheance = cell('echeance');
  if (texteEcheance === '') avertissements.push(t('csv.sansEcheance'));
  else {
    echeance = lireDate(texteEcheance);
    if (echeance === null) erreurs.push(t('csv.echeanceInvalide', { s: extrait(texteEcheance) }));
  }

  const etiquettes = [...new Set(lireListe(cell('etiquettes')))];
  if (etiquettes.length > LIMITES.etiquettes) erreurs.push(t('csv.tropEtiquettes', { max: LIMITES.etiquettes }));
  if (etiquettes.some((e) => nbUnites(e) > LIMITES.etiquette)) erreurs.push(t('csv.etiquetteLongue', { max: LIMITES.etiquette }));

  const projetNom = nettoyerTexte(cell('projet'));
  const cleProjet = cleTexte(projetNom);
  if (projetNom !== '' && !projetsConnus.has(cleProjet)) {
    if (nbUnites(projetNom) > LIMITES.nomProjet) erreurs.push(t('csv.projetLong'));
    else if (!inconnus.has(cleProjet)) inconnus.set(cleProjet, projetNom);
  }

  const champs = { titre, description, duree_h, priorite, echeance, etiquettes, dependances: lireListe(cell('dependances')) };
  if (erreurs.length === 0) erreurs.push(...horsFormat(champs, projetNom, projetsConnus.has(cleProjet)));
  // References are cleaned as the pieces of a dependency list are, so that they meet.
  return {
    numero, ref: nettoyerTexte(cell('ref')), projetNom, champs, erreurs, avertissements,
    echeanceLue: texteEcheance, personne: nettoyerTexte(cell('personne')), placement: lirePlacement(cell('date')),
  };
}

// A value the readers let through may still break a rule of the file format (a line break
// in a title, a control character, a deadline after 2100): the row is refused here, in the
// preview, instead of the whole import being refused when it is applied.
const PROJET_ESSAI = nouveauProjet({ nom: 'x' });
const TACHE_ESSAI = nouvelleTache({ titre: 'x', projet: PROJET_ESSAI.id });
const PLANNING_ESSAI = { projets: [PROJET_ESSAI], personnes: [], taches: [], reglages: { premier_jour_semaine: 1 } };
const COLONNE_DU_CHAMP = { titre: 'titre', description: 'description', duree_h: 'duree', priorite: 'priorite',
  echeance: 'echeance', etiquettes: 'etiquettes', nom: 'projet' };

function horsFormat(champs, projetNom, projetConnu) {
  const { titre, description, duree_h, priorite, echeance, etiquettes } = champs;
  const essais = [
    () => validerTache(PLANNING_ESSAI, { ...TACHE_ESSAI, titre, description, duree_h, priorite, echeance, etiquettes }, 'tache'),
    () => { if (projetNom !== '' && !projetConnu) validerProjet({ ...PROJET_ESSAI, nom: projetNom }, 'projet'); },
  ];
  for (const essai of essais) {
    try {
      essai();
    } catch (e) {
      if (!(e instanceof ErreurValidation)) throw e;
      const champ = /^[a-z]+\.([a-z_]+)/u.exec(e.chemin)?.[1];
      const colonne = COLONNE_DU_CHAMP[champ];
      return [colonne ? `${t(`csv.col.${colonne}`)}${t('ponct.deuxPoints')}${e.texte}` : e.message];
    }
  }
  return [];
}

function lierReferences(rangees) {
  const premiere = new Map(); // ref → the row that first used it
  for (const r of rangees) {
    if (r.ref === '') continue;
    const avant = premiere.get(r.ref);
    if (avant) r.erreurs.push(t('csv.refDouble', { ref: extrait(r.ref), ligne: avant.numero }));
    else premiere.set(r.ref, r);
  }
  for (const r of rangees) {
    const gardees = [];
    for (const ref of new Set(r.champs.dependances)) {
      if (ref === r.ref) r.avertissements.push(t('csv.dependSoi'));
      else if (!premiere.has(ref)) r.avertissements.push(t('csv.dependAbsente', { ref: extrait(ref) }));
      else gardees.push(ref);
    }
    r.champs.dependances = gardees;
    if (gardees.length > LIMITES.dependances) r.erreurs.push(t('csv.tropDependances', { max: LIMITES.dependances }));
  }
  // Break loops one dependency at a time, each time on the row that closes the loop found.
  const noeuds = [...premiere.values()].map((r) => ({ id: r.ref, dependances: r.champs.dependances, rangee: r }));
  for (let cycle = boucle(noeuds); cycle !== null; cycle = boucle(noeuds)) {
    const premier = cycle[0];
    const dernier = premiere.get(cycle[cycle.length - 1]);
    dernier.champs.dependances = dernier.champs.dependances.filter((ref) => ref !== premier);
    noeuds.find((n) => n.rangee === dernier).dependances = dernier.champs.dependances;
    dernier.avertissements.push(t('csv.boucle', { ref: extrait(premier), chaine: extrait([...cycle, premier].join(' → ')) }));
  }
}

// A row's project still to be created is named "creer:<its name in the file>", where the
// others are project ids.
const A_CREER = 'creer:';
export const projetACreer = (nom) => `${A_CREER}${nom}`;
export const nomACreer = (projet) => (typeof projet === 'string' && projet.startsWith(A_CREER) ? projet.slice(A_CREER.length) : null);

// The project of each row, as `projetDeLigne` gives it, for many rows: the planning's projects
// and the choices for unknown names are reduced once, not once per row.
export function resolveurProjets(planning, choix) {
  const connus = new Map();
  for (const p of planning.projets) {
    const cle = cleTexte(p.nom);
    if (!connus.has(cle)) connus.set(cle, p.id);
  }
  const ids = new Set(planning.projets.map((p) => p.id));
  const choisis = new Map();
  for (const [nom, valeur] of Object.entries(choix.inconnus ?? {})) {
    const cle = cleTexte(nom);
    if (!choisis.has(cle)) choisis.set(cle, valeur);
  }
  // The default is an active project, the only ones the preview offers: an inactive or deleted
  // one leaves the rows without project waiting.
  const defaut = projetActif(planning, choix.defaut) ? choix.defaut : null;
  return (ligne) => {
    if (ligne.projetNom === '') return defaut;
    const cle = cleTexte(ligne.projetNom);
    if (connus.has(cle)) return connus.get(cle);
    const choisi = choisis.get(cle);
    if (choisi === 'creer') return projetACreer(ligne.projetNom);
    return choisi && ids.has(choisi) ? choisi : null;
  };
}

export function projetDeLigne(planning, ligne, choix) {
  return resolveurProjets(planning, choix)(ligne);
}

// The task of the planning that a row looks like, or null: same title and project (as
// `cleTexte` compares them), and the same person and placement when the row names them (an
// exported file does; a placement that does not read is not compared).
export function detecteurDoublons(planning) {
  const cle = (projet, titre) => `${projet}\u0000${cleTexte(titre)}`;
  const parCle = new Map();
  for (const tache of planning.taches) {
    const k = cle(tache.projet, tache.titre);
    if (!parCle.has(k)) parCle.set(k, []);
    parCle.get(k).push(tache);
  }
  const noms = new Map(planning.personnes.map((p) => [p.id, cleTexte(p.nom)]));
  const memePlacement = (a, b) => (a.type === 'jour' ? b?.type === 'jour' && b.date === a.date
    : b?.type === 'semaine' && b.debut === a.debut);
  return (ligne, projet) => {
    if (projet === null || nomACreer(projet) !== null) return null;
    const personne = cleTexte(ligne.personne);
    return (parCle.get(cle(projet, ligne.champs.titre)) ?? []).find((tache) =>
      (personne === '' || noms.get(tache.personne) === personne)
      && (!ligne.placement || memePlacement(ligne.placement, tache.placement))) ?? null;
  };
}

// `doublons`: the rows without error that look like a task of the planning; with
// `choix.sansDoublons` they are left out (`laissees`) instead of being importable.
export function bilanImport(planning, analyse, choix) {
  const projetDe = resolveurProjets(planning, choix);
  const doublonDe = detecteurDoublons(planning);
  const importables = [];
  const enErreur = [];
  const enAttente = [];
  const doublons = [];
  const laissees = [];
  for (const ligne of analyse.lignes) {
    const projet = ligne.erreurs.length > 0 ? undefined : projetDe(ligne);
    if (projet === undefined) enErreur.push(ligne);
    else if (projet === null) enAttente.push(ligne);
    else {
      const doublon = doublonDe(ligne, projet) !== null;
      if (doublon) doublons.push(ligne);
      (doublon && choix.sansDoublons ? laissees : importables).push(ligne);
    }
  }
  return { importables, enErreur, enAttente, doublons, laissees, pret: importables.length > 0 && enAttente.length === 0 };
}

export class ErreurImport extends Error {}

export function changementsImport(planning, analyse, choix) {
  const gardees = analyse.lignes.filter((l) => l.erreurs.length === 0);
  const changements = [];
  const crees = new Map(); // cleTexte of a name → the project created for it
  const projets = [...planning.projets];
  const taches = [];
  const projetDe = resolveurProjets(planning, choix);
  const doublonDe = detecteurDoublons(planning);
  const idDeRef = new Map();
  for (const ligne of gardees) {
    let projet = projetDe(ligne);
    if (projet === null) throw new ErreurImport(t('csv.projetAChoisir', { ligne: ligne.numero, nom: extrait(ligne.projetNom) }));
    // A row left out for being in the planning already: the rows that depend on it depend on
    // the task it looks like.
    const doublon = choix.sansDoublons ? doublonDe(ligne, projet) : null;
    if (doublon !== null) {
      if (ligne.ref !== '' && !idDeRef.has(ligne.ref)) idDeRef.set(ligne.ref, doublon.id);
      continue;
    }
    const nom = nomACreer(projet);
    if (nom !== null) {
      const cle = cleTexte(nom);
      if (!crees.has(cle)) {
        const avecCrees = { ...planning, projets };
        const nouveau = nouveauProjet({ nom, code: codeLibre(avecCrees, nom), couleur: couleurProjetLibre(avecCrees) });
        crees.set(cle, nouveau);
        projets.push(nouveau);
        changements.push(...creerObjet('projets', nouveau));
      }
      projet = crees.get(cle).id;
    }
    const { titre, description, duree_h, priorite, echeance, etiquettes } = ligne.champs;
    taches.push({ ligne, tache: nouvelleTache({ titre, projet, description, duree_h, priorite, echeance, etiquettes }) });
  }
  for (const { ligne, tache } of taches) if (ligne.ref !== '' && !idDeRef.has(ligne.ref)) idDeRef.set(ligne.ref, tache.id);
  for (const { ligne, tache } of taches) {
    tache.dependances = ligne.champs.dependances.filter((ref) => idDeRef.has(ref)).map((ref) => idDeRef.get(ref));
    changements.push(...creerObjet('taches', tache));
  }
  return { changements, nbTaches: taches.length, nbProjets: crees.size };
}
