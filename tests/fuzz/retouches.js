// Edits that keep a planning valid most of the time, so that what comes after reading (the
// computed placements, the alerts, the views, the exported page) sees odd but acceptable
// plannings: edge dates, no working day, huge durations, long chains of dependencies, names
// full of markup, meetings whose tasks have gone. Deterministic, as the mutations are.
import { TEXTES_HOSTILES } from './mutations.js';

const ALPHABET = 'abcdefghijklmnopqrstuvwxyz0123456789';
const identifiant = (rng, prefixe) => `${prefixe}-${Array.from({ length: 16 }, () => ALPHABET[rng.entier(36)]).join('')}`;

// Only texts a file may carry: no controls, no lone halves, one line, no edge spaces.
const NOMS_VALIDES = [
  '</script><script>alert(1)</script>', '<img src=x onerror="alert(2)">', '<svg onload=alert(3)>', 'javascript:alert(4)',
  '"><iframe src="javascript:alert(5)">', "'; alert(6); '", '<!-- x', '{{constructor.constructor("alert(7)")()}}',
  '${alert(8)}', '𝔸𝔹ℂ 𐐷 🧪', '__proto__', 'constructor', '=cmd|\' /C calc\'!A0', '@SUM(1)', 'العربية עברית', 'x'.repeat(80), '𝔸'.repeat(40),
];
const DATES = ['2000-01-01', '2000-01-03', '2026-05-11', '2026-05-12', '2026-05-17', '2026-12-31', '2028-02-29', '2099-12-28', '2100-12-31'];

const lundiDe = (date, premier) => {
  const d = new Date(`${date}T00:00:00Z`);
  const iso = ((d.getUTCDay() + 6) % 7) + 1;
  d.setUTCDate(d.getUTCDate() - ((iso - premier + 7) % 7));
  return d.toISOString().slice(0, 10);
};

function placementAuHasard(rng, planning) {
  if (rng.piece(0.2)) return null;
  const date = rng.parmi(DATES);
  if (rng.piece(0.3)) {
    const debut = lundiDe(date, planning.reglages.premier_jour_semaine);
    if (debut >= '2000-01-01') return { type: 'semaine', debut };
  }
  return { type: 'jour', date };
}

