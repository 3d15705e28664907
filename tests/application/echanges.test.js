// CSV and HTML exchanges in the real window, with the native dialogs answered by the test:
// files made by a real spreadsheet (LibreOffice Calc, headless) import with the right accents
// in UTF-8 and Windows-1252 with either separator; our own export, saved again by the
// spreadsheet, imports back unchanged; the files written are read back from disk.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdir, writeFile, readFile, readdir } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { lancerApplication, attendre, dernierMessage, ouvrirSuite, fermerSuite, configurationAvecDernier } from './outils.js';
import { planningDeLaSemaine } from './planning-essai.js';

const executer = promisify(execFile);

const ECHEANCE = '18/12/2026';
const LIGNES = [
  ['Titre', 'Projet', 'Échéance', 'Durée estimée (h)', 'Étiquettes'],
  ['Câbler « le » banc, côté €', 'Moteur', ECHEANCE, '2,5', 'été'],
  ['Œuvre d’Éloïse; ça va', 'Nouveau banc', ECHEANCE, '1', ''],
];

const xml = (s) => s.replace(/&/gu, '&amp;').replace(/</gu, '&lt;').replace(/>/gu, '&gt;');

// A flat spreadsheet whose cells are all text, as a user would have typed them.
function feuille(lignes) {
  const cellule = (v) => `<table:table-cell office:value-type="string"><text:p>${xml(v)}</text:p></table:table-cell>`;
  return `<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet><table:table table:name="Tâches">
${lignes.map((l) => `<table:table-row>${l.map(cellule).join('')}</table:table-row>`).join('\n')}
</table:table></office:spreadsheet></office:body></office:document>\n`;
}

// LibreOffice's CSV filter: separator, quotation mark, encoding (76 UTF-8, 1 Windows-1252), first row.
const FILTRE = (separateur, encodage) => `${separateur.charCodeAt(0)},34,${encodage},1`;

async function convertir(source, dossier, filtre, { entree = null } = {}) {
  const profil = path.join(dossier, 'profil-lo');
  const args = ['--headless', '--norestore', `-env:UserInstallation=file://${profil}`];
  if (entree) args.push(`--infilter=CSV:${entree}`);
  args.push('--convert-to', `csv:Text - txt - csv (StarCalc):${filtre}`, '--outdir', path.join(dossier, 'lo'), source);
  await executer('soffice', args, { timeout: 60000 });
  return path.join(dossier, 'lo', `${path.basename(source, path.extname(source))}.csv`);
}

async function lire(app, expression) {
  return app.dans(`return ${expression}`);
}

// Runs a command as a control of the page does, through the page-wide listener.
function commande(app, action, valeur = null) {
  return app.dans(`
    const bouton = document.createElement('button');
    bouton.dataset.action = arguments[0];
    if (arguments[1] !== null) bouton.dataset.valeur = arguments[1];
    document.getElementById('panneau').append(bouton);
    bouton.click();
    bouton.remove();
    return true;`, action, valeur);
}


