// The viewer of exported pages in headless Chromium: real pages written by the exporter,
// opened from disk, under their own policy alone. The clock is set to the fixture's day so
// that alerts and "today" are the same at every run.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { lancerNavigateur, auditer } from './outils.js';
import {
  ecrireExports, titresDeLaSemaine, PIEGES, NOM_REUNION, LUNDI, JOUR,
} from '../fixtures/exports.js';
import { pagesDuPdf, verifierImpression } from '../fixtures/impression.js';
import { ajouterJours } from '../../interface/noyau/calendrier.js';
import { rechercher } from '../../interface/noyau/recherche.js';

const MAINTENANT = new Date(`${JOUR}T09:00:00+02:00`);

async function ouvrir(navigateur, adresse, { largeur = 1440, hauteur = 900 } = {}) {
  const contexte = await navigateur.newContext({ viewport: { width: largeur, height: hauteur }, locale: 'fr-FR', timezoneId: 'Europe/Paris' });
  const page = await contexte.newPage();
  Object.assign(page, { violations: [], erreurs: [], requetes: [], dialogues: [] });
  await page.exposeFunction('__violation', (texte) => page.violations.push(texte));
  await page.addInitScript(() => {
    document.addEventListener('securitypolicyviolation', (e) => window.__violation(`${e.violatedDirective} ${e.blockedURI}`));
  });
  await page.clock.setFixedTime(MAINTENANT);
  page.on('pageerror', (e) => page.erreurs.push(String(e)));
  page.on('dialog', (d) => { page.dialogues.push(d.message()); d.dismiss(); });
  page.on('request', (r) => { if (r.url() !== adresse && !r.url().startsWith('data:')) page.requetes.push(r.url()); });
  await page.goto(adresse);
  await page.waitForSelector('body.lecture-seule, .erreur-export');
  // Policy reports are queued as tasks: let them arrive.
  await page.evaluate(() => new Promise((fait) => setTimeout(fait, 50)));
  return page;
}

async function fermer(page) {
  assert.deepEqual(page.violations, [], 'aucune violation de la politique');
  assert.deepEqual(page.erreurs, [], 'aucune erreur de script');
  assert.deepEqual(page.requetes, [], 'aucune requête');
  assert.deepEqual(page.dialogues, [], 'aucun dialogue');
  await page.context().close();
}

// The viewer's own screens (top bar, filters, banner, panel, error page) are audited whole;
// the grid, board and dashboard and the person badges are drawn by the application's own
// modules, audited with the application's views.
const auditerVisionneuse = (page) => auditer(page, { contexte: { exclude: [['#plateau'], ['.avatar']] } });

const titres = (page, portee = '#plateau') => page.$$eval(`${portee} .postit .postit-titre`, (l) => l.map((e) => e.textContent).sort());
const texte = (page, selecteur) => page.textContent(selecteur);
const cliquer = (page, action, valeur) => page.click(valeur === undefined ? `[data-action="${action}"]`
  : `[data-action="${action}"][data-valeur="${valeur}"]`);
const actif = (page, action, valeur) => page.$eval(`[data-action="${action}"][data-valeur="${valeur}"]`, (b) => b.classList.contains('actif'));
const corps = (page, classe) => page.evaluate((c) => document.body.classList.contains(c), classe);

