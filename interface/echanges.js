// The controller's exchanges with files and with time: HTML export, CSV export, template and
// import with its preview, closing and deleting meetings, and the change of language. The
// logic lives in the core and the host; this module gathers, calls, and says what happened.
import { t } from './i18n/i18n.js';
import * as stockage from './stockage.js';
import { aujourdhui, maintenant } from './noyau/calendrier.js';
import { creerObjet } from './noyau/historique.js';
import { nomReunionPropose, nouvelleReunion, derniereReunion } from './noyau/reunions.js';
import { analyserCsv, changementsImport, exporterTaches, modeleVierge, cleTexte } from './noyau/csv.js';
import { pageExport, planningPourPersonne, nomExport } from './export/exporter.js';
import { lignesImport, LOT_IMPORT } from './rendu/importcsv.js';
import { etat, acces, executer, rendre, message, quitterRevue, fermerEcransDuPanneau } from './app.js';

const deux = (n) => String(n).padStart(2, '0');

// ── HTML export ──

function reglagesExport() {
  return {
    genereLe: maintenant(), debut: etat.debut, echelle: etat.echelle, couleurPar: { ...etat.couleurPar }, mode: etat.mode,
  };
}

function pageDe(planning, personne, jour) {
  return {
    nom: nomExport(planning, jour, personne),
    contenu: pageExport(planningPourPersonne(planning, personne.id), { ...reglagesExport(), vue: 'personne', pour: personne.nom }),
  };
}

export async function exporter() {
  const planning = acces.planning();
  const jour = aujourdhui();
  const { sorte, personne: idPersonne } = etat.exporter ?? { sorte: 'equipe', personne: null };
  try {
    if (sorte === 'chacun') {
      const pages = planning.personnes.filter((p) => !p.archivee).map((p) => pageDe(planning, p, jour));
      const reponse = await stockage.exporterHtmlDossier(pages);
      if (reponse) message(t('app.pagesEcrites', { n: reponse[1], dossier: reponse[0] }));
      return;
    }
    let page;
    if (sorte === 'personne') {
      const personne = planning.personnes.find((p) => p.id === idPersonne && !p.archivee);
      if (!personne) return message(t('app.choisirPersonneDabord'));
      page = pageDe(planning, personne, jour);
    } else {
      page = { nom: nomExport(planning, jour), contenu: pageExport(planning, { ...reglagesExport(), vue: etat.vue }) };
    }
    const nom = await stockage.exporterHtml(page.contenu, page.nom);
    if (nom) message(t('app.exportEnregistre', { nom }));
  } catch (e) {
    message(t('app.exportImpossible', { e: e?.message ?? e }));
  }
}

// The export screen's choices: the kind of export, and the person of a one-person export
// (only a member of the team: an archived person is never offered).
export function choisirSorteExport(sorte) {
  if (!etat.exporter || !['equipe', 'personne', 'chacun'].includes(sorte)) return;
  etat.exporter.sorte = sorte;
  rendre();
}

export function choisirPersonneExport(id) {
  if (!etat.exporter) return;
  etat.exporter.personne = acces.planning().personnes.find((p) => p.id === id && !p.archivee)?.id ?? null;
  rendre();
}

// ── CSV ──

export async function modeleCsv(idProjet) {
  const projet = acces.planning().projets.find((p) => p.id === (idProjet || etat.projetOuvert));
  if (!projet) return;
  try {
    const nom = await stockage.exporterCsv(modeleVierge(), t('app.nomModeleCsv', { nom: projet.nom }));
    if (nom) message(t('app.modeleEnregistre', { nom }));
  } catch (e) {
    message(t('app.enregistrementImpossible', { e: e?.message ?? e }));
  }
}

export async function exporterCsv() {
  const planning = acces.planning();
  const taches = planning.taches.filter((tache) => etat.projets === null || etat.projets.has(tache.projet));
  try {
    const nom = await stockage.exporterCsv(exporterTaches(planning, taches), t('app.nomExportCsv', { nom: planning.nom, jour: aujourdhui() }));
    if (nom) message(t('app.csvExporte', { n: taches.length, nom }));
  } catch (e) {
    message(t('app.exportImpossible', { e: e?.message ?? e }));
  }
}

// The active project whose name the file name holds, longest name first:
// "Modèle import - Banc de test.csv" proposes "Banc de test".
export function projetDuNom(planning, nomFichier) {
  const cle = cleTexte(String(nomFichier ?? '').replace(/\.(csv|txt)$/iu, ''));
  return planning.projets
    .filter((p) => !p.archive)
    .map((p) => ({ p, cle: cleTexte(p.nom) }))
    .filter((x) => x.cle !== '')
    .sort((a, b) => b.cle.length - a.cle.length)
    .find((x) => cle.includes(x.cle))?.p ?? null;
}

function projetParDefaut(planning, idDemande, nomFichier) {
  const existe = (id) => planning.projets.some((p) => p.id === id);
  if (idDemande && existe(idDemande)) return idDemande;
  const duNom = projetDuNom(planning, nomFichier);
  if (duNom) return duNom.id;
  if (etat.projets?.size === 1) {
    const [seul] = etat.projets;
    if (existe(seul)) return seul;
  }
  return planning.projets.find((p) => !p.archive)?.id ?? null;
}

