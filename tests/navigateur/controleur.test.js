// The controller in a plain browser, without a host: what needs the host says so, and every
// display command, key and panel toggle still works.
import { describe, test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { suiteNavigateur, ouvrirInterface, RACINE_INTERFACE } from './outils.js';
import { planningDeplacement, ouvrirApplication } from './essai-deplacement.js';

// The commands the application's screens name in their source: each `'data-action': 'nom'`
// and `'data-choix': 'nom'` written out in rendu/, and each button of the bar by its id; but
// the chip hiding done tasks, which only the exported page draws.
const SEULEMENT_PAGE_EXPORTEE = new Set(['masquer-faites']);

function commandesNommees() {
  const noms = new Set();
  const dossier = path.join(RACINE_INTERFACE, 'rendu');
  for (const fichier of readdirSync(dossier).filter((n) => n.endsWith('.js'))) {
    const source = readFileSync(path.join(dossier, fichier), 'utf8');
    for (const [, nom] of source.matchAll(/'data-(?:action|choix)': '([\w.-]+)'/g)) noms.add(nom);
  }
  const page = readFileSync(path.join(RACINE_INTERFACE, 'index.html'), 'utf8');
  const barre = page.slice(page.indexOf('class="barre"'));
  for (const [, id] of barre.matchAll(/<button [^>]*id="([\w-]+)"/g)) noms.add(id);
  return [...noms].filter((nom) => !SEULEMENT_PAGE_EXPORTEE.has(nom)).sort();
}

// Builds a small planning in the page itself, with the model's constructors, and adopts it.
async function adopterPlanningDEssai(page) {
  await page.evaluate(async () => {
    const app = await import('/controleur/etat.js');
    await (await import('/app.js')).pret;
    const m = await import('/noyau/modele.js');
    const { aujourdhui, ajouterJours, debutSemaine, indisponibilite } = await import('/noyau/calendrier.js');
    const p = m.planningVide('Essai navigateur');
    const alice = m.nouvellePersonne({ nom: 'Alice Martin', couleur: '#2f6fdf' });
    const projet = m.nouveauProjet({ nom: 'Moteur', couleur: '#4caf50' });
    p.personnes.push(alice);
    p.projets.push(projet);
    // Le premier jour travaillé de la semaine : un férié y lèverait une alerte de plus.
    let jour = debutSemaine(aujourdhui(), 1);
    while (indisponibilite(p, alice, jour) !== null) jour = ajouterJours(jour, 1);
    // Une tâche en retard lève une alerte : échéance passée.
    p.taches.push(m.nouvelleTache({ titre: 'Monter le carter', projet: projet.id, personne: alice.id, duree_h: 2,
      placement: m.placementJour(jour), echeance: ajouterJours(aujourdhui(), -30) }));
    p.taches.push(m.nouvelleTache({ titre: 'Relire la notice', projet: projet.id, duree_h: 1 }));
    app.adopter(p);
    app.rendre();
  });
}

describe('le contrôleur dans un navigateur, sans hôte', () => {
  const suite = suiteNavigateur();
  let page;
  beforeEach(async () => {
    page = await suite.nouvellePage();
    await ouvrirInterface(page, suite.adresse);
  });

  const texte = (selecteur) => page.textContent(selecteur);
  const ouvert = () => page.evaluate(() => !document.getElementById('panneau').hidden);

  test('chaque bouton, menu et bouton de la barre nomme une commande de la table, et chaque raccourci une seule', async () => {
    const nommees = commandesNommees();
    assert.ok(nommees.length > 60, 'le relevé trouve les commandes des écrans');
    const table = await page.evaluate(async () => (await import('/controleur/commandes.js')).commandes()
      .map((c) => ({ nom: c.name, touches: c.keys })));
    const noms = new Set(table.map((c) => c.nom));
    assert.deepEqual(nommees.filter((nom) => !noms.has(nom)), []);
    const touches = table.flatMap((c) => c.touches);
    assert.deepEqual(touches.filter((touche, i) => touches.indexOf(touche) !== i), []);
  });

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

  test('un Kanban montré pour une personne revient à toute l’équipe quand un autre planning est adopté', async () => {
    await adopterPlanningDEssai(page);
    await page.click('[data-vue=kanban]');
    await page.click('#filtres [data-action=filtre-personne-kanban]');
    const avant = await page.evaluate(async () => (await import('/controleur/etat.js')).etat.personneKanban);
    assert.notEqual(avant, null);
    await adopterPlanningDEssai(page);
    assert.equal(await page.evaluate(async () => (await import('/controleur/etat.js')).etat.personneKanban), null);
    assert.equal(await page.locator('#plateau .postit').count(), 2, 'les cartes de l’équipe se voient');
  });

  test('Échap ferme d’abord l’alerte mise en évidence, puis la fiche', async () => {
    await adopterPlanningDEssai(page);
    await page.evaluate(async () => {
      const app = await import('/controleur/etat.js');
      (await import('/controleur/navigation.js')).allerVers(app.contexte().alertes[0]);
    });
    assert.equal(await page.isVisible('#bandeau-info'), true);
    assert.match(await texte('#bandeau-info'), /Monter le carter/);
    await page.keyboard.press('Escape');
    assert.equal(await page.isVisible('#bandeau-info'), false);
    assert.equal(await page.evaluate(async () => (await import('/controleur/etat.js')).etat.selection !== null), true, 'la fiche reste ouverte');
    await page.keyboard.press('Escape');
    assert.equal(await page.evaluate(async () => (await import('/controleur/etat.js')).etat.selection), null);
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
      const app = await import('/controleur/etat.js');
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
      const app = await import('/controleur/etat.js');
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

  test('un clic sur le compteur d’un bouton de la barre agit comme un clic sur le bouton', async () => {
    await adopterPlanningDEssai(page);
    for (const [compte, onglet] of [['#nb-afaire', 'afaire'], ['#nb-alertes', 'alertes']]) {
      await page.click('#reglages');
      await page.click(compte);
      assert.equal(await ouvert(), true, compte);
      assert.equal(await page.getAttribute(`[data-action=onglet][data-valeur=${onglet}]`, 'aria-selected'), 'true', compte);
      await page.click(compte);
      assert.equal(await ouvert(), false, `${compte} : le deuxième clic ferme le panneau`);
      await page.click('#reglages');
    }
  });

  test('un événement de touche sans touche (saisie automatique du navigateur) ne casse rien', async () => {
    await adopterPlanningDEssai(page);
    await page.evaluate(() => {
      document.dispatchEvent(new Event('keydown', { bubbles: true }));
      document.getElementById('recherche').dispatchEvent(new Event('keydown', { bubbles: true }));
    });
    await page.keyboard.press('Control+f');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'recherche');
  });

  test('aller vers une alerte ou une tâche centre le post-it, pas la case qui le contient', async () => {
    await adopterPlanningDEssai(page);
    const centres = await page.evaluate(async () => {
      const app = await import('/controleur/etat.js');
      const vus = [];
      Element.prototype.scrollIntoView = function () { vus.push(this.className); };
      (await import('/controleur/navigation.js')).allerVers(app.contexte().alertes[0]);
      const tache = app.contexte().planning.taches[0];
      (await import('/controleur/navigation.js')).allerVersTache(tache.id);
      return vus;
    });
    assert.equal(centres.length, 2);
    for (const classe of centres) assert.match(classe, /\bpostit\b/);
  });
});


// A host played by the page itself: every command is recorded with its time; `enregistrer`
// answers after `delai` ms; the close event's listener is kept to be called by the test.
function installerHote(page, reglage = {}) {
  return page.addInitScript((r) => {
    const appels = [];
    const ecouteurs = {};
    const attendre = (ms) => new Promise((fait) => setTimeout(fait, ms));
    window.hoteEssai = { appels, ecouteurs, reglage: r };
    window.ostrelHote = {
      async invoquer(commande, args) {
        const appel = { commande, args, debut: performance.now(), fin: null };
        appels.push(appel);
        try {
          switch (commande) {
            case 'version': return '9.9.9';
            case 'lire_preferences': return r.preferences ?? '{}';
            case 'rouvrir_dernier':
              if (r.echecRouvrir) throw r.echecRouvrir;
              return r.rouvrir ?? null;
            case 'enregistrer':
              await attendre(window.hoteEssai.reglage.delai ?? 0);
              return 'Essai.ostrel';
            case 'enregistrer_sous': return 'Nouveau nom.ostrel';
            case 'ouvrir':
              await attendre(window.hoteEssai.reglage.delaiOuvrir ?? 0);
              return window.hoteEssai.reglage.ouvrir ?? null;
            default: return null;
          }
        } finally {
          appel.fin = performance.now();
        }
      },
      ecouter(nom, rappel) { ecouteurs[nom] = rappel; },
    };
  }, reglage);
}

// Opens a small planning as if the host had read it from "Essai.ostrel".
async function ouvrirFichierDEssai(page) {
  await page.evaluate(async () => {
    const app = await import('/controleur/etat.js');
    await (await import('/app.js')).pret;
    const m = await import('/noyau/modele.js');
    const { ecrirePlanning } = await import('/noyau/validation.js');
    const p = m.planningVide('Essai hôte');
    const projet = m.nouveauProjet({ nom: 'Moteur', couleur: '#4caf50' });
    p.projets.push(projet);
    p.taches.push(m.nouvelleTache({ titre: 'Tâche 0', projet: projet.id, duree_h: 1 }));
    await (await import('/controleur/fichiers.js')).adopterFichier({ nom: 'Essai.ostrel', contenu: ecrirePlanning(p), verrou: null }, true);
  });
}

describe('le contrôleur avec un hôte simulé', () => {
  const suite = suiteNavigateur();
  let page;

  async function demarrer(reglage) {
    page = await suite.nouvellePage();
    await installerHote(page, reglage);
    await page.goto(`${suite.adresse}/index.html`);
    await page.evaluate(async () => (await import('/app.js')).pret);
  }

  // Renames the only task: one undoable change, stamped with the page's clock.
  const modifier = (titre) => page.evaluate(async (titre) => {
    const app = await import('/controleur/etat.js');
    const { modifierTache } = await import('/noyau/historique.js');
    const p = app.contexte().planning;
    app.executer('renommer', modifierTache(p, p.taches[0].id, { titre }));
    return performance.now();
  }, titre);
  const appels = (commande) => page.evaluate((c) => window.hoteEssai.appels.filter((a) => a.commande === c), commande);
  const pause = (ms) => new Promise((fait) => setTimeout(fait, ms));

  test('trois modifications en moins d’une seconde donnent une seule écriture, une seconde après la troisième', async () => {
    await demarrer();
    await ouvrirFichierDEssai(page);
    await modifier('Tâche 1');
    await pause(300);
    await modifier('Tâche 2');
    await pause(300);
    const troisieme = await modifier('Tâche 3');
    assert.equal(await page.textContent('#etat-fichier'), 'modifications en attente…');
    await page.waitForFunction(() => document.getElementById('etat-fichier').classList.contains('enregistre'));
    await pause(300);
    const ecritures = await appels('enregistrer');
    assert.equal(ecritures.length, 1);
    assert.ok(ecritures[0].debut - troisieme >= 990 && ecritures[0].debut - troisieme < 3000, String(ecritures[0].debut - troisieme));
    assert.match(ecritures[0].args.contenu, /"titre": "Tâche 3"/);
    assert.match(ecritures[0].args.horodatage, /^\d{4}-\d\d-\d\d_\d\d$/);
    assert.match(await page.textContent('#etat-fichier'), /^enregistré à \d\d h \d\d$/);
  });

  for (const [cas, delai] of [['courte', 400], ['plus longue que le délai', 1500]]) {
    test(`une modification pendant une écriture ${cas} en donne exactement une de plus, juste après la première`, async () => {
      await demarrer({ delai });
      await ouvrirFichierDEssai(page);
      await modifier('Tâche 1');
      await page.waitForFunction(() => window.hoteEssai.appels.some((a) => a.commande === 'enregistrer'));
      await pause(100);
      await modifier('Tâche 2');
      await page.waitForFunction(() => window.hoteEssai.appels.filter((a) => a.commande === 'enregistrer' && a.fin !== null).length === 2,
        null, { timeout: 6000 });
      await pause(1300);
      const ecritures = await appels('enregistrer');
      assert.equal(ecritures.length, 2);
      assert.ok(ecritures[1].debut >= ecritures[0].fin, 'jamais deux écritures à la fois');
      // Well under the one-second wait: the second write did not wait for the timer.
      assert.ok(ecritures[1].debut - ecritures[0].fin < 800, `deuxième écriture ${ecritures[1].debut - ecritures[0].fin} ms après la première`);
      assert.match(ecritures[1].args.contenu, /"titre": "Tâche 2"/);
      assert.match(await page.textContent('#etat-fichier'), /^enregistré à /);
    });
  }

  // While the open dialog is up, the planning on screen can still change: that change is
  // written to its own file before the other planning becomes the host's current file, and
  // no save of it is left to run once the other one is on screen.
  test('une modification faite pendant la boîte d’ouverture va dans son propre fichier, avant que l’autre planning le remplace', async () => {
    await demarrer({ delaiOuvrir: 400 });
    await page.evaluate(async () => {
      const m = await import('/noyau/modele.js');
      const { ecrirePlanning } = await import('/noyau/validation.js');
      window.hoteEssai.reglage.ouvrir = { nom: 'Autre.ostrel', contenu: ecrirePlanning(m.planningVide('Autre planning')), verrou: null };
    });
    await ouvrirFichierDEssai(page);
    await page.keyboard.press('Control+o');
    await page.waitForFunction(() => window.hoteEssai.appels.some((a) => a.commande === 'ouvrir'));
    await modifier('Changée pendant la boîte');
    await page.waitForFunction(() => document.getElementById('nom-planning').textContent === 'Autre planning');
    await pause(1300);
    const suite = (await page.evaluate(() => window.hoteEssai.appels
      .filter((a) => ['enregistrer', 'confirmer_ouverture'].includes(a.commande))
      .map((a) => (a.commande === 'enregistrer' ? { commande: a.commande, titre: JSON.parse(a.args.contenu).taches[0]?.titre ?? null }
        : { commande: a.commande }))));
    assert.deepEqual(suite, [{ commande: 'confirmer_ouverture' }, { commande: 'enregistrer', titre: 'Changée pendant la boîte' },
      { commande: 'confirmer_ouverture' }]);
  });

  test('Ctrl+S écrit le fichier ouvert, Ctrl+Maj+S demande où, Ctrl+O en ouvre un autre', async () => {
    await demarrer();
    await ouvrirFichierDEssai(page);
    await page.click('#plateau');
    // [touches, commande de l'hôte attendue]
    for (const [touches, commande] of [['Control+s', 'enregistrer'], ['Control+Shift+S', 'enregistrer_sous'], ['Control+o', 'ouvrir']]) {
      const avant = (await appels(commande)).length;
      await page.keyboard.press(touches);
      await page.waitForFunction(([c, n]) => window.hoteEssai.appels.filter((a) => a.commande === c).length > n, [commande, avant]);
    }
    assert.equal((await appels('enregistrer_sous')).length, 1, 'Ctrl+S n’a pas demandé où');
  });

  test('enregistrer sous pendant une écriture attend sa fin, puis garde le nouveau nom', async () => {
    await demarrer({ delai: 700 });
    await ouvrirFichierDEssai(page);
    await modifier('Tâche 1');
    await page.waitForFunction(() => window.hoteEssai.appels.some((a) => a.commande === 'enregistrer'));
    await page.evaluate(async () => (await import('/controleur/fichiers.js')).enregistrerSous());
    await page.waitForFunction(() => window.hoteEssai.appels.every((a) => a.fin !== null));
    const [ecriture] = await appels('enregistrer');
    const [sous] = await appels('enregistrer_sous');
    assert.ok(sous.debut >= ecriture.fin, 'l’enregistrement sous part après l’écriture en cours');
    assert.equal(await page.getAttribute('#etat-fichier', 'title'), 'Fichier : Nouveau nom.ostrel');
    assert.match(await page.textContent('#message'), /« Nouveau nom\.ostrel »/);
  });

  test('la fermeture attend l’écriture en cours sans en refaire une, écrit les préférences puis quitte', async () => {
    await demarrer({ delai: 500 });
    await ouvrirFichierDEssai(page);
    await modifier('Tâche 1');
    await page.waitForFunction(() => window.hoteEssai.appels.some((a) => a.commande === 'enregistrer'));
    await page.click('[data-echelle=semaine]');
    await page.evaluate(() => window.hoteEssai.ecouteurs['ostrel://fermeture']());
    await page.waitForFunction(() => window.hoteEssai.appels.some((a) => a.commande === 'quitter'));
    const suite = (await page.evaluate(() => window.hoteEssai.appels.map((a) => a.commande)))
      .filter((c) => ['enregistrer', 'ecrire_preferences', 'quitter'].includes(c));
    assert.deepEqual(suite, ['enregistrer', 'ecrire_preferences', 'quitter']);
    const [prefs] = await appels('ecrire_preferences');
    assert.equal(JSON.parse(prefs.args.contenu).echelle, 'semaine');
  });

  test('fermer un planning jamais enregistré et modifié demande deux fois ; inchangé, il quitte tout de suite', async () => {
    await demarrer();
    const fermer = () => page.evaluate(async () => {
      await window.hoteEssai.ecouteurs['ostrel://fermeture']();
      return window.hoteEssai.appels.filter((a) => a.commande === 'quitter').length;
    });
    await page.evaluate(async () => {
      const app = await import('/controleur/etat.js');
      const { renommerPlanning } = await import('/noyau/historique.js');
      app.executer('renommer', renommerPlanning('Brouillon'));
    });
    assert.equal(await fermer(), 0);
    assert.match(await page.textContent('#message'), /^Ce planning n'est pas enregistré : « Enregistrer sous… » \(Ctrl\+Maj\+S\)/);
    assert.equal(await fermer(), 1);

    await suite.fermerPage(page);
    await demarrer();
    assert.equal(await fermer(), 1);
  });

  for (const [cas, reglage, attendu, abandon] of [
    ['l’échec de la réouverture', { echecRouvrir: 'fichier introuvable' },
      /^Impossible de rouvrir le dernier planning : fichier introuvable$/, 0],
    ['le refus du dernier planning rouvert', { rouvrir: { nom: 'Abîmé.ostrel', contenu: 'pas du JSON', verrou: null } },
      /^Fichier « Abîmé\.ostrel » refusé : .+\.$/, 1],
  ]) {
    test(`${cas} reste affiché au démarrage, sur le planning vide`, async () => {
      await demarrer(reglage);
      assert.match(await page.textContent('#message'), attendu);
      assert.equal(await page.textContent('#etat-fichier'), 'non enregistré');
      assert.equal((await appels('abandonner_ouverture')).length, abandon);
    });
  }

  test('les préférences lues ne prennent que les valeurs valides et ne sont pas réécrites telles quelles', async () => {
    await demarrer({ preferences: JSON.stringify({ langue: 'de', vue: 'kanban', echelle: 'mois', mode: 'calcule',
      couleurPar: { equipe: 'personne', projet: 'rouge', kanban: 'personne' }, champsProjetOuverts: 'non' }) });
    const etat = await page.evaluate(async () => {
      const { etat } = await import('/controleur/etat.js');
      return { vue: etat.vue, echelle: etat.echelle, mode: etat.mode, couleurPar: etat.couleurPar, champs: etat.champsProjetOuverts };
    });
    assert.deepEqual(etat, { vue: 'kanban', echelle: 'jour', mode: 'calcule',
      couleurPar: { equipe: 'personne', personne: 'projet', projet: 'personne', kanban: 'personne' }, champs: true });
    assert.equal(await page.textContent('[data-mode=calcule]'), 'Calculé');
    await pause(800);
    assert.deepEqual(await appels('ecrire_preferences'), []);
  });

  test('des préférences en anglais retraduisent aussi les textes fixes de la page', async () => {
    await demarrer({ preferences: JSON.stringify({ langue: 'en' }) });
    assert.deepEqual(await page.evaluate(() => [document.documentElement.lang, document.getElementById('aujourdhui').textContent]), ['en-GB', 'Today']);
  });

  test('les préférences s’écrivent 500 ms après leur dernier changement, même si d’autres rendus suivent', async () => {
    await demarrer();
    const change = await page.evaluate(() => { document.querySelector('[data-vue=projet]').click(); return performance.now(); });
    // Une frappe dans la recherche rend toutes les 100 ms, pendant bien plus que 500 ms, sans
    // changer les préférences : si chaque rendu repoussait l'écriture, elle viendrait après 1,7 s.
    await page.focus('#recherche');
    for (const lettre of 'carter moteur') {
      await page.keyboard.type(lettre);
      await pause(100);
    }
    await pause(600);
    const ecritures = await appels('ecrire_preferences');
    assert.equal(ecritures.length, 1);
    const ecart = ecritures[0].debut - change;
    assert.ok(ecart >= 490 && ecart < 1400, `écrites ${ecart} ms après le changement`);
    assert.equal(JSON.parse(ecritures[0].args.contenu).vue, 'projet');
  });
});

describe('le contrôleur : vue Personne, réglages et réunions', () => {
  const suite = suiteNavigateur();
  let page, ids;
  beforeEach(async () => {
    const essai = planningDeplacement();
    ids = essai.ids;
    page = await suite.nouvellePage();
    await ouvrirApplication(page, suite.adresse, essai);
  });
  const personneMontree = () => page.$$eval('.grille.vue-personne .tete-nom', (ns) => ns.map((n) => n.textContent));
  const ongletChoisi = () => page.$eval('[data-action=onglet][aria-selected=true]', (o) => o.dataset.valeur);

  test('la puce d’une personne mène à sa vue ; montrée puis mise en ancien membre, elle laisse la place à la première active', async () => {
    await page.click(`[data-action=voir-personne-rapide][data-valeur="${ids.bruno}"]`);
    assert.deepEqual(await personneMontree(), ['Bruno Petit']);
    await page.click('#reglages');
    await page.click(`[data-action=ouvrir-personne][data-valeur="${ids.bruno}"]`);
    await page.click('[data-action=personne-active][data-valeur=ancien]');
    assert.deepEqual(await personneMontree(), ['Alice Martin']);
  });

  test('« Réglages » pendant que les réglages sont ouverts ferme le panneau', async () => {
    await page.click('#reglages');
    assert.equal(await page.isVisible('#panneau'), true);
    await page.click('#reglages');
    assert.equal(await page.isVisible('#panneau'), false);
  });

  // The command may come from elsewhere than its button of the Changes tab (a key, a menu):
  // it is run here as any control of the page runs it, through the page-wide listener.
  test('clore une réunion montre l’onglet des changements, depuis un autre onglet', async () => {
    await page.click('#compteur-alertes');
    assert.equal(await ongletChoisi(), 'alertes');
    await page.evaluate(() => {
      const bouton = document.createElement('button');
      bouton.dataset.action = 'clore-reunion';
      document.getElementById('panneau').append(bouton);
      bouton.click();
    });
    assert.equal(await ongletChoisi(), 'changements');
    assert.match(await page.textContent('#message'), /^« Réunion du .+ » enregistrée : 7 tâches/);
  });
});
