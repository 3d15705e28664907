// The small team planning of the panel and drag-and-drop tests, made in node with the model's
// own constructors, and the real page (app.js, no host) that adopts it. Its tasks sit in the
// first week after that of `jour` (by default the suite's today, which the page's clock is set
// to) without a public holiday, which the page then shows: the alerts and the columns are the
// same whatever the day the tests run.
import {
  planningVide, nouvellePersonne, nouveauProjet, nouvelleTache, placementJour, placementSemaine,
} from '../../interface/noyau/modele.js';
import { ajouterJours, debutSemaine, joursDe, jourFerie } from '../../interface/noyau/calendrier.js';
import { nouvelleReunion } from '../../interface/noyau/reunions.js';
import { JOUR_ESSAI } from '../date-essai.js';

export function planningDeplacement(jour = JOUR_ESSAI) {
  const p = planningVide('Atelier');
  let lundi = ajouterJours(debutSemaine(jour, 1), 7);
  while (joursDe(lundi, 5).some((d) => jourFerie(p.reglages.equipe, d) !== null)) lundi = ajouterJours(lundi, 7);
  const alice = nouvellePersonne({ nom: 'Alice Martin', couleur: '#2f6fdf' });
  const bruno = nouvellePersonne({ nom: 'Bruno Petit', couleur: '#c2410c' });
  const chloe = nouvellePersonne({ nom: 'Chloé Ancienne', couleur: '#6d28d9' });
  chloe.archivee = true;
  bruno.absences.push({ debut: ajouterJours(lundi, 3), fin: ajouterJours(lundi, 3), demi_journee: null, motif: 'Congés' });
  const moteur = nouveauProjet({ nom: 'Moteur', code: 'MOT', couleur: '#4caf50' });
  const site = nouveauProjet({ nom: 'Site', code: 'SITE', couleur: '#f59e0b' });
  const ancien = nouveauProjet({ nom: 'Ancien', code: 'ANC', couleur: '#9ca3af' });
  moteur.description = 'Banc du client Nord';
  ancien.archive = true;
  p.personnes.push(alice, bruno, chloe);
  p.projets.push(moteur, site, ancien);
  const tache = (titre, champs) => nouvelleTache({ titre, projet: moteur.id, duree_h: 1, ...champs });
  const carter = tache('Monter le carter', { personne: alice.id, placement: placementJour(lundi), duree_h: 2, etiquettes: ['atelier', 'urgent'],
    echeance: ajouterJours(jour, -20), ordre: 0 });
  const banc = tache('Régler le banc', { personne: alice.id, placement: placementJour(lundi), ordre: 1 });
  const vis = tache('Commander les vis', { personne: alice.id, placement: placementSemaine(lundi), duree_h: 3 });
  const maquette = tache('Maquette', { projet: site.id, personne: bruno.id, placement: placementJour(ajouterJours(lundi, 2)), duree_h: 1.5 });
  const notice = tache('Relire la notice', {});
  const rapport = tache('Écrire le rapport', { personne: alice.id, duree_h: 0.5 });
  const vieux = tache('Vieux dossier', { projet: ancien.id, personne: chloe.id });
  banc.dependances.push(carter.id);
  p.taches.push(carter, banc, vis, maquette, notice, rapport, vieux);
  // Two meetings: the older one before "Maquette" existed, the latest one with "Régler le banc" elsewhere.
  const ancienne = nouvelleReunion(p, 'Point de rentrée', ajouterJours(jour, -10), '09:05');
  ancienne.taches = ancienne.taches.filter((r) => r.id !== maquette.id);
  const derniere = nouvelleReunion(p, 'Point hebdo', ajouterJours(jour, -3), '14:03');
  derniere.taches = derniere.taches.map((r) => (r.id === banc.id ? { ...r, personne: bruno.id, placement: placementJour(ajouterJours(lundi, 1)) } : r));
  p.reunions.push(ancienne, derniere);
  return {
    planning: p, lundi, jour,
    ids: { alice: alice.id, bruno: bruno.id, chloe: chloe.id, moteur: moteur.id, site: site.id, ancien: ancien.id,
      carter: carter.id, banc: banc.id, vis: vis.id, maquette: maquette.id, notice: notice.id, rapport: rapport.id, vieux: vieux.id,
      ancienne: ancienne.id, derniere: derniere.id },
  };
}

// Loads the page, adopts the planning and shows the week of `debut` (by default the planning's).
export async function ouvrirApplication(page, adresse, essai, { debut = essai.lundi, langue = 'fr' } = {}) {
  await page.goto(`${adresse}/index.html`);
  await page.waitForFunction(() => document.getElementById('message').textContent !== '');
  await page.evaluate(async ([p, d, l]) => {
    const app = await import('/controleur/etat.js');
    await (await import('/app.js')).pret;
    const i18n = await import('/i18n/i18n.js');
    const { traduirePage } = await import('/rendu/textes.js');
    i18n.choisirLangue(l);
    traduirePage(document);
    app.adopter(p);
    if (d) app.etat.debut = d;
    app.rendre();
  }, [essai.planning, debut, langue]);
}

// The task as the controller now holds it.
export function tacheDansPage(page, id) {
  return page.evaluate(async (x) => {
    const app = await import('/controleur/etat.js');
    return app.contexte().planning.taches.find((t) => t.id === x) ?? null;
  }, id);
}

export function etatPage(page) {
  return page.evaluate(async () => {
    const app = await import('/controleur/etat.js');
    return JSON.parse(JSON.stringify({ ...app.etat, projets: null }));
  });
}
