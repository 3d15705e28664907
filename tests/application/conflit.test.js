// Two users on one shared folder, each with the real window: the second one's saves take the
// planning; the first one's next save finds it changed, says so in the status line, and the
// frame above the planning offers the three answers. Keeping ours writes it after theirs was
// kept as a backup copy. Real files, real processes, dialogs never opened.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, writeFile, readFile, readdir } from 'node:fs/promises';
import path from 'node:path';
import { lancerApplication, attendre, messages, ouvrirSuite, fermerSuite, configurationAvecDernier } from './outils.js';
import { planningDeLaSemaine } from './planning-essai.js';

const renommer = (app, titre) => app.dans(`
  const app = await import('/controleur/etat.js');
  const { modifierTache } = await import('/noyau/historique.js');
  const p = app.contexte().planning;
  app.executer('renommer', modifierTache(p, p.taches[0].id, { titre: arguments[0] }));
  await (await import('/controleur/fichiers.js')).enregistrerMaintenant();`, titre);
const premierTitre = async (fichier) => JSON.parse(await readFile(fichier, 'utf8')).taches[0].titre;

describe('deux fenêtres sur un même planning partagé', () => {
  let suite;
  before(async () => { suite = await ouvrirSuite('conflit'); });
  after(() => fermerSuite(suite));

  test('le second enregistre, le premier est prévenu d’un conflit et garde sa version sans rien perdre', async () => {
    const partage = path.join(suite.dossier, 'partage');
    await mkdir(partage, { recursive: true });
    const fichier = path.join(partage, 'equipe.ostrel');
    await writeFile(fichier, planningDeLaSemaine('Partagé').texte);
    const lea = await lancerApplication(suite.ecran, { configuration: await configurationAvecDernier(path.join(suite.dossier, 'lea'), fichier) });
    let marc;
    try {
      await attendre(() => lea.dans("return document.getElementById('etat-fichier').textContent === 'à jour'"), { quoi: 'le planning de Léa' });
      marc = await lancerApplication(suite.ecran, { configuration: await configurationAvecDernier(path.join(suite.dossier, 'marc'), fichier) });
      await attendre(async () => (await messages(marc)).some((m) => m.startsWith('Attention : « equipe.ostrel » semble déjà ouvert ailleurs')),
        { quoi: 'l’avertissement du second' });
      await renommer(marc, 'Version de Marc');
      assert.equal(await premierTitre(fichier), 'Version de Marc');

      await renommer(lea, 'Version de Léa');
      assert.equal(await lea.dans("return document.getElementById('etat-fichier').textContent"), '⚠ conflit : votre version est à part');
      const dit = await attendre(async () => (await messages(lea)).find((m) => m.startsWith('Conflit : « equipe.ostrel » est maintenant ouvert par ')),
        { quoi: 'le message du conflit' });
      assert.match(dit, /Vos changements sont gardés à part dans « equipe \(conflit - version de .+\)\.ostrel » : choisissez au-dessus du planning ce que vous voulez garder\.$/);
      assert.deepEqual(await lea.dans("return [...document.querySelectorAll('#conflit button')].map((b) => b.textContent)"),
        ['Ouvrir l\'autre version et voir ce qui diffère', 'Garder ma version (l\'autre est d\'abord sauvegardée)', 'Garder les deux fichiers']);
      assert.equal(await premierTitre(fichier), 'Version de Marc', 'le planning reste celui de Marc');
      const copies = (await readdir(partage)).filter((n) => n.includes('(conflit - version de '));
      assert.equal(copies.length, 1);
      assert.equal(await premierTitre(path.join(partage, copies[0])), 'Version de Léa');

      // Léa keeps hers: Marc's is kept first among the backups.
      await (await lea.session.findElement({ css: '#conflit [data-conflit="notre"]' })).click();
      await attendre(() => lea.dans("return document.getElementById('conflit') === null"), { quoi: 'la fin du conflit' });
      assert.equal(await premierTitre(fichier), 'Version de Léa');
      const sauvegardes = path.join(partage, 'equipe.ostrel.sauvegardes');
      const remplacees = (await readdir(sauvegardes)).filter((n) => n.startsWith('equipe_avant-remplacement_'));
      assert.equal(remplacees.length, 1);
      assert.equal(await premierTitre(path.join(sauvegardes, remplacees[0])), 'Version de Marc');
    } finally {
      await marc?.arreter();
      await lea.arreter();
    }
  });
});
