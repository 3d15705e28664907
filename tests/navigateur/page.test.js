// The interface page in a plain browser, under the application's policy, without a host.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { suiteNavigateur, ouvrirInterface } from './outils.js';

describe('la page dans un navigateur, sans hôte', () => {
  const suite = suiteNavigateur();

  for (const [langue, bouton, titre, code] of [['fr-FR', 'Calculé', 'Période précédente', 'fr'],
    ['en-GB', 'Calculated', 'Previous period', 'en-GB'], ['en-US', 'Calculated', 'Previous period', 'en-GB'],
    ['de-DE', 'Calculé', 'Période précédente', 'fr']]) {
    test(`montre ses textes fixes dans la langue du navigateur (${langue}), sans violation de la politique`, async () => {
      const page = await suite.nouvellePage({ langue });
      await ouvrirInterface(page, suite.adresse);
      assert.equal(await page.textContent('[data-mode=calcule]'), bouton);
      assert.equal(await page.getAttribute('#precedent', 'title'), titre);
      assert.equal(await page.getAttribute('#precedent', 'aria-label'), titre);
      assert.equal(await page.evaluate(() => document.documentElement.lang), code);
      assert.equal(await page.title(), code === 'fr' ? "Nouveau planning — Ostrel'" : "New schedule — Ostrel'");
    });
  }

  test('le module de stockage sait qu’il n’y a pas d’hôte', async () => {
    const page = await suite.nouvellePage();
    await page.goto(`${suite.adresse}/index.html`);
    const r = await page.evaluate(async () => {
      const s = await import('/stockage.js');
      const echec = await s.enregistrer('{}').then(() => 'réussi', (e) => e);
      return { disponible: s.disponible, echec, rouvrir: await s.rouvrirDernier(), prefs: await s.lirePreferences() };
    });
    assert.deepEqual(r, { disponible: false, echec: "enregistrement disponible seulement dans l'application", rouvrir: null, prefs: {} });
  });
});
