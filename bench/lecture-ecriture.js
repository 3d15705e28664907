// Reading and writing a planning file at the format limits: median time of `lirePlanning`
// against a bare JSON.parse of the same text, and of `ecrirePlanning` against
// JSON.stringify(x, null, 2), also for plannings holding number-like texts or tiny numbers.
// Targets: at most 2.5 and 2 times.
//
// 50 people, 200 projects, 10 000 tasks with tags and dependencies and 2000 meetings. A file
// holds at most 20 MiB, far less than 2000 meetings of 500 summaries (some 330 MB of text), so
// by default the meetings get as many summaries as fit under that limit.
// Run: node bench/lecture-ecriture.js [summaries per meeting]
import { performance } from 'node:perf_hooks';
import { ajouterJours, debutSemaine } from '../interface/noyau/calendrier.js';
import {
  planningVide, nouvellePersonne, nouveauProjet, nouvelleTache, nouvelIdentifiant, placementJour, placementSemaine,
  PALETTE_PERSONNES, PALETTE_PROJETS, STATUTS, PRIORITES,
} from '../interface/noyau/modele.js';
import { lirePlanning, ecrirePlanning, LIMITES } from '../interface/noyau/validation.js';

const TOURS = 9;
const JOUR = '2026-03-09';

function aleatoire(graine) {
  let etat = graine >>> 0;
  return () => {
    etat = (Math.imul(etat, 1664525) + 1013904223) >>> 0;
    return etat / 2 ** 32;
  };
}

function planningAuxLimites(resumesParReunion) {
  const hasard = aleatoire(2026);
  const entier = (n) => Math.floor(hasard() * n);
  const planning = planningVide('Banc de lecture');
  for (let i = 0; i < LIMITES.personnes; i++) {
    const p = nouvellePersonne({ nom: `Personne ${i + 1}`, couleur: PALETTE_PERSONNES[i % 12] });
    p.absences.push({ debut: ajouterJours(JOUR, i), fin: ajouterJours(JOUR, i + 2), demi_journee: null, motif: 'Congés' });
    planning.personnes.push(p);
  }
  for (let i = 0; i < LIMITES.projets; i++) {
    const projet = nouveauProjet({ nom: `Projet n° ${i + 1}`, couleur: PALETTE_PROJETS[i % 12] });
    projet.champs[planning.champs_projet[0].id] = `Responsable ${i % 7}`;
    planning.projets.push(projet);
  }
  const etiquettes = ['élec', 'méca', 'urgent', 'client', 'essai', 'qualité'];
  for (let i = 0; i < LIMITES.taches; i++) {
    const personne = entier(5) > 0 ? planning.personnes[entier(LIMITES.personnes)].id : null;
    const jour = ajouterJours(JOUR, entier(120) - 30);
    const placement = personne === null ? null
      : entier(3) === 0 ? placementSemaine(debutSemaine(jour, 1)) : entier(4) > 0 ? placementJour(jour) : null;
    const dependances = [];
    for (let k = entier(4); k > 0 && i > 0; k--) {
      const d = planning.taches[i - 1 - entier(Math.min(i, 200))].id;
      if (!dependances.includes(d)) dependances.push(d);
    }
    planning.taches.push(nouvelleTache({
      titre: i % 5 === 0 ? `Vérifier l’étalonnage n° ${i}` : `Task ${i} check`,
      projet: planning.projets[entier(LIMITES.projets)].id,
      description: i % 3 === 0 ? `Étapes :\n1. préparer\n2. mesurer ${i}\n` : '',
      duree_h: entier(17) / 2,
      echeance: entier(2) ? ajouterJours(JOUR, entier(200)) : null,
      priorite: PRIORITES[entier(3)],
      statut: STATUTS[entier(4)],
      etiquettes: etiquettes.filter(() => entier(4) === 0),
      personne,
      placement,
      dependances,
    }));
  }
  for (let r = 0; r < LIMITES.reunions; r++) {
    const debut = entier(LIMITES.taches - resumesParReunion);
    planning.reunions.push({
      id: nouvelIdentifiant('reunion'), nom: `Réunion ${r + 1}`, date: ajouterJours('2020-01-06', r), heure: '09:30',
      taches: planning.taches.slice(debut, debut + resumesParReunion).map((x) => ({
        id: x.id, titre: x.titre, projet: x.projet, personne: x.personne, placement: x.placement,
        statut: x.statut, duree_h: x.duree_h, echeance: x.echeance,
      })),
    });
  }
  return planning;
}

