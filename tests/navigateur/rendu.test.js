// The views drawn in a real browser, under the application's content security policy, from a
// realistic planning: what a user sees in each cell, column and tile.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { servir, lancerNavigateur, nouvellePage } from './outils.js';
import { pagesRendu, ouvrirPageRendu } from './pages/page-rendu.js';
import { planningEquipe, JOUR, LUNDI } from '../fixtures/equipe.js';
import { choisirLangue, nombre } from '../../interface/i18n/i18n.js';
import { EN } from '../../interface/i18n/en.js';
import { nouvelleTache, nouveauProjet, placementJour } from '../../interface/noyau/modele.js';
import { jourTexte } from '../../interface/rendu/textes.js';
import { ajouterJours, joursDe } from '../../interface/noyau/calendrier.js';
import { chargeJour, semaineDe } from '../../interface/noyau/charge.js';
import { calculer } from '../../interface/noyau/calcul.js';
import { indicateurs, dansKanban } from '../../interface/noyau/indicateurs.js';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { planningEquipeImpression } from '../fixtures/exports.js';
import { pagesDuPdf, verifierImpression } from '../fixtures/impression.js';

let serveur;
let navigateur;
let page;
const planning = planningEquipe();
const [camille, hugo, ines, lucas, , nathan, sarah] = planning.personnes;
const JOURS = joursDe(LUNDI, 7);

before(async () => {
  serveur = await servir(undefined, { pages: pagesRendu() });
  navigateur = await lancerNavigateur();
  page = await nouvellePage(navigateur);
  await ouvrirPageRendu(page, serveur.adresse);
});

after(async () => {
  await navigateur?.close();
  await serveur?.fermer();
});

const afficher = (affichage, options = {}, p = planning) =>
  page.evaluate(([pl, a, j, o]) => window.essai.afficher(pl, a, j, o), [p, { debut: LUNDI, echelle: 'jour', ...affichage }, JOUR, options]);

// Ids of the post-its of each cell matching `selecteur`, by the cell's key attributes.
const idsDesCases = (selecteur) => page.$$eval(selecteur, (cases) => cases.map((c) => ({
  ligne: c.dataset.ligne, date: c.dataset.date ?? c.dataset.debut ?? null,
  ids: [...c.querySelectorAll('.postit')].map((p) => p.dataset.id),
})));

const texte = (selecteur) => page.$eval(selecteur, (e) => e.textContent);
const textes = (selecteur) => page.$$eval(selecteur, (es) => es.map((e) => e.textContent));
const trie = (liste) => [...liste].sort();
const cas = (ligne, date) => `[data-ligne="${ligne}"][data-date="${date}"]`;

test('la vue Équipe au jour range chaque post-it dans la case de sa personne et de son jour', async () => {
  await afficher({ vue: 'equipe' });
  const actives = planning.personnes.filter((p) => !p.archivee);
  const cases = await idsDesCases('[data-cible="jour"]');
  assert.equal(cases.length, actives.length * 7);
  for (const { ligne, date, ids } of cases) {
    const attendus = planning.taches.filter((t) => t.personne === ligne && t.placement?.type === 'jour' && t.placement.date === date);
    assert.deepEqual(trie(ids), trie(attendus.map((t) => t.id)), `${ligne} ${date}`);
  }
  const bandes = await idsDesCases('[data-cible="bande"]');
  assert.equal(bandes.length, actives.length);
  for (const { ligne, date, ids } of bandes) {
    assert.equal(date, LUNDI);
    const attendus = planning.taches.filter((t) => t.personne === ligne && t.placement?.type === 'semaine' && t.placement.debut === LUNDI);
    assert.deepEqual(trie(ids), trie(attendus.map((t) => t.id)));
  }
  // Within a cell: the high-priority meeting before the medium-priority quote.
  const mardiHugo = (await idsDesCases(`[data-cible="jour"]${cas(hugo.id, JOUR)}`))[0].ids;
  const titres = mardiHugo.map((id) => planning.taches.find((t) => t.id === id).titre);
  assert.ok(titres.indexOf('Réunion de lancement SITE') < titres.indexOf('Devis hébergement'), titres.join(' | '));
});

test('les jauges donnent la charge du jour et de la semaine, en rouge quand elle déborde', async () => {
  choisirLangue('fr');
  await afficher({ vue: 'equipe' });
  for (const personne of planning.personnes) {
    for (const date of JOURS) {
      const { heures, capacite, surcharge } = chargeJour(planning, personne.id, date);
      const jauge = await page.$eval(`[data-cible="jour"]${cas(personne.id, date)} > .jauge`,
        (j) => ({ texte: j.querySelector('.jauge-texte').textContent, surcharge: j.classList.contains('surcharge'), titre: j.title }));
      assert.equal(jauge.texte, `${nombre(heures)}/${nombre(capacite)} h`, `${personne.nom} ${date}`);
      assert.equal(jauge.surcharge, surcharge);
    }
  }
  const hugoMardi = await page.$eval(`${cas(hugo.id, JOUR)} .jauge`, (j) => ({ texte: j.textContent, classe: j.className, titre: j.title }));
  assert.match(hugoMardi.classe, /surcharge/);
  assert.equal(hugoMardi.titre, 'Charge : 9 h sur 7 h disponibles');
  assert.equal(await texte(`[data-cible="bande"][data-ligne="${hugo.id}"] .jauge`), 'Semaine15/21 h');
});

