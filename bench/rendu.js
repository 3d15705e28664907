// One full render of the Team view, in headless Chromium:
//   1. the render context and the drawing of the week on screen, over 100 and over 10 000 stored
//      tasks, in Post-it and in Calculated mode. The fixture has thousands of alerts off screen
//      (a passed deadline on every other open task); the 100 tasks are the first 100 of the
//      10 000, same seed. Sizes and modes take turns round by round in the same page.
//   2. the application's own rendre(), layout included, for a team of 10 with 500 tasks, against
//      one 16 ms frame; then where it goes, and the floor of its layout: the same tree made of
//      plain blocks.
//   3. the gestures of a user (bench/communs/gestes.js) at 10 people with 500 tasks and at 50 with
//      10 000, against the floor measured in the same page, each with the most style
//      recalculations and layouts the engine counted for one of them.
// Run with: node bench/rendu.js [gestes]   (gestes: the third part alone; OSTREL_GESTES=filtre,statut
// for some gestures only)
import { mesurerGestes } from './communs/gestes.js';
import { servir, lancerNavigateur, nouvellePage } from '../tests/navigateur/outils.js';
import { pagesRendu, ouvrirPageRendu } from '../tests/navigateur/pages/page-rendu.js';
import { planningVolumineux, JOUR, LUNDI } from '../tests/fixtures/equipe.js';
import { ajouterJours } from '../interface/noyau/calendrier.js';

const TOURS = 15;
const PAR_TOUR = 3;
const MODES = ['postit', 'calcule'];
const TAILLES = [100, 10_000];

const mediane = (valeurs) => {
  const triees = [...valeurs].sort((a, b) => a - b);
  const milieu = triees.length >> 1;
  return triees.length % 2 ? triees[milieu] : (triees[milieu - 1] + triees[milieu]) / 2;
};
const ms = (v) => `${v.toFixed(2)} ms`;

// Every other open task past its deadline: thousands of alerts at 10 000 tasks, nearly all of
// them for tasks far from the week shown.
function avecAlertes(planning) {
  let ouvertes = 0;
  for (const tache of planning.taches) {
    if (tache.statut !== 'fait' && ouvertes++ % 2 === 0) tache.echeance = ajouterJours(JOUR, -10);
  }
  return planning;
}

const serveur = await servir(undefined, { pages: pagesRendu() });
const navigateur = await lancerNavigateur();
const gestesSeuls = process.argv[2] === 'gestes';
try {
  if (!gestesSeuls) await renduComplet();
  const { lignes } = await mesurerGestes(async () => {
    const page = await nouvellePage(navigateur);
    await page.goto(`${serveur.adresse}/index.html`);
    await page.waitForFunction(() => document.getElementById('message').textContent !== '');
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Performance.enable');
    return {
      dans: (corps, ...args) => page.evaluate(`(async (...args) => { ${corps} })(...${JSON.stringify(args)})`),
      compteurs: async () => {
        const m = Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((x) => [x.name, x.value]));
        return { styles: m.RecalcStyleCount, mises: m.LayoutCount };
      },
    };
  }, { moteur: 'Chromium' });
  for (const ligne of lignes) console.log(ligne);
} finally {
  await navigateur.close();
  await serveur.fermer();
}

