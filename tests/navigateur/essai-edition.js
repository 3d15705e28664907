// Shared by the tests of editing: a small team adopted in the live page, and the moves of a
// user who edits a value in place.

// A small team: Alice (follows the team) and Bruno (own hours), the projects « Banc de test »
// (code BANC, proposed for its name) and « Moteur », the two default project fields, and one
// task of Alice on Monday of this week.
export async function adopterEquipe(page) {
  return page.evaluate(async () => {
    const app = await import('/controleur/etat.js');
    await (await import('/app.js')).pret;
    const m = await import('/noyau/modele.js');
    const { aujourdhui, debutSemaine, ajouterJours } = await import('/noyau/calendrier.js');
    const lundi = debutSemaine(aujourdhui(), 1);
    const p = m.planningVide('Essai édition');
    const alice = m.nouvellePersonne({ nom: 'Alice Martin', couleur: m.PALETTE_PERSONNES[0] });
    const bruno = m.nouvellePersonne({ nom: 'Bruno Petit', couleur: m.PALETTE_PERSONNES[1] });
    bruno.heures_par_jour = 6;
    p.personnes.push(alice, bruno);
    const banc = m.nouveauProjet({ nom: 'Banc de test', code: m.codeLibre(p, 'Banc de test'), couleur: m.PALETTE_PROJETS[1] });
    p.projets.push(banc);
    const moteur = m.nouveauProjet({ nom: 'Moteur', code: m.codeLibre(p, 'Moteur'), couleur: m.PALETTE_PROJETS[2] });
    p.projets.push(moteur);
    const tache = m.nouvelleTache({ titre: 'Monter le carter', projet: moteur.id, personne: alice.id, duree_h: 14,
      placement: m.placementJour(lundi) });
    p.taches.push(tache);
    app.adopter(p);
    app.rendre();
    return { alice: alice.id, bruno: bruno.id, banc: banc.id, moteur: moteur.id, tache: tache.id,
      champs: p.champs_projet.map((c) => c.id), lundi, mardi: ajouterJours(lundi, 1), mercredi: ajouterJours(lundi, 2) };
  });
}

export const planning = (page) => page.evaluate(async () => structuredClone((await import('/controleur/etat.js')).acces.planning()));
export const texteDe = (page, selecteur) => page.textContent(selecteur);
export const messageAffiche = (page) => texteDe(page, '#message');
export const edition = (page) => page.evaluate(async () => (await import('/controleur/etat.js')).etat.edition);

// Back to the grid with the panel showing its lists, whatever screen was open.
export async function toutFermer(page) {
  await page.evaluate(async () => {
    const app = await import('/controleur/etat.js');
    Object.assign(app.etat, { apropos: false, projetOuvert: null, personneOuverte: null, edition: null });
    app.rendre();
  });
}

export async function ouvrirReglages(page) {
  if (!(await page.evaluate(async () => (await import('/controleur/etat.js')).etat.apropos))) await page.click('#reglages');
}

export async function ouvrirFiche(page, sorte, id) {
  await ouvrirReglages(page);
  await page.click(`[data-action=ouvrir-${sorte}][data-valeur="${id}"]`);
}

export async function saisir(page, nom, texte, touche = 'Enter') {
  await page.click(`[data-editer="${nom}"]`);
  await page.fill(`[data-saisie="${nom}"]`, texte);
  await page.press(`[data-saisie="${nom}"]`, touche);
}