test('en-têtes, jours fériés, absences et demi-journées se voient sur la grille', async () => {
  await afficher({ vue: 'equipe' });
  const entetes = await page.$$eval('.entete-jour', (es) => es.map((e) => [e.querySelector('strong').textContent,
    e.querySelector('.entete-sous').textContent, e.classList.contains('repos'), e.classList.contains('aujourdhui')]));
  assert.deepEqual(entetes, [
    ['lun. 11', 'mai', false, false], ['mar. 12', 'aujourd\'hui', false, true], ['mer. 13', 'mai', false, false],
    ['jeu. 14', 'Ascension', true, false], ['ven. 15', 'Pont de l\'Ascension', true, false],
    ['sam. 16', 'mai', true, false], ['dim. 17', 'mai', true, false],
  ]);
  assert.equal(await texte('.entete.coin'), 'Équipe');
  const etiquette = (personne, date) => page.$eval(cas(personne.id, date), (c) => [c.querySelector('.indispo-texte')?.textContent ?? null,
    c.classList.contains('indispo') ? 'indispo' : c.classList.contains('demi-indispo') ? 'demi' : null]);
  assert.deepEqual(await etiquette(camille, '2026-05-14'), ['Férié · Ascension', 'indispo']);
  assert.deepEqual(await etiquette(camille, '2026-05-15'), ['Férié · Pont de l\'Ascension', 'indispo']);
  assert.deepEqual(await etiquette(camille, '2026-05-16'), ['Week-end', 'indispo']);
  assert.deepEqual(await etiquette(ines, LUNDI), ['Absent', 'indispo']);
  assert.deepEqual(await etiquette(lucas, '2026-05-13'), ['Absent le matin', 'demi']);
  assert.deepEqual(await etiquette(camille, JOUR), [null, null]);
  // Nathan works Monday to Thursday, 6 hours a day; a Friday that is no holiday says so.
  await afficher({ vue: 'equipe', debut: '2026-05-18' });
  assert.deepEqual(await etiquette(nathan, '2026-05-22'), ['Non travaillé', 'indispo']);
  assert.deepEqual(await etiquette(sarah, '2026-05-19'), ['Absent', 'indispo']);
  const tete = await page.$eval(`.tete[data-ligne="${nathan.id}"]`, (e) => ({
    info: e.querySelector('.tete-info').textContent, action: e.dataset.action, titre: e.title,
  }));
  assert.deepEqual(tete, { info: '6 h/j · sauf ven.', action: 'voir-personne', titre: 'Voir la vue de Nathan Roux' });
});

test('les jours que l’équipe ne travaille pas ont une colonne étroite, même fériés, les fériés ouvrés gardent la leur', async () => {
  const colonnesJours = () => page.$eval('.grille', (g) => g.style.getPropertyValue('grid-template-columns').match(/minmax\([^)]*\)/g));
  const etroite = 'minmax(5.5rem, 0.45fr)';
  const large = 'minmax(11rem, 1fr)';
  // Ascension (Thursday) and the bridge (Friday) are team holidays on working weekdays.
  await afficher({ vue: 'equipe' });
  assert.deepEqual(await colonnesJours(), [large, large, large, large, large, etroite, etroite]);
  // All Saints' Day 2026 falls on a Sunday: still a day the team does not work.
  await afficher({ vue: 'equipe', debut: '2026-10-26' });
  assert.deepEqual(await colonnesJours(), [large, large, large, large, large, etroite, etroite]);
  const dimanche = await page.$$eval('.entete-jour', (es) => es.at(-1).className);
  assert.match(dimanche, /\brepos\b/);
});

test('à l’échelle semaine chaque case montre les post-its de la semaine avec leur jour, les absences et les fériés', async () => {
  await afficher({ vue: 'equipe', echelle: 'semaine' });
  assert.deepEqual(await textes('.entete-semaine strong'), ['Semaine 20', 'Semaine 21', 'Semaine 22', 'Semaine 23']);
  assert.deepEqual(await textes('.entete-semaine .entete-sous'), ['11 – 17 mai', '18 – 24 mai', '25 – 31 mai', '1 – 7 juin']);
  const cases = await idsDesCases('[data-cible="semaine"]');
  assert.equal(cases.length, 32);
  for (const { ligne, date, ids } of cases) {
    const attendus = planning.taches.filter((t) => t.personne === ligne && t.placement
      && (t.placement.type === 'semaine' ? t.placement.debut : semaineDe(planning, t.placement.date)) === date);
    assert.deepEqual(trie(ids), trie(attendus.map((t) => t.id)), `${ligne} ${date}`);
  }
  const semaineDeLucas = `[data-cible="semaine"][data-ligne="${lucas.id}"][data-debut="${LUNDI}"]`;
  assert.deepEqual(await page.$eval(semaineDeLucas, (c) => [...c.querySelectorAll('.indispo-texte')].map((e) => e.textContent)),
    ['Absent · 0,5 j', 'Fériés les jeu. 14 (Ascension) et ven. 15 (Pont de l\'Ascension)']);
  assert.equal(await texte(`[data-cible="semaine"][data-ligne="${sarah.id}"][data-debut="2026-05-18"] .indispo-texte`), 'Absent · 5 j');
  assert.equal(await texte(`[data-cible="semaine"][data-ligne="${sarah.id}"][data-debut="2026-05-25"] .indispo-texte`), 'Férié le lun. 25 (Lundi de Pentecôte)');
  const longue = planning.taches.find((t) => t.titre === 'Campagne d\'essais longue durée');
  assert.equal(await texte(`.postit[data-id="${longue.id}"] .jour-prevu`), 'mar. 12');
});

test('la vue Projet : une ligne par projet, ses tâches à planifier, son numéro d’OF et ses totaux', async () => {
  await afficher({ vue: 'projet' });
  const tetes = await page.$$eval('.tete-projet', (es) => es.map((e) => ({
    code: e.querySelector('.pastille-projet').textContent, nom: e.querySelector('.tete-nom').textContent,
    champ: e.querySelector('.tete-champ')?.textContent ?? null, info: e.querySelector('.tete-info').textContent,
  })));
  assert.deepEqual(tetes.map((t) => t.code), ['BANC', 'SITE', 'NORD', 'ISO', 'MAIN']);
  assert.equal(tetes[0].champ, 'Numéro d\'OF : OF-2026/041');
  const fin = ajouterJours(LUNDI, 6);
  planning.projets.forEach((projet, i) => {
    const periode = planning.taches.filter((t) => t.projet === projet.id && t.placement
      && (t.placement.date ?? t.placement.debut) >= LUNDI && (t.placement.date ?? t.placement.debut) <= fin);
    const h = periode.reduce((s, t) => s + (t.duree_h ?? 0), 0);
    assert.equal(tetes[i].info, `${periode.length} tâche${periode.length > 1 ? 's' : ''} · ${nombre(h)} h sur la période`, projet.nom);
  });
  for (const { ligne, ids } of await idsDesCases('[data-cible="afaire"]')) {
    assert.deepEqual(trie(ids), trie(planning.taches.filter((t) => t.projet === ligne && !t.placement).map((t) => t.id)));
  }
  for (const { ligne, date, ids } of await idsDesCases('[data-cible="jour"]')) {
    const attendus = planning.taches.filter((t) => t.projet === ligne && t.placement?.date === date);
    assert.deepEqual(trie(ids), trie(attendus.map((t) => t.id)));
    const total = await texte(`[data-cible="jour"]${cas(ligne, date)} .total-valeur`);
    assert.equal(total, `Σ ${nombre(attendus.reduce((s, t) => s + (t.duree_h ?? 0), 0))} h`);
  }
  // The row names the project: post-its carry the person's badge, not the project code.
  const pied = await page.$eval(`[data-cible="jour"] .postit .postit-pied`, (p) => [!!p.querySelector('.avatar'), !!p.querySelector('.code')]);
  assert.deepEqual(pied, [true, false]);
  assert.equal(await texte('.entete.coin'), 'Projets');
  assert.equal(await texte('.entete-afaire'), 'À planifier');
});

