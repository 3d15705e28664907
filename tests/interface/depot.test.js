// The drop rules, one table of cases per view and scale: what a drop makes of a task, which
// cells light up, what a task created on a cell receives, and the order of a cell.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { choisirLangue, t } from '../../interface/i18n/i18n.js';
import {
  planningVide, nouvellePersonne, nouveauProjet, nouvelleTache, placementJour, placementSemaine,
} from '../../interface/noyau/modele.js';
import { calculerDepot, cibleAcceptee, nouvelleTacheSur, nouvelOrdre, caseOrdonnable } from '../../interface/interactions/depot.js';

choisirLangue('fr');

// Monday 2026-05-11; the week starts on Monday.
const LUNDI = '2026-05-11';
const MERCREDI = '2026-05-13';
const LUNDI_SUIVANT = '2026-05-18';

const p = planningVide('Dépôts');
const alice = nouvellePersonne({ nom: 'Alice Martin' });
const bruno = nouvellePersonne({ nom: 'Bruno Petit' });
const moteur = nouveauProjet({ nom: 'Moteur' });
const site = nouveauProjet({ nom: 'Site' });
p.personnes.push(alice, bruno);
p.projets.push(moteur, site);
const surMercredi = nouvelleTache({ titre: 'Mercredi', projet: moteur.id, personne: alice.id, placement: placementJour(MERCREDI) });
const dansSemaine = nouvelleTache({ titre: 'Semaine', projet: moteur.id, personne: alice.id, placement: placementSemaine(LUNDI) });
const sansDate = nouvelleTache({ titre: 'Sans date', projet: moteur.id, personne: alice.id });
const personne0 = nouvelleTache({ titre: 'Personne', projet: moteur.id });
p.taches.push(surMercredi, dansSemaine, sansDate, personne0);

const jour = (ligne, date) => ({ cible: 'jour', ligne, date, debut: null, statut: null, ids: [], avant: null });
const bande = (ligne, debut) => ({ cible: 'bande', ligne, date: null, debut, statut: null, ids: [], avant: null });
const semaine = (ligne, debut) => ({ cible: 'semaine', ligne, date: null, debut, statut: null, ids: [], avant: null });
const afaire = (ligne) => ({ cible: 'afaire', ligne, date: null, debut: null, statut: null, ids: [], avant: null });
const panneau = { cible: 'panneau', ligne: null, date: null, debut: null, statut: null, ids: [], avant: null };
const kanban = (statut) => ({ cible: 'kanban', ligne: null, date: null, debut: null, statut, ids: [], avant: null });

const J = (date) => ({ type: 'jour', date });
const S = (debut) => ({ type: 'semaine', debut });

function verifier(cas, vue, echelle) {
  for (const [nom, tache, cible, attendu] of cas) {
    assert.deepEqual(calculerDepot(p, tache, cible, { vue, echelle }), attendu, nom);
  }
}

