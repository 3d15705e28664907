// The display shared by the application and the exported page: period, view, filters, search
// and what is dimmed, each change returning only what changes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { choisirLangue } from '../../interface/i18n/i18n.js';
import { planningVide, nouvellePersonne, nouveauProjet } from '../../interface/noyau/modele.js';
import {
  COULEURS_PAR_DEFAUT, kanbanSeul, ongletAffiche, choisirVue, choisirEchelle, choisirMode, decaler, revenirA,
  choisirPersonne, voirPersonneRapide, voirPersonne, filtrerPersonneKanban, tableauPersonne, tableauProjet, colorerPar,
  tousLesProjets, basculerProjet, basculerFaites, montrerTache, montrerOnglet, basculerPanneau, chercher, filtresDe,
  RESULTATS_PAR_LOT, resultatsSuivants,
} from '../../interface/noyau/affichage.js';

const etat = (autres = {}) => ({
  vue: 'equipe', echelle: 'jour', mode: 'postit', debut: '2026-05-11', tableau: false, personneVue: null, personneKanban: null,
  vueAvantPersonne: null, projets: null, masquerFaites: false, couleurPar: { ...COULEURS_PAR_DEFAUT }, selection: null,
  onglet: 'alertes', panneauOuvert: true, recherche: '', ...autres,
});

function planning() {
  const p = planningVide('Essai');
  const ancienne = nouvellePersonne({ nom: 'Ancienne' });
  ancienne.archivee = true;
  const vieux = nouveauProjet({ nom: 'Vieux' });
  vieux.archive = true;
  p.personnes.push(ancienne, nouvellePersonne({ nom: 'Ana Lima' }), nouvellePersonne({ nom: 'Hugo Roy' }));
  p.projets.push(nouveauProjet({ nom: 'Banc' }), vieux, nouveauProjet({ nom: 'Site' }));
  return p;
}

test('la période avance d’une semaine ou de quatre et revient à la semaine du jour', () => {
  for (const [echelle, pas, debut] of [['jour', 1, '2026-05-18'], ['jour', -1, '2026-05-04'], ['semaine', 1, '2026-06-08'], ['semaine', '-1', '2026-04-13'], ['jour', 'x', '2026-05-11']]) {
    assert.deepEqual(decaler(etat({ echelle }), pas), { debut }, `${echelle} ${pas}`);
  }
  assert.deepEqual(revenirA(planningVide('V'), '2026-05-14'), { debut: '2026-05-11' });
  assert.deepEqual([choisirEchelle('semaine'), choisirEchelle('mois'), choisirMode('calcule'), choisirMode('auto')],
    [{ echelle: 'semaine' }, { echelle: 'jour' }, { mode: 'calcule' }, { mode: 'postit' }]);
});

test('changer de vue quitte le tableau de bord et oublie la vue d’avant le coup d’œil ; une vue inconnue ne change rien', () => {
  assert.deepEqual(choisirVue(etat({ tableau: true, vueAvantPersonne: 'projet' }), 'kanban'), { vue: 'kanban', vueAvantPersonne: null, tableau: false });
  assert.deepEqual(choisirVue(etat(), 'tableau'), {});
  assert.deepEqual([kanbanSeul(etat({ vue: 'kanban' })), kanbanSeul(etat({ vue: 'kanban', tableau: true })), kanbanSeul(etat())], [true, false, false]);
});