test('un projet inactif ne paraît que les semaines où il a une tâche, un champ vide n’a pas de ligne', async () => {
  const copie = structuredClone(planning);
  const inactif = copie.projets[4];
  inactif.archive = true;
  copie.taches = copie.taches.filter((t) => t.projet !== inactif.id);
  copie.taches.push(nouvelleTache({ titre: 'Reprise', projet: inactif.id, personne: hugo.id, placement: placementJour('2026-05-19') }));
  const of = copie.champs_projet.find((c) => c.entete);
  delete copie.projets[1].champs[of.id];
  await afficher({ vue: 'projet' }, {}, copie);
  const noms = await textes('.tete-projet .tete-nom');
  assert.deepEqual(noms, copie.projets.slice(0, 4).map((p) => p.nom));
  const champs = await page.$$eval('.tete-projet', (ts) => ts.map((t) => t.querySelector('.tete-champ')?.textContent ?? null));
  assert.equal(champs[1], null);
  assert.equal(champs[0], 'Numéro d\'OF : OF-2026/041');
  await afficher({ vue: 'projet', debut: '2026-05-18' }, {}, copie);
  assert.equal((await textes('.tete-projet .tete-nom')).at(-1), `${inactif.nom} (inactif)`);
});

test('l’alerte mise en évidence marque sa case, son post-it ou la semaine de la surcharge', async () => {
  const relance = planning.taches.find((t) => t.titre === 'Relancer le fournisseur');
  const evidenceTache = { cle: 'x', titre: relance.titre, texte: '', tache: relance.id, personne: ines.id, date: LUNDI, debut: null };
  await afficher({ vue: 'equipe', evidence: evidenceTache });
  const marquees = () => page.$$eval('.evidence', (es) => es.map((e) => e.dataset.id ?? `${e.dataset.cible}|${e.dataset.ligne}|${e.dataset.date ?? e.dataset.debut}`));
  assert.deepEqual(trie(await marquees()), trie([relance.id, `jour|${ines.id}|${LUNDI}`]));
  const surcharge = { cle: 'y', titre: hugo.nom, texte: '', tache: null, personne: hugo.id, date: JOUR, debut: null };
  await afficher({ vue: 'equipe', evidence: surcharge });
  assert.deepEqual(await marquees(), [`jour|${hugo.id}|${JOUR}`]);
  await afficher({ vue: 'equipe', echelle: 'semaine', evidence: surcharge });
  assert.deepEqual(await marquees(), [`semaine|${hugo.id}|${LUNDI}`]);
  const semaine = { ...surcharge, date: null, debut: LUNDI };
  await afficher({ vue: 'equipe', evidence: semaine });
  assert.deepEqual(await marquees(), [`bande|${hugo.id}|${LUNDI}`]);
  // A task without a date lights the "to schedule" cell of its project.
  const libre = planning.taches.find((t) => t.placement === null);
  await afficher({ vue: 'projet', evidence: { ...evidenceTache, tache: libre.id } });
  assert.deepEqual(trie(await marquees()), trie([libre.id, `afaire|${libre.projet}|undefined`]));
});

test('la vue Personne montre le résumé et la seule ligne de la personne, sans lien vers elle-même', async () => {
  await afficher({ vue: 'personne', personneVue: hugo.id });
  const tuiles = await page.$$eval('.resume .tuile', (ts) => ts.map((t) => [t.querySelector('.tuile-valeur').textContent,
    t.querySelector('.tuile-nom').textContent, t.classList.contains('danger')]));
  const ouvertes = planning.taches.filter((t) => t.personne === hugo.id && t.statut !== 'fait');
  assert.deepEqual(tuiles[0], ['15 / 21 h', 'Charge cette semaine', false]);
  assert.deepEqual(tuiles[1], [String(ouvertes.length), 'Tâches à faire', false]);
  assert.equal(tuiles[4][1], 'Absences à venir');
  assert.equal(await page.$$eval('.tete', (ts) => ts.length), 1);
  assert.equal(await page.$eval('.tete', (t) => t.dataset.action ?? null), null);
  assert.equal(await texte('.entete.coin'), 'Personne');
  await afficher({ vue: 'personne', personneVue: ines.id });
  const ine = await page.$$eval('.resume .tuile', (ts) => ts.map((t) => [t.querySelector('.tuile-valeur').textContent, t.classList.contains('danger')]));
  assert.deepEqual(ine[0], ['9 / 7 h', true]);
  assert.equal(ine[4][0], '1');
});

test('sans personne active, la grille ne montre que l’en-tête et l’aide', async () => {
  const vide = { ...planning, personnes: planning.personnes.map((p) => ({ ...p, archivee: true })) };
  await afficher({ vue: 'equipe' }, {}, vide);
  assert.equal(await texte('.aide-grille'), 'Aucune personne dans ce planning : bouton ⚙, section Équipe, « + Nouvelle personne ».');
  assert.equal(await page.$$eval('.case', (cs) => cs.length), 0);
  await afficher({ vue: 'equipe' }, { lectureSeule: true }, vide);
  assert.equal(await texte('.aide-grille'), 'Aucune personne dans ce planning.');
});

