// The application's own rendre() in its real window (WebKitGTK, under a virtual screen), for
// a team of 10 with 500 tasks: rendre() with the layout it leaves, and where it goes: the
// render context, the building of the page, then the style and layout that a read of the
// planning area's height forces, and the next frame. WebKit does not count its layouts for
// the page: the grid alone is built and put in place, then its height is read. Each rendre()
// is timed once the previous frame is painted, and once more a single frame after it, as
// when renders follow one another (typing in the search field): the page then waits for the
// painting of the previous frame. The floor of the layout is the same tree, node for node,
// made of plain blocks without any class.
// Then the gestures of a user (bench/communs/gestes.js) at 10 people with 500 tasks and at 50 with
// 10 000, against the floor measured in the same window.
// Run: make, then node bench/rendu-fenetre.js [rounds] [gestes]   (gestes: those alone;
// OSTREL_BINAIRE for another build; OSTREL_GESTES=filtre,statut for some gestures only)
import { mesurerGestes } from './communs/gestes.js';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { demarrerEcran, lancerApplication, attendre } from '../tests/application/outils.js';
import { planningVolumineux, LUNDI } from '../tests/fixtures/equipe.js';

const TOURS = Number(process.argv[2] ?? 15);
if (!process.env.OSTREL_BINAIRE) {
  execFileSync('cmake', ['--build', fileURLToPath(new URL('../build', import.meta.url)), '--target', 'ostrel'], { stdio: 'ignore' });
}
const mediane = (v) => { const t = [...v].sort((a, b) => a - b); return t[t.length >> 1]; };
const etendue = (v) => `${mediane(v).toFixed(1)} ms [${Math.min(...v).toFixed(1)}–${Math.max(...v).toFixed(1)}]`;

const ecran = await demarrerEcran();
const gestesSeuls = process.argv[3] === 'gestes';
let app;
const applications = [];
try {
  if (!gestesSeuls) await renduComplet();
  await app?.arreter();
  app = null;
  const { lignes } = await mesurerGestes(async () => {
    for (const a of applications.splice(0)) await a.arreter();
    const a = await lancerApplication(ecran);
    applications.push(a);
    await attendre(() => a.dans("return document.getElementById('message').textContent !== ''"), { quoi: 'le premier rendu' });
    return (corps, ...args) => a.dans(corps, ...args);
  }, { moteur: 'WebKitGTK', tours: TOURS + 5 });
  for (const ligne of lignes) console.log(ligne);
} finally {
  await app?.arreter();
  for (const a of applications) await a.arreter();
  ecran.arreter();
}

async function renduComplet() {
  app = await lancerApplication(ecran);
  await attendre(() => app.dans("return document.getElementById('message').textContent !== ''"), { quoi: 'le premier rendu' });
  const taille = await app.dans(`
    await (await import(new URL('app.js', document.baseURI).href)).pret;
    const a = await import(new URL('controleur/etat.js', document.baseURI).href);
    a.adopter(args[0]);
    a.etat.debut = args[1];
    a.rendre();
    return [innerWidth, innerHeight, document.querySelectorAll('#plateau .postit').length];
  `, planningVolumineux(500, { personnes: 10, proches: 0.25 }), LUNDI);
  const parts = { postit: [], calcule: [] };
  for (let tour = 0; tour < TOURS + 2; tour++) {
    for (const mode of ['postit', 'calcule']) {
      const r = await app.dans(`
        const a = await import(new URL('controleur/etat.js', document.baseURI).href);
        const grille = await import(new URL('rendu/grille.js', document.baseURI).href);
        a.etat.mode = args[0];
        const plateau = document.getElementById('plateau');
        const image = () => new Promise((fait) => requestAnimationFrame(() => setTimeout(fait)));
        const pause = () => new Promise((fait) => setTimeout(fait, 300));
        await pause();
        let t = performance.now();
        const ctx = a.contexte();
        const contexte = performance.now() - t;
        t = performance.now();
        plateau.replaceChildren(grille.rendreGrille(ctx));
        const construction = performance.now() - t;
        t = performance.now();
        void plateau.offsetHeight;
        const miseEnPage = performance.now() - t;
        await pause();
        const nu = (noeud) => {
          if (noeud.nodeType === Node.TEXT_NODE) return document.createTextNode(noeud.data);
          const copie = document.createElement('div');
          for (const enfant of noeud.childNodes) copie.appendChild(nu(enfant));
          return copie;
        };
        const copies = [...plateau.children].map(nu);
        plateau.replaceChildren(...copies);
        t = performance.now();
        void plateau.offsetHeight;
        const plancher = performance.now() - t;
        await pause();
        t = performance.now();
        a.rendre();
        void plateau.offsetHeight;
        const rendu = performance.now() - t;
        t = performance.now();
        await image();
        const image1 = performance.now() - t;
        t = performance.now();
        a.rendre();
        void plateau.offsetHeight;
        return { contexte, construction, miseEnPage, plancher, rendu, image: image1, suivant: performance.now() - t };
      `, mode);
      if (tour >= 2) parts[mode].push(r);
    }
  }
  console.log(`fenêtre ${taille[0]}×${taille[1]}, ${taille[2]} post-it, ${TOURS} tours (médiane [min–max])`);
  for (const [mode, l] of Object.entries(parts)) {
    const de = (f) => l.map(f);
    console.log(`  mode ${mode === 'postit' ? 'Post-it' : 'Calculé'} : contexte ${etendue(de((p) => p.contexte))} ; `
      + `la grille seule, construite et posée ${etendue(de((p) => p.construction))}, style et mise en page ${etendue(de((p) => p.miseEnPage))} `
      + `(plancher : le même arbre en blocs nus, ${etendue(de((p) => p.plancher))}) ; `
      + `après rendre(), l'image suivante ${etendue(de((p) => p.image))} ; `
      + `un rendre() une image après le précédent, quand la peinture de celui-ci n'est pas finie : ${etendue(de((p) => p.suivant))}`);
  }
  for (const [mode, l] of Object.entries(parts)) {
    console.log(`rendre() dans la fenêtre (WebKitGTK), 10 personnes, 500 tâches, mode ${mode === 'postit' ? 'Post-it' : 'Calculé'} : `
      + `${etendue(l.map((p) => p.rendu))}, mise en page comprise`);
  }
  console.log(`rendre() dans la fenêtre / une image de 16 ms : ${Object.values(parts).map((l) => (mediane(l.map((p) => p.rendu)) / 16).toFixed(1)).join(' (Post-it), ')} (Calculé), indicateur`);
}
