// Editing in place and the settings screen, in the real page: each kind of value is edited,
// seen in the planning and on the screen, undone; refusals keep the field with what was typed
// and change nothing; every screen passes axe-core and can be driven by the keyboard alone.
import { describe, test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { suiteNavigateur, ouvrirInterface, auditer } from './outils.js';
import { JOUR_ESSAI } from '../date-essai.js';
import {
  adopterEquipe, planning, texteDe, messageAffiche, edition, toutFermer, ouvrirReglages, ouvrirFiche, saisir,
} from './essai-edition.js';

describe('édition en place et réglages', () => {
  const suite = suiteNavigateur();
  let page;
  beforeEach(async () => {
    page = await suite.nouvellePage();
    await ouvrirInterface(page, suite.adresse);
  });

  // A redraw while a form field has the focus gives the focus back to that field, found again
  // by its name alone.
  async function garderFocusAuRendu(nom) {
    await page.focus(`[name=${nom}]`);
    await page.evaluate(async () => (await import('/controleur/etat.js')).rendre());
    assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('name') ?? document.activeElement?.tagName), nom);
  }

  test('les heures, durées, dates et codes se lisent comme on les tape', async () => {
    const lus = await page.evaluate(async () => {
      const e = await import('/noyau/saisies.js');
      const montrer = (v) => (v === e.INVALIDE ? 'invalide' : v);
      return {
        heures: ['7,75', '7.75', '7,5 h', '8H', ' 7 ', '', '7,755', '25', '0,2', 'sept', '7,5,5'].map((s) => montrer(e.heuresSaisies(s))),
        durees: ['1,5 h', '2', '0,5', '', '1,25', '0', '1001', '-1', 'deux'].map((s) => montrer(e.dureeSaisie(s))),
        dates: ['8/12/2026', '08.12.2026', '8-12-2026', '2026-12-08', '', '31/02/2026', '8/12/26', '2026-02-30', '8/12.2026']
          .map((s) => montrer(e.dateSaisie(s))),
        codes: ['ré-1', 'Banc test', 'œuf'].map(e.codeSaisi),
      };
    });
    assert.deepEqual(lus.heures, [7.75, 7.75, 7.5, 8, 7, null, 'invalide', 'invalide', 'invalide', 'invalide', 'invalide']);
    assert.deepEqual(lus.durees, [1.5, 2, 0.5, null, 'invalide', 'invalide', 'invalide', 'invalide', 'invalide']);
    // A two-digit year and mixed separators are read as typed.
    assert.deepEqual(lus.dates, ['2026-12-08', '2026-12-08', '2026-12-08', '2026-12-08', null, 'invalide', '2026-12-08', 'invalide', '2026-12-08']);
    assert.deepEqual(lus.codes, ['RE1', 'BANCTEST', 'UF']);
  });

  test('chaque valeur des réglages et des fiches se change, se voit, puis s’annule', async () => {
    const ids = await adopterEquipe(page);
    const [responsable] = ids.champs;
    // [fiche à ouvrir, nom de la valeur, texte tapé, lecture dans le planning, avant, après, texte affiché après]
    const cas = [
      [null, 'planning.nom', '  Atelier   2027 ', (p) => p.nom, 'Essai édition', 'Atelier 2027', 'Atelier 2027'],
      [null, 'equipe.heures', '7,5', (p) => p.reglages.equipe.heures_par_jour, 7, 7.5, '7,5 h'],
      [null, 'alertes.seuil', '', (p) => p.reglages.alertes.seuil_echeance_jours, 5, 0, '0'],
      [null, 'alertes.bloquee', '12', (p) => p.reglages.alertes.bloquee_jours, 5, 12, '12'],
      [null, `champ.nom.${responsable}`, 'Chef de projet', (p) => p.champs_projet[0].nom, 'Responsable', 'Chef de projet', 'Chef de projet'],
      [['personne', ids.alice], 'personne.nom', 'Alice Durand', (p) => [p.personnes[0].nom, p.personnes[0].initiales],
        ['Alice Martin', 'AM'], ['Alice Durand', 'AD'], 'Alice Durand'],
      [['personne', ids.alice], 'personne.initiales', 'a l', (p) => p.personnes[0].initiales, 'AM', 'AL', 'AL'],
      [['personne', ids.alice], 'personne.heures', '7,75 h', (p) => p.personnes[0].heures_par_jour, null, 7.75, '7,75 h'],
      [['personne', ids.bruno], 'personne.heures', '', (p) => p.personnes[1].heures_par_jour, 6, null, 'comme l\'équipe (7 h)'],
      [['projet', ids.banc], 'projet.nom', 'Atelier', (p) => [p.projets[0].nom, p.projets[0].code], ['Banc de test', 'BANC'], ['Atelier', 'ATEL'], 'Atelier'],
      [['projet', ids.banc], 'projet.code', 'ré-1', (p) => p.projets[0].code, 'BANC', 'RE1', 'RE1'],
      [['projet', ids.banc], 'projet.description', 'Banc\nd’essai  moteur', (p) => p.projets[0].description, '', 'Banc d’essai moteur', 'Banc d’essai moteur'],
      [['projet', ids.banc], `projet.champ.${responsable}`, ' Léa ', (p) => p.projets[0].champs[responsable], undefined, 'Léa', 'Léa'],
    ];
    for (const [fiche, nom, texte, lire, avant, apres, affiche] of cas) {
      await toutFermer(page);
      if (fiche) await ouvrirFiche(page, ...fiche); else await ouvrirReglages(page);
      assert.deepEqual(lire(await planning(page)), avant, `${nom} avant`);
      const touche = nom === 'projet.description' ? 'Control+Enter' : 'Enter';
      await saisir(page, nom, texte, touche);
      assert.deepEqual(lire(await planning(page)), apres, `${nom} après`);
      assert.equal(await edition(page), null, `${nom} : le champ se ferme`);
      assert.equal((await texteDe(page, `[data-editer="${nom}"]`)).trim(), affiche, `${nom} affiché`);
      assert.equal(await page.evaluate(() => document.activeElement.dataset.editer), nom, `${nom} : le focus revient sur la valeur`);
      await page.keyboard.press('Control+z');
      assert.deepEqual(lire(await planning(page)), avant, `${nom} annulé`);
      assert.match(await messageAffiche(page), /^Annulé : /);
    }
    // Le nom du planning se voit aussi dans la barre.
    await toutFermer(page);
    await ouvrirReglages(page);
    await saisir(page, 'planning.nom', 'Atelier 2027');
    assert.equal(await texteDe(page, '#nom-planning'), 'Atelier 2027');
  });

  test('chaque commande des réglages et des fiches change le planning, puis s’annule par Ctrl+Z', async () => {
    const ids = await adopterEquipe(page);
    const [responsable, of] = ids.champs;
    const clic = (selecteur) => () => page.click(selecteur);
    const choix = (menu, valeur) => () => page.selectOption(`[data-choix="${menu}"]`, valeur);
    const alice = (p) => p.personnes[0];
    const banc = (p) => p.projets[0];
    // [fiche à ouvrir, nom, geste, lecture, avant, après]
    const cas = [
      [null, 'jour de l’équipe', clic('[data-action=equipe-jour][data-valeur="6"]'), (p) => p.reglages.equipe.jours_travailles, [1, 2, 3, 4, 5], [1, 2, 3, 4, 5, 6]],
      [null, 'calendrier de l’équipe', choix('equipe.feries', 'LU'), (p) => p.reglages.equipe.feries, 'FR', 'LU'],
      [null, 'premier jour', choix('semaine.premier', '7'), (p) => p.reglages.premier_jour_semaine, 1, 7],
      [null, 'champ masqué', clic(`[data-action=champ-visible][data-valeur="${of}"]`), (p) => p.champs_projet[1].visible, true, false],
      [null, 'champ en tête', clic(`[data-action=champ-entete][data-valeur="${responsable}"]`), (p) => p.champs_projet[0].entete, false, true],
      [null, 'champ monté', clic(`[data-action=champ-monter][data-valeur="${of}"]`), (p) => p.champs_projet.map((c) => c.id), [responsable, of], [of, responsable]],
      [null, 'champ descendu', clic(`[data-action=champ-descendre][data-valeur="${responsable}"]`), (p) => p.champs_projet.map((c) => c.id), [responsable, of], [of, responsable]],
      [['personne', ids.alice], 'couleur de la personne', clic('[data-action=couleur-personne][data-valeur="#339944"]'), (p) => alice(p).couleur,
        '#336699', '#339944'],
      [['personne', ids.alice], 'jour de la personne', clic('[data-action=personne-jour][data-valeur="1"]'), (p) => alice(p).jours_travailles, null, [2, 3, 4, 5]],
      [['personne', ids.alice], 'calendrier de la personne', choix('personne.feries', 'CH'), (p) => alice(p).feries, null, 'CH'],
      [['personne', ids.alice], 'ancien membre', clic('[data-action=personne-active][data-valeur=ancien]'), (p) => alice(p).archivee, false, true],
      [['projet', ids.banc], 'couleur du projet', clic('[data-action=couleur-projet][data-valeur="#ffd3a8"]'), (p) => banc(p).couleur, null, '#ffd3a8'],
      [['projet', ids.banc], 'projet inactif', clic('[data-action=projet-actif][data-valeur=inactif]'), (p) => banc(p).archive, false, true],
    ];
    for (const [fiche, nom, faire, lire, avant, apres] of cas) {
      await toutFermer(page);
      if (fiche) await ouvrirFiche(page, ...fiche); else await ouvrirReglages(page);
      const depart = lire(await planning(page));
      if (avant !== null) assert.deepEqual(depart, avant, `${nom} avant`);
      await faire();
      assert.deepEqual(lire(await planning(page)), apres, `${nom} après`);
      await page.evaluate(() => document.activeElement?.blur());
      await page.keyboard.press('Control+z');
      assert.deepEqual(lire(await planning(page)), depart, `${nom} annulé`);
      assert.match(await messageAffiche(page), /^Annulé : /, nom);
    }
    // The holidays: a bridge added then undone, a public holiday worked then undone, an absence removed then back.
    await toutFermer(page);
    await ouvrirFiche(page, 'personne', ids.alice);
    await page.fill('[name=absence-debut]', ids.mardi);
    await page.fill('[name=absence-fin]', ids.mardi);
    await page.click('[data-action=ajouter-absence]');
    await page.click('[data-action=supprimer-absence][data-valeur="0"]');
    assert.deepEqual(alice(await planning(page)).absences, []);
    await page.evaluate(() => document.activeElement?.blur());
    await page.keyboard.press('Control+z');
    assert.equal(alice(await planning(page)).absences.length, 1, 'l’absence revient');
    await page.click('[data-action=fermer-personne]');
    await page.click('[data-action=basculer-feries]');
    const ferie = await page.getAttribute('[data-action=ferie-chome]', 'data-valeur');
    await page.click(`[data-action=ferie-chome][data-valeur="${ferie}"]`);
    await page.evaluate(() => document.activeElement?.blur());
    await page.keyboard.press('Control+z');
    assert.deepEqual((await planning(page)).reglages.equipe.feries_retires, []);
    assert.equal(await page.isChecked(`[data-action=ferie-chome][data-valeur="${ferie}"]`), true, 'la case se recoche');
  });

  test('le code suit le nom du projet tant qu’il n’a pas été choisi à la main', async () => {
    const ids = await adopterEquipe(page);
    await ouvrirFiche(page, 'projet', ids.banc);
    await saisir(page, 'projet.nom', 'Atelier');
    assert.equal((await planning(page)).projets[0].code, 'ATEL');
    await saisir(page, 'projet.code', 'B1');
    await saisir(page, 'projet.nom', 'Banc moteur');
    const projet = (await planning(page)).projets[0];
    assert.deepEqual([projet.nom, projet.code], ['Banc moteur', 'B1']);
    // Les initiales choisies à la main restent aussi.
    await toutFermer(page);
    await ouvrirFiche(page, 'personne', ids.alice);
    await saisir(page, 'personne.initiales', 'ZZ');
    await saisir(page, 'personne.nom', 'Alice Durand');
    assert.equal((await planning(page)).personnes[0].initiales, 'ZZ');
  });

  test('une valeur refusée laisse le champ ouvert avec le texte tapé, dit pourquoi et ne change rien', async () => {
    const ids = await adopterEquipe(page);
    const cas = [
      [null, 'equipe.heures', '25', 'Heures par jour de 0,25 à 24, au centième (ex. 7, 7,75 ou 8,25).'],
      [null, 'equipe.heures', '7,755', 'Heures par jour de 0,25 à 24, au centième (ex. 7, 7,75 ou 8,25).'],
      [null, 'equipe.heures', '', 'Heures par jour de 0,25 à 24, au centième (ex. 7, 7,75 ou 8,25).'],
      [null, 'alertes.bloquee', '0', 'Nombre de jours de 1 à 365.'],
      [null, 'alertes.bloquee', '2,5', 'Nombre de jours de 1 à 365.'],
      [null, 'alertes.seuil', '61', 'Nombre de jours ouvrés de 0 à 60.'],
      [null, 'planning.nom', '   ', 'Le nom du planning ne peut pas être vide.'],
      [null, `champ.nom.${ids.champs[1]}`, '', 'Le nom du champ ne peut pas être vide (décochez « affiché » pour le masquer).'],
      [['projet', ids.banc], 'projet.nom', ' ', 'Le nom du projet ne peut pas être vide.'],
      [['projet', ids.banc], 'projet.code', '--', 'Code de 1 à 6 lettres ou chiffres (ex. BANC, OF118).'],
      [['projet', ids.banc], 'projet.code', '', 'Code de 1 à 6 lettres ou chiffres (ex. BANC, OF118).'],
      [['projet', ids.banc], 'projet.code', 'mote', 'Le code MOTE est déjà pris par un autre projet.'],
      [['personne', ids.alice], 'personne.nom', '', 'Le nom ne peut pas être vide.'],
      [['personne', ids.alice], 'personne.initiales', '  ', 'Initiales : 1 à 3 caractères.'],
      [['personne', ids.alice], 'personne.heures', '30', "Heures par jour de 0,25 à 24, au centième (ex. 7,75) ; vide pour suivre l'équipe."],
    ];
    const avant = JSON.stringify(await planning(page));
    for (const [fiche, nom, texte, attendu] of cas) {
      await toutFermer(page);
      if (fiche) await ouvrirFiche(page, ...fiche); else await ouvrirReglages(page);
      await saisir(page, nom, texte);
      assert.equal(await messageAffiche(page), attendu, `${nom} « ${texte} »`);
      assert.equal(await edition(page), nom, `${nom} : le champ reste ouvert`);
      assert.equal(await page.inputValue(`[data-saisie="${nom}"]`), texte, `${nom} : le texte tapé reste`);
      await page.waitForFunction((n) => document.activeElement?.dataset.saisie === n, nom);
      // Quitter le champ au clavier ne le ferme pas non plus.
      await page.keyboard.press('Tab');
      await page.waitForFunction((n) => document.activeElement?.dataset.saisie === n, nom);
      assert.equal(await edition(page), nom);
      await page.keyboard.press('Escape');
      assert.equal(await edition(page), null, `${nom} : Échap renonce`);
      assert.equal(JSON.stringify(await planning(page)), avant, `${nom} : rien n’a changé`);
    }
    assert.equal(await page.isDisabled('#annuler'), true, 'rien dans l’historique');
  });

  test('un rendu venu d’ailleurs pendant la frappe garde le texte tapé', async () => {
    await adopterEquipe(page);
    await ouvrirReglages(page);
    await page.click('[data-editer="planning.nom"]');
    await page.fill('[data-saisie="planning.nom"]', 'Atelier en cours');
    await page.evaluate(async () => (await import('/controleur/etat.js')).rendre());
    assert.equal(await page.inputValue('[data-saisie="planning.nom"]'), 'Atelier en cours');
    assert.equal(await page.evaluate(() => document.activeElement.dataset.saisie), 'planning.nom');
    await page.keyboard.press('Enter');
    assert.equal((await planning(page)).nom, 'Atelier en cours');
  });

  test('au clavier seul : Tab jusqu’à une valeur, Entrée l’ouvre, Tab la valide et passe au contrôle suivant', async () => {
    await adopterEquipe(page);
    await ouvrirReglages(page);
    await page.focus('[data-editer="planning.nom"]');
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => document.activeElement.dataset.saisie), 'planning.nom');
    assert.equal(await page.evaluate(() => document.activeElement.selectionEnd - document.activeElement.selectionStart), 'Essai édition'.length,
      'le texte est choisi, prêt à être remplacé');
    await page.keyboard.type('Atelier');
    await page.keyboard.press('Tab');
    assert.equal((await planning(page)).nom, 'Atelier');
    assert.equal(await page.evaluate(() => document.activeElement.dataset.editer), 'equipe.heures', 'le focus passe à la valeur suivante');
    assert.equal(await page.evaluate(() => document.activeElement.matches(':focus-visible')), true, 'le focus se voit');
    await page.keyboard.press('Enter');
    await page.keyboard.type('8');
    await page.keyboard.press('Escape');
    assert.equal((await planning(page)).reglages.equipe.heures_par_jour, 7, 'Échap renonce');
    assert.equal(await page.evaluate(() => document.activeElement.dataset.editer), 'equipe.heures');
    // Les jours de l'équipe au clavier : Espace sur samedi, et le focus reste sur le bouton.
    await page.focus('[data-action=equipe-jour][data-valeur="6"]');
    await page.keyboard.press('Space');
    assert.deepEqual((await planning(page)).reglages.equipe.jours_travailles, [1, 2, 3, 4, 5, 6]);
    assert.equal(await page.evaluate(() => document.activeElement.dataset.valeur), '6');
    // Ctrl+Z dans un champ défait la frappe, pas le planning.
    await page.focus('[data-editer="planning.nom"]');
    await page.keyboard.press('Enter');
    await page.keyboard.type('X');
    await page.keyboard.press('Control+z');
    assert.deepEqual((await planning(page)).reglages.equipe.jours_travailles, [1, 2, 3, 4, 5, 6]);
    await page.keyboard.press('Escape');
  });

  test('un clic ailleurs valide la saisie, puis fait ce qu’il devait faire ; refusée, le clic est perdu', async () => {
    await adopterEquipe(page);
    await ouvrirReglages(page);
    await page.click('[data-editer="planning.nom"]');
    await page.fill('[data-saisie="planning.nom"]', 'Atelier');
    await page.click('[data-action=equipe-jour][data-valeur="6"]');
    let p = await planning(page);
    assert.equal(p.nom, 'Atelier');
    assert.deepEqual(p.reglages.equipe.jours_travailles, [1, 2, 3, 4, 5, 6]);
    await page.click('[data-editer="equipe.heures"]');
    await page.fill('[data-saisie="equipe.heures"]', '99');
    await page.click('[data-action=equipe-jour][data-valeur="7"]');
    p = await planning(page);
    assert.deepEqual(p.reglages.equipe.jours_travailles, [1, 2, 3, 4, 5, 6], 'le clic sur dimanche est perdu');
    assert.equal(await edition(page), 'equipe.heures');
    assert.equal(await page.inputValue('[data-saisie="equipe.heures"]'), '99');
    // Un clic ailleurs sur une autre valeur passe d'un champ à l'autre.
    await page.fill('[data-saisie="equipe.heures"]', '8');
    await page.click('[data-editer="alertes.bloquee"]');
    assert.equal((await planning(page)).reglages.equipe.heures_par_jour, 8);
    assert.equal(await edition(page), 'alertes.bloquee');
  });

  test('commandes de l’équipe : jours travaillés, calendrier, début de semaine, jours fériés chômés ou travaillés', async () => {
    const ids = await adopterEquipe(page);
    await ouvrirReglages(page);
    for (const jour of ['1', '2', '3', '4']) await page.click(`[data-action=equipe-jour][data-valeur="${jour}"]`);
    assert.deepEqual((await planning(page)).reglages.equipe.jours_travailles, [5]);
    await page.click('[data-action=equipe-jour][data-valeur="5"]');
    assert.equal(await messageAffiche(page), 'Au moins un jour travaillé.');
    assert.deepEqual((await planning(page)).reglages.equipe.jours_travailles, [5]);
    await page.click('[data-action=equipe-jour][data-valeur="1"]');
    assert.deepEqual((await planning(page)).reglages.equipe.jours_travailles, [1, 5], 'la liste reste triée');

    await page.selectOption('[data-choix="equipe.feries"]', 'BE');
    assert.equal((await planning(page)).reglages.equipe.feries, 'BE');
    await page.keyboard.press('Control+z');
    assert.equal((await planning(page)).reglages.equipe.feries, 'FR');

    await page.selectOption('[data-choix="semaine.premier"]', '7');
    const apres = await page.evaluate(async () => {
      const app = await import('/controleur/etat.js');
      const { jourSemaine } = await import('/noyau/calendrier.js');
      return { premier: app.acces.planning().reglages.premier_jour_semaine, debut: jourSemaine(app.etat.debut) };
    });
    assert.deepEqual(apres, { premier: 7, debut: 7 }, 'la période affichée commence le nouveau premier jour');
    await page.keyboard.press('Control+z');
    // Une tâche placée « dans la semaine » empêche de changer le premier jour.
    await page.evaluate(async ({ tache, lundi }) => {
      const app = await import('/controleur/etat.js');
      const { deplacerTache } = await import('/noyau/historique.js');
      const p = app.acces.planning();
      app.executer('placer', deplacerTache(p, tache, p.taches[0].personne, { type: 'semaine', debut: lundi }));
    }, ids);
    await page.selectOption('[data-choix="semaine.premier"]', '2');
    assert.equal(await messageAffiche(page), "Impossible pour l'instant : des tâches sont placées « dans la semaine ». Placez-les sur un jour précis, puis recommencez.");
    assert.equal((await planning(page)).reglages.premier_jour_semaine, 1);
    assert.equal(await page.inputValue('[data-choix="semaine.premier"]'), '1', 'le menu montre le réglage resté');

    // Un férié de la liste devient travaillé, puis chômé à nouveau.
    await page.click('[data-action=basculer-feries]');
    const ferie = await page.getAttribute('[data-action=ferie-chome]', 'data-valeur');
    await page.click(`[data-action=ferie-chome][data-valeur="${ferie}"]`);
    assert.deepEqual((await planning(page)).reglages.equipe.feries_retires, [ferie]);
    assert.equal(await page.isChecked(`[data-action=ferie-chome][data-valeur="${ferie}"]`), false);
    assert.match(await texteDe(page, '.liste-feries'), /travaillé/);
    await page.click(`[data-action=ferie-chome][data-valeur="${ferie}"]`);
    assert.deepEqual((await planning(page)).reglages.equipe.feries_retires, []);
  });

  test('un pont ajouté pour l’équipe vide la capacité de ce jour dans la grille, les jauges et le mode Calculé', async () => {
    const ids = await adopterEquipe(page);
    // A week to come whose Monday, Tuesday and Wednesday are worked: the task of 14 h starts there.
    const semaine = await page.evaluate(async (tache) => {
      const app = await import('/controleur/etat.js');
      const { aujourdhui, ajouterJours, debutSemaine, capaciteJour } = await import('/noyau/calendrier.js');
      const { deplacerTache } = await import('/noyau/historique.js');
      const p = app.acces.planning();
      let lundi = ajouterJours(debutSemaine(aujourdhui(), 1), 7);
      while (![0, 1, 2].every((k) => capaciteJour(p, null, ajouterJours(lundi, k)) === 7)) lundi = ajouterJours(lundi, 7);
      app.executer('placer', deplacerTache(p, tache, p.taches[0].personne, { type: 'jour', date: lundi }));
      app.etat.debut = lundi;
      app.rendre();
      return { lundi, mardi: ajouterJours(lundi, 1), mercredi: ajouterJours(lundi, 2) };
    }, ids.tache);
    const parts = () => page.evaluate(async (id) => (await import('/controleur/etat.js')).contexte().calcul.taches.get(id).parts.map((part) => part.date), ids.tache);
    const caseMardi = `.case.jour[data-ligne="${ids.alice}"][data-date="${semaine.mardi}"]`;
    const jaugeMardi = () => page.evaluate((s) => document.querySelector(s).querySelector('.jauge')?.textContent ?? '', caseMardi);
    const jaugeAvant = await jaugeMardi();
    await ouvrirReglages(page);
    await page.click('[data-action=basculer-feries]');
    await page.fill('[name=ferie-date]', semaine.mardi);
    await page.fill('[name=ferie-nom]', 'Pont');
    await page.click('[data-action=ajouter-jour]');
    assert.match(await messageAffiche(page), /: « Pont », non travaillé pour toute l'équipe \(Ctrl\+Z pour annuler\)\.$/);
    assert.deepEqual((await planning(page)).reglages.equipe.feries_ajoutes, [{ date: semaine.mardi, nom: 'Pont' }]);
    assert.equal(await page.evaluate((s) => document.querySelector(s).classList.contains('indispo'), caseMardi), true);
    assert.match(await texteDe(page, caseMardi), /Pont/);
    assert.notEqual(await jaugeMardi(), jaugeAvant, 'la jauge du mardi change');
    // La même date une deuxième fois est refusée.
    await page.fill('[name=ferie-date]', semaine.mardi);
    await page.click('[data-action=ajouter-jour]');
    assert.equal(await messageAffiche(page), 'Ce jour est déjà ajouté.');
    // Mode Calculé : 14 h à 7 h par jour depuis lundi passent par-dessus le pont, jusqu'à mercredi.
    await page.click('[data-mode=calcule]');
    assert.deepEqual(await parts(), [semaine.lundi, semaine.mercredi]);
    assert.equal(await page.locator(`.case.jour[data-date="${semaine.mercredi}"] .morceau`).count(), 1, 'la suite est dessinée mercredi');
    await page.fill('[name=ferie-date]', '');
    await page.click('[data-action=ajouter-jour]');
    assert.equal(await messageAffiche(page), 'Date attendue.');
    await garderFocusAuRendu('ferie-date');
    await page.click(`[data-action=retirer-jour-ajoute][data-valeur="${semaine.mardi}"]`);
    assert.deepEqual((await planning(page)).reglages.equipe.feries_ajoutes, []);
    assert.deepEqual(await parts(), [semaine.lundi, semaine.mardi]);
    // Un pont sans nom s'appelle « Non travaillé ».
    await page.fill('[name=ferie-date]', semaine.mardi);
    await page.fill('[name=ferie-nom]', '   ');
    await page.click('[data-action=ajouter-jour]');
    assert.deepEqual((await planning(page)).reglages.equipe.feries_ajoutes, [{ date: semaine.mardi, nom: 'Non travaillé' }]);
  });

  test('la fiche d’une personne : couleur, jours propres puis ceux de l’équipe, calendrier, jours à elle, absences, membre ou ancien', async () => {
    const ids = await adopterEquipe(page);
    await ouvrirFiche(page, 'personne', ids.alice);
    assert.equal(await page.isVisible('[data-action=personne-jours-equipe]'), false, 'elle suit l’équipe');
    assert.equal(await page.evaluate(() => document.querySelector('.jours').classList.contains('herites')), true);
    await page.click('[data-action=couleur-personne][data-valeur="#339944"]');
    assert.equal((await planning(page)).personnes[0].couleur, '#339944');
    await page.click('[data-action=personne-jour][data-valeur="3"]');
    assert.deepEqual((await planning(page)).personnes[0].jours_travailles, [1, 2, 4, 5], 'part des jours de l’équipe');
    await page.click('[data-action=personne-jours-equipe]');
    assert.equal((await planning(page)).personnes[0].jours_travailles, null);
    // Following the team, her hours field is empty and says what it stands for.
    await page.click('[data-editer="personne.heures"]');
    assert.equal(await page.getAttribute('[data-saisie="personne.heures"]', 'placeholder'), "comme l'équipe (7 h)");
    assert.equal(await page.inputValue('[data-saisie="personne.heures"]'), '');
    await page.keyboard.press('Escape');
    await page.selectOption('[data-choix="personne.feries"]', 'DE');
    assert.equal((await planning(page)).personnes[0].feries, 'DE');
    await page.selectOption('[data-choix="personne.feries"]', '');
    assert.equal((await planning(page)).personnes[0].feries, null);

    // Un jour déjà non travaillé pour toute l'équipe est refusé pour elle.
    await page.evaluate(async (d) => {
      const app = await import('/controleur/etat.js');
      const { modifierReglages } = await import('/noyau/historique.js');
      app.executer('pont', modifierReglages(app.acces.planning(), { equipe: { feries_ajoutes: [{ date: d, nom: 'Pont' }] } }));
    }, ids.mercredi);
    await page.click('[data-action=basculer-feries]');
    await page.fill('[name=ferie-date]', ids.mercredi);
    await page.click('[data-action=ajouter-jour-personne]');
    assert.equal(await messageAffiche(page), "Ce jour est déjà non travaillé pour toute l'équipe.");
    await page.fill('[name=ferie-date]', ids.mardi);
    await page.fill('[name=ferie-nom]', 'Récupération');
    await page.click('[data-action=ajouter-jour-personne]');
    assert.match(await messageAffiche(page), /« Récupération », non travaillé pour Alice Martin/);
    assert.deepEqual((await planning(page)).personnes[0].feries_ajoutes, [{ date: ids.mardi, nom: 'Récupération' }]);
    assert.equal(await page.locator('[data-action=retirer-jour-ajoute-personne]').count(), 1, 'le jour de l’équipe n’a pas de ✕ ici');

    // Une demi-journée finit le jour où elle commence ; une absence ajoutée en second mais plus tôt passe devant.
    await page.fill('[name=absence-debut]', ids.mercredi);
    await page.fill('[name=absence-fin]', ids.mercredi.replace(/..$/, '28'));
    await page.selectOption('[name=absence-type]', 'matin');
    await page.click('[data-action=ajouter-absence]');
    assert.equal(await messageAffiche(page), 'Absence ajoutée pour Alice (Ctrl+Z pour annuler).');
    await page.fill('[name=absence-debut]', ids.lundi);
    await page.fill('[name=absence-fin]', ids.mardi);
    await page.fill('[name=absence-motif]', '  congé   ');
    await page.click('[data-action=ajouter-absence]');
    assert.equal(await messageAffiche(page), 'Absence ajoutée pour Alice : 1 tâche déjà placée sur ces jours, signalée en alerte (Ctrl+Z pour annuler).');
    assert.deepEqual((await planning(page)).personnes[0].absences, [
      { debut: ids.mercredi, fin: ids.mercredi, demi_journee: 'matin', motif: null },
      { debut: ids.lundi, fin: ids.mardi, demi_journee: null, motif: 'congé' },
    ]);
    const boutons = await page.locator('[data-action=supprimer-absence]').evaluateAll((b) => b.map((x) => x.dataset.valeur));
    assert.deepEqual(boutons, ['1', '0'], 'triées par début, chacune avec sa place dans la liste');
    assert.match(await texteDe(page, '#nb-alertes'), /^[1-9]/, 'la tâche du lundi est signalée');
    await page.fill('[name=absence-debut]', ids.mardi);
    await page.fill('[name=absence-fin]', ids.lundi);
    await page.selectOption('[name=absence-type]', '');
    await page.click('[data-action=ajouter-absence]');
    assert.equal(await messageAffiche(page), "La fin de l'absence est avant son début.");
    for (const nom of ['absence-debut', 'absence-fin']) await garderFocusAuRendu(nom);
    await page.fill('[name=absence-debut]', '');
    await page.click('[data-action=ajouter-absence]');
    assert.equal(await messageAffiche(page), "Date de début de l'absence attendue.");
    await page.click('[data-action=supprimer-absence][data-valeur="1"]');
    assert.deepEqual((await planning(page)).personnes[0].absences.map((a) => a.debut), [ids.mercredi]);

    await page.click('[data-action=personne-active][data-valeur=ancien]');
    assert.equal(await messageAffiche(page),
      "Alice Martin n'apparaît plus dans le planning ni dans les menus. Attention : 1 tâche non terminée lui est encore affectée, à réaffecter.");
    assert.equal((await planning(page)).personnes[0].archivee, true);
    assert.equal(await page.locator(`#plateau [data-ligne="${ids.alice}"]`).count(), 0, 'elle quitte la grille');
    await page.click('[data-action=personne-active][data-valeur=actif]');
    assert.equal(await messageAffiche(page), "Alice Martin est de nouveau dans l'équipe.");
    assert.equal(await page.isDisabled('[data-action=supprimer-personne]'), true, 'elle a une tâche');
  });

  test('créer une personne, un projet, un champ ; supprimer ceux qui n’ont pas de tâche', async () => {
    const ids = await adopterEquipe(page);
    await ouvrirReglages(page);
    await page.click('[data-action=nouvelle-personne]');
    assert.equal(await page.evaluate(() => document.activeElement.dataset.saisie), 'personne.nom', 'son nom est à taper aussitôt');
    await page.keyboard.type('Chloé Roux');
    await page.keyboard.press('Enter');
    let p = await planning(page);
    assert.deepEqual([p.personnes[2].nom, p.personnes[2].initiales], ['Chloé Roux', 'CR']);
    assert.equal(p.personnes[2].couleur, '#339944', 'la couleur la moins prise');
    await page.click('[data-action=supprimer-personne]');
    assert.equal(await messageAffiche(page), 'Chloé Roux supprimée de l\'équipe (Ctrl+Z pour annuler).');
    assert.equal((await planning(page)).personnes.length, 2);
    assert.equal(await page.evaluate(async () => (await import('/controleur/etat.js')).etat.personneOuverte), null);

    await page.click('[data-action=nouveau-projet]');
    assert.equal(await page.evaluate(() => document.activeElement.dataset.saisie), 'projet.nom');
    await page.keyboard.type('Carter');
    await page.keyboard.press('Enter');
    p = await planning(page);
    assert.deepEqual([p.projets[2].nom, p.projets[2].code], ['Carter', 'CART'], 'le code suit le nom proposé');
    await page.click('[data-action=couleur-projet][data-valeur="#ffd3a8"]');
    await page.click('[data-action=projet-actif][data-valeur=inactif]');
    assert.match(await messageAffiche(page), /^« Carter » est inactif/);
    assert.equal((await planning(page)).projets[2].archive, true);
    await page.click('[data-action=projet-actif][data-valeur=actif]');
    assert.equal(await messageAffiche(page), '« Carter » est de nouveau actif.');
    await page.click('[data-action=supprimer-projet]');
    assert.equal(await messageAffiche(page), 'Projet « Carter » supprimé (Ctrl+Z pour annuler).');
    assert.equal((await planning(page)).projets.length, 2);
    await page.click(`[data-action=ouvrir-projet][data-valeur="${ids.moteur}"]`);
    assert.equal(await page.isDisabled('[data-action=supprimer-projet]'), true);

    await page.click('[data-action=fermer-projet]');
    await page.click('[data-action=nouveau-champ]');
    const champ = await page.evaluate(() => document.activeElement.dataset.saisie);
    assert.match(champ, /^champ\.nom\.c-/);
    await page.keyboard.type('Client');
    await page.keyboard.press('Enter');
    p = await planning(page);
    assert.deepEqual(p.champs_projet.map((c) => c.nom), ['Responsable', "Numéro d'OF", 'Client']);
    const id = p.champs_projet[2].id;
    // The button pressed stays at the same height on screen while its line moves up: the panel
    // finds it again by its command and its value, not by its command alone.
    const monter = `[data-action=champ-monter][data-valeur="${id}"]`;
    await page.$eval('#panneau', (p, s) => { p.scrollTop = document.querySelector(s).offsetTop - p.clientHeight / 2; }, monter);
    const hauteurAvant = await page.$eval(monter, (b) => b.getBoundingClientRect().top);
    await page.click(monter);
    assert.deepEqual((await planning(page)).champs_projet.map((c) => c.nom), ['Responsable', 'Client', "Numéro d'OF"]);
    assert.ok(Math.abs((await page.$eval(monter, (b) => b.getBoundingClientRect().top)) - hauteurAvant) <= 1, 'le bouton reste sous le pointeur');
    assert.equal(await page.$eval(monter, (b) => b === document.activeElement), true, 'le focus revient au même bouton');
    await page.click(`[data-action=champ-descendre][data-valeur="${id}"]`);
    assert.equal(await page.isDisabled(`[data-action=champ-descendre][data-valeur="${id}"]`), true, 'dernier : ne descend plus');
    await page.click(`[data-action=champ-visible][data-valeur="${id}"]`);
    assert.equal((await planning(page)).champs_projet[2].visible, false);
    await page.click(`[data-action=champ-entete][data-valeur="${id}"]`);
    await page.click(`[data-action=champ-entete][data-valeur="${ids.champs[0]}"]`);
    assert.deepEqual((await planning(page)).champs_projet.map((c) => c.entete), [true, false, false], 'un seul champ en tête');
    await page.click(`[data-action=champ-entete][data-valeur="${ids.champs[0]}"]`);
    assert.deepEqual((await planning(page)).champs_projet.map((c) => c.entete), [false, false, false]);
    assert.match(await page.getAttribute('#annuler', 'title'), /champ en tête de ligne/);
  });

  test('le nom d’une réunion se change dans l’onglet des changements ; vide ou trop long, il est refusé', async () => {
    await adopterEquipe(page);
    const id = await page.evaluate(async () => {
      const app = await import('/controleur/etat.js');
      const { nouvelleReunion } = await import('/noyau/reunions.js');
      const { creerObjet } = await import('/noyau/historique.js');
      const reunion = nouvelleReunion(app.acces.planning(), 'Réunion du lundi', '2026-12-21', '09:00');
      app.executer('clore', creerObjet('reunions', reunion));
      return reunion.id;
    });
    await page.click('#bouton-reunion');
    const nom = `reunion.nom.${id}`;
    // The field holds 80 characters; a longer value set by other means is refused all the same.
    for (const [texte, attendu] of [['  ', 'Le nom de la réunion ne peut pas être vide.'], ['x'.repeat(81), '80 caractères au plus.']]) {
      await page.click(`[data-editer="${nom}"]`);
      await page.$eval(`[data-saisie="${nom}"]`, (champ, v) => { champ.value = v; champ.dispatchEvent(new Event('input', { bubbles: true })); }, texte);
      await page.press(`[data-saisie="${nom}"]`, 'Enter');
      assert.equal(await messageAffiche(page), attendu);
      assert.equal(await edition(page), nom);
      await page.keyboard.press('Escape');
    }
    assert.equal((await planning(page)).reunions[0].nom, 'Réunion du lundi');
    await saisir(page, nom, ' Point   d’équipe ');
    assert.equal((await planning(page)).reunions[0].nom, 'Point d’équipe');
    assert.equal((await texteDe(page, `[data-editer="${nom}"]`)).trim(), 'Point d’équipe');
    await page.keyboard.press('Control+z');
    assert.equal((await planning(page)).reunions[0].nom, 'Réunion du lundi');
    // Pendant la revue d'une réunion passée, rien ne se renomme.
    await page.click(`[data-action=revoir-reunion][data-valeur="${id}"]`);
    assert.equal(await page.evaluate(async (n) => (await import('/controleur/saisie.js')).editable(n), nom), false);
  });

  test('les anciens membres et les projets inactifs se montrent à la demande dans les réglages', async () => {
    const ids = await adopterEquipe(page);
    await ouvrirFiche(page, 'personne', ids.bruno);
    await page.click('[data-action=personne-active][data-valeur=ancien]');
    await page.click('[data-action=fermer-personne]');
    await ouvrirFiche(page, 'projet', ids.banc);
    await page.click('[data-action=projet-actif][data-valeur=inactif]');
    await page.click('[data-action=fermer-projet]');
    const listes = () => page.evaluate(() => ({
      personnes: [...document.querySelectorAll('[data-action=ouvrir-personne]')].map((b) => b.dataset.valeur),
      projets: [...document.querySelectorAll('[data-action=ouvrir-projet]')].map((b) => b.dataset.valeur),
    }));
    assert.deepEqual(await listes(), { personnes: [ids.alice], projets: [ids.moteur] });
    assert.match(await texteDe(page, '#panneau'), /Afficher les anciens membres \(1\)/);
    await page.click('[data-action=voir-anciens]');
    await page.click('[data-action=voir-inactifs]');
    assert.deepEqual(await listes(), { personnes: [ids.alice, ids.bruno], projets: [ids.banc, ids.moteur] });
    assert.match(await texteDe(page, `[data-action=ouvrir-personne][data-valeur="${ids.bruno}"]`), /ancien membre/);
    assert.match(await texteDe(page, `[data-action=ouvrir-projet][data-valeur="${ids.banc}"]`), /inactif/);
    assert.deepEqual(await auditer(page, { contexte: '#panneau' }), []);
  });

  test('le trentième champ est le dernier', async () => {
    await adopterEquipe(page);
    await page.evaluate(async () => {
      const app = await import('/controleur/etat.js');
      const m = await import('/noyau/modele.js');
      const { creerObjet } = await import('/noyau/historique.js');
      const p = app.acces.planning();
      const changements = [];
      for (let i = p.champs_projet.length; i < 30; i++) changements.push(...creerObjet('champs_projet', m.nouveauChampProjet({ nom: `Champ ${i}` })));
      app.executer('champs', changements);
    });
    await ouvrirReglages(page);
    await page.click('[data-action=nouveau-champ]');
    assert.equal(await messageAffiche(page), '30 champs au plus.');
    assert.equal((await planning(page)).champs_projet.length, 30);
  });

  test('au clavier seul, une absence et un jour à elle s’ajoutent depuis la fiche d’une personne', async () => {
    const ids = await adopterEquipe(page);
    await ouvrirFiche(page, 'personne', ids.alice);
    // The dates are typed as people write them: day, month, and the year only when it is not this one.
    const jourMois = (date) => `${Number(date.slice(8, 10))}/${Number(date.slice(5, 7))}${date.slice(0, 4) === JOUR_ESSAI.slice(0, 4) ? '' : `/${date.slice(0, 4)}`}`;
    await page.focus('[name=absence-debut]');
    for (const nom of ['absence-debut', 'absence-fin']) {
      assert.equal(await page.evaluate(() => document.activeElement.name), nom);
      await page.keyboard.press('Control+a');
      await page.keyboard.type(jourMois(ids.mardi));
      await page.keyboard.press('Tab');
    }
    assert.equal(await page.evaluate(() => document.activeElement.name), 'absence-type');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Tab');
    await page.keyboard.type('médecin');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.dataset.action), 'ajouter-absence');
    assert.equal(await page.evaluate(() => document.activeElement.matches(':focus-visible')), true);
    await page.keyboard.press('Enter');
    assert.deepEqual((await planning(page)).personnes[0].absences, [{ debut: ids.mardi, fin: ids.mardi, demi_journee: 'matin', motif: 'médecin' }]);
    assert.equal(await page.evaluate(() => document.activeElement.dataset.action), 'ajouter-absence', 'le focus reste sur le bouton');
    // The remove button of the absence is reachable and works with Space.
    await page.focus('[data-action=supprimer-absence]');
    await page.keyboard.press('Space');
    assert.deepEqual((await planning(page)).personnes[0].absences, []);
    // The list of holidays unfolds with Enter; a day of her own is added from the keyboard.
    await page.focus('[data-action=basculer-feries]');
    await page.keyboard.press('Enter');
    await page.focus('[name=ferie-date]');
    await page.keyboard.press('Control+a');
    await page.keyboard.type(jourMois(ids.mardi));
    await page.keyboard.press('Tab');
    await page.keyboard.type('Récupération');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.dataset.action), 'ajouter-jour-personne');
    await page.keyboard.press('Enter');
    assert.deepEqual((await planning(page)).personnes[0].feries_ajoutes, [{ date: ids.mardi, nom: 'Récupération' }]);
  });

  test('au clavier, un écran qui s’ouvre prend le focus s’il l’a ôté, et en se fermant (bouton ou Échap) le rend à ce qui y mène', async () => {
    const ids = await adopterEquipe(page);
    const focus = () => page.evaluate(() => {
      const e = document.activeElement;
      if (!e || e === document.body) return 'body';
      if (e.matches('.postit')) return `postit=${e.dataset.id}`;
      return [e.dataset.action ?? `#${e.id}`, e.dataset.valeur].filter(Boolean).join('=');
    });
    const entrer = async (selecteur) => { await page.focus(selecteur); await page.keyboard.press('Enter'); };
    const ouvrirProjet = () => entrer(`[data-action=ouvrir-projet][data-valeur="${ids.banc}"]`);
    const ouvrirPersonne = () => entrer(`[data-action=ouvrir-personne][data-valeur="${ids.alice}"]`);
    const dansExport = () => entrer('#exporter').then(() => page.focus('[data-action=lancer-export]'));
    const dansTableau = () => entrer('#bouton-tableau').then(() => page.focus('#plateau [data-action=tableau-alertes], #plateau button'));
    const dansFiche = () => entrer(`.postit[data-id="${ids.tache}"]`).then(() => page.focus('#panneau [data-action=fermer-fiche]'));
    // [écran, ouverture, focus une fois ouvert, bouton de fermeture, focus une fois fermé]
    const cas = [
      ['fiche d’un projet', ouvrirProjet, 'fermer-projet', 'fermer-projet', `ouvrir-projet=${ids.banc}`],
      ['fiche d’une personne', ouvrirPersonne, 'fermer-personne', 'fermer-personne', `ouvrir-personne=${ids.alice}`],
      ['écran d’export', dansExport, 'lancer-export', 'fermer-export', '#exporter'],
      ['fiche d’une tâche', dansFiche, 'fermer-fiche', 'fermer-fiche', `postit=${ids.tache}`],
      ['tableau de bord', dansTableau, null, 'fermer-tableau', '#bouton-tableau'],
    ];
    for (const [ecran, ouvrir, ouvert, bouton, ferme] of cas) {
      for (const fermeture of ['bouton', 'Échap']) {
        await toutFermer(page);
        if (ecran.startsWith('fiche d’un')) await ouvrirReglages(page);
        await ouvrir();
        if (ouvert) assert.equal(await focus(), ouvert, `${ecran} ouvert`);
        if (fermeture === 'bouton') await entrer(`[data-action=${bouton}]`); else await page.keyboard.press('Escape');
        assert.equal(await focus(), ferme, `${ecran} fermé par ${fermeture}`);
        assert.equal(await page.evaluate(() => document.activeElement.matches(':focus-visible')), true, `${ecran} : le focus se voit`);
      }
    }
  });

  test('l’écran des réglages, la fiche d’une personne et celle d’un projet passent axe-core, champ ouvert ou non, en français et en anglais', async () => {
    const ids = await adopterEquipe(page);
    await page.evaluate(async () => {
      const app = await import('/controleur/etat.js');
      app.etat.voirAnciens = true;
      app.etat.feriesOuverts = true;
    });
    const ecrans = [
      ['réglages', () => ouvrirReglages(page), 'planning.nom'],
      ['fiche de personne', () => ouvrirFiche(page, 'personne', ids.alice), 'personne.heures'],
      ['fiche de projet', () => ouvrirFiche(page, 'projet', ids.banc), 'projet.description'],
    ];
    for (const langue of ['fr', 'en']) {
      await page.evaluate(async (l) => {
        (await import('/i18n/i18n.js')).choisirLangue(l);
        (await import('/rendu/textes.js')).traduirePage(document);
      }, langue);
      for (const [nom, ouvrir, valeur] of ecrans) {
        await toutFermer(page);
        await ouvrir();
        assert.deepEqual(await auditer(page, { contexte: '#panneau' }), [], `${nom} (${langue})`);
        await page.click(`[data-editer="${valeur}"]`);
        assert.deepEqual(await auditer(page, { contexte: '#panneau' }), [], `${nom}, champ ouvert (${langue})`);
        await page.keyboard.press('Escape');
      }
    }
  });
});

