// Shared by the browser tests: a tiny local server for a folder, sending the application's
// content security policy, and the Debian chromium driven headless through playwright-core.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { before, after, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { chromium } from 'playwright-core';
import { INSTANT_ESSAI, horlogeDePage } from '../date-essai.js';

export const RACINE_INTERFACE = fileURLToPath(new URL('../../interface/', import.meta.url));
export const POLITIQUE = "default-src 'self'; style-src 'self'; font-src 'self'; img-src 'self' data:; connect-src 'none'";

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8', '.woff2': 'font/woff2', '.svg': 'image/svg+xml', '.txt': 'text/plain; charset=utf-8',
  '.png': 'image/png',
};

// Serves `racine` on a free loopback port. `politique` null sends no policy header (an
// exported page brings its own). `pages` maps extra paths to contents served from memory.
export async function servir(racine = RACINE_INTERFACE, { politique = POLITIQUE, pages = {} } = {}) {
  const serveur = createServer(async (requete, reponse) => {
    const chemin = decodeURIComponent(new URL(requete.url, 'http://x').pathname);
    const entetes = politique ? { 'Content-Security-Policy': politique } : {};
    try {
      let contenu = pages[chemin];
      if (contenu === undefined) {
        const fichier = path.join(racine, path.normalize(chemin === '/' ? '/index.html' : chemin));
        if (!fichier.startsWith(racine)) throw new Error('hors racine');
        contenu = await readFile(fichier);
      }
      reponse.writeHead(200, { 'Content-Type': TYPES[path.extname(chemin)] ?? 'application/octet-stream', ...entetes });
      reponse.end(contenu);
    } catch {
      reponse.writeHead(404, entetes);
      reponse.end();
    }
  });
  await new Promise((fait) => serveur.listen(0, '127.0.0.1', fait));
  return {
    adresse: `http://127.0.0.1:${serveur.address().port}`,
    fermer: () => new Promise((fait) => serveur.close(fait)),
  };
}

function cheminChromium() {
  if (process.env.OSTREL_CHROMIUM) return process.env.OSTREL_CHROMIUM;
  for (const nom of ['chromium', 'chromium-browser']) {
    try { return execFileSync('which', [nom], { encoding: 'utf8' }).trim(); } catch { /* suivant */ }
  }
  throw new Error('chromium introuvable dans le PATH (ou réglez OSTREL_CHROMIUM)');
}

// `env`: the browser's environment, the test's own unless told (a font configuration, say).
export async function lancerNavigateur({ env } = {}) {
  return chromium.launch({
    executablePath: cheminChromium(),
    headless: true,
    env,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
}

// A page that records every policy violation in `violations` and every page error in `erreurs`.
// Its date starts at `instant` (the suite's, see tests/date-essai.js) and then runs; its timers
// are the browser's own. A test that steps time installs Playwright's clock (`page.clock`).
export async function nouvellePage(navigateur, { largeur = 1280, hauteur = 800, langue = 'fr-FR', instant = INSTANT_ESSAI } = {}) {
  const contexte = await navigateur.newContext({ viewport: { width: largeur, height: hauteur }, locale: langue });
  await contexte.addInitScript({ content: horlogeDePage(instant) });
  const page = await contexte.newPage();
  page.violations = [];
  page.erreurs = [];
  await page.exposeFunction('__violation', (texte) => page.violations.push(texte));
  await page.addInitScript(() => {
    document.addEventListener('securitypolicyviolation', (e) =>
      window.__violation(`${e.violatedDirective} ${e.blockedURI}`));
  });
  page.on('pageerror', (e) => page.erreurs.push(String(e)));
  return page;
}

// The interface page loaded, once start-up has put its first message in the status line.
export async function ouvrirInterface(page, adresse) {
  await page.goto(`${adresse}/index.html`);
  await page.waitForFunction(() => document.getElementById('message').textContent !== '');
}

// A describe block's server and browser, started before its first test and closed after its
// last, and the pages its tests open through `nouvellePage`: after each test, every one of them
// must have recorded no policy violation and no page error, and its context is closed.
// `verifier(page)`, when given, is a check of the block's own, made first on each page.
// `fermerPage` makes the same checks at once, for a page a test is done with before its end.
export function suiteNavigateur({ verifier = null } = {}) {
  let serveur, navigateur;
  let ouvertes = [];
  const finir = async (page) => {
    try {
      if (verifier) await verifier(page);
      assert.deepEqual(page.violations, []);
      assert.deepEqual(page.erreurs, []);
    } finally {
      await page.context().close();
    }
  };
  before(async () => { [serveur, navigateur] = await Promise.all([servir(), lancerNavigateur()]); });
  after(async () => { await navigateur?.close(); await serveur?.fermer(); });
  afterEach(async () => {
    const pages = ouvertes;
    ouvertes = [];
    const echecs = [];
    for (const page of pages) await finir(page).catch((e) => echecs.push(e));
    if (echecs.length > 0) throw echecs[0];
  });
  return {
    get adresse() { return serveur.adresse; },
    get navigateur() { return navigateur; },
    async nouvellePage(options) {
      const page = await nouvellePage(navigateur, options);
      ouvertes.push(page);
      return page;
    },
    async fermerPage(page) {
      ouvertes = ouvertes.filter((p) => p !== page);
      await finir(page);
    },
  };
}

// axe-core run on the live page (injected through the driver, so the page's own policy stays
// as it is). Resolves to the violations, each as "rule (impact): target, target…", so that a
// failing assertion names what to fix.
let sourceAxe = null;
export async function auditer(page, { contexte = null, regles = {} } = {}) {
  sourceAxe ??= await readFile(fileURLToPath(import.meta.resolve('axe-core/axe.min.js')), 'utf8');
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.evaluate(sourceAxe);
  const violations = await page.evaluate(async ({ contexte, regles }) => {
    const resultat = await window.axe.run(contexte ?? document, { rules: regles, resultTypes: ['violations'] });
    return resultat.violations.map((v) => ({ id: v.id, impact: v.impact, cibles: v.nodes.map((n) => n.target.join(' ')) }));
  }, { contexte, regles });
  return violations.map((v) => `${v.id} (${v.impact}) : ${v.cibles.slice(0, 5).join(', ')}${v.cibles.length > 5 ? ` … (${v.cibles.length})` : ''}`);
}