test('un coup d’œil sur une personne se referme par sa puce, sur la vue quittée', () => {
  const depart = etat({ vue: 'projet' });
  const vu = { ...depart, ...voirPersonneRapide(depart, 'p1') };
  assert.deepEqual([vu.vue, vu.vueAvantPersonne, vu.personneVue], ['personne', 'projet', 'p1']);
  assert.deepEqual(choisirPersonne(vu, 'p1'), { vue: 'projet', vueAvantPersonne: null });
  assert.deepEqual(choisirPersonne(vu, 'p2'), { personneVue: 'p2' });
  assert.deepEqual(choisirPersonne(etat({ vue: 'personne', personneVue: 'p1' }), 'p1'), { vue: 'equipe', vueAvantPersonne: null },
    'sans vue quittée, la puce revient à la vue Équipe que son infobulle annonce');
  assert.deepEqual(voirPersonne('p3'), { vue: 'personne', tableau: false, personneVue: 'p3' });
  assert.deepEqual([filtrerPersonneKanban(etat(), 'p1'), filtrerPersonneKanban(etat({ personneKanban: 'p1' }), 'p1')], [{ personneKanban: 'p1' }, { personneKanban: null }]);
  assert.deepEqual(tableauPersonne('p1'), { tableau: false, vue: 'personne', vueAvantPersonne: null, personneVue: 'p1' });
  assert.deepEqual(tableauProjet('j1').projets, new Set(['j1']));
});

test('le filtre de projets s’ajoute et se retire projet par projet, et retirer le dernier montre tout', () => {
  let e = etat();
  for (const [id, attendu] of [['j1', ['j1']], ['j2', ['j1', 'j2']], ['j1', ['j2']], ['j2', null]]) {
    e = { ...e, ...basculerProjet(e, id) };
    assert.deepEqual(e.projets && [...e.projets], attendu, id);
  }
  assert.deepEqual(tousLesProjets(), { projets: null });
  const avant = etat();
  assert.deepEqual(colorerPar(avant, 'personne').couleurPar, { ...COULEURS_PAR_DEFAUT, equipe: 'personne' });
  assert.deepEqual(colorerPar(avant, 'rouge').couleurPar.equipe, 'projet');
  assert.deepEqual(avant.couleurPar, COULEURS_PAR_DEFAUT, 'l’état donné ne change pas');
  assert.deepEqual([basculerFaites(etat()), basculerFaites(etat({ masquerFaites: true }))], [{ masquerFaites: true }, { masquerFaites: false }]);
});

test('aller à une tâche lève le filtre ou le masque qui la cacherait', () => {
  const tache = { projet: 'j1', statut: 'fait' };
  for (const [autres, attendu] of [
    [{}, {}],
    [{ projets: new Set(['j2']) }, { projets: null }],
    [{ projets: new Set(['j1']) }, {}],
    [{ masquerFaites: true }, { masquerFaites: false }],
  ]) assert.deepEqual(montrerTache(etat(autres), tache), attendu, JSON.stringify(autres));
  assert.deepEqual(montrerTache(etat({ masquerFaites: true }), { projet: 'j1', statut: 'a_faire' }), {});
});

test('le panneau montre un onglet de liste seulement sans fiche ni écran, et son bouton le referme', () => {
  for (const [autres, attendu] of [
    [{}, 'alertes'], [{ panneauOuvert: false }, null], [{ selection: 't1' }, null], [{ apropos: true }, null], [{ exporter: {} }, null],
    [{ onglet: 'resultats' }, 'alertes'], [{ onglet: 'resultats', recherche: ' ana ' }, 'resultats'], [{ onglet: 'afaire' }, 'afaire'],
  ]) assert.equal(ongletAffiche(etat(autres)), attendu, JSON.stringify(autres));
  assert.deepEqual(basculerPanneau(etat(), 'alertes'), { panneauOuvert: false });
  assert.deepEqual(basculerPanneau(etat({ selection: 't1' }), 'alertes'), montrerOnglet('alertes'));
  assert.deepEqual(montrerOnglet('afaire'), { onglet: 'afaire', panneauOuvert: true, selection: null, apropos: false, exporter: null });
});

