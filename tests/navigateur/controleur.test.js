// The controller in a plain browser, without a host: what needs the host says so, and every
// display command, key and panel toggle still works.
import { describe, test, before, after, beforeEach, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { servir, lancerNavigateur, nouvellePage } from './outils.js';

// Builds a small planning in the page itself, with the model's constructors, and adopts it.
async function adopterPlanningDEssai(page) {
  await page.evaluate(async () => {
    const app = await import('/app.js');
    await app.pret;
    const m = await import('/noyau/modele.js');
    const { aujourdhui, ajouterJours, debutSemaine } = await import('/noyau/calendrier.js');
    const lundi = debutSemaine(aujourdhui(), 1);
    const p = m.planningVide('Essai navigateur');
    const alice = m.nouvellePersonne({ nom: 'Alice Martin', couleur: '#2f6fdf' });
    const projet = m.nouveauProjet({ nom: 'Moteur', couleur: '#4caf50' });
    p.personnes.push(alice);
    p.projets.push(projet);
    // Une tâche en retard lève une alerte : échéance passée.
    p.taches.push(m.nouvelleTache({ titre: 'Monter le carter', projet: projet.id, personne: alice.id, duree_h: 2,
      placement: m.placementJour(lundi), echeance: ajouterJours(aujourdhui(), -30) }));
    p.taches.push(m.nouvelleTache({ titre: 'Relire la notice', projet: projet.id, duree_h: 1 }));
    app.adopter(p);
    app.rendre();
  });
}

describe('le contrôleur dans un navigateur, sans hôte', () => {
  let serveur, navigateur, page;
  before(async () => { [serveur, navigateur] = await Promise.all([servir(), lancerNavigateur()]); });
  after(async () => { await navigateur?.close(); await serveur?.fermer(); });
  beforeEach(async () => {
    page = await nouvellePage(navigateur);
    await page.goto(`${serveur.adresse}/index.html`);
    await page.waitForFunction(() => document.getElementById('message').textContent !== '');
  });
  afterEach(async () => {
    assert.deepEqual(page.violations, []);
    assert.deepEqual(page.erreurs, []);
    await page.context().close();
  });

  const texte = (selecteur) => page.textContent(selecteur);
  const ouvert = () => page.evaluate(() => !document.getElementById('panneau').hidden);

  test('ce qui demande l’hôte le dit dans la ligne d’état', async () => {
    assert.match(await texte('#message'), /^Nouveau planning, pas encore enregistré/);
    await page.keyboard.press('Control+o');
    assert.match(await texte('#message'), /utilisez l'application pour ouvrir un planning/);
    await page.keyboard.press('Control+s');
    assert.match(await texte('#message'), /rien n'est enregistré/);
    await page.click('#reglages');
    assert.equal(await page.isDisabled('[data-action=ouvrir]'), true);
    assert.match(await texte('#panneau'), /Page ouverte dans un navigateur/);
  });

  test('le bouton des alertes ouvre puis ferme le panneau ; un autre onglet y passe sans le fermer', async () => {
    await adopterPlanningDEssai(page);
    // Échéance dépassée, et placée après son échéance.
    assert.equal(await texte('#nb-alertes'), '2');
    await page.click('#compteur-alertes');
    assert.equal(await ouvert(), true);
    assert.equal(await page.getAttribute('[data-action=onglet][data-valeur=alertes]', 'aria-selected'), 'true');
    await page.click('#compteur-alertes');
    assert.equal(await ouvert(), false);
    await page.click('#compteur-alertes');
    await page.click('#bouton-afaire');
    assert.equal(await ouvert(), true);
    assert.equal(await page.getAttribute('[data-action=onglet][data-valeur=afaire]', 'aria-selected'), 'true');
    assert.equal(await texte('#nb-afaire'), '1');
  });

  test('Échap ferme d’abord l’alerte mise en évidence, puis la fiche', async () => {
    await adopterPlanningDEssai(page);
    await page.evaluate(async () => {
      const app = await import('/app.js');
      app.allerVers(app.contexte().alertes[0]);
    });
    assert.equal(await page.isVisible('#bandeau-info'), true);
    assert.match(await texte('#bandeau-info'), /Monter le carter/);
    await page.keyboard.press('Escape');
    assert.equal(await page.isVisible('#bandeau-info'), false);
    assert.equal(await page.evaluate(async () => (await import('/app.js')).etat.selection !== null), true, 'la fiche reste ouverte');
    await page.keyboard.press('Escape');
    assert.equal(await page.evaluate(async () => (await import('/app.js')).etat.selection), null);
    await page.keyboard.press('Escape'); // rien d’ouvert : rien ne se passe
  });

  test('la recherche ouvre l’onglet des résultats et Échap la vide', async () => {
    await adopterPlanningDEssai(page);
    await page.click('#bouton-afaire'); // ferme le panneau
    await page.keyboard.press('Control+f');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'recherche');
    await page.keyboard.type('carter');
    assert.equal(await ouvert(), true);
    assert.equal(await page.getAttribute('[data-action=onglet][data-valeur=resultats]', 'aria-selected'), 'true');
    assert.equal(await page.locator('#plateau .postit.trouvee').count(), 1);
    await page.keyboard.press('Escape');
    assert.equal(await page.inputValue('#recherche'), '');
    assert.equal(await page.locator('[data-action=onglet][data-valeur=resultats]').count(), 0);
  });

  test('les vues, l’échelle, la période et Ctrl+Z / Ctrl+Y marchent sans hôte', async () => {
    await adopterPlanningDEssai(page);
    const titres = () => page.locator('#plateau .postit .postit-titre').allTextContents();
    assert.deepEqual(await titres(), ['Monter le carter']);
    await page.click('#suivant');
    assert.deepEqual(await titres(), []);
    await page.click('#aujourdhui');
    await page.click('[data-vue=kanban]');
    assert.deepEqual((await titres()).sort(), ['Monter le carter', 'Relire la notice']);
    assert.equal(await page.isDisabled('#precedent'), true);
    await page.click('[data-vue=equipe]');
    const fait = await page.evaluate(async () => {
      const app = await import('/app.js');
      const { modifierTache } = await import('/noyau/historique.js');
      const p = app.contexte().planning;
      return app.executer('modifier le titre', modifierTache(p, p.taches[0].id, { titre: 'Carter neuf' }));
    });
    assert.equal(fait, true);
    assert.deepEqual(await titres(), ['Carter neuf']);
    assert.match(await page.getAttribute('#annuler', 'title'), /^Annuler : modifier le titre/);
    await page.keyboard.press('Control+z');
    assert.deepEqual(await titres(), ['Monter le carter']);
    assert.match(await texte('#message'), /^Annulé : modifier le titre/);
    await page.keyboard.press('Control+y');
    assert.deepEqual(await titres(), ['Carter neuf']);
    await page.keyboard.press('Control+Shift+z');
    assert.match(await texte('#message'), /^Rétabli|^Annulé/);
  });

  test('une modification refusée est dite et ne change rien', async () => {
    await adopterPlanningDEssai(page);
    const r = await page.evaluate(async () => {
      const app = await import('/app.js');
      const { modifierTache } = await import('/noyau/historique.js');
      const { ecrirePlanning } = await import('/noyau/validation.js');
      const p = app.contexte().planning;
      const avant = ecrirePlanning(p);
      const ok = app.executer('vider le titre', modifierTache(p, p.taches[0].id, { titre: '' }));
      return { ok, inchange: ecrirePlanning(app.contexte().planning) === avant, message: document.getElementById('message').textContent };
    });
    assert.equal(r.ok, false);
    assert.equal(r.inchange, true);
    assert.match(r.message, /^Modification refusée : /);
  });

  test('le mode présentation passe le navigateur en plein écran et ferme le panneau', async () => {
    await page.click('#presentation');
    await page.waitForFunction(() => document.fullscreenElement !== null);
    assert.equal(await page.evaluate(() => document.body.classList.contains('presentation')), true);
    assert.equal(await ouvert(), false);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.body.classList.contains('presentation'));
    assert.equal(await ouvert(), true);
  });
});