describe('ce que fait un dépôt', () => {
  test('vue Équipe, échelle jour', () => verifier([
    ['sans case', surMercredi, null, { refus: t('depot.pasDeCase') }],
    ['vers un autre jour', surMercredi, jour(alice.id, LUNDI), { personne: alice.id, placement: J(LUNDI) }],
    ['vers une autre personne, même jour', surMercredi, jour(bruno.id, MERCREDI), { personne: bruno.id, placement: J(MERCREDI) }],
    ['sur sa propre case', surMercredi, jour(alice.id, MERCREDI), { inchange: true }],
    ['dans la bande de la semaine', surMercredi, bande(alice.id, LUNDI), { personne: alice.id, placement: S(LUNDI) }],
    ['de la bande à sa bande', dansSemaine, bande(alice.id, LUNDI), { inchange: true }],
    ['de la bande à un jour', dansSemaine, jour(bruno.id, MERCREDI), { personne: bruno.id, placement: J(MERCREDI) }],
    ['une tâche sans date sur un jour', sansDate, jour(alice.id, LUNDI), { personne: alice.id, placement: J(LUNDI) }],
    ['une tâche sans personne reçoit celle de la ligne', personne0, jour(bruno.id, LUNDI), { personne: bruno.id, placement: J(LUNDI) }],
    ['vers le panneau : même personne, sans date', surMercredi, panneau, { personne: alice.id, placement: null }],
    ['une tâche sans date vers le panneau', sansDate, panneau, { inchange: true }],
    ['une case « à planifier » hors de la vue Projet', surMercredi, afaire(moteur.id), { refus: t('depot.inconnue') }],
  ], 'equipe', 'jour'));

  test('vue Équipe, échelle semaine : une case de sa semaine garde le jour', () => verifier([
    ['même semaine, autre personne : le mercredi reste', surMercredi, semaine(bruno.id, LUNDI), { personne: bruno.id, placement: J(MERCREDI) }],
    ['même semaine, même personne', surMercredi, semaine(alice.id, LUNDI), { inchange: true }],
    ['autre semaine : placement dans la semaine', surMercredi, semaine(alice.id, LUNDI_SUIVANT), { personne: alice.id, placement: S(LUNDI_SUIVANT) }],
    ['une tâche de la semaine vers une autre semaine', dansSemaine, semaine(bruno.id, LUNDI_SUIVANT), { personne: bruno.id, placement: S(LUNDI_SUIVANT) }],
    ['une tâche sans date sur une semaine', sansDate, semaine(alice.id, LUNDI), { personne: alice.id, placement: S(LUNDI) }],
  ], 'equipe', 'semaine'));

  test('vue Personne : les mêmes règles que l’équipe', () => verifier([
    ['vers un autre jour', surMercredi, jour(alice.id, LUNDI), { personne: alice.id, placement: J(LUNDI) }],
    ['vers le panneau', dansSemaine, panneau, { personne: alice.id, placement: null }],
  ], 'personne', 'jour'));

  test('vue Projet, échelle jour : le post-it reste sur la ligne de son projet', () => verifier([
    ['un autre jour de sa ligne : la personne est gardée', surMercredi, jour(moteur.id, LUNDI), { personne: alice.id, placement: J(LUNDI) }],
    ['la ligne d’un autre projet', surMercredi, jour(site.id, LUNDI), { refus: t('depot.ligneProjet') }],
    ['la case « à planifier » de sa ligne', surMercredi, afaire(moteur.id), { personne: alice.id, placement: null }],
    ['la case « à planifier » d’un autre projet', surMercredi, afaire(site.id), { refus: t('depot.ligneProjet') }],
    ['sans personne, sur un jour', personne0, jour(moteur.id, LUNDI), { refus: t('depot.sansPersonne') }],
    ['sans personne, sur sa case « à planifier »', personne0, afaire(moteur.id), { inchange: true }],
    ['la bande de sa ligne', surMercredi, bande(moteur.id, LUNDI), { personne: alice.id, placement: S(LUNDI) }],
    ['le panneau', surMercredi, panneau, { personne: alice.id, placement: null }],
  ], 'projet', 'jour'));

  test('vue Projet, échelle semaine', () => verifier([
    ['sa semaine garde le jour', surMercredi, semaine(moteur.id, LUNDI), { inchange: true }],
    ['une autre semaine', surMercredi, semaine(moteur.id, LUNDI_SUIVANT), { personne: alice.id, placement: S(LUNDI_SUIVANT) }],
    ['sans personne', personne0, semaine(moteur.id, LUNDI), { refus: t('depot.sansPersonne') }],
  ], 'projet', 'semaine'));
});

