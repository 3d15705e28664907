// A save that finds the planning changed by someone else, in Chromium with a host played by
// the page: the status line and the message say so, the frame above the planning offers the
// three answers (open theirs and see what differs, keep ours, keep both), autosave meanwhile
// decides nothing, and the frame passes axe-core in both languages.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { suiteNavigateur, auditer } from './outils.js';

// `r.enregistrer`: what a save answers (a conflict value, or a name); every call is kept.
function installerHote(page) {
  return page.addInitScript(() => {
    const appels = [];
    const r = {};
    window.hoteEssai = { appels, r };
    window.ostrelHote = {
      async invoquer(commande, args = {}) {
        appels.push({ commande, args });
        switch (commande) {
          case 'lire_preferences': return '{}';
          case 'enregistrer': return r.enregistrer ?? 'Essai.ostrel';
          case 'adopter_leur_version': return { nom: 'Essai.ostrel', contenu: r.leur, verrou: null, lectureSeule: false };
          case 'garder_notre_version': return r.garderNotre ?? 'Essai.ostrel';
          case 'garder_les_deux': return r.enregistrer.copie;
          case 'enregistrer_sous': return 'Ailleurs.ostrel';
          default: return null;
        }
      },
      ecouter() {},
    };
  });
}

const CONFLIT = {
  conflit: 'verrou', nom: 'Essai.ostrel', detenteur: 'marc@PC-2 (processus 20)',
  copie: 'Essai (conflit - version de lea sur PC-1 - 2025-03-05 14h02m10).ostrel',
};

