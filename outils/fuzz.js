// Long fuzz runs of the page's readers: `node outils/fuzz.js [seconds] [planning|csv …]`
// (`make fuzz-page`, DUREE seconds, OSTREL_FUZZ_OUVRIERS campaigns side by side per target).
// Every fault found is kept in tests/fuzz/corpus/<target>/, where the test command replays it.
import os from 'node:os';
import { copierInterface } from '../tests/fuzz/interface.js';
import { lancerCampagne, resume, garder } from '../tests/fuzz/campagne.js';

const [secondes = '600', ...demandees] = process.argv.slice(2);
const cibles = demandees.length > 0 ? demandees : ['planning', 'csv'];
const ouvriers = Number(process.env.OSTREL_FUZZ_OUVRIERS ?? Math.max(1, Math.min(4, Math.floor(os.availableParallelism() / 4))));
const { racine, effacer } = copierInterface();
try {
  const campagnes = [];
  for (const cible of cibles) {
    for (let i = 0; i < ouvriers; i++) {
      const graine = (Date.now() + i * 7919 + cible.length * 104_729) >>> 0;
      campagnes.push(lancerCampagne({ cible, racine, graine, duree_ms: Number(secondes) * 1000 }));
    }
  }
  let defauts = 0;
  for (const bilan of await Promise.all(campagnes)) {
    console.log(resume(bilan));
    for (const d of bilan.defauts) {
      defauts++;
      console.log(`  #${d.numero} ${d.message.slice(0, 300)}\n    gardé : ${garder(bilan.cible, d.texte, d.type)}`);
    }
  }
  process.exitCode = defauts > 0 ? 1 : 0;
} finally {
  effacer();
}
