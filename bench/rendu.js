// One full render of the Team view (render context and drawing), in headless Chromium:
// the week on screen over 100 and over 10 000 stored tasks, then a team of 10 with 500 tasks.
// Run with: node bench/rendu.js
import { servir, lancerNavigateur, nouvellePage } from '../tests/navigateur/outils.js';
import { pagesRendu, ouvrirPageRendu } from '../tests/navigateur/pages/page-rendu.js';
import { planningVolumineux, JOUR, LUNDI } from '../tests/fixtures/equipe.js';

const AFFICHAGE = { vue: 'equipe', echelle: 'jour', debut: LUNDI, mode: 'postit' };

const mediane = (valeurs) => {
  const triees = [...valeurs].sort((a, b) => a - b);
  const milieu = triees.length >> 1;
  return triees.length % 2 ? triees[milieu] : (triees[milieu - 1] + triees[milieu]) / 2;
};
const ms = (v) => `${v.toFixed(2)} ms`;

async function mesurer(page, planning, fois) {
  await page.evaluate(([p, a, j]) => { window.planningBanc = p; window.essai.mesurer(p, a, j, 3); }, [planning, AFFICHAGE, JOUR]);
  const { rendus, avecMiseEnPage } = await page.evaluate(([a, j, n]) => window.essai.mesurer(window.planningBanc, a, j, n), [AFFICHAGE, JOUR, fois]);
  const postits = await page.$$eval('#plateau .postit', (ps) => ps.length);
  return { rendu: mediane(rendus), miseEnPage: mediane(avecMiseEnPage), postits };
}

const serveur = await servir(undefined, { pages: pagesRendu() });
const navigateur = await lancerNavigateur();
try {
  const page = await nouvellePage(navigateur);
  await ouvrirPageRendu(page, serveur.adresse);

  const petit = await mesurer(page, planningVolumineux(100), 40);
  const grand = await mesurer(page, planningVolumineux(10_000), 20);
  console.log('Vue Équipe, une semaine au jour, mode Post-it (médiane, contexte + DOM ; avec la mise en page entre parenthèses)');
  console.log(`  100 tâches stockées    : ${ms(petit.rendu)} (${ms(petit.miseEnPage)}), ${petit.postits} post-it à l'écran`);
  console.log(`  10 000 tâches stockées : ${ms(grand.rendu)} (${ms(grand.miseEnPage)}), ${grand.postits} post-it à l'écran`);
  console.log(`  rapport                : ${(grand.rendu / petit.rendu).toFixed(2)} (objectif ≤ 3)`);

  const equipe = await mesurer(page, planningVolumineux(500, { personnes: 10, proches: 0.25 }), 40);
  console.log(`10 personnes, 500 tâches : ${ms(equipe.rendu)} (${ms(equipe.miseEnPage)}), ${equipe.postits} post-it à l'écran (objectif < 16 ms)`);
  if (page.violations.length || page.erreurs.length) console.log('incidents :', page.violations, page.erreurs);
} finally {
  await navigateur.close();
  await serveur.fermer();
}
