// Every view of the demonstration plannings, audited by axe-core in both languages, both modes
// and both scales: the page as the user sees it, side panel open, with no violation.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { suiteNavigateur, auditer } from './outils.js';

const DEMONSTRATIONS = new URL('../../demonstrations/', import.meta.url);

// A host that answers what start-up and opening ask.
function installerHote(page) {
  return page.addInitScript(() => {
    window.ostrelHote = {
      async invoquer(commande) {
        if (commande === 'version') return '9.9.9';
        if (commande === 'lire_preferences') return '{}';
        return null;
      },
      ecouter() {},
    };
  });
}

const GRILLES = [
  ['l’équipe', '[data-vue=equipe]'],
  ['le projet', '[data-vue=projet]'],
  ['la personne', '[data-vue=personne]'],
];

describe('aucune violation d’accessibilité dans les vues de la démonstration', () => {
  const suite = suiteNavigateur();

  const ATELIER = 'Démonstration - atelier.ostrel';
  const STUDIO = 'Demonstration - design studio.ostrel';
  for (const [langue, fichier] of [['fr-FR', ATELIER], ['en-GB', STUDIO], ['en-GB', ATELIER], ['fr-FR', STUDIO]]) {
    test(`${fichier} en ${langue} : chaque vue, chaque mode, chaque échelle, et le tableau de bord`, async () => {
      const contenu = await readFile(new URL(fichier, DEMONSTRATIONS), 'utf8');
      const page = await suite.nouvellePage({ langue, largeur: 1440, hauteur: 900 });
      await installerHote(page);
      await page.goto(`${suite.adresse}/index.html`);
      const ouvert = await page.evaluate(async ({ nom, contenu }) => {
        const app = await import('/controleur/etat.js');
        await (await import('/app.js')).pret;
        return (await import('/controleur/fichiers.js')).adopterFichier({ nom, contenu, verrou: null });
      }, { nom: fichier, contenu });
      assert.equal(ouvert, true);
      const constats = [];
      const relever = async (ou) => {
        for (const violation of await auditer(page)) constats.push(`${ou} — ${violation}`);
      };
      for (const mode of ['postit', 'calcule']) {
        for (const echelle of ['jour', 'semaine']) {
          // Scale and mode are chosen from a grid view: the Kanban board has neither.
          await page.click('[data-vue=equipe]');
          await page.click(`[data-mode=${mode}]`);
          await page.click(`[data-echelle=${echelle}]`);
          for (const [nom, bouton] of GRILLES) {
            await page.click(bouton);
            await relever(`${nom}, ${mode}, ${echelle}`);
          }
        }
        await page.click('#bouton-tableau');
        assert.match(await page.textContent('#plateau'), /\S/);
        await relever(`le tableau de bord, ${mode}`);
        await page.click('#bouton-tableau');
      }
      await page.click('[data-vue=kanban]');
      assert.equal(await page.isDisabled('[data-mode=calcule]'), true);
      await relever('le Kanban');
      assert.deepEqual(constats, []);
    });
  }
});