describe('les échanges de fichiers dans la fenêtre de l’application', () => {
  let ecran, dossier;
  before(async () => { ({ ecran, dossier } = await ouvrirSuite('echanges')); });
  after(() => fermerSuite({ ecran, dossier }));

  // Opens `fichier` (written from the week's planning) as the last planning, then runs `corps`.
  async function avecPlanning(nom, dialogues, corps) {
    const ici = path.join(dossier, nom);
    const fichier = path.join(ici, `${nom}.ostrel`);
    const configuration = await configurationAvecDernier(ici, fichier);
    await writeFile(fichier, planningDeLaSemaine(nom).texte);
    const app = await lancerApplication(ecran, { dialogues: dialogues(ici), configuration });
    try {
      await attendre(() => lire(app, "document.getElementById('nom-planning').textContent === arguments[0]".replace('arguments[0]', JSON.stringify(nom))),
        { quoi: 'le planning' });
      await corps(app, ici, fichier);
    } finally {
      await app.arreter();
    }
  }

  async function importerParApercu(app, choixInconnu = 'creer') {
    await commande(app, 'importer-csv');
    await attendre(() => lire(app, "document.querySelector('.import-csv') !== null"), { quoi: 'l’aperçu' });
    const titres = await lire(app, "[...document.querySelectorAll('.corps-import strong')].map((e) => e.textContent)");
    if (choixInconnu) {
      await app.dans(`const menu = document.querySelector('[data-choix="import.inconnu.0"]');
        if (menu) { menu.value = arguments[0]; menu.dispatchEvent(new Event('change', { bubbles: true })); } return true;`, choixInconnu);
    }
    await attendre(() => lire(app, "!document.querySelector('[data-action=valider-import]').disabled"), { quoi: 'l’import prêt' });
    await app.session.findElement({ css: '[data-action=valider-import]' }).click();
    await attendre(async () => /importées?/u.test(await dernierMessage(app)), { quoi: 'l’import' });
    return titres;
  }

  const cas = [[';', 76, 'UTF-8'], [',', 76, 'UTF-8'], [';', 1, 'Windows-1252'], [',', 1, 'Windows-1252']];
  for (const [separateur, encodage, nomEncodage] of cas) {
    test(`un fichier de LibreOffice en ${nomEncodage} séparé par « ${separateur} » s’importe avec ses accents`, async () => {
      const nom = `lo-${encodage}-${separateur === ';' ? 'pv' : 'v'}`;
      const source = path.join(dossier, `${nom}.fods`);
      await writeFile(source, feuille(LIGNES));
      const csv = await convertir(source, dossier, FILTRE(separateur, encodage));
      const octets = await readFile(csv);
      if (encodage === 1) assert.ok(octets.includes(0x80), 'le fichier de LibreOffice est bien en Windows-1252 (€ = 0x80)');
      await avecPlanning(nom, () => [csv], async (app, ici, fichier) => {
        const titres = await importerParApercu(app);
        assert.deepEqual(titres, [LIGNES[1][0], LIGNES[2][0]]);
        await attendre(async () => (await readFile(fichier, 'utf8')).includes('Œuvre d’Éloïse'), { quoi: 'l’enregistrement' });
        const enregistre = JSON.parse(await readFile(fichier, 'utf8'));
        const importees = enregistre.taches.slice(-2);
        assert.deepEqual(importees.map((t) => [t.titre, t.echeance, t.duree_h, t.etiquettes]), [
          [LIGNES[1][0], '2026-12-18', 2.5, ['été']],
          [LIGNES[2][0], '2026-12-18', 1, []],
        ]);
        assert.equal(enregistre.projets.at(-1).nom, 'Nouveau banc');
      });
    });
  }

  test('notre export, réenregistré par LibreOffice, se réimporte sans changement', async () => {
    await avecPlanning('aller-retour', (ici) => [path.join(ici, 'export.csv'), path.join(ici, 'lo', 'export.csv')], async (app, ici, fichier) => {
      await commande(app, 'export-csv');
      await attendre(async () => /^4 tâches exportées dans « export\.csv »/u.test(await dernierMessage(app)), { quoi: 'l’export' });
      const ecrit = await readFile(path.join(ici, 'export.csv'), 'utf8');
      assert.ok(ecrit.startsWith('\uFEFFRéf;Projet;Titre;'));
      assert.ok(ecrit.endsWith('\r\n'));
      // LibreOffice reads it as a French user's Calc does, and writes it back in UTF-8 with ";".
      await convertir(path.join(ici, 'export.csv'), ici, FILTRE(';', 76), { entree: '59,34,76,1,,1036' });
      const avant = JSON.parse(await readFile(fichier, 'utf8')).taches;
      await importerParApercu(app, null);
      await attendre(async () => JSON.parse(await readFile(fichier, 'utf8')).taches.length === 8, { quoi: 'l’enregistrement' });
      const apres = JSON.parse(await readFile(fichier, 'utf8')).taches.slice(4);
      const forme = (t) => [t.projet, t.titre, t.description, t.duree_h, t.priorite, t.echeance, t.etiquettes];
      assert.deepEqual(apres.map(forme), avant.map(forme));
      assert.ok(apres.every((t) => t.statut === 'a_faire' && t.personne === null && t.placement === null));
    });
  });

  test('la page HTML de l’équipe et une page par personne s’écrivent sur le disque', async () => {
    await avecPlanning('pages', (ici) => [path.join(ici, 'equipe.html'), path.join(ici, 'chacun')], async (app, ici) => {
      await mkdir(path.join(ici, 'chacun'));
      await commande(app, 'lancer-export');
      await attendre(async () => /^Export enregistré : « equipe\.html »/u.test(await dernierMessage(app)), { quoi: 'l’export de l’équipe' });
      const page = await readFile(path.join(ici, 'equipe.html'), 'utf8');
      assert.ok(page.startsWith('<!DOCTYPE html>'));
      assert.match(page, /Monter le carter/u);
      await app.dans("(await import('/controleur/etat.js')).etat.exporter = { sorte: 'chacun', personne: null }; return true;");
      await commande(app, 'lancer-export');
      await attendre(async () => /^2 pages écrites dans le dossier « chacun »/u.test(await dernierMessage(app)), { quoi: 'l’export par personne' });
      assert.deepEqual((await readdir(path.join(ici, 'chacun'))).map((n) => n.replace(/ \d{4}-\d{2}-\d{2}/u, '')).sort(),
        ['pages - Alice Martin.html', 'pages - Bruno Petit.html']);
    });
  });
});
