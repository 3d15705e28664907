// In the real window: a change made to the planning on screen while the open dialog is up is
// written to that planning's own file before the other one takes its place, and never into
// the other file.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFile, readFile } from 'node:fs/promises';
import path from 'node:path';
import { lancerApplication, attendre, ouvrirSuite, fermerSuite, configurationAvecDernier } from './outils.js';
import { planningDeLaSemaine } from './planning-essai.js';

describe('changer de planning pendant une modification', () => {
  let ecran, dossier;
  before(async () => { ({ ecran, dossier } = await ouvrirSuite('changer')); });
  after(() => fermerSuite({ ecran, dossier }));

  test('la modification faite pendant la boîte d’ouverture va dans le premier fichier ; le second n’est pas réécrit', async () => {
    const premier = path.join(dossier, 'Premier.ostrel');
    const second = path.join(dossier, 'Second.ostrel');
    const { planning, texte } = planningDeLaSemaine('Premier');
    await writeFile(premier, texte);
    const texteSecond = planningDeLaSemaine('Second').texte;
    await writeFile(second, texteSecond);
    const carter = planning.taches.find((t) => t.titre === 'Monter le carter');
    const app = await lancerApplication(ecran, { configuration: await configurationAvecDernier(dossier, premier), dialogues: [second] });
    try {
      await attendre(() => app.dans(`return document.querySelector('#plateau .postit[data-id="${carter.id}"]') !== null`), { quoi: 'le premier planning' });
      await app.session.findElement({ css: `#plateau .postit[data-id="${carter.id}"]` }).click();
      await attendre(() => app.dans("return document.querySelector('#panneau [data-action=statut][data-valeur=en_cours]') !== null"), { quoi: 'la fiche' });
      // Ctrl+O sends its request at once; the status changes before the host can answer.
      await app.dans(`
        document.dispatchEvent(new KeyboardEvent('keydown', { key: 'o', ctrlKey: true, bubbles: true }));
        for (let i = 0; i < 10; i += 1) await Promise.resolve();
        document.querySelector('#panneau [data-action=statut][data-valeur=en_cours]').click();
        return true;`);
      await attendre(async () => (await app.dans("return document.getElementById('nom-planning').textContent")) === 'Second', { quoi: 'le second planning' });
      const lu = await attendre(async () => {
        const p = JSON.parse(await readFile(premier, 'utf8'));
        return p.taches.find((t) => t.id === carter.id).statut === 'en_cours' ? p : null;
      }, { quoi: 'la modification dans le premier fichier' });
      assert.equal(lu.nom, 'Premier');
      // A save left behind would have come one second after the change.
      await new Promise((fait) => setTimeout(fait, 1500));
      assert.equal(await readFile(second, 'utf8'), texteSecond, 'le second fichier est tel qu’il était');
      assert.deepEqual(await app.dans('return [...ostrelViolations]'), []);
    } finally {
      await app.arreter();
    }
  });
});
