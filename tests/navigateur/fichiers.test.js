// The file flow and the two panel screens built on it, in Chromium with a host played by the
// page: new plannings, the status beside the name, failed saves, the backups screen with its
// restore, and the export screen; each screen audited by axe-core.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { suiteNavigateur, auditer } from './outils.js';
import { INSTANT_ESSAI } from '../date-essai.js';

// Every command is recorded; `r` (the test's settings, changeable through `hoteEssai.r`) says
// what each one answers. A setting that is a string starting with "échec:" makes it fail.
function installerHote(page, reglage = {}) {
  return page.addInitScript((reglage) => {
    const appels = [];
    const ecouteurs = {};
    const r = reglage;
    window.hoteEssai = { appels, ecouteurs, r };
    const repondre = (valeur) => {
      if (typeof valeur === 'string' && valeur.startsWith('échec:')) throw valeur.slice(6);
      return valeur;
    };
    window.ostrelHote = {
      async invoquer(commande, args = {}) {
        appels.push({ commande, args });
        await new Promise((fait) => setTimeout(fait, r.delai ?? 0));
        switch (commande) {
          case 'version': return '9.9.9';
          case 'dossier_demonstrations': return repondre(r.demonstrations ?? null);
          case 'lire_preferences': return '{}';
          case 'rouvrir_dernier': case 'ouvrir_demande': return null;
          case 'enregistrer': return repondre(r.enregistrer ?? 'Essai.ostrel');
          case 'enregistrer_sous': return repondre(r.enregistrerSous ?? null);
          case 'ouvrir': return repondre(r.ouvrir ?? null);
          case 'lister_sauvegardes': return repondre(r.liste ?? []);
          case 'lire_sauvegarde': return repondre(r.copies?.[args.nom] ?? 'échec:copie introuvable');
          case 'copie_avant_restauration': return repondre(r.copieAvant ?? 'Essai.ostrel.avant');
          case 'exporter_html': case 'exporter_csv': return repondre(`${args.nomPropose}`);
          case 'exporter_html_dossier': return repondre(['Exports', args.pages.length]);
          default: return null;
        }
      },
      ecouter(nom, rappel) { ecouteurs[nom] = rappel; },
    };
  }, reglage);
}

