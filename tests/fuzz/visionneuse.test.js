// The viewer of the exported page under fuzzed plannings, in headless Chromium: every planning
// the reader accepts (the kept cases, then fresh mutations for OSTREL_FUZZ_VIS_S seconds, 8 by
// default) is exported and opened from file://, then walked through its views and a search.
// It must show the planning (never the error page), run no text as code, add no element of
// its own to the page, break no rule of the page's policy and ask nothing of the network. The
// same pages with their data mutated past reading must show the error page, and only it.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { lancerNavigateur, nouvellePage } from '../navigateur/outils.js';
import { copierInterface, chargerModules } from './interface.js';
import { graines, cas, CORPUS } from './campagne.js';
import { hasard, muter } from './mutations.js';
import { JOUR } from './verifications.js';

const DUREE_S = Number(process.env.OSTREL_FUZZ_VIS_S ?? 8);
const BALISE = '<script type="application/json" id="donnees">';
const VUES = ['equipe', 'projet', 'personne', 'kanban'];

// What the page holds beyond what the viewer draws: run code, foreign elements, the error page.
// The viewer draws the marks of the post-its itself, as svg elements of class "symbole" made
// of shapes only.
async function etatDeLaPage(page) {
  return page.evaluate(() => ({
    erreur: document.querySelector('.erreur-export')?.textContent ?? null,
    plateau: document.getElementById('plateau') !== null,
    etrangers: [...document.querySelectorAll(`img, iframe, object, embed, svg:not(.symbole), svg.symbole :not(path, circle, rect),
      video, audio, link, base, form, meta[http-equiv="refresh"]`)]
      .map((e) => e.outerHTML.slice(0, 120)),
    scripts: document.scripts.length,
    liens: [...document.querySelectorAll('[href], [src], [action], [formaction]')].map((e) => e.outerHTML.slice(0, 120)),
    executions: window.__executions,
  }));
}

