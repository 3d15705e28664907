// The controller's edits through the history, in the page: a no-op says nothing, and a
// demonstration whose re-dated dates leave the format's years is refused before it is adopted.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { suiteNavigateur } from './outils.js';

// A host that answers what start-up asks and records every call.
function installerHote(page) {
  return page.addInitScript(() => {
    const appels = [];
    window.hoteEssai = { appels };
    window.ostrelHote = {
      async invoquer(commande, args) {
        appels.push({ commande, args });
        if (commande === 'version') return '9.9.9';
        if (commande === 'lire_preferences') return '{}';
        return null;
      },
      ecouter() {},
    };
  });
}

describe('les modifications du contrôleur', () => {
  const suite = suiteNavigateur();
  let page;

  async function demarrer() {
    page = await suite.nouvellePage();
    await installerHote(page);
    await page.goto(`${suite.adresse}/index.html`);
    await page.evaluate(async () => (await import('/app.js')).pret);
  }

  test('« retirer la date » d’une tâche sans date ne dit pas qu’elle a été retirée et n’ajoute rien à annuler', async () => {
    await demarrer();
    const r = await page.evaluate(async () => {
      const app = await import('/controleur/etat.js');
      const m = await import('/noyau/modele.js');
      const p = m.planningVide('Essai');
      const ana = m.nouvellePersonne({ nom: 'Ana Lopes' });
      const projet = m.nouveauProjet({ nom: 'Moteur' });
      const tache = m.nouvelleTache({ titre: 'Relire la notice', projet: projet.id, personne: ana.id });
      p.personnes.push(ana);
      p.projets.push(projet);
      p.taches.push(tache);
      app.adopter(p);
      app.rendre();
      (await import('/controleur/navigation.js')).selectionner(tache.id);
      app.message('repère');
      // The command as the page's one listener receives it from any control.
      const bouton = document.createElement('button');
      bouton.dataset.action = 'remettre';
      bouton.textContent = 'remettre';
      document.body.append(bouton);
      bouton.click();
      bouton.remove();
      const { modifierTache } = await import('/noyau/historique.js');
      const meme = app.executer('renommer', modifierTache(p, tache.id, { titre: 'Relire la notice' }));
      return { message: document.getElementById('message').textContent, meme, annulable: document.getElementById('annuler')?.disabled };
    });
    assert.equal(r.message, 'repère');
    assert.equal(r.meme, false);
    assert.equal(r.annulable, true, 'le bouton Annuler reste désactivé');
  });

  test('une démonstration dont une date sortirait de 2000–2100 est refusée, et l’ouverture abandonnée', async () => {
    await demarrer();
    const r = await page.evaluate(async () => {
      const app = await import('/controleur/etat.js');
      const m = await import('/noyau/modele.js');
      const { ecrirePlanning } = await import('/noyau/validation.js');
      const { aujourdhui, ajouterJours, debutSemaine } = await import('/noyau/calendrier.js');
      const p = m.planningVide('Démo');
      const projet = m.nouveauProjet({ nom: 'Moteur' });
      p.projets.push(projet);
      p.taches.push(m.nouvelleTache({ titre: 'Livrer', projet: projet.id, echeance: '2100-12-20' }));
      // Written ten weeks ago: every date moves seventy days forward.
      p.demonstration = ajouterJours(debutSemaine(aujourdhui(), 1), -70);
      const avant = app.contexte().planning;
      const ok = await (await import('/controleur/fichiers.js')).adopterFichier({ nom: 'Démo.ostrel', contenu: ecrirePlanning(p), verrou: null });
      return {
        ok,
        garde: app.contexte().planning === avant,
        message: document.getElementById('message').textContent,
        commandes: window.hoteEssai.appels.map((a) => a.commande),
      };
    });
    assert.equal(r.ok, false);
    assert.equal(r.garde, true);
    assert.match(r.message, /Démo\.ostrel/);
    assert.match(r.message, /taches\[0\]\.echeance : date AAAA-MM-JJ attendue \(entre 2000 et 2100\)/);
    assert.ok(r.commandes.includes('abandonner_ouverture'));
    assert.ok(!r.commandes.includes('confirmer_ouverture'));
  });
});
