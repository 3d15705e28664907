// The legal-notices window in the page: every component with its licence text, read on first
// opening, keyboard paths in and out, and no accessibility violation.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { servir, suiteNavigateur, ouvrirInterface, auditer } from './outils.js';
import { NOTICES } from '../../interface/licences/notices.js';

describe('la fenêtre des mentions légales', () => {
  const suite = suiteNavigateur();

  async function ouvrir(page, adresse = suite.adresse) {
    await ouvrirInterface(page, adresse);
    await page.click('#reglages');
    await page.click('[data-action=licences]');
  }

  test('⚙ → Licences… montre chaque composant avec le texte entier de sa licence, sans violation', async () => {
    const page = await suite.nouvellePage();
    await ouvrir(page);
    await page.waitForSelector('.licences .notice');
    assert.equal(await page.textContent('#licences-titre'), 'Mentions légales');
    const affiches = await page.$$eval('.notice summary .composant', (l) => l.map((e) => e.textContent));
    assert.deepEqual(affiches, NOTICES.map((n) => n.composant));
    for (const attendu of ['Atkinson Hyperlegible', 'WebKitGTK', 'GTK', 'Zstandard (zstd)', 'JSON for Modern C++ (nlohmann/json)']) {
      assert.ok(affiches.includes(attendu), attendu);
    }
    assert.ok(await page.evaluate(() => document.activeElement.matches('.licences .fermer')), 'le focus est sur Fermer');
    // Each notice unfolds by keyboard (Enter on its summary) and shows its whole text.
    const sommaires = await page.$$('.notice summary');
    for (const sommaire of sommaires) {
      await sommaire.focus();
      await page.keyboard.press('Enter');
    }
    const textes = await page.$$eval('.notice', (l) => l.map((d) => ({ ouvert: d.open, texte: d.querySelector('pre').textContent })));
    assert.deepEqual(textes, NOTICES.map((n) => ({ ouvert: true, texte: n.texte })));
    assert.match(textes[0].texte, /SIL OPEN FONT LICENSE Version 1\.1/);
    assert.deepEqual(await auditer(page, { contexte: '.licences' }), []);
  });

  test('un rendu de plus garde la notice dépliée ; Échap ferme la fenêtre et rend le focus au bouton', async () => {
    const page = await suite.nouvellePage();
    await ouvrir(page);
    await page.waitForSelector('.licences .notice');
    await page.click('.notices li:nth-child(2) summary');
    await page.click('[data-vue=projet]');
    assert.equal(await page.$eval('.notices li:nth-child(2) details', (d) => d.open), true, 'encore dépliée après le rendu');
    await page.focus('.notices li:nth-child(2) pre');
    await page.keyboard.press('Escape');
    assert.equal(await page.$('.licences'), null);
    assert.ok(await page.$('#plateau .grille, #plateau table, #plateau [role=grid]'), 'la grille revient');
    assert.ok(await page.evaluate(() => document.activeElement.matches('[data-action=licences]')), 'le focus revient sur Licences…');
    await page.click('[data-action=licences]');
    await page.click('.licences .fermer');
    assert.equal(await page.$('.licences'), null, 'le bouton Fermer ferme aussi');
  });

  test('en anglais, et quand les textes ne peuvent être lus la fenêtre le dit', async () => {
    const autre = await servir(undefined, { pages: { '/licences/notices.js': 'throw new Error("absent");' } });
    try {
      const page = await suite.nouvellePage({ langue: 'en-GB' });
      await ouvrir(page, autre.adresse);
      await page.waitForFunction(() => document.querySelector('.licences p.aide')?.textContent === 'Text unavailable.');
      assert.equal(await page.textContent('#licences-titre'), 'Legal notices');
      assert.equal(await page.textContent('.licences .fermer'), 'Close');
      assert.equal(await page.getAttribute('.licences .fermer', 'title'), 'Close (Esc)');
      assert.deepEqual(await auditer(page, { contexte: '.licences' }), []);
      await suite.fermerPage(page);
    } finally {
      await autre.fermer();
    }
  });
});
