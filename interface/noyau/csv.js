// Tasks as CSV text: the columns and their headings, writing and reading cells, the value
// readers, the export, and the analysis of a file to import. Pure: the host reads and writes
// the files and hands over decoded text.
import { t, nombre } from '../i18n/i18n.js';
import { nettoyerTexte, nouveauProjet, nouvelleTache, codeLibre, couleurProjetLibre } from './modele.js';
import { LIMITES, validerTache, validerProjet, ErreurValidation, extrait } from './validation.js';
import { boucle } from './dependances.js';
import { creerObjet } from './historique.js';

export const SEPARATEUR = ';';
export const BOM = '\uFEFF';
export const CSV_LIGNES_MAX = 2000;
export const CSV_TAILLE_MAX = 2 * 1024 * 1024;

const CLES_IMPORT = ['ref', 'projet', 'titre', 'description', 'duree', 'priorite', 'echeance', 'etiquettes', 'dependances'];
const CLES_EXPORT = [...CLES_IMPORT, 'personne', 'date', 'statut'];

// Headings as `cleTexte` reduces them.
const RECONNUS = {
  ref: ['ref', 'reference', 'n°', 'numero', 'no.', 'no'],
  projet: ['projet', 'project'],
  titre: ['titre', 'tache', 'intitule', 'title', 'task'],
  description: ['description'],
  duree: ['duree estimee (h)', 'duree estimee', 'duree (h)', 'duree', 'estimated duration (h)', 'estimated duration',
    'duration (h)', 'duration'],
  priorite: ['priorite', 'priority'],
  echeance: ['echeance', 'date limite', 'deadline', 'due date'],
  etiquettes: ['etiquettes', 'etiquette', 'tags', 'tag'],
  dependances: ['depend de', 'dependances', 'depends on', 'dependencies'],
};
const COLONNE_DE_TITRE = new Map(Object.entries(RECONNUS).flatMap(([cle, titres]) => titres.map((titre) => [titre, cle])));

const PRIORITES_LUES = new Map([
  ...['haute', 'h', '1', 'elevee', 'urgent', 'urgente', 'high'].map((m) => [m, 'haute']),
  ...['moyenne', 'normale', 'm', 'n', '2', 'medium', 'normal'].map((m) => [m, 'moyenne']),
  ...['basse', 'b', '3', 'faible', 'low', 'l'].map((m) => [m, 'basse']),
]);

const colonne = (cle) => ({ cle, titre: t(`csv.col.${cle}`) });
export const colonnes = () => CLES_IMPORT.map(colonne);
export const colonnesExport = () => CLES_EXPORT.map(colonne);

export function cleTexte(s) {
  return (s ?? '').toString().normalize('NFD').replace(/[\u0300-\u036f]/gu, '').toLowerCase().replace(/\s+/gu, ' ').trim();
}

// ── writing ──

