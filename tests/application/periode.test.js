// In the real window at its default size (1280 × 800, panel open), where a week does not fit:
// after opening a planning and after every ‹ › « Aujourd'hui », the first day of the period is
// whole, right of the sticky row heads, whatever the planning was scrolled to before.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';
import { lancerApplication, attendre, ouvrirSuite, fermerSuite, configurationAvecDernier } from './outils.js';
import { planningDeLaSemaine } from './planning-essai.js';

const MESURES = `
  const plateau = document.getElementById('plateau');
  const coin = plateau.querySelector('.entete.coin');
  const premier = plateau.querySelector('.entete-jour, .entete-semaine');
  return coin && premier && {
    coin: coin.getBoundingClientRect().right, premier: premier.getBoundingClientRect().left,
    defile: plateau.scrollWidth > plateau.clientWidth, periode: document.getElementById('periode').textContent,
  };`;

describe('la période montrée depuis son premier jour dans la fenêtre', () => {
  let ecran, dossier;
  before(async () => { ({ ecran, dossier } = await ouvrirSuite('periode')); });
  after(() => fermerSuite({ ecran, dossier }));

  test('à l’ouverture puis après ›, ‹ et « Aujourd’hui », le premier jour est tout entier à droite des têtes', async () => {
    const fichier = path.join(dossier, 'periode.ostrel');
    await writeFile(fichier, planningDeLaSemaine('Période').texte);
    const app = await lancerApplication(ecran, { configuration: await configurationAvecDernier(dossier, fichier) });
    try {
      await attendre(() => app.dans("return document.querySelector('#plateau .postit') !== null"), { quoi: 'le planning rouvert' });
      let m = await app.dans(MESURES);
      assert.ok(m.defile, `la semaine ne tient pas à côté du panneau : ${JSON.stringify(m)}`);
      assert.ok(m.premier >= m.coin - 1, `à l’ouverture : ${JSON.stringify(m)}`);
      for (const [bouton, decalage] of [['#suivant', 300], ['#precedent', 145], ['#aujourdhui', 500], ['#aujourdhui', 80]]) {
        await app.dans(`document.getElementById('plateau').scrollLeft = ${decalage}; return true;`);
        const avant = m.periode;
        await app.session.findElement({ css: bouton }).then((e) => e.click());
        if (bouton !== '#aujourdhui') await attendre(async () => (await app.dans(MESURES)).periode !== avant, { quoi: `la période après ${bouton}` });
        m = await attendre(async () => {
          const lu = await app.dans(MESURES);
          return lu.premier >= lu.coin - 1 ? lu : null;
        }, { quoi: `le premier jour en vue après ${bouton} depuis ${decalage} px` });
      }
      assert.deepEqual(await app.dans('return [...ostrelViolations]'), []);
    } finally {
      await app.arreter();
    }
  });
});