describe('la visionneuse sous des plannings mutés, dans Chromium', () => {
  let navigateur; let page; let dossier; let interfaceCopiee; let m;
  const requetes = [];
  let numeroPage = 0;

  before(async () => {
    interfaceCopiee = copierInterface();
    m = await chargerModules(interfaceCopiee.racine);
    dossier = mkdtempSync(path.join(tmpdir(), 'ostrel-fuzz-pages-'));
    navigateur = await lancerNavigateur();
    page = await nouvellePage(navigateur);
    await page.addInitScript(() => {
      window.__executions = [];
      for (const nom of ['alert', 'confirm', 'prompt', 'print', 'open']) window[nom] = (...a) => { window.__executions.push(`${nom}(${a.join(',')})`); };
    });
    page.on('request', (r) => { if (!r.url().startsWith('file:')) requetes.push(r.url()); });
  });

  after(async () => {
    await navigateur?.close();
    interfaceCopiee?.effacer();
    if (dossier) rmSync(dossier, { recursive: true, force: true });
  });

  async function ouvrir(html) {
    const fichier = path.join(dossier, `page-${numeroPage++}.html`);
    writeFileSync(fichier, html);
    page.violations.length = 0;
    page.erreurs.length = 0;
    await page.goto(pathToFileURL(fichier).href);
  }

  function verifierPropre(etat, nom) {
    assert.deepEqual(etat.executions, [], `${nom} : du texte a été exécuté`);
    assert.deepEqual(etat.etrangers, [], `${nom} : éléments ajoutés`);
    assert.deepEqual(etat.liens, [], `${nom} : liens ou sources`);
    assert.ok(etat.scripts <= 2, `${nom} : ${etat.scripts} scripts`);
    assert.deepEqual(page.violations, [], `${nom} : violations de la politique`);
    assert.deepEqual(page.erreurs, [], `${nom} : erreurs de la page`);
    assert.deepEqual(requetes, [], `${nom} : requêtes`);
  }

  // An accepted planning, exported with display choices drawn from `rng`, opened and walked.
  async function essayerAccepte(planning, rng, nom) {
    m.choisirLangue(rng.piece(0.3) ? 'en' : 'fr');
    const vue = rng.parmi(VUES);
    const html = m.pageExport(planning, {
      genereLe: new Date('2026-05-12T08:30:00Z'), debut: JOUR, vue, echelle: rng.parmi(['jour', 'semaine']),
      mode: rng.parmi(['postit', 'calcule']), pour: rng.piece(0.3) ? planning.personnes[0]?.nom ?? null : null,
    });
    await ouvrir(html);
    let etat = await etatDeLaPage(page);
    assert.equal(etat.erreur, null, `${nom} : accepté par la lecture, refusé par la visionneuse`);
    assert.ok(etat.plateau, `${nom} : pas de plateau`);
    verifierPropre(etat, nom);
    for (const autre of [...VUES.filter((v) => v !== vue), 'tableau']) {
      await page.click(autre === 'tableau' ? '#bouton-tableau' : `[data-action="vue"][data-valeur="${autre}"]`);
    }
    await page.click('#bouton-tableau');
    await page.click('[data-action="vue"][data-valeur="equipe"]');
    await page.click('[data-action="mode"][data-valeur="calcule"]');
    await page.fill('#recherche', rng.piece(0.5) ? '<img src=x onerror=alert(9)>' : planning.taches[0]?.titre.slice(0, 12) ?? 'a');
    etat = await etatDeLaPage(page);
    verifierPropre(etat, `${nom} (après les vues et la recherche)`);
  }

  test('chaque planning gardé du corpus s’ouvre dans la visionneuse, sans rien exécuter', async () => {
    const rng = hasard(1);
    const textes = [...graines('planning'), ...readdirSync(path.join(CORPUS, 'planning')).sort()
      .map((n) => readFileSync(path.join(CORPUS, 'planning', n), 'utf8'))];
    let ouverts = 0;
    for (const [i, texte] of textes.entries()) {
      const r = m.lirePlanning(texte);
      if (!r.ok) continue;
      await essayerAccepte(r.planning, rng, `cas ${i}`);
      ouverts++;
    }
    assert.ok(ouverts > 0);
  });

  test(`pendant ${DUREE_S} s, chaque planning muté que la lecture accepte s’ouvre dans la visionneuse`, async (t) => {
    const graine = process.env.OSTREL_FUZZ_GRAINE ? Number(process.env.OSTREL_FUZZ_GRAINE) : (Date.now() >>> 0);
    const textes = graines('planning');
    const fin = Date.now() + DUREE_S * 1000;
    let essayes = 0; let ouverts = 0;
    for (let numero = 0; Date.now() < fin; numero++) {
      const texte = cas('planning', textes, graine, numero);
      essayes++;
      m.choisirLangue('fr');
      const r = m.lirePlanning(texte);
      if (!r.ok) continue;
      // Very large plannings are left to the reader's campaign: one page of them takes seconds.
      if (texte.length > 2_000_000) continue;
      await essayerAccepte(r.planning, hasard(numero), `graine ${graine}, cas ${numero}`);
      ouverts++;
    }
    t.diagnostic(`visionneuse : ${essayes} cas, ${ouverts} pages ouvertes en ${DUREE_S} s (graine ${graine})`);
    assert.ok(ouverts > 0);
  });

  test('une page dont les données mutées ne se lisent plus montre la page d’erreur, et elle seule', async () => {
    m.choisirLangue('fr');
    const [complet] = graines('planning');
    const base = m.pageExport(m.lirePlanning(complet).planning, { genereLe: new Date('2026-05-12T08:30:00Z'), debut: JOUR });
    const debut = base.indexOf(BALISE) + BALISE.length;
    const fin = base.indexOf('</script>', debut);
    const donnees = base.slice(debut, fin);
    let refusees = 0;
    for (let numero = 0; refusees < 12 && numero < 400; numero++) {
      const texte = muter([donnees], numero);
      let lisible = false;
      try {
        const e = JSON.parse(texte);
        lisible = m.validerPlanning(e?.planning).ok;
      } catch { /* unreadable */ }
      if (lisible) continue;
      refusees++;
      await ouvrir(base.slice(0, debut) + texte.replace(/</g, '\\u003c') + base.slice(fin));
      const etat = await etatDeLaPage(page);
      assert.ok(etat.erreur, `cas ${numero} : pas de page d’erreur`);
      assert.equal(etat.plateau, false, `cas ${numero}`);
      verifierPropre(etat, `données mutées ${numero}`);
    }
    assert.equal(refusees, 12);
  });
});