test('sans ligne à montrer, la vue Projet dit pourquoi ; un projet sans tâche sur la période le dit aussi', async () => {
  const sansTache = nouveauProjet({ nom: 'Veille', code: 'VEIL' });
  const avecVide = { ...structuredClone(planning), projets: [...planning.projets, sansTache] };
  await afficher({ vue: 'projet' }, {}, avecVide);
  const infos = await page.$$eval('.tete-projet', (ts) => ts.map((t) => [t.querySelector('.tete-nom').textContent, t.querySelector('.tete-info').textContent]));
  assert.deepEqual(infos.at(-1), ['Veille', '0 tâche · 0 h sur la période']);
  const aucun = { ...structuredClone(planning), projets: [], taches: [] };
  const archives = { ...structuredClone(planning), taches: [], projets: planning.projets.map((p) => ({ ...p, archive: true })) };
  for (const [cas, p, affichage, options, aide] of [
    ['aucun projet', aucun, {}, {}, 'Aucun projet dans ce planning : bouton ⚙, section Projets, « + Nouveau projet ».'],
    ['aucun projet, en revue', aucun, {}, { lectureSeule: true }, 'Aucun projet dans ce planning.'],
    ['seulement des projets inactifs sans tâche', archives, {}, {}, 'Aucun projet dans ce planning : bouton ⚙, section Projets, « + Nouveau projet ».'],
    ['un filtre qui ne garde aucun projet', planning, { projets: ['j-inexistant00000'] }, {}, 'Aucun projet sélectionné.'],
    ['un filtre qui ne garde aucun projet, en revue', planning, { projets: [] }, { lectureSeule: true }, 'Aucun projet sélectionné.'],
  ]) {
    await afficher({ vue: 'projet', ...affichage }, options, p);
    assert.deepEqual([await texte('.aide-grille'), await page.$$eval('.tete, .case', (es) => es.length)], [aide, 0], cas);
  }
});

test('la semaine qui contient aujourd’hui est marquée dans l’en-tête, et elle seule', async () => {
  const marquees = () => page.$$eval('.entete-semaine', (es) => es.map((e) => e.classList.contains('aujourdhui')));
  // Today inside the first week, on its first day, on its last day, in the second week, the day before the first.
  for (const [debut, attendu] of [[LUNDI, [true, false, false, false]], [JOUR, [true, false, false, false]],
    [ajouterJours(JOUR, -6), [true, false, false, false]], [ajouterJours(JOUR, -7), [false, true, false, false]],
    [ajouterJours(JOUR, 1), [false, false, false, false]]]) {
    await afficher({ vue: 'equipe', echelle: 'semaine', debut });
    assert.deepEqual(await marquees(), attendu, debut);
  }
});

test('au jour une ligne couvre la bande de la semaine et les cases des jours, sans chevaucher la suivante ; à la semaine une seule', async () => {
  for (const [vue, echelle] of [['equipe', 'jour'], ['projet', 'jour'], ['equipe', 'semaine'], ['projet', 'semaine']]) {
    await afficher({ vue, echelle });
    // A row is its head and the cells that follow it in the grid.
    const lignes = await page.$eval('.grille', (grille) => {
      const boite = (e) => { const r = e.getBoundingClientRect(); return { haut: r.top, bas: r.bottom }; };
      const rangs = [];
      for (const enfant of grille.querySelectorAll('.ligne-grille > *')) {
        if (enfant.classList.contains('tete')) rangs.push({ tete: boite(enfant), cases: [] });
        else if (enfant.classList.contains('case')) rangs.at(-1).cases.push({ sorte: enfant.dataset.cible, ...boite(enfant) });
      }
      return rangs;
    });
    assert.ok(lignes.length > 1, vue);
    let basPrecedent = -Infinity;
    for (const [i, { tete, cases }] of lignes.entries()) {
      const cas = `${vue}, ${echelle}, ligne ${i + 1}`;
      const proche = (a, b) => Math.abs(a - b) < 1.5;
      assert.ok(cases.length > 0, cas);
      assert.ok(tete.haut >= basPrecedent - 0.5, `${cas} : chevauche la ligne précédente`);
      assert.ok(proche(Math.min(...cases.map((c) => c.haut)), tete.haut), `${cas} : le haut`);
      assert.ok(proche(Math.max(...cases.map((c) => c.bas)), tete.bas), `${cas} : le bas`);
      const bandes = cases.filter((c) => c.sorte === 'bande');
      const jours = cases.filter((c) => c.sorte === 'jour');
      if (echelle === 'jour') {
        assert.deepEqual([bandes.length, jours.length], [1, 7], cas);
        assert.ok(proche(bandes[0].haut, tete.haut) && jours.every((j) => j.haut >= bandes[0].bas - 0.5 && proche(j.bas, tete.bas)), cas);
        // The "to schedule" cell of a project covers both lines too.
        for (const c of cases.filter((c) => c.sorte === 'afaire')) assert.ok(proche(c.haut, tete.haut) && proche(c.bas, tete.bas), `${cas} : à planifier`);
      } else {
        assert.ok(cases.filter((c) => c.sorte === 'semaine').every((c) => proche(c.haut, tete.haut) && proche(c.bas, tete.bas)), cas);
      }
      basPrecedent = tete.bas;
    }
  }
});

