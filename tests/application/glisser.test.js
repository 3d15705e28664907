// One real drag in the real window: the mouse carries a post-it to another day, the planning
// on screen shows it there, and the file saved on disk says so.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFile, readFile } from 'node:fs/promises';
import path from 'node:path';
import { lancerApplication, attendre, dernierMessage, ouvrirSuite, fermerSuite, configurationAvecDernier } from './outils.js';
import { planningDeLaSemaine } from './planning-essai.js';
import { ajouterJours } from '../../interface/noyau/calendrier.js';

describe('glisser un post-it dans la fenêtre de l’application', () => {
  let ecran, dossier;
  before(async () => { ({ ecran, dossier } = await ouvrirSuite('glisser')); });
  after(() => fermerSuite({ ecran, dossier }));

  test('la souris porte « Monter le carter » au mardi, et le fichier enregistré le dit', async () => {
    const fichier = path.join(dossier, 'glisser.ostrel');
    const { planning, texte, lundi } = planningDeLaSemaine('Glisser');
    await writeFile(fichier, texte);
    const config = await configurationAvecDernier(dossier, fichier);
    const carter = planning.taches.find((t) => t.titre === 'Monter le carter');
    const alice = carter.personne;
    const mardi = ajouterJours(lundi, 1);
    const app = await lancerApplication(ecran, { configuration: config });
    try {
      await attendre(() => app.dans(`return document.querySelector('#plateau .postit[data-id="${carter.id}"]') !== null`), { quoi: 'le planning rouvert' });
      // Monday and Tuesday side by side, whatever today is.
      await app.dans("document.getElementById('plateau').scrollLeft = 0; return true;");
      const source = await app.session.findElement({ css: `#plateau .postit[data-id="${carter.id}"]` });
      const cible = await app.session.findElement({ css: `#plateau [data-cible=jour][data-ligne="${alice}"][data-date="${mardi}"]` });
      await app.session.actions({ async: true })
        .move({ origin: source })
        .press()
        .move({ origin: source, x: 12, y: 4, duration: 50 })
        .move({ origin: cible, duration: 250 })
        .release()
        .perform();
      await attendre(() => app.dans(`return document.querySelector('#plateau [data-cible=jour][data-date="${mardi}"] .postit[data-id="${carter.id}"]') !== null`),
        { quoi: 'le post-it dans la case du mardi' });
      assert.match(await dernierMessage(app), /^« Monter le carter » → Alice, /);
      const enregistre = await attendre(async () => {
        const lu = JSON.parse(await readFile(fichier, 'utf8'));
        const t = lu.taches.find((x) => x.id === carter.id);
        return t.placement?.date === mardi ? t : null;
      }, { quoi: 'l’enregistrement du déplacement' });
      assert.equal(enregistre.personne, alice);
      assert.deepEqual(await app.dans('return [...ostrelViolations]'), []);
    } finally {
      await app.arreter();
    }
  });
});
