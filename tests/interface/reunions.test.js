import { test } from 'node:test';
import assert from 'node:assert/strict';
import { choisirLangue } from '../../interface/i18n/i18n.js';
import {
  planningVide, nouvellePersonne, nouveauProjet, nouvelleTache, placementJour, placementSemaine, debutDePlacement as debutDe,
} from '../../interface/noyau/modele.js';
import {
  CLES_CATEGORIES, categories, nomReunionPropose, resumeTache, nouvelleReunion, reunionsRecentes, derniereReunion,
  ecartOuvre, changementsDepuis, texteEcart, reperes, planningDeReunion, rienDepuis,
} from '../../interface/noyau/reunions.js';
import { planningReunions, ORDRE_REUNIONS } from '../fixtures/reunions.js';

// March 2025: the 7th is a Friday, the 10th a Monday; no French holiday in the month.
function equipe() {
  const planning = planningVide('Atelier');
  const ana = nouvellePersonne({ nom: 'Ana Lopez' });
  const bob = nouvellePersonne({ nom: 'Bob Martin' });
  const banc = nouveauProjet({ nom: 'Banc de test' });
  planning.personnes.push(ana, bob);
  planning.projets.push(banc);
  return { planning, ana, bob, banc };
}

const reunionDe = (planning, date = '2025-03-07', heure = '10:00', nom = 'Point') =>
  nouvelleReunion(planning, nom, date, heure);

function enLangue(code, corps) {
  choisirLangue(code);
  try { return corps(); } finally { choisirLangue('fr'); }
}

test('le nom proposé donne le jour sans zéro et le mois court de la langue', () => {
  assert.equal(nomReunionPropose('2025-12-11'), 'Réunion du 11 déc.');
  assert.equal(nomReunionPropose('2025-03-05'), 'Réunion du 5 mars');
  assert.equal(enLangue('en', () => nomReunionPropose('2025-03-05')), 'Meeting of 5 Mar');
});

test('les catégories suivent l’ordre d’affichage avec leur libellé dans la langue courante', () => {
  assert.deepEqual(CLES_CATEGORIES, ['ajoutees', 'terminees', 'decalees', 'planifiees', 'retirees', 'reaffectees', 'bloquees', 'supprimees']);
  assert.deepEqual(categories()[4], ['retirees', 'Retirées du planning']);
  assert.deepEqual(enLangue('en', () => categories().map(([, libelle]) => libelle)),
    ['New', 'Completed', 'Moved', 'Scheduled', 'Removed from the schedule', 'Reassigned', 'Blocked', 'Deleted']);
});

test('une réunion garde un résumé de chaque tâche, sans rien d’autre et sans partage avec la tâche', () => {
  const { planning, ana, banc } = equipe();
  const tache = nouvelleTache({
    titre: 'Câbler', projet: banc.id, personne: ana.id, placement: placementJour('2025-03-10'), duree_h: 3,
    echeance: '2025-03-14', description: 'secret', etiquettes: ['achat'], priorite: 'haute',
  });
  planning.taches.push(tache, nouvelleTache({ titre: 'Autre', projet: banc.id }));
  const reunion = nouvelleReunion(planning, '  Cafe\u0301 du lundi ', '2025-03-07', '09:05');

  assert.match(reunion.id, /^r-[a-z0-9]{16}$/);
  assert.deepEqual(Object.keys(reunion), ['id', 'nom', 'date', 'heure', 'taches']);
  assert.equal(reunion.nom, 'Café du lundi');
  assert.equal(reunion.nom, reunion.nom.normalize('NFC'));
  assert.deepEqual([reunion.date, reunion.heure], ['2025-03-07', '09:05']);
  assert.deepEqual(reunion.taches.map((r) => r.titre), ['Câbler', 'Autre']);
  assert.deepEqual(Object.keys(reunion.taches[0]), ['id', 'titre', 'projet', 'personne', 'placement', 'statut', 'duree_h', 'echeance']);
  assert.deepEqual(reunion.taches[0], resumeTache(tache));

  tache.placement.date = '2025-03-11';
  assert.equal(reunion.taches[0].placement.date, '2025-03-10');
});

