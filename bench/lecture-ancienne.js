// Reading a planning of an older format version (1 or 2) against reading the same planning
// written in the current version: median time of `lirePlanning` on texts of 0.5 to 5 MiB,
// valid ones and ones refused at their last task. Converting must add little to the reading
// (target: at most 1.5 times the current-version read of the same size), and the time must
// grow with the size, not faster.
//
// The plannings are the team planning grown to the size with tasks that carry a description;
// the old versions lack what each conversion adds (field definitions, project description and
// values; blocked-task threshold, status day and meetings), in the layout the program wrote.
// Sizes, versions and refusals take turns round by round, so a busy moment falls on all alike.
// Run: node bench/lecture-ancienne.js
import { performance } from 'node:perf_hooks';
import { planningVolumineux } from '../tests/fixtures/equipe.js';
import { lirePlanning, ecrirePlanning } from '../interface/noyau/validation.js';
import { choisirLangue } from '../interface/i18n/i18n.js';

const TOURS = 15;
const OBJECTIF = 1.5;
const TAILLES = [0.5, 1, 2, 5];
const DESCRIPTION = 'Étapes : préparer le poste, relever les cotes, noter les écarts.\n'.repeat(3);

choisirLangue('fr');

function planningDeTaille(mio) {
  let taches = 100;
  for (;;) {
    const planning = planningVolumineux(taches);
    for (const tache of planning.taches) tache.description = DESCRIPTION;
    const taille = ecrirePlanning(planning).length;
    if (taille >= mio * 2 ** 20) return planning;
    taches = Math.ceil((taches * mio * 2 ** 20) / taille) + 1;
  }
}

function version2(planning) {
  const { reunions, ...racine } = structuredClone(planning);
  delete racine.reglages.alertes.bloquee_jours;
  for (const tache of racine.taches) delete tache.statut_depuis;
  return { ...racine, version: 2 };
}

function version1(planning) {
  const { champs_projet, ...racine } = version2(planning);
  for (const projet of racine.projets) {
    delete projet.description;
    delete projet.champs;
  }
  return { ...racine, version: 1 };
}

// The last task's duration off the half-hour step: refused only once everything before is read.
function refuse(document) {
  const copie = structuredClone(document);
  copie.taches.at(-1).duree_h = 1.25;
  return copie;
}

const ecrire = (document) => `${JSON.stringify(document, null, 2)}\n`;

const cas = [];
for (const mio of TAILLES) {
  const planning = planningDeTaille(mio);
  const documents = [[3, planning], [2, version2(planning)], [1, version1(planning)]];
  const attendu = `taches[${planning.taches.length - 1}].duree_h : valeur par pas de 0,5`;
  for (const [version, document] of documents) {
    for (const valide of [true, false]) {
      const texte = ecrire(valide ? document : refuse(document));
      const r = lirePlanning(texte);
      if (valide && (!r.ok || r.convertiDepuis !== (version === 3 ? undefined : version))) {
        throw new Error(`version ${version} de ${mio} Mio : ${r.erreur ?? 'conversion non signalée'}`);
      }
      if (!valide && r.erreur !== attendu) throw new Error(`version ${version} de ${mio} Mio : refus « ${r.erreur} »`);
      cas.push({ mio, version, valide, texte, taches: planning.taches.length, temps: [] });
    }
  }
}

for (let tour = 0; tour < TOURS; tour++) {
  for (const c of cas) {
    const t0 = performance.now();
    lirePlanning(c.texte);
    c.temps.push(performance.now() - t0);
  }
}

const mediane = (valeurs) => [...valeurs].sort((a, b) => a - b)[Math.floor(valeurs.length / 2)];
for (const c of cas) c.mediane = mediane(c.temps);
const courant = (c) => cas.find((x) => x.mio === c.mio && x.valide === c.valide && x.version === 3);

let pire = 0;
for (const c of cas) {
  const ratio = c.mediane / courant(c).mediane;
  if (c.version !== 3) pire = Math.max(pire, ratio);
  console.log(`${String(c.mio).padStart(3)} Mio, ${String(c.taches).padStart(5)} tâches, version ${c.version}, `
    + `${(c.valide ? 'valide' : 'refusé').padEnd(6)} ${(c.texte.length / 2 ** 20).toFixed(2)} Mio de texte`
    + `${c.mediane.toFixed(1).padStart(8)} ms  ${(c.mediane / (c.texte.length / 2 ** 20)).toFixed(1).padStart(6)} ms/Mio`
    + (c.version === 3 ? '' : `  ratio ${ratio.toFixed(2)}`));
}
// Growth: time per MiB of the largest text against the smallest, for each old version.
const croissance = Math.max(...[1, 2].map((version) => {
  const parMio = (mio) => {
    const c = cas.find((x) => x.mio === mio && x.version === version && x.valide);
    return c.mediane / (c.texte.length / 2 ** 20);
  };
  return parMio(TAILLES.at(-1)) / parMio(TAILLES[0]);
}));
console.log(`temps par Mio, ${TAILLES.at(-1)} Mio contre ${TAILLES[0]} Mio : ${croissance.toFixed(2)} au pire des versions 1 et 2`);
console.log(`ancienne version / version courante de même taille : ${pire.toFixed(2)} au pire (cible ≤ ${OBJECTIF})`);
