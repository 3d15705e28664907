// The partial render in Chromium: after random sequences of a user's gestures, the page the
// renders left is exactly the page drawn whole from the same state, in its markup and in what
// assistive technologies read of it.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { suiteNavigateur, ouvrirInterface } from './outils.js';
import { SOURCE_PAGE, planningPartiel, LUNDI, ecart } from './essai-rendu-partiel.js';

describe('le rendu partiel donne la page du rendu entier', () => {
  const suite = suiteNavigateur();

  test('des suites de gestes au hasard, graines fixées', async () => {
    const page = await suite.nouvellePage({ largeur: 1600, hauteur: 1000 });
    await page.clock.setFixedTime(new Date('2026-05-12T10:00:00'));
    await ouvrirInterface(page, suite.adresse);
    await page.evaluate(SOURCE_PAGE);
    await page.evaluate(([p, lundi]) => window.essaiPartiel.preparer(p, lundi), [planningPartiel(), LUNDI]);
    for (const graine of [1, 2, 3, 4, 5, 6]) {
      const r = await page.evaluate((g) => window.essaiPartiel.jouer(g, 60, 2), graine);
      assert.ok(r.partiel === undefined, `graine ${graine}, après ${r.faits.join(' ')} : ${r.partiel && ecart(r.partiel, r.entier)}`);
      // What is read out: the accessibility tree of the page, partial then whole.
      const lu = await page.locator('body').ariaSnapshot();
      await page.evaluate(() => window.essaiPartiel.rendreEnEntier());
      assert.equal(lu, await page.locator('body').ariaSnapshot(), `graine ${graine} : noms accessibles`);
    }
  });
});