test('les réunions se classent par date puis heure, les ex aequo dans l’ordre enregistré', () => {
  const { planning } = equipe();
  assert.equal(derniereReunion(planning), null);
  assert.deepEqual(reunionsRecentes(planning), []);
  const r = (nom, date, heure) => ({ id: `r-${nom}`, nom, date, heure, taches: [] });
  planning.reunions.push(r('a', '2025-03-07', '09:00'), r('b', '2025-03-07', '14:30'), r('c', '2025-03-01', '18:00'),
    r('d', '2025-03-07', '14:30'), r('e', '2025-02-28', '23:59'));
  assert.deepEqual(reunionsRecentes(planning).map((x) => x.nom), ['b', 'd', 'a', 'c', 'e']);
  assert.equal(derniereReunion(planning).nom, 'b');
  assert.deepEqual(planning.reunions.map((x) => x.nom), ['a', 'b', 'c', 'd', 'e']);

  // Ties interleaved with other moments, the meetings the engine suites sort too.
  const entrelacees = planningReunions();
  assert.deepEqual(reunionsRecentes(entrelacees).map((x) => x.nom), ORDRE_REUNIONS);
  assert.equal(derniereReunion(entrelacees).nom, 'R02');
});

test('le début d’un placement est son jour ou le premier jour de sa semaine', () => {
  assert.equal(debutDe(placementJour('2025-03-11')), '2025-03-11');
  assert.equal(debutDe(placementSemaine('2025-03-10')), '2025-03-10');
  assert.equal(debutDe(null), null);
});

test('l’écart se compte en jours ouvrés de l’équipe et s’écrit avec son signe', () => {
  const { planning, ana } = equipe();
  planning.reglages.equipe.feries_ajoutes.push({ date: '2025-03-12', nom: 'Pont' });
  ana.jours_travailles = [1, 2, 3, 4, 5, 6, 7];
  const cas = [
    ['2025-03-07', '2025-03-10', 1, '+1 j', '+1 d'], // vendredi → lundi
    ['2025-03-10', '2025-03-07', -1, '\u22121 j', '\u22121 d'], // lundi → vendredi d'avant
    ['2025-03-08', '2025-03-09', 0, 'déplacée', 'moved'], // samedi → dimanche
    ['2025-03-10', '2025-03-14', 3, '+3 j', '+3 d'], // le mercredi chômé ne compte pas
    ['2025-03-14', '2025-03-11', -2, '\u22122 j', '\u22122 d'],
    ['2025-03-11', '2025-03-11', 0, 'déplacée', 'moved'],
  ];
  for (const [de, a, ecart, fr, en] of cas) {
    assert.equal(ecartOuvre(planning, de, a), ecart, `${de} → ${a}`);
    assert.equal(texteEcart(ecart), fr);
    assert.equal(enLangue('en', () => texteEcart(ecart)), en);
  }
});

// One snapshot, then a series of edits, each aimed at one rule of the comparison.
function scenario() {
  const { planning, ana, bob, banc } = equipe();
  const tache = (titre, champs = {}) => {
    const t = nouvelleTache({ titre, projet: banc.id, ...champs });
    planning.taches.push(t);
    return t;
  };
  const supprimee = tache('Vieille', { statut: 'en_cours' });
  const aPlanifier = tache('À planifier');
  const bloqueeFaite = tache('Bloquée puis faite', { statut: 'bloque', personne: ana.id });
  const rouverte = tache('Rouverte', { statut: 'fait' });
  const enSemaine = tache('Jour puis semaine', { personne: ana.id, placement: placementJour('2025-03-10') });
  const decaleeReaffectee = tache('Décalée', { personne: ana.id, placement: placementJour('2025-03-07') });
  const retiree = tache('Retirée', { personne: bob.id, placement: placementSemaine('2025-03-03') });
  const bloquee = tache('Bloquée', { personne: bob.id });
  const retouchee = tache('Retouchée', { duree_h: 2, echeance: '2025-03-20' });
  const lachee = tache('Lâchée', { personne: bob.id });

  const reunion = reunionDe(planning);

  planning.taches.splice(planning.taches.indexOf(supprimee), 1);
  Object.assign(aPlanifier, { personne: ana.id, placement: placementJour('2025-03-11') });
  bloqueeFaite.statut = 'fait';
  rouverte.statut = 'a_faire';
  enSemaine.placement = placementSemaine('2025-03-10');
  Object.assign(decaleeReaffectee, { personne: bob.id, placement: placementJour('2025-03-10') });
  retiree.placement = null;
  bloquee.statut = 'bloque';
  Object.assign(retouchee, { titre: 'Retouchée (v2)', duree_h: 4, echeance: null, priorite: 'basse', description: 'x', etiquettes: ['y'] });
  lachee.personne = null;
  const nouvelle = tache('Nouvelle', { statut: 'fait', personne: ana.id, placement: placementJour('2025-03-12') });
  const ephemere = tache('Éphémère');
  planning.taches.pop();
  void ephemere;

  return { planning, reunion, ana, bob, banc, supprimee, aPlanifier, bloqueeFaite, rouverte, enSemaine, decaleeReaffectee, retiree, bloquee, retouchee, lachee, nouvelle };
}

