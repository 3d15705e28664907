// The exchange flows in a real browser, with a host played by the page: CSV import through its
// preview, CSV export and template, HTML export for the team, one person or everyone, closing
// and deleting meetings, and the change of language.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { suiteNavigateur, auditer } from './outils.js';

// Every command is recorded; `reponses` gives the answer of a command by name.
function installerHote(page, reponses) {
  return page.addInitScript((r) => {
    const appels = [];
    window.hoteEssai = { appels, reponses: r };
    window.ostrelHote = {
      async invoquer(commande, args) {
        appels.push({ commande, args });
        if (commande === 'version') return '9.9.9';
        if (commande === 'lire_preferences') return '{}';
        const reponse = window.hoteEssai.reponses[commande];
        if (reponse && reponse.echec) throw reponse.echec;
        return reponse ?? null;
      },
      ecouter() {},
    };
  }, reponses);
}

const BOM = '\uFEFF';

describe('les échanges du contrôleur avec un hôte simulé', () => {
  const suite = suiteNavigateur();
  let page;

  // A planning of three active people, two archived, two projects (one inactive).
  async function demarrer(reponses = {}, langue = 'fr-FR') {
    page = await suite.nouvellePage({ langue });
    await installerHote(page, reponses);
    await page.goto(`${suite.adresse}/index.html`);
    await page.evaluate(async () => {
      const app = await import('/controleur/etat.js');
      await (await import('/app.js')).pret;
      const m = await import('/noyau/modele.js');
      const p = m.planningVide('Atelier');
      for (const nom of ['Alice Martin', 'Bruno Petit', 'Chloé Roux', 'Denis Ancien', 'Emma Partie']) {
        p.personnes.push(m.nouvellePersonne({ nom }));
      }
      p.personnes[3].archivee = true;
      p.personnes[4].archivee = true;
      const moteur = m.nouveauProjet({ nom: 'Moteur', couleur: '#4caf50' });
      const ancien = m.nouveauProjet({ nom: 'Ancien banc' });
      ancien.archive = true;
      p.projets.push(moteur, ancien);
      p.taches.push(m.nouvelleTache({ titre: 'Monter le carter', projet: moteur.id, personne: p.personnes[0].id, duree_h: 2 }));
      app.adopter(p);
      app.rendre();
    });
  }

  // Runs a command as a control of the page would, through the page-wide listener.
  const commande = (action, valeur) => page.evaluate(([action, valeur]) => {
    const bouton = document.createElement('button');
    bouton.dataset.action = action;
    if (valeur !== undefined) bouton.dataset.valeur = valeur;
    document.getElementById('panneau').append(bouton);
    bouton.click();
    bouton.remove();
  }, [action, valeur]);
  const message = () => page.textContent('#message');
  const appels = (nom) => page.evaluate((nom) => window.hoteEssai.appels.filter((a) => a.commande === nom), nom);
  const planning = () => page.evaluate(async () => (await import('/controleur/etat.js')).acces.planning());
  const attendreMessage = (motif) => page.waitForFunction((m) => new RegExp(m, 'u').test(document.getElementById('message').textContent), motif.source);

  test('un import passe par l’aperçu, attend le choix du projet inconnu, et s’annule d’un coup', async () => {
    const contenu = `${BOM}Réf;Projet;Titre;Durée estimée (h);Échéance;Dépend de\r\n`
      + '1;Moteur;Câbler le banc;2,5;18/12/2026;\r\n'
      + '2;Banc de test;<img src=x onerror=alert(1)>;1;;1\r\n'
      + '3;banc  de  TEST;Mesurer;7,3;01/01/2027;2\r\n'
      + '4;Moteur;;1;01/01/2027;\r\n';
    await demarrer({ importer_csv: { nom: 'Tâches de l’atelier.csv', contenu } });
    await commande('importer-csv');
    await page.waitForSelector('.import-csv');
    assert.equal(await page.isVisible('.grille'), false);
    assert.match(await page.textContent('.sous-titre-import'), /« Tâches de l’atelier\.csv » · 4 lignes/u);
    assert.equal(await page.isDisabled('[data-action=valider-import]'), true);
    assert.match(await page.textContent('.resume-import'), /1 tâche prête · 2 en attente d'un projet · 1 ligne en erreur \(non importée\)/u);
    assert.equal(await page.locator('.corps-import .en-erreur').count(), 1);
    assert.equal(await page.locator('.corps-import .en-attente').count(), 2);
    // Markup in a cell is text.
    assert.equal(await page.locator('.corps-import img').count(), 0);
    assert.match(await page.textContent('.corps-import'), /<img src=x onerror=alert\(1\)>/u);
    assert.match(await page.textContent('.corps-import'), /! durée 7,3 h arrondie à 7,5 h/u);
    assert.deepEqual(await auditer(page, { contexte: '.import-csv' }), []);

    await page.selectOption('[data-choix="import.inconnu.0"]', 'creer');
    assert.equal(await page.isDisabled('[data-action=valider-import]'), false);
    assert.equal(await page.textContent('[data-action=valider-import]'), 'Importer 3 tâches et créer 1 projet');
    await page.click('[data-action=valider-import]');
    await attendreMessage(/^3 tâches importées, 1 projet créé : elles sont dans « À planifier »/u);
    assert.equal(await page.isVisible('.import-csv'), false);
    let p = await planning();
    assert.equal(p.taches.length, 4);
    assert.equal(p.projets.length, 3);
    const [cablage, image, mesure] = p.taches.slice(1);
    assert.equal(image.projet, p.projets[2].id);
    assert.deepEqual(mesure.dependances, [image.id]);
    assert.deepEqual(image.dependances, [cablage.id]);
    assert.equal(mesure.duree_h, 7.5);

    await page.keyboard.press('Control+z');
    p = await planning();
    assert.equal(p.taches.length, 1);
    assert.equal(p.projets.length, 2);
  });

  for (const [ecran, ouvrir] of [
    ['l’ouverture des réglages', () => page.click('#reglages')],
    ['l’ouverture de la fiche d’un projet dans les réglages', async () => { await page.click('#reglages'); await page.click('[data-action=ouvrir-projet]'); }],
    ['l’ouverture de l’écran d’export', () => page.click('#exporter')],
  ]) {
    test(`un import validé montre « À planifier » et y met le focus, même après ${ecran} pendant l’aperçu`, async () => {
      const contenu = `${BOM}Projet;Titre;Durée estimée (h)\r\nMoteur;Câbler le banc;2\r\n`;
      await demarrer({ importer_csv: { nom: 'Moteur.csv', contenu } });
      await commande('importer-csv');
      await page.waitForSelector('.import-csv');
      await ouvrir();
      assert.equal(await page.isVisible('[role=tab][data-valeur=afaire]'), false, 'un écran tient le panneau');
      await page.click('[data-action=valider-import]');
      await attendreMessage(/^1 tâche importée : elle est dans « À planifier »/u);
      await page.waitForSelector('[role=tab][data-valeur=afaire][aria-selected=true]');
      assert.match(await page.textContent('#panneau [role=tabpanel]'), /Câbler le banc/u);
      assert.equal(await page.evaluate(() => document.activeElement.dataset.valeur), 'afaire', 'le focus passe à l’onglet montré');
      assert.deepEqual(await page.evaluate(async () => {
        const { etat } = await import('/controleur/etat.js');
        return { apropos: etat.apropos, exporter: etat.exporter, projetOuvert: etat.projetOuvert, panneauOuvert: etat.panneauOuvert };
      }), { apropos: false, exporter: null, projetOuvert: null, panneauOuvert: true });
      assert.deepEqual(await auditer(page, { contexte: '#panneau' }), []);
    });
  }

  test('un long fichier : l’aperçu montre chaque ligne, dans l’ordre, au-delà des premières, image après image', async () => {
    const n = 400;
    let contenu = `${BOM}Réf;Projet;Titre;Échéance\r\n`;
    for (let i = 1; i <= n; i += 1) contenu += `${i};Moteur;Ligne ${i};\r\n`;
    await demarrer({ importer_csv: { nom: 'long.csv', contenu } });
    await commande('importer-csv');
    await page.waitForSelector('.import-csv');
    await page.waitForFunction((n) => document.querySelectorAll('.corps-import > [role=row]').length === n, n);
    const titres = await page.$$eval('.corps-import > [role=row]', (rs) => rs.map((r) => r.textContent.match(/Ligne \d+/u)?.[0]));
    assert.deepEqual(titres, Array.from({ length: n }, (_, i) => `Ligne ${i + 1}`));
  });

  test('l’aperçu se ferme par Annuler ou Échap sans rien changer ; un fichier vide ou illisible est dit', async () => {
    await demarrer({ importer_csv: { nom: 'a.csv', contenu: 'Titre;Échéance\r\nUn;\r\n' } });
    await commande('importer-csv');
    await page.waitForSelector('.import-csv');
    await page.click('[data-action=annuler-import]');
    assert.equal(await page.isVisible('.import-csv'), false);
    await commande('importer-csv');
    await page.waitForSelector('.import-csv');
    await page.keyboard.press('Escape');
    assert.equal(await page.isVisible('.import-csv'), false);
    assert.equal((await planning()).taches.length, 1);

    await page.evaluate(() => { window.hoteEssai.reponses.importer_csv = { nom: 'b.csv', contenu: 'Titre;Échéance\r\n \r\n' }; });
    await commande('importer-csv');
    await attendreMessage(/^Ce fichier ne contient aucune tâche/u);
    await page.evaluate(() => { window.hoteEssai.reponses.importer_csv = { nom: 'c.csv', contenu: 'Nom;Prénom\r\nx;y\r\n' }; });
    await commande('importer-csv');
    await attendreMessage(/^Import impossible : colonne « Titre » introuvable/u);
    await page.evaluate(() => { window.hoteEssai.reponses.importer_csv = { echec: 'lecture impossible : permission refusée' }; });
    await commande('importer-csv');
    await attendreMessage(/^Lecture impossible : lecture impossible : permission refusée/u);
  });

  test('le projet par défaut est celui que nomme le fichier', async () => {
    await demarrer({ importer_csv: { nom: 'Modèle import - moteur.CSV', contenu: 'Titre;Échéance\r\nUn;01/01/2027\r\n' } });
    await commande('importer-csv');
    await page.waitForSelector('.import-csv');
    const p = await planning();
    assert.equal(await page.inputValue('[data-choix="import.defaut"]'), p.projets[0].id);
    assert.match(await page.textContent('.choix-import'), /Projet des tâches :/u);
  });

  test('un export réimporté est signalé ligne par ligne, et ses lignes se laissent de côté d’un seul choix au clavier', async () => {
    await demarrer({ exporter_csv: 'Atelier - tâches.csv' });
    await commande('export-csv');
    await attendreMessage(/^1 tâche exportée/u);
    const [csv] = await appels('exporter_csv');
    // One row more, as a spreadsheet writes it back: its deadline with a two-digit year.
    const contenu = `${csv.args.contenu}2;Moteur;Régler le carter;;1;Haute;30/12/26;;1;;;À faire\r\n`;
    await page.evaluate((c) => { window.hoteEssai.reponses.importer_csv = { nom: 'Atelier - tâches.csv', contenu: c }; }, contenu);
    await commande('importer-csv');
    await page.waitForSelector('.import-csv');
    const resume = () => page.textContent('.resume-import');
    const lignes = page.locator('.corps-import .ligne-import');
    assert.equal(await resume(), '2 tâches prêtes · 1 ligne qui semble déjà dans le planning');
    assert.match(await lignes.nth(0).textContent(), /! semble déjà dans le planning/u);
    assert.doesNotMatch(await lignes.nth(1).textContent(), /semble/u);
    assert.match(await lignes.nth(1).locator('[role=cell]').nth(6).textContent(), /^30\/12\/2026« 30\/12\/26 » lu 30 décembre 2026$/u);
    assert.deepEqual(await auditer(page, { contexte: '.import-csv' }), []);

    await page.focus('[data-choix="import.doublons"]');
    await page.keyboard.press('Space');
    await page.waitForFunction(() => /laissée/u.test(document.querySelector('.resume-import').textContent));
    assert.equal(await resume(), '1 tâche prête · 1 ligne laissée de côté (déjà dans le planning)');
    assert.equal(await page.evaluate(() => document.activeElement.dataset.choix), 'import.doublons');
    assert.equal(await page.isChecked('[data-choix="import.doublons"]'), true);
    assert.match(await lignes.nth(0).getAttribute('class'), /\blaissee\b/u);
    assert.match(await lignes.nth(0).textContent(), /! laissée de côté : semble déjà dans le planning/u);
    assert.equal(await page.textContent('[data-action=valider-import]'), 'Importer 1 tâche');
    assert.deepEqual(await auditer(page, { contexte: '.import-csv' }), []);
    await page.keyboard.press('Space');
    await page.waitForFunction(() => /2 tâches/u.test(document.querySelector('.resume-import').textContent));
    await page.keyboard.press('Space');
    await page.waitForFunction(() => /laissée/u.test(document.querySelector('.resume-import').textContent));

    await page.click('[data-action=valider-import]');
    await attendreMessage(/^1 tâche importée/u);
    const p = await planning();
    assert.deepEqual(p.taches.map((x) => x.titre), ['Monter le carter', 'Régler le carter']);
    // Row 2 depended on the row left out: it depends on the task that row stood for.
    assert.deepEqual(p.taches[1].dependances, [p.taches[0].id]);
    assert.equal(p.taches[1].echeance, '2026-12-30');
  });

  test('un projet inactif n’est jamais le projet par défaut : le menu montre celui où vont les lignes', async () => {
    await demarrer({ importer_csv: { nom: 'a.csv', contenu: 'Titre;Échéance\r\nUn;01/01/2027\r\n' } });
    const [moteur, ancien] = (await planning()).projets;
    await commande('importer-csv', ancien.id);
    await page.waitForSelector('.import-csv');
    const montre = await page.inputValue('[data-choix="import.defaut"]');
    assert.equal(montre, moteur.id);
    await page.evaluate((id) => {
      const menu = document.querySelector('[data-choix="import.defaut"]');
      menu.append(new Option('ancien', id));
      menu.value = id;
      menu.dispatchEvent(new Event('change', { bubbles: true }));
    }, ancien.id);
    assert.equal(await page.inputValue('[data-choix="import.defaut"]'), moteur.id);
    await page.click('[data-action=valider-import]');
    await attendreMessage(/^1 tâche importée/u);
    assert.equal((await planning()).taches[1].projet, montre);

    // The settings of an inactive project do not offer to import into it, and say why.
    await page.evaluate(async (id) => {
      const app = await import('/controleur/etat.js');
      app.etat.apropos = true;
      app.etat.projetOuvert = id;
      app.rendre();
    }, ancien.id);
    const bouton = page.locator(`[data-action=importer-csv][data-valeur="${ancien.id}"]`);
    assert.equal(await bouton.isDisabled(), true);
    assert.equal(await bouton.getAttribute('title'), 'Projet inactif : réactivez-le pour y importer des tâches');
  });

  test('l’aperçu montre les 120 premiers caractères d’une description, comptés en caractères et sans rien ajouter', async () => {
    const contenu = `Titre;Description\r\nCourte;${'🙂'.repeat(100)}\r\nLongue;${'🙂'.repeat(119)}é${'🙂'.repeat(10)}\r\n`;
    await demarrer({ importer_csv: { nom: 'a.csv', contenu } });
    await commande('importer-csv');
    await page.waitForSelector('.import-csv');
    const montrees = await page.locator('.description-import').allTextContents();
    assert.deepEqual(montrees, ['🙂'.repeat(100), `${'🙂'.repeat(119)}é`]);
  });

  test('les lignes ajoutées lot par lot ne refont pas le bilan de tout le fichier', async () => {
    await demarrer();
    const lues = await page.evaluate(async () => {
      const m = await import('/noyau/modele.js');
      const { analyserCsv } = await import('/noyau/importcsv.js');
      const { rendreImport, lignesImport, LOT_IMPORT } = await import('/rendu/importcsv.js');
      const planning = m.planningVide('Banc');
      planning.projets.push(m.nouveauProjet({ nom: 'Banc' }));
      const texte = ['Titre;Échéance', ...Array.from({ length: 2000 }, (_, i) => `Tâche ${i};01/01/2027`)].join('\r\n');
      const analyse = analyserCsv(planning, texte);
      let n = 0;
      analyse.lignes = new Proxy(analyse.lignes, {
        get(cible, cle, recepteur) {
          if (typeof cle === 'string' && /^\d+$/u.test(cle)) n++;
          return Reflect.get(cible, cle, recepteur);
        },
      });
      const imp = { nom: 'banc.csv', analyse, choix: { defaut: planning.projets[0].id, inconnus: {} } };
      rendreImport(planning, imp);
      for (let debut = LOT_IMPORT; debut < 2000; debut += LOT_IMPORT) lignesImport(planning, imp, debut, debut + LOT_IMPORT);
      return n;
    });
    // One pass for the summary, and each row once when it is drawn.
    assert.ok(lues <= 2 * 2000, `${lues} lectures de lignes`);
  });

  test('l’export CSV et le modèle passent par l’hôte avec leurs noms proposés', async () => {
    await demarrer({ exporter_csv: 'Atelier - tâches.csv' });
    await commande('export-csv');
    await attendreMessage(/^1 tâche exportée dans « Atelier - tâches\.csv »/u);
    const [csv] = await appels('exporter_csv');
    assert.match(csv.args.nomPropose, /^Atelier - tâches \d{4}-\d{2}-\d{2}$/u);
    assert.ok(csv.args.contenu.startsWith(`${BOM}Réf;Projet;Titre;`));
    assert.match(csv.args.contenu, /\r\n1;Moteur;Monter le carter;;2;Moyenne;;;;Alice Martin;;À faire\r\n$/u);

    const idProjet = (await planning()).projets[0].id;
    await page.evaluate(() => { window.hoteEssai.reponses.exporter_csv = 'Modèle import - Moteur.csv'; });
    await commande('modele-csv', idProjet);
    await attendreMessage(/^Modèle enregistré : « Modèle import - Moteur\.csv »/u);
    const modele = (await appels('exporter_csv'))[1];
    assert.equal(modele.args.nomPropose, 'Modèle import - Moteur');
    assert.equal(modele.args.contenu, `${BOM}Réf;Projet;Titre;Description;Durée estimée (h);Priorité;Échéance;Étiquettes;Dépend de\r\n`);

    await page.evaluate(() => { window.hoteEssai.reponses.exporter_csv = { echec: 'disque plein' }; });
    await commande('export-csv');
    await attendreMessage(/^Export impossible : disque plein/u);
  });

  test('l’export d’une page par personne laisse les archivées ; une personne archivée doit être rechoisie', async () => {
    await demarrer({ exporter_html_dossier: ['Équipe', 3], exporter_html: 'Atelier.html' });
    await page.evaluate(async () => { (await import('/controleur/etat.js')).etat.exporter = { sorte: 'chacun', personne: null }; });
    await commande('lancer-export');
    await attendreMessage(/^3 pages écrites dans le dossier « Équipe », une par personne\./u);
    const [dossier] = await appels('exporter_html_dossier');
    assert.deepEqual(dossier.args.pages.map((x) => x.nom.replace(/ \d{4}-\d{2}-\d{2}$/u, '')),
      ['Atelier - Alice Martin', 'Atelier - Bruno Petit', 'Atelier - Chloé Roux']);
    assert.ok(dossier.args.pages.every((x) => x.contenu.startsWith('<!DOCTYPE html>')));

    const archivee = (await planning()).personnes[3].id;
    await page.evaluate(async (id) => { (await import('/controleur/etat.js')).etat.exporter = { sorte: 'personne', personne: id }; }, archivee);
    await commande('lancer-export');
    await attendreMessage(/^Choisissez d'abord la personne\./u);
    assert.equal((await appels('exporter_html')).length, 0);

    await page.evaluate(async () => { (await import('/controleur/etat.js')).etat.exporter = null; });
    await commande('lancer-export');
    await attendreMessage(/^Export enregistré : « Atelier\.html »/u);
    const [equipe] = await appels('exporter_html');
    assert.match(equipe.args.nomPropose, /^Atelier \d{4}-\d{2}-\d{2}$/u);
  });

  // `montrer` puts the application on a tab (and a view); the page written opens on the same.
  for (const [cas, montrer, onglet, personne] of [
    ['l’onglet « À planifier » de la vue Équipe', async () => {}, 'afaire', null],
    ['les alertes de la vue Personne de Bruno', async () => {
      await commande('voir-personne', (await planning()).personnes[1].id);
      await page.click('#compteur-alertes');
    }, 'alertes', 1],
    ['les changements depuis la réunion close', () => commande('clore-reunion'), 'changements', null],
  ]) {
    test(`la page exportée s’ouvre sur ${cas}, comme l’application`, async () => {
      await demarrer({ exporter_html: 'Atelier.html' });
      await montrer();
      const vue = await page.evaluate(async () => (await import('/controleur/etat.js')).etat.vue);
      await page.waitForSelector(`#panneau [role=tab][data-valeur=${onglet}][aria-selected=true]`);
      await page.click('#exporter');
      await page.click('[data-action=lancer-export]');
      await attendreMessage(/^Export enregistré : « Atelier\.html »/u);
      const [{ args }] = await appels('exporter_html');
      const dossier = mkdtempSync(path.join(tmpdir(), 'ostrel-export-'));
      try {
        const fichier = path.join(dossier, 'Atelier.html');
        writeFileSync(fichier, args.contenu);
        const lue = await suite.nouvellePage();
        await lue.goto(pathToFileURL(fichier).href);
        await lue.waitForSelector('body.lecture-seule');
        assert.equal(await lue.getAttribute(`[role=tab][data-valeur=${onglet}]`, 'aria-selected'), 'true', 'l’onglet montré');
        assert.ok(await lue.$eval(`[data-action=vue][data-valeur=${vue}]`, (b) => b.classList.contains('actif')), 'la vue montrée');
        if (personne !== null) {
          const id = (await planning()).personnes[personne].id;
          assert.ok(await lue.$eval(`[data-action=choisir-personne][data-valeur="${id}"]`, (b) => b.classList.contains('actif')), 'la personne montrée');
        }
        // The grid and the badges are the application's own drawing, audited with its views.
        assert.deepEqual(await auditer(lue, { contexte: { exclude: [['#plateau'], ['.avatar']] } }), []);
        await suite.fermerPage(lue);
      } finally {
        rmSync(dossier, { recursive: true, force: true });
      }
    });
  }

  test('dans la vue Personne, l’écran d’export propose la personne montrée', async () => {
    await demarrer();
    const bruno = (await planning()).personnes[1].id;
    await page.evaluate(async (id) => (await import('/controleur/commandes.js')).lancer('voir-personne', id, document.body), bruno);
    await page.click('#exporter');
    assert.deepEqual(await page.evaluate(async () => (await import('/controleur/etat.js')).etat.exporter), { sorte: 'equipe', personne: bruno });
    await page.click('#exporter');
    await page.click('[data-vue=equipe]');
    await page.click('#exporter');
    assert.deepEqual(await page.evaluate(async () => (await import('/controleur/etat.js')).etat.exporter), { sorte: 'equipe', personne: null });
  });

  test('clore deux réunions le même jour ajoute l’heure au second nom, rien de changé n’en clôt pas ; supprimer celle de comparaison revient à la dernière', async () => {
    await demarrer();
    await commande('clore-reunion');
    await attendreMessage(/enregistrée : 1 tâche photographiée\. Les changements sont comptés/u);
    // Nothing changed: no second meeting, and the line says so.
    await commande('clore-reunion');
    await attendreMessage(/^Rien n'a changé depuis « .+ » : aucune nouvelle réunion n'est close\./u);
    assert.equal((await planning()).reunions.length, 1);
    await page.evaluate(async () => {
      const app = await import('/controleur/etat.js');
      const { modifierTache } = await import('/noyau/historique.js');
      const p = app.acces.planning();
      app.executer('renommer', modifierTache(p, p.taches[0].id, { titre: 'Monter le carter, côté gauche' }));
    });
    await commande('clore-reunion');
    const p = await planning();
    assert.equal(p.reunions.length, 2);
    assert.match(p.reunions[1].nom, / \(\d{2} h \d{2}\)$/u);
    assert.equal(p.reunions[1].nom.startsWith(p.reunions[0].nom), true);
    const ref = () => page.evaluate(async () => (await import('/controleur/etat.js')).etat.reunionRef);
    assert.equal(await ref(), p.reunions[1].id);
    await commande('supprimer-reunion', p.reunions[1].id);
    await attendreMessage(/^Réunion « .* » supprimée \(Ctrl\+Z pour annuler\)\./u);
    assert.equal(await ref(), p.reunions[0].id);
    await page.keyboard.press('Control+z');
    assert.equal((await planning()).reunions.length, 2);
  });

  test('passer en anglais retraduit les textes fixes et garde les données telles que tapées', async () => {
    await demarrer();
    await page.evaluate(() => {
      const menu = document.createElement('select');
      menu.dataset.choix = 'langue';
      for (const code of ['fr', 'en']) menu.append(new Option(code, code));
      document.getElementById('panneau').append(menu);
      menu.value = 'en';
      menu.dispatchEvent(new Event('change', { bubbles: true }));
    });
    assert.equal(await page.textContent('#aujourdhui'), 'Today');
    assert.equal(await page.textContent('#nom-planning'), 'Atelier');
    assert.equal((await planning()).projets[0].nom, 'Moteur');
  });
});
