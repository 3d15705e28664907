// Median time of the Calculated-mode computation on generated plannings: at the format limits
// (50 people, 10 000 placed tasks with dependency chains, full absence and day-off lists), the
// same team with 100 tasks (the first 100 of the 10 000, same seed), and a typical team (10
// people, 500 tasks). The plannings take turns round by round.
// Run: node bench/calcul.js
import { performance } from 'node:perf_hooks';
import { ajouterJours, debutSemaine } from '../interface/noyau/calendrier.js';
import { calculer } from '../interface/noyau/calcul.js';

const JOUR = '2026-03-11';
const TOURS = 21;

// Same seed, same planning: figures stay comparable from one run to the next.
function aleatoire(graine) {
  let etat = graine >>> 0;
  return () => {
    etat = (Math.imul(etat, 1664525) + 1013904223) >>> 0;
    return etat / 2 ** 32;
  };
}

function planningGenere({ personnes: nbPersonnes, taches: nbTaches, absences, ajoutes, retires, graine }) {
  const hasard = aleatoire(graine);
  const entier = (n) => Math.floor(hasard() * n);
  const identifiant = (prefixe) => `${prefixe}-${Array.from({ length: 16 }, () => 'abcdefghijklmnopqrstuvwxyz0123456789'[entier(36)]).join('')}`;
  const debut = ajouterJours(JOUR, -90);
  const equipe = {
    heures_par_jour: 7, jours_travailles: [1, 2, 3, 4, 5], feries: 'FR',
    feries_ajoutes: Array.from({ length: ajoutes }, (_, i) => ({ date: ajouterJours(debut, i * 3), nom: `Pont ${i + 1}` })),
    feries_retires: Array.from({ length: retires }, (_, i) => ajouterJours(debut, i * 5 + 1)),
  };
  const planning = { reglages: { premier_jour_semaine: 1, equipe }, personnes: [], taches: [] };
  for (let i = 0; i < nbPersonnes; i++) {
    const liste = [];
    for (let k = 0; k < absences; k++) {
      const jour = ajouterJours(debut, k * 2 + entier(2));
      const demi = k % 3 === 0 ? (k % 2 ? 'matin' : 'apres_midi') : null;
      liste.push({ debut: jour, fin: demi ? jour : ajouterJours(jour, entier(2)), demi_journee: demi, motif: null });
    }
    planning.personnes.push({
      id: identifiant('p'), nom: `Personne ${i + 1}`, initiales: 'PN', couleur: '#336699',
      heures_par_jour: i % 5 === 1 ? 6 : null, jours_travailles: i % 7 === 2 ? [1, 2, 3, 4] : null, feries: i % 9 === 3 ? 'BE' : null,
      feries_ajoutes: Array.from({ length: ajoutes }, (_, k) => ({ date: ajouterJours(debut, k * 4 + 2), nom: 'Récupération' })),
      feries_retires: Array.from({ length: retires }, (_, k) => ajouterJours(debut, k * 7 + 3)),
      absences: liste, archivee: false,
    });
  }
  const statuts = ['a_faire', 'a_faire', 'a_faire', 'en_cours', 'bloque', 'fait'];
  for (let i = 0; i < nbTaches; i++) {
    const personne = planning.personnes[entier(nbPersonnes)];
    const jour = ajouterJours(debut, entier(180));
    const tache = {
      id: identifiant('t'), titre: `Tâche ${i + 1}`, projet: 'j-0000000000000000', description: '',
      duree_h: i % 17 === 0 ? null : (1 + entier(16)) / 2, echeance: null,
      priorite: ['haute', 'moyenne', 'basse', null][entier(4)], ordre: i % 13 === 0 ? entier(10) : null,
      statut: statuts[entier(statuts.length)], statut_depuis: null, etiquettes: [], personne: personne.id,
      placement: i % 5 === 0 ? { type: 'semaine', debut: debutSemaine(jour) } : { type: 'jour', date: jour },
      dependances: [],
    };
    // Chains of twenty across people; every third link also waits for the one before the last.
    if (i % 20 !== 0) tache.dependances.push(planning.taches[i - 1].id);
    if (i % 20 > 1 && i % 3 === 0) tache.dependances.push(planning.taches[i - 2].id);
    planning.taches.push(tache);
  }
  return planning;
}

const duree = (planning) => {
  const t0 = performance.now();
  calculer(planning, JOUR);
  return performance.now() - t0;
};
const mediane = (v) => [...v].sort((x, y) => x - y)[Math.floor(v.length / 2)];

const limites = { personnes: 50, absences: 500, ajoutes: 200, retires: 200 };
const cas = [
  ['limites du format : 50 personnes, 10 000 tâches', planningGenere({ ...limites, taches: 10_000, graine: 1 })],
  ['mêmes personnes, 100 tâches', planningGenere({ ...limites, taches: 100, graine: 1 })],
  ['équipe type : 10 personnes, 500 tâches', planningGenere({ personnes: 10, taches: 500, absences: 15, ajoutes: 5, retires: 2, graine: 3 })],
];

for (const [, planning] of cas) for (let i = 0; i < 3; i++) duree(planning);
const temps = cas.map(() => []);
for (let tour = 0; tour < TOURS; tour++) cas.forEach(([, planning], i) => temps[i].push(duree(planning)));
const figures = temps.map(mediane);
cas.forEach(([nom, planning], i) => {
  const parts = [...calculer(planning, JOUR).taches.values()].reduce((n, t) => n + t.parts.length, 0);
  console.log(`${nom} : médiane ${figures[i].toFixed(2)} ms sur ${TOURS} tours entrelacés (${parts} parts posées)`);
});
console.log(`équipe type : ${figures[2] < 16 ? 'dans' : 'HORS de'} la trame de 16 ms (${((figures[2] / 16) * 100).toFixed(0)} %)`);
console.log(`calcul, rapport 10 000 / 100 tâches : ${(figures[0] / figures[1]).toFixed(1)}`);