test('la prochaine échéance d’une personne : la plus proche à partir d’aujourd’hui, parmi ses tâches non faites', async () => {
  choisirLangue('fr');
  const projet = planning.projets[0].id;
  const tache = (titre, echeance, statut = 'a_faire') => nouvelleTache({ titre, projet, personne: hugo.id, echeance, statut });
  const demain = ajouterJours(JOUR, 1);
  for (const [cas, taches, valeur, nom] of [
    ['aucune échéance', [tache('Sans date', null)], '—', 'Aucune échéance'],
    ['une échéance passée', [tache('Passée', ajouterJours(JOUR, -1))], '—', 'Aucune échéance'],
    ['une tâche faite ne compte pas', [tache('Faite', demain, 'fait'), tache('Plus tard', ajouterJours(JOUR, 5))], jourTexte(ajouterJours(JOUR, 5)), 'Prochaine échéance : Plus tard'],
    ['aujourd’hui compte, la plus proche gagne', [tache('Demain', demain), tache('Ce jour', JOUR), tache('Après', ajouterJours(JOUR, 2))], jourTexte(JOUR), 'Prochaine échéance : Ce jour'],
    ['la plus proche gagne, où qu’elle soit', [tache('Loin', ajouterJours(JOUR, 9)), tache('Après', ajouterJours(JOUR, 2)), tache('Demain', demain)], jourTexte(demain), 'Prochaine échéance : Demain'],
  ]) {
    const copie = { ...structuredClone(planning), taches: [...planning.taches.filter((t) => t.personne !== hugo.id), ...taches] };
    await afficher({ vue: 'personne', personneVue: hugo.id }, {}, copie);
    const tuile = await page.$eval('.resume .tuile:nth-child(4)', (t) => [t.querySelector('.tuile-valeur').textContent, t.querySelector('.tuile-nom').textContent]);
    assert.deepEqual(tuile, [valeur, nom], cas);
  }
});

test('en mode Calculé une tâche étalée montre son post-it le premier jour et ses suites ensuite', async () => {
  await afficher({ vue: 'equipe', mode: 'calcule' });
  const calcul = calculer(planning, JOUR);
  const longue = planning.taches.find((t) => t.titre === 'Campagne d\'essais longue durée');
  const { parts } = calcul.taches.get(longue.id);
  assert.ok(parts.length >= 2);
  assert.equal(await page.$$eval(`${cas(camille.id, parts[0].date)} .postit[data-id="${longue.id}"]`, (ps) => ps.length), 1);
  for (const [i, part] of parts.entries()) {
    if (i === 0 || part.date > ajouterJours(LUNDI, 6)) continue;
    const morceau = await page.$eval(`${cas(camille.id, part.date)} .morceau[data-valeur="${longue.id}"]`, (m) => ({
      action: m.dataset.action, suite: m.querySelector('.morceau-suite').textContent, titre: m.querySelector('.morceau-titre').textContent,
    }));
    assert.deepEqual(morceau, { action: 'voir-fiche', suite: `suite ${i + 1}/${parts.length} · ${nombre(part.heures)} h`, titre: longue.titre });
  }
  assert.equal(await page.$$eval('[data-cible="bande"] .postit', (ps) => ps.length), 0);
  // Nobody's computed day holds more than the day offers.
  assert.equal(await page.$$eval('[data-cible="jour"] .jauge.surcharge', (js) => js.length), 0);
});

test('en mode Calculé les vues Projet et Personne montrent les suites et les heures calculées, au jour et à la semaine', async () => {
  const calcul = calculer(planning, JOUR);
  // Every computed piece: rank (1 for the post-it itself), count, day and hours.
  const pieces = planning.taches.flatMap((tache) => (calcul.taches.get(tache.id)?.parts ?? [])
    .map((part, i, parts) => ({ tache, rang: i + 1, nb: parts.length, ...part })));
  const suite = (m) => `${m.tache.id} suite ${m.rang}/${m.nb} · ${nombre(m.heures)} h`;
  const cellules = (sorte) => page.$$eval(`[data-cible="${sorte}"]`, (cs) => cs.map((c) => ({
    ligne: c.dataset.ligne, date: c.dataset.date ?? c.dataset.debut,
    morceaux: [...c.querySelectorAll('.morceau')].map((m) => `${m.dataset.valeur} ${m.querySelector('.morceau-suite').textContent}`),
    total: c.querySelector(':scope > .total .total-valeur')?.textContent ?? null,
    jauge: c.querySelector(':scope > .jauge .jauge-texte')?.textContent ?? null,
  })));
  for (const [vue, echelle] of [['projet', 'jour'], ['projet', 'semaine'], ['personne', 'jour'], ['personne', 'semaine']]) {
    const cas = `${vue}, ${echelle}`;
    await afficher({ vue, echelle, mode: 'calcule', personneVue: camille.id });
    const ligneDe = (tache) => (vue === 'projet' ? tache.projet : tache.personne);
    const dans = (ligne, de, a) => pieces.filter((m) => ligneDe(m.tache) === ligne && m.date >= de && m.date <= a);
    const heuresDans = (ligne, de, a) => nombre(dans(ligne, de, a).reduce((somme, m) => somme + m.heures, 0));
    const cases = await cellules(echelle);
    assert.equal(cases.length, (vue === 'projet' ? planning.projets.filter((p) => !p.archive).length : 1) * (echelle === 'jour' ? 7 : 4), cas);
    let vues = 0;
    for (const { ligne, date, morceaux, total, jauge } of cases) {
      const a = echelle === 'jour' ? date : ajouterJours(date, 6);
      // At week scale a task shows once a week: its first piece there, a continuation unless it is the first of all.
      const attendus = dans(ligne, date, a)
        .filter((m) => m.rang > 1 && (echelle === 'jour' || !dans(ligne, date, a).some((n) => n.tache === m.tache && n.date < m.date)));
      assert.deepEqual(trie(morceaux), trie(attendus.map(suite)), `${cas} ${ligne} ${date}`);
      vues += morceaux.length;
      if (vue === 'projet') assert.equal(total, `Σ ${heuresDans(ligne, date, a)} h`, `${cas} ${ligne} ${date}`);
      else assert.equal(jauge.split('/')[0], heuresDans(ligne, date, a), `${cas} ${date}`);
    }
    assert.ok(vues > 0, `${cas} : aucune suite dessinée`);
  }
  // Day scale: the week strip of a project totals its computed hours of the week, those of a
  // task begun the week before included (the long campaign goes on the week after).
  for (const debut of [LUNDI, '2026-05-18']) {
    await afficher({ vue: 'projet', mode: 'calcule', debut });
    for (const { ligne, date, total } of await cellules('bande')) {
      assert.equal(total, `Σ ${nombre(pieces.filter((m) => m.tache.projet === ligne && m.date >= date && m.date <= ajouterJours(date, 6))
        .reduce((somme, m) => somme + m.heures, 0))} h`, `${debut} ${ligne}`);
    }
  }
});

