// A fuzz campaign: cases numbered from a seed, run in a worker thread for a given time. The
// worker publishes the number of the case it is on; a case that does not end within the
// limit is a hang: the worker is stopped, the case rebuilt from its number and kept, and the
// campaign goes on from the next one. Faults come back with the text that caused them.
import { Worker } from 'node:worker_threads';
import { readFileSync, readdirSync, writeFileSync, mkdirSync } from 'node:fs';
import { createHash } from 'node:crypto';
import path from 'node:path';
import { DEPOT } from './interface.js';
import { hasard, graineDuCas, muter, muterCsv } from './mutations.js';
import { retoucher } from './retouches.js';

const TAILLE_FICHIER = 20 * 1024 * 1024;
export const CORPUS = path.join(DEPOT, 'tests/fuzz/corpus');

const lireDossier = (dossier, fin) => readdirSync(dossier).filter((n) => n.endsWith(fin)).sort()
  .map((n) => readFileSync(path.join(dossier, n), 'utf8'));

// Real plannings: the seeds kept for fuzzing, the demonstrations shipped, a test fixture.
export function graines(cible) {
  if (cible === 'csv') return lireDossier(path.join(DEPOT, 'tests/fuzz/graines'), '.csv');
  return [
    ...lireDossier(path.join(DEPOT, 'tests/fuzz/graines'), '.ostrel'),
    ...lireDossier(path.join(DEPOT, 'demonstrations'), '.ostrel'),
    readFileSync(path.join(DEPOT, 'tests/interface/fixtures/atelier.ostrel'), 'utf8'),
  ];
}

// Case `numero` of the campaign `graine`: a planning edited as a planning (mostly still
// valid), then maybe mutated as a text; or a seed mutated outright.
export function cas(cible, textes, graine, numero) {
  return casNumero(cible, textes, graine, numero);
}

function casNumero(cible, textes, graine, numero) {
  const g = graineDuCas(graine, numero);
  if (cible === 'csv') return muterCsv(textes, g);
  const rng = hasard(g);
  if (rng.piece(0.4)) {
    const planning = retoucher(rng, JSON.parse(rng.parmi(textes)));
    const texte = JSON.stringify(planning, null, 2);
    return rng.piece(0.3) ? muter([texte], g ^ 0x5bd1e995) : texte;
  }
  return muter(textes, g, { tailleLimite: TAILLE_FICHIER });
}

// Keeps a faulty case in the corpus under a name drawn from its content.
export function garder(cible, texte, type) {
  const dossier = path.join(CORPUS, cible);
  mkdirSync(dossier, { recursive: true });
  const nom = `${type}-${createHash('sha256').update(texte).digest('hex').slice(0, 12)}.${cible === 'csv' ? 'csv' : 'ostrel'}`;
  writeFileSync(path.join(dossier, nom), texte);
  return nom;
}

// The kept cases of a target, each in French and in English, under the same watch as fresh
// cases: a kept hang fails the replay instead of holding it.
export function casGardes(cible) {
  const dossier = path.join(CORPUS, cible);
  return readdirSync(dossier).sort().flatMap((nom) => ['fr', 'en'].map((langue) => ({ nom, langue, chemin: path.join(dossier, nom) })));
}

export async function lancerCampagne({ cible, racine, duree_ms = 0, graine = (Date.now() >>> 0), limite_ms = 15_000, fichiers = null }) {
  const source = fichiers ? (numero) => readFileSync(fichiers[numero].chemin, 'utf8') : null;
  const textes = source ? [] : graines(cible);
  const cas = source ?? ((numero) => casNumero(cible, textes, graine, numero));
  // [case being run, cases done, accepted, longest case in ms]
  const compteur = new Int32Array(new SharedArrayBuffer(16));
  const fin = fichiers ? Infinity : Date.now() + duree_ms;
  const bilan = { cible, graine, cas: 0, acceptes: 0, ms: 0, plusLong_ms: 0, defauts: [] };
  const depart = Date.now();
  let debut = 0;
  while (fichiers ? debut < fichiers.length : Date.now() < fin) {
    Atomics.store(compteur, 0, debut);
    const ouvrier = new Worker(new URL('./ouvrier.js', import.meta.url), {
      workerData: { cible, racine, graine, debut, fin, compteur: compteur.buffer, fichiers },
    });
    const issue = await new Promise((resoudre) => {
      let vu = debut;
      let depuis = Date.now();
      const garde = setInterval(() => {
        const n = Atomics.load(compteur, 0);
        if (n !== vu) { vu = n; depuis = Date.now(); return; }
        if (Date.now() - depuis > limite_ms) {
          clearInterval(garde);
          ouvrier.terminate();
          resoudre({ blocage: n });
        }
      }, 100);
      ouvrier.on('message', (m) => {
        if (m.type === 'defaut') {
          const nom = fichiers ? `${fichiers[m.numero].nom} (${fichiers[m.numero].langue}) ` : '';
          bilan.defauts.push({ numero: m.numero, type: m.defaut, message: nom + m.message, texte: cas(m.numero) });
        }
        else if (m.type === 'fin') { clearInterval(garde); resoudre(m); }
      });
      ouvrier.on('error', (e) => { clearInterval(garde); resoudre({ erreur: e, numero: Atomics.load(compteur, 0) }); });
    });
    if (issue.blocage !== undefined) {
      const nom = fichiers ? `${fichiers[issue.blocage].nom} ` : '';
      bilan.defauts.push({ numero: issue.blocage, type: 'blocage', message: `${nom}plus de ${limite_ms} ms`, texte: cas(issue.blocage) });
      compteur[1]++;
      debut = issue.blocage + 1;
    } else if (issue.erreur) {
      // The worker itself died (out of memory, a fault outside the checks): the case is kept too.
      bilan.defauts.push({ numero: issue.numero, type: 'ouvrier', message: String(issue.erreur), texte: cas(issue.numero) });
      compteur[1]++;
      debut = issue.numero + 1;
    } else {
      break;
    }
  }
  [, bilan.cas, bilan.acceptes, bilan.plusLong_ms] = compteur;
  bilan.ms = Date.now() - depart;
  return bilan;
}

export function resume(bilan) {
  return `${bilan.cible} : ${bilan.cas} cas en ${(bilan.ms / 1000).toFixed(1)} s (graine ${bilan.graine}), ${bilan.acceptes} acceptés, `
    + `le plus long ${bilan.plusLong_ms} ms, ${bilan.defauts.length} défaut(s)`;
}
