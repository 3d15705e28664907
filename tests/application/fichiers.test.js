// The file flow in the real window, on real files: new plannings, opening with each warning,
// automatic saving as seen on disk, a folder that refuses writes, a process killed mid-save,
// restoring a backup, and closing with a save pending. Dialogs are answered by the test hook.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { watch } from 'node:fs';
import { mkdir, writeFile, readFile, readdir, chmod, access } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { lancerApplication, attendre, messages, ouvrirSuite, fermerSuite } from './outils.js';
import { planningDeLaSemaine } from './planning-essai.js';
import { lirePlanning, ecrirePlanning } from '../../interface/noyau/validation.js';
import { nouvelleTache } from '../../interface/noyau/modele.js';

const executerCommande = promisify(execFile);
const DEMONSTRATIONS = fileURLToPath(new URL('../../demonstrations/', import.meta.url));
const existe = (chemin) => access(chemin).then(() => true, () => false);

const lireTexte = (app, id) => app.dans(`return document.getElementById('${id}').textContent`);
const titres = (app) => app.dans("return (await import('/controleur/etat.js')).contexte().planning.taches.map((x) => x.titre)");

// One undoable change in the page: the first task takes this title.
function renommer(app, titre) {
  return app.dans(`
    const app = await import('/controleur/etat.js');
    const { modifierTache } = await import('/noyau/historique.js');
    const p = app.contexte().planning;
    return app.executer('renommer', modifierTache(p, p.taches[0].id, { titre: arguments[0] }));`, titre);
}

async function cliquer(app, selecteur) {
  const element = await attendre(() => app.session.findElements({ css: selecteur }).then((l) => l[0]), { quoi: selecteur });
  await element.click();
}

// The latest message of the status line that starts with `debut`, kept even once the line has emptied.
const messageQuiCommence = (app, debut) => attendre(async () => (await messages(app)).findLast((m) => m.startsWith(debut)) ?? null,
  { quoi: `le message « ${debut}… »` });

// The document on disk, once it holds what `condition` looks for.
const surDisque = (fichier, condition, quoi) => attendre(async () => {
  try {
    const document = JSON.parse(await readFile(fichier, 'utf8'));
    return condition(document) ? document : null;
  } catch { return null; }
}, { quoi });

// A folder that refuses new files. The permission bits do not stop root: there the folder is
// made immutable, or, on a file system without that attribute (tmpfs), mounted read-only.
const montes = new Set();
async function lectureSeule(dossier, oui) {
  if (process.getuid?.() !== 0) return chmod(dossier, oui ? 0o555 : 0o755);
  if (!oui && montes.delete(dossier)) return executerCommande('umount', [dossier]);
  try {
    await executerCommande('chattr', [oui ? '+i' : '-i', dossier]);
  } catch (erreur) {
    if (!oui) throw erreur;
    await executerCommande('mount', ['--bind', dossier, dossier]);
    montes.add(dossier);
    await executerCommande('mount', ['-o', 'remount,bind,ro', dossier]);
  }
}

// The older forms of the format, from the same planning: version 2 has no meetings, no
// blocked-task threshold, no status day; version 1 has no project fields either.
function versionAncienne(planning, version) {
  const { reunions, ...racine } = structuredClone(planning);
  delete racine.reglages.alertes.bloquee_jours;
  for (const tache of racine.taches) delete tache.statut_depuis;
  if (version === 1) {
    delete racine.champs_projet;
    for (const projet of racine.projets) { delete projet.description; delete projet.champs; }
  }
  return `${JSON.stringify({ ...racine, version }, null, 2)}\n`;
}