test('pendant une recherche, seules les suites des tâches non trouvées s’estompent', async () => {
  // The week after: the long campaign goes on there, beside pieces of other tasks.
  await afficher({ vue: 'equipe', mode: 'calcule', recherche: 'longue durée', debut: '2026-05-18' });
  const morceaux = await page.$$eval('.grille .morceau', (ms) => ms.map((m) => ({
    id: m.dataset.valeur, trouvee: m.classList.contains('trouvee'), opacite: getComputedStyle(m).opacity,
  })));
  const longue = planning.taches.find((t) => t.titre === 'Campagne d\'essais longue durée');
  const trouvees = morceaux.filter((m) => m.id === longue.id);
  const autres = morceaux.filter((m) => m.id !== longue.id);
  assert.ok(trouvees.length > 0 && autres.length > 0, JSON.stringify(morceaux));
  for (const m of trouvees) assert.deepEqual([m.trouvee, m.opacite], [true, '1']);
  for (const m of autres) assert.deepEqual([m.trouvee, m.opacite], [false, '0.22']);
});

test('le Kanban range les cartes en quatre colonnes par statut, limitées à une personne sur demande', async () => {
  await afficher({ vue: 'kanban' });
  const colonnes = await page.$$eval('.colonne-kanban', (cs) => cs.map((c) => ({
    statut: c.dataset.statut, cible: c.dataset.cible, titre: c.querySelector('.kanban-titre').textContent,
    nombre: c.querySelector('.kanban-nombre').textContent, precision: c.querySelector('.kanban-precision')?.textContent ?? null,
    ids: [...c.querySelectorAll('.postit')].map((p) => p.dataset.id),
  })));
  assert.deepEqual(colonnes.map((c) => [c.statut, c.titre, c.cible]),
    [['a_faire', 'À faire', 'kanban'], ['en_cours', 'En cours', 'kanban'], ['bloque', 'Bloqué', 'kanban'], ['fait', 'Fait', 'kanban']]);
  assert.equal(colonnes[3].precision, 'terminées depuis 14 jours');
  for (const colonne of colonnes) {
    const attendus = planning.taches.filter((t) => t.statut === colonne.statut && dansKanban(t, JOUR));
    assert.deepEqual(trie(colonne.ids), trie(attendus.map((t) => t.id)), colonne.statut);
    assert.equal(colonne.nombre, String(attendus.length));
  }
  // A done task of last week but one has left the board.
  assert.ok(planning.taches.some((t) => t.statut === 'fait' && !dansKanban(t, JOUR)));

  await afficher({ vue: 'kanban', personneKanban: hugo.id });
  const ids = await page.$$eval('.colonne-kanban .postit', (ps) => ps.map((p) => p.dataset.id));
  assert.deepEqual(trie(ids), trie(planning.taches.filter((t) => t.personne === hugo.id && dansKanban(t, JOUR)).map((t) => t.id)));
  const vides = await textes('.kanban-vide');
  assert.ok(vides.length > 0 && vides.every((v) => v === 'Aucune tâche. Glissez un post-it ici pour lui donner ce statut.'), vides.join());
  await afficher({ vue: 'kanban', personneKanban: hugo.id }, { lectureSeule: true });
  assert.ok((await textes('.kanban-vide')).every((v) => v === 'Aucune tâche.'));
  assert.equal(await page.$$eval('[data-cible="kanban"]', (cs) => cs.length), 0);
});

test('le tableau de bord donne les chiffres clés, la charge par personne et l’évolution', async () => {
  await afficher({ vue: 'equipe', tableau: true });
  const figures = indicateurs(planning, { jour: JOUR, debut: LUNDI, nbJours: 7 });
  const valeurs = await page.$$eval('.tuile-tableau', (ts) => ts.map((t) => [t.querySelector('.tuile-titre').textContent,
    t.querySelector('.tuile-valeur').textContent, t.dataset.action ?? null]));
  assert.deepEqual(valeurs.map((v) => v[0]), ['Tâches ouvertes', 'En retard', 'Bloquées', 'Sans date', 'Échéances tenues', 'Faites']);
  assert.deepEqual(valeurs.map((v) => v[1]), [figures.totaux.ouvertes, figures.totaux.enRetard, figures.totaux.bloquees,
    figures.totaux.sansDate].map(String).concat([`${Math.round(figures.echeances.taux * 100)} %`, String(figures.totaux.faites)]));
  assert.equal(valeurs[1][2], figures.totaux.enRetard > 0 ? 'tableau-alertes' : null);
  // One blocked task is already something to unblock; none leaves the tile plain.
  const bloquees = () => page.$eval('.tuile-tableau:nth-child(3)', (t) => [t.querySelector('.tuile-valeur').textContent, t.className]);
  assert.deepEqual(await bloquees(), ['1', 'tuile-tableau etat-attention']);
  const debloque = structuredClone(planning);
  for (const tache of debloque.taches) if (tache.statut === 'bloque') tache.statut = 'en_cours';
  await afficher({ vue: 'equipe', tableau: true }, {}, debloque);
  assert.deepEqual(await bloquees(), ['0', 'tuile-tableau']);
  await afficher({ vue: 'equipe', tableau: true });
  assert.equal(await texte('.tableau .discret'), 'Tous les projets · chiffres au 12/05');

  const lignes = await page.$$eval('.lignes-tableau:first-of-type .ligne-tableau', (ls) => ls.map((l) => ({
    id: l.querySelector('.nom-tableau').dataset.valeur, valeur: l.querySelector('.valeur-tableau').textContent,
    alerte: l.classList.contains('alerte'), part: l.querySelector('.mesure-rempli').style.getPropertyValue('--part'),
  })));
  for (const ligne of figures.charge) {
    const vue = lignes.find((l) => l.id === ligne.id);
    const texteAttendu = `${ligne.surcharge ? '▲ ' : ''}${nombre(ligne.heures)} / ${nombre(ligne.capacite)} h · ${Math.round(ligne.taux * 100)} %`;
    assert.equal(vue.valeur, texteAttendu);
    assert.equal(vue.alerte, ligne.surcharge);
  }
  const ligneCamille = lignes.find((l) => l.id === camille.id);
  assert.ok(ligneCamille.alerte);
  assert.equal(ligneCamille.part, `${Math.round((Math.min(1.5, figures.charge[0].taux) / 1.5) * 1000) / 10}%`);

  const evolution = await page.$$eval('table.evolution tbody tr', (trs) => trs.map((tr) => tr.querySelector('th').textContent));
  assert.deepEqual(evolution, ['Réunion du 27 avr. 27/04', 'Réunion du 4 mai 04/05', 'Aujourd\'hui']);
  const retards = await textes('.liste-retards li .compte');
  assert.ok(retards.length > 0);
});

