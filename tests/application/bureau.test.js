// Ostrel' as the desktop starts it: `ostrel chemin.ostrel` (a file manager's "open with")
// opens that planning like ⚙ → Ouvrir…, with the same warnings, in place of the last one;
// and the legal notices of what the executable carries and links, in the real window.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFile, readFile, readdir, access } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { Key } from 'selenium-webdriver';
import { demarrerEcran, lancerApplication, attendre, ouvrirSuite, fermerSuite, configurationAvecDernier } from './outils.js';
import { NOTICES } from '../../interface/licences/notices.js';
import { planningDeLaSemaine } from './planning-essai.js';

const DEMONSTRATIONS = fileURLToPath(new URL('../../demonstrations/', import.meta.url));
const existe = (chemin) => access(chemin).then(() => true, () => false);
const texteDe = (app, id) => app.dans(`return document.getElementById('${id}').textContent`);

describe('ostrel <fichier> dans la vraie fenêtre', () => {
  let ecran, dossier, configuration, dernier;
  before(async () => {
    ({ ecran, dossier } = await ouvrirSuite('bureau'));
    // Every run below remembers another planning as the last one: it must not come back.
    dernier = path.join(dossier, 'Dernier.ostrel');
    await writeFile(dernier, planningDeLaSemaine('Dernier planning').texte);
  });
  after(() => fermerSuite({ ecran, dossier }));

  async function lancerSur(fichier) {
    configuration = await configurationAvecDernier(dossier, dernier);
    return lancerApplication(ecran, { configuration, arguments: [fichier] });
  }

  test('un planning nommé sur la ligne de commande est ouvert, pris et retenu comme le dernier', async () => {
    const fichier = path.join(dossier, 'Équipe atelier.ostrel');
    const { texte } = planningDeLaSemaine('Équipe atelier');
    await writeFile(fichier, texte);
    const app = await lancerSur(fichier);
    try {
      await attendre(async () => (await texteDe(app, 'message')) === 'Planning « Équipe atelier.ostrel » ouvert.', { quoi: 'le message d’ouverture' });
      assert.equal(await texteDe(app, 'nom-planning'), 'Équipe atelier');
      assert.equal(await texteDe(app, 'etat-fichier'), 'à jour');
      assert.ok(await existe(`${fichier}.verrou`), 'le fichier ouvert porte le verrou de ce poste');
      assert.equal(await existe(`${dernier}.verrou`), false, 'le dernier planning n’a pas été rouvert');
      assert.equal(await readFile(path.join(configuration, 'fr.brindavel.ostrel', 'dernier_fichier.txt'), 'utf8'), fichier);
      assert.equal(await readFile(fichier, 'utf8'), texte, 'ouvrir n’écrit rien');
    } finally {
      await app.arreter();
    }
  });

  const demo = async () => path.join(DEMONSTRATIONS, (await readdir(DEMONSTRATIONS)).find((n) => n.endsWith('.ostrel')));
  const cas = [
    ['un planning verrouillé ailleurs s’ouvre avec l’avertissement du verrou', async () => {
      const fichier = path.join(dossier, 'Partagé.ostrel');
      await writeFile(fichier, planningDeLaSemaine('Partagé').texte);
      await writeFile(`${fichier}.verrou`, 'claire@poste-7 (processus 4242)');
      return { fichier, message: /^Attention : « Partagé\.ostrel » semble déjà ouvert ailleurs \(claire@poste-7 \(processus 4242\)\)/, nom: 'Partagé' };
    }],
    ['une démonstration s’ouvre ramenée à cette semaine, sans verrou', async () => {
      const fichier = await demo();
      return { fichier, message: /^Démonstration « .+ » ouverte, dates ramenées à cette semaine/, etat: 'démonstration, non enregistrée', sansVerrou: true };
    }],
    ['un fichier qui n’est pas un planning est refusé et le planning vide reste', async () => {
      const fichier = path.join(dossier, 'notes.ostrel');
      await writeFile(fichier, '{"format":"autre"}');
      return { fichier, message: /^Fichier « notes\.ostrel » refusé : /, nom: 'Nouveau planning', etat: 'non enregistré', sansVerrou: true };
    }],
    ['un fichier introuvable est signalé et le planning vide reste', async () => {
      const fichier = path.join(dossier, 'absent.ostrel');
      return { fichier, message: /^Ouverture impossible : lecture impossible : /, nom: 'Nouveau planning', etat: 'non enregistré', sansVerrou: true };
    }],
  ];
  for (const [nomCas, preparer] of cas) {
    test(nomCas, async () => {
      const attendu = await preparer();
      const app = await lancerSur(attendu.fichier);
      try {
        await attendre(async () => attendu.message.test(await texteDe(app, 'message')), { quoi: `le message ${attendu.message}` });
        if (attendu.nom) assert.equal(await texteDe(app, 'nom-planning'), attendu.nom);
        if (attendu.etat) assert.equal(await texteDe(app, 'etat-fichier'), attendu.etat);
        if (attendu.sansVerrou) assert.equal(await existe(`${attendu.fichier}.verrou`), false, 'aucun verrou pris');
        assert.equal(await existe(`${dernier}.verrou`), false, 'le dernier planning n’a pas été rouvert');
      } finally {
        await app.arreter();
      }
    });
  }
});

describe('les mentions légales dans la vraie fenêtre', () => {
  let ecran;
  before(async () => { ecran = await demarrerEcran(); });
  after(() => ecran?.arreter());

  test('⚙ → Licences… montre chaque licence embarquée dans l’exécutable, et Échap les ferme', async () => {
    const app = await lancerApplication(ecran);
    try {
      await app.session.findElement({ css: '#reglages' }).click();
      const bouton = await attendre(() => app.session.findElements({ css: '[data-action=licences]' }).then((l) => l[0]), { quoi: 'le bouton Licences…' });
      await bouton.click();
      await attendre(() => app.dans("return document.querySelectorAll('.licences .notice').length"), { quoi: 'les notices' });
      // Every text as the page received it from the executable, unfolded.
      const lues = await app.dans(`
        for (const d of document.querySelectorAll('.licences .notice')) d.open = true;
        return [...document.querySelectorAll('.licences .notice')].map((d) => ({
          composant: d.querySelector('.composant').textContent, texte: d.querySelector('pre').textContent }));`);
      assert.deepEqual(lues, NOTICES.map(({ composant, texte }) => ({ composant, texte })));
      await app.session.switchTo().activeElement().sendKeys(Key.ESCAPE);
      await attendre(() => app.dans("return document.querySelector('.licences') === null"), { quoi: 'la fermeture par Échap' });
      assert.ok(await app.dans("return document.querySelector('#plateau .grille') !== null"), 'la grille revient');
    } finally {
      await app.arreter();
    }
  });
});

test('la fenêtre porte la classe que le lanceur annonce, pour que le bureau les associe', async () => {
  const lanceur = await readFile(fileURLToPath(new URL('../../bureau/fr.brindavel.ostrel.desktop', import.meta.url)), 'utf8');
  const classe = /^StartupWMClass=(.+)$/m.exec(lanceur)?.[1];
  assert.ok(classe, 'StartupWMClass dans le lanceur');
  const ecran = await demarrerEcran();
  const app = await lancerApplication(ecran);
  try {
    await attendre(() => app.fenetre(), { quoi: 'la fenêtre' });
    const stdout = await app.proprietes('WM_CLASS');
    assert.match(stdout, new RegExp(`WM_CLASS\\(STRING\\) = "[^"]*", "${classe}"`));
  } finally {
    await app.arreter();
    ecran.arreter();
  }
});