export function cellule(valeur) {
  let texte = valeur === null || valeur === undefined ? '' : String(valeur);
  // A spreadsheet would run these as formulas.
  if (/^[=+\-@\t\r]/u.test(texte)) texte = `'${texte}`;
  if (/[";\r\n]/u.test(texte)) texte = `"${texte.replaceAll('"', '""')}"`;
  return texte;
}

export function ecrireCsv(lignes) {
  return BOM + lignes.map((ligne) => ligne.map(cellule).join(SEPARATEUR) + '\r\n').join('');
}

export function modeleVierge() {
  return ecrireCsv([colonnes().map((c) => c.titre)]);
}

const deux = (n) => String(n).padStart(2, '0');

export function dateTexte(date) {
  if (date === null || date === undefined) return '';
  const [a, m, j] = date.split('-');
  return `${j}/${m}/${a}`;
}

function placementTexte(placement) {
  if (!placement) return '';
  return placement.type === 'jour' ? dateTexte(placement.date) : t('csv.semaineDu', { d: dateTexte(placement.debut) });
}

export function exporterTaches(planning, taches) {
  const noms = (liste) => new Map(liste.map((x) => [x.id, x.nom]));
  const projets = noms(planning.projets);
  const personnes = noms(planning.personnes);
  const numeros = new Map(taches.map((tache, i) => [tache.id, i + 1]));
  const lignes = [colonnesExport().map((c) => c.titre)];
  taches.forEach((tache, i) => {
    lignes.push([
      i + 1,
      projets.get(tache.projet) ?? '',
      tache.titre,
      tache.description,
      tache.duree_h === null ? '' : nombre(tache.duree_h),
      tache.priorite === null ? '' : t(`priorite.${tache.priorite}`),
      dateTexte(tache.echeance),
      tache.etiquettes.join(', '),
      tache.dependances.filter((id) => numeros.has(id)).map((id) => numeros.get(id)).join(', '),
      tache.personne === null ? '' : personnes.get(tache.personne) ?? '',
      placementTexte(tache.placement),
      t(`statut.${tache.statut}`),
    ]);
  });
  return ecrireCsv(lignes);
}

// ── reading ──

function separateurDe(texte) {
  const fin = texte.indexOf('\n');
  const ligne = fin === -1 ? texte : texte.slice(0, fin);
  if (ligne.includes(';')) return ';';
  const tabs = ligne.split('\t').length - 1;
  const virgules = ligne.split(',').length - 1;
  if (tabs > virgules) return '\t';
  return virgules > 0 ? ',' : ';';
}

export function lireCsv(texte) {
  if (texte.startsWith(BOM)) texte = texte.slice(1);
  const separateur = separateurDe(texte);
  const lignes = [];
  let ligne = [];
  let cellule = '';
  let entreGuillemets = false;
  const finirCellule = () => { ligne.push(cellule); cellule = ''; };
  const finirLigne = () => { finirCellule(); lignes.push(ligne); ligne = []; };
  for (let i = 0; i < texte.length; i++) {
    const c = texte[i];
    if (entreGuillemets) {
      if (c !== '"') {
        // Copy the whole run up to the next quotation mark at once: cells may be long.
        const suivant = texte.indexOf('"', i);
        const fin = suivant === -1 ? texte.length : suivant;
        cellule += texte.slice(i, fin);
        i = fin - 1;
      } else if (texte[i + 1] === '"') {
        cellule += '"';
        i++;
      } else {
        entreGuillemets = false;
      }
      continue;
    }
    if (c === '"' && cellule === '') {
      entreGuillemets = true;
    } else if (c === separateur) {
      finirCellule();
      continue;
    } else if (c === '\n' || c === '\r') {
      if (c === '\r' && texte[i + 1] === '\n') i++;
      finirLigne();
      continue;
    } else {
      cellule += c;
    }
  }
  if (cellule !== '' || ligne.length > 0) finirLigne();
  return { separateur, lignes };
}

const existe = (a, m, j) => {
  const d = new Date(Date.UTC(a, m - 1, j));
  return d.getUTCFullYear() === a && d.getUTCMonth() === m - 1 && d.getUTCDate() === j;
};

export function lireDate(s) {
  const texte = (s ?? '').trim();
  let m = /^(\d{4})-(\d{1,2})-(\d{1,2})$/u.exec(texte);
  let a, mois, j;
  if (m) [a, mois, j] = [m[1], m[2], m[3]];
  else {
    m = /^(\d{1,2})[/.-](\d{1,2})[/.-](\d{4})$/u.exec(texte);
    if (!m) return null;
    [j, mois, a] = [m[1], m[2], m[3]];
  }
  if (!existe(Number(a), Number(mois), Number(j))) return null;
  return `${a}-${deux(Number(mois))}-${deux(Number(j))}`;
}

// { valeur, erreur, avertissement }: the duration in hours or null, and its message if any.
export function lireDuree(s) {
  const brut = (s ?? '').trim();
  const texte = brut.replace(/\s*[hH]$/u, '').replace(',', '.');
  if (texte === '') return { valeur: null };
  if (!/^(\d+(\.\d*)?|\.\d+)$/u.test(texte)) return { valeur: null, erreur: t('csv.dureeInvalide', { s: extrait(brut) }) };
  const lue = Number(texte);
  if (!(lue >= 0 && lue <= LIMITES.dureeMax)) return { valeur: null, erreur: t('csv.dureeInvalide', { s: extrait(brut) }) };
  const valeur = Math.round(lue * 2) / 2;
  if (valeur === lue) return { valeur };
  return { valeur, avertissement: t('csv.dureeArrondie', { de: nombre(lue), a: nombre(valeur) }) };
}

// { valeur, avertissement }
export function lirePriorite(s) {
  const cle = cleTexte(s);
  if (cle === '') return { valeur: 'moyenne' };
  const valeur = PRIORITES_LUES.get(cle);
  if (valeur) return { valeur };
  return { valeur: 'moyenne', avertissement: t('csv.prioriteInconnue', { s: extrait((s ?? '').trim()) }) };
}

export function lireListe(s) {
  return (s ?? '').split(/[,;]/u).map(nettoyerTexte).filter((x) => x !== '');
}

// ── import analysis ──

const nbUnites = (texte) => texte.length; // limits of the import count UTF-16 code units

export function analyserCsv(planning, texte) {
  if (texte.length > CSV_TAILLE_MAX) return { erreur: t('csv.tropVolumineux') };
  const { lignes } = lireCsv(texte);
  const entetes = lignes[0] ?? [];
  const position = {};
  const colonnesIgnorees = [];
  entetes.forEach((entete, i) => {
    const cle = COLONNE_DE_TITRE.get(cleTexte(entete));
    if (cle && !(cle in position)) position[cle] = i;
    else if (entete.trim() !== '') colonnesIgnorees.push(entete.trim());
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
  return { numero, ref: cell('ref'), projetNom, champs, erreurs, avertissements };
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
      const texte = e.message.slice(e.chemin.length + t('ponct.deuxPoints').length);
      const colonne = COLONNE_DU_CHAMP[champ];
      return [colonne ? `${t(`csv.col.${colonne}`)}${t('ponct.deuxPoints')}${texte}` : e.message];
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
  return (ligne) => {
    if (ligne.projetNom === '') return choix.defaut ?? null;
    const cle = cleTexte(ligne.projetNom);
    if (connus.has(cle)) return connus.get(cle);
    const choisi = choisis.get(cle);
    if (choisi === 'creer') return `creer:${ligne.projetNom}`;
    return choisi && ids.has(choisi) ? choisi : null;
  };
}

export function projetDeLigne(planning, ligne, choix) {
  return resolveurProjets(planning, choix)(ligne);
}

export function bilanImport(planning, analyse, choix) {
  const projetDe = resolveurProjets(planning, choix);
  const importables = [];
  const enErreur = [];
  const enAttente = [];
  for (const ligne of analyse.lignes) {
    if (ligne.erreurs.length > 0) enErreur.push(ligne);
    else if (projetDe(ligne) === null) enAttente.push(ligne);
    else importables.push(ligne);
  }
  return { importables, enErreur, enAttente, pret: importables.length > 0 && enAttente.length === 0 };
}

export class ErreurImport extends Error {}

export function changementsImport(planning, analyse, choix) {
  const gardees = analyse.lignes.filter((l) => l.erreurs.length === 0);
  const changements = [];
  const crees = new Map(); // cleTexte of a name → the project created for it
  const projets = [...planning.projets];
  const taches = [];
  const projetDe = resolveurProjets(planning, choix);
  for (const ligne of gardees) {
    let projet = projetDe(ligne);
    if (projet === null) throw new ErreurImport(t('csv.projetAChoisir', { ligne: ligne.numero, nom: extrait(ligne.projetNom) }));
    if (projet.startsWith('creer:')) {
      const nom = projet.slice('creer:'.length);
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
  const idDeRef = new Map();
  for (const { ligne, tache } of taches) if (ligne.ref !== '' && !idDeRef.has(ligne.ref)) idDeRef.set(ligne.ref, tache.id);
  for (const { ligne, tache } of taches) {
    tache.dependances = ligne.champs.dependances.filter((ref) => idDeRef.has(ref)).map((ref) => idDeRef.get(ref));
    changements.push(...creerObjet('taches', tache));
  }
  return { changements, nbTaches: taches.length, nbProjets: crees.size };
}