export async function importerCsv(idProjet) {
  quitterRevue({ rendu: false });
  let fichierLu;
  try {
    fichierLu = await stockage.importerCsv();
  } catch (e) {
    return message(t('app.lectureImpossible', { e: e?.message ?? e }));
  }
  if (!fichierLu) return;
  const planning = acces.planning();
  const analyse = analyserCsv(planning, fichierLu.contenu);
  if (analyse.erreur) return message(t('app.importImpossible', { e: analyse.erreur }));
  if (analyse.lignes.length === 0) return message(t('app.csvVide'));
  etat.importCsv = {
    nom: fichierLu.nom,
    analyse,
    choix: {
      defaut: projetParDefaut(planning, idProjet, fichierLu.nom),
      inconnus: Object.fromEntries(analyse.projetsInconnus.map((nom) => [nom, ''])),
    },
  };
  fermerEcransDuPanneau();
  etat.tableau = false;
  etat.selection = null;
  etat.edition = null;
  if (etat.vue === 'kanban') etat.vue = 'equipe';
  rendre();
}

// After each render of the preview, the rows beyond the first lot are appended one lot per
// frame; a newer render stops an older filling.
let generationImport = 0;

// `haut` is the scroll position to get back to once enough rows are there again.
export function completerImport(zone, haut = 0) {
  const generation = ++generationImport;
  const corps = zone.querySelector('.corps-import');
  const imp = etat.importCsv;
  if (!corps || !imp) return;
  const suite = () => {
    if (generation !== generationImport || !corps.isConnected || etat.importCsv !== imp) return;
    const debut = Number(corps.dataset.suite);
    if (debut >= imp.analyse.lignes.length) return;
    const fin = debut + LOT_IMPORT;
    corps.append(...lignesImport(acces.planning(), imp, debut, fin));
    corps.dataset.suite = String(Math.min(fin, imp.analyse.lignes.length));
    if (zone.scrollTop < haut) zone.scrollTop = haut;
    requestAnimationFrame(suite);
  };
  requestAnimationFrame(suite);
}

export function choisirImport(choix, valeur) {
  const imp = etat.importCsv;
  if (!imp) return;
  const planning = acces.planning();
  const existe = (id) => planning.projets.some((p) => p.id === id);
  if (choix === 'import.defaut') {
    if (existe(valeur)) imp.choix.defaut = valeur;
  } else {
    const nom = imp.analyse.projetsInconnus[Number(choix.slice('import.inconnu.'.length))];
    if (nom !== undefined && (valeur === '' || valeur === 'creer' || existe(valeur))) imp.choix.inconnus[nom] = valeur;
  }
  rendre();
}

export function validerImport() {
  const imp = etat.importCsv;
  if (!imp) return;
  const planning = acces.planning();
  let resultat;
  try {
    resultat = changementsImport(planning, imp.analyse, imp.choix);
  } catch (e) {
    return message(t('app.importImpossible', { e: e?.message ?? e }));
  }
  if (resultat.nbTaches === 0) return message(t('app.aucuneLigne'));
  if (!executer(t('h.import', { n: resultat.nbTaches }), resultat.changements)) return;
  etat.importCsv = null;
  etat.onglet = 'afaire';
  etat.panneauOuvert = true;
  rendre();
  message(t('app.importees', { n: resultat.nbTaches, j: resultat.nbProjets }));
}

// ── Meetings ──

export function cloreReunion() {
  const planning = acces.planning();
  const instant = maintenant();
  const jour = aujourdhui(instant);
  const heure = `${deux(instant.getHours())}:${deux(instant.getMinutes())}`;
  let nom = nomReunionPropose(jour);
  if (planning.reunions.some((r) => r.nom === nom)) {
    nom = `${nom} (${t('date.heureMinute', { h: deux(instant.getHours()), m: deux(instant.getMinutes()) })})`;
  }
  const reunion = nouvelleReunion(planning, nom, jour, heure);
  if (!executer(t('h.clore', { nom }), creerObjet('reunions', reunion))) return;
  if (!planning.reunions.some((r) => r.id === reunion.id)) return;
  etat.reunionRef = reunion.id;
  etat.selection = null;
  etat.apropos = false;
  etat.exporter = null;
  etat.onglet = 'changements';
  etat.panneauOuvert = true;
  rendre();
  message(t('app.reunionEnregistree', { nom, n: reunion.taches.length }));
}

export function supprimerReunion(id) {
  const planning = acces.planning();
  const reunion = planning.reunions.find((r) => r.id === id);
  if (!reunion) return;
  if (!executer(t('h.supprimerReunion', { nom: reunion.nom }), [{ collection: 'reunions', id, apres: null }])) return;
  if (planning.reunions.some((r) => r.id === id)) return;
  if (etat.reunionRef === id) {
    etat.reunionRef = derniereReunion(planning)?.id ?? null;
    rendre();
  }
  message(t('app.reunionSupprimee', { nom: reunion.nom }));
}