describe('les cases qui s’allument', () => {
  test('une table par vue', () => {
    const cas = [
      ['equipe', surMercredi, null, false],
      ['equipe', surMercredi, jour(bruno.id, LUNDI), true],
      ['equipe', surMercredi, bande(bruno.id, LUNDI), true],
      ['equipe', surMercredi, semaine(bruno.id, LUNDI), true],
      ['equipe', surMercredi, panneau, true],
      ['equipe', surMercredi, afaire(moteur.id), false],
      ['equipe', surMercredi, kanban('fait'), false],
      ['personne', surMercredi, jour(alice.id, LUNDI), true],
      ['projet', surMercredi, jour(moteur.id, LUNDI), true],
      ['projet', surMercredi, jour(site.id, LUNDI), false],
      ['projet', surMercredi, afaire(moteur.id), true],
      ['projet', personne0, jour(moteur.id, LUNDI), false],
      ['projet', personne0, afaire(moteur.id), true],
      ['projet', personne0, panneau, true],
      ['kanban', surMercredi, kanban('en_cours'), true],
      ['kanban', surMercredi, kanban('a_faire'), false],
      ['kanban', surMercredi, panneau, false],
      ['kanban', surMercredi, jour(alice.id, LUNDI), false],
    ];
    for (const [vue, tache, cible, attendu] of cas) {
      assert.equal(cibleAcceptee(tache, cible, vue), attendu, `${vue} ${tache.titre} ${cible?.cible} ${cible?.statut ?? ''}`);
    }
  });
});

describe('la tâche créée sur une case', () => {
  test('une table par vue', () => {
    const defaut = moteur.id;
    const cas = [
      ['equipe', null, { projet: defaut, personne: null, placement: null }],
      ['equipe', panneau, { projet: defaut, personne: null, placement: null }],
      ['equipe', jour(bruno.id, LUNDI), { projet: defaut, personne: bruno.id, placement: J(LUNDI) }],
      ['equipe', bande(bruno.id, LUNDI), { projet: defaut, personne: bruno.id, placement: S(LUNDI) }],
      ['equipe', semaine(alice.id, LUNDI_SUIVANT), { projet: defaut, personne: alice.id, placement: S(LUNDI_SUIVANT) }],
      ['equipe', jour('p-inconnue0000000', LUNDI), { refus: t('depot.inconnue') }],
      ['equipe', afaire(moteur.id), { refus: t('depot.inconnue') }],
      ['projet', jour(site.id, LUNDI), { projet: site.id, personne: null, placement: null }],
      ['projet', afaire(site.id), { projet: site.id, personne: null, placement: null }],
      ['projet', jour(alice.id, LUNDI), { refus: t('depot.inconnue') }],
    ];
    for (const [vue, cible, attendu] of cas) {
      assert.deepEqual(nouvelleTacheSur(p, cible, { vue, projetParDefaut: defaut }), attendu, `${vue} ${cible?.cible}`);
    }
  });
});

describe('l’ordre d’une case', () => {
  test('nouvelOrdre insère avant le voisin, ou à la fin', () => {
    const cas = [
      [['a', 'b', 'c'], 'c', 'a', ['c', 'a', 'b']],
      [['a', 'b', 'c'], 'a', null, ['b', 'c', 'a']],
      [['a', 'b', 'c'], 'a', 'c', ['b', 'a', 'c']],
      [['a', 'b'], 'x', 'b', ['a', 'x', 'b']],
      [['a', 'b'], 'a', 'a', ['b', 'a']],
      [['a', 'b'], 'a', 'inconnu', ['b', 'a']],
      [[], 'a', null, ['a']],
    ];
    for (const [ids, id, avant, attendu] of cas) assert.deepEqual(nouvelOrdre(ids, id, avant), attendu, `${id} avant ${avant}`);
  });

  test('seules les cases de jour, de bande, « à planifier » et le panneau se rangent à la main', () => {
    assert.deepEqual(['jour', 'bande', 'semaine', 'afaire', 'panneau', 'kanban'].map((cible) => caseOrdonnable({ cible })),
      [true, true, false, true, true, false]);
    assert.equal(caseOrdonnable(null), false);
  });
});