describe('la visionneuse d’une page exportée, dans Chromium', () => {
  let navigateur, exports, planning, dossierPdf;
  before(async () => {
    [exports, navigateur] = await Promise.all([ecrireExports(), lancerNavigateur()]);
    planning = exports.planning;
    dossierPdf = mkdtempSync(path.join(tmpdir(), 'ostrel-impression-'));
  });
  after(async () => {
    await navigateur?.close();
    exports?.effacer();
    if (dossierPdf) rmSync(dossierPdf, { recursive: true, force: true });
  });

  test('la page de l’équipe s’ouvre depuis le disque sur l’affichage de l’export, sans violation ni requête', async () => {
    const page = await ouvrir(navigateur, exports.adresse('equipe.html'));
    assert.equal(await page.title(), "Atelier Nord — planning — Ostrel'");
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'fr');
    assert.ok(await actif(page, 'vue', 'equipe'));
    assert.ok(await actif(page, 'echelle', 'jour'));
    assert.ok(await actif(page, 'mode', 'postit'));
    assert.equal(await texte(page, '#periode'), 'Semaine 20 · 11 – 17 mai');
    assert.equal(await texte(page, '.ligne-export'), 'Export du 12 mai 2026 à 10 h 30 · lecture seule');
    assert.equal(await texte(page, '.nom-planning'), 'Atelier Nord — planning');
    for (const partie of ['.nom-planning', '.ligne-export', '#periode', '#recherche', '#filtres', '#panneau']) {
      assert.ok(await page.isVisible(partie), `${partie} se voit`);
    }
    assert.deepEqual(await titres(page), titresDeLaSemaine(planning, LUNDI));
    assert.equal(await texte(page, '#nb-afaire'), String(planning.taches.filter((x) => x.placement === null).length));
    assert.match(await page.getAttribute('#bouton-reunion', 'title'), /Point <b>du<\/b> vendredi/);
    assert.equal(await page.$$eval('#plateau [data-cible]', (l) => l.filter((e) => e.closest('.kanban')).length), 0);
    assert.deepEqual(await auditerVisionneuse(page), []);
    await fermer(page);
  });

  test('un post-it ou une tête qui prend le focus se voit en entier, hors des têtes collantes', async () => {
    const page = await ouvrir(navigateur, exports.adresse('equipe.html'), { largeur: 1100, hauteur: 520 });
    const constats = [];
    for (const quoi of ['.ligne-grille .postit', '.ligne-grille .tete-bouton']) {
      const m = await page.evaluate((s) => {
        const plateau = document.getElementById('plateau');
        plateau.scrollTop = plateau.scrollHeight;
        plateau.scrollLeft = plateau.scrollWidth;
        const element = plateau.querySelector(`.grille > ${s}`);
        element.focus();
        const b = element.getBoundingClientRect();
        const entete = plateau.querySelector('.entete.coin').getBoundingClientRect();
        const tete = plateau.querySelector('.tete').getBoundingClientRect();
        return { defile: plateau.scrollHeight > plateau.clientHeight, dessous: b.top >= entete.bottom - 0.5, aDroite: s.includes('tete') || b.left >= tete.right - 0.5 };
      }, quoi);
      if (!m.defile || !m.dessous || !m.aDroite) constats.push(`${quoi} ${JSON.stringify(m)}`);
    }
    assert.deepEqual(constats, []);
    await fermer(page);
  });

  test('les titres piégés se lisent comme du texte, sans rien exécuter', async () => {
    const page = await ouvrir(navigateur, exports.adresse('equipe.html'));
    const lus = await titres(page);
    for (const piege of PIEGES) assert.ok(lus.includes(piege), piege);
    assert.equal(await page.evaluate(() => document.querySelectorAll('img, b, body script:not(#donnees)').length), 1, 'seul le script du paquet');
    assert.equal(await page.evaluate(() => document.scripts.length), 2);
    await page.fill('#recherche', '<img');
    assert.deepEqual(await page.$$eval('#plateau .postit.trouvee .postit-titre', (l) => l.map((e) => e.textContent)), [PIEGES[1]]);
    await fermer(page);
  });

  test('chaque vue se dessine : Projet, Personne, Kanban et tableau de bord', async () => {
    const page = await ouvrir(navigateur, exports.adresse('equipe.html'));
    const actifs = planning.projets.filter((p) => !p.archive);

    await cliquer(page, 'vue', 'projet');
    assert.equal(await page.$$eval('.grille.vue-projet .tete', (l) => l.length), actifs.length);
    const projet = await titres(page);
    for (const titre of titresDeLaSemaine(planning, LUNDI)) assert.ok(projet.includes(titre), titre);
    for (const tache of planning.taches.filter((x) => x.placement === null)) assert.ok(projet.includes(tache.titre), tache.titre);
    assert.deepEqual(await auditerVisionneuse(page), []);

    await cliquer(page, 'vue', 'personne');
    const [premiere] = planning.personnes;
    assert.equal(await page.$$eval('.resume .tuile', (l) => l.length), 5);
    assert.deepEqual(await titres(page), titresDeLaSemaine(planning, LUNDI, (x) => x.personne === premiere.id));
    assert.ok(await actif(page, 'choisir-personne', premiere.id));
    assert.deepEqual(await auditerVisionneuse(page), []);

    await cliquer(page, 'vue', 'kanban');
    assert.equal(await page.$$eval('.kanban .colonne-kanban', (l) => l.length), 4);
    assert.equal(await texte(page, '#periode'), 'Tâches ouvertes et faites récemment');
    for (const id of ['#precedent', '#aujourdhui', '#suivant', '[data-action=echelle]', '[data-action=mode]']) {
      assert.ok(await page.$eval(id, (b) => b.disabled), id);
    }
    // The views stay usable: the board is never a dead end.
    assert.deepEqual(await page.$$eval('.barre [data-action=vue]', (bs) => bs.filter((b) => b.disabled).map((b) => b.dataset.valeur)), []);
    assert.equal(await page.$$eval('.kanban-vide', (l) => l.every((p) => p.textContent === 'Aucune tâche.')), true);
    assert.deepEqual(await auditerVisionneuse(page), []);

    await cliquer(page, 'tableau');
    assert.ok(await page.$('.tableau .tuiles'));
    assert.equal(await page.$eval('#precedent', (b) => b.disabled), false, 'le tableau de bord rend la navigation');
    assert.ok(await page.$eval('#bouton-tableau', (b) => b.classList.contains('ouvert')));
    assert.deepEqual(await auditerVisionneuse(page), []);
    await cliquer(page, 'fermer-tableau');
    assert.ok(await page.$('.kanban'));
    await fermer(page);
  });

  test('la navigation change de période, d’échelle et de mode', async () => {
    const page = await ouvrir(navigateur, exports.adresse('equipe.html'));
    await page.click('#suivant');
    assert.equal(await texte(page, '#periode'), 'Semaine 21 · 18 – 24 mai');
    assert.deepEqual(await titres(page), titresDeLaSemaine(planning, ajouterJours(LUNDI, 7)));
    await page.click('#precedent');
    await page.click('#precedent');
    assert.equal(await texte(page, '#periode'), 'Semaine 19 · 4 – 10 mai');
    await page.click('#aujourdhui');
    assert.equal(await texte(page, '#periode'), 'Semaine 20 · 11 – 17 mai');

    await cliquer(page, 'echelle', 'semaine');
    assert.equal(await page.$$eval('.entete-semaine', (l) => l.length), 4);
    assert.equal(await texte(page, '#periode'), 'S20–S23 · 11 mai – 7 juin');
    await page.click('#suivant');
    assert.equal(await texte(page, '#periode'), 'S24–S27 · 8 juin – 5 juil.');
    await cliquer(page, 'echelle', 'jour');

    await cliquer(page, 'mode', 'calcule');
    assert.ok(await corps(page, 'mode-calcule'));
    assert.ok(await page.$('.grille.mode-calcule'));
    await cliquer(page, 'mode', 'postit');
    assert.equal(await corps(page, 'mode-calcule'), false);
    await fermer(page);
  });

  test('les puces des personnes se nomment comme dans l’application : leurs initiales, puis ce qu’elles font', async () => {
    const page = await ouvrir(navigateur, exports.adresse('equipe.html'));
    const actives = planning.personnes.filter((p) => !p.archivee);
    const noms = (action) => page.$$eval(`[data-action="${action}"]`, (l) => l.map((b) => [b.getAttribute('aria-label'), b.textContent]));
    assert.deepEqual(await noms('voir-personne-rapide'), actives.map((p) => [null, `${p.initiales}Voir le planning de ${p.nom}`]));
    for (const p of actives) assert.equal(await page.getByRole('button', { name: `Voir le planning de ${p.nom}` }).count(), 1, p.nom);
    await cliquer(page, 'vue', 'kanban');
    assert.deepEqual(await noms('filtre-personne-kanban'), actives.map((p) => [null, `${p.initiales}Seulement les tâches de ${p.nom}`]));
    await fermer(page);
  });

  test('les filtres : projets, tâches faites, couleur et coup d’œil sur une personne', async () => {
    const page = await ouvrir(navigateur, exports.adresse('equipe.html'));
    const [banc, site] = planning.projets;
    await cliquer(page, 'basculer-projet', banc.id);
    assert.deepEqual(await titres(page), titresDeLaSemaine(planning, LUNDI, (x) => x.projet === banc.id));
    assert.ok(await actif(page, 'basculer-projet', banc.id));
    assert.ok(await page.$eval(`[data-action=basculer-projet][data-valeur="${site.id}"]`, (b) => b.classList.contains('estompe')));
    await cliquer(page, 'basculer-projet', site.id);
    assert.deepEqual(await titres(page), titresDeLaSemaine(planning, LUNDI, (x) => x.projet === banc.id || x.projet === site.id));
    await cliquer(page, 'basculer-projet', banc.id);
    await cliquer(page, 'basculer-projet', site.id);
    assert.ok(await page.$eval('[data-action=tous-projets]', (b) => b.classList.contains('actif')), 'retirer le dernier projet du filtre montre tout');
    assert.deepEqual(await titres(page), titresDeLaSemaine(planning, LUNDI));

    await cliquer(page, 'masquer-faites');
    assert.equal(await page.$$eval('#plateau .postit.fait', (l) => l.length), 0);
    assert.deepEqual(await titres(page), titresDeLaSemaine(planning, LUNDI, (x) => x.statut !== 'fait'));
    assert.equal(await page.getAttribute('[data-action=masquer-faites]', 'aria-pressed'), 'true');
    await cliquer(page, 'masquer-faites');

    await cliquer(page, 'couleur-par', 'personne');
    const actives = planning.personnes.filter((p) => !p.archivee);
    assert.equal(await page.$$eval('.legende-personnes .pastille-personne', (l) => l.length), actives.length);
    assert.deepEqual(await auditerVisionneuse(page), []);

    const ines = actives[2];
    await cliquer(page, 'voir-personne-rapide', ines.id);
    assert.ok(await actif(page, 'vue', 'personne'));
    assert.deepEqual(await titres(page), titresDeLaSemaine(planning, LUNDI, (x) => x.personne === ines.id));
    assert.equal(await page.getAttribute(`[data-action=choisir-personne][data-valeur="${ines.id}"]`, 'title'), 'Revenir à la vue Équipe');
    await cliquer(page, 'choisir-personne', ines.id);
    assert.ok(await actif(page, 'vue', 'equipe'), 'le second clic revient à la vue quittée');

    await page.click(`.tete.cliquable[data-ligne="${actives[3].id}"]`);
    assert.ok(await actif(page, 'vue', 'personne'));
    assert.deepEqual(await titres(page), titresDeLaSemaine(planning, LUNDI, (x) => x.personne === actives[3].id));
    await fermer(page);
  });

  test('la recherche trouve dans tout le planning, Entrée va au premier résultat, Échap efface', async () => {
    const page = await ouvrir(navigateur, exports.adresse('equipe.html'));
    const loin = planning.taches.find((x) => x.placement?.type === 'jour' && x.placement.date >= ajouterJours(LUNDI, 21)
      && planning.taches.filter((y) => y.titre.includes(x.titre)).length === 1);
    await page.keyboard.press('Control+f');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'recherche');
    await page.keyboard.type(loin.titre);
    assert.ok(await page.$eval('#plateau', (p) => p.classList.contains('avec-recherche')));
    assert.ok(await page.$('[data-action=onglet][data-valeur=resultats]'), 'l’onglet des résultats s’ouvre');
    await page.keyboard.press('Enter');
    assert.deepEqual(await page.$$eval('#plateau .postit.selection .postit-titre', (l) => l.map((e) => e.textContent)), [loin.titre]);
    assert.equal(await page.$$eval('#plateau .postit.trouvee', (l) => l.length), 1);
    await page.focus('#recherche');
    await page.keyboard.press('Escape');
    assert.equal(await page.inputValue('#recherche'), '');
    assert.equal(await page.$$eval('#plateau .postit.trouvee', (l) => l.length), 0);
    assert.equal(await page.$('[data-action=onglet][data-valeur=resultats]'), null);
    await fermer(page);
  });

  test('le panneau s’ouvre et se ferme par ses boutons, un post-it se choisit au clic ou par Entrée', async () => {
    const page = await ouvrir(navigateur, exports.adresse('equipe.html'));
    assert.ok(await page.$eval('#compteur-alertes', (b) => b.classList.contains('ouvert')), 'le panneau s’ouvre sur les alertes');
    await page.click('#compteur-alertes');
    assert.ok(await corps(page, 'panneau-ferme'));
    assert.ok(await page.$eval('#panneau', (p) => p.hidden));
    await page.click('#compteur-alertes');
    assert.equal(await corps(page, 'panneau-ferme'), false, 'le second clic rouvre le panneau');
    await page.click('#bouton-afaire');
    assert.ok(await page.$eval('#bouton-afaire', (b) => b.classList.contains('ouvert')));
    assert.equal(await page.$eval('#compteur-alertes', (b) => b.classList.contains('ouvert')), false);

    const tache = planning.taches.find((x) => x.placement?.type === 'jour' && x.placement.date === LUNDI);
    await page.click(`#plateau .postit[data-id="${tache.id}"]`);
    assert.ok(await page.$(`#plateau .postit.selection[data-id="${tache.id}"]`));
    await page.click(`#plateau .postit[data-id="${tache.id}"]`);
    assert.equal(await page.$('#plateau .postit.selection'), null, 'un second clic la désélectionne');
    await page.focus(`#plateau .postit[data-id="${tache.id}"]`);
    await page.keyboard.press('Enter');
    assert.ok(await page.$(`#plateau .postit.selection[data-id="${tache.id}"]`));
    await page.keyboard.press('Escape');
    assert.equal(await page.$('#plateau .postit.selection'), null, 'Échap ferme la fiche');
    assert.deepEqual(await auditerVisionneuse(page), []);
    await fermer(page);
  });

  // What the panel holds that could change the planning, or a command the viewer does not
  // handle: both must stay empty on every screen of the panel.
  const COMMANDES_DU_PANNEAU = new Set(['onglet', 'aller-alerte', 'aller-resultat', 'chercher-etiquette', 'fermer-fiche', 'basculer-details-projet']);
  async function ecritures(page) {
    const { saisies, commandes } = await page.$eval('#panneau', (p) => ({
      saisies: [...p.querySelectorAll('input, select, textarea, [contenteditable], [data-editer], [data-choix], [data-saisie], [draggable="true"], [data-cible]')]
        .map((e) => e.outerHTML.slice(0, 100)),
      commandes: [...p.querySelectorAll('[data-action]')].map((e) => e.dataset.action),
    }));
    return [...saisies, ...new Set(commandes.filter((c) => !COMMANDES_DU_PANNEAU.has(c)))];
  }

  test('le panneau montre ses listes en lecture seule : à planifier, alertes, changements et résultats', async () => {
    const page = await ouvrir(navigateur, exports.adresse('equipe.html'));
    const onglet = async (nom) => {
      await cliquer(page, 'onglet', nom);
      assert.equal(await page.getAttribute(`[data-action=onglet][data-valeur=${nom}]`, 'aria-selected'), 'true', nom);
      assert.deepEqual(await ecritures(page), [], `${nom} : rien ne s’y modifie`);
      assert.deepEqual(await auditerVisionneuse(page), [], nom);
      return page.$eval('#panneau [role=tabpanel]', (p) => p.innerText);
    };

    const sansDate = planning.taches.filter((x) => x.placement === null);
    const liste = await onglet('afaire');
    assert.match(liste, /Tâches sans date/);
    assert.equal(await texte(page, '[data-valeur=afaire][role=tab]'), `À planifier ${sansDate.length}`, 'l’onglet porte le nom de l’application');
    assert.equal(await texte(page, '#bouton-afaire'), `À planifier ${sansDate.length}`);
    assert.deepEqual(await titres(page, '#panneau'), sansDate.map((x) => x.titre).sort());
    assert.equal(await texte(page, '[data-valeur=afaire] .compte'), String(sansDate.length));
    assert.doesNotMatch(liste, /Nouvelle tâche|Glissez/);
    const premiere = sansDate.find((x) => planning.taches.filter((y) => y.titre === x.titre).length === 1);
    await page.click(`#panneau .postit[data-id="${premiere.id}"]`);
    assert.equal(await texte(page, '#panneau .titre-fiche'), premiere.titre, 'un post-it de la liste ouvre sa fiche');
    await page.keyboard.press('Escape');

    await onglet('alertes');
    const lignes = await page.$$eval('#panneau .ligne-alerte', (l) => l.map((e) => e.innerText));
    assert.equal(String(lignes.length), await texte(page, '#nb-alertes'));
    assert.ok(lignes.some((l) => /Échéance dépassée/.test(l)), lignes.join(' | '));
    await page.click('#panneau .ligne-alerte');
    assert.equal(await page.isVisible('#bandeau-info'), true, 'une alerte se montre sur le planning');
    await page.click('[data-action=fermer-evidence]');
    await page.click('#panneau [data-action=fermer-fiche]');

    const changements = await onglet('changements');
    assert.ok(changements.includes(`« ${NOM_REUNION} »`), changements);
    assert.match(changements, /Terminées \(1\)/);
    assert.doesNotMatch(changements, /Clore|Comparer|Revoir/);
    assert.equal(await page.$('#panneau b'), null, 'le nom de la réunion reste du texte');

    await page.fill('#recherche', 'achat');
    const resultats = await onglet('resultats');
    const achats = planning.taches.filter((x) => rechercher(planning, 'achat').has(x.id)).map((x) => x.titre).sort();
    assert.ok(achats.length > 1);
    assert.deepEqual(await page.$$eval('#panneau .ligne-tache > strong', (l) => l.map((e) => e.textContent).sort()), achats, resultats);
    await fermer(page);
  });

  test('la fiche d’une tâche se lit sans rien pouvoir changer, ses étiquettes et dépendances y mènent', async () => {
    const page = await ouvrir(navigateur, exports.adresse('equipe.html'));
    const tache = planning.taches.find((x) => x.titre === 'Textes de la page équipe');
    const [dep] = tache.dependances.map((id) => planning.taches.find((x) => x.id === id));
    await page.fill('#recherche', tache.titre);
    await page.click(`#panneau [data-action=aller-resultat][data-valeur="${tache.id}"]`);
    assert.equal(await texte(page, '#panneau .titre-fiche'), tache.titre);
    const fiche = await page.$eval('#panneau .fiche', (f) => f.innerText);
    for (const attendu of ['Théo Chevalier', 'Dans la semaine 20', 'terrain', dep.titre, 'Basse', 'À faire', `Placée avant « ${dep.titre} »`]) {
      assert.ok(fiche.includes(attendu), `${attendu} dans ${fiche}`);
    }
    assert.doesNotMatch(fiche, /Planifier|Déplacer|Découper|Supprimer|Retirer la date/);
    assert.deepEqual(await ecritures(page), []);
    assert.deepEqual(await auditerVisionneuse(page), []);
    // The project's details fold and unfold: only what is shown changes.
    const details = () => page.$eval('#panneau .details-projet', (d) => [d.querySelector('.bascule').getAttribute('aria-expanded'),
      d.querySelector('.bascule').disabled, d.querySelector('.liste-details') !== null]);
    assert.deepEqual(await details(), ['true', false, true]);
    await page.click('#panneau [data-action=basculer-details-projet]');
    assert.deepEqual(await details(), ['false', false, false]);
    await page.click('#panneau [data-action=basculer-details-projet]');
    assert.deepEqual(await details(), ['true', false, true]);

    await page.click(`#panneau [data-action=aller-resultat][data-valeur="${dep.id}"]`);
    assert.equal(await texte(page, '#panneau .titre-fiche'), dep.titre, 'la dépendance ouvre sa fiche');
    await page.click('#panneau [data-action=fermer-fiche]');
    const etiquette = planning.taches.find((x) => x.etiquettes.includes('sécurité'));
    await page.fill('#recherche', etiquette.titre);
    await page.click(`#panneau [data-action=aller-resultat][data-valeur="${etiquette.id}"]`);
    await page.click('#panneau [data-action=chercher-etiquette][data-valeur="sécurité"]');
    assert.equal(await page.inputValue('#recherche'), 'sécurité', 'une étiquette se cherche');
    assert.equal(await page.$$eval('#panneau .ligne-tache', (l) => l.length), rechercher(planning, 'sécurité').size);

    // The card of a hostile title: its title and description stay text.
    const piege = planning.taches.find((x) => x.titre === PIEGES[0]);
    await page.click(`#plateau .postit[data-id="${piege.id}"]`);
    assert.equal(await texte(page, '#panneau .titre-fiche'), PIEGES[0]);
    assert.equal(await texte(page, '#panneau .description'), '<b>gras</b> <!-- x');
    assert.equal(await page.$('#panneau .fiche b, #panneau .fiche script'), null);
    await page.keyboard.press('Escape');
    assert.equal(await page.$('#panneau .fiche'), null, 'Échap ferme la fiche');
    await fermer(page);
  });

  test('le tableau de bord mène à une personne, à un projet et aux alertes', async () => {
    const page = await ouvrir(navigateur, exports.adresse('equipe.html'));
    await cliquer(page, 'tableau');
    const personne = await page.getAttribute('[data-action=tableau-personne]', 'data-valeur');
    await cliquer(page, 'tableau-personne', personne);
    assert.ok(await actif(page, 'vue', 'personne'));
    assert.ok(await actif(page, 'choisir-personne', personne));
    await cliquer(page, 'tableau');
    const projet = await page.getAttribute('[data-action=tableau-projet]', 'data-valeur');
    await cliquer(page, 'tableau-projet', projet);
    assert.ok(await actif(page, 'vue', 'projet'));
    assert.ok(await actif(page, 'basculer-projet', projet));
    assert.equal(await page.$$eval('.grille.vue-projet .tete', (l) => l.length), 1);
    await cliquer(page, 'tableau');
    await page.click('#compteur-alertes');
    await page.keyboard.press('Escape');
    assert.equal(await page.$('.tableau'), null, 'Échap ferme le tableau de bord');
    await fermer(page);
  });

  test('le mode présentation agrandit la page, se navigue au clavier et se quitte par Échap', async () => {
    const page = await ouvrir(navigateur, exports.adresse('equipe.html'));
    await page.click('#presentation');
    assert.ok(await corps(page, 'presentation'));
    assert.ok(await page.$eval('#panneau', (p) => p.hidden), 'le panneau se ferme');
    assert.equal(await page.getAttribute('#presentation', 'aria-pressed'), 'true');
    await page.keyboard.press('ArrowRight');
    assert.equal(await texte(page, '#periode'), 'Semaine 21 · 18 – 24 mai');
    await page.keyboard.press('PageDown');
    assert.equal(await texte(page, '#periode'), 'Semaine 22 · 25 – 31 mai');
    await page.keyboard.press('PageUp');
    await page.keyboard.press('Home');
    assert.equal(await texte(page, '#periode'), 'Semaine 20 · 11 – 17 mai');
    await page.keyboard.press('Escape');
    assert.equal(await corps(page, 'presentation'), false);
    assert.equal(await page.$eval('#panneau', (p) => p.hidden), false, 'le panneau revient');
    await page.keyboard.press('F11');
    assert.ok(await corps(page, 'presentation'));
    await page.keyboard.press('F11');
    assert.equal(await corps(page, 'presentation'), false);
    await fermer(page);
  });

  test('le plein écran quitté par le navigateur termine le mode présentation ; un plein écran refusé le laisse', async () => {
    const page = await ouvrir(navigateur, exports.adresse('equipe.html'));
    await page.click('#presentation');
    await page.waitForFunction(() => document.fullscreenElement !== null);
    await page.evaluate(() => document.exitFullscreen());
    await page.waitForFunction(() => !document.body.classList.contains('presentation'));
    assert.equal(await page.$eval('#panneau', (p) => p.hidden), false);

    await page.evaluate(() => { Element.prototype.requestFullscreen = () => Promise.reject(new Error('refusé')); });
    await page.click('#presentation');
    await page.evaluate(() => new Promise((fait) => setTimeout(fait, 50)));
    assert.ok(await corps(page, 'presentation'), 'le mode reste, sans plein écran');
    assert.equal(await page.evaluate(() => document.fullscreenElement), null);
    await fermer(page);
  });

  test('la page d’une personne s’ouvre sur sa vue Personne et le dit dans sa marque', async () => {
    const page = await ouvrir(navigateur, exports.adresse('personne.html'));
    const { hugo } = exports;
    assert.ok(await actif(page, 'vue', 'personne'));
    assert.equal(await texte(page, '.ligne-export'), 'Pour Hugo Mercier · Export du 12 mai 2026 à 10 h 30 · lecture seule');
    assert.deepEqual(await page.$$eval('[data-action=choisir-personne]', (l) => l.map((b) => b.dataset.valeur)), [hugo.id]);
    assert.deepEqual(await titres(page), titresDeLaSemaine(planning, LUNDI, (x) => x.personne === hugo.id));
    await cliquer(page, 'vue', 'equipe');
    assert.equal(await page.$$eval('.grille .tete', (l) => l.length), 1, 'une seule personne dans la page');
    assert.deepEqual(await auditerVisionneuse(page), []);
    await fermer(page);
  });

  test('une page par personne : chacune ne montre que sa personne et ses tâches', async () => {
    for (const { nom, personne } of exports.chacun) {
      const page = await ouvrir(navigateur, exports.adresse(nom));
      assert.equal(await texte(page, '.ligne-export'), `Pour ${personne.nom} · Export du 12 mai 2026 à 10 h 30 · lecture seule`);
      assert.deepEqual(await titres(page), titresDeLaSemaine(planning, LUNDI, (x) => x.personne === personne.id), personne.nom);
      const donnees = await page.evaluate(() => JSON.parse(document.getElementById('donnees').textContent).planning);
      assert.deepEqual(donnees.personnes.map((p) => p.id), [personne.id]);
      assert.ok(donnees.taches.every((x) => x.personne === personne.id));
      await fermer(page);
    }
  });

  test('un export fait en anglais se lit en anglais, depuis sa vue, son échelle et sa couleur', async () => {
    const page = await ouvrir(navigateur, exports.adresse('anglaise.html'));
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'en-GB');
    assert.ok(await actif(page, 'vue', 'projet'));
    assert.ok(await actif(page, 'echelle', 'semaine'));
    assert.ok(await actif(page, 'couleur-par', 'projet'), 'la couleur choisie pour la vue Projet');
    assert.equal(await texte(page, '[data-action=vue][data-valeur=equipe]'), 'Team');
    assert.equal(await texte(page, '#aujourdhui'), 'Today');
    assert.equal(await texte(page, '#periode'), 'W20–W23 · 11 May – 7 Jun');
    assert.equal(await texte(page, '.ligne-export'), 'Exported on 12 May 2026 at 10:30 · read-only');
    assert.equal(await page.getAttribute('#recherche', 'placeholder'), 'Search (Ctrl+F)');
    // The list of tasks without a date has one name, in the bar, the panel and the Project grid.
    const sansDate = String(planning.taches.filter((x) => x.placement === null).length);
    await cliquer(page, 'onglet', 'afaire');
    assert.equal(await texte(page, '#bouton-afaire'), `To schedule ${sansDate}`);
    assert.equal(await texte(page, '[data-valeur=afaire][role=tab]'), `To schedule ${sansDate}`);
    assert.equal(await texte(page, '#plateau .entete-afaire'), 'To schedule');
    assert.deepEqual(await auditerVisionneuse(page), []);
    await fermer(page);
  });

  test('sans date d’export ni réunion, la marque dit lecture seule et il n’y a pas de bouton des changements', async () => {
    const page = await ouvrir(navigateur, exports.adresse('sans-date.html'));
    assert.equal(await texte(page, '.ligne-export'), 'Export · lecture seule');
    assert.equal(await page.$('#bouton-reunion'), null);
    assert.equal(await page.$('[data-action=onglet][data-valeur=changements]'), null);
    await fermer(page);
  });

  for (const [nom, attendu, langue] of [
    ['illisible.html', "Cet export Ostrel' ne peut pas être affiché : données illisibles.", 'fr'],
    ['illisible-en.html', "Cet export Ostrel' ne peut pas être affiché : données illisibles.", 'fr'],
    ['invalide-en.html', /^This Ostrel' export cannot be displayed: .+\.$/, 'en-GB'],
  ]) {
    test(`des données abîmées donnent la page d’erreur seule (${nom})`, async () => {
      const page = await ouvrir(navigateur, exports.adresse(nom));
      const vu = await page.evaluate(() => ({
        enfants: [...document.body.querySelectorAll('*')].map((e) => `${e.tagName}.${e.className}`),
        texte: document.querySelector('.erreur-export')?.textContent, lang: document.documentElement.lang,
      }));
      assert.deepEqual(vu.enfants, ['MAIN.', 'P.erreur-export'], 'rien d’autre que le message');
      if (typeof attendu === 'string') assert.equal(vu.texte, attendu); else assert.match(vu.texte, attendu);
      assert.equal(vu.lang, langue);
      assert.deepEqual(await auditer(page), []);
      await fermer(page);
    });
  }

  test('l’impression donne des pages paysage qui portent les titres, sans barre ni panneau', async () => {
    const page = await ouvrir(navigateur, exports.adresse('equipe.html'));
    const pdf = path.join(dossierPdf, 'equipe.pdf');
    await page.pdf({ path: pdf, preferCSSPageSize: true, printBackground: true });
    const pages = pagesDuPdf(pdf);
    assert.ok(pages.length >= 1);
    for (const { largeur, hauteur } of pages) assert.ok(largeur > hauteur, `paysage (${largeur} × ${hauteur})`);
    const lu = pages.map((p) => p.texte).join(' ');
    for (const titre of titresDeLaSemaine(planning, LUNDI)) assert.ok(lu.includes(titre.replace(/\s+/g, ' ')), titre);
    assert.ok(!lu.includes('Présentation') && !lu.includes('Rechercher'), 'ni la barre ni la ligne des filtres');
    await fermer(page);
  });

  test('imprimée sur A4 paysage, chaque page dit ce qu’elle montre et porte les jours ; chaque personne tient sur une page, la légende vient une fois', async () => {
    const page = await ouvrir(navigateur, exports.adresse('equipe-impression.html'));
    const pdf = path.join(dossierPdf, 'equipe-impression.pdf');
    await page.pdf({ path: pdf, format: 'A4', preferCSSPageSize: true, printBackground: true });
    verifierImpression(pagesDuPdf(pdf), exports.impression, {
      moteur: 'Chromium', entete: ['Équipe imprimée', 'Semaine 20 · 11 – 17 mai', 'Vue Équipe', 'Export du 12 mai 2026 à 10 h 30'],
    });
    await fermer(page);
  });

  test('à l’impression, aucun post-it n’est coupé entre deux pages', async () => {
    const page = await ouvrir(navigateur, exports.adresse('impression.html'));
    const pdf = path.join(dossierPdf, 'impression.pdf');
    await page.pdf({ path: pdf, preferCSSPageSize: true, printBackground: true });
    const pages = pagesDuPdf(pdf);
    assert.ok(pages.length >= 3, `le post-its demandent plusieurs pages (${pages.length})`);
    for (let i = 1; i <= 40; i++) {
      const n = String(i).padStart(2, '0');
      const titre = pages.findIndex((p) => p.mots.includes(`Fiche${n}`));
      const pied = pages.findIndex((p) => p.mots.includes(`P${n}`));
      assert.ok(titre >= 0 && pied >= 0, `Fiche${n} est imprimée`);
      assert.equal(pied, titre, `Fiche${n} : le titre et le pied sur la même page`);
    }
    await fermer(page);
  });
});

