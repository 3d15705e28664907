// The whole application by keyboard alone, in the real window: from the empty planning, two
// people and a project made in the settings, three tasks created on chosen cells of the grid, one
// moved to the other person's next day, its card opened, a dependency chosen in its menu and the
// card closed, both undone, then "save as"; no mouse or pointer event reaches the page, and the
// file read back holds it all.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { Key } from 'selenium-webdriver';
import { lancerApplication, attendre, ouvrirSuite, fermerSuite } from './outils.js';

describe('l’application au clavier seul, dans la fenêtre', () => {
  let ecran, dossier;
  before(async () => { ({ ecran, dossier } = await ouvrirSuite('clavier')); });
  after(() => fermerSuite({ ecran, dossier }));

  test('deux personnes, un projet, trois tâches sur des cases choisies, un déplacement annulé, puis « Enregistrer sous »', async () => {
    const cible = path.join(dossier, 'Clavier.ostrel');
    const app = await lancerApplication(ecran, { dialogues: [cible] });
    const { session } = app;
    const touche = async (...t) => (await session.switchTo().activeElement()).sendKeys(...t);
    const message = () => app.dans("return document.getElementById('message').textContent");
    const focus = () => app.dans(`const a = document.activeElement;
      if (!a || a === document.body) return 'body';
      if (a.dataset.saisie) return 'saisie:' + a.dataset.saisie;
      if (a.matches('.postit[data-id]')) return 'postit:' + a.querySelector('.postit-titre').textContent;
      if (a.dataset.cible) return a.dataset.cible + ':' + a.dataset.ligne + ':' + (a.dataset.date ?? '');
      return a.localName + (a.id ? '#' + a.id : '') + (a.dataset.action ? '[' + a.dataset.action + ']' : '');`);
    const planning = () => app.dans("const app = await import('/controleur/etat.js'); return structuredClone(app.acces.planning());");
    // Tab (then Shift+Tab) until the element the selector names has the focus.
    async function tabJusqua(css) {
      const trouve = () => app.dans('return document.activeElement?.matches(arguments[0]) ?? false', css);
      for (const sens of [Key.TAB, Key.chord(Key.SHIFT, Key.TAB)]) {
        for (let i = 0; i < 80; i++) {
          if (await trouve()) return;
          await touche(sens);
        }
      }
      throw new Error(`${css} ne se trouve pas à la tabulation (focus : ${await focus()})`);
    }
    const attendreFocus = (attendu) => attendre(async () => (await focus()) === attendu, { quoi: `le focus sur ${attendu}` });
    try {
      await attendre(async () => (await message()).startsWith('Nouveau planning'), { quoi: 'l’accueil' });
      await app.dans(`window.evenementsSouris = [];
        for (const type of ['pointerdown', 'mousedown', 'dblclick', 'contextmenu']) {
          window.addEventListener(type, (e) => window.evenementsSouris.push(type), true);
        }`);

      // The settings: two people, one project, each name typed in place.
      await tabJusqua('#reglages');
      await touche(Key.ENTER);
      for (const nom of ['Alice Martin', 'Bruno Petit']) {
        await tabJusqua('[data-action=nouvelle-personne]');
        await touche(Key.ENTER);
        await attendreFocus('saisie:personne.nom');
        await touche(nom, Key.ENTER);
        await touche(Key.ESCAPE);
        await attendre(async () => !(await app.dans('return Boolean(document.querySelector("[data-action=fermer-personne]"))')), { quoi: 'la fiche fermée' });
      }
      await tabJusqua('[data-action=nouveau-projet]');
      await touche(Key.ENTER);
      await attendreFocus('saisie:projet.nom');
      await touche('Banc de test', Key.ENTER);
      await touche(Key.ESCAPE);
      await touche(Key.ESCAPE);
      await attendreFocus('button#reglages');
      let p = await planning();
      assert.deepEqual(p.personnes.map((x) => x.nom), ['Alice Martin', 'Bruno Petit']);
      assert.deepEqual(p.projets.map((x) => x.nom), ['Banc de test']);
      const [alice, bruno] = p.personnes.map((x) => x.id);
      const { lundi, mardi } = await app.dans(`const { aujourdhui, ajouterJours, debutSemaine } = await import('/noyau/calendrier.js');
        const lundi = ajouterJours(debutSemaine(aujourdhui(), 1), 7);
        return { lundi, mardi: ajouterJours(lundi, 1) };`);

      // The grid: its one Tab stop, next week by Page Down, the first day by Home then Right.
      await tabJusqua('#plateau .grille [tabindex="0"]');
      await touche(Key.PAGE_DOWN, Key.HOME, Key.ARROW_RIGHT);
      await attendreFocus(`jour:${alice}:${lundi}`);
      const creer = async (titre) => {
        await touche(Key.ENTER);
        await attendreFocus('saisie:titre');
        await touche(titre, Key.ENTER);
        await touche(Key.ESCAPE);
        await attendreFocus(`postit:${titre}`);
      };
      await creer('Câbler le banc');
      await touche(Key.ARROW_UP, Key.ARROW_RIGHT);
      await attendreFocus(`jour:${alice}:${mardi}`);
      await creer('Régler la pompe');
      await touche(Key.ARROW_DOWN);
      await attendreFocus(`jour:${bruno}:${mardi}`);
      await creer('Monter le carter');
      p = await planning();
      assert.deepEqual(p.taches.map((x) => [x.titre, x.personne, x.placement]), [
        ['Câbler le banc', alice, { type: 'jour', date: lundi }],
        ['Régler la pompe', alice, { type: 'jour', date: mardi }],
        ['Monter le carter', bruno, { type: 'jour', date: mardi }],
      ]);

      // "Câbler le banc" to Bruno's Tuesday: up to the band, up to Alice's row, left, down to the post-it.
      await touche(Key.ARROW_UP, Key.ARROW_UP, Key.ARROW_UP, Key.ARROW_LEFT, Key.ARROW_DOWN);
      await attendreFocus('postit:Câbler le banc');
      await touche(' ');
      await attendre(async () => /Échap pour annuler/.test(await message()), { quoi: 'les touches dites' });
      await touche(Key.ARROW_RIGHT, Key.ARROW_DOWN, Key.ENTER);
      await attendre(async () => (await planning()).taches[0].personne === bruno, { quoi: 'le déplacement' });
      assert.deepEqual((await planning()).taches[0].placement, { type: 'jour', date: mardi });
      await attendreFocus('postit:Câbler le banc');

      // Its card, opened; its dependency menu reached by Tab holds the candidates, and an arrow
      // key chooses the first one. The card closed, the dependency then the move undone.
      await touche(Key.ENTER);
      await attendre(async () => app.dans("return document.activeElement.closest('#panneau .fiche') !== null"), { quoi: 'le focus dans la fiche' });
      const menu = '#panneau [data-choix="dependance.ajout"]';
      const options = () => app.dans('return [...document.querySelectorAll(arguments[0])].map((o) => o.textContent)', `${menu} option`);
      assert.deepEqual(await options(), ['+ tâche à finir avant…']);
      await tabJusqua(menu);
      assert.deepEqual(await options(), ['+ tâche à finir avant…', 'Monter le carter', 'Régler la pompe']);
      await touche(Key.ARROW_DOWN);
      const carter = p.taches[2].id;
      await attendre(async () => (await planning()).taches[0].dependances.includes(carter), { quoi: 'la dépendance ajoutée' });
      await attendre(async () => (await focus()) === 'select', { quoi: 'le focus resté sur le menu' });
      assert.deepEqual(await options(), ['+ autre tâche…', 'Régler la pompe']);
      // Left for another control of the card, the menu holds its first line alone again.
      await tabJusqua('#panneau [data-action=retirer-dependance]');
      await attendre(async () => (await options()).length === 1, { quoi: 'le menu vidé' });
      await touche(Key.ESCAPE);
      await attendreFocus('postit:Câbler le banc');
      await touche(Key.chord(Key.CONTROL, 'z'));
      await attendre(async () => (await planning()).taches[0].dependances.length === 0, { quoi: 'l’annulation de la dépendance' });
      await touche(Key.chord(Key.CONTROL, 'z'));
      await attendre(async () => (await planning()).taches[0].personne === alice, { quoi: 'l’annulation' });

      await touche(Key.chord(Key.CONTROL, Key.SHIFT, 's'));
      await attendre(async () => (await app.dans("return document.getElementById('etat-fichier').textContent")) !== 'non enregistré',
        { quoi: 'l’enregistrement' });
      const lu = JSON.parse(await readFile(cible, 'utf8'));
      assert.deepEqual(lu.personnes.map((x) => x.nom), ['Alice Martin', 'Bruno Petit']);
      assert.deepEqual(lu.taches.map((x) => [x.titre, x.personne, x.placement]), [
        ['Câbler le banc', alice, { type: 'jour', date: lundi }],
        ['Régler la pompe', alice, { type: 'jour', date: mardi }],
        ['Monter le carter', bruno, { type: 'jour', date: mardi }],
      ]);
      assert.deepEqual(await app.dans('return window.evenementsSouris'), [], 'aucun événement de souris');
      assert.deepEqual(await app.dans('return [...ostrelViolations]'), []);
    } finally {
      await app.arreter();
    }
  });
});