test('les changements depuis une réunion se rangent par catégorie, une tâche pouvant être dans plusieurs', () => {
  const s = scenario();
  const changements = changementsDepuis(s.planning, s.reunion);
  assert.deepEqual(Object.keys(changements), [...CLES_CATEGORIES, 'nombre']);
  assert.deepEqual(changements.ajoutees, [{ id: s.nouvelle.id }]);
  assert.deepEqual(changements.terminees, [{ id: s.bloqueeFaite.id }]);
  assert.deepEqual(changements.decalees, [{ id: s.decaleeReaffectee.id, de: '2025-03-07', a: '2025-03-10', ecart: 1 }]);
  assert.deepEqual(changements.planifiees, [{ id: s.aPlanifier.id, a: '2025-03-11' }]);
  assert.deepEqual(changements.retirees, [{ id: s.retiree.id, de: '2025-03-03' }]);
  assert.deepEqual(changements.reaffectees, [
    { id: s.aPlanifier.id, de: null, a: s.ana.id },
    { id: s.decaleeReaffectee.id, de: s.ana.id, a: s.bob.id },
    { id: s.lachee.id, de: s.bob.id, a: null },
  ]);
  assert.deepEqual(changements.bloquees, [{ id: s.bloquee.id }]);
  assert.deepEqual(changements.supprimees, [{ id: s.supprimee.id, titre: 'Vieille', projet: s.banc.id }]);
  assert.equal(changements.nombre, 8);
});

test('sans aucune modification, aucune catégorie n’a d’entrée', () => {
  const { planning, reunion } = scenario();
  const changements = changementsDepuis(planning, reunionDe(planning, '2025-03-12'));
  for (const cle of CLES_CATEGORIES) assert.deepEqual(changements[cle], [], cle);
  assert.equal(changements.nombre, 0);
  assert.ok(changementsDepuis(planning, reunion).nombre > 0);
});

test('les repères d’une tâche viennent dans l’ordre d’importance, une tâche supprimée n’en a pas', () => {
  const s = scenario();
  const marques = reperes(changementsDepuis(s.planning, s.reunion));
  assert.deepEqual(marques.get(s.aPlanifier.id), ['planifiée', 'réaffectée']);
  assert.deepEqual(marques.get(s.decaleeReaffectee.id), ['+1 j', 'réaffectée']);
  assert.deepEqual(marques.get(s.lachee.id), ['non affectée']);
  assert.deepEqual(marques.get(s.nouvelle.id), ['nouveau']);
  assert.deepEqual(marques.get(s.bloqueeFaite.id), ['fait']);
  assert.deepEqual(marques.get(s.retiree.id), ['sans date']);
  assert.deepEqual(marques.get(s.bloquee.id), ['bloquée']);
  for (const tache of [s.supprimee, s.rouverte, s.enSemaine, s.retouchee]) assert.equal(marques.has(tache.id), false, tache.titre);
  assert.deepEqual(enLangue('en', () => reperes(changementsDepuis(s.planning, s.reunion)).get(s.aPlanifier.id)), ['scheduled', 'reassigned']);
});