// In December the holiday list runs into next year: one list in date order, holidays and added
// days together, and a date of next year says its year.
describe('la liste des jours fériés en fin d’année', () => {
  const suite = suiteNavigateur();

  test('les jours fériés et les jours ajoutés se suivent par date, ceux de l’an prochain avec leur année, dans les deux langues', async () => {
    const page = await suite.nouvellePage({ instant: new Date(2026, 11, 10, 10, 0) });
    await ouvrirInterface(page, suite.adresse);
    const ids = await adopterEquipe(page);
    await page.evaluate(async (alice) => {
      const app = await import('/controleur/etat.js');
      const p = structuredClone(app.acces.planning());
      p.reglages.equipe.feries_ajoutes.push({ date: '2026-11-02', nom: 'Pont' }, { date: '2026-12-24', nom: 'Veille de Noël' },
        { date: '2027-01-04', nom: 'Inventaire' });
      p.personnes.find((x) => x.id === alice).absences.push({ debut: '2026-12-31', fin: '2027-01-05', demi_journee: null, motif: '' });
      app.adopter(p);
      app.etat.feriesOuverts = true;
      app.rendre();
    }, ids.alice);
    const quand = () => page.locator('#panneau .liste-feries .quand').allTextContents();
    const attendus = {
      fr: ['lun. 2 nov. — Pont', 'jeu. 24 déc. — Veille de Noël', 'ven. 25 déc. — Noël', 'ven. 1 janv. 2027 — Jour de l\'an',
        'lun. 4 janv. 2027 — Inventaire', 'lun. 29 mars 2027 — Lundi de Pâques'],
      en: ['Mon 2 Nov — Pont', 'Thu 24 Dec — Veille de Noël', 'Fri 25 Dec — Christmas Day', 'Fri 1 Jan 2027 — New Year\'s Day',
        'Mon 4 Jan 2027 — Inventaire', 'Mon 29 Mar 2027 — Easter Monday'],
    };
    const absence = { fr: 'du jeu. 31 déc. au mar. 5 janv. 2027', en: 'from Thu 31 Dec to Tue 5 Jan 2027' };
    for (const langue of ['fr', 'en']) {
      await page.evaluate(async (l) => {
        (await import('/i18n/i18n.js')).choisirLangue(l);
        (await import('/rendu/textes.js')).traduirePage(document);
      }, langue);
      await toutFermer(page);
      await ouvrirReglages(page);
      const lus = await quand();
      assert.deepEqual(lus.slice(0, 6), attendus[langue], langue);
      assert.equal(lus.length, 12 + 3, `${langue} : douze fériés et les trois jours ajoutés`);
      const dates = await page.locator('#panneau .liste-feries li').evaluateAll((lignes) => lignes.map((l) =>
        l.querySelector('[data-valeur]')?.dataset.valeur));
      assert.deepEqual(dates, [...dates].sort(), `${langue} : dans l’ordre des dates`);
      assert.deepEqual(await auditer(page, { contexte: '#panneau' }), [], `réglages (${langue})`);
      await ouvrirFiche(page, 'personne', ids.alice);
      assert.equal(await page.locator('#panneau .liste-absences .quand').textContent(), absence[langue]);
      assert.equal((await quand())[0], attendus[langue][0], `${langue} : la fiche de la personne suit le même ordre`);
    }
  });

  // The browser's date input orders day and month by the system's locale (month first under
  // en_US): the fields are text fields that write and read the day first, in both languages.
  test('les champs de date montrent et lisent le jour avant le mois, dans les deux langues', async () => {
    const page = await suite.nouvellePage({ instant: new Date(2026, 11, 10, 10, 0), langue: 'en-US' });
    await ouvrirInterface(page, suite.adresse);
    const ids = await adopterEquipe(page);
    const cas = [
      // [langue, texte tapé, date lue]
      ['fr', '4/1/27', '2027-01-04'],
      ['en', '05/01/2027', '2027-01-05'],
      ['en', '24.12', '2026-12-24'],
    ];
    for (const [langue, tape, lue] of cas) {
      await page.evaluate(async (l) => {
        (await import('/i18n/i18n.js')).choisirLangue(l);
        (await import('/rendu/textes.js')).traduirePage(document);
        const app = await import('/controleur/etat.js');
        app.etat.feriesOuverts = true;
      }, langue);
      await toutFermer(page);
      await ouvrirReglages(page);
      const champ = page.locator('[name=ferie-date]');
      assert.deepEqual(await champ.evaluate((c) => [c.type, c.value, c.placeholder]),
        ['text', '10/12/2026', langue === 'fr' ? 'JJ/MM/AAAA' : 'DD/MM/YYYY'], langue);
      await champ.fill(tape);
      await page.fill('[name=ferie-nom]', `Jour ${tape}`);
      await page.click('[data-action=ajouter-jour]');
      assert.ok((await planning(page)).reglages.equipe.feries_ajoutes.some((j) => j.date === lue && j.nom === `Jour ${tape}`), `${langue} : ${tape}`);
      assert.deepEqual(await auditer(page, { contexte: '#panneau' }), [], `réglages (${langue})`);
      await ouvrirFiche(page, 'personne', ids.alice);
      assert.deepEqual(await page.locator('[name=absence-debut], [name=absence-fin]').evaluateAll((l) => l.map((c) => c.value)),
        ['10/12/2026', '10/12/2026']);
    }
    // The deadline of the task card: shown day first when its field opens, read day first.
    await toutFermer(page);
    await page.click(`#plateau .postit[data-id="${ids.tache}"]`);
    await page.click('[data-editer=echeance]');
    assert.equal(await page.inputValue('[data-saisie=echeance]'), '');
    await page.fill('[data-saisie=echeance]', '02/03/2027');
    await page.press('[data-saisie=echeance]', 'Enter');
    assert.equal((await planning(page)).taches[0].echeance, '2027-03-02');
    await page.click('[data-editer=echeance]');
    assert.equal(await page.inputValue('[data-saisie=echeance]'), '02/03/2027');
    assert.deepEqual(await auditer(page, { contexte: '#panneau' }), [], 'fiche, échéance ouverte');
    await page.keyboard.press('Escape');
  });
});
