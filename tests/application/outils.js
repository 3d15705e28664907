// Shared by the whole-app tests: a virtual screen with a window manager, and the real
// executable started by WebKitWebDriver in automation mode. Everything waits for conditions,
// never for fixed delays.
import { spawn, execFile } from 'node:child_process';
import { mkdir, mkdtemp, readFile, readdir, writeFile, rm, chmod } from 'node:fs/promises';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { Builder } from 'selenium-webdriver';
import { INSTANT_ESSAI, HORLOGE_REELLE, environnementFaketime } from '../date-essai.js';

const executer = promisify(execFile);
const RACINE = fileURLToPath(new URL('../../', import.meta.url));
export const BINAIRE = process.env.OSTREL_BINAIRE ?? path.join(RACINE, 'build', 'ostrel');

export async function attendre(condition, { delai = 20000, pas = 50, quoi = 'la condition' } = {}) {
  const fin = Date.now() + delai;
  for (;;) {
    const valeur = await condition();
    if (valeur) return valeur;
    if (Date.now() > fin) throw new Error(`délai dépassé en attendant ${quoi}`);
    await new Promise((r) => setTimeout(r, pas));
  }
}

// The status line empties a few seconds after each message; the page under automation keeps
// every message it showed (`ostrelMessages`), so a slow machine cannot make one vanish unread.
export const messages = (app) => app.dans('return [...ostrelMessages]');
export const dernierMessage = async (app) => (await messages(app)).at(-1) ?? '';

function portLibre() {
  return new Promise((fait, echec) => {
    const s = createServer();
    s.once('error', echec);
    s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => fait(port)); });
  });
}

// Xvfb on a display of its own choosing, and openbox (full screen needs a window manager);
// `gestionnaire: false` leaves the screen without one.
export async function demarrerEcran({ gestionnaire: avecGestionnaire = true } = {}) {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1080x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const numero = await new Promise((fait, echec) => {
    let lu = '';
    xvfb.stdio[3].on('data', (d) => { lu += d; if (lu.includes('\n')) fait(lu.trim()); });
    xvfb.once('exit', (code) => echec(new Error(`Xvfb s'est arrêté (${code})`)));
  });
  const affichage = `:${numero}`;
  if (!avecGestionnaire) return { affichage, arreter() { xvfb.kill(); } };
  const gestionnaire = spawn('openbox', [], { env: { ...process.env, DISPLAY: affichage }, stdio: 'ignore' });
  try {
    await attendre(async () => {
      try {
        await executer('wmctrl', ['-m'], { env: { ...process.env, DISPLAY: affichage } });
        return true;
      } catch { return false; }
    }, { delai: 60000, quoi: 'le gestionnaire de fenêtres' });
  } catch (e) {
    // Left running, the screen and its manager would keep the test file alive until its limit.
    gestionnaire.kill();
    xvfb.kill();
    throw e;
  }
  return {
    affichage,
    arreter() { gestionnaire.kill(); xvfb.kill(); },
  };
}

// The processes below `racine`, each as [pid, command name], read from /proc.
async function descendants(racine) {
  const parents = new Map();
  for (const entree of await readdir('/proc')) {
    if (!/^\d+$/.test(entree)) continue;
    try {
      const stat = await readFile(`/proc/${entree}/stat`, 'utf8');
      const fin = stat.lastIndexOf(')');
      parents.set(Number(entree), { parent: Number(stat.slice(fin + 2).split(' ')[1]), nom: stat.slice(stat.indexOf('(') + 1, fin) });
    } catch { /* parti entre-temps */ }
  }
  const sous = (pid) => [...parents].filter(([, p]) => p.parent === pid).flatMap(([enfant, p]) => [[enfant, p.nom], ...sous(enfant)]);
  return sous(racine);
}

// A suite's virtual screen and temporary folder, opened before its first test; after its last,
// the screen is stopped and the folder removed.
export async function ouvrirSuite(nom) {
  const dossier = await mkdtemp(path.join(tmpdir(), `ostrel-${nom}-`));
  return { dossier, ecran: await demarrerEcran() };
}

export async function fermerSuite({ ecran, dossier } = {}) {
  ecran?.arreter();
  if (dossier) await rm(dossier, { recursive: true, force: true });
}

// A per-user folder under `dossier` that remembers `fichier` as the last planning; its path.
export async function configurationAvecDernier(dossier, fichier) {
  const configuration = path.join(dossier, 'config');
  await mkdir(path.join(configuration, 'fr.brindavel.ostrel'), { recursive: true });
  await writeFile(path.join(configuration, 'fr.brindavel.ostrel', 'dernier_fichier.txt'), fichier);
  return configuration;
}

