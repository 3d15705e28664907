// Median time of the alert computation, Post-it and Calculated mode, on generated plannings:
// at the format limits (50 people, 10 000 placed tasks), at 100 tasks, and for a typical team.
// One seed per team: the 100 tasks are the first 100 of the 10 000. Sizes and modes take turns
// round by round, so a busy moment of the machine falls on all of them alike.
// Run: node bench/alertes.js
import { performance } from 'node:perf_hooks';
import { planningVide, nouvellePersonne, nouveauProjet, nouvelleTache, placementJour, placementSemaine } from '../interface/noyau/modele.js';
import { ajouterJours } from '../interface/noyau/calendrier.js';
import { semaineDe } from '../interface/noyau/charge.js';
import { calculer } from '../interface/noyau/calcul.js';
import { toutesLesAlertes, texteAlerte } from '../interface/noyau/alertes.js';

const JOUR = '2026-03-11';

// Same seed, same planning: figures stay comparable from one run to the next.
function aleatoire(graine) {
  let etat = graine >>> 0;
  return () => {
    etat = (Math.imul(etat, 1664525) + 1013904223) >>> 0;
    return etat / 2 ** 32;
  };
}

function planningGenere(nbPersonnes, nbTaches) {
  const hasard = aleatoire(nbPersonnes * 100003);
  const entier = (n) => Math.floor(hasard() * n);
  const planning = planningVide('Banc d\'essai');
  const debut = ajouterJours(JOUR, -28);
  for (let i = 0; i < 20; i++) planning.reglages.equipe.feries_ajoutes.push({ date: ajouterJours(debut, 3 + i * 4), nom: `Pont ${i + 1}` });
  for (let i = 0; i < 50; i++) planning.projets.push(nouveauProjet({ nom: `Projet ${i + 1}` }));
  for (let i = 0; i < nbPersonnes; i++) {
    const personne = nouvellePersonne({ nom: `Personne${i + 1} Nom` });
    if (i % 5 === 1) personne.heures_par_jour = 6;
    if (i % 7 === 2) personne.jours_travailles = [1, 2, 3, 4];
    personne.archivee = i % 25 === 24;
    for (let k = 0; k < 40; k++) {
      const jour = ajouterJours(debut, entier(120));
      const demi = k % 3 === 0 ? (k % 2 ? 'matin' : 'apres_midi') : null;
      personne.absences.push({ debut: jour, fin: demi ? jour : ajouterJours(jour, entier(3)), demi_journee: demi, motif: null });
    }
    for (let k = 0; k < 10; k++) personne.feries_ajoutes.push({ date: ajouterJours(debut, entier(120)), nom: 'Récupération' });
    planning.personnes.push(personne);
  }
  const statuts = ['a_faire', 'a_faire', 'a_faire', 'en_cours', 'bloque', 'fait'];
  for (let i = 0; i < nbTaches; i++) {
    const personne = planning.personnes[entier(nbPersonnes)];
    const jour = ajouterJours(debut, entier(84));
    const statut = statuts[entier(statuts.length)];
    const tache = nouvelleTache({
      titre: `Tâche ${i + 1}`,
      projet: planning.projets[entier(50)].id,
      duree_h: i % 17 === 0 ? null : (1 + entier(16)) / 2,
      echeance: i % 11 === 0 ? null : ajouterJours(jour, entier(20) - 5),
      priorite: ['haute', 'moyenne', 'basse', null][entier(4)],
      statut,
      statut_depuis: statut === 'bloque' ? ajouterJours(JOUR, -entier(15)) : null,
      personne: personne.id,
      placement: i % 5 === 0 ? placementSemaine(semaineDe(planning, jour)) : placementJour(jour),
    });
    // Chains of ten: each link depends on the one before it, sometimes also on the one before that.
    if (i % 10 !== 0) {
      tache.dependances.push(planning.taches[i - 1].id);
      if (i % 10 > 1 && i % 3 === 0) tache.dependances.push(planning.taches[i - 2].id);
    }
    planning.taches.push(tache);
  }
  return planning;
}

const mediane = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const duree = (fonction) => {
  const t0 = performance.now();
  fonction();
  return performance.now() - t0;
};

const ms = (x) => `${x.toFixed(2).padStart(9)} ms`;
const tailles = [
  ['limites (50 personnes, 10 000 tâches)', 50, 10000],
  ['100 tâches (50 personnes)', 50, 100],
  ['équipe type (10 personnes, 500 tâches)', 10, 500],
];
const TOURS = 101;

console.log(`Alertes, médianes de ${TOURS} tours entrelacés (aujourd'hui ${JOUR}, surcharges sur 28 jours)`);
const cas = tailles.map(([nom, nbPersonnes, nbTaches]) => {
  const planning = planningGenere(nbPersonnes, nbTaches);
  return { nom, planning, calcul: calculer(planning, JOUR), postit: [], calcule: [], ordonnancement: [], textes: [] };
});
for (const c of cas) { toutesLesAlertes(c.planning, JOUR); toutesLesAlertes(c.planning, JOUR, { calcul: c.calcul }); }
for (let tour = 0; tour < TOURS; tour++) {
  for (const c of cas) {
    c.postit.push(duree(() => toutesLesAlertes(c.planning, JOUR)));
    c.calcule.push(duree(() => toutesLesAlertes(c.planning, JOUR, { calcul: c.calcul })));
    if (tour % 10 === 0) {
      c.ordonnancement.push(duree(() => calculer(c.planning, JOUR)));
      const alertes = toutesLesAlertes(c.planning, JOUR);
      c.textes.push(duree(() => alertes.forEach((a) => texteAlerte(c.planning, a))));
    }
  }
}
const resultats = cas.map((c) => {
  const r = { nom: c.nom, postit: mediane(c.postit), calcule: mediane(c.calcule) };
  console.log(`\n${c.nom}`);
  console.log(`  mode post-it       ${ms(r.postit)}  (${toutesLesAlertes(c.planning, JOUR).length} alertes)`);
  console.log(`  mode calculé       ${ms(r.calcule)}  (${toutesLesAlertes(c.planning, JOUR, { calcul: c.calcul }).length} alertes, calcul fourni)`);
  console.log(`  calculer seul      ${ms(mediane(c.ordonnancement))}  (pour comparaison)`);
  console.log(`  texteAlerte, toutes${ms(mediane(c.textes))}`);
  console.log(`  calculé / post-it  ${(r.calcule / r.postit).toFixed(2)}`);
  return r;
});
const [limites, cent, type] = resultats;
console.log('\nRapports');
for (const mode of ['postit', 'calcule']) {
  console.log(`  ${mode === 'postit' ? 'post-it ' : 'calculé '}  limites / 100 tâches ${(limites[mode] / cent[mode]).toFixed(1).padStart(7)}`
    + `   limites / équipe type ${(limites[mode] / type[mode]).toFixed(1).padStart(7)}`);
}
console.log(`alertes en mode calculé, 10 000 tâches / 100 : rapport ${(limites.calcule / cent.calcule).toFixed(1)} (objectif ≤ 120, linéaire : 100)`);
