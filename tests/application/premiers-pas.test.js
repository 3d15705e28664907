// The first steps of a new user in the real window, from the empty planning: a person, a
// project, a task made by a double click on a cell, its duration and deadline, an absence and a
// bridge day, then "save as" through the real bridge; the file read back from the disk holds it all.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { Key } from 'selenium-webdriver';
import { lancerApplication, attendre, ouvrirSuite, fermerSuite } from './outils.js';

describe('premiers pas dans la fenêtre de l’application', () => {
  let ecran, dossier;
  before(async () => { ({ ecran, dossier } = await ouvrirSuite('premiers-pas')); });
  after(() => fermerSuite({ ecran, dossier }));

  test('depuis le planning vide : personne, projet, tâche sur une case, durée, échéance, absence, pont, puis le fichier enregistré', async () => {
    const cible = path.join(dossier, 'Atelier.ostrel');
    const app = await lancerApplication(ecran, { dialogues: [cible] });
    const { session } = app;
    const trouver = (css) => attendre(() => session.findElements({ css }).then((l) => l[0]), { quoi: css });
    const cliquer = async (css) => (await trouver(css)).click();
    const message = () => app.dans("return document.getElementById('message').textContent");
    const focus = () => app.dans('return document.activeElement.dataset.saisie ?? null');
    // The text of an input opened for editing is selected: what is typed replaces it.
    const taper = async (texte) => (await session.switchTo().activeElement()).sendKeys(texte);
    const planning = () => app.dans("const app = await import('/controleur/etat.js'); return structuredClone(app.acces.planning());");
    try {
      await attendre(async () => (await message()).startsWith('Nouveau planning'), { quoi: 'l’accueil' });
      assert.match(await app.dans("return document.getElementById('plateau').textContent"), /section Équipe, « \+ Nouvelle personne »/);

      await cliquer('#reglages');
      await cliquer('[data-action=nouvelle-personne]');
      await attendre(async () => (await focus()) === 'personne.nom', { quoi: 'le nom de la personne à taper' });
      await taper('Alice Martin' + Key.ENTER);
      await cliquer('[data-action=fermer-personne]');
      await cliquer('[data-action=nouveau-projet]');
      await attendre(async () => (await focus()) === 'projet.nom', { quoi: 'le nom du projet à taper' });
      await taper('Banc de test' + Key.ENTER);
      await cliquer('[data-action=fermer-projet]');
      let p = await planning();
      assert.deepEqual(p.personnes.map((x) => x.nom), ['Alice Martin']);
      assert.deepEqual(p.projets.map((x) => [x.nom, x.code]), [['Banc de test', 'BANC']]);
      const alice = p.personnes[0].id;

      // The bridge day first, on Friday of a coming working week, from the settings screen.
      const semaine = await app.dans(`
        const app = await import('/controleur/etat.js');
        const { aujourdhui, ajouterJours, debutSemaine, capaciteJour } = await import('/noyau/calendrier.js');
        const p = app.acces.planning();
        let lundi = ajouterJours(debutSemaine(aujourdhui(), 1), 7);
        while (![0, 1, 2, 3, 4, 7].every((k) => capaciteJour(p, null, ajouterJours(lundi, k)) > 0)) lundi = ajouterJours(lundi, 7);
        return { lundi, mercredi: ajouterJours(lundi, 2), jeudi: ajouterJours(lundi, 3), vendredi: ajouterJours(lundi, 4), suivant: ajouterJours(lundi, 7) };`);
      await cliquer('[data-action=basculer-feries]');
      await (await trouver('[name=ferie-nom]')).sendKeys('Pont');
      await app.dans("document.querySelector('[name=ferie-date]').value = arguments[0];", semaine.vendredi);
      await cliquer('[data-action=ajouter-jour]');
      await attendre(async () => /« Pont », non travaillé pour toute l'équipe/.test(await message()), { quoi: 'le pont ajouté' });
      await cliquer('[data-action=fermer-apropos]');

      await app.dans("const app = await import('/controleur/etat.js'); app.etat.debut = arguments[0]; app.rendre();", semaine.lundi);
      const caseMercredi = await trouver(`#plateau .case.jour[data-ligne="${alice}"][data-date="${semaine.mercredi}"]`);
      await session.actions().doubleClick(caseMercredi).perform();
      await attendre(async () => (await focus()) === 'titre', { quoi: 'le titre de la nouvelle tâche à taper' });
      await taper('Câbler le banc' + Key.ENTER);
      await cliquer('#panneau [data-editer=duree]');
      await attendre(async () => (await focus()) === 'duree', { quoi: 'le champ de la durée' });
      await taper('10,5' + Key.ENTER);
      await cliquer('#panneau [data-editer=echeance]');
      await attendre(async () => (await focus()) === 'echeance', { quoi: 'le champ de l’échéance' });
      await app.dans("document.activeElement.value = arguments[0]; document.activeElement.dispatchEvent(new Event('input', { bubbles: true }));",
        semaine.jeudi);
      await taper(Key.ENTER);
      await attendre(async () => (await planning()).taches[0]?.echeance === semaine.jeudi, { quoi: 'l’échéance' });

      // Alice is away on Thursday.
      await cliquer('#reglages');
      await cliquer(`[data-action=ouvrir-personne][data-valeur="${alice}"]`);
      await app.dans(`document.querySelector('[name=absence-debut]').value = arguments[0];
        document.querySelector('[name=absence-fin]').value = arguments[0];`, semaine.jeudi);
      await cliquer('[data-action=ajouter-absence]');
      await attendre(async () => (await message()) === 'Absence ajoutée pour Alice (Ctrl+Z pour annuler).', { quoi: 'l’absence' });
      await cliquer('[data-action=fermer-apropos]');

      // 10,5 h from Wednesday: 7 h that day, Thursday away, Friday bridged, 3,5 h on next Monday.
      await cliquer('[data-mode=calcule]');
      const parts = await app.dans(`const app = await import('/controleur/etat.js');
        return app.contexte().calcul.taches.get(app.acces.planning().taches[0].id).parts.map((x) => [x.date, x.heures]);`);
      assert.deepEqual(parts, [[semaine.mercredi, 7], [semaine.suivant, 3.5]]);
      assert.match(await app.dans("return document.getElementById('nb-alertes').textContent"), /^[1-9]/, 'fin calculée après l’échéance');

      await (await trouver('body')).sendKeys(Key.chord(Key.CONTROL, 's'));
      await attendre(async () => (await app.dans("return document.getElementById('etat-fichier').textContent")) !== 'non enregistré',
        { quoi: 'l’enregistrement' });
      const lu = JSON.parse(await readFile(cible, 'utf8'));
      assert.deepEqual(lu.personnes.map((x) => [x.nom, x.absences]), [['Alice Martin',
        [{ debut: semaine.jeudi, fin: semaine.jeudi, demi_journee: null, motif: null }]]]);
      assert.deepEqual(lu.projets.map((x) => [x.nom, x.code]), [['Banc de test', 'BANC']]);
      assert.deepEqual(lu.reglages.equipe.feries_ajoutes, [{ date: semaine.vendredi, nom: 'Pont' }]);
      assert.deepEqual(lu.taches.map((x) => [x.titre, x.duree_h, x.echeance, x.personne, x.placement, x.projet]),
        [['Câbler le banc', 10.5, semaine.jeudi, alice, { type: 'jour', date: semaine.mercredi }, lu.projets[0].id]]);
      assert.deepEqual(await app.dans('return [...ostrelViolations]'), []);
    } finally {
      await app.arreter();
    }
  });

  // WebKitGTK's own date input orders day and month by the system's locale, whatever the page's
  // language: under en_US it would show 12/10/2026 for 10 December. The date fields are the
  // interface's own, day first, in English as in French.
  test('sous une locale en_US, l’interface anglaise montre et lit les dates le jour d’abord', async () => {
    const app = await lancerApplication(ecran, { langue: 'en_US', instant: new Date(2026, 11, 10, 10, 0) });
    const { session } = app;
    const trouver = (css) => attendre(() => session.findElements({ css }).then((l) => l[0]), { quoi: css });
    const cliquer = async (css) => (await trouver(css)).click();
    try {
      await attendre(async () => (await app.dans("return document.getElementById('message').textContent")).startsWith('New schedule'),
        { quoi: 'l’accueil en anglais' });
      await cliquer('#reglages');
      await cliquer('[data-action=basculer-feries]');
      const champ = await trouver('[name=ferie-date]');
      assert.deepEqual(await app.dans("const c = document.querySelector('[name=ferie-date]'); return [c.type, c.value, c.placeholder];"),
        ['text', '10/12/2026', 'DD/MM/YYYY']);
      await champ.clear();
      await champ.sendKeys('04/01/2027');
      await (await trouver('[name=ferie-nom]')).sendKeys('Stocktaking');
      await cliquer('[data-action=ajouter-jour]');
      await attendre(async () => (await app.dans("const app = await import('/controleur/etat.js'); return app.acces.planning().reglages.equipe.feries_ajoutes;"))
        .some((j) => j.date === '2027-01-04' && j.nom === 'Stocktaking'), { quoi: 'le 4 janvier, et non le 1er avril' });
      assert.match(await app.dans("return document.querySelector('.liste-feries').textContent"), /Mon 4 Jan 2027 — Stocktaking/);
      assert.deepEqual(await app.dans('return [...ostrelViolations]'), []);
    } finally {
      await app.arreter();
    }
  });
});
