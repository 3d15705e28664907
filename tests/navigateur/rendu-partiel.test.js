// The partial render in Chromium: after random sequences of a user's gestures, the page the
// renders left is exactly the page drawn whole from the same state, in its markup and in what
// assistive technologies read of it.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { suiteNavigateur, ouvrirInterface } from './outils.js';
import { SOURCE_PAGE, planningPartiel, planningNombreux, LUNDI, ecart } from './essai-rendu-partiel.js';

describe('le rendu partiel donne la page du rendu entier', () => {
  const suite = suiteNavigateur();

  // Hundreds of tasks: the search lists more lines than its first batch.
  for (const [nom, planning, graines, pas] of [
    ['le planning de l’équipe', planningPartiel, [1, 2, 3, 4, 5, 6], 60],
    ['des centaines de tâches', planningNombreux, [7, 8], 40],
  ]) test(`des suites de gestes au hasard, graines fixées : ${nom}`, async () => {
    const page = await suite.nouvellePage({ largeur: 1600, hauteur: 1000 });
    await page.clock.setFixedTime(new Date('2026-05-12T10:00:00'));
    await ouvrirInterface(page, suite.adresse);
    await page.evaluate(SOURCE_PAGE);
    await page.evaluate(([p, lundi]) => window.essaiPartiel.preparer(p, lundi), [planning(), LUNDI]);
    for (const graine of graines) {
      const r = await page.evaluate(([g, n]) => window.essaiPartiel.jouer(g, n, 2), [graine, pas]);
      assert.ok(r.partiel === undefined, `graine ${graine}, après ${r.faits.join(' ')} : ${r.partiel && ecart(r.partiel, r.entier)}`);
      // What is read out: the accessibility tree of the page, partial then whole.
      const lu = await page.locator('body').ariaSnapshot();
      await page.evaluate(() => window.essaiPartiel.rendreEnEntier());
      assert.equal(lu, await page.locator('body').ariaSnapshot(), `graine ${graine} : noms accessibles`);
    }
  });

  // What a render keeps for the next (what the planning alone gives, the post-its a filter took
  // away) must follow the planning, the day, the mode and the filter: after each change, a
  // render that keeps it gives the page of a render that keeps nothing.
  test('ce qu’un rendu garde pour le suivant suit une modification, son annulation, le jour, le mode et le filtre', async () => {
    const page = await suite.nouvellePage({ largeur: 1600, hauteur: 1000 });
    await page.clock.setFixedTime(new Date('2026-05-12T10:00:00'));
    await ouvrirInterface(page, suite.adresse);
    await page.evaluate(SOURCE_PAGE);
    // A task due today, placed today: late from tomorrow on.
    const planning = planningPartiel();
    const due = planning.taches.find((t) => t.statut !== 'fait' && t.placement?.type === 'jour' && t.placement.date === '2026-05-12');
    due.echeance = '2026-05-12';
    await page.evaluate(([p, lundi]) => window.essaiPartiel.preparer(p, lundi), [planning, LUNDI]);
    const comparer = async (quoi) => {
      const partiel = await page.evaluate(() => window.essaiPartiel.texte());
      await page.evaluate(() => window.essaiPartiel.rendreEnEntier());
      const entier = await page.evaluate(() => window.essaiPartiel.texte());
      assert.ok(partiel === entier, `${quoi} : ${partiel !== entier && ecart(partiel, entier)}`);
    };
    const puce = (rang) => page.locator('[data-action=basculer-projet]').nth(rang).click();
    const alertes = () => page.textContent('#nb-alertes');
    await puce(0);
    await comparer('un filtre');
    await puce(0);
    await comparer('le filtre ôté, ses post-it revenus');
    await page.evaluate((id) => window.essaiPartiel.modifier(id, { titre: 'Échue aujourd’hui' }), due.id);
    assert.equal(await page.locator(`#plateau .postit[data-id="${due.id}"] .postit-titre`).textContent(), 'Échue aujourd’hui');
    await comparer('une modification');
    await page.keyboard.press('Control+z');
    await comparer('son annulation');
    const avant = await alertes();
    await page.clock.setFixedTime(new Date('2026-05-13T10:00:00'));
    await puce(1);
    assert.notEqual(await alertes(), avant, 'le lendemain, l’échéance est dépassée');
    await comparer('le lendemain');
    await page.click('[data-mode=calcule]');
    await comparer('le mode calculé');
    await puce(1);
    await comparer('un filtre en mode calculé');
    await page.click('[data-mode=postit]');
    await comparer('le mode post-it');
  });

  test('la liste des résultats montre un premier lot de lignes, puis le suivant, comme le rendu entier', async () => {
    const page = await suite.nouvellePage({ largeur: 1600, hauteur: 1000 });
    await page.clock.setFixedTime(new Date('2026-05-12T10:00:00'));
    await ouvrirInterface(page, suite.adresse);
    await page.evaluate(SOURCE_PAGE);
    await page.evaluate(([p, lundi]) => window.essaiPartiel.preparer(p, lundi), [planningNombreux(), LUNDI]);
    const lignes = () => page.locator('#panneau [data-action=aller-resultat]').count();
    const comparer = async (quoi) => {
      const partiel = await page.evaluate(() => window.essaiPartiel.texte());
      await page.evaluate(() => window.essaiPartiel.rendreEnEntier());
      const entier = await page.evaluate(() => window.essaiPartiel.texte());
      assert.ok(partiel === entier, `${quoi} : ${partiel !== entier && ecart(partiel, entier)}`);
    };
    await page.fill('#recherche', 'Tâche');
    const total = Number((await page.textContent('#panneau .liste-resultats .legende-tri')).match(/\d+/)[0]);
    assert.ok(total > 200 && total < 400, `${total} résultats`);
    assert.equal(await lignes(), 200);
    assert.equal(await page.textContent('[data-action=resultats-suivants]'),
      `Afficher ${total - 200} résultats de plus (${total - 200} non affichés)`);
    await comparer('premier lot');
    const premierNouveau = await page.evaluate(() => window.essaiPartiel.premierDuLotSuivant());
    await page.click('[data-action=resultats-suivants]');
    assert.equal(await lignes(), total);
    assert.equal(await page.evaluate(() => document.activeElement.dataset.valeur), premierNouveau, 'le focus va à la première ligne apportée');
    assert.equal(await page.locator('[data-action=resultats-suivants]').count(), 0);
    await comparer('tout le reste');
    // A new search starts again from the first batch.
    await page.fill('#recherche', 'Tâch');
    assert.equal(await lignes(), 200);
    await comparer('nouvelle recherche');
  });
});
