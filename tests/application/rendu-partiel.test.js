// The partial render in the real window (WebKitGTK): after random sequences of a user's
// gestures, the page the renders left is exactly the page drawn whole from the same state, in
// its markup and in the names the engine gives its controls.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { lancerApplication, attendre, ouvrirSuite, fermerSuite } from './outils.js';
import { SOURCE_PAGE, planningPartiel, LUNDI, ecart } from '../navigateur/essai-rendu-partiel.js';

// The names of the planning's post-its and of the panel's controls, as WebKit computes them.
async function nomsAccessibles(app) {
  const elements = await app.session.findElements({ css: '#plateau .postit, #plateau [role=button], #panneau button' });
  return Promise.all(elements.slice(0, 60).map((e) => e.getAccessibleName()));
}

describe('le rendu partiel donne la page du rendu entier, dans la fenêtre', () => {
  let ecran, dossier;
  before(async () => { ({ ecran, dossier } = await ouvrirSuite('rendu-partiel')); });
  after(() => fermerSuite({ ecran, dossier }));

  test('des suites de gestes au hasard, graines fixées', async () => {
    const app = await lancerApplication(ecran);
    try {
      await attendre(() => app.dans("return document.getElementById('message').textContent !== ''"), { quoi: 'le premier rendu' });
      await app.dans(`${SOURCE_PAGE} return true;`);
      await app.dans('return window.essaiPartiel.preparer(args[0], args[1]);', planningPartiel(), LUNDI);
      for (const graine of [11, 12, 13, 14]) {
        const r = await app.dans('return window.essaiPartiel.jouer(args[0], 50, 2);', graine);
        assert.equal(r.echec, undefined);
        assert.ok(r.partiel === undefined, `graine ${graine}, après ${r.faits.join(' ')} : ${r.partiel && ecart(r.partiel, r.entier)}`);
        const noms = await nomsAccessibles(app);
        await app.dans('window.essaiPartiel.rendreEnEntier(); return true;');
        assert.deepEqual(await nomsAccessibles(app), noms, `graine ${graine} : noms accessibles`);
      }
    } finally {
      await app.arreter();
    }
  });
});
