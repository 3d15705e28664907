// Loaded before every test file of the node suites (node --import ./tests/delai.js --test …):
// a test that hangs fails within seconds, with its name, instead of holding the whole run.
//
// A watchdog thread hears of every test that starts and ends (hooks of the file's root, which
// node runs around every test, nested ones included). When nothing has started or ended for
// longer than the limit, it writes which test is still running to the error output and ends
// the process; the runner reports the file as failed. Being a thread of its own, it also sees
// a loop that never ends, which blocks every timer of the test's thread.
//
// The limit is the longest a single test, hook or file load may take without a test starting
// or ending: per suite (below), or OSTREL_DELAI_ESSAI_MS.
import { relative } from 'node:path';
import { Worker } from 'node:worker_threads';
import { beforeEach, afterEach } from 'node:test';

// The page and the whole application launch browsers and windows in their hooks, on a machine
// that may be busy: they get more room than the core's tests, which take a few seconds at most.
// The installation suite builds a Debian package.
const LIMITES_S = { interface: 30, navigateur: 120, moteurs: 120, application: 120, installation: 300 };

const GARDIEN = `
const { workerData, parentPort } = require('node:worker_threads');
const { writeSync } = require('node:fs');
const { limite, fichier } = workerData;
const enCours = new Map();
let dernier = null;
let depuis = Date.now();
parentPort.on('message', ({ id, nom, debut }) => {
  if (debut) enCours.set(id, nom);
  else enCours.delete(id);
  dernier = nom;
  depuis = Date.now();
});
setInterval(() => {
  if (Date.now() - depuis <= limite) return;
  const nom = enCours.size > 0 ? '« ' + [...enCours.values()].at(-1) + ' »'
    : dernier === null ? 'aucun essai commencé, le chargement du fichier ou un hook'
    : 'un hook ou le code qui suit « ' + dernier + ' »';
  writeSync(2, '\\nessai bloqué depuis plus de ' + limite / 1000 + ' s : ' + nom + ' (' + fichier + ')\\n');
  process.kill(process.pid, 'SIGKILL');
}, 100);
`;

const fichier = process.argv[1] ? relative(process.cwd(), process.argv[1]) : '';

// Only in a test file: the runner's own process loads this module too, and has nothing to time.
if (fichier.endsWith('.test.js')) {
  const suite = fichier.split(/[\\/]/)[1];
  const limite = Number(process.env.OSTREL_DELAI_ESSAI_MS) || (LIMITES_S[suite] ?? 120) * 1000;
  const gardien = new Worker(GARDIEN, { eval: true, workerData: { limite, fichier } });
  gardien.unref();
  // One identity per test context: the same name may run twice, or nested.
  const ids = new WeakMap();
  let suivant = 0;
  beforeEach((t) => {
    ids.set(t, ++suivant);
    gardien.postMessage({ id: suivant, nom: t.name, debut: true });
  });
  afterEach((t) => gardien.postMessage({ id: ids.get(t), nom: t.name, debut: false }));
}