test('la recherche ouvre ses résultats aux premières lettres, rend l’onglet en se vidant et repart du premier lot de lignes', () => {
  for (const [autres, texte, attendu] of [
    [{ panneauOuvert: false }, 'an', { recherche: 'an', onglet: 'resultats', panneauOuvert: true }],
    [{ recherche: 'an', onglet: 'afaire' }, 'ana', { recherche: 'ana' }],
    [{ selection: 't1' }, 'an', { recherche: 'an' }],
    [{ apropos: true }, 'an', { recherche: 'an' }],
    [{}, '   ', { recherche: '   ' }],
    [{ recherche: 'an', onglet: 'resultats' }, '', { recherche: '', onglet: 'afaire' }],
    [{ recherche: 'an', onglet: 'alertes' }, ' ', { recherche: ' ' }],
  ]) {
    assert.deepEqual(chercher(etat({ resultatsMontres: 3 * RESULTATS_PAR_LOT, ...autres }), texte, 'afaire'),
      { ...attendu, resultatsMontres: RESULTATS_PAR_LOT }, `${JSON.stringify(autres)} « ${texte} »`);
  }
  assert.deepEqual(resultatsSuivants(etat({})), { resultatsMontres: 2 * RESULTATS_PAR_LOT });
  assert.deepEqual(resultatsSuivants(etat({ resultatsMontres: 2 * RESULTATS_PAR_LOT })), { resultatsMontres: 3 * RESULTATS_PAR_LOT });
});

test('la ligne des filtres : une puce par personne active selon la vue, les projets actifs, les projets hors filtre estompés', () => {
  choisirLangue('fr');
  const p = planning();
  const [, ana, hugo] = p.personnes;
  const [banc, , site] = p.projets;
  const personnes = (e) => filtresDe(p, e).personnes.map(({ personne, action, actif, presse, titre, lecteur, nom }) => [personne.nom, action, actif, presse, titre, lecteur, nom]);

  assert.deepEqual(personnes(etat()), [
    ['Ana Lima', 'voir-personne-rapide', false, false, 'Voir le planning de Ana Lima', 'Voir le planning de Ana Lima', false],
    ['Hugo Roy', 'voir-personne-rapide', false, false, 'Voir le planning de Hugo Roy', 'Voir le planning de Hugo Roy', false],
  ]);
  assert.deepEqual(personnes(etat({ vue: 'kanban', personneKanban: ana.id })).map((x) => x.slice(1, 6)), [
    ['filtre-personne-kanban', true, true, "Toute l'équipe", "Toute l'équipe"],
    ['filtre-personne-kanban', false, true, 'Seulement les tâches de Hugo Roy', 'Seulement les tâches de Hugo Roy'],
  ]);
  assert.deepEqual(personnes(etat({ vue: 'personne', personneVue: hugo.id, vueAvantPersonne: 'projet' })).map((x) => x.slice(1)), [
    ['choisir-personne', false, true, 'Voir Ana Lima', null, true],
    ['choisir-personne', true, true, 'Revenir à la vue Projet', null, true],
  ]);
  assert.equal(personnes(etat({ vue: 'personne', personneVue: hugo.id }))[1][4], 'Voir Hugo Roy', 'sans vue quittée, la puce ne promet pas d’y revenir');

  const projets = (e) => filtresDe(p, e).projets;
  assert.deepEqual(projets(etat()), { tous: true, liste: [{ projet: banc, actif: false, estompe: false }, { projet: site, actif: false, estompe: false }] });
  assert.deepEqual(projets(etat({ projets: new Set([banc.id]) })), { tous: false, liste: [{ projet: banc, actif: true, estompe: false }, { projet: site, actif: false, estompe: true }] });
  assert.equal(projets(etat({ vue: 'personne' })), null);

  assert.equal(filtresDe(p, etat()).legende, null);
  assert.deepEqual(filtresDe(p, etat({ couleurPar: { ...COULEURS_PAR_DEFAUT, equipe: 'personne' } })).legende, [ana, hugo]);
  assert.equal(filtresDe(p, etat({ vue: 'personne', couleurPar: { ...COULEURS_PAR_DEFAUT, personne: 'personne' } })).legende, null);
  assert.deepEqual([filtresDe(p, etat()).couleur, filtresDe(p, etat({ masquerFaites: true })).masquerFaites], ['projet', true]);
});