// The most summaries per meeting that keep the file under the size limit.
function resumesQuiTiennent() {
  const vide = ecrirePlanning(planningAuxLimites(0)).length;
  const un = ecrirePlanning(planningAuxLimites(1)).length;
  return Math.floor((LIMITES.tailleFichier - vide) / (un - vide)) - 1;
}

function mediane(valeurs) {
  const triees = [...valeurs].sort((a, b) => a - b);
  return triees[Math.floor(triees.length / 2)];
}

// The two sides alternate so that a busy machine slows both alike.
function comparer(nom, mesure, reference) {
  const a = [];
  const b = [];
  mesure();
  reference();
  for (let i = 0; i < TOURS; i++) {
    let t0 = performance.now();
    mesure();
    a.push(performance.now() - t0);
    t0 = performance.now();
    reference();
    b.push(performance.now() - t0);
  }
  const ma = mediane(a);
  const mb = mediane(b);
  console.log(`${nom.padEnd(40)} ${ma.toFixed(1).padStart(8)} ms  vs ${mb.toFixed(1).padStart(8)} ms  ratio ${(ma / mb).toFixed(2)}`);
  return ma / mb;
}

const demande = process.argv[2] === undefined ? null : Number(process.argv[2]);
const resumes = demande ?? resumesQuiTiennent();
const planning = planningAuxLimites(resumes);
const texte = ecrirePlanning(planning);
console.log(`${LIMITES.personnes} personnes, ${LIMITES.projets} projets, ${LIMITES.taches} tâches, `
  + `${LIMITES.reunions} réunions de ${resumes} résumés ; ${(texte.length / 2 ** 20).toFixed(1)} Mio de texte`);
if (texte.length > LIMITES.tailleFichier) console.log('attention : au-delà de la taille d’un fichier, lirePlanning le refuse d’emblée');
const lu = lirePlanning(texte);
if (!lu.ok && texte.length <= LIMITES.tailleFichier) throw new Error(`planning du banc refusé : ${lu.erreur}`);
if (lu.ok && ecrirePlanning(lu.planning) !== texte) throw new Error('relu puis réécrit, le texte a changé');

// The writer must not slow down for what a valid planning may hold: a title that looks like a
// number with an exponent, a duration so small (1e-10 h, within the half-hour step's
// tolerance) that the engine writes it with one, and at worst both everywhere: every title,
// description and summary made of "1e-" runs, every duration 1e-10 h.
const titreNombre = structuredClone(planning);
titreNombre.taches[0].titre = 'Réglage de la cote 2e-3';
const dureeMinuscule = structuredClone(planning);
dureeMinuscule.taches[0].duree_h = 1e-10;
const piege = (texte) => '1e-'.repeat(Math.ceil(texte.length / 3)).slice(0, Math.max(1, texte.length - 1)) + '7';
const toutPiege = structuredClone(planning);
for (const x of toutPiege.taches) {
  x.titre = piege(x.titre);
  if (x.description !== '') x.description = piege(x.description);
  x.duree_h = 1e-10;
}
for (const r of toutPiege.reunions) {
  for (const x of r.taches) {
    x.titre = piege(x.titre);
    x.duree_h = 1e-10;
  }
}
const variantes = [['titre « 2e-3 »', titreNombre], ['durée 1e-10 h', dureeMinuscule], ['tout « 1e-… », 1e-10 h', toutPiege]];
for (const [nom, p] of variantes) {
  const ecrit = ecrirePlanning(p);
  const r = lirePlanning(ecrit);
  if (!r.ok) throw new Error(`${nom} : planning du banc refusé : ${r.erreur}`);
  if (ecrirePlanning(r.planning) !== ecrit) throw new Error(`${nom} : relu puis réécrit, le texte a changé`);
}

const lecture = comparer('lirePlanning / JSON.parse', () => lirePlanning(texte), () => JSON.parse(texte));
const ecritures = [comparer('ecrirePlanning / JSON.stringify(x, null, 2)', () => ecrirePlanning(planning), () => JSON.stringify(planning, null, 2))];
for (const [nom, p] of variantes) ecritures.push(comparer(`  même, ${nom}`, () => ecrirePlanning(p), () => JSON.stringify(p, null, 2)));
const pire = Math.max(...ecritures);
console.log(`lecture ${lecture.toFixed(2)} (cible ≤ 2.5) ; écriture ${pire.toFixed(2)} au pire des ${ecritures.length} plannings (cible ≤ 2)`);