test('un post-it montre ses étiquettes, sa durée, son échéance, ses dépendances et ses alertes', async () => {
  await afficher({ vue: 'equipe', selection: planning.taches[2].id });
  const devis = planning.taches.find((t) => t.titre === 'Devis hébergement');
  const carte = (id) => page.$eval(`.postit[data-id="${id}"]`, (p) => ({
    etiquettes: [...p.querySelectorAll('.etiquette')].map((e) => e.textContent),
    titreEtiquettes: p.querySelector('.postit-etiquettes')?.title ?? null,
    duree: p.querySelector('.duree').textContent, dureeTitre: p.querySelector('.duree').title,
    echeance: p.querySelector('.echeance')?.textContent ?? null, echeanceTitre: p.querySelector('.echeance')?.title ?? null,
    dependance: p.querySelector('.dependance')?.textContent ?? null, dependanceTitre: p.querySelector('.dependance')?.title ?? null,
    pastille: p.querySelector('.pastille-alerte')?.textContent ?? null, pastilleAria: p.querySelector('.pastille-alerte')?.getAttribute('aria-label') ?? null,
    infobulle: p.title, rotation: p.style.getPropertyValue('--rotation'), classes: p.className, role: p.getAttribute('role'), tabindex: p.tabIndex,
  }));
  const vue = await carte(devis.id);
  assert.deepEqual(vue.etiquettes, ['achat', 'client', 'urgent', '+2']);
  assert.equal(vue.titreEtiquettes, 'achat, client, urgent, doc, réunion');
  assert.deepEqual([vue.duree, vue.role, vue.tabindex], ['4 h', 'button', 0]);
  assert.equal(vue.pastille, null);

  const longue = await carte(planning.taches.find((t) => t.titre === 'Campagne d\'essais longue durée').id);
  assert.deepEqual([longue.echeance, longue.echeanceTitre], ['⏳ 13/05', 'Échéance : mer. 13 mai']);

  const sansDuree = planning.taches.find((t) => t.duree_h === null && t.placement?.type === 'jour' && t.placement.date >= LUNDI && t.placement.date <= JOURS[6]);
  const vueSansDuree = await carte(sansDuree.id);
  assert.deepEqual([vueSansDuree.duree, vueSansDuree.dureeTitre], ['? h', 'Durée non renseignée']);

  const dependante = planning.taches[3];
  const vueDependante = await carte(dependante.id);
  assert.deepEqual([vueDependante.dependance, vueDependante.dependanceTitre], ['⛓', 'Dépend de 1 tâche']);
  // Screen readers hear it too, after the visible text; two links make it plural.
  const lecteur = (id) => page.$eval(`.postit[data-id="${id}"] > .lecteur`, (l) => l.textContent);
  assert.match(await lecteur(dependante.id), /, Dépend de 1 tâche$/);
  const deuxLiens = structuredClone(planning);
  deuxLiens.taches[3].dependances.push(deuxLiens.taches[0].id);
  await afficher({ vue: 'equipe' }, {}, deuxLiens);
  assert.match(await lecteur(dependante.id), /, Dépend de 2 tâches$/);
  await afficher({ vue: 'equipe', selection: planning.taches[2].id });
  assert.match((await carte(planning.taches[2].id)).classes, /\bselection\b/);

  const ines1 = planning.taches.find((t) => t.titre === 'Relancer le fournisseur');
  const vueInes = await carte(ines1.id);
  assert.equal(vueInes.pastille, '!');
  assert.equal(vueInes.pastilleAria, '1 alerte');
  assert.equal(vueInes.infobulle, 'Placée un jour d\'absence de Inès (lun. 11)');

  // The same task is turned by the same small angle at every render, and in every view.
  await afficher({ vue: 'projet' });
  assert.equal((await carte(devis.id)).rotation, vue.rotation);
  assert.match(vue.rotation, /^-?(0|0\.4|0\.8|1\.2)deg$/);
  // Compact cards (the week band, the "to schedule" cell) carry no tags.
  const compacte = await page.$eval('[data-cible="afaire"] .postit', (p) => [p.classList.contains('compact'), p.querySelectorAll('.etiquette').length]);
  assert.deepEqual(compacte, [true, 0]);

  // On the board a card waiting for an unfinished dependency says so.
  await afficher({ vue: 'kanban' });
  const attente = await carte(dependante.id);
  assert.deepEqual([attente.dependance, attente.dependanceTitre], ['⛓ en attente', 'En attente : dépend de 1 tâche']);
});

test('un titre hostile s’affiche comme du texte et ne s’exécute jamais', async () => {
  const hostile = '<img src=x onerror="window.__pirate=1"><script>window.__pirate=2</script> & "quotes"';
  const copie = structuredClone(planning);
  const tache = nouvelleTache({ titre: hostile, projet: copie.projets[0].id, personne: hugo.id, placement: placementJour(JOUR), etiquettes: ['<b>gras</b>'] });
  copie.taches.push(tache);
  copie.projets[0].nom = '<i>Banc</i>';
  for (const vue of ['equipe', 'projet', 'kanban']) {
    await afficher({ vue }, {}, copie);
    const rendu = await page.$eval(`.postit[data-id="${tache.id}"]`, (p, hostile) => ({
      titre: p.querySelector('.postit-titre').textContent, etiquette: p.querySelector('.etiquette').textContent,
      // The card is named by its text: the title and the project read as written.
      nom: [p.textContent.includes(hostile), p.textContent.includes('<i>Banc</i>')], balises: p.querySelectorAll('img, script, b, i').length,
    }), hostile);
    assert.deepEqual(rendu, { titre: hostile, etiquette: '<b>gras</b>', nom: [true, true], balises: 0 }, vue);
  }
  assert.equal(await page.$$eval('#plateau img, #plateau script', (es) => es.length), 0);
  assert.equal(await page.evaluate(() => window.__pirate), undefined);
});