async function renduComplet() {
  const page = await nouvellePage(navigateur);
  await ouvrirPageRendu(page, serveur.adresse);
  for (const n of TAILLES) await page.evaluate(([cle, p]) => { (window.bancs ??= {})[cle] = p; }, [n, avecAlertes(planningVolumineux(n))]);

  const mesures = new Map();
  const cle = (mode, n) => `${mode} ${n}`;
  const un = async (mode, n, fois) => {
    const affichage = { vue: 'equipe', echelle: 'jour', debut: LUNDI, mode };
    return page.evaluate(([k, a, j, f]) => {
      const r = window.essai.mesurer(window.bancs[k], a, j, f);
      return { ...r, alertes: window.essai.afficher(window.bancs[k], a, j).alertes, postits: document.querySelectorAll('#plateau .postit').length };
    }, [n, affichage, JOUR, fois]);
  };
  for (const mode of MODES) for (const n of TAILLES) await un(mode, n, 3); // warm-up
  for (let tour = 0; tour < TOURS; tour++) {
    for (const mode of MODES) {
      for (const n of TAILLES) {
        const r = await un(mode, n, PAR_TOUR);
        const m = mesures.get(cle(mode, n)) ?? { rendus: [], avecMiseEnPage: [], alertes: r.alertes, postits: r.postits };
        m.rendus.push(...r.rendus);
        m.avecMiseEnPage.push(...r.avecMiseEnPage);
        mesures.set(cle(mode, n), m);
      }
    }
  }
  console.log(`Vue Équipe, une semaine au jour, ${TOURS} tours entrelacés (médiane, contexte + DOM ; avec la mise en page entre parenthèses)`);
  const rapports = [];
  for (const mode of MODES) {
    const [petit, grand] = TAILLES.map((n) => mesures.get(cle(mode, n)));
    const rapport = mediane(grand.rendus) / mediane(petit.rendus);
    rapports.push(rapport);
    console.log(`  mode ${mode === 'postit' ? 'Post-it' : 'Calculé'}`);
    for (const [n, m] of [[100, petit], [10_000, grand]]) {
      console.log(`    ${String(n).padStart(6)} tâches stockées : ${ms(mediane(m.rendus))} (${ms(mediane(m.avecMiseEnPage))}), `
        + `${m.postits} post-it à l'écran, ${m.alertes} alertes`);
    }
    console.log(`    rapport 10 000 / 100 : ${rapport.toFixed(2)}`);
  }
  // Where the difference lies: the render context alone, same fixture, sizes and modes in turn.
  const contexteSeul = await page.evaluate(async ([modes, tailles, lundi, jour, tours]) => {
    const { construireContexte } = await import('/rendu/contexte.js');
    const durees = {};
    for (let tour = 0; tour < tours; tour++) {
      for (const mode of modes) {
        for (const n of tailles) {
          const debut = performance.now();
          construireContexte(window.bancs[n], { vue: 'equipe', echelle: 'jour', debut: lundi, mode }, jour);
          (durees[`${mode} ${n}`] ??= []).push(performance.now() - debut);
        }
      }
    }
    return durees;
  }, [MODES, TAILLES, LUNDI, JOUR, TOURS * PAR_TOUR]);
  for (const mode of MODES) {
    console.log(`  contexte seul, mode ${mode === 'postit' ? 'Post-it' : 'Calculé'} : `
      + TAILLES.map((n) => `${ms(mediane(contexteSeul[`${mode} ${n}`]))} (${n} tâches)`).join(', '));
  }
  if (page.violations.length || page.erreurs.length) console.log('incidents :', page.violations, page.erreurs);

  // The application itself, in a browser without host: rendre() then the layout it leaves.
  const app = await nouvellePage(navigateur);
  await app.goto(`${serveur.adresse}/index.html`);
  await app.waitForFunction(() => document.getElementById('message').textContent !== '');
  const equipe = planningVolumineux(500, { personnes: 10, proches: 0.25 });
  await app.evaluate(async ([p, lundi]) => {
    await (await import('/app.js')).pret;
    const a = await import('/controleur/etat.js');
    a.adopter(p);
    a.etat.debut = lundi;
    a.rendre();
  }, [equipe, LUNDI]);
  const rendreApp = (mode) => app.evaluate(([m, fois]) => import('/controleur/etat.js').then((a) => {
    a.etat.mode = m;
    const durees = [];
    for (let i = 0; i < fois; i++) {
      const debut = performance.now();
      a.rendre();
      void document.getElementById('plateau').offsetHeight;
      durees.push(performance.now() - debut);
    }
    return { durees, postits: document.querySelectorAll('#plateau .postit').length };
  }), [mode, PAR_TOUR]);
  const app10 = { postit: [], calcule: [] };
  const postits = {};
  for (const mode of MODES) await rendreApp(mode);
  for (let tour = 0; tour < TOURS; tour++) {
    for (const mode of MODES) {
      const r = await rendreApp(mode);
      app10[mode].push(...r.durees);
      postits[mode] = r.postits;
    }
  }
  // Today is the machine's: in Calculated mode the open tasks start from it, after the week shown.
  for (const mode of MODES) {
    console.log(`rendre() de l'application, 10 personnes, 500 tâches, mode ${mode === 'postit' ? 'Post-it' : 'Calculé'} : `
      + `${ms(mediane(app10[mode]))}, mise en page comprise (${postits[mode]} post-it ; repère : une image, 16 ms)`);
  }
  // Where one rendre() goes, round by round: the render context alone, the building of the page
  // (rendre() less the style and layout it forces), the style recalculation and the layout, as
  // the engine counts them, then the next frame (paint and what follows it), which the figure
  // above does not include.
  const cdp = await app.context().newCDPSession(app);
  await cdp.send('Performance.enable');
  const compteurs = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const parts = { postit: [], calcule: [] };
  for (let tour = 0; tour < TOURS; tour++) {
    for (const mode of MODES) {
      const avant = await compteurs();
      const r = await app.evaluate((m) => import('/controleur/etat.js').then((a) => new Promise((fini) => {
        a.etat.mode = m;
        const debut = performance.now();
        a.contexte();
        const contexte = performance.now() - debut;
        setTimeout(() => {
          const t0 = performance.now();
          a.rendre();
          void document.getElementById('plateau').offsetHeight;
          const rendu = performance.now() - t0;
          requestAnimationFrame(() => {
            const t1 = performance.now();
            setTimeout(() => fini({ contexte, rendu, image: performance.now() - t1 }));
          });
        });
      })), mode);
      const apres = await compteurs();
      const d = (nom) => apres[nom] - avant[nom];
      parts[mode].push({ ...r, style: d('RecalcStyleDuration') * 1000, miseEnPage: d('LayoutDuration') * 1000,
        styles: d('RecalcStyleCount'), mises: d('LayoutCount') });
    }
  }
  // The floor of that layout: the same tree, node for node and text for text, made of plain
  // blocks without any class, put in the planning area in place of the grid.
  const plancher = { postit: [], calcule: [] };
  for (let tour = 0; tour < TOURS; tour++) {
    for (const mode of MODES) {
      await app.evaluate((m) => import('/controleur/etat.js').then((a) => new Promise((fini) => {
        a.etat.mode = m;
        a.rendre();
        const nu = (noeud) => {
          if (noeud.nodeType === Node.TEXT_NODE) return document.createTextNode(noeud.data);
          const copie = document.createElement('div');
          for (const enfant of noeud.childNodes) copie.appendChild(nu(enfant));
          return copie;
        };
        window.copiesNues = [...document.getElementById('plateau').children].map(nu);
        requestAnimationFrame(() => setTimeout(fini));
      })), mode);
      const avant = await compteurs();
      const noeuds = await app.evaluate(() => {
        const plateau = document.getElementById('plateau');
        plateau.replaceChildren(...window.copiesNues);
        void plateau.offsetHeight;
        return plateau.querySelectorAll('*').length;
      });
      const apres = await compteurs();
      plancher[mode].push({ noeuds, duree: (apres.RecalcStyleDuration - avant.RecalcStyleDuration + apres.LayoutDuration - avant.LayoutDuration) * 1000 });
    }
  }
  await app.evaluate(() => import('/controleur/etat.js').then((a) => a.rendre()));
  const etendue = (v) => `${ms(mediane(v))} [${Math.min(...v).toFixed(1)}–${Math.max(...v).toFixed(1)}]`;
  for (const mode of MODES) {
    const l = parts[mode];
    const de = (f) => l.map(f);
    console.log(`  décomposition, mode ${mode === 'postit' ? 'Post-it' : 'Calculé'} (médiane [min–max] sur ${TOURS} rendus) : `
      + `contexte ${etendue(de((p) => p.contexte))}, construction du DOM (contexte compris) ${etendue(de((p) => p.rendu - p.style - p.miseEnPage))}, `
      + `style ${etendue(de((p) => p.style))}, mise en page ${etendue(de((p) => p.miseEnPage))} `
      + `(${mediane(de((p) => p.styles))} calcul de style, ${mediane(de((p) => p.mises))} mise en page par rendu) ; `
      + `image suivante (peinture…) ${etendue(de((p) => p.image))} ; `
      + `plancher : les mêmes ${plancher[mode][0].noeuds} éléments du planning en blocs nus, style et mise en page `
      + `${etendue(plancher[mode].map((p) => p.duree))}`);
  }
  if (app.violations.length || app.erreurs.length) console.log('incidents :', app.violations, app.erreurs);
  console.log(`rendu 10 000 / 100 tâches, avec alertes : rapport ${rapports.map((r) => r.toFixed(2)).join(' (Post-it), ')} (Calculé), objectif ≤ 3`);
}
