// The interface in the real window: start-up, reopening, display commands, undo and redo,
// demonstration files, saving through the real bridge, and the close protocol.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, writeFile, readFile, readdir, access, copyFile, realpath } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { Key } from 'selenium-webdriver';
import { lancerApplication, attendre, messages, dernierMessage, ouvrirSuite, fermerSuite, configurationAvecDernier, BINAIRE } from './outils.js';
import { planningDeLaSemaine } from './planning-essai.js';

const DEMONSTRATIONS = fileURLToPath(new URL('../../demonstrations/', import.meta.url));
const existe = (chemin) => access(chemin).then(() => true, () => false);

async function titresAffiches(app) {
  return app.dans("return [...document.querySelectorAll('#plateau .postit .postit-titre')].map((e) => e.textContent)");
}



describe('l’interface dans la fenêtre de l’application', () => {
  let ecran, dossier;
  before(async () => { ({ ecran, dossier } = await ouvrirSuite('plannings')); });
  after(() => fermerSuite({ ecran, dossier }));

  test('démarre sur le planning vide avec le message d’accueil', async () => {
    const app = await lancerApplication(ecran);
    try {
      await attendre(async () => (await dernierMessage(app)).startsWith('Nouveau planning, pas encore enregistré'), { quoi: 'l’accueil' });
      // The build tree keeps the demonstrations beside the program: the welcome names that folder.
      const demonstrations = path.dirname(await realpath(BINAIRE));
      assert.ok((await dernierMessage(app)).endsWith(`Les fichiers de démonstration sont dans le dossier « ${demonstrations} ».`), await dernierMessage(app));
      assert.equal(await app.dans("return document.getElementById('nom-planning').textContent"), 'Nouveau planning');
      assert.equal(await app.dans("return document.getElementById('etat-fichier').textContent"), 'non enregistré');
      assert.deepEqual(await titresAffiches(app), []);
      assert.deepEqual(await app.dans('return [...ostrelViolations]'), []);
    } finally {
      await app.arreter();
    }
  });

  test('rouvre le dernier planning en silence et montre ses post-it ; la première fermeture quitte après avoir libéré le verrou', async () => {
    const fichier = path.join(dossier, 'Atelier essai.ostrel');
    const { texte } = planningDeLaSemaine();
    await writeFile(fichier, texte);
    const configuration = await configurationAvecDernier(path.join(dossier, 'rouvrir'), fichier);
    const app = await lancerApplication(ecran, { configuration });
    try {
      await attendre(async () => (await titresAffiches(app)).length === 3, { quoi: 'les post-it du planning rouvert' });
      assert.deepEqual((await titresAffiches(app)).sort(), ['Câbler le banc', 'Monter le carter', 'Relire la notice']);
      assert.equal(await app.dans("return document.getElementById('nom-planning').textContent"), 'Atelier essai');
      assert.equal(await app.dans("return document.getElementById('etat-fichier').textContent"), 'à jour');
      assert.deepEqual(await messages(app), [], 'une réouverture silencieuse ne dit rien');
      assert.ok(await existe(`${fichier}.verrou`), 'le fichier confirmé porte le verrou de ce poste');
      await app.fermerFenetre();
      assert.deepEqual(await app.attendreFin(), { code: 0 });
      assert.equal(await existe(`${fichier}.verrou`), false, 'le verrou est libéré en quittant');
      assert.equal(await readFile(fichier, 'utf8'), texte, 'un planning inchangé n’est pas réécrit');
    } finally {
      await app.arreter();
    }
  });

  test('la vue, l’échelle, le mode, la période et les filtres changent ce qui est montré', async () => {
    const fichier = path.join(dossier, 'vues.ostrel');
    await writeFile(fichier, planningDeLaSemaine('Vues').texte);
    const app = await lancerApplication(ecran, { configuration: await configurationAvecDernier(path.join(dossier, 'vues'), fichier) });
    try {
      await attendre(async () => (await titresAffiches(app)).length === 3, { quoi: 'le planning' });
      const clic = (selecteur) => app.session.findElement({ css: selecteur }).then((e) => e.click());
      const lire = (script) => app.dans(`return ${script}`);

      await clic('[data-echelle=semaine]');
      await attendre(() => lire("document.querySelector('[data-echelle=semaine]').classList.contains('actif')"), { quoi: 'l’échelle semaine' });
      assert.match(await lire("document.getElementById('periode').textContent"), /^S\d+–S\d+ · /);
      await clic('[data-echelle=jour]');

      const periode = await lire("document.getElementById('periode').textContent");
      await clic('#suivant');
      await attendre(async () => (await lire("document.getElementById('periode').textContent")) !== periode, { quoi: 'la semaine suivante' });
      assert.deepEqual(await titresAffiches(app), [], 'rien n’est placé la semaine suivante');
      await clic('#aujourdhui');
      await attendre(async () => (await titresAffiches(app)).length === 3, { quoi: 'le retour à cette semaine' });

      await clic('[data-mode=calcule]');
      await attendre(() => lire("document.body.classList.contains('mode-calcule')"), { quoi: 'le mode calculé' });
      assert.match(await dernierMessage(app), /^Mode Calculé/);
      await clic('[data-mode=postit]');

      await clic('[data-vue=kanban]');
      await attendre(() => lire("document.getElementById('precedent').disabled"), { quoi: 'le Kanban' });
      assert.equal(await lire("document.getElementById('periode').textContent"), 'Tâches ouvertes et faites récemment');
      assert.equal((await titresAffiches(app)).length, 4, 'le Kanban montre aussi la tâche sans date');
      await clic('[data-vue=equipe]');

      // Filtre sur le seul projet « Moteur ».
      const moteur = await app.session.findElement({ xpath: "//button[@data-action='basculer-projet'][contains(., 'Moteur')]" });
      await moteur.click();
      await attendre(async () => (await titresAffiches(app)).length === 2, { quoi: 'le filtre de projet' });
      assert.deepEqual((await titresAffiches(app)).sort(), ['Monter le carter', 'Relire la notice']);
      await clic('[data-action=tous-projets]');
      await attendre(async () => (await titresAffiches(app)).length === 3, { quoi: 'tous les projets' });

      // Filtre rapide sur une personne : vue Personne.
      await clic('[data-action=voir-personne-rapide]');
      await attendre(() => lire("document.querySelector('[data-vue=personne]').classList.contains('actif')"), { quoi: 'la vue Personne' });
      assert.deepEqual((await titresAffiches(app)).sort(), ['Monter le carter', 'Relire la notice']);
    } finally {
      await app.arreter();
    }
  });

  test('Ctrl+Z et Ctrl+Y annulent et rétablissent une modification, et l’enregistrement suit', async () => {
    const fichier = path.join(dossier, 'annuler.ostrel');
    await writeFile(fichier, planningDeLaSemaine('Annuler').texte);
    const app = await lancerApplication(ecran, { configuration: await configurationAvecDernier(path.join(dossier, 'annuler'), fichier) });
    try {
      await attendre(async () => (await titresAffiches(app)).includes('Monter le carter'), { quoi: 'le planning' });
      const fait = await app.dans(`
        const app = await import('/controleur/etat.js');
        const { modifierTache } = await import('/noyau/historique.js');
        const p = (await import('/controleur/etat.js')).contexte().planning;
        const tache = p.taches.find((x) => x.titre === 'Monter le carter');
        return app.executer('modifier le titre', modifierTache(p, tache.id, { titre: 'Monter le carter neuf' }));`);
      assert.equal(fait, true);
      await attendre(async () => (await titresAffiches(app)).includes('Monter le carter neuf'), { quoi: 'la modification' });
      await attendre(async () => (await readFile(fichier, 'utf8')).includes('Monter le carter neuf'), { quoi: 'l’enregistrement automatique' });

      const corps = await app.session.findElement({ css: 'body' });
      await corps.sendKeys(Key.chord(Key.CONTROL, 'z'));
      await attendre(async () => (await titresAffiches(app)).includes('Monter le carter'), { quoi: 'l’annulation' });
      assert.match(await dernierMessage(app), /^Annulé : modifier le titre/);
      await attendre(async () => !(await readFile(fichier, 'utf8')).includes('carter neuf'), { quoi: 'l’enregistrement de l’annulation' });

      await corps.sendKeys(Key.chord(Key.CONTROL, 'y'));
      await attendre(async () => (await titresAffiches(app)).includes('Monter le carter neuf'), { quoi: 'le rétablissement' });
      assert.match(await dernierMessage(app), /^Rétabli : modifier le titre/);
    } finally {
      await app.arreter();
    }
  });

  test('le mode présentation met la vraie fenêtre en plein écran, Échap l’en sort', async () => {
    const app = await lancerApplication(ecran);
    try {
      await app.session.findElement({ css: '#presentation' }).click();
      await attendre(() => app.dans('return innerWidth === 1920 && innerHeight === 1080'), { quoi: 'le plein écran natif' });
      assert.equal(await app.dans("return document.body.classList.contains('presentation')"), true);
      await app.session.findElement({ css: 'body' }).sendKeys(Key.ESCAPE);
      await attendre(() => app.dans('return innerWidth === 1280 && innerHeight === 800'), { quoi: 'le retour à la fenêtre' });
      assert.equal(await app.dans("return document.body.classList.contains('presentation')"), false);
    } finally {
      await app.arreter();
    }
  });

  test('après la fermeture et la réouverture du panneau, ou la sortie du mode présentation, rien ne déborde de sa case', async () => {
    // The dense demonstration week: its day cells are tall enough for stale row heights to show.
    const demo = path.join(dossier, 'debords', 'atelier.ostrel');
    await mkdir(path.dirname(demo), { recursive: true });
    await copyFile(path.join(DEMONSTRATIONS, 'Démonstration - atelier.ostrel'), demo);
    const app = await lancerApplication(ecran, { configuration: await configurationAvecDernier(path.join(dossier, 'debords'), demo) });
    try {
      await attendre(async () => (await titresAffiches(app)).length > 10, { quoi: 'la démonstration' });
      // Measured once two frames have been painted, as the user sees them.
      const debordements = () => app.dans(`
        await new Promise(requestAnimationFrame);
        await new Promise(requestAnimationFrame);
        const debords = [];
        for (const c of document.querySelectorAll('.grille .ligne-grille > .case')) {
          const r = c.getBoundingClientRect();
          for (const e of c.children) {
            const q = e.getBoundingClientRect();
            if (q.bottom > r.bottom + 1 || q.top < r.top - 1) debords.push(c.dataset.ligne + ' ' + (c.dataset.date ?? c.dataset.debut) + ' ' + e.className);
          }
        }
        return debords;`);
      const panneauCache = () => app.dans("return document.getElementById('panneau').hidden");
      const clic = (selecteur) => app.session.findElement({ css: selecteur }).then((e) => e.click());
      assert.deepEqual(await debordements(), [], 'au départ');
      await clic('#bouton-afaire');
      await attendre(panneauCache, { quoi: 'la fermeture du panneau' });
      assert.deepEqual(await debordements(), [], 'panneau fermé');
      await clic('#bouton-afaire');
      await attendre(async () => !(await panneauCache()), { quoi: 'la réouverture du panneau' });
      assert.deepEqual(await debordements(), [], 'panneau rouvert');
      await clic('#presentation');
      await attendre(() => app.dans('return innerWidth === 1920'), { quoi: 'le plein écran' });
      assert.deepEqual(await debordements(), [], 'en présentation');
      await clic('#presentation');
      await attendre(() => app.dans('return innerWidth === 1280'), { quoi: 'le retour à la fenêtre' });
      assert.equal(await panneauCache(), false);
      assert.deepEqual(await debordements(), [], 'après la présentation');
    } finally {
      await app.arreter();
    }
  });

  test('⚙ → Ouvrir… ouvre une démonstration, ramenée à cette semaine et jamais écrite', async () => {
    const noms = (await readdir(DEMONSTRATIONS)).filter((n) => n.endsWith('.ostrel'));
    assert.ok(noms.length >= 2, 'au moins deux démonstrations');
    const demo = path.join(DEMONSTRATIONS, noms.find((n) => n.startsWith('Démonstration')) ?? noms[0]);
    const avant = await readFile(demo, 'utf8');
    const app = await lancerApplication(ecran, { dialogues: [demo] });
    try {
      await app.session.findElement({ css: '#reglages' }).click();
      const ouvrir = await attendre(() => app.session.findElements({ css: '[data-action=ouvrir]' }).then((l) => l[0]), { quoi: 'le bouton Ouvrir…' });
      await ouvrir.click();
      await attendre(async () => (await dernierMessage(app)).startsWith('Démonstration'), { quoi: 'l’ouverture de la démonstration' });
      assert.match(await dernierMessage(app), /dates ramenées à cette semaine/);
      assert.equal(await app.dans("return document.getElementById('etat-fichier').textContent"), 'démonstration, non enregistrée');
      assert.ok((await titresAffiches(app)).length > 0, 'la semaine courante montre des post-it');
      assert.equal(await existe(`${demo}.verrou`), false, 'une démonstration ne reçoit pas de verrou');
      assert.equal(await readFile(demo, 'utf8'), avant);
    } finally {
      await app.arreter();
    }
  });

  test('enregistrer sous par le vrai pont, puis une copie de sauvegarde à la nouvelle heure, listée', async () => {
    const cible = path.join(dossier, 'sauve', 'Mon équipe.ostrel');
    await mkdir(path.dirname(cible), { recursive: true });
    const app = await lancerApplication(ecran, { dialogues: [cible] });
    try {
      const { texte } = planningDeLaSemaine('Mon équipe');
      assert.deepEqual(await app.commande('enregistrer_sous', { contenu: texte, nomPropose: 'Mon équipe' }), { valeur: 'Mon équipe.ostrel' });
      assert.equal(await readFile(cible, 'utf8'), texte);
      const modifie = texte.replace('Monter le carter', 'Monter le carter B');
      assert.deepEqual(await app.commande('enregistrer', { contenu: modifie, horodatage: '2030-01-02_09' }), { valeur: 'Mon équipe.ostrel' });
      assert.equal(await readFile(cible, 'utf8'), modifie);
      const liste = await app.commande('lister_sauvegardes');
      assert.ok(Array.isArray(liste.valeur), JSON.stringify(liste));
      const horaire = liste.valeur.find((s) => s.nom.includes('2030-01-02_09'));
      assert.ok(horaire, JSON.stringify(liste.valeur));
      const copie = await app.commande('lire_sauvegarde', { nom: horaire.nom });
      assert.equal(copie.valeur, texte, 'la copie garde le fichier d’avant l’enregistrement');
    } finally {
      await app.arreter();
    }
  });
});
