// The exported page in Gecko: Debian's Firefox ESR, headless, driven through its own WebDriver
// BiDi by puppeteer-core (no browser is downloaded), opens the page from disk under its own
// policy alone, and runs the core modules served from the interface folder. The listener, and
// the page's clock set to the suite's date (see tests/date-essai.js), are installed before the
// page's own script runs.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { ecrireExports, titresDeLaSemaine, PIEGES, LUNDI, JOUR } from '../fixtures/exports.js';
import { pagesDuPdf, verifierImpression } from '../fixtures/impression.js';
import { ECOUTER, RELEVER, PARCOURIR, ORDRE_DES_REUNIONS } from './releve.js';
import { servir } from '../navigateur/outils.js';
import { planningReunions, ORDRE_REUNIONS } from '../fixtures/reunions.js';
import { JOUR_PAGE } from './releve.js';
import { JOUR_ESSAI, horlogeDePage } from '../date-essai.js';

const FIREFOX = process.env.OSTREL_FIREFOX ?? '/usr/bin/firefox-esr';
const corps = (script) => new Function(script);

describe('la page exportée dans Gecko (Firefox ESR)', () => {
  let navigateur, exports;
  before(async () => {
    [navigateur, exports] = await Promise.all([
      puppeteer.launch({ browser: 'firefox', executablePath: FIREFOX, headless: true }),
      ecrireExports(),
    ]);
  });
  after(async () => {
    await navigateur?.close();
    exports?.effacer();
  });

  // `maintenant`: the page's clock is held at that moment, as a user on that day would see it.
  async function ouvrir(nom, maintenant = null) {
    const page = await navigateur.newPage();
    await page.evaluateOnNewDocument(corps(horlogeDePage(maintenant === null ? undefined : new Date(maintenant))));
    await page.evaluateOnNewDocument(corps(ECOUTER));
    await page.goto(exports.adresse(nom), { waitUntil: 'load' });
    await new Promise((fait) => setTimeout(fait, 100));
    return page;
  }

  test('la vue Équipe montre les mêmes tâches, avec le script et la feuille de la page, sans violation', async () => {
    const page = await ouvrir('equipe.html');
    const avant = await page.evaluate(corps(RELEVER));
    assert.ok(avant.pret, 'le script de la page s’exécute');
    assert.equal(await page.evaluate(corps(JOUR_PAGE)), JOUR_ESSAI, 'la page vit au jour de la suite');
    assert.equal(avant.vue, 'equipe');
    assert.equal(avant.periode, 'Semaine 20 · 11 – 17 mai');
    assert.match(avant.police, /Atkinson/i, 'la feuille de la page s’applique');
    assert.equal(avant.barre, 'flex');
    assert.deepEqual(avant.titres, titresDeLaSemaine(exports.planning, LUNDI));
    for (const piege of PIEGES) assert.ok(avant.titres.includes(piege));
    assert.equal(avant.images, 0);
    assert.equal(avant.scripts, 2);
    assert.deepEqual(avant.violations, [], 'rien de refusé au chargement');
    await page.evaluate(corps(PARCOURIR));
    await new Promise((fait) => setTimeout(fait, 100));
    const apres = await page.evaluate(corps(RELEVER));
    assert.deepEqual(apres.titres, avant.titres);
    assert.deepEqual(apres.violations, []);
    assert.deepEqual(apres.erreurs, []);
    await page.close();
  });

  test('la politique de la page est appliquée : un attribut de style ajouté est refusé et signalé', async () => {
    const page = await ouvrir('equipe.html');
    const couleur = await page.evaluate(() => {
      document.body.setAttribute('style', 'color: rgb(255, 0, 0)');
      return getComputedStyle(document.body).color;
    });
    await page.waitForFunction(() => window.__releve.violations.length > 0, { timeout: 5000 });
    const releve = await page.evaluate(corps(RELEVER));
    assert.notEqual(couleur, 'rgb(255, 0, 0)');
    assert.ok(releve.violations.some((v) => v.startsWith('style-src')), releve.violations.join(' | '));
    await page.close();
  });

  test('imprimée sur A4 paysage, chaque page dit ce qu’elle montre et porte les jours ; chaque personne tient sur une page, la légende vient une fois', async () => {
    const page = await ouvrir('equipe-impression.html', `${JOUR}T09:00:00+02:00`);
    const pdf = path.join(exports.dossier, 'equipe-impression-gecko.pdf');
    await page.pdf({ path: pdf, format: 'A4', landscape: true, printBackground: true });
    verifierImpression(pagesDuPdf(pdf), exports.impression, {
      moteur: 'Gecko', entete: ['Équipe imprimée', 'Semaine 20 · 11 – 17 mai', 'Vue Équipe', /Export du 12 mai 2026 à \d+ h 30/],
    });
    const releve = await page.evaluate(corps(RELEVER));
    assert.deepEqual([releve.violations, releve.erreurs], [[], []]);
    await page.close();
  });

  test('des données illisibles donnent la page d’erreur', async () => {
    const page = await ouvrir('illisible.html');
    const vu = await page.evaluate(corps(RELEVER));
    assert.equal(vu.erreur, "Cet export Ostrel' ne peut pas être affiché : données illisibles.");
    assert.deepEqual(vu.violations, []);
    await page.close();
  });

  test('les réunions se rangent de la plus récente à la plus ancienne, les ex aequo dans leur ordre enregistré', async () => {
    const serveur = await servir(undefined, { politique: null, pages: { '/vide.html': '<!DOCTYPE html><title>Essai</title>' } });
    const page = await navigateur.newPage();
    try {
      await page.goto(`${serveur.adresse}/vide.html`, { waitUntil: 'load' });
      assert.deepEqual(await page.evaluate(corps(ORDRE_DES_REUNIONS), planningReunions()), ORDRE_REUNIONS);
    } finally {
      await page.close();
      await serveur.fermer();
    }
  });
});
