// Dragging a post-it in the real page (app.js, no host), in headless Chromium, over the same
// displayed week with 100 and with 10 000 stored tasks. The two sizes run in two pages and
// their rounds alternate, so that both see the same machine load.
//   move: one pointer move during a drag (ghost, cell under the pointer, marks), layout included;
//   drop: the release on another day (drop rules, edit, validation, history, full render).
// Run with: node bench/glisser.js
import { servir, lancerNavigateur, nouvellePage } from '../tests/navigateur/outils.js';
import { planningVolumineux, LUNDI } from '../tests/fixtures/equipe.js';

const TOURS = 15;
const MOUVEMENTS = 60;

const mediane = (valeurs) => {
  const triees = [...valeurs].sort((a, b) => a - b);
  const milieu = triees.length >> 1;
  return triees.length % 2 ? triees[milieu] : (triees[milieu - 1] + triees[milieu]) / 2;
};
const ms = (v) => `${v.toFixed(3)} ms`;

async function preparer(navigateur, adresse, planning) {
  const page = await nouvellePage(navigateur);
  await page.goto(`${adresse}/index.html`);
  await page.waitForFunction(() => document.getElementById('message').textContent !== '');
  await page.evaluate(async ([p, lundi]) => {
    await (await import('/app.js')).pret;
    const app = await import('/controleur/etat.js');
    app.adopter(p);
    app.etat.debut = lundi;
    app.etat.panneauOuvert = false;
    app.rendre();
    const pointeur = (type, cible, x, y) => cible.dispatchEvent(new PointerEvent(type, {
      bubbles: true, cancelable: true, composed: true, clientX: x, clientY: y, pointerId: 7, pointerType: 'mouse', button: 0, buttons: type === 'pointerup' ? 0 : 1, isPrimary: true,
    }));
    const milieu = (e) => { const b = e.getBoundingClientRect(); return [b.left + b.width / 2, b.top + b.height / 2]; };
    // One round: pick up the first post-it of a day cell, move it between two other cells, drop it, undo.
    window.tourBanc = (mouvements) => {
      const plateau = document.getElementById('plateau');
      plateau.scrollLeft = 0;
      plateau.scrollTop = 0;
      const source = plateau.querySelector('[data-cible=jour] .postit[data-id]');
      const cellule = source.closest('[data-cible]');
      const cases = [...plateau.querySelectorAll(`[data-cible=jour][data-ligne="${cellule.dataset.ligne}"]`)];
      const autre = cases.find((c) => c !== cellule && c.getBoundingClientRect().right < plateau.getBoundingClientRect().right);
      const voisine = plateau.querySelectorAll('[data-cible=jour]')[cases.length + 2];
      const [x0, y0] = milieu(source);
      pointeur('pointerdown', source, x0, y0);
      pointeur('pointermove', document, x0 + 12, y0 + 3);
      const points = [milieu(autre), milieu(voisine)];
      const t0 = performance.now();
      for (let i = 0; i < mouvements; i++) {
        const [x, y] = points[i % 2];
        pointeur('pointermove', document, x + (i % 5), y + (i % 3));
        document.querySelector('.fantome').getBoundingClientRect();
      }
      const t1 = performance.now();
      const [x, y] = milieu(autre);
      pointeur('pointermove', document, x, y);
      const t2 = performance.now();
      pointeur('pointerup', document, x, y);
      document.getElementById('plateau').getBoundingClientRect();
      void document.body.offsetHeight;
      const t3 = performance.now();
      const deplace = !cellule.isConnected;
      document.dispatchEvent(new KeyboardEvent('keydown', { key: 'z', ctrlKey: true, bubbles: true }));
      return { mouvement: (t1 - t0) / mouvements, depot: t3 - t2, deplace };
    };
  }, [planning, LUNDI]);
  return page;
}

const serveur = await servir();
const navigateur = await lancerNavigateur();
try {
  const tailles = [100, 10_000];
  const pages = [];
  for (const n of tailles) pages.push(await preparer(navigateur, serveur.adresse, planningVolumineux(n)));
  const mesures = tailles.map(() => ({ mouvement: [], depot: [] }));
  for (let tour = -2; tour < TOURS; tour++) {
    for (let i = 0; i < pages.length; i++) {
      const r = await pages[i].evaluate((m) => window.tourBanc(m), MOUVEMENTS);
      if (!r.deplace) throw new Error('le dépôt n’a rien déplacé');
      if (tour >= 0) { mesures[i].mouvement.push(r.mouvement); mesures[i].depot.push(r.depot); }
    }
  }
  const [petit, grand] = mesures.map((m) => ({ mouvement: mediane(m.mouvement), depot: mediane(m.depot) }));
  const postits = await Promise.all(pages.map((p) => p.$$eval('#plateau .postit', (ps) => ps.length)));
  console.log(`Glisser un post-it, vue Équipe au jour (médianes de ${TOURS} tours alternés ; ${postits.join(' et ')} post-it à l'écran)`);
  console.log(`  mouvement pendant le glisser : 100 tâches ${ms(petit.mouvement)}, 10 000 tâches ${ms(grand.mouvement)}, rapport ${(grand.mouvement / petit.mouvement).toFixed(2)} (objectif ≤ 1,5)`);
  console.log(`  dépôt complet (règles, modification, validation, rendu) : 100 tâches ${ms(petit.depot)}, 10 000 tâches ${ms(grand.depot)}, rapport ${(grand.depot / petit.depot).toFixed(2)} (objectif ≤ 3)`);
  for (const page of pages) if (page.violations.length || page.erreurs.length) console.log('incidents :', page.violations, page.erreurs);
} finally {
  await navigateur.close();
  await serveur.fermer();
}