describe('un conflit d’enregistrement, hôte simulé', () => {
  const suite = suiteNavigateur();
  let page;

  async function demarrer(langue = 'fr-FR') {
    page = await suite.nouvellePage({ langue, largeur: 1440, hauteur: 900 });
    await installerHote(page);
    await page.goto(`${suite.adresse}/index.html`);
    await page.evaluate(async () => (await import('/app.js')).pret);
    // Ours on screen: one task; theirs on disk: the same and two more.
    await page.evaluate(async () => {
      const m = await import('/noyau/modele.js');
      const { ecrirePlanning } = await import('/noyau/validation.js');
      const p = m.planningVide('Essai');
      const projet = m.nouveauProjet({ nom: 'Moteur', couleur: '#4caf50' });
      p.projets.push(projet);
      p.taches.push(m.nouvelleTache({ titre: 'Tâche A', projet: projet.id, duree_h: 1 }));
      const leur = structuredClone(p);
      leur.taches.push(m.nouvelleTache({ titre: 'Tâche B', projet: projet.id, duree_h: 1 }),
        m.nouvelleTache({ titre: 'Tâche C', projet: projet.id, duree_h: 1 }));
      window.hoteEssai.r.leur = ecrirePlanning(leur);
      await (await import('/controleur/fichiers.js')).adopterFichier({ nom: 'Essai.ostrel', contenu: ecrirePlanning(p), verrou: null }, true);
    });
  }
  const regler = (valeurs) => page.evaluate((v) => Object.assign(window.hoteEssai.r, v), valeurs);
  const appels = (commande) => page.evaluate((c) => window.hoteEssai.appels.filter((a) => a.commande === c), commande);
  const renommer = (titre) => page.evaluate(async (titre) => {
    const app = await import('/controleur/etat.js');
    const { modifierTache } = await import('/noyau/historique.js');
    const p = app.contexte().planning;
    app.executer('renommer', modifierTache(p, p.taches[0].id, { titre }));
    await (await import('/controleur/fichiers.js')).enregistrerMaintenant();
  }, titre);
  const etat = () => page.textContent('#etat-fichier');
  const cadre = () => page.evaluate(() => document.getElementById('conflit')?.innerText ?? null);
  const boutons = () => page.evaluate(() => [...document.querySelectorAll('#conflit button')].map((b) => b.textContent));
  const titres = () => page.evaluate(async () => (await import('/controleur/etat.js')).contexte().planning.taches.map((t) => t.titre));

  test('le conflit est dit, et chacun des trois choix fait ce qu’il annonce', async () => {
    await demarrer();
    await regler({ enregistrer: CONFLIT });
    await renommer('Tâche A, la mienne');
    assert.equal(await etat(), '⚠ conflit : votre version est à part');
    assert.equal(await page.textContent('#message'), `Conflit : « Essai.ostrel » est maintenant ouvert par marc@PC-2 (processus 20). Vos changements sont gardés à part dans « ${CONFLIT.copie} » : choisissez au-dessus du planning ce que vous voulez garder.`);
    assert.deepEqual(await boutons(), ['Ouvrir l\'autre version et voir ce qui diffère', 'Garder ma version (l\'autre est d\'abord sauvegardée)', 'Garder les deux fichiers']);
    assert.match(await cadre(), /Vos changements ne l'ont pas remplacé : ils sont dans « Essai \(conflit/);
    assert.deepEqual(await auditer(page), []);

    // Autosave meanwhile: the host keeps the copy up to date, nothing is decided, nothing said again.
    await page.evaluate(() => { document.getElementById('message').textContent = ''; });
    await renommer('Tâche A, encore la mienne');
    assert.equal((await appels('enregistrer')).length, 2);
    assert.equal(await page.textContent('#message'), '');
    assert.equal(await etat(), '⚠ conflit : votre version est à part');

    // (i) Theirs, and what ours had that theirs has not.
    await page.click('#conflit [data-conflit="leur"]');
    await page.waitForFunction(() => document.querySelector('#conflit [data-conflit="fermer"]'));
    assert.deepEqual(await titres(), ['Tâche A', 'Tâche B', 'Tâche C']);
    assert.match(await cadre(), /Votre version reste dans « Essai \(conflit[^»]*»\. Par rapport au planning actuel : tâches : 2 en moins, 1 modifiée\./);
    assert.equal(await etat(), 'à jour');
    assert.deepEqual(await auditer(page), []);
    await page.click('#conflit [data-conflit="fermer"]');
    assert.equal(await cadre(), null);

    // (ii) Ours, by the keyboard: theirs is backed up by the host first.
    await renommer('Tâche A, la mienne');
    await page.focus('#conflit [data-conflit="notre"]');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => !document.getElementById('conflit'));
    const gardee = await appels('garder_notre_version');
    assert.equal(gardee.length, 1);
    assert.match(gardee[0].args.contenu, /"titre": "Tâche A, la mienne"/);
    assert.match(await etat(), /^enregistré à /);
    assert.match(await page.textContent('#message'), /^Votre version est enregistrée dans « Essai\.ostrel »/);

    // (iii) Both: the copy becomes the file saved from now on.
    await renommer('Tâche A, de nouveau');
    await page.click('#conflit [data-conflit="deux"]');
    await page.waitForFunction(() => !document.getElementById('conflit'));
    assert.equal(await page.getAttribute('#etat-fichier', 'title'), `Fichier : ${CONFLIT.copie}`);
    await regler({ enregistrer: CONFLIT.copie });
    await renommer('Tâche A, dans ma copie');
    assert.match(await etat(), /^enregistré à /);
  });

  test('un planning en lecture seule le dit à l’ouverture', async () => {
    await demarrer();
    await page.evaluate(async () => {
      const { ecrirePlanning } = await import('/noyau/validation.js');
      const etat = await import('/controleur/etat.js');
      const fichiers = await import('/controleur/fichiers.js');
      await fichiers.adopterFichier({ nom: 'Affiché.ostrel', contenu: ecrirePlanning(etat.contexte().planning), verrou: 'marc@PC-2 (processus 20)', lectureSeule: true });
    });
    assert.equal(await page.textContent('#message'), '« Affiché.ostrel » est en lecture seule ici : vous pouvez le consulter et le modifier à l\'écran, mais pas l\'enregistrer à sa place. « Enregistrer sous… » (Ctrl+Maj+S) garde vos changements dans un autre fichier.');
  });

  test('en anglais, le cadre et le message parlent anglais et passent l’audit', async () => {
    await demarrer('en-GB');
    await regler({ enregistrer: { ...CONFLIT, conflit: 'modifie', detenteur: null } });
    await renommer('Task A, mine');
    assert.match(await page.textContent('#message'), /^Conflict: “Essai\.ostrel” was changed by someone else\./);
    assert.deepEqual(await boutons(), ['Open the other version and see what differs', 'Keep my version (the other is backed up first)', 'Keep both files']);
    assert.deepEqual(await auditer(page), []);
    // Saved elsewhere: nothing left to choose.
    await page.evaluate(async () => (await import('/controleur/fichiers.js')).enregistrerSous());
    assert.equal(await cadre(), null);
    assert.equal(await page.getAttribute('#etat-fichier', 'title'), 'File: Ailleurs.ostrel');
  });
});