// A reader's machine with DejaVu as its only fonts: no emoji font for the marks of the post-its.
describe('les symboles des post-its sans police d’emoji (polices limitées à DejaVu)', () => {
  let navigateur, exports, dossier;
  before(async () => {
    dossier = mkdtempSync(path.join(tmpdir(), 'ostrel-dejavu-'));
    const configuration = path.join(dossier, 'fonts.conf');
    writeFileSync(configuration, `<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>${path.join(dossier, 'cache')}</cachedir></fontconfig>
`);
    [exports, navigateur] = await Promise.all([ecrireExports(), lancerNavigateur({ env: { ...process.env, FONTCONFIG_FILE: configuration } })]);
  });
  after(async () => {
    await navigateur?.close();
    exports?.effacer();
    if (dossier) rmSync(dossier, { recursive: true, force: true });
  });

  test('chaque symbole est dessiné, aucun n’est laissé à une police, et les lecteurs d’écran lisent ce qu’ils lisaient', async () => {
    const page = await ouvrir(navigateur, exports.adresse('equipe-impression.html'));
    const vu = await page.evaluate(() => {
      const SYMBOLES = /[▲●▼◔⛔✓⛓⏳]/u;
      const tapes = [];
      const marcheur = document.createTreeWalker(document.getElementById('plateau'), NodeFilter.SHOW_TEXT);
      for (let n = marcheur.nextNode(); n; n = marcheur.nextNode()) {
        if (SYMBOLES.test(n.data) && !n.parentElement.closest('.lecteur')) tapes.push(n.data);
      }
      const dessins = [...document.querySelectorAll('#plateau .postit .symbole')];
      const pied = (classe) => [...document.querySelectorAll(`#plateau .postit-pied .${classe}`)];
      return {
        tapes,
        dessins: dessins.length,
        vides: dessins.filter((s) => { const r = s.getBoundingClientRect(); return r.width < 4 || r.height < 4; }).length,
        caches: dessins.every((s) => s.getAttribute('aria-hidden') === 'true' && s.nextElementSibling?.classList.contains('lecteur')),
        marques: ['priorite', 'statut', 'dependance', 'echeance'].map((classe) => pied(classe).length),
        textes: ['priorite', 'statut', 'dependance', 'echeance'].map((classe) => pied(classe).map((e) => e.textContent)[0]),
        titres: ['priorite', 'statut', 'dependance', 'echeance'].map((classe) => pied(classe)[0]?.getAttribute('title')),
      };
    });
    assert.deepEqual(vu.tapes, [], 'aucun symbole laissé au texte');
    assert.ok(vu.marques.every((n) => n > 0), `chaque sorte de symbole se voit (${vu.marques})`);
    assert.ok(vu.dessins >= vu.marques.reduce((a, b) => a + b), 'un dessin par symbole');
    assert.equal(vu.vides, 0, 'chaque dessin a une taille');
    assert.ok(vu.caches, 'le dessin est caché aux lecteurs d’écran, le caractère reste lisible à côté');
    assert.deepEqual(vu.textes, ['▲', '◔', '⛓', '⏳ 15/05']);
    assert.deepEqual(vu.titres, ['Priorité haute', 'En cours', 'Dépend de 1 tâche', 'Échéance : ven. 15 mai']);
    await fermer(page);
  });
});
