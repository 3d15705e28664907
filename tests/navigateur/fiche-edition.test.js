// The task card edited in the real page: each of its values is changed, seen on the card and in
// the grid, then undone; the refusals keep the field with what was typed; tasks are created by
// the panel's button and by a double click on a cell; and the first steps from an empty planning,
// up to a person's absence and a bridge day seen by the grid and Calculated mode.
import { describe, test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { suiteNavigateur, ouvrirInterface, auditer } from './outils.js';
import { adopterEquipe, planning, texteDe, messageAffiche, edition, ouvrirReglages, ouvrirFiche, saisir } from './essai-edition.js';

const tacheDe = async (page, id) => (await planning(page)).taches.find((x) => x.id === id);

async function ouvrirCarte(page, id) {
  await page.evaluate(async (tache) => {
    const app = await import('/controleur/etat.js');
    Object.assign(app.etat, { apropos: false, exporter: null, projetOuvert: null, personneOuverte: null, edition: null, decoupe: false,
      selection: tache, panneauOuvert: true });
    app.rendre();
  }, id);
  await page.waitForSelector('#panneau .fiche');
}

// The dates where a task shows in the grid: its post-it, then in Calculated mode its other parts.
function datesMontrees(page, id) {
  return page.evaluate((tache) => {
    const cases = [...document.querySelectorAll('#plateau .case.jour[data-date]')];
    return cases.filter((c) => [...c.querySelectorAll('.postit[data-id], .morceau[data-valeur]')]
      .some((e) => (e.dataset.id ?? e.dataset.valeur) === tache)).map((c) => c.dataset.date);
  }, id);
}

// A coming week whose Monday to Friday are all worked days of the team (no public holiday).
function semaineOuvree(page) {
  return page.evaluate(async () => {
    const app = await import('/controleur/etat.js');
    const { aujourdhui, ajouterJours, debutSemaine, capaciteJour } = await import('/noyau/calendrier.js');
    const p = app.acces.planning();
    let lundi = ajouterJours(debutSemaine(aujourdhui(), 1), 7);
    while (![0, 1, 2, 3, 4, 7].every((k) => capaciteJour(p, null, ajouterJours(lundi, k)) > 0)) lundi = ajouterJours(lundi, 7);
    const jours = [0, 1, 2, 3, 4, 7].map((k) => ajouterJours(lundi, k));
    return { lundi, mardi: jours[1], mercredi: jours[2], jeudi: jours[3], vendredi: jours[4], lundiSuivant: jours[5] };
  });
}

async function montrerSemaine(page, lundi) {
  await page.evaluate(async (debut) => {
    const app = await import('/controleur/etat.js');
    app.etat.debut = debut;
    app.rendre();
  }, lundi);
}

describe('la fiche de la tâche se modifie en place', () => {
  const suite = suiteNavigateur();
  let page;
  beforeEach(async () => {
    page = await suite.nouvellePage();
    await ouvrirInterface(page, suite.adresse);
  });

  test('chaque valeur de la fiche se change, se voit sur la fiche et dans le planning, puis s’annule', async () => {
    const ids = await adopterEquipe(page);
    const autre = await page.evaluate(async (projet) => {
      const app = await import('/controleur/etat.js');
      const m = await import('/noyau/modele.js');
      const { creerObjet } = await import('/noyau/historique.js');
      const tache = m.nouvelleTache({ titre: 'Tracer le plan', projet, personne: null, placement: null });
      app.executer('créer', creerObjet('taches', tache));
      return tache.id;
    }, ids.moteur);
    const postit = `#plateau .postit[data-id="${ids.tache}"]`;
    const sur = (quoi) => async () => {
      for (const [action, valeur] of quoi) await page.click(`#panneau [data-action="${action}"][data-valeur="${valeur}"]`);
    };
    // [ce que l'on fait, lecture dans la tâche, avant, après, ce qui se voit ensuite]
    const cas = [
      ['titre', () => saisir(page, 'titre', '  Monter   le carter B '), (x) => x.titre, 'Monter le carter', 'Monter le carter B',
        async () => assert.match(await texteDe(page, postit), /Monter le carter B/)],
      ['durée', () => saisir(page, 'duree', '10,5 h'), (x) => x.duree_h, 14, 10.5,
        async () => assert.equal((await texteDe(page, '#panneau [data-editer=duree]')).trim(), '10,5 h')],
      ['durée effacée', () => saisir(page, 'duree', ''), (x) => x.duree_h, 14, null,
        async () => assert.equal((await texteDe(page, '#panneau [data-editer=duree]')).trim(), 'non renseignée')],
      ['échéance tapée', async () => {
        await page.click('[data-editer=echeance]');
        await page.fill('[data-saisie=echeance]', ids.mercredi);
        await page.press('[data-saisie=echeance]', 'Enter');
      }, (x) => x.echeance, null, ids.mercredi, async () => assert.notEqual((await texteDe(page, '#panneau [data-editer=echeance]')).trim(), 'aucune')],
      ['description', () => saisir(page, 'description', ' Deux vis\nà changer ', 'Control+Enter'), (x) => x.description, '', 'Deux vis\nà changer',
        async () => assert.match(await texteDe(page, '#panneau .description'), /Deux vis/)],
      ['étiquettes', () => saisir(page, 'etiquette', 'achat,  client ; achat'), (x) => x.etiquettes, [], ['achat', 'client'],
        async () => assert.equal(await page.locator('#panneau [data-action=retirer-etiquette]').count(), 2)],
      ['projet', () => page.selectOption('[data-choix=projet]', ids.banc), (x) => x.projet, ids.moteur, ids.banc,
        async () => assert.equal(await messageAffiche(page), '« Monter le carter » est maintenant dans le projet « Banc de test ».')],
      ['personne', () => page.selectOption('[data-choix=personne]', ids.bruno), (x) => x.personne, ids.alice, ids.bruno, async () => {
        assert.match(await messageAffiche(page), /^« Monter le carter » → Bruno, /);
        assert.equal(await page.locator(`#plateau .case[data-ligne="${ids.bruno}"] .postit[data-id="${ids.tache}"]`).count(), 1);
      }],
      ['sans personne', () => page.selectOption('[data-choix=personne]', ''), (x) => [x.personne, x.placement], [ids.alice, { type: 'jour', date: ids.lundi }],
        [null, null], async () => assert.equal(await page.locator(postit).count(), 0, 'sans personne, plus de date : hors de la grille')],
      ['statut', sur([['statut', 'en_cours']]), (x) => x.statut, 'a_faire', 'en_cours',
        async () => assert.equal(await page.getAttribute('#panneau [data-action=statut][data-valeur=en_cours]', 'aria-pressed'), 'true')],
      ['priorité', sur([['priorite', 'haute']]), (x) => x.priorite, 'moyenne', 'haute',
        async () => assert.equal(await page.getAttribute('#panneau [data-action=priorite][data-valeur=haute]', 'aria-pressed'), 'true')],
      ['dépendance', async () => {
        await page.focus('[data-choix="dependance.ajout"]');
        await page.selectOption('[data-choix="dependance.ajout"]', autre);
      }, (x) => x.dependances, [], [autre],
        async () => assert.equal(await page.locator(`#panneau [data-action=retirer-dependance][data-valeur="${autre}"]`).count(), 1)],
    ];
    for (const [nom, faire, lire, avant, apres, verifier] of cas) {
      await ouvrirCarte(page, ids.tache);
      assert.deepEqual(lire(await tacheDe(page, ids.tache)), avant, `${nom} avant`);
      await faire();
      assert.deepEqual(lire(await tacheDe(page, ids.tache)), apres, `${nom} après`);
      assert.equal(await edition(page), null, `${nom} : rien ne reste ouvert`);
      await verifier();
      await page.keyboard.press('Control+z');
      assert.deepEqual(lire(await tacheDe(page, ids.tache)), avant, `${nom} annulé`);
      assert.match(await messageAffiche(page), /^Annulé : /, nom);
    }
  });

  test('retirer une échéance, une étiquette, une dépendance ; découper en parts', async () => {
    const ids = await adopterEquipe(page);
    const avant = await page.evaluate(async ({ tache, moteur }) => {
      const app = await import('/controleur/etat.js');
      const m = await import('/noyau/modele.js');
      const { creerObjet, modifierTache } = await import('/noyau/historique.js');
      const p = app.acces.planning();
      const autre = m.nouvelleTache({ titre: 'Tracer le plan', projet: moteur, personne: null, placement: null });
      app.executer('créer', creerObjet('taches', autre));
      app.executer('valeurs', modifierTache(p, tache, { echeance: '2030-01-04', etiquettes: ['achat', 'client'], dependances: [autre.id] }));
      return autre.id;
    }, ids);
    await ouvrirCarte(page, ids.tache);
    await page.click('#panneau [data-action=effacer-echeance]');
    assert.equal((await tacheDe(page, ids.tache)).echeance, null);
    await page.click('#panneau [data-action=retirer-etiquette][data-valeur=achat]');
    assert.deepEqual((await tacheDe(page, ids.tache)).etiquettes, ['client']);
    await page.click(`#panneau [data-action=retirer-dependance][data-valeur="${avant}"]`);
    assert.deepEqual((await tacheDe(page, ids.tache)).dependances, []);
    // Découper en 3 : 14 h font 5 + 4,5 + 4,5, posées au même endroit.
    await page.click('#panneau [data-action=decouper]');
    await page.selectOption('#panneau [name=decoupe-parts]', '3');
    await page.click('#panneau [data-action=valider-decoupe]');
    assert.equal(await messageAffiche(page),
      "« Monter le carter » découpée en 3 parts, posées au même endroit : glissez-les vers d'autres personnes ou d'autres jours (Ctrl+Z pour annuler).");
    const parts = (await planning(page)).taches.filter((x) => x.titre.startsWith('Monter le carter'));
    assert.deepEqual(parts.map((x) => [x.titre, x.duree_h, x.placement?.date]), [
      ['Monter le carter (1/3)', 5, ids.lundi], ['Monter le carter (2/3)', 4.5, ids.lundi], ['Monter le carter (3/3)', 4.5, ids.lundi]]);
    assert.equal(await page.locator(`#plateau .case[data-date="${ids.lundi}"][data-ligne="${ids.alice}"] .postit`).count(), 3);
    assert.equal(await page.locator('#panneau [name=decoupe-parts]').count(), 0, 'le formulaire se ferme');
    await page.keyboard.press('Control+z');
    assert.equal((await planning(page)).taches.filter((x) => x.titre.startsWith('Monter le carter')).length, 1);
    for (let i = 0; i < 3; i++) await page.keyboard.press('Control+z');
    const remise = await tacheDe(page, ids.tache);
    assert.deepEqual([remise.echeance, remise.etiquettes, remise.dependances], ['2030-01-04', ['achat', 'client'], [avant]]);
  });

  test('une valeur refusée de la fiche laisse le champ ouvert avec le texte tapé, dit pourquoi et ne change rien', async () => {
    const ids = await adopterEquipe(page);
    const duree = "Durée en heures, par pas de 0,5 (ex. 2 ou 1,5) ; laisser vide si elle n'est pas connue.";
    const cas = [
      ['titre', '   ', 'Le titre ne peut pas être vide.'],
      ['duree', '1,25', duree],
      ['duree', '0', duree],
      ['duree', '1001', duree],
      ['duree', 'deux', duree],
      ['etiquette', 'x'.repeat(41), /^Étiquette trop longue/],
    ];
    await ouvrirCarte(page, ids.tache);
    const avant = JSON.stringify(await planning(page));
    for (const [nom, texte, attendu] of cas) {
      await saisir(page, nom, texte);
      if (typeof attendu === 'string') assert.equal(await messageAffiche(page), attendu, `${nom} « ${texte} »`);
      else assert.match(await messageAffiche(page), attendu, nom);
      assert.equal(await edition(page), nom, `${nom} : le champ reste ouvert`);
      assert.equal(await page.inputValue(`[data-saisie="${nom}"]`), texte, `${nom} : le texte tapé reste`);
      await page.waitForFunction((n) => document.activeElement?.dataset.saisie === n, nom);
      await page.keyboard.press('Escape');
      assert.equal(await edition(page), null);
      assert.equal(JSON.stringify(await planning(page)), avant, `${nom} : rien n’a changé`);
    }
    // A date half typed is refused, not read as "no deadline".
    await page.click('[data-editer=echeance]');
    await page.focus('[data-saisie=echeance]');
    await page.keyboard.type('12');
    await page.keyboard.press('Enter');
    assert.equal(await messageAffiche(page), 'Date attendue (JJ/MM/AAAA, ou JJ/MM pour cette année).');
    assert.equal(await edition(page), 'echeance');
    await page.keyboard.press('Escape');
    // A dependency that would close a loop is refused with its reason.
    const refus = await page.evaluate(async (tache) => {
      const app = await import('/controleur/etat.js');
      const m = await import('/noyau/modele.js');
      const { creerObjet } = await import('/noyau/historique.js');
      const p = app.acces.planning();
      const apres = m.nouvelleTache({ titre: 'Essayer le carter', projet: p.taches[0].projet, personne: null, placement: null });
      apres.dependances = [tache];
      app.executer('créer', creerObjet('taches', apres));
      const e = await import('/controleur/commandes.js');
      e.lancer('dependance.ajout', apres.id);
      return { message: document.getElementById('message').textContent, deps: app.acces.planning().taches[0].dependances };
    }, ids.tache);
    assert.match(refus.message, /^Dépendance refusée : /);
    assert.deepEqual(refus.deps, []);
    assert.equal(await page.isDisabled('#annuler'), false);
  });

  test('un clic sur un autre post-it pendant la saisie applique la valeur ; refusée, elle reste et la fiche aussi', async () => {
    const ids = await adopterEquipe(page);
    const autre = await page.evaluate(async ({ moteur, bruno, mardi }) => {
      const app = await import('/controleur/etat.js');
      const m = await import('/noyau/modele.js');
      const { creerObjet } = await import('/noyau/historique.js');
      const tache = m.nouvelleTache({ titre: 'Roder le moteur', projet: moteur, personne: bruno, placement: m.placementJour(mardi) });
      app.executer('créer', creerObjet('taches', tache));
      return tache.id;
    }, ids);
    await ouvrirCarte(page, ids.tache);
    await page.click('[data-editer=titre]');
    await page.fill('[data-saisie=titre]', 'Monter le carter neuf');
    await page.click(`#plateau .postit[data-id="${autre}"]`);
    assert.equal((await tacheDe(page, ids.tache)).titre, 'Monter le carter neuf');
    assert.equal(await page.evaluate(async () => (await import('/controleur/etat.js')).etat.selection), autre, 'the other card opens');
    await page.click('[data-editer=titre]');
    await page.fill('[data-saisie=titre]', ' ');
    await page.click(`#plateau .postit[data-id="${ids.tache}"]`);
    assert.equal(await messageAffiche(page), 'Le titre ne peut pas être vide.');
    assert.equal((await tacheDe(page, autre)).titre, 'Roder le moteur');
    assert.deepEqual(await page.evaluate(async () => {
      const app = await import('/controleur/etat.js');
      return [app.etat.selection, app.etat.edition, document.activeElement.dataset.saisie];
    }), [autre, 'titre', 'titre'], 'the card and its field stay');
    assert.equal(await page.inputValue('[data-saisie=titre]'), ' ');
  });

  test('créer une tâche : un double clic sur une case, la vue Projet, le bouton du panneau, une colonne du Kanban, sans projet', async () => {
    const ids = await adopterEquipe(page);
    const semaine = await semaineOuvree(page);
    await montrerSemaine(page, semaine.lundi);
    await page.dblclick(`#plateau .case.jour[data-ligne="${ids.bruno}"][data-date="${semaine.jeudi}"]`);
    assert.equal(await page.evaluate(() => document.activeElement.dataset.saisie), 'titre', 'le titre est à taper aussitôt');
    await page.keyboard.type('Régler le banc');
    await page.keyboard.press('Enter');
    let p = await planning(page);
    const creee = p.taches.at(-1);
    assert.deepEqual([creee.titre, creee.personne, creee.placement, creee.projet], ['Régler le banc', ids.bruno, { type: 'jour', date: semaine.jeudi }, ids.banc]);
    assert.equal(await page.locator(`#plateau .case[data-ligne="${ids.bruno}"][data-date="${semaine.jeudi}"] .postit[data-id="${creee.id}"]`).count(), 1);
    // Project view: the task goes to that project's "To schedule", with a word on what to do next.
    await page.click('[data-vue=projet]');
    await page.dblclick(`#plateau .case.jour[data-ligne="${ids.moteur}"][data-date="${semaine.mardi}"]`);
    await page.keyboard.press('Escape');
    p = await planning(page);
    assert.deepEqual([p.taches.at(-1).projet, p.taches.at(-1).personne, p.taches.at(-1).placement], [ids.moteur, null, null]);
    assert.match(await messageAffiche(page), /^Tâche créée dans « À planifier » de ce projet/);
    // The panel's button: no person, no date, the project of the last task created.
    await page.click('[data-action=fermer-fiche]');
    await page.click('#panneau [data-action=nouvelle-tache]');
    await page.keyboard.press('Enter');
    p = await planning(page);
    assert.deepEqual([p.taches.at(-1).titre, p.taches.at(-1).projet, p.taches.at(-1).personne, p.taches.at(-1).placement],
      ['Nouvelle tâche', ids.moteur, null, null]);
    // A double click on a post-it opens it, and creates nothing.
    const nombre = p.taches.length;
    await page.dblclick(`#plateau .postit[data-id="${creee.id}"]`);
    assert.equal((await planning(page)).taches.length, nombre);
    // Nor does a double click that drops a task held for placement, nor one during a review.
    await page.click('[data-vue=equipe]');
    await ouvrirCarte(page, creee.id);
    await page.click('#panneau [data-action=planifier]');
    await page.dblclick(`#plateau .case.jour[data-ligne="${ids.alice}"][data-date="${semaine.vendredi}"]`);
    p = await planning(page);
    assert.deepEqual([p.taches.length, p.taches.find((x) => x.id === creee.id).placement], [nombre, { type: 'jour', date: semaine.vendredi }]);
    await page.dblclick(`#plateau .case.jour[data-ligne="${ids.alice}"][data-date="${semaine.jeudi}"]`);
    assert.equal((await planning(page)).taches.length, nombre + 1, 'the next double click creates again');
    await page.keyboard.press('Escape');
    await page.keyboard.press('Control+z');
    await page.evaluate(async () => {
      const app = await import('/controleur/etat.js');
      const { nouvelleReunion } = await import('/noyau/reunions.js');
      const { creerObjet } = await import('/noyau/historique.js');
      const reunion = nouvelleReunion(app.acces.planning(), 'Point', '2026-12-21', '09:00');
      app.executer('clore', creerObjet('reunions', reunion));
    });
    await page.click('#bouton-reunion');
    await page.click('[data-action=revoir-reunion]');
    const revue = await page.locator('#plateau .case.jour[data-cible=jour]').first();
    await revue.dblclick();
    assert.equal((await planning(page)).taches.length, nombre, 'nothing is created during a review');
    await page.click('[data-action=revenir-planning]');
    await page.click('#panneau [data-action=onglet][data-valeur=afaire]');
    // Kanban: the column gives its status, the person filter its person.
    await page.click('[data-vue=kanban]');
    await page.click(`[data-action=filtre-personne-kanban][data-valeur="${ids.alice}"]`);
    await page.dblclick('#plateau [data-cible=kanban][data-statut=bloque]', { position: { x: 20, y: 60 } });
    await page.keyboard.press('Enter');
    p = await planning(page);
    const bloquee = p.taches.at(-1);
    assert.deepEqual([p.taches.length, bloquee.statut, bloquee.personne, bloquee.placement, bloquee.projet], [nombre + 1, 'bloque', ids.alice, null, ids.moteur]);
    assert.equal(bloquee.statut_depuis, await page.evaluate(async () => (await import('/noyau/calendrier.js')).aujourdhui()));
    // Created "to do", a task has no status date: it has not moved yet.
    await page.dblclick('#plateau [data-cible=kanban][data-statut=a_faire] .kanban-entete');
    await page.keyboard.press('Enter');
    const aFaire = (await planning(page)).taches.at(-1);
    assert.deepEqual([aFaire.statut, aFaire.statut_depuis, aFaire.personne], ['a_faire', null, ids.alice]);
    // With no project left, creating a task says what to do first.
    await page.evaluate(async () => {
      const app = await import('/controleur/etat.js');
      app.adopter((await import('/noyau/modele.js')).planningVide('Vide'));
      app.rendre();
    });
    await page.click('#panneau [data-action=nouvelle-tache]');
    assert.equal(await messageAffiche(page), "Créez d'abord un projet (bouton ⚙, section Projets).");
    assert.equal((await planning(page)).taches.length, 0);
  });

  test('au clavier seul : créer une tâche, lui donner un titre et une durée, puis la poser sur une case', async () => {
    await adopterEquipe(page);
    await page.focus('#panneau [data-action=nouvelle-tache]');
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => document.activeElement.dataset.saisie), 'titre');
    await page.keyboard.type('Graisser le banc');
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => document.activeElement.dataset.editer), 'titre', 'le focus revient sur le titre');
    let creee = (await planning(page)).taches.at(-1);
    assert.deepEqual([creee.titre, creee.placement], ['Graisser le banc', null]);
    for (let i = 0; i < 30 && (await page.evaluate(() => document.activeElement.dataset.editer)) !== 'duree'; i++) await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    await page.keyboard.type('3');
    await page.keyboard.press('Enter');
    for (let i = 0; i < 40 && (await page.evaluate(() => document.activeElement.dataset.action)) !== 'planifier'; i++) await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.dataset.action), 'planifier', '« Planifier… » atteint au clavier');
    await page.keyboard.press('Enter');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('Enter');
    creee = (await planning(page)).taches.at(-1);
    assert.equal(creee.duree_h, 3);
    assert.notEqual(creee.placement, null, 'posée au clavier');
    assert.notEqual(creee.personne, null);
  });

  test('la fiche passe axe-core, au repos et pour chaque champ ouvert, et se parcourt au clavier', async () => {
    const ids = await adopterEquipe(page);
    await ouvrirCarte(page, ids.tache);
    assert.deepEqual(await auditer(page, { contexte: '#panneau' }), [], 'fiche');
    for (const nom of ['titre', 'duree', 'echeance', 'description', 'etiquette']) {
      await page.click(`#panneau [data-editer="${nom}"]`);
      assert.deepEqual(await auditer(page, { contexte: '#panneau' }), [], `fiche, ${nom} ouvert`);
      await page.keyboard.press('Escape');
      assert.equal(await page.evaluate(() => document.activeElement.dataset.editer), nom, `${nom} : Échap rend le focus à la valeur`);
    }
    // Keyboard alone: Tab reaches each value in turn, Enter opens it, typing and Enter apply it.
    await page.focus('#panneau [data-editer=titre]');
    const atteints = [];
    for (let i = 0; i < 40 && atteints.length < 5; i++) {
      await page.keyboard.press('Tab');
      const nom = await page.evaluate(() => document.activeElement.dataset.editer ?? document.activeElement.dataset.choix ?? null);
      if (nom && !atteints.includes(nom)) atteints.push(nom);
      assert.equal(await page.evaluate(() => document.activeElement.matches(':focus-visible')), true, 'le focus se voit');
    }
    for (const nom of ['projet', 'personne', 'duree', 'echeance', 'etiquette']) assert.ok(atteints.includes(nom), `${nom} atteint au clavier`);
    await page.focus('#panneau [data-editer=duree]');
    await page.keyboard.press('Enter');
    await page.keyboard.type('7.5');
    await page.keyboard.press('Enter');
    assert.equal((await tacheDe(page, ids.tache)).duree_h, 7.5, 'le point se lit aussi');
    assert.equal(await page.evaluate(() => document.activeElement.dataset.editer), 'duree');
  });

  test('en anglais, durées et heures se lisent et s’écrivent à l’anglaise, et les refus parlent anglais', async () => {
    const ids = await adopterEquipe(page);
    await ouvrirReglages(page);
    await page.selectOption('[data-choix=langue]', 'en');
    await saisir(page, 'equipe.heures', '7.75');
    assert.equal((await planning(page)).reglages.equipe.heures_par_jour, 7.75);
    assert.equal((await texteDe(page, '[data-editer="equipe.heures"]')).trim(), '7.75 h');
    await saisir(page, 'equipe.heures', '7,5');
    assert.equal((await planning(page)).reglages.equipe.heures_par_jour, 7.5, 'a comma is read too');
    await ouvrirCarte(page, ids.tache);
    await saisir(page, 'duree', '2.5');
    assert.equal((await tacheDe(page, ids.tache)).duree_h, 2.5);
    assert.equal((await texteDe(page, '#panneau [data-editer=duree]')).trim(), '2.5 h');
    await saisir(page, 'duree', '2.25');
    assert.equal(await messageAffiche(page), 'Duration in hours, in steps of 0.5 (e.g. 2 or 1.5); leave empty if unknown.');
    assert.equal(await page.inputValue('[data-saisie=duree]'), '2.25');
    await page.keyboard.press('Escape');
    await page.click('[data-editer=echeance]');
    await page.fill('[data-saisie=echeance]', '2030-02-01');
    await page.press('[data-saisie=echeance]', 'Enter');
    assert.equal((await tacheDe(page, ids.tache)).echeance, '2030-02-01');
  });

  test('premiers pas depuis un planning vide : une personne, un projet, une tâche sur une case, une absence et un pont', async () => {
    await page.evaluate(async () => {
      const app = await import('/controleur/etat.js');
      app.adopter((await import('/noyau/modele.js')).planningVide('Nouveau planning'));
      app.rendre();
    });
    assert.match(await texteDe(page, '#plateau'), /bouton ⚙, section Équipe, « \+ Nouvelle personne »/);
    await page.click('#reglages');
    await page.click('[data-action=nouvelle-personne]');
    await page.keyboard.type('Alice Martin');
    await page.keyboard.press('Enter');
    await page.click('[data-action=fermer-personne]');
    await page.click('[data-action=nouveau-projet]');
    await page.keyboard.type('Banc de test');
    await page.keyboard.press('Enter');
    await page.click('[data-action=fermer-apropos]');
    let p = await planning(page);
    assert.deepEqual(p.personnes.map((x) => [x.nom, x.initiales]), [['Alice Martin', 'AM']]);
    assert.deepEqual(p.projets.map((x) => [x.nom, x.code]), [['Banc de test', 'BANC']]);
    const alice = p.personnes[0].id;

    const semaine = await semaineOuvree(page);
    await montrerSemaine(page, semaine.lundi);
    await page.dblclick(`#plateau .case.jour[data-ligne="${alice}"][data-date="${semaine.mercredi}"]`);
    await page.keyboard.type('Câbler le banc');
    await page.keyboard.press('Enter');
    await saisir(page, 'duree', '10,5');
    await page.click('[data-editer=echeance]');
    await page.fill('[data-saisie=echeance]', semaine.vendredi);
    await page.press('[data-saisie=echeance]', 'Enter');
    p = await planning(page);
    const tache = p.taches[0];
    assert.deepEqual([tache.titre, tache.duree_h, tache.echeance, tache.placement, tache.projet],
      ['Câbler le banc', 10.5, semaine.vendredi, { type: 'jour', date: semaine.mercredi }, p.projets[0].id]);
    assert.deepEqual(await datesMontrees(page, tache.id), [semaine.mercredi]);
    await page.click('[data-mode=calcule]');
    assert.deepEqual(await datesMontrees(page, tache.id), [semaine.mercredi, semaine.jeudi], '7 h mercredi, 3,5 h jeudi');

    // Alice is away on Thursday: Calculated mode goes on on Friday.
    await ouvrirFiche(page, 'personne', alice);
    await page.fill('[name=absence-debut]', semaine.jeudi);
    await page.fill('[name=absence-fin]', semaine.jeudi);
    await page.click('[data-action=ajouter-absence]');
    assert.equal(await messageAffiche(page), 'Absence ajoutée pour Alice (Ctrl+Z pour annuler).');
    assert.deepEqual(await datesMontrees(page, tache.id), [semaine.mercredi, semaine.vendredi]);
    // A bridge on Friday for the whole team: on to next Monday, after the deadline.
    await page.click('[data-action=fermer-personne]');
    await page.click('[data-action=basculer-feries]');
    await page.fill('[name=ferie-date]', semaine.vendredi);
    await page.fill('[name=ferie-nom]', 'Pont');
    await page.click('[data-action=ajouter-jour]');
    await page.click('[data-action=fermer-apropos]');
    assert.equal(await page.locator(`#plateau .case.jour[data-ligne="${alice}"][data-date="${semaine.vendredi}"].indispo`).count(), 1);
    await page.click('#suivant');
    assert.deepEqual(await datesMontrees(page, tache.id), [semaine.lundiSuivant]);
    const alertes = await page.evaluate(async (id) => (await import('/controleur/etat.js')).contexte().alertes.map((a) => a.texte ?? a.titre).join(' | '), tache.id);
    assert.match(alertes, /après l'échéance/);
    await page.keyboard.press('Control+z');
    await page.click('#precedent');
    assert.deepEqual(await datesMontrees(page, tache.id), [semaine.mercredi, semaine.vendredi], 'sans le pont');
  });
});