test('en anglais la grille parle anglais', async () => {
  await afficher({ vue: 'equipe' }, { langue: 'en' });
  assert.deepEqual(await textes('.entete-jour strong'), ['Mon 11', 'Tue 12', 'Wed 13', 'Thu 14', 'Fri 15', 'Sat 16', 'Sun 17']);
  assert.equal(await texte(`${cas(camille.id, '2026-05-14')} .indispo-texte`), 'Holiday · Ascension Day');
  assert.equal(await texte(`${cas(lucas.id, '2026-05-13')} .indispo-texte`), 'Absent in the morning');
  assert.equal(await texte('.entete.coin'), 'Team');
  const demi = planning.taches.find((t) => t.duree_h === 0.5 && t.placement?.date === LUNDI)
    ?? planning.taches.find((t) => t.duree_h === 0.5 && t.placement?.type === 'jour' && t.placement.date <= ajouterJours(LUNDI, 6));
  if (demi) assert.equal(await texte(`.postit[data-id="${demi.id}"] .duree`), '0.5 h');
  // A whole-day absence is worded by the catalogue, like the half days.
  assert.equal(await texte(`${cas(ines.id, LUNDI)} .indispo-texte`), EN['grille.absent']);
  await afficher({ vue: 'equipe', echelle: 'semaine' }, { langue: 'en' });
  assert.deepEqual(await textes(`[data-cible="semaine"][data-ligne="${lucas.id}"][data-debut="${LUNDI}"] .indispo-texte`),
    ['Absent · 0.5 d', 'Holidays on Thu 14 (Ascension Day) and Fri 15 (Pont de l\'Ascension)']);
  assert.equal(await texte(`[data-cible="semaine"][data-ligne="${sarah.id}"][data-debut="2026-05-25"] .indispo-texte`), 'Holiday on Mon 25 (Whit Monday)');
});

test('les styles passent par la feuille et les propriétés, la police est chargée, rien n’est refusé', async () => {
  await afficher({ vue: 'equipe' });
  const tache = planning.taches.find((t) => t.personne === camille.id && t.placement?.date === LUNDI && t.statut !== 'fait');
  const projet = planning.projets.find((p) => p.id === tache.projet);
  const style = await page.$eval(`.postit[data-id="${tache.id}"]`, (p) => {
    const calcule = getComputedStyle(p);
    return { fond: calcule.backgroundColor, transform: calcule.transform, police: calcule.fontFamily };
  });
  const hex = projet.couleur.slice(1).match(/../g).map((x) => Number.parseInt(x, 16));
  const [r, v, b] = style.fond.match(/\d+/g).map(Number);
  assert.ok(Math.abs(r - hex[0]) <= 2 && Math.abs(v - hex[1]) <= 2 && Math.abs(b - hex[2]) <= 2, `${style.fond} ≠ ${projet.couleur}`);
  assert.match(style.police, /Atkinson Hyperlegible/);
  assert.ok(await page.evaluate(() => document.fonts.check('700 16px "Atkinson Hyperlegible"')));
  assert.ok(await page.evaluate(() => [...document.fonts].some((f) => f.family.includes('Atkinson') && f.status === 'loaded')));
  assert.deepEqual(page.violations, []);
  assert.deepEqual(page.erreurs, []);
});

test('à 800 × 500 la page tient dans la fenêtre et seule la zone du planning défile', async () => {
  const petite = await nouvellePage(navigateur, { largeur: 800, hauteur: 500 });
  try {
    await ouvrirPageRendu(petite, serveur.adresse);
    for (const affichage of [{ vue: 'equipe' }, { vue: 'projet' }, { vue: 'kanban' }, { vue: 'equipe', tableau: true }]) {
      await petite.evaluate(([pl, a, j]) => window.essai.afficher(pl, a, j, {}), [planning, { debut: LUNDI, echelle: 'jour', ...affichage }, JOUR]);
      const mesures = await petite.evaluate(() => {
        const plateau = document.getElementById('plateau').getBoundingClientRect();
        return {
          largeur: document.documentElement.scrollWidth, hauteur: document.documentElement.scrollHeight,
          plateau: plateau.height, message: document.getElementById('message').getBoundingClientRect().bottom,
        };
      });
      assert.ok(mesures.largeur <= 800 && mesures.hauteur <= 500, JSON.stringify(mesures));
      assert.ok(mesures.plateau > 250, `zone du planning trop basse : ${mesures.plateau}`);
      assert.ok(mesures.message <= 500);
    }
    assert.deepEqual(petite.violations, []);
    assert.deepEqual(petite.erreurs, []);
  } finally {
    await petite.context().close();
  }
});

test('l’application imprime sa vue Équipe comme la page exportée : en-tête et jours sur chaque page, chaque personne entière', async () => {
  const equipe = planningEquipeImpression();
  const dossier = mkdtempSync(path.join(tmpdir(), 'ostrel-impression-app-'));
  try {
    await afficher({ vue: 'equipe' }, {}, equipe);
    const pdf = path.join(dossier, 'equipe.pdf');
    await page.pdf({ path: pdf, format: 'A4', preferCSSPageSize: true, printBackground: true });
    verifierImpression(pagesDuPdf(pdf), equipe, {
      moteur: 'application', entete: ['Équipe imprimée', 'Semaine 20 · 11 – 17 mai', 'Vue Équipe', 'Imprimé le 12 mai 2026'],
    });
    assert.deepEqual(page.violations, []);
    assert.deepEqual(page.erreurs, []);
  } finally {
    rmSync(dossier, { recursive: true, force: true });
  }
});
