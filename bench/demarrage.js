// Cold start to the first painted frame of the page: the application against a bare
// GTK + WebKitGTK window on an empty page, on the same virtual screen, alternating runs.
// Run: make, then node bench/demarrage.js [runs]
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { demarrerEcran } from '../tests/application/outils.js';

const racine = fileURLToPath(new URL('../', import.meta.url));
const build = path.join(racine, 'build');
execFileSync('cmake', ['--build', build, '--target', 'ostrel', 'fenetre_minimale'], { stdio: 'inherit' });
const programmes = {
  "Ostrel'": path.join(build, 'ostrel'),
  'fenêtre minimale': path.join(build, 'bench', 'fenetre_minimale'),
};
const essais = Number(process.argv[2] ?? 9);
const ecran = await demarrerEcran();
const config = mkdtempSync(path.join(tmpdir(), 'ostrel-bench-'));

function uneFois(binaire) {
  return new Promise((fait, echec) => {
    const debut = process.hrtime.bigint();
    const p = spawn(binaire, [], {
      env: { ...process.env, DISPLAY: ecran.affichage, XDG_CONFIG_HOME: config, OSTREL_MESURE_DEMARRAGE: '1', NO_AT_BRIDGE: '1' },
      stdio: ['ignore', 'pipe', 'ignore'],
    });
    p.stdout.on('data', (d) => {
      if (String(d).includes('rendu')) {
        const ms = Number(process.hrtime.bigint() - debut) / 1e6;
        p.once('exit', () => fait(ms));
        p.kill();
      }
    });
    p.once('error', echec);
  });
}

const mesures = Object.fromEntries(Object.keys(programmes).map((n) => [n, []]));
await uneFois(programmes["Ostrel'"]); // warms the system's file cache for both
await uneFois(programmes['fenêtre minimale']);
for (let i = 0; i < essais; i++) for (const [nom, binaire] of Object.entries(programmes)) mesures[nom].push(await uneFois(binaire));
ecran.arreter();
rmSync(config, { recursive: true, force: true });

const mediane = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
for (const [nom, v] of Object.entries(mesures)) console.log(`${nom.padEnd(18)} médiane ${mediane(v).toFixed(0)} ms  (${v.map((x) => x.toFixed(0)).join(' ')})`);
const rapport = mediane(mesures["Ostrel'"]) / mediane(mesures['fenêtre minimale']);
console.log(`rapport ${rapport.toFixed(2)} (objectif ≤ 1,5)`);
