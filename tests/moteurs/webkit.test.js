// The exported page in WebKit: the MiniBrowser of Debian's WebKitGTK, driven by WebKitWebDriver
// on a virtual screen, opens the page from disk under its own policy alone, and runs the
// core modules served from the interface folder. The browser's clock starts at the suite's
// date (libfaketime, see tests/date-essai.js).
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createServer } from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { Builder } from 'selenium-webdriver';
import { demarrerEcran, attendre } from '../application/outils.js';
import { ecrireExports, titresDeLaSemaine, PIEGES, LUNDI, JOUR } from '../fixtures/exports.js';
import { pagesDuPdf, verifierImpression } from '../fixtures/impression.js';
import { ECOUTER, RELEVER, PARCOURIR, ORDRE_DES_REUNIONS } from './releve.js';
import { servir } from '../navigateur/outils.js';
import { planningReunions, ORDRE_REUNIONS } from '../fixtures/reunions.js';
import { JOUR_PAGE } from './releve.js';
import { JOUR_ESSAI, environnementFaketime } from '../date-essai.js';

function miniBrowser() {
  if (process.env.OSTREL_MINIBROWSER) return process.env.OSTREL_MINIBROWSER;
  const multiarch = execFileSync('gcc', ['-print-multiarch'], { encoding: 'utf8' }).trim();
  const chemin = `/usr/lib/${multiarch}/webkit2gtk-4.1/MiniBrowser`;
  if (!existsSync(chemin)) throw new Error(`MiniBrowser introuvable (${chemin}) : paquet libwebkit2gtk-4.1-0`);
  return chemin;
}

// WebKitWebDriver has no "Print Page" command: the page is printed the way the application
// prints, through a WebKitGTK web view and GTK's file printer, by a small program built here.
function imprimanteWebKit(dossier) {
  const binaire = path.join(dossier, 'imprimer-webkit');
  const source = fileURLToPath(new URL('./imprimer-webkit.c', import.meta.url));
  const options = execFileSync('pkg-config', ['--cflags', '--libs', 'webkit2gtk-4.1'], { encoding: 'utf8' }).trim().split(/\s+/);
  execFileSync('gcc', ['-O1', '-Wall', '-Werror', '-o', binaire, source, ...options], { stdio: 'pipe' });
  return binaire;
}

function portLibre() {
  return new Promise((fait, echec) => {
    const s = createServer();
    s.once('error', echec);
    s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => fait(port)); });
  });
}

describe('la page exportée dans WebKit (MiniBrowser)', () => {
  let ecran, pilote, session, exports;
  before(async () => {
    [ecran, exports] = await Promise.all([demarrerEcran(), ecrireExports()]);
    const port = await portLibre();
    // The driver's own waits run on the monotonic clock, which libfaketime leaves true.
    const env = { ...process.env, DISPLAY: ecran.affichage, NO_AT_BRIDGE: '1', ...environnementFaketime() };
    pilote = spawn('WebKitWebDriver', [`--port=${port}`], { env, stdio: 'ignore' });
    await attendre(async () => {
      try { return (await fetch(`http://127.0.0.1:${port}/status`)).ok; } catch { return false; }
    }, { quoi: 'WebKitWebDriver' });
    session = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
      browserName: 'MiniBrowser',
      'webkitgtk:browserOptions': { binary: miniBrowser(), args: ['--automation'] },
    }).build();
  });
  after(async () => {
    try { await session?.quit(); } catch { /* déjà partie */ }
    pilote?.kill();
    ecran?.arreter();
    exports?.effacer();
  });

  async function ouvrir(nom) {
    await session.get(exports.adresse(nom));
    await attendre(() => session.executeScript("return document.readyState === 'complete'"), { quoi: 'le chargement' });
    await session.executeScript(ECOUTER);
    return session.executeScript(RELEVER);
  }

  test('la vue Équipe montre les mêmes tâches, avec le script et la feuille de la page, sans violation', async () => {
    const avant = await ouvrir('equipe.html');
    assert.ok(avant.pret, 'le script de la page s’exécute');
    assert.equal(await session.executeScript(JOUR_PAGE), JOUR_ESSAI, 'la page vit au jour de la suite');
    assert.equal(avant.vue, 'equipe');
    assert.equal(avant.periode, 'Semaine 20 · 11 – 17 mai');
    assert.match(avant.police, /Atkinson/i, 'la feuille de la page s’applique');
    assert.equal(avant.barre, 'flex');
    assert.deepEqual(avant.titres, titresDeLaSemaine(exports.planning, LUNDI));
    for (const piege of PIEGES) assert.ok(avant.titres.includes(piege));
    assert.equal(avant.images, 0);
    assert.equal(avant.scripts, 2);
    await session.executeScript(PARCOURIR);
    const apres = await session.executeScript(RELEVER);
    assert.deepEqual(apres.titres, avant.titres);
    assert.deepEqual(apres.violations, []);
    assert.deepEqual(apres.erreurs, []);
  });

  test('la politique de la page est appliquée : un attribut de style ajouté est refusé et signalé', async () => {
    await ouvrir('equipe.html');
    const couleur = await session.executeScript(`document.body.setAttribute('style', 'color: rgb(255, 0, 0)');
      return getComputedStyle(document.body).color;`);
    // The report is queued as a task: the next call finds it.
    await attendre(() => session.executeScript('return window.__releve.violations.length > 0'), { delai: 5000, quoi: 'le rapport' });
    const releve = await session.executeScript(RELEVER);
    assert.notEqual(couleur, 'rgb(255, 0, 0)');
    assert.ok(releve.violations.some((v) => v.startsWith('style-src')), releve.violations.join(' | '));
  });

  // WebKitGTK repeats nothing at the top of printed pages (neither a table's heading group nor
  // a fixed element): the heading is on the first page; rows are still kept whole.
  test('imprimée sur A4 paysage par WebKitGTK, la première page dit ce qu’elle montre et porte les jours ; chaque personne tient sur une page, la légende vient une fois', () => {
    const binaire = imprimanteWebKit(exports.dossier);
    const pdf = path.join(exports.dossier, 'equipe-impression-webkit.pdf');
    execFileSync(binaire, [exports.adresse('equipe-impression.html'), pdf, String(Date.parse(`${JOUR}T09:00:00+02:00`))], {
      env: { ...process.env, DISPLAY: ecran.affichage, NO_AT_BRIDGE: '1', LANG: 'C.UTF-8', LC_ALL: 'C.UTF-8' }, stdio: 'pipe', timeout: 90_000,
    });
    verifierImpression(pagesDuPdf(pdf), exports.impression, {
      moteur: 'WebKitGTK', repetee: false, entete: ['Équipe imprimée', 'Semaine 20 · 11 – 17 mai', 'Vue Équipe', /Export du 12 mai 2026 à \d+ h 30/],
    });
  });

  test('des données illisibles donnent la page d’erreur', async () => {
    const vu = await ouvrir('illisible.html');
    assert.equal(vu.erreur, "Cet export Ostrel' ne peut pas être affiché : données illisibles.");
  });

  test('les réunions se rangent de la plus récente à la plus ancienne, les ex aequo dans leur ordre enregistré', async () => {
    const serveur = await servir(undefined, { politique: null, pages: { '/vide.html': '<!DOCTYPE html><title>Essai</title>' } });
    try {
      await session.get(`${serveur.adresse}/vide.html`);
      assert.deepEqual(await session.executeScript(ORDRE_DES_REUNIONS, planningReunions()), ORDRE_REUNIONS);
    } finally {
      await serveur.fermer();
    }
  });
});