describe('le parcours du fichier dans la vraie fenêtre', () => {
  let ecran, dossier;
  before(async () => { ({ ecran, dossier } = await ouvrirSuite('fichiers')); });
  after(() => fermerSuite({ ecran, dossier }));

  // A folder of its own for each case, holding `nom` with `texte`, remembered as the last planning.
  async function preparer(cas, nom, texte) {
    const ici = path.join(dossier, cas);
    await mkdir(path.join(ici, 'config', 'fr.brindavel.ostrel'), { recursive: true });
    const fichier = path.join(ici, nom);
    if (texte !== undefined) {
      await writeFile(fichier, texte);
      await writeFile(path.join(ici, 'config', 'fr.brindavel.ostrel', 'dernier_fichier.txt'), fichier);
    }
    return { ici, fichier, configuration: path.join(ici, 'config') };
  }

  test('« Nouveau à partir de celui-ci… » écrit le fichier choisi avec l’équipe et les projets, puis le nom du fichier', async () => {
    const { texte } = planningDeLaSemaine('Atelier');
    const { ici, fichier, configuration } = await preparer('modele', 'Atelier.ostrel', texte);
    const nouveau = path.join(ici, 'Atelier 2027.ostrel');
    const app = await lancerApplication(ecran, { configuration, dialogues: [nouveau] });
    try {
      await attendre(async () => (await lireTexte(app, 'nom-planning')) === 'Atelier', { quoi: 'le planning rouvert' });
      await cliquer(app, '#reglages');
      await cliquer(app, '[data-action="nouveau-depuis-modele"]');
      assert.equal(await messageQuiCommence(app, 'Nouveau planning «'),
        'Nouveau planning « Atelier 2027 » : même équipe (2 personnes), mêmes projets (2) et réglages, sans tâches ni réunions.');
      assert.equal(await lireTexte(app, 'nom-planning'), 'Atelier 2027');
      const ecrit = await surDisque(nouveau, (d) => d.nom === 'Atelier 2027', 'le nom écrit une seconde plus tard');
      assert.deepEqual(ecrit.personnes.map((p) => p.nom), ['Alice Martin', 'Bruno Petit']);
      assert.deepEqual(ecrit.projets.map((p) => p.nom), ['Moteur', 'Banc d’essai']);
      assert.deepEqual(ecrit.taches, []);
      assert.equal(await readFile(fichier, 'utf8'), texte, 'le modèle reste tel quel');
      assert.ok(await existe(`${nouveau}.verrou`), 'le nouveau fichier est celui de ce poste');
      assert.match(await app.dans("return document.getElementById('panneau').innerText"), /Réglages et À propos/);
    } finally {
      await app.arreter();
    }
  });

  test('« Enregistrer sous… » du planning vide du démarrage le nomme comme son fichier, dans l’en-tête et la barre de titre', async () => {
    const { ici, configuration } = await preparer('enregistrer-sous', 'rien.ostrel');
    const fichier = path.join(ici, 'Atelier 2027.ostrel');
    const app = await lancerApplication(ecran, { configuration, dialogues: [fichier] });
    try {
      await attendre(async () => (await lireTexte(app, 'nom-planning')) === 'Nouveau planning', { quoi: 'le planning vide' });
      await cliquer(app, '#reglages');
      await cliquer(app, '[data-action="enregistrer-sous"]');
      assert.equal(await messageQuiCommence(app, 'Planning enregistré dans'),
        'Planning enregistré dans « Atelier 2027.ostrel ». Il sera enregistré automatiquement à chaque modification.');
      assert.equal(await lireTexte(app, 'nom-planning'), 'Atelier 2027');
      await surDisque(fichier, (d) => d.nom === 'Atelier 2027', 'le nom écrit une seconde plus tard');
      await attendre(async () => /^Atelier 2027\b/.test(await app.dans('return document.title')), { quoi: 'le titre de la page' });
      assert.match(await app.proprietes('WM_NAME'), /"Atelier 2027.*Ostrel'"/u, 'la barre de titre de la fenêtre');
    } finally {
      await app.arreter();
    }
  });

  test('un fichier tenu par une autre instance s’ouvre avec l’avertissement, puis ce poste le prend et l’enregistre', async () => {
    const { fichier, configuration } = await preparer('verrou', 'Partagé.ostrel');
    await writeFile(fichier, planningDeLaSemaine('Partagé').texte);
    const etranger = 'claire@poste-7 (processus 4242)';
    await writeFile(`${fichier}.verrou`, etranger);
    const app = await lancerApplication(ecran, { configuration, dialogues: [fichier] });
    try {
      await cliquer(app, '#reglages');
      await cliquer(app, '[data-action=ouvrir]');
      assert.equal(await messageQuiCommence(app, 'Attention'),
        `Attention : « Partagé.ostrel » semble déjà ouvert ailleurs (${etranger}), ou Ostrel' a été fermé anormalement. Si quelqu'un d'autre le modifie en même temps, l'un des deux perdra ses modifications.`);
      const verrou = await readFile(`${fichier}.verrou`, 'utf8');
      assert.notEqual(verrou, etranger);
      assert.match(verrou, /processus \d+/);
      assert.equal(await renommer(app, 'Monter le carter repris'), true);
      await surDisque(fichier, (d) => d.taches[0].titre === 'Monter le carter repris', 'la modification enregistrée');
    } finally {
      await app.arreter();
    }
  });

  for (const version of [1, 2]) {
    test(`un planning de la version ${version} du format s’ouvre converti ; le fichier ne change qu’à la première modification, en version 3`, async () => {
      const { planning } = planningDeLaSemaine('Ancien');
      const ancien = versionAncienne(planning, version);
      const { fichier, configuration } = await preparer(`version-${version}`, 'Ancien.ostrel');
      await writeFile(fichier, ancien);
      const app = await lancerApplication(ecran, { configuration, dialogues: [fichier] });
      try {
        await cliquer(app, '#reglages');
        await cliquer(app, '[data-action=ouvrir]');
        assert.equal(await messageQuiCommence(app, 'Planning'),
          `Planning « Ancien.ostrel » ouvert. Il venait d'une version précédente d'Ostrel' (format ${version}) : il sera enregistré au nouveau format à la prochaine modification.`);
        assert.equal(await lireTexte(app, 'etat-fichier'), 'à jour');
        await new Promise((fait) => setTimeout(fait, 1500));
        assert.equal(await readFile(fichier, 'utf8'), ancien, 'ouvrir n’écrit rien');
        assert.equal(await renommer(app, 'Monter le carter converti'), true);
        const ecrit = await surDisque(fichier, (d) => d.version === 3, 'la version 3 écrite');
        assert.equal(ecrit.taches[0].titre, 'Monter le carter converti');
        assert.ok(!lirePlanning(await readFile(fichier, 'utf8')).convertiDepuis, 'le fichier est au format du jour');
      } finally {
        await app.arreter();
      }
    });
  }

  test('une démonstration s’ouvre ramenée à cette semaine ; modifiée, son fichier n’est jamais écrit', async () => {
    const demo = path.join(DEMONSTRATIONS, (await readdir(DEMONSTRATIONS)).find((n) => n.endsWith('.ostrel')));
    const avant = await readFile(demo, 'utf8');
    const { configuration } = await preparer('demo', 'rien.ostrel');
    const app = await lancerApplication(ecran, { configuration, dialogues: [demo] });
    try {
      await cliquer(app, '#reglages');
      await cliquer(app, '[data-action=ouvrir]');
      await messageQuiCommence(app, 'Démonstration');
      assert.equal(await renommer(app, 'Essai sur la démonstration'), true);
      await new Promise((fait) => setTimeout(fait, 1500));
      assert.equal(await lireTexte(app, 'etat-fichier'), 'démonstration, non enregistrée');
      assert.equal(await readFile(demo, 'utf8'), avant);
      assert.equal(await existe(`${demo}.sauvegardes`), false, 'aucune copie de sauvegarde à côté de la démonstration');
    } finally {
      await app.arreter();
    }
  });

  test('une modification est écrite une seconde après ; deux modifications à moins d’une seconde font une seule écriture', async () => {
    const { ici, fichier, configuration } = await preparer('rythme', 'Rythme.ostrel', planningDeLaSemaine('Rythme').texte);
    const app = await lancerApplication(ecran, { configuration });
    // Every write ends with the rename of its temporary file onto the planning's name.
    const ecritures = [];
    const veille = watch(ici, (sorte, nom) => { if (nom === 'Rythme.ostrel' && sorte === 'rename') ecritures.push(Date.now()); });
    try {
      await attendre(async () => (await titres(app)).includes('Monter le carter'), { quoi: 'le planning rouvert' });
      const premiere = Date.now();
      await renommer(app, 'Titre 1');
      assert.equal(await lireTexte(app, 'etat-fichier'), 'modifications en attente…');
      await surDisque(fichier, (d) => d.taches[0].titre === 'Titre 1', 'la première modification');
      assert.ok(Date.now() - premiere >= 900, 'écrite après le délai d’une seconde');
      await attendre(() => ecritures.length === 1, { quoi: 'la première écriture vue' });

      // Both changes from the page itself, 400 ms apart whatever the driver's own delays.
      await app.dans(`
        const app = await import('/controleur/etat.js');
        const { modifierTache } = await import('/noyau/historique.js');
        const renommer = (titre) => app.executer('renommer', modifierTache(app.contexte().planning, app.contexte().planning.taches[0].id, { titre }));
        renommer('Titre 2');
        await new Promise((fait) => setTimeout(fait, 400));
        renommer('Titre 3');`);
      await surDisque(fichier, (d) => d.taches[0].titre === 'Titre 3', 'les deux modifications suivantes');
      await new Promise((fait) => setTimeout(fait, 1500));
      assert.equal(ecritures.length, 2, 'une seule écriture pour les deux modifications');
      assert.match(await lireTexte(app, 'etat-fichier'), /^enregistré à \d\d h \d\d$/);
    } finally {
      veille.close();
      await app.arreter();
    }
  });

  test('un dossier qui refuse l’écriture : le message, « ⚠ non enregistré », puis les deux modifications une fois le dossier rendu', async () => {
    const { ici, fichier, configuration } = await preparer('lecture-seule', 'Bloqué.ostrel', planningDeLaSemaine('Bloqué').texte);
    const app = await lancerApplication(ecran, { configuration });
    try {
      await attendre(async () => (await titres(app)).includes('Monter le carter'), { quoi: 'le planning rouvert' });
      await lectureSeule(ici, true);
      try {
        await renommer(app, 'Pendant le blocage');
        assert.match(await messageQuiCommence(app, 'Enregistrement impossible'),
          /^Enregistrement impossible : .+\. Vos modifications sont toujours à l'écran : réessayez \(Ctrl\+S\) ou « Enregistrer sous… »\.$/);
        assert.equal(await lireTexte(app, 'etat-fichier'), '⚠ non enregistré');
        assert.doesNotMatch(await readFile(fichier, 'utf8'), /Pendant le blocage/);
      } finally {
        await lectureSeule(ici, false);
      }
      await app.dans(`
        const app = await import('/controleur/etat.js');
        const { modifierTache } = await import('/noyau/historique.js');
        const p = app.contexte().planning;
        return app.executer('renommer', modifierTache(p, p.taches[1].id, { titre: 'Après le blocage' }));`);
      const ecrit = await surDisque(fichier, (d) => d.taches[1].titre === 'Après le blocage', 'la modification suivante');
      assert.equal(ecrit.taches[0].titre, 'Pendant le blocage', 'la modification refusée est écrite avec la suivante');
      assert.match(await lireTexte(app, 'etat-fichier'), /^enregistré à /);
    } finally {
      await lectureSeule(ici, false).catch(() => {});
      await app.arreter();
    }
  });

  // A planning large enough for its write to take a while, so that the kill can land inside it.
  function grandPlanning(nom) {
    const { planning } = planningDeLaSemaine(nom);
    const projet = planning.projets[0].id;
    for (let i = 0; i < 3000; i++) {
      planning.taches.push(nouvelleTache({ titre: `Tâche ${i}`, projet, description: 'x'.repeat(400), duree_h: 1 }));
    }
    return ecrirePlanning(planning);
  }

  for (const [cas, attente] of [
    ['juste après la modification', null],
    // Told by the page as soon as the write starts (or, on a slow machine, is already over).
    ['pendant l’écriture', `const etat = document.getElementById('etat-fichier');
      const commence = () => etat.classList.contains('enregistrement') || etat.classList.contains('enregistre');
      if (!commence()) await new Promise((fait) => new MutationObserver((_, o) => { if (commence()) { o.disconnect(); fait(); } })
        .observe(etat, { attributes: true }));
      return true;`],
  ]) {
    test(`tué ${cas}, le programme laisse le fichier d’avant ou d’après, jamais un mélange`, async () => {
      const avant = grandPlanning('Interrompu');
      const { fichier, configuration } = await preparer(`tue-${attente ? 'pendant' : 'apres'}`, 'Interrompu.ostrel', avant);
      const app = await lancerApplication(ecran, { configuration });
      try {
        await attendre(async () => (await titres(app)).includes('Monter le carter'), { quoi: 'le planning rouvert' });
        await renommer(app, 'Monter le carter interrompu');
        if (attente) await app.dans(attente);
        for (const [pid, nom] of await app.processus()) if (nom === 'ostrel') process.kill(pid, 'SIGKILL');
        await attendre(() => app.codeDeSortie().then((c) => c !== null), { quoi: 'la fin du programme' });
        const texte = await readFile(fichier, 'utf8');
        const lu = lirePlanning(texte);
        assert.equal(lu.ok, true, lu.erreur);
        const titre = lu.planning.taches[0].titre;
        if (titre === 'Monter le carter') assert.equal(texte, avant);
        else assert.equal(titre, 'Monter le carter interrompu');
      } finally {
        await app.arreter();
      }
    });
  }

  test('restaurer une copie garde l’état remplacé dans « Avant une restauration », qui la défait', async () => {
    const depart = planningDeLaSemaine('Restauré').texte;
    const { fichier, configuration } = await preparer('restaurer', 'Restauré.ostrel', depart);
    const app = await lancerApplication(ecran, { configuration });
    try {
      await attendre(async () => (await titres(app)).includes('Monter le carter'), { quoi: 'le planning rouvert' });
      // The first change of the hour copies the file as it was before it.
      await renommer(app, 'Monter le carter modifié');
      await surDisque(fichier, (d) => d.taches[0].titre === 'Monter le carter modifié', 'la modification');
      const modifie = await readFile(fichier, 'utf8');
      await cliquer(app, '#reglages');
      await cliquer(app, '[data-action=sauvegardes]');
      const horaire = await attendre(() => app.dans(`return [...document.querySelectorAll('.groupe-sauvegardes')]
        .find((g) => g.querySelector('h3').textContent.startsWith('Copies par heure'))
        ?.querySelector('[data-action=choisir-sauvegarde]')?.dataset.valeur ?? null`), { quoi: 'la copie de l’heure' });
      await cliquer(app, `[data-valeur="${horaire}"]`);
      await attendre(() => app.dans("return document.querySelector('.sauvegarde-choisie')?.textContent.includes('tâches : 1 modifiée')"),
        { quoi: 'ce que changerait la copie' });
      await cliquer(app, '[data-action=restaurer-sauvegarde]');
      assert.match(await messageQuiCommence(app, 'Planning restauré'), /^Planning restauré : aujourd'hui, entre \d+ h et \d+ h\. /);
      assert.deepEqual(JSON.parse(await readFile(fichier, 'utf8')), JSON.parse(depart), 'le fichier tient la copie restaurée');
      const copies = await readdir(`${fichier}.sauvegardes`);
      const avantRestauration = copies.filter((n) => /\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d/.test(n));
      assert.equal(avantRestauration.length, 1, copies.join(', '));
      assert.equal(await readFile(path.join(`${fichier}.sauvegardes`, avantRestauration[0]), 'utf8'), modifie, 'l’état remplacé est gardé');

      // Restoring that copy undoes the restore.
      const avant = await attendre(() => app.dans(`return [...document.querySelectorAll('.groupe-sauvegardes')]
        .find((g) => g.querySelector('h3').textContent === 'Avant une restauration')
        ?.querySelector('[data-action=choisir-sauvegarde]')?.dataset.valeur ?? null`), { quoi: 'la copie d’avant la restauration' });
      await cliquer(app, `[data-valeur="${avant}"]`);
      await attendre(() => app.dans("return document.querySelector('.sauvegarde-choisie') !== null"), { quoi: 'la copie choisie' });
      await cliquer(app, '[data-action=restaurer-sauvegarde]');
      await surDisque(fichier, (d) => d.taches[0].titre === 'Monter le carter modifié', 'la restauration défaite');
    } finally {
      await app.arreter();
    }
  });

  test('fermée avec un enregistrement en attente, la fenêtre l’écrit avant de quitter', async () => {
    const { fichier, configuration } = await preparer('fermer', 'Fermé.ostrel', planningDeLaSemaine('Fermé').texte);
    const app = await lancerApplication(ecran, { configuration });
    try {
      await attendre(async () => (await titres(app)).includes('Monter le carter'), { quoi: 'le planning rouvert' });
      await renommer(app, 'Écrit à la fermeture');
      assert.equal(await lireTexte(app, 'etat-fichier'), 'modifications en attente…');
      await app.fermerFenetre();
      assert.deepEqual(await app.attendreFin(), { code: 0 });
      assert.equal(JSON.parse(await readFile(fichier, 'utf8')).taches[0].titre, 'Écrit à la fermeture');
      assert.equal(await existe(`${fichier}.verrou`), false, 'le verrou est rendu');
    } finally {
      await app.arreter();
    }
  });
});
