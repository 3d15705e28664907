// The side panel in the real page: its tabs and lists, the task card with every field and the
// commands they draw, read-only while a past meeting is reviewed, in both languages, with no
// accessibility fault found by axe-core.
import { describe, test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { suiteNavigateur, auditer } from './outils.js';
import { planningDeplacement, ouvrirApplication, tacheDansPage, etatPage } from './essai-deplacement.js';

describe('le panneau latéral : listes et fiche', () => {
  const suite = suiteNavigateur();
  let page, essai, ids;
  beforeEach(async () => {
    essai = planningDeplacement();
    ids = essai.ids;
    page = await suite.nouvellePage();
    await ouvrirApplication(page, suite.adresse, essai);
  });

  const texte = (s) => page.textContent(s);
  const textes = (s) => page.locator(s).allTextContents();
  const message = () => texte('#message');
  const panneau = () => texte('#panneau');
  const sansFaute = async (quoi) => assert.deepEqual(
    await auditer(page, { contexte: { include: [['#panneau']] } }), [], quoi);
  const ouvrirFiche = (id) => page.click(`#plateau .postit[data-id="${id}"]`);

  test('l’onglet « À planifier » liste les tâches sans date, se vide, et sert de dépôt', async () => {
    const onglets = await textes('#panneau [role=tab]');
    assert.deepEqual(onglets, ['À planifier 3', 'Alertes 2', 'Changements 1']);
    assert.match(await panneau(), /Tâches sans date\. Glissez un post-it/);
    assert.match(await panneau(), /Ordre choisi \(glisser un post-it entre deux autres\)/);
    assert.deepEqual((await textes('#panneau .postit .postit-titre')).sort(), ['Relire la notice', 'Vieux dossier', 'Écrire le rapport'].sort());
    assert.equal(await page.locator('#panneau [data-cible=panneau] .postit').count(), 3);
    assert.equal(await page.locator('#panneau [data-action=nouvelle-tache]').textContent(), '+ Nouvelle tâche');
    await sansFaute('onglet À planifier');
  });

  test('la liste des tâches sans date garde le nom du bouton de la barre pendant la revue d’une réunion, dans les deux langues', async () => {
    const nomOnglet = async () => (await texte('#panneau [role=tab][data-valeur=afaire]')).replace(/\s*\d+$/, '');
    for (const [langue, nom] of [['fr', 'À planifier'], ['en', 'To schedule']]) {
      await ouvrirApplication(page, suite.adresse, essai, { langue });
      assert.equal(await nomOnglet(), nom, `${langue} : hors revue`);
      await page.click('#bouton-reunion');
      await page.click(`#panneau [data-action=revoir-reunion][data-valeur="${ids.derniere}"]`);
      await page.click('#panneau [role=tab][data-valeur=afaire]');
      assert.equal(await nomOnglet(), nom, `${langue} : pendant la revue`);
      assert.equal((await texte('#bouton-afaire')).replace(/\s*\d+$/, ''), nom, `${langue} : le bouton de la barre`);
      await sansFaute(`onglet sans date pendant la revue (${langue})`);
    }
  });

  test('les alertes mènent à leur case ; la ligne choisie est marquée', async () => {
    await page.click('[data-action=onglet][data-valeur=alertes]');
    const lignes = await textes('#panneau [data-action=aller-alerte]');
    assert.equal(lignes.length, 2);
    assert.ok(lignes.some((l) => /^! Monter le carter/.test(l)), lignes.join(' | '));
    await sansFaute('onglet Alertes');
    const i = lignes.findIndex((l) => /^! Monter le carter/.test(l));
    await page.click(`#panneau [data-action=aller-alerte][data-valeur="${i}"]`);
    assert.equal((await etatPage(page)).selection, ids.carter);
    assert.equal(await page.isVisible('#bandeau-info'), true);
    assert.equal(await page.locator('#plateau .postit.evidence').getAttribute('data-id'), ids.carter);
    // Back to the list: the highlighted alert's line is the active one.
    await page.click('#compteur-alertes');
    await page.click('#compteur-alertes');
    assert.equal(await page.locator('#panneau .ligne-alerte.actif').count(), 1);
  });

  test('une tâche sans alerte : « Aucune alerte. »', async () => {
    await page.evaluate(async () => {
      const app = await import('/controleur/etat.js');
      const p = app.contexte().planning;
      app.adopter({ ...p, taches: [], reunions: [] });
      app.rendre();
    });
    await page.click('[data-action=onglet][data-valeur=alertes]');
    assert.match(await panneau(), /Aucune alerte\./);
    await page.click('[data-action=onglet][data-valeur=afaire]');
    assert.match(await panneau(), /Toutes les tâches sont planifiées\./);
    await page.click('[data-action=onglet][data-valeur=changements]');
    assert.match(await panneau(), /Aucune réunion enregistrée\. En fin de réunion/);
  });

  test('les résultats de la recherche disent où est chaque tâche et y mènent', async () => {
    await page.fill('#recherche', 'carter');
    assert.equal(await page.getAttribute('[data-action=onglet][data-valeur=resultats]', 'aria-selected'), 'true');
    assert.match(await panneau(), /1 tâche pour « carter », dans tout le planning\. Cliquer pour y aller\./);
    const ligne = (await texte('#panneau [data-action=aller-resultat]')).trim();
    assert.match(ligne, /^Monter le carter MOT · Alice Martin · lun\. \d+ /);
    await sansFaute('onglet Résultats');
    await page.click('#panneau [data-action=aller-resultat]');
    assert.equal((await etatPage(page)).selection, ids.carter);
    await page.click('[data-action=fermer-fiche]');
    assert.equal(await page.locator('#panneau .ligne-tache.actif').count(), 0);
    await page.fill('#recherche', 'zzz');
    assert.match(await panneau(), /Aucune tâche pour « zzz » \(titre, description/);
    await page.fill('#recherche', '   ');
    assert.equal(await page.locator('[data-action=onglet][data-valeur=resultats]').count(), 0);
  });

  test('les changements depuis la dernière réunion, les réunions, comparer, revoir, clore et supprimer', async () => {
    await page.click('#bouton-reunion');
    const p = await panneau();
    assert.match(p, /Depuis « Point hebdo » \(\S+ \d+ \S+, 14 h 03 · il y a 3 jours\)\. Les post-it concernés portent un repère tant que cet onglet est ouvert\./);
    assert.match(p, /Décalées \(1\)/);
    assert.match(p, /Réaffectées \(1\)/);
    assert.match(p, /Régler le banc MOT · Bruno Petit → Alice Martin/);
    assert.match(p, /Réunions \(2\)/);
    assert.match(p, /Point de rentrée\S+ \d+ \S+, 09 h 05 · 6 tâches/);
    assert.equal(await page.locator('#panneau [data-choix="reunion.ref"] option').count(), 2);
    assert.equal(await page.locator('#panneau .reunion.actif [data-action=comparer-reunion]').count(), 0, 'pas de « Comparer » sur la réunion de référence');
    await sansFaute('onglet Changements');

    await page.click(`#panneau [data-action=comparer-reunion][data-valeur="${ids.ancienne}"]`);
    assert.match(await panneau(), /Depuis « Point de rentrée »/);
    assert.match(await panneau(), /Nouvelles \(1\)/);
    assert.match(await panneau(), /Maquette SITE · Bruno Petit/);

    await page.click(`#panneau [data-action=revoir-reunion][data-valeur="${ids.derniere}"]`);
    assert.match(await panneau(), /Vous regardez le planning tel qu'il était à « Point hebdo » \(.*, 14 h 03\)\. Rien n'est modifiable\./);
    assert.equal(await page.isVisible('#bandeau-info'), true);
    // The card of the snapshot's task is read-only: the same values, no control but those that
    // only change what is shown.
    await ouvrirFiche(ids.banc);
    assert.match(await panneau(), /Bruno Petit/);
    assert.equal(await page.locator('#panneau [data-action]:not([data-action=fermer-fiche]):not([data-action=aller-resultat]):not([data-action=chercher-etiquette]):not([data-action=basculer-details-projet])').count(), 0);
    assert.equal(await page.locator('#panneau [data-editer], #panneau [data-choix], #panneau select').count(), 0);
    await sansFaute('fiche en lecture seule');
    await page.click('[data-action=fermer-fiche]');
    await page.click('#panneau [data-action=revenir-planning]');
    assert.match(await message(), /Retour au planning actuel \(après « Point hebdo »\)/);

    await page.click('#panneau [data-action=clore-reunion]');
    assert.match(await message(), /enregistrée : 7 tâches photographiées/);
    assert.match(await panneau(), /Réunions \(3\)/);
    assert.match(await panneau(), /Rien n'a changé depuis cette réunion\./);
    const nouvelle = await page.locator('#panneau .reunion.actif [data-action=supprimer-reunion]').getAttribute('data-valeur');
    await page.click(`#panneau [data-action=supprimer-reunion][data-valeur="${nouvelle}"]`);
    assert.match(await message(), /^Réunion « .* » supprimée \(Ctrl\+Z pour annuler\)\./);
    assert.match(await panneau(), /Réunions \(2\)/);
    await page.keyboard.press('Control+z');
    assert.match(await panneau(), /Réunions \(3\)/);
  });

  test('la fiche montre chaque champ de la tâche', async () => {
    await ouvrirFiche(ids.banc);
    const fiche = await panneau();
    for (const attendu of ['Régler le banc', 'Projet', 'Personne', 'Placement', 'Durée', '1 h', 'Échéance', 'aucune', 'Étiquettes',
      '+ étiquette', 'Dépend de', 'Monter le carter', 'Priorité', '▲ Haute', '● Moyenne', '▼ Basse', 'Statut', 'À faire', '◔ En cours',
      '⛔ Bloqué', '✓ Fait', 'Ajouter une description…', 'Déplacer…', 'Retirer la date', 'Découper…', 'Supprimer', 'Détails du projet',
      'Banc du client Nord']) {
      assert.ok(fiche.includes(attendu), `la fiche montre « ${attendu} » : ${fiche}`);
    }
    assert.match(fiche, /Le \S+ \d+ \S+/);
    // Menus: active projects (the archived one is not offered), then the persons after "Non affectée".
    assert.deepEqual(await textes('#panneau [data-choix=projet] option'), ['Moteur', 'Site']);
    assert.deepEqual(await textes('#panneau [data-choix=personne] option'), ['Non affectée', 'Alice Martin', 'Bruno Petit']);
    assert.equal(await page.inputValue('#panneau [data-choix=personne]'), ids.alice);
    // The dependency menu offers neither the task, nor its dependency; its candidates are its
    // options once it has the focus, and only while it keeps it.
    const menuDependances = '#panneau [data-choix="dependance.ajout"]';
    assert.deepEqual(await textes(`${menuDependances} option`), ['+ autre tâche…']);
    await page.focus(menuDependances);
    const candidats = await page.locator(`${menuDependances} option`).allTextContents();
    assert.deepEqual(candidats, ['+ autre tâche…', 'Commander les vis', 'Écrire le rapport', 'Relire la notice', 'Maquette', 'Vieux dossier']);
    await sansFaute('menu des dépendances rempli');
    await page.focus('#panneau [data-action=priorite][data-valeur=moyenne]');
    await page.waitForFunction((s) => document.querySelectorAll(`${s} option`).length === 1, menuDependances);
    assert.equal(await page.evaluate(() => document.activeElement.dataset.valeur), 'moyenne', 'le focus reste où il est allé');
    assert.equal(await page.getAttribute('#panneau [data-action=priorite][data-valeur=moyenne]', 'aria-pressed'), 'true');
    await sansFaute('fiche');

    // The dependency "Monter le carter" blocks "Régler le banc": its card says so, and its menu
    // leaves out the task that depends on it (a loop).
    await page.click(`#panneau [data-action=aller-resultat][data-valeur="${ids.carter}"]`);
    assert.match(await panneau(), /Bloque\s*Régler le banc/);
    await page.focus(menuDependances);
    const menu = await page.locator(`${menuDependances} option`).allTextContents();
    assert.ok(!menu.includes('Régler le banc'), menu.join(' | '));
    assert.equal(menu[0], '+ tâche à finir avant…');
    assert.deepEqual(await textes('#panneau [data-action=chercher-etiquette]'), ['atelier', 'urgent']);

    // An archived project and person stay in the menus of their own task only.
    await page.click('[data-action=fermer-fiche]');
    await page.click(`#panneau .postit[data-id="${ids.vieux}"]`);
    assert.deepEqual(await textes('#panneau [data-choix=projet] option'), ['Moteur', 'Site', 'Ancien (inactif)']);
    assert.deepEqual(await textes('#panneau [data-choix=personne] option'), ['Non affectée', 'Alice Martin', 'Bruno Petit', 'Chloé Ancienne (inactive)']);
    assert.match(await panneau(), /Non planifiée \(sans date\)/);
    assert.equal(await page.locator('#panneau [data-action=remettre]').count(), 0);
    assert.equal(await texte('#panneau [data-action=planifier]'), 'Planifier…');
  });

  test('les boutons de la fiche changent la tâche, et Ctrl+Z la remet', async () => {
    await ouvrirFiche(ids.carter);
    await page.click('#panneau [data-action=statut][data-valeur=en_cours]');
    assert.equal((await tacheDansPage(page, ids.carter)).statut, 'en_cours');
    assert.equal((await tacheDansPage(page, ids.carter)).statut_depuis, essai.jour);
    assert.equal(await page.getAttribute('#panneau [data-action=statut][data-valeur=en_cours]', 'aria-pressed'), 'true');
    await page.click('#panneau [data-action=priorite][data-valeur=haute]');
    assert.equal((await tacheDansPage(page, ids.carter)).priorite, 'haute');
    // The chosen status and priority are also marked for the eye, and only they.
    assert.deepEqual(await page.$$eval('#panneau [data-action=statut].actif, #panneau [data-action=priorite].actif',
      (bs) => bs.map((b) => `${b.dataset.action}=${b.dataset.valeur}`)), ['priorite=haute', 'statut=en_cours']);
    await page.click('#panneau [data-action=effacer-echeance]');
    assert.equal((await tacheDansPage(page, ids.carter)).echeance, null);
    await page.click('#panneau [data-action=retirer-etiquette][data-valeur=urgent]');
    assert.deepEqual((await tacheDansPage(page, ids.carter)).etiquettes, ['atelier']);
    await page.click('#panneau [data-action=remettre]');
    assert.match(await message(), /^« Monter le carter » n'a plus de date : elle est dans « À planifier »/);
    const remise = await tacheDansPage(page, ids.carter);
    assert.equal(remise.placement, null);
    assert.equal(remise.personne, ids.alice);
    for (let i = 0; i < 5; i++) await page.click('#annuler');
    const avant = await tacheDansPage(page, ids.carter);
    assert.deepEqual([avant.statut, avant.priorite, avant.etiquettes, avant.placement.type], ['a_faire', 'moyenne', ['atelier', 'urgent'], 'jour']);

    await page.click('#panneau [data-action=decouper]');
    assert.deepEqual(await textes('#panneau #nombre-parts option'), ['2 parts (1 h + 1 h)', '3 parts (1 h + 0,5 h + 0,5 h)', '4 parts (0,5 h + 0,5 h + 0,5 h + 0,5 h)']);
    await sansFaute('découpe');
    await page.click('#panneau .decoupe [data-action=decouper]');
    assert.equal(await page.locator('#panneau .decoupe').count(), 0);

    await page.click('#panneau [data-action=supprimer]');
    assert.match(await message(), /^« Monter le carter » est supprimée \(Ctrl\+Z pour annuler\)/);
    assert.equal(await tacheDansPage(page, ids.carter), null);
    assert.match(await panneau(), /À planifier/, 'la fiche d’une tâche supprimée laisse place aux onglets');
    await page.keyboard.press('Control+z');
    assert.notEqual(await tacheDansPage(page, ids.carter), null);

    // "Régler le banc": its dependency is removed from its card, and the project's details fold.
    await ouvrirFiche(ids.banc);
    await page.click(`#panneau [data-action=retirer-dependance][data-valeur="${ids.carter}"]`);
    assert.deepEqual((await tacheDansPage(page, ids.banc)).dependances, []);
    assert.equal(await page.locator(`#panneau [data-action=aller-resultat][data-valeur="${ids.carter}"]`).count(), 0);
    await page.keyboard.press('Control+z');
    assert.deepEqual((await tacheDansPage(page, ids.banc)).dependances, [ids.carter]);
    assert.equal(await page.getAttribute('#panneau [data-action=basculer-details-projet]', 'aria-expanded'), 'true');
    assert.match(await panneau(), /Banc du client Nord/);
    await page.click('#panneau [data-action=basculer-details-projet]');
    assert.equal(await page.getAttribute('#panneau [data-action=basculer-details-projet]', 'aria-expanded'), 'false');
    assert.doesNotMatch(await panneau(), /Banc du client Nord/);
    await page.click('#panneau [data-action=basculer-details-projet]');
    assert.match(await panneau(), /Banc du client Nord/);
  });

  test('une étiquette de la fiche lance sa recherche', async () => {
    await ouvrirFiche(ids.carter);
    await page.click('#panneau [data-action=chercher-etiquette][data-valeur=atelier]');
    assert.equal(await page.inputValue('#recherche'), 'atelier');
    assert.equal((await etatPage(page)).selection, null);
    assert.match(await panneau(), /1 tâche pour « atelier »/);
  });

  test('« Planifier… » prend le post-it en main ; Échap annule', async () => {
    await page.click(`#panneau .postit[data-id="${ids.notice}"]`);
    await page.click('#panneau [data-action=planifier]');
    assert.match(await texte('#bandeau-info'), /« Relire la notice » : cliquez sur une case du planning/);
    assert.equal(await page.evaluate(() => document.body.classList.contains('en-main')), true);
    await page.keyboard.press('Escape');
    assert.equal(await message(), 'Placement annulé.');
    assert.equal(await page.isVisible('#bandeau-info'), false);
    assert.equal(await page.locator('.fantome').count(), 0);
  });

  test('en anglais, les mêmes listes et la même fiche', async () => {
    await ouvrirApplication(page, suite.adresse, essai, { langue: 'en' });
    assert.deepEqual(await textes('#panneau [role=tab]'), ['To schedule 3', 'Alerts 2', 'Changes 1']);
    assert.match(await panneau(), /Chosen order \(drag a post-it between two others\)/);
    await ouvrirFiche(ids.banc);
    for (const attendu of ['Project', 'Person', 'Placement', 'Duration', 'Deadline', 'none', 'Tags', 'Depends on', 'Priority', 'Status',
      '▲ High', '● Medium', '▼ Low', 'To do', '◔ In progress', '⛔ Blocked', '✓ Done', 'Move…', 'Remove the date', 'Split…', 'Delete']) {
      assert.ok((await panneau()).includes(attendu), `la fiche anglaise montre « ${attendu} »`);
    }
    await page.click('[data-action=fermer-fiche]');
    await page.click('#bouton-reunion');
    assert.match(await panneau(), /Since “Point hebdo” \(.*, 14:03 · 3 days ago\)\./);
    assert.match(await panneau(), /Meetings \(2\)/);
    await sansFaute('panneau anglais');
  });
});