test('le planning tel qu’il était reprend les résumés sur l’équipe et les projets d’aujourd’hui', () => {
  const { planning, ana, bob, banc } = equipe();
  const autre = nouveauProjet({ nom: 'Projet disparu' });
  planning.projets.push(autre);
  const gardee = nouvelleTache({ titre: 'Gardée', projet: banc.id, personne: bob.id, placement: placementJour('2025-03-10'), duree_h: 2 });
  const orpheline = nouvelleTache({ titre: 'Orpheline', projet: banc.id, personne: ana.id, placement: placementSemaine('2025-03-10') });
  const horsProjet = nouvelleTache({ titre: 'Hors projet', projet: autre.id });
  const effacee = nouvelleTache({ titre: 'Effacée', projet: banc.id, priorite: 'haute', etiquettes: ['z'], description: 'd' });
  planning.taches.push(gardee, orpheline, horsProjet, effacee);
  const reunion = reunionDe(planning);
  planning.reunions.push(reunion);

  Object.assign(gardee, { titre: 'Gardée (renommée)', duree_h: 5, description: 'notes', priorite: 'basse', etiquettes: ['achat'],
    ordre: 3, statut: 'fait', statut_depuis: '2025-03-11', placement: placementJour('2025-03-12') });
  planning.personnes.splice(planning.personnes.indexOf(ana), 1);
  planning.projets.splice(planning.projets.indexOf(autre), 1);
  planning.taches = planning.taches.filter((t) => t !== effacee && t !== horsProjet && t !== orpheline);
  const avant = structuredClone(planning);

  const passe = planningDeReunion(planning, reunion);
  assert.deepEqual(passe.reunions, []);
  assert.deepEqual(passe.personnes, planning.personnes);
  assert.deepEqual(passe.projets, planning.projets);
  assert.equal(passe.nom, planning.nom);
  assert.deepEqual(passe.taches.map((t) => t.titre), ['Gardée', 'Orpheline', 'Effacée']);
  const [g, o, e] = passe.taches;
  assert.deepEqual(Object.keys(g), Object.keys(nouvelleTache({ titre: 'x', projet: banc.id })));
  assert.deepEqual(
    { titre: g.titre, duree_h: g.duree_h, statut: g.statut, personne: g.personne, placement: g.placement, description: g.description,
      priorite: g.priorite, etiquettes: g.etiquettes, ordre: g.ordre, statut_depuis: g.statut_depuis, dependances: g.dependances },
    { titre: 'Gardée', duree_h: 2, statut: 'a_faire', personne: bob.id, placement: placementJour('2025-03-10'), description: 'notes',
      priorite: 'basse', etiquettes: ['achat'], ordre: null, statut_depuis: null, dependances: [] });
  assert.deepEqual([o.personne, o.placement], [null, null]);
  assert.deepEqual([e.description, e.priorite, e.etiquettes], ['', 'moyenne', []]);

  passe.taches[0].placement.date = '2030-01-01';
  passe.personnes[0].nom = 'Changé';
  assert.deepEqual(planning, avant);
  assert.equal(reunion.taches[0].placement.date, '2025-03-10');
});

test('rien n’a changé depuis une réunion tant que chaque tâche est comme elle l’a photographiée', () => {
  const p = planningVide('Essai');
  const projet = nouveauProjet({ nom: 'Moteur', couleur: '#4caf50' });
  p.projets.push(projet);
  p.taches.push(nouvelleTache({ titre: 'Carter', projet: projet.id }));
  const reunion = nouvelleReunion(p, 'Point', '2027-01-04', '09:00');
  assert.equal(rienDepuis(p, reunion), true);
  const changements = [
    (q) => { q.taches[0].titre = 'Carter gauche'; },
    (q) => { q.taches[0].statut = 'fait'; },
    (q) => { q.taches.push(nouvelleTache({ titre: 'Banc', projet: projet.id })); },
    (q) => { q.taches.pop(); },
  ];
  for (const changer of changements) {
    const q = structuredClone(p);
    changer(q);
    assert.equal(rienDepuis(q, reunion), false, String(changer));
  }
});
