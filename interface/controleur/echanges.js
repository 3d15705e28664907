// The controller's exchanges with files: the export screen and the HTML export, the CSV
// export, the template and the import with its preview. The logic lives in the core and the
// host; this module gathers, calls, and says what happened.
import { t } from '../i18n/i18n.js';
import * as stockage from '../stockage.js';
import { aujourdhui, maintenant } from '../noyau/calendrier.js';
import { exporterTaches, modeleVierge, cleTexte } from '../noyau/csv.js';
import { analyserCsv, changementsImport } from '../noyau/importcsv.js';
import { pageExport, planningPourPersonne, nomExport } from '../export/exporter.js';
import { projetParDefaut, projetActif } from '../noyau/projets.js';
import { ongletMontre } from '../noyau/affichage.js';
import { lignesImport, LOT_IMPORT } from '../rendu/importcsv.js';
import { etat, acces, executer, rendre, message, quitterRevue } from './etat.js';
import { fermerEcransDuPanneau, montrerOnglet } from './ecrans.js';
import { focusApres, focusSiPerdu } from './focus.js';
import { enCommandes } from './commandes.js';

// ── HTML export ──

// The page opens on what the application shows: the tab behind the export screen, the person
// of the Person view.
function reglagesExport() {
  return {
    genereLe: maintenant(), debut: etat.debut, echelle: etat.echelle, couleurPar: { ...etat.couleurPar }, mode: etat.mode,
    onglet: ongletMontre(etat), personneVue: etat.personneVue,
  };
}

function pageDe(planning, personne, jour) {
  return {
    nom: nomExport(planning, jour, personne),
    contenu: pageExport(planningPourPersonne(planning, personne.id),
      { ...reglagesExport(), vue: 'personne', personneVue: personne.id, pour: personne.nom }),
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

// The bar's button opens the export screen, or closes it when it is shown.
function basculerExport() {
  quitterRevue({ rendu: false });
  // In the Person view, the person shown is the one the screen offers first.
  const personne = etat.vue === 'personne' ? etat.personneVue : null;
  etat.exporter = etat.exporter && etat.panneauOuvert ? null : { sorte: 'equipe', personne };
  if (etat.exporter) { etat.selection = null; etat.apropos = false; etat.panneauOuvert = true; }
  rendre();
}

// The screen's state goes; a focus left in it goes back to the bar's button.
export function quitterExport() {
  etat.exporter = null;
  focusSiPerdu('#exporter');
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

// The project of the imported rows: the one asked for (an "Import" button of a project's
// card), else the one the file is named after, else the one project of the filter; only an
// active project, since the preview's menu lists no other.
function projetDeLImport(planning, idDemande, nomFichier) {
  const [seulFiltre = null] = etat.projets?.size === 1 ? etat.projets : [];
  const actif = (id) => (projetActif(planning, id) ? id : null);
  return projetParDefaut(planning, actif(idDemande || null), actif(projetDuNom(planning, nomFichier)?.id), actif(seulFiltre));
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
      defaut: projetDeLImport(planning, idProjet, fichierLu.nom),
      inconnus: Object.fromEntries(analyse.projetsInconnus.map((nom) => [nom, ''])),
    },
  };
  fermerEcransDuPanneau();
  etat.tableau = false;
  etat.selection = null;
  etat.edition = null;
  if (etat.vue === 'kanban') etat.vue = 'equipe';
  focusApres(['#titre-import']);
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

// The preview goes, nothing imported; a focus left in it goes back to the settings' button.
export function quitterImport() {
  etat.importCsv = null;
  focusSiPerdu('#reglages');
}

export function choisirImport(choix, valeur) {
  const imp = etat.importCsv;
  if (!imp) return;
  const planning = acces.planning();
  const existe = (id) => planning.projets.some((p) => p.id === id);
  if (choix === 'import.defaut') {
    if (projetActif(planning, valeur)) imp.choix.defaut = valeur;
  } else if (choix === 'import.doublons') {
    imp.choix.sansDoublons = valeur === 'laisser';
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
  // The tasks are in « À planifier »: a screen opened over the panel during the preview gives way.
  fermerEcransDuPanneau();
  montrerOnglet('afaire');
  focusSiPerdu('#panneau [role=tab][data-valeur=afaire]');
  rendre();
  message(t('app.importees', { n: resultat.nbTaches, j: resultat.nbProjets }));
}

export const COMMANDES = enCommandes({
  exporter: basculerExport,
  'fermer-export': () => { quitterExport(); rendre(); },
  'export-sorte': (sorte) => choisirSorteExport(sorte),
  'lancer-export': () => exporter(),
  'export-csv': () => exporterCsv(),
  'modele-csv': (id) => modeleCsv(id),
  'importer-csv': (id) => importerCsv(id),
  'valider-import': () => validerImport(),
  'annuler-import': () => { quitterImport(); rendre(); },
  // The menus of the export screen and of the import preview.
  'export.personne': (id) => choisirPersonneExport(id),
  'import.defaut': (valeur, menu) => choisirImport(menu.dataset.choix, valeur),
  'import.inconnu': (valeur, menu) => choisirImport(menu.dataset.choix, valeur),
  'import.doublons': (valeur, menu) => choisirImport(menu.dataset.choix, valeur),
});
