// The keyboard focus never falls to the page's body: a screen that takes it gives it back to what
// led there — the review of a past meeting, the CSV import preview, a native file dialog given
// up — in Chromium with a host played by the page.
import { describe, test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { suiteNavigateur, auditer } from './outils.js';
import { planningDeplacement } from './essai-deplacement.js';

const CSV = 'Titre;Projet;Durée (h)\nPoncer le capot;Moteur;2\nPeindre le capot;Moteur;3\n';

// The host: the open dialog given up (null), a CSV file chosen for the import.
function installerHote(page) {
  return page.addInitScript((csv) => {
    window.ostrelHote = {
      async invoquer(commande) {
        await new Promise((fait) => setTimeout(fait, 10));
        switch (commande) {
          case 'version': return '9.9.9';
          case 'lire_preferences': return '{}';
          case 'importer_csv': return { nom: 'moteur.csv', contenu: csv };
          default: return null;
        }
      },
      ecouter() {},
    };
  }, CSV);
}

const decrire = (page) => page.evaluate(() => {
  const a = document.activeElement;
  if (!a || a === document.body) return 'body';
  const d = a.dataset;
  return [a.localName, a.id && `#${a.id}`, d.action && `[${d.action}${d.valeur ? `=${d.valeur}` : ''}]`, d.choix && `{${d.choix}}`,
    d.cible && `<${d.cible}:${d.date ?? ''}>`, a.closest('#plateau') ? ' dans le plateau' : a.closest('#panneau') ? ' dans le panneau' : '']
    .filter(Boolean).join('');
});

describe('le focus revient à ce qui a ouvert un écran', () => {
  const suite = suiteNavigateur();
  let page, essai;
  beforeEach(async () => {
    essai = planningDeplacement();
    page = await suite.nouvellePage({ largeur: 1440, hauteur: 900 });
    await installerHote(page);
    await page.goto(`${suite.adresse}/index.html`);
    await page.evaluate(async ([p, debut]) => {
      const app = await import('/controleur/etat.js');
      await (await import('/app.js')).pret;
      app.adopter(p);
      app.etat.debut = debut;
      app.rendre();
    }, [essai.planning, essai.lundi]);
  });

  test('la revue d’une réunion : ouverte au clavier, Échap rend le focus à son bouton « Revoir »', async () => {
    await page.click('#bouton-reunion');
    const revoir = `#panneau [data-action=revoir-reunion][data-valeur="${essai.ids.derniere}"]`;
    await page.focus(revoir);
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(async () => (await import('/controleur/etat.js')).acces.revue() !== null), true);
    assert.notEqual(await decrire(page), 'body', 'pendant la revue');
    await page.keyboard.press('Escape');
    assert.equal(await page.evaluate(async () => (await import('/controleur/etat.js')).acces.revue()), null);
    assert.equal(await decrire(page), `button[revoir-reunion=${essai.ids.derniere}] dans le panneau`);
    // A card opened in the review closes with it.
    await page.keyboard.press('Enter');
    await page.evaluate(async (id) => (await import('/controleur/commandes.js')).lancer('voir-fiche', id), essai.ids.carter);
    await page.focus('#bandeau-info [data-action=revenir-planning]');
    await page.keyboard.press('Enter');
    const apres = await page.evaluate(async () => {
      const app = await import('/controleur/etat.js');
      return [app.acces.revue(), app.etat.selection];
    });
    assert.deepEqual(apres, [null, null]);
    assert.equal(await decrire(page), `button[revoir-reunion=${essai.ids.derniere}] dans le panneau`);
  });

  test('l’aperçu d’un import CSV prend le focus, et Échap le rend au bouton des réglages', async () => {
    await page.click('#reglages');
    await page.focus('#panneau [data-action=importer-csv]:not([data-valeur])');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#plateau .actions-import');
    const dedans = await page.evaluate(() => document.activeElement.closest('#plateau') !== null);
    assert.equal(dedans, true, `le focus est dans l’aperçu (${await decrire(page)})`);
    assert.deepEqual(await auditer(page), []);
    await page.keyboard.press('Escape');
    assert.equal(await page.$('#plateau .actions-import'), null);
    assert.equal(await decrire(page), 'button#reglages');
  });

  // The window gives its focus to the native dialog, then gets it back: what had the focus then
  // has it again, even when the page lost it meanwhile.
  for (const [nom, ouvrir] of [
    ['Ctrl+O depuis une case du planning', async () => {
      await page.focus(`#plateau [data-cible=jour][data-date="${essai.lundi}"]`);
      await page.keyboard.press('Control+o');
    }],
    ['« Ouvrir… » des réglages', async () => {
      await page.click('#reglages');
      await page.focus('#panneau [data-action=ouvrir]');
      await page.keyboard.press('Enter');
    }],
  ]) {
    test(`une boîte de dialogue abandonnée rend le focus : ${nom}`, async () => {
      await ouvrir();
      const avant = await decrire(page);
      assert.notEqual(avant, 'body');
      await page.evaluate(async () => {
        window.dispatchEvent(new FocusEvent('blur'));
        document.activeElement.blur();
        await new Promise((fait) => setTimeout(fait, 30));
        window.dispatchEvent(new FocusEvent('focus'));
      });
      assert.equal(await decrire(page), avant);
    });
  }
});
