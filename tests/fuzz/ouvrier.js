// The worker of a campaign: runs cases from `debut` until `fin`, publishing each case number
// before running it, and posts every fault with its number.
import { workerData, parentPort } from 'node:worker_threads';
import { readFileSync } from 'node:fs';
import { chargerModules } from './interface.js';
import { graines, cas } from './campagne.js';
import { verifierTexte, Defaut } from './verifications.js';
import { verifierCsv } from './verifications-csv.js';

const { cible, racine, graine, debut, fin } = workerData;
const compteur = new Int32Array(workerData.compteur);
const m = await chargerModules(racine);
m.choisirLangue('fr');
const textes = graines(cible);
const verifier = cible === 'csv' ? verifierCsv : verifierTexte;

// Kept cases (`fichiers`: paths and languages) are replayed once each; fresh ones are drawn
// until `fin`.
const { fichiers } = workerData;
const encore = (numero) => (fichiers ? numero < fichiers.length : Date.now() < fin);
for (let numero = debut; encore(numero); numero++) {
  Atomics.store(compteur, 0, numero);
  const texte = fichiers ? readFileSync(fichiers[numero].chemin, 'utf8') : cas(cible, textes, graine, numero);
  // Every eighth case is read in English: the messages must hold in both languages.
  m.choisirLangue(fichiers ? fichiers[numero].langue : numero % 8 === 7 ? 'en' : 'fr');
  const t0 = Date.now();
  try {
    if (verifier(m, texte).ok) Atomics.add(compteur, 2, 1);
  } catch (e) {
    const defaut = e instanceof Defaut ? e.type : 'inattendu';
    parentPort.postMessage({ type: 'defaut', numero, defaut, message: String(e?.message ?? e).slice(0, 500) });
  }
  const duree = Date.now() - t0;
  if (duree > Atomics.load(compteur, 3)) Atomics.store(compteur, 3, duree);
  Atomics.add(compteur, 1, 1);
}
parentPort.postMessage({ type: 'fin' });