describe('le parcours du fichier et les écrans du panneau, hôte simulé', () => {
  const suite = suiteNavigateur();
  let page;

  async function demarrer(reglage, langue = 'fr-FR') {
    page = await suite.nouvellePage({ langue, largeur: 1440, hauteur: 900 });
    await installerHote(page, reglage);
    await page.goto(`${suite.adresse}/index.html`);
    await page.evaluate(async () => (await import('/app.js')).pret);
  }

  // A small planning: two members, one former member, two projects, three tasks. Returned as
  // text, with the ids the tests need.
  const planningEssai = (modifier = '') => page.evaluate(async (modifier) => {
    const m = await import('/noyau/modele.js');
    const { ecrirePlanning } = await import('/noyau/validation.js');
    const p = m.planningVide('Essai hôte');
    const ana = m.nouvellePersonne({ nom: 'Ana Lopes', couleur: '#2f6fdf' });
    const bob = m.nouvellePersonne({ nom: 'Bob Marin', couleur: '#d9534f' });
    const ancien = m.nouvellePersonne({ nom: 'Cyril Ancien', couleur: '#4caf50' });
    ancien.archivee = true;
    const moteur = m.nouveauProjet({ nom: 'Moteur', couleur: '#4caf50' });
    const banc = m.nouveauProjet({ nom: 'Banc', couleur: '#ff9800' });
    p.personnes.push(ana, bob, ancien);
    p.projets.push(moteur, banc);
    p.taches.push(
      m.nouvelleTache({ titre: 'Tâche A', projet: moteur.id, personne: ana.id, duree_h: 1 }),
      m.nouvelleTache({ titre: 'Tâche B', projet: moteur.id, personne: ana.id, duree_h: 1, statut: 'fait' }),
      m.nouvelleTache({ titre: 'Tâche C', projet: banc.id, personne: bob.id, duree_h: 1 }),
    );
    if (modifier === 'deux-de-plus-et-bob') {
      p.taches.push(m.nouvelleTache({ titre: 'Tâche D', projet: banc.id, duree_h: 1 }), m.nouvelleTache({ titre: 'Tâche E', projet: banc.id, duree_h: 1 }));
      bob.nom = 'Bob Marin-Roux';
    }
    return { texte: ecrirePlanning(p), ana: ana.id, bob: bob.id, ancien: ancien.id };
  }, modifier);

  // The same planning, with the same ids, in a variant: the copy of a backup.
  async function copieDe(texte, changer) {
    return page.evaluate(async ({ texte, changer }) => {
      const m = await import('/noyau/modele.js');
      const { ecrirePlanning, lirePlanning } = await import('/noyau/validation.js');
      const p = lirePlanning(texte).planning;
      if (changer) {
        p.taches.push(m.nouvelleTache({ titre: 'Tâche D', projet: p.projets[1].id, duree_h: 1 }),
          m.nouvelleTache({ titre: 'Tâche E', projet: p.projets[1].id, duree_h: 1 }));
        p.personnes[1].nom = 'Bob Marin-Roux';
      }
      return ecrirePlanning(p);
    }, { texte, changer });
  }

  const ouvrirEssai = (texte) => page.evaluate(async (contenu) => {
    const app = await import('/controleur/etat.js');
    return (await import('/controleur/fichiers.js')).adopterFichier({ nom: 'Essai.ostrel', contenu, verrou: null }, true);
  }, texte);
  const appels = (commande) => page.evaluate((c) => window.hoteEssai.appels.filter((a) => !c || a.commande === c), commande);
  const regler = (valeurs) => page.evaluate((v) => Object.assign(window.hoteEssai.r, v), valeurs);
  const texte = (selecteur) => page.textContent(selecteur);
  const renommer = (titre) => page.evaluate(async (titre) => {
    const app = await import('/controleur/etat.js');
    const { modifierTache } = await import('/noyau/historique.js');
    const p = app.contexte().planning;
    return app.executer('renommer', modifierTache(p, p.taches[0].id, { titre }));
  }, titre);
  const panneau = () => page.evaluate(() => document.getElementById('panneau').innerText);
  const enregistre = () => page.waitForFunction(() => /^enregistré à /.test(document.getElementById('etat-fichier').textContent));

  test('l’accueil nomme le dossier des démonstrations que donne l’hôte, ou dit seulement qu’il est celui d’Ostrel’', async () => {
    const debut = {
      fr: 'Nouveau planning, pas encore enregistré : « Enregistrer sous… » pour le garder, ou ⚙ → Ouvrir… pour un planning existant. ',
      en: 'New schedule, not saved yet: “Save as…” to keep it, or ⚙ → Open… for an existing schedule. ',
    };
    const cas = [
      ['fr-FR', '/opt/ostrel/démos', `${debut.fr}Les fichiers de démonstration sont dans le dossier « /opt/ostrel/démos ».`],
      ['en-GB', '/opt/ostrel/démos', `${debut.en}The demonstration files are in the folder “/opt/ostrel/démos”.`],
      ['fr-FR', null, `${debut.fr}Les fichiers de démonstration sont dans le dossier d'Ostrel'.`],
      ['en-GB', 'échec:commande inconnue', `${debut.en}The demonstration files are in Ostrel's folder.`],
    ];
    for (const [langue, demonstrations, attendu] of cas) {
      await demarrer({ demonstrations }, langue);
      await page.waitForFunction(() => document.getElementById('message').textContent !== '');
      assert.equal(await texte('#message'), attendu, `${langue}, ${demonstrations}`);
      await suite.fermerPage(page);
    }
  });

  test('l’état du fichier, à côté du nom, dans chaque état, avec sa classe et son info-bulle', async () => {
    await demarrer({ delai: 300 });
    const etat = () => page.evaluate(() => {
      const e = document.getElementById('etat-fichier');
      return [e.textContent, e.className, e.title];
    });
    assert.deepEqual(await etat(), ['non enregistré', 'etat-fichier vide',
      'Planning non enregistré : « Enregistrer sous… » (Ctrl+Maj+S) pour le garder']);
    const { texte: contenu } = await planningEssai();
    await ouvrirEssai(contenu);
    assert.deepEqual(await etat(), ['à jour', 'etat-fichier enregistre', 'Fichier : Essai.ostrel']);
    await renommer('Tâche A2');
    assert.deepEqual(await etat(), ['modifications en attente…', 'etat-fichier modifie', 'Fichier : Essai.ostrel']);
    await page.waitForFunction(() => document.getElementById('etat-fichier').classList.contains('enregistrement'));
    assert.equal((await etat())[0], 'enregistrement…');
    await enregistre();
    assert.match((await etat())[0], /^enregistré à \d\d h \d\d$/);
    await regler({ enregistrer: 'échec:disque plein', delai: 0 });
    await renommer('Tâche A3');
    await page.waitForFunction(() => document.getElementById('etat-fichier').classList.contains('erreur'));
    assert.deepEqual((await etat()).slice(0, 2), ['⚠ non enregistré', 'etat-fichier erreur']);
    assert.equal(await texte('#message'), 'Enregistrement impossible : disque plein. Vos modifications sont toujours à l\'écran : réessayez (Ctrl+S) ou « Enregistrer sous… ».');
    assert.equal(await page.evaluate(async () => (await import('/controleur/etat.js')).contexte().planning.taches[0].titre), 'Tâche A3');
    // The next change tries again, and succeeds once the host can write.
    await regler({ enregistrer: 'Essai.ostrel' });
    await renommer('Tâche A4');
    await enregistre();
    assert.match((await appels('enregistrer')).at(-1).args.contenu, /"titre": "Tâche A4"/);

    const demo = await page.evaluate(async () => {
      const m = await import('/noyau/modele.js');
      const { ecrirePlanning } = await import('/noyau/validation.js');
      const p = m.planningVide('Démo');
      return ecrirePlanning({ ...p, demonstration: '2026-01-05' });
    });
    assert.equal(await page.evaluate(async (contenu) => (await import('/controleur/fichiers.js')).adopterFichier({ nom: 'Démo.ostrel', contenu, verrou: null }), demo), true);
    assert.deepEqual(await etat(), ['démonstration, non enregistrée', 'etat-fichier demo',
      'Planning de démonstration : « Enregistrer sous… » (Ctrl+Maj+S) pour le garder']);
  });

  test('un enregistrement en échec est retenté à la fermeture, qui avertit une fois puis quitte', async () => {
    await demarrer({ enregistrer: 'échec:dossier en lecture seule' });
    await ouvrirEssai((await planningEssai()).texte);
    await renommer('Tâche A2');
    await page.waitForFunction(() => document.getElementById('etat-fichier').classList.contains('erreur'));
    const fermer = () => page.evaluate(async () => {
      await window.hoteEssai.ecouteurs['ostrel://fermeture']();
      return window.hoteEssai.appels.filter((a) => a.commande === 'quitter').length;
    });
    assert.equal(await fermer(), 0);
    assert.equal((await appels('enregistrer')).length, 2, 'la fermeture a réessayé d’enregistrer');
    assert.equal(await texte('#message'), "Ce planning n'a pas pu être enregistré (dossier en lecture seule) : « Enregistrer sous… » (Ctrl+Maj+S) pour le garder ailleurs. Fermez de nouveau la fenêtre pour quitter sans enregistrer.");
    assert.equal(await fermer(), 1);
  });

  test('un enregistrement qui réussit à la fermeture quitte sans avertir', async () => {
    await demarrer({ enregistrer: 'échec:disque plein' });
    await ouvrirEssai((await planningEssai()).texte);
    await renommer('Tâche A2');
    await page.waitForFunction(() => document.getElementById('etat-fichier').classList.contains('erreur'));
    await regler({ enregistrer: 'Essai.ostrel' });
    await page.evaluate(() => window.hoteEssai.ecouteurs['ostrel://fermeture']());
    const suite = (await appels()).map((a) => a.commande).filter((c) => ['enregistrer', 'quitter'].includes(c));
    assert.deepEqual(suite, ['enregistrer', 'enregistrer', 'quitter']);
  });

  test('tant que le planning n’est pas enregistré, rien d’autre ne s’ouvre ni ne se crée', async () => {
    await demarrer({ enregistrer: 'échec:disque plein', enregistrerSous: 'Autre.ostrel' });
    await ouvrirEssai((await planningEssai()).texte);
    await renommer('Tâche A2');
    await page.waitForFunction(() => document.getElementById('etat-fichier').classList.contains('erreur'));
    for (const action of ['ouvrir', 'nouveau-planning']) {
      await page.click('#reglages');
      await page.click(`[data-action="${action}"]`);
      await page.waitForFunction(() => document.getElementById('message').textContent.startsWith("Le planning actuel n'a pas pu"));
      assert.equal(await texte('#message'), "Le planning actuel n'a pas pu être enregistré (disque plein) : rien d'autre ne s'ouvre tant que ses modifications ne sont pas gardées. Réessayez (Ctrl+S) ou « Enregistrer sous… ».");
      await page.click('#reglages');
    }
    assert.deepEqual((await appels()).filter((a) => ['ouvrir', 'enregistrer_sous'].includes(a.commande)), []);
    assert.equal(await page.evaluate(async () => (await import('/controleur/etat.js')).contexte().planning.taches[0].titre), 'Tâche A2');
  });

  test('un planning sans fichier et modifié n’est remplacé qu’à la seconde demande, après un avertissement', async () => {
    await demarrer({ ouvrir: null, enregistrerSous: null });
    await page.evaluate(async () => {
      const app = await import('/controleur/etat.js');
      const { renommerPlanning } = await import('/noyau/historique.js');
      if (!app.executer('renommer', renommerPlanning('Brouillon'))) throw new Error('modification refusée');
    });
    for (const action of ['ouvrir', 'nouveau-planning']) {
      await page.click('#reglages');
      await page.click(`[data-action="${action}"]`);
      await page.waitForFunction(() => document.getElementById('message').textContent.startsWith("Ce planning n'est pas enregistré"));
      assert.deepEqual((await appels()).filter((a) => ['ouvrir', 'enregistrer_sous'].includes(a.commande)), [], action);
      await page.click(`[data-action="${action}"]`);
      await page.waitForFunction((c) => window.hoteEssai.appels.some((a) => a.commande === c), action === 'ouvrir' ? 'ouvrir' : 'enregistrer_sous');
      await page.evaluate(() => { window.hoteEssai.appels.length = 0; });
      await page.click('#reglages');
    }
    assert.equal(await page.evaluate(async () => (await import('/controleur/etat.js')).contexte().planning.nom), 'Brouillon');
  });

  for (const [cas, action, fichierDonne, nom, attendu] of [
    ['à partir de celui-ci garde l’équipe et les projets, sans les tâches', 'nouveau-depuis-modele', 'Atelier 2027.ostrel', 'Atelier 2027',
      'Nouveau planning « Atelier 2027 » : même équipe (2 personnes), mêmes projets (2) et réglages, sans tâches ni réunions.'],
    ['vide part de rien', 'nouveau-planning', '  Équipe   B .OSTREL', 'Équipe B',
      "Nouveau planning : ajoutez les personnes de l'équipe (+ Nouvelle personne), puis les projets. Tout est enregistré automatiquement."],
  ]) {
    test(`un nouveau planning ${cas}, prend le nom de son fichier et ouvre les réglages`, async () => {
      await demarrer({ enregistrerSous: fichierDonne });
      await ouvrirEssai((await planningEssai()).texte);
      await page.click('#reglages');
      await page.click(`[data-action="${action}"]`);
      await page.waitForFunction((a) => document.getElementById('message').textContent === a, attendu);
      const [sous] = await appels('enregistrer_sous');
      const ecrit = JSON.parse(sous.args.contenu);
      assert.equal(ecrit.taches.length, 0);
      assert.deepEqual(ecrit.personnes.map((p) => p.nom), action === 'nouveau-planning' ? [] : ['Ana Lopes', 'Bob Marin']);
      assert.equal(await texte('#nom-planning'), nom);
      assert.equal(await page.getAttribute('#etat-fichier', 'title'), `Fichier : ${fichierDonne}`);
      assert.match(await panneau(), /Réglages et À propos/);
      // One second later the name taken from the file is written.
      await page.waitForFunction(() => window.hoteEssai.appels.some((a) => a.commande === 'enregistrer'));
      assert.equal(JSON.parse((await appels('enregistrer'))[0].args.contenu).nom, nom);
      assert.equal(await page.evaluate(async () => (await import('/controleur/etat.js')).contexte().planning.taches.length), 0);
    });
  }

  // `avant` makes the planning on screen: the empty one of start-up, a demonstration, or one
  // that has a file already.
  for (const [cas, avant, fichierDonne, nom] of [
    ['le planning vide du démarrage prend le nom de son fichier', null, 'Atelier 2027.ostrel', 'Atelier 2027'],
    ['une démonstration prend le nom de son fichier', 'demo', '  Mon   essai.OSTREL', 'Mon essai'],
    ['un planning qui avait un fichier garde son nom', 'fichier', 'Copie du lundi.ostrel', 'Essai hôte'],
  ]) {
    test(`après « Enregistrer sous… », ${cas}, et la confirmation reste le temps d’être lue`, async () => {
      await demarrer({ enregistrerSous: fichierDonne });
      await page.clock.install({ time: INSTANT_ESSAI });
      if (avant === 'fichier') await ouvrirEssai((await planningEssai()).texte);
      if (avant === 'demo') {
        const demo = JSON.parse((await planningEssai()).texte);
        demo.nom = 'Démonstration atelier';
        await page.evaluate(async (contenu) => (await import('/controleur/fichiers.js')).adopterFichier({ nom: 'Démo.ostrel', contenu, verrou: null }),
          JSON.stringify({ ...demo, demonstration: '2026-01-05' }));
      }
      const nomAvant = await texte('#nom-planning');
      await page.keyboard.press('Control+Shift+S');
      const confirmation = `Planning enregistré dans « ${fichierDonne} ». Il sera enregistré automatiquement à chaque modification.`;
      await page.waitForFunction((a) => document.getElementById('message').textContent === a, confirmation);
      assert.equal(await texte('#nom-planning'), nom, `au lieu de « ${nomAvant} »`);
      assert.equal(await page.evaluate(() => document.title.startsWith(document.getElementById('nom-planning').textContent)), true, 'le titre de la fenêtre aussi');
      assert.equal(await page.getAttribute('#etat-fichier', 'title'), `Fichier : ${fichierDonne}`);
      // The name taken from the file is written one second later; a name kept writes nothing more.
      await page.clock.runFor(1500);
      await page.waitForFunction(() => !/modifications en attente|enregistrement…/.test(document.getElementById('etat-fichier').textContent));
      const ecrits = (await appels('enregistrer')).map((a) => JSON.parse(a.args.contenu).nom);
      assert.deepEqual(ecrits, nom === nomAvant ? [] : [nom]);
      assert.equal(await texte('#message'), confirmation, 'encore là après 1,5 s');
      await page.clock.runFor(6000);
      assert.equal(await texte('#message'), confirmation, 'encore là après 7,5 s : elle se lit en plus de 3,5 s');
      await page.clock.runFor(2000);
      assert.equal(await texte('#message'), '');
      assert.deepEqual(await auditer(page), []);
    });
  }

  test('« Ouvrir… » des réglages montre le planning ouvert, réglages fermés, et rend le focus au bouton ⚙', async () => {
    await demarrer({});
    const { texte: contenu } = await planningEssai();
    await regler({ ouvrir: { nom: 'Essai.ostrel', contenu, verrou: null } });
    await page.click('#reglages');
    await page.focus('[data-action=ouvrir]');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.getElementById('nom-planning').textContent === 'Essai hôte');
    assert.equal(await page.evaluate(async () => (await import('/controleur/etat.js')).etat.apropos), false);
    assert.doesNotMatch(await panneau(), /Réglages et À propos/);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'reglages');
  });

  test('un nouveau planning annulé ou refusé laisse le planning actuel', async () => {
    await demarrer();
    await ouvrirEssai((await planningEssai()).texte);
    await page.click('#reglages');
    await page.click('[data-action="nouveau-depuis-modele"]');
    await page.waitForFunction(() => window.hoteEssai.appels.some((a) => a.commande === 'enregistrer_sous'));
    await regler({ enregistrerSous: 'échec:dossier introuvable' });
    await page.click('[data-action="nouveau-planning"]');
    await page.waitForFunction(() => document.getElementById('message').textContent === 'Création impossible : dossier introuvable');
    assert.equal(await texte('#nom-planning'), 'Essai hôte');
    assert.equal(await page.evaluate(async () => (await import('/controleur/etat.js')).contexte().planning.taches.length), 3);
    assert.equal(await page.getAttribute('#etat-fichier', 'title'), 'Fichier : Essai.ostrel');
  });

  const LISTE = [
    { nom: 'Essai.ostrel.avant_2026-03-02_10-15-07', sorte: 'avant_restauration', quand: '2026-03-02_10-15-07', taille: 2300 },
    { nom: 'Essai.ostrel.2026-03-02_14', sorte: 'heure', quand: '2026-03-02_14', taille: 300 },
    { nom: 'Essai.ostrel.2026-03-02_09', sorte: 'heure', quand: '2026-03-02_09', taille: 1536 },
    { nom: 'Essai.ostrel.2026-03-01', sorte: 'jour', quand: '2026-03-01', taille: 4096 },
  ];

  async function ecranSauvegardes(reglage = {}) {
    await demarrer({ liste: LISTE, delai: 50, ...reglage });
    const essai = await planningEssai();
    await ouvrirEssai(essai.texte);
    await regler({ copies: {
      [LISTE[1].nom]: await copieDe(essai.texte, true),
      [LISTE[2].nom]: essai.texte,
      [LISTE[3].nom]: '{"format": "autre"}',
    } });
    await page.click('#reglages');
    await page.click('[data-action=sauvegardes]');
    return essai;
  }

  const groupes = () => page.evaluate(() => [...document.querySelectorAll('#panneau .groupe-sauvegardes')].map((g) => [
    g.querySelector('h3').textContent,
    [...g.querySelectorAll('[data-action=choisir-sauvegarde]')].map((b) => [b.dataset.valeur, b.querySelector('.fiche-resume').textContent]),
  ]));

  test('l’écran des sauvegardes lit la liste, la range par sorte, montre une copie et ce qu’elle changerait', async () => {
    await ecranSauvegardes();
    await page.waitForSelector('[data-action=choisir-sauvegarde]');
    assert.deepEqual(await groupes(), [
      ['Avant une restauration', [[LISTE[0].nom, '2 Ko']]],
      ['Copies par heure (24 dernières)', [[LISTE[1].nom, '1 Ko'], [LISTE[2].nom, '2 Ko']]],
      ['Copies par jour (30 derniers jours)', [[LISTE[3].nom, '4 Ko']]],
    ]);
    assert.match(await panneau(), /Copies de « Essai\.ostrel », dans le dossier « Essai\.ostrel\.sauvegardes » à côté du fichier\./);
    assert.deepEqual(await auditer(page), [], 'la liste');

    await page.click(`[data-valeur="${LISTE[1].nom}"]`);
    await page.waitForSelector('.sauvegarde-choisie');
    const choisie = await page.textContent('.sauvegarde-choisie');
    assert.match(choisie, /5 tâches \(1 terminée\), 2 personnes, 2 projets\./);
    assert.match(choisie, /Par rapport au planning actuel : tâches : 2 en plus ; personnes : 1 modifiée\./);
    assert.equal(await page.isDisabled('[data-action=restaurer-sauvegarde]'), false);
    assert.equal(await page.getAttribute(`[data-valeur="${LISTE[1].nom}"]`, 'aria-pressed'), 'true');
    assert.deepEqual(await auditer(page), [], 'une copie choisie');

    await page.click(`[data-valeur="${LISTE[2].nom}"]`);
    await page.waitForFunction(() => document.querySelector('.sauvegarde-choisie')?.textContent.includes('Identique'));
    assert.match(await page.textContent('.sauvegarde-choisie'), /Identique au planning actuel : rien ne changerait\./);
    assert.equal(await page.isDisabled('[data-action=restaurer-sauvegarde]'), true);

    await page.click(`[data-valeur="${LISTE[3].nom}"]`);
    await page.waitForFunction(() => document.getElementById('message').textContent.startsWith('Sauvegarde refusée : '));
    await page.click(`[data-valeur="${LISTE[0].nom}"]`);
    await page.waitForFunction(() => document.getElementById('message').textContent === 'Sauvegarde illisible : copie introuvable');

    await page.click('[data-action=annuler-choix-sauvegarde]');
    assert.equal(await page.$('.sauvegarde-choisie'), null);
    // Escape: the chosen copy, then the screen, then the settings.
    await page.click(`[data-valeur="${LISTE[2].nom}"]`);
    await page.waitForSelector('.sauvegarde-choisie');
    await page.keyboard.press('Escape');
    assert.equal(await page.$('.sauvegarde-choisie'), null);
    assert.match(await panneau(), /^Sauvegardes/m);
    await page.keyboard.press('Escape');
    assert.match(await panneau(), /Réglages et À propos/);
    await page.click('[data-action=sauvegardes]');
    await page.waitForSelector('[data-action=choisir-sauvegarde]');
    await page.click('[data-action=fermer-sauvegardes]');
    assert.match(await panneau(), /Réglages et À propos/);
    assert.deepEqual(await auditer(page), [], 'retour aux réglages');
  });

  test('au clavier : l’écran des sauvegardes prend le focus, une copie se choisit et s’abandonne, le retour rend le focus à « Sauvegardes… »', async () => {
    await ecranSauvegardes();
    const focus = () => page.evaluate(() => {
      const e = document.activeElement;
      return e ? [e.dataset.action ?? e.id ?? e.tagName, e.dataset.valeur ?? null] : null;
    });
    await page.waitForSelector('[data-action=choisir-sauvegarde]');
    assert.deepEqual(await focus(), ['fermer-sauvegardes', null]);
    await page.focus(`[data-valeur="${LISTE[1].nom}"]`);
    await page.keyboard.press('Enter');
    await page.waitForSelector('.sauvegarde-choisie');
    assert.deepEqual(await focus(), ['choisir-sauvegarde', LISTE[1].nom]);
    await page.focus('[data-action=annuler-choix-sauvegarde]');
    await page.keyboard.press('Enter');
    assert.equal(await page.$('.sauvegarde-choisie'), null);
    assert.deepEqual(await focus(), ['choisir-sauvegarde', LISTE[1].nom]);
    await page.focus('[data-action=fermer-sauvegardes]');
    await page.keyboard.press('Enter');
    assert.deepEqual(await focus(), ['sauvegardes', null]);
    assert.ok(await page.evaluate(() => document.activeElement.matches(':focus-visible')), 'le focus se voit');
    // Escape goes back the same way, from the restore button of a chosen copy.
    await page.keyboard.press('Enter');
    await page.waitForSelector('[data-action=choisir-sauvegarde]');
    await page.focus(`[data-valeur="${LISTE[1].nom}"]`);
    await page.keyboard.press('Enter');
    await page.waitForSelector('.sauvegarde-choisie');
    await page.focus('[data-action=restaurer-sauvegarde]');
    await page.keyboard.press('Escape');
    assert.deepEqual(await focus(), ['choisir-sauvegarde', LISTE[1].nom]);
    await page.keyboard.press('Escape');
    assert.deepEqual(await focus(), ['sauvegardes', null]);
    assert.ok(await page.evaluate(() => document.activeElement.matches(':focus-visible')), 'le focus se voit');
  });

  test('pendant la lecture l’écran le dit ; sans copie il dit quand vient la première ; illisible il se ferme', async () => {
    await demarrer({ delai: 400, liste: [] });
    await ouvrirEssai((await planningEssai()).texte);
    await page.click('#reglages');
    await page.click('[data-action=sauvegardes]');
    await page.waitForFunction(() => document.getElementById('panneau').textContent.includes('Lecture…'));
    assert.deepEqual(await auditer(page), [], 'en lecture');
    await page.waitForFunction(() => document.getElementById('panneau').textContent.includes('Aucune sauvegarde'));
    assert.doesNotMatch(await panneau(), /Lecture…/);
    assert.match(await panneau(), /Aucune sauvegarde pour l'instant : la première copie est faite à la première modification de chaque heure\./);
    await page.click('[data-action=fermer-sauvegardes]');
    await regler({ liste: 'échec:dossier illisible', delai: 0 });
    await page.click('[data-action=sauvegardes]');
    await page.waitForFunction(() => document.getElementById('message').textContent === 'Sauvegardes illisibles : dossier illisible');
    assert.match(await panneau(), /Réglages et À propos/);
  });

  test('sans fichier, Sauvegardes… est grisé', async () => {
    await demarrer();
    await page.click('#reglages');
    assert.equal(await page.isDisabled('[data-action=sauvegardes]'), true);
    assert.equal(await page.isDisabled('[data-action=nouveau-planning]'), false);
    assert.equal(await page.isDisabled('[data-action=nouveau-depuis-modele]'), false);
  });

  test('restaurer enregistre d’abord, copie l’état remplacé, puis prend la copie et l’enregistre', async () => {
    await ecranSauvegardes();
    await page.waitForSelector('[data-action=choisir-sauvegarde]');
    await page.click(`[data-valeur="${LISTE[1].nom}"]`);
    await page.waitForSelector('.sauvegarde-choisie');
    const avant = (await appels()).length;
    await page.click('[data-action=restaurer-sauvegarde]');
    await page.waitForFunction(() => document.getElementById('message').textContent.startsWith('Planning restauré'));
    await page.waitForSelector('[data-action=choisir-sauvegarde]');
    const suite = (await appels()).slice(avant);
    assert.deepEqual(suite.map((a) => a.commande), ['enregistrer', 'copie_avant_restauration', 'enregistrer', 'lister_sauvegardes']);
    assert.match(suite[1].args.horodatage, /^\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d$/);
    assert.equal(JSON.parse(suite[0].args.contenu).taches.length, 3, 'l’état remplacé est écrit avant la copie');
    assert.equal(JSON.parse(suite[2].args.contenu).taches.length, 5, 'puis la copie restaurée');
    assert.match(await texte('#message'), /^Planning restauré : .+, entre 14 h et 15 h\. L'état d'avant est gardé dans « Avant une restauration » \(⚙ → Sauvegardes\) pour revenir en arrière\.$/);
    assert.equal(await page.evaluate(async () => (await import('/controleur/etat.js')).contexte().planning.taches.length), 5);
    assert.equal(await page.isDisabled('#annuler'), true, 'une restauration ne s’annule pas par Ctrl+Z');
    assert.match(await panneau(), /^Sauvegardes/m);
  });

  for (const [cas, reglage, raison] of [
    ['la copie de sécurité', { copieAvant: 'échec:disque plein' }, 'disque plein'],
    ['l’enregistrement du planning actuel', { enregistrer: 'échec:dossier en lecture seule' }, 'dossier en lecture seule'],
  ]) {
    test(`quand ${cas} échoue, la restauration est abandonnée et rien ne change`, async () => {
      await ecranSauvegardes();
      await page.waitForSelector('[data-action=choisir-sauvegarde]');
      await page.click(`[data-valeur="${LISTE[1].nom}"]`);
      await page.waitForSelector('.sauvegarde-choisie');
      await regler(reglage);
      await page.click('[data-action=restaurer-sauvegarde]');
      await page.waitForFunction(() => document.getElementById('message').textContent.startsWith('Restauration abandonnée'));
      assert.equal(await texte('#message'), `Restauration abandonnée : copie de sécurité impossible (${raison}). Rien n'a été changé.`);
      assert.equal(await page.evaluate(async () => (await import('/controleur/etat.js')).contexte().planning.taches.length), 3);
      assert.equal((await appels('enregistrer')).length, 1);
      assert.ok(await page.$('.sauvegarde-choisie'), 'la copie reste choisie');
    });
  }

  const exporterEcran = () => page.evaluate(() => [...document.querySelectorAll('#panneau [data-action=export-sorte]')]
    .map((b) => [b.dataset.valeur, b.getAttribute('aria-pressed')]));
  // The chosen kind is also marked for the eye, and only it.
  const sorteMarquee = () => page.$$eval('#panneau [data-action=export-sorte].actif', (bs) => bs.map((b) => b.dataset.valeur));

  for (const langue of ['fr-FR', 'en-GB']) {
    test(`l’écran d’export propose l’équipe, une personne active ou chacun, et le CSV (${langue})`, async () => {
      await demarrer({}, langue);
      const essai = await planningEssai();
      await ouvrirEssai(essai.texte);
      await page.click('#exporter');
      const fr = langue === 'fr-FR';
      assert.deepEqual(await exporterEcran(), [['equipe', 'true'], ['personne', 'false'], ['chacun', 'false']]);
      assert.deepEqual(await sorteMarquee(), ['equipe']);
      assert.match(await panneau(), fr ? /Tout le planning : 2 personnes, 3 tâches, y compris les tâches à planifier\./
        : /The whole schedule: 2 people, 3 tasks, including tasks to schedule\./);
      assert.match(await panneau(), fr ? /Toutes les tâches \(3\), une par ligne/ : /All tasks \(3\), one per row/);
      assert.deepEqual(await auditer(page), [], 'toute l’équipe');

      await page.click('[data-action=export-sorte][data-valeur=personne]');
      assert.deepEqual(await page.$$eval('[data-choix="export.personne"] option', (o) => o.map((x) => x.value)), ['', essai.ana, essai.bob]);
      assert.equal(await page.isDisabled('[data-action=lancer-export]'), true);
      assert.match(await panneau(), fr ? /Choisissez la personne\./ : /Choose the person\./);
      assert.deepEqual(await auditer(page), [], 'une personne, à choisir');
      await page.selectOption('[data-choix="export.personne"]', essai.ana);
      assert.match(await panneau(), fr ? /Seulement les 2 tâches de Ana Lopes \(placées ou à planifier\)/ : /Only Ana Lopes's 2 tasks/);
      assert.equal(await page.isDisabled('[data-action=lancer-export]'), false);
      await page.click('[data-action=lancer-export]');
      await page.waitForFunction(() => window.hoteEssai.appels.some((a) => a.commande === 'exporter_html'));
      const [page1] = await appels('exporter_html');
      assert.match(page1.args.nomPropose, /Ana/);

      await page.click('[data-action=export-sorte][data-valeur=chacun]');
      assert.deepEqual(await sorteMarquee(), ['chacun']);
      assert.match(await panneau(), fr ? /2 pages, une par membre de l'équipe/ : /2 pages, one per team member/);
      assert.equal(await page.textContent('[data-action=lancer-export]'), fr ? 'Choisir le dossier et exporter…' : 'Choose the folder and export…');
      assert.deepEqual(await auditer(page), [], 'une page par personne');
      await page.click('[data-action=lancer-export]');
      await page.waitForFunction(() => window.hoteEssai.appels.some((a) => a.commande === 'exporter_html_dossier'));
      assert.equal((await appels('exporter_html_dossier'))[0].args.pages.length, 2);

      await page.click('[data-action=export-csv]');
      await page.waitForFunction(() => window.hoteEssai.appels.some((a) => a.commande === 'exporter_csv'));
      await page.keyboard.press('Escape');
      assert.equal(await page.$('[data-action=export-sorte]'), null, 'Échap ferme l’écran d’export');
    });
  }

  test('sans membre actif, une page par personne est impossible ; un filtre de projets se dit dans l’aide du CSV', async () => {
    await demarrer();
    const essai = await planningEssai();
    await ouvrirEssai(essai.texte);
    await page.evaluate(async () => {
      const app = await import('/controleur/etat.js');
      const { modifierPersonne } = await import('/noyau/historique.js');
      const p = app.contexte().planning;
      for (const personne of p.personnes.filter((x) => !x.archivee)) app.executer('archiver', modifierPersonne(p, personne.id, { archivee: true }));
    });
    await page.click('[data-action=basculer-projet]');
    await page.click('#exporter');
    await page.click('[data-action=export-sorte][data-valeur=chacun]');
    assert.equal(await page.isDisabled('[data-action=lancer-export]'), true);
    assert.match(await panneau(), /0 page, une par membre/);
    assert.match(await panneau(), /Toutes les tâches des projets filtrés \(2\)/);
    await page.click('[data-action=export-sorte][data-valeur=personne]');
    assert.deepEqual(await page.$$eval('[data-choix="export.personne"] option', (o) => o.map((x) => x.value)), ['']);
    assert.deepEqual(await auditer(page), [], 'la page entière, filtre de projets compris');
  });
});
