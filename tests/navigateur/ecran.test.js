// What the controller shows around the grid, in a plain browser: the status line's life, the
// presentation mode and the way Escape leaves it, and going to an alert.
import { describe, test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { suiteNavigateur, auditer } from './outils.js';
import { INSTANT_ESSAI } from '../date-essai.js';

// Alice has a late task on Monday and twelve hours on each of Monday and Tuesday: overloads,
// which are alerts of a person, without a task.
async function adopterPlanningSurcharge(page) {
  await page.evaluate(async () => {
    const app = await import('/controleur/etat.js');
    await (await import('/app.js')).pret;
    const m = await import('/noyau/modele.js');
    const { aujourdhui, ajouterJours, debutSemaine } = await import('/noyau/calendrier.js');
    const lundi = debutSemaine(aujourdhui(), 1);
    const p = m.planningVide('Essai écran');
    const alice = m.nouvellePersonne({ nom: 'Alice Martin', couleur: '#2f6fdf' });
    const projet = m.nouveauProjet({ nom: 'Moteur', couleur: '#4caf50' });
    p.personnes.push(alice);
    p.projets.push(projet);
    p.taches.push(m.nouvelleTache({ titre: 'Monter le carter', projet: projet.id, personne: alice.id, duree_h: 2,
      placement: m.placementJour(lundi), echeance: ajouterJours(aujourdhui(), -30) }));
    for (const jour of [0, 1]) {
      p.taches.push(m.nouvelleTache({ titre: `Gros chantier ${jour}`, projet: projet.id, personne: alice.id, duree_h: 12,
        placement: m.placementJour(ajouterJours(lundi, jour)) }));
    }
    p.taches.push(m.nouvelleTache({ titre: 'Relire la notice', projet: projet.id, duree_h: 1 }));
    app.adopter(p);
    app.rendre();
  });
}

describe('autour de la grille, dans un navigateur sans hôte', () => {
  const suite = suiteNavigateur();
  let page;
  beforeEach(async () => {
    page = await suite.nouvellePage();
  });

  const ouvrir = async () => {
    await page.goto(`${suite.adresse}/index.html`);
    await page.evaluate(async () => (await import('/app.js')).pret);
  };
  const ligneEtat = () => page.textContent('#message');
  const etat = (champ) => page.evaluate(async (c) => (await import('/controleur/etat.js')).etat[c], champ);
  const enPresentation = () => page.evaluate(() => document.body.classList.contains('presentation'));

  test('un message de la ligne d’état s’efface le temps de le lire après le dernier message, 3,5 s au moins', async () => {
    await page.clock.install({ time: INSTANT_ESSAI });
    await ouvrir();
    // Time stands still from here; the welcome message's own wait runs out in the jump.
    await page.clock.pauseAt(await page.evaluate(() => Date.now() + 60000));
    assert.equal(await ligneEtat(), '');
    const duree = async () => page.evaluate(async (texte) => (await import('/noyau/lecture.js')).dureeLecture(texte), await ligneEtat());
    await page.click('[data-mode=calcule]');
    assert.match(await ligneEtat(), /^Mode Calculé/);
    const calcule = await duree();
    assert.ok(calcule > 6000, `la phrase du mode Calculé, longue, reste plus de 6 s (${calcule} ms)`);
    await page.clock.runFor(calcule - 100);
    assert.match(await ligneEtat(), /^Mode Calculé/);
    await page.clock.runFor(200);
    assert.equal(await ligneEtat(), '');
    // A new message starts the wait again, for its own length.
    await page.click('[data-mode=postit]');
    await page.clock.runFor(3000);
    await page.click('[data-mode=calcule]');
    await page.clock.runFor(calcule - 100);
    assert.match(await ligneEtat(), /^Mode Calculé/);
    await page.clock.runFor(200);
    assert.equal(await ligneEtat(), '');
    // A short one gets the minimum.
    await page.evaluate(async () => (await import('/controleur/etat.js')).message('Annulé : essai.'));
    await page.clock.runFor(3400);
    assert.equal(await ligneEtat(), 'Annulé : essai.');
    await page.clock.runFor(200);
    assert.equal(await ligneEtat(), '');
  });

  test('le mode présentation cache la légende des symboles, le nom du planning avec l’état de son fichier, l’export, annuler et rétablir', async () => {
    await ouvrir();
    const caches = ['.legende-symboles', '#nom-planning', '#etat-fichier', '#exporter', '#annuler', '#retablir'];
    const montres = ['#presentation', '[data-vue=equipe]', '#aujourdhui', '#compteur-alertes', '#plateau'];
    const visibles = (selecteurs) => Promise.all(selecteurs.map((s) => page.isVisible(s)));
    assert.deepEqual(await visibles(caches), caches.map(() => true));
    await page.click('#presentation');
    await page.waitForFunction(() => document.body.classList.contains('presentation'));
    assert.deepEqual(await visibles(caches), caches.map(() => false));
    assert.deepEqual(await visibles(montres), montres.map(() => true), 'les vues, la période et les compteurs restent');
    assert.deepEqual(await auditer(page), []);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.body.classList.contains('presentation'));
    assert.deepEqual(await visibles(caches), caches.map(() => true));
  });

  // F11 hides what has the focus (the export button, the panel): the focus goes to the button
  // that leaves the mode instead of dropping to the page.
  for (const [quoi, focaliser] of [
    ['le bouton d’export', () => page.focus('#exporter')],
    ['un contrôle du panneau', async () => { await page.click('#reglages'); await page.focus('#panneau button'); }],
  ]) {
    test(`F11 avec le focus sur ${quoi} le donne au bouton du mode présentation`, async () => {
      await ouvrir();
      await focaliser();
      await page.keyboard.press('F11');
      await page.waitForFunction(() => document.body.classList.contains('presentation'));
      assert.equal(await page.evaluate(() => document.activeElement?.id), 'presentation');
    });
  }

  for (const [ecran, ouvrirEcran] of [
    ['l’écran des réglages', () => page.click('#reglages')],
    ['la fiche d’une tâche', () => page.click('#plateau .postit')],
    ['l’écran d’export', () => page.click('#exporter')],
  ]) {
    test(`avec ${ecran} dans le panneau, un seul Échap sort du mode présentation et le retrouve ensuite`, async () => {
      await ouvrir();
      await adopterPlanningSurcharge(page);
      await ouvrirEcran();
      const avant = await page.evaluate(async () => {
        const { etat } = await import('/controleur/etat.js');
        return { apropos: etat.apropos, selection: etat.selection, exporter: etat.exporter };
      });
      assert.ok(avant.apropos || avant.selection || avant.exporter, 'l’écran est ouvert');
      await page.click('#presentation');
      await page.waitForFunction(() => document.body.classList.contains('presentation'));
      assert.equal(await page.isVisible('#panneau'), false);
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => !document.body.classList.contains('presentation'), null, { timeout: 2000 });
      assert.equal(await enPresentation(), false);
      assert.equal(await page.isVisible('#panneau'), true);
      assert.deepEqual(await page.evaluate(async () => {
        const { etat } = await import('/controleur/etat.js');
        return { apropos: etat.apropos, selection: etat.selection, exporter: etat.exporter };
      }), avant);
    });
  }

  test('aller vers une surcharge ferme la fiche d’une autre tâche ; vers une alerte de tâche, ouvre la sienne', async () => {
    await ouvrir();
    await adopterPlanningSurcharge(page);
    const notice = await page.evaluate(async () => {
      const app = await import('/controleur/etat.js');
      const tache = app.contexte().planning.taches.find((x) => x.titre === 'Relire la notice');
      (await import('/controleur/navigation.js')).selectionner(tache.id);
      return tache.id;
    });
    assert.equal(await etat('selection'), notice);
    const evidence = await page.evaluate(async () => {
      const app = await import('/controleur/etat.js');
      const surcharge = app.contexte().alertes.find((e) => !e.alerte.tache && e.alerte.personne);
      (await import('/controleur/navigation.js')).allerVers(surcharge);
      return app.etat.evidence;
    });
    assert.equal(evidence.tache, null);
    assert.ok(evidence.personne);
    assert.equal(await etat('selection'), null);
    assert.equal(await page.isVisible('#panneau [role=tablist]'), true, 'le panneau montre ses listes');
    assert.match(await page.textContent('#bandeau-info'), /Surcharge/);

    const tache = await page.evaluate(async () => {
      const app = await import('/controleur/etat.js');
      const entree = app.contexte().alertes.find((e) => e.alerte.tache);
      (await import('/controleur/navigation.js')).allerVers(entree);
      return entree.alerte.tache;
    });
    assert.equal(await etat('selection'), tache);
  });
});