// One run of the application with a fresh per-user folder. `dialogues` lists the answers the
// native dialogs will give, in order (a path, or "-" for cancel); null leaves the real dialogs.
// `arguments` follow "--automation" on the command line (a planning to open, for instance).
// The program, its web processes and so its page, start at `instant` (the suite's date, see
// tests/date-essai.js) through libfaketime; the driver and the tests keep the true clock.
// `instant` null leaves the program on the real clock.
// `binaire`: another executable (an installed one); `environnement`: variables added to its own.
export async function lancerApplication(ecran, {
  dialogues = [], configuration, langue = 'fr_FR', arguments: suite = [], binaire = BINAIRE, environnement = {},
  instant = HORLOGE_REELLE ? null : INSTANT_ESSAI,
} = {}) {
  const dossier = await mkdtemp(path.join(tmpdir(), 'ostrel-app-'));
  const codeSortie = path.join(dossier, 'code-de-sortie');
  const fichierPid = path.join(dossier, 'pid');
  const fichierDialogues = path.join(dossier, 'dialogues.txt');
  await writeFile(fichierDialogues, (dialogues ?? []).map((d) => `${d}\n`).join(''));
  // WebKitWebDriver starts the program itself: a small wrapper keeps its exit code for the tests,
  // and its own process number, the program's parent.
  const enveloppe = path.join(dossier, 'ostrel.sh');
  const horloge = instant === null ? '' : Object.entries(environnementFaketime(instant)).map(([cle, valeur]) => `${cle}='${valeur}' `).join('');
  await writeFile(enveloppe, `#!/bin/sh\necho $$ > "${fichierPid}"\n${horloge}"${binaire}" "$@"\necho $? > "${codeSortie}"\n`);
  await chmod(enveloppe, 0o755);
  const xdg = configuration ?? path.join(dossier, 'config');
  const env = { ...process.env, DISPLAY: ecran.affichage, XDG_CONFIG_HOME: xdg, OSTREL_DIALOGUES: fichierDialogues,
    NO_AT_BRIDGE: '1', LANGUAGE: langue, LANG: `${langue}.UTF-8`, LC_ALL: '', ...environnement };
  if (dialogues === null) delete env.OSTREL_DIALOGUES;
  // Creating the session starts the program. On a loaded machine it has once hung there for
  // good: after 40 s the attempt is dropped (driver and program ended) and made again, once.
  let pilote, session;
  for (let essai = 1; !session; essai++) {
    const port = await portLibre();
    pilote = spawn('WebKitWebDriver', [`--port=${port}`], { env, stdio: 'ignore' });
    await attendre(async () => {
      try { return (await fetch(`http://127.0.0.1:${port}/status`)).ok; } catch { return false; }
    }, { quoi: 'WebKitWebDriver' });
    const creation = new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
      browserName: 'fr.brindavel.ostrel',
      'webkitgtk:browserOptions': { binary: enveloppe, args: ['--automation', ...suite] },
    }).build();
    session = await auPlus(creation, 40000);
    // The page then loads; once in a few hundred starts under load the driver has never
    // answered its first script: that start is dropped and made again too.
    if (session && await pageChargee(session)) break;
    process.stderr.write(session
      ? `# la page ne s'est pas chargée en 40 s, ou le pilote n'a pas répondu (essai ${essai}) : pilote et programme arrêtés\n`
      : `# la session WebKitWebDriver ne s'est pas ouverte en 40 s (essai ${essai}) : pilote et programme arrêtés\n`);
    session?.quit().catch(() => {});
    session = null;
    creation.catch(() => {});
    const pid = await readFile(fichierPid, 'utf8').then(Number, () => null);
    if (pid) for (const [p] of [[pid], ...await descendants(pid).catch(() => [])]) try { process.kill(p, 'SIGKILL'); } catch { /* déjà fini */ }
    pilote.kill('SIGKILL');
    await rm(codeSortie, { force: true });
    if (essai === 2) throw new Error("le programme ne démarre pas sous le pilote (deux essais de 40 s)");
  }
  const app = {
    session, dossier, configuration: xdg, env,
    // Runs `corps` in the page as an async function body and returns its value.
    // The page's own scripts time out after 30 s in the driver; a driver or window that no
    // longer answers at all fails here after a minute, saying which script it was given.
    async dans(corps, ...args) {
      let minuteur;
      const muet = new Promise((_, refuser) => {
        minuteur = setTimeout(() => refuser(new Error(`le pilote ne répond plus depuis 60 s à : ${corps.trim().slice(0, 120)}`)), 60000);
      });
      const script = session.executeAsyncScript(`const fin = arguments[arguments.length - 1];
        (async (...args) => { ${corps} })(...Array.from(arguments).slice(0, -1)).then(fin, (e) => fin({ echec: String(e) }));`, ...args);
      return Promise.race([script, muet]).finally(() => clearTimeout(minuteur));
    },
    commande(nom, args = {}) {
      return app.dans('try { return { valeur: await ostrelHote.invoquer(args[0], args[1]) }; } catch (e) { return { echec: e }; }', nom, args);
    },
    async codeDeSortie() {
      try { return Number((await readFile(codeSortie, 'utf8')).trim()); } catch { return null; }
    },
    attendreFin() { return attendre(() => app.codeDeSortie().then((c) => (c === null ? null : { code: c })), { quoi: 'la fin du processus' }); },
    // The window manager's close request, as the title-bar button sends it.
    async fermerFenetre() {
      const ligne = await app.fenetre();
      if (!ligne) throw new Error('aucune fenêtre Ostrel’ à fermer');
      return executer('wmctrl', ['-i', '-c', ligne.split(/\s+/)[0]], { env });
    },
    // The window's state as the window manager has written it (_NET_WM_STATE).
    etatFenetre() { return app.proprietes('_NET_WM_STATE'); },
    // Properties of the main window (its title ends with the application's name), or of the
    // window titled `titre`, as xprop prints them.
    async proprietes(...noms) {
      return app.proprietesDe(null, ...noms);
    },
    async proprietesDe(titre, ...noms) {
      const ligne = await app.fenetre(titre);
      if (!ligne) throw new Error(`aucune fenêtre ${titre ?? 'Ostrel’'}`);
      const { stdout } = await executer('xprop', ['-id', ligne.split(/\s+/)[0], ...noms], { env, maxBuffer: 1 << 24 });
      return stdout.trim();
    },
    // Only the windows of this run's program (by their _NET_WM_PID): a window another run
    // left on the screen is never taken for its own, nor closed in its place.
    async fenetre(titre = null) {
      const programme = new Set((await app.processus().catch(() => [])).map(([pid]) => String(pid)));
      const { stdout } = await executer('wmctrl', ['-lpG'], { env });
      return stdout.split('\n').filter((l) => programme.has(l.split(/\s+/)[2]))
        .find((l) => (titre === null ? l.endsWith("Ostrel'") : l.split(/\s+/).slice(8).join(' ') === titre)) ?? null;
    },
    // The titles of every window on the screen (the application's dialogs among them).
    async titresFenetres() {
      const { stdout } = await executer('wmctrl', ['-l'], { env });
      return stdout.split('\n').filter(Boolean).map((l) => l.split(/\s+/).slice(3).join(' '));
    },
    // The processes the program runs: its web processes are named "WebKitWebProces…".
    async processus() {
      return descendants(Number(await readFile(fichierPid, 'utf8')));
    },
    async pagesWeb() {
      return (await app.processus()).filter(([, nom]) => nom.startsWith('WebKitWebProces')).map(([pid]) => pid);
    },
    async arreter() {
      try { await session.quit(); } catch { /* déjà terminée */ }
      // The wrapper writes the exit code once the program has gone: wait for it, so that
      // nothing is still writing in the folder when it is removed.
      await attendre(() => app.codeDeSortie().then((c) => c !== null), { delai: 5000, quoi: 'la fin du programme' }).catch(async () => {
        // A test that failed half-way may leave the program without its driver: end it.
        for (const [pid, nom] of await app.processus().catch(() => [])) if (nom === 'ostrel') process.kill(pid, 'SIGKILL');
        await attendre(() => app.codeDeSortie().then((c) => c !== null), { delai: 5000, quoi: 'la fin du programme' }).catch(() => {});
      });
      pilote.kill();
      await rm(dossier, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
    },
  };
  return app;
}

// What `promesse` gives within `ms` milliseconds, else null.
function auPlus(promesse, ms) {
  let minuteur;
  const delai = new Promise((resoudre) => { minuteur = setTimeout(resoudre, ms, null); });
  return Promise.race([promesse, delai]).finally(() => clearTimeout(minuteur));
}

// Whether the page of a new session has loaded within 40 s, each script given 10 s to answer.
async function pageChargee(session) {
  const fin = Date.now() + 40000;
  while (Date.now() < fin) {
    if (await auPlus(session.executeScript("return document.readyState === 'complete'").catch(() => false), 10000)) return true;
    await new Promise((fait) => setTimeout(fait, 50));
  }
  return false;
}