const RETOUCHES = [
  // a task's numbers and dates at their edges
  (rng, p) => {
    const tache = rng.parmi(p.taches);
    if (!tache) return;
    tache.duree_h = rng.parmi([null, 0, 0.5, 7.5, 40, 999.5, 1000]);
    tache.echeance = rng.parmi([null, ...DATES]);
    tache.ordre = rng.parmi([null, 0, 1_000_000]);
    tache.statut = rng.parmi(['a_faire', 'en_cours', 'bloque', 'fait']);
    tache.statut_depuis = rng.parmi([null, ...DATES]);
  },
  // a task moved: another day, another person, no date
  (rng, p) => {
    const tache = rng.parmi(p.taches);
    if (!tache || p.personnes.length === 0) return;
    tache.personne = rng.piece(0.1) ? null : rng.parmi(p.personnes).id;
    tache.placement = tache.personne === null ? null : placementAuHasard(rng, p);
  },
  // a name, a title, a tag or a description full of markup
  (rng, p) => {
    const nom = rng.parmi(NOMS_VALIDES);
    const cible = rng.entier(7);
    if (cible === 0) p.nom = nom.slice(0, 100);
    else if (cible === 1 && p.personnes.length > 0) rng.parmi(p.personnes).nom = nom.slice(0, 80);
    else if (cible === 2 && p.projets.length > 0) rng.parmi(p.projets).nom = nom.slice(0, 80);
    else if (cible === 3 && p.taches.length > 0) rng.parmi(p.taches).titre = nom;
    else if (cible === 4 && p.taches.length > 0) {
      const tache = rng.parmi(p.taches);
      if (!tache.etiquettes.includes(nom.slice(0, 40)) && tache.etiquettes.length < 20) tache.etiquettes.push(nom.slice(0, 40));
    } else if (cible === 5 && p.taches.length > 0) rng.parmi(p.taches).description = `${nom}\n${'x'.repeat(rng.parmi([0, 4000]))}`;
    else if (p.projets.length > 0 && p.champs_projet.length > 0) rng.parmi(p.projets).champs[rng.parmi(p.champs_projet).id] = nom;
  },
  // a person who never works, works every day, or a quarter of an hour
  (rng, p) => {
    const personne = rng.parmi(p.personnes);
    if (!personne) return;
    personne.jours_travailles = rng.parmi([null, [], [7], [1, 2, 3, 4, 5, 6, 7]]);
    personne.heures_par_jour = rng.parmi([null, 0.25, 24]);
    personne.archivee = rng.piece(0.2);
  },
  // absences over long spans, half days
  (rng, p) => {
    const personne = rng.parmi(p.personnes);
    if (!personne) return;
    const debut = rng.parmi(DATES);
    const fin = rng.piece(0.5) ? debut : rng.parmi(DATES.filter((d) => d >= debut));
    personne.absences.push({ debut, fin, demi_journee: debut === fin && rng.piece(0.5) ? rng.parmi(['matin', 'apres_midi']) : null, motif: null });
  },
  // the team's settings at their edges
  (rng, p) => {
    const { equipe, alertes } = p.reglages;
    equipe.jours_travailles = rng.parmi([[], [6, 7], [1], [1, 2, 3, 4, 5, 6, 7]]);
    equipe.heures_par_jour = rng.parmi([0.25, 7, 24]);
    equipe.feries = rng.parmi(['FR', 'aucun', 'BE', 'CH', 'CA-QC', 'LU', 'DE']);
    alertes.seuil_echeance_jours = rng.parmi([0, 60]);
    alertes.bloquee_jours = rng.parmi([1, 365]);
  },
  // a chain of dependencies across many tasks
  (rng, p) => {
    if (p.taches.length < 2) return;
    const n = Math.min(p.taches.length, rng.parmi([3, 20, 200]));
    for (let i = 1; i < n; i++) {
      const tache = p.taches[i];
      const avant = p.taches[i - 1].id;
      if (!tache.dependances.includes(avant) && tache.dependances.length < 50) tache.dependances.push(avant);
    }
  },
  // many copies of a task, each with its own id
  (rng, p) => {
    const modele = rng.parmi(p.taches);
    if (!modele) return;
    const n = rng.parmi([5, 100, 1500]);
    for (let i = 0; i < n && p.taches.length < 10_000; i++) {
      p.taches.push({ ...structuredClone(modele), id: identifiant(rng, 't'), dependances: [], placement: modele.personne ? placementAuHasard(rng, p) : null });
    }
  },
  // a meeting taken now, then tasks deleted or moved after it
  (rng, p) => {
    if (p.reunions.length >= 2000) return;
    p.reunions.push({
      id: identifiant(rng, 'r'), nom: rng.parmi(NOMS_VALIDES).slice(0, 80), date: rng.parmi(DATES), heure: rng.parmi(['00:00', '23:59', '10:30']),
      taches: p.taches.map((x) => ({ id: x.id, titre: x.titre, projet: x.projet, personne: x.personne, placement: x.placement,
        statut: x.statut, duree_h: x.duree_h, echeance: x.echeance })),
    });
    const supprimees = new Set(p.taches.filter(() => rng.piece(0.3)).map((x) => x.id));
    p.taches = p.taches.filter((x) => !supprimees.has(x.id));
    for (const x of p.taches) x.dependances = x.dependances.filter((d) => !supprimees.has(d));
  },
  // the week starts on another day: week placements may no longer start it
  (rng, p) => { p.reglages.premier_jour_semaine = rng.entier(7) + 1; },
  // an archived project, a project with no task, a person removed with their tasks unassigned
  (rng, p) => {
    const projet = rng.parmi(p.projets);
    if (projet) projet.archive = !projet.archive;
    if (rng.piece(0.3) && p.personnes.length > 0) {
      const partie = p.personnes.splice(rng.entier(p.personnes.length), 1)[0];
      for (const x of p.taches) if (x.personne === partie.id) { x.personne = null; x.placement = null; }
    }
  },
];

// A seed of an older format may lack a list an edit expects: that edit is skipped.
export function retoucher(rng, planning) {
  for (let k = rng.entier(4) + 1; k > 0; k--) {
    try { rng.parmi(RETOUCHES)(rng, planning); } catch { /* edit skipped */ }
  }
  return planning;
}

export { NOMS_VALIDES, TEXTES_HOSTILES };
