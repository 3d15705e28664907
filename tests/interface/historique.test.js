import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import {
  Historique, deplacerTache, modifierTache, modifierPersonne, modifierProjet, valeurChampProjet,
  modifierChampProjet, modifierReglages, renommerPlanning, creerObjet, supprimerTache, decouperTache,
  ajouterDependance, retirerDependance, changerStatut, deposerDansCase, champEnTete, deplacerChampProjet,
} from '../../interface/noyau/historique.js';
import {
  planningVide, nouvellePersonne, nouveauProjet, nouvelleTache, nouveauChampProjet, nouvelIdentifiant,
  placementJour, placementSemaine,
} from '../../interface/noyau/modele.js';
import { ecrirePlanning, validerPlanning } from '../../interface/noyau/validation.js';
import { choisirLangue, t } from '../../interface/i18n/i18n.js';

import { atelierCourt } from './fixtures/atelier-court.js';

choisirLangue('fr');

const fixture = atelierCourt;

function avecHistorique(options = {}) {
  const f = fixture();
  const evenements = [];
  const h = new Historique(f.planning, { surChangement: (e) => evenements.push(e), ...options });
  return { ...f, h, evenements };
}

const texte = (planning) => ecrirePlanning(planning);
const ids = (liste) => liste.map((x) => x.id);

describe('executer, annuler, retablir', () => {
  test('une action gardée se défait et se refait au texte près, avec une notification à chaque fois', () => {
    const { planning, h, evenements, a } = avecHistorique();
    const avant = texte(planning);
    assert.equal(h.executer('placer « A »', deplacerTache(planning, a.id, a.personne, placementJour('2026-03-11'))), true);
    const apres = texte(planning);
    assert.notEqual(apres, avant);
    assert.equal(h.peutAnnuler, true);
    assert.equal(h.peutRetablir, false);
    assert.equal(h.dernierLibelle, 'placer « A »');
    assert.equal(h.annuler(), 'placer « A »');
    assert.equal(texte(planning), avant);
    assert.equal(h.dernierLibelle, null);
    assert.equal(h.peutRetablir, true);
    assert.equal(h.retablir(), 'placer « A »');
    assert.equal(texte(planning), apres);
    assert.deepEqual(evenements, [
      { type: 'executer', libelle: 'placer « A »' },
      { type: 'annuler', libelle: 'placer « A »' },
      { type: 'retablir', libelle: 'placer « A »' },
    ]);
  });

  test('un historique neuf n’a rien à annuler ni à rétablir : ouvrir un planning n’est pas une action', () => {
    const { planning, h, evenements } = avecHistorique();
    const avant = texte(planning);
    assert.equal(h.peutAnnuler, false);
    assert.equal(h.peutRetablir, false);
    assert.equal(h.dernierLibelle, null);
    assert.equal(h.annuler(), null);
    assert.equal(h.retablir(), null);
    assert.equal(texte(planning), avant);
    assert.equal(planning.taches.length, 4);
    assert.deepEqual(evenements, []);
  });

  test('une liste vide ou des changements qui ne changent rien ne sont pas des actions', () => {
    const { planning, h, evenements, a, responsable } = avecHistorique();
    const avant = texte(planning);
    const cas = [
      [],
      modifierTache(planning, a.id, {}),
      modifierTache(planning, a.id, { titre: 'A' }),
      [{ collection: 'champs_projet', id: responsable.id, apres: structuredClone(responsable), position: 0 }],
      [{ collection: 'taches', id: nouvelIdentifiant('tache'), apres: null }],
      renommerPlanning('Atelier'),
    ];
    for (const changements of cas) assert.equal(h.executer('rien', changements), false);
    assert.equal(texte(planning), avant);
    assert.equal(h.peutAnnuler, false);
    assert.deepEqual(evenements, []);
  });

  test('une nouvelle action vide la pile des actions à rétablir', () => {
    const { planning, h, a } = avecHistorique();
    h.executer('modifier le titre', modifierTache(planning, a.id, { titre: 'A bis' }));
    h.annuler();
    assert.equal(h.peutRetablir, true);
    h.executer('modifier la durée', modifierTache(planning, a.id, { duree_h: 2 }));
    assert.equal(h.peutRetablir, false);
    assert.equal(h.retablir(), null);
    assert.equal(planning.taches[0].titre, 'A');
  });

  test('après 201 actions, 200 annulations sont possibles et la 201e ne fait rien', () => {
    const { planning, h } = avecHistorique();
    const textes = [texte(planning)];
    for (let i = 1; i <= 201; i++) {
      assert.equal(h.executer('renommer', renommerPlanning(`Atelier ${i}`)), true);
      textes.push(texte(planning));
    }
    assert.equal(h.passe.length, 200);
    for (let i = 200; i >= 1; i--) {
      assert.equal(h.annuler(), 'renommer');
      assert.equal(texte(planning), textes[i]);
    }
    assert.equal(h.annuler(), null);
    assert.equal(planning.nom, 'Atelier 1');
  });

  test('la limite donnée à la construction borne aussi la pile', () => {
    const { planning, h } = avecHistorique({ limite: 2 });
    for (const nom of ['x', 'y', 'z']) h.executer('renommer', renommerPlanning(nom));
    assert.equal(h.annuler(), 'renommer');
    assert.equal(h.annuler(), 'renommer');
    assert.equal(h.annuler(), null);
    assert.equal(planning.nom, 'x');
  });

  test('deux suppressions d’une même liste, annulées, remettent chaque objet à sa place', () => {
    for (const ordre of [[1, 3], [3, 1], [0, 3], [3, 0]]) {
      const { planning, h, etude } = avecHistorique();
      planning.taches.push(nouvelleTache({ titre: 'E', projet: etude.id }));
      const avant = texte(planning);
      const visees = ordre.map((k) => planning.taches[k].id);
      // B waits for A: free it first so that A can go.
      const changements = [{ collection: 'taches', id: planning.taches[1].id, apres: { ...structuredClone(planning.taches[1]), dependances: [] } },
        ...visees.map((id) => ({ collection: 'taches', id, apres: null }))];
      assert.equal(h.executer('supprimer', changements), true, String(ordre));
      assert.equal(planning.taches.length, 3);
      h.annuler();
      assert.equal(texte(planning), avant, String(ordre));
      h.retablir();
      assert.deepEqual(planning.taches.map((x) => x.id).some((id) => visees.includes(id)), false);
    }
  });

  test('trois tâches créées par une action sont ajoutées à la fin dans l’ordre donné, et retirées ensemble', () => {
    const { planning, h, etude } = avecHistorique();
    const avant = texte(planning);
    const nouvelles = ['X', 'Y', 'Z'].map((titre) => nouvelleTache({ titre, projet: etude.id }));
    assert.equal(h.executer('créer', nouvelles.flatMap((x) => creerObjet('taches', x))), true);
    assert.deepEqual(planning.taches.slice(4).map((x) => x.titre), ['X', 'Y', 'Z']);
    h.annuler();
    assert.equal(texte(planning), avant);
  });

  test('une action peut créer un projet et les tâches qui lui appartiennent', () => {
    const { planning, h } = avecHistorique();
    const projet = nouveauProjet({ nom: 'Nouveau' });
    const tache = nouvelleTache({ titre: 'Dedans', projet: projet.id });
    assert.equal(h.executer('import de 1 tâche', [...creerObjet('taches', tache), ...creerObjet('projets', projet)]), true);
    assert.equal(validerPlanning(planning).ok, true);
  });

  test('un déplacement dans une liste se défait à l’index de départ', () => {
    const { planning, h, responsable, of } = avecHistorique();
    const troisieme = nouveauChampProjet({ nom: 'Lieu' });
    h.executer('ajouter un champ de projet', creerObjet('champs_projet', troisieme));
    const avant = texte(planning);
    assert.equal(h.executer('réordonner', deplacerChampProjet(planning, troisieme.id, -1)), true);
    assert.deepEqual(ids(planning.champs_projet), [responsable.id, troisieme.id, of.id]);
    h.annuler();
    assert.equal(texte(planning), avant);
    h.retablir();
    assert.deepEqual(ids(planning.champs_projet), [responsable.id, troisieme.id, of.id]);
  });

  test('un objet supprimé puis redonné dans la même action reste à sa place', () => {
    const { planning, h, c } = avecHistorique();
    const avant = texte(planning);
    const nouveau = { ...structuredClone(c), titre: 'C refait' };
    assert.equal(h.executer('refaire', [{ collection: 'taches', id: c.id, apres: null }, { collection: 'taches', id: c.id, apres: nouveau }]), true);
    assert.equal(planning.taches[2].titre, 'C refait');
    h.annuler();
    assert.equal(texte(planning), avant);
  });

  test('l’historique ne partage aucun objet avec le planning ni avec l’appelant', () => {
    const { planning, h, a } = avecHistorique();
    const avant = texte(planning);
    const changements = modifierTache(planning, a.id, { titre: 'A bis' });
    h.executer('modifier le titre', changements);
    changements[0].apres.titre = 'modifié par l’appelant';
    assert.equal(planning.taches[0].titre, 'A bis');
    const apres = texte(planning);
    planning.taches[0].etiquettes.push('ajoutée à la main');
    h.annuler();
    assert.equal(texte(planning), avant);
    h.retablir();
    assert.equal(texte(planning), apres);
  });
});

describe('refus', () => {
  // Each case breaks one rule; the planning, the two stacks and the listeners must see nothing.
  const cas = [
    {
      nom: 'une tâche rendue invalide (placement en semaine un mardi)',
      changements: (f) => deplacerTache(f.planning, f.a.id, f.ana.id, placementSemaine('2026-03-10')),
      libelle: 'placer « A »',
      chemin: 'placer « A » [0].placement.debut',
      message: "placer « A » [0].placement.debut : ce n'est pas le premier jour d'une semaine",
    },
    {
      nom: 'une tâche placée sans personne',
      changements: (f) => modifierTache(f.planning, f.d.id, { placement: placementJour('2026-03-12') }),
      libelle: 'placer « D »',
      chemin: 'placer « D » [0].placement',
      message: 'placer « D » [0].placement : une tâche placée doit être affectée à une personne',
    },
    {
      nom: 'une tâche dont le projet n’existe pas',
      changements: (f) => creerObjet('taches', nouvelleTache({ titre: 'Orpheline', projet: nouvelIdentifiant('projet') })),
      libelle: 'créer une tâche',
      chemin: 'créer une tâche [0].projet',
      message: 'créer une tâche [0].projet : projet inexistant',
    },
    {
      nom: 'une personne invalide (initiales trop longues)',
      changements: (f) => modifierPersonne(f.planning, f.ana.id, { initiales: 'ANAL' }),
      libelle: 'modifier Ana',
      chemin: 'modifier Ana [0].initiales',
      message: 'modifier Ana [0].initiales : texte trop long (4 caractères, 3 au maximum)',
    },
    {
      nom: 'un projet avec une valeur pour un champ qui n’existe pas',
      changements: (f) => valeurChampProjet(f.planning, f.banc.id, nouvelIdentifiant('champ'), 'x'),
      libelle: 'modifier un champ du projet',
      chemin: 'modifier un champ du projet [0].champs',
      message: /^modifier un champ du projet \[0\]\.champs : champ de projet inconnu « c-[a-z0-9]{16} »$/u,
    },
    {
      nom: 'deux champs en tête de ligne',
      changements: (f) => [
        ...modifierChampProjet(f.planning, f.responsable.id, { entete: true }),
        ...modifierChampProjet(f.planning, f.of.id, { entete: true }),
      ],
      libelle: 'champ en tête de ligne',
      chemin: 'champ en tête de ligne [0]',
      message: 'champ en tête de ligne [0] : un seul champ peut être affiché en tête de ligne',
    },
    {
      nom: 'une réunion à une heure impossible',
      changements: () => creerObjet('reunions', { id: nouvelIdentifiant('reunion'), nom: 'Point', date: '2026-03-09', heure: '24:00', taches: [] }),
      libelle: 'clore la réunion « Point »',
      chemin: 'clore la réunion « Point » [0].heure',
      message: 'clore la réunion « Point » [0].heure : heure HH:MM attendue',
    },
    {
      nom: 'un nom de planning vide',
      changements: () => renommerPlanning(''),
      libelle: 'modifier les réglages',
      chemin: 'modifier les réglages [0]',
      message: 'modifier les réglages [0] : texte vide',
    },
    {
      nom: 'des réglages hors bornes',
      changements: (f) => modifierReglages(f.planning, { equipe: { heures_par_jour: 30 } }),
      libelle: 'modifier les réglages',
      chemin: 'modifier les réglages [0].equipe.heures_par_jour',
      message: 'modifier les réglages [0].equipe.heures_par_jour : valeur hors bornes (30, entre 0.25 et 24)',
    },
    {
      nom: 'un premier jour de semaine qui décale une tâche placée dans la semaine (chemin de la tâche, sans libellé)',
      changements: (f) => modifierReglages(f.planning, { premier_jour_semaine: 2 }),
      libelle: 'premier jour de la semaine',
      chemin: 'taches[2].placement.debut',
      message: "taches[2].placement.debut : ce n'est pas le premier jour d'une semaine",
    },
    {
      nom: 'la suppression d’une personne à qui une tâche est affectée',
      changements: (f) => [{ collection: 'personnes', id: f.ana.id, apres: null }],
      libelle: 'supprimer Ana',
      chemin: 'supprimer Ana [0]',
      message: 'suppression impossible : la tâche « A » y fait référence',
    },
    {
      nom: 'la suppression d’un projet qui a des tâches',
      changements: (f) => [{ collection: 'projets', id: f.etude.id, apres: null }],
      libelle: 'supprimer le projet « Étude »',
      chemin: 'supprimer le projet « Étude » [0]',
      message: 'suppression impossible : la tâche « C » y fait référence',
    },
    {
      nom: 'la suppression d’un champ qui a une valeur',
      changements: (f) => [{ collection: 'champs_projet', id: f.responsable.id, apres: null }],
      libelle: 'supprimer un champ',
      chemin: 'supprimer un champ [0]',
      message: 'suppression impossible : le projet « Banc de test » a une valeur pour ce champ',
    },
    {
      nom: 'la suppression d’une tâche dont une autre dépend',
      changements: (f) => [{ collection: 'taches', id: f.a.id, apres: null }],
      libelle: 'supprimer « A »',
      chemin: 'supprimer « A » [0]',
      message: 'suppression impossible : la tâche « B » en dépend',
    },
    {
      nom: 'deux tâches rendues dépendantes l’une de l’autre dans la même action',
      changements: (f) => [
        ...modifierTache(f.planning, f.c.id, { dependances: [f.d.id] }),
        ...modifierTache(f.planning, f.d.id, { dependances: [f.c.id] }),
      ],
      libelle: 'ajouter une dépendance',
      chemin: 'taches',
      message: 'dépendances en boucle : « C » → « D »',
    },
    {
      nom: 'une 51e personne',
      avant: (f) => { for (let i = 0; i < 48; i++) f.planning.personnes.push(nouvellePersonne({ nom: `Membre ${i}` })); },
      changements: () => creerObjet('personnes', nouvellePersonne({ nom: 'Une de trop' })),
      libelle: 'ajouter une personne',
      chemin: 'ajouter une personne [0]',
      message: 'ajouter une personne [0] : liste trop longue (51 éléments, 50 au maximum)',
    },
  ];

  for (const c of cas) {
    test(`est refusée et défaite exactement : ${c.nom}`, () => {
      const f = avecHistorique();
      c.avant?.(f);
      // One kept action first, so that both stacks hold something to compare.
      f.h.executer('modifier la description', modifierTache(f.planning, f.d.id, { description: 'à voir' }));
      f.h.executer('modifier la description', modifierTache(f.planning, f.d.id, { description: 'à revoir' }));
      f.h.annuler();
      const avant = texte(f.planning);
      const piles = [f.h.passe.length, f.h.futur.length];
      const notifications = f.evenements.length;
      const changements = c.changements(f);
      let erreur;
      assert.throws(() => f.h.executer(c.libelle, changements), (e) => { erreur = e; return true; });
      if (c.message instanceof RegExp) assert.match(erreur.message, c.message);
      else assert.equal(erreur.message, c.message);
      assert.equal(erreur.chemin, c.chemin);
      assert.equal(texte(f.planning), avant);
      assert.deepEqual([f.h.passe.length, f.h.futur.length], piles);
      assert.equal(f.evenements.length, notifications);
      assert.equal(validerPlanning(f.planning).ok, true);
      assert.equal(f.h.retablir(), 'modifier la description');
    });
  }

  test('le refus se lit dans la phrase du contrôleur, dans les deux langues', () => {
    const f = avecHistorique();
    const changements = () => [
      ...modifierTache(f.planning, f.c.id, { dependances: [f.d.id] }),
      ...modifierTache(f.planning, f.d.id, { dependances: [f.c.id] }),
    ];
    try {
      choisirLangue('en');
      assert.throws(() => f.h.executer('add a dependency', changements()), (e) =>
        t('app.modificationRefusee', { e: e.message }) === 'Change refused: circular dependencies: « C » → « D »');
      choisirLangue('fr');
      assert.throws(() => f.h.executer('ajouter une dépendance', changements()), (e) =>
        t('app.modificationRefusee', { e: e.message }) === 'Modification refusée : dépendances en boucle : « C » → « D »');
    } finally {
      choisirLangue('fr');
    }
  });

  test('ce qui est demandé est vérifié tel quel : NaN, ±Infinity et undefined, que JSON changerait en null, sont refusés', () => {
    const cas = [
      ['une durée NaN sur une tâche sans durée', (f) => modifierTache(f.planning, f.d.id, { duree_h: NaN }),
        '[0].duree_h : nombre attendu', '[0].duree_h: number expected'],
      ['une durée infinie', (f) => modifierTache(f.planning, f.a.id, { duree_h: Infinity }),
        '[0].duree_h : nombre attendu', '[0].duree_h: number expected'],
      ['un rang -Infinity', (f) => modifierTache(f.planning, f.a.id, { ordre: -Infinity }),
        '[0].ordre : nombre attendu', '[0].ordre: number expected'],
      ['une échéance undefined', (f) => modifierTache(f.planning, f.d.id, { echeance: undefined }),
        '[0].echeance : date AAAA-MM-JJ attendue (entre 2000 et 2100)', '[0].echeance: date YYYY-MM-DD expected (between 2000 and 2100)'],
      ['une personne undefined', (f) => modifierTache(f.planning, f.d.id, { personne: undefined }),
        '[0].personne : identifiant de personne invalide', '[0].personne: invalid personne identifier'],
      ['des heures NaN pour la personne', (f) => modifierPersonne(f.planning, f.ana.id, { heures_par_jour: NaN }),
        '[0].heures_par_jour : nombre attendu', '[0].heures_par_jour: number expected'],
      ['des heures d’équipe NaN', (f) => modifierReglages(f.planning, { equipe: { heures_par_jour: NaN } }),
        '[0].equipe.heures_par_jour : nombre attendu', '[0].equipe.heures_par_jour: number expected'],
      ['une tâche créée avec une durée NaN', (f) => creerObjet('taches', nouvelleTache({ titre: 'E', projet: f.banc.id, duree_h: NaN })),
        '[0].duree_h : nombre attendu', '[0].duree_h: number expected'],
    ];
    for (const [nom, changements, fr, en] of cas) {
      for (const [langue, attendu] of [['fr', fr], ['en', en]]) {
        const f = avecHistorique();
        const avant = texte(f.planning);
        choisirLangue(langue);
        try {
          assert.throws(() => f.h.executer('essai', changements(f)), { message: `essai ${attendu}` }, `${nom} (${langue})`);
        } finally {
          choisirLangue('fr');
        }
        assert.equal(texte(f.planning), avant, nom);
        assert.equal(f.h.peutAnnuler, false, nom);
        assert.deepEqual(f.evenements, [], nom);
      }
    }
  });

  test('les erreurs de programmation sont signalées avant que rien ne soit appliqué', () => {
    const f = avecHistorique();
    const avant = texte(f.planning);
    const valide = modifierTache(f.planning, f.a.id, { titre: 'A bis' })[0];
    const cas = [
      [{ collection: 'notes', id: 'x', apres: {} }, 'collection inconnue : notes'],
      [{ collection: 'planning', id: 'format', apres: 'x' }, 'valeur du planning invalide : format'],
      [{ collection: 'planning', id: 'nom', apres: null }, 'valeur du planning invalide : nom'],
      [{ collection: 'planning', id: 'nom', apres: 'x', position: 0 }, 'valeur du planning invalide : nom'],
      [{ collection: 'taches', id: f.b.id, apres: structuredClone(f.a) }, "l'identifiant d'un objet ne peut pas changer"],
      [{ collection: 'taches', id: f.a.id, apres: null, position: 1 }, 'position invalide'],
      [{ collection: 'taches', id: f.a.id, apres: structuredClone(f.a), position: 4 }, 'position invalide'],
      [{ collection: 'taches', id: f.a.id, apres: structuredClone(f.a), position: 1.5 }, 'position invalide'],
      [{ collection: 'taches', id: f.a.id, apres: structuredClone(f.a), position: -1 }, 'position invalide'],
      [{ collection: 'taches', id: 't-aaaaaaaaaaaaaaaa', apres: { ...structuredClone(f.a), id: 't-aaaaaaaaaaaaaaaa' }, position: 0 }, 'position invalide'],
    ];
    for (const [mauvais, message] of cas) {
      assert.throws(() => f.h.executer('essai', [valide, mauvais]), { message });
      assert.equal(texte(f.planning), avant);
    }
    assert.equal(f.h.peutAnnuler, false);
    assert.deepEqual(f.evenements, []);
  });
});

// Small deterministic generator so that a failing run can be replayed.
function mulberry32(graine) {
  let a = graine >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let x = Math.imul(a ^ (a >>> 15), a | 1);
    x ^= x + Math.imul(x ^ (x >>> 7), x | 61);
    return ((x ^ (x >>> 14)) >>> 0) / 4294967296;
  };
}

const VIDE = new Error('liste vide');
const refusOperation = (e) => [
  t('hist.dependSoi'), t('hist.decoupageParts'),
].includes(e.message) || /dépend déjà|durée trop courte/u.test(e.message);

describe('au hasard', () => {
  for (const graine of [1, 7, 2026]) {
    test(`des centaines d’opérations, annulations et rétablissements gardent un planning valide (graine ${graine})`, () => {
      const alea = mulberry32(graine);
      const choisir = (liste) => liste[Math.floor(alea() * liste.length)];
      // Records picked from the planning: an emptied list only skips the step.
      const un = (liste) => { if (liste.length === 0) throw VIDE; return choisir(liste); };
      const { planning } = fixture();
      const h = new Historique(planning, { limite: 10_000 });
      const textes = [texte(planning)];
      let curseur = 0;
      const jours = ['2026-03-09', '2026-03-10', '2026-03-11', '2026-03-13', '2026-03-16', '2100-12-31'];
      const placementAuHasard = () => (alea() < 0.7 ? placementJour(choisir(jours)) : placementSemaine(choisir(jours)));
      const tacheAuHasard = () => un(planning.taches);
      const personneAuHasard = () => (alea() < 0.2 ? null : un(planning.personnes).id);
      const operations = [
        () => deplacerTache(planning, tacheAuHasard().id, personneAuHasard(), placementAuHasard()),
        () => deplacerTache(planning, tacheAuHasard().id, personneAuHasard(), null),
        () => {
          const cible = tacheAuHasard();
          const voisines = planning.taches.filter((x) => x.id !== cible.id && alea() < 0.4).map((x) => x.id);
          voisines.splice(Math.floor(alea() * (voisines.length + 1)), 0, cible.id);
          return deposerDansCase(planning, cible.id, personneAuHasard(), placementAuHasard(), voisines);
        },
        () => modifierTache(planning, tacheAuHasard().id, { duree_h: choisir([null, 0.5, 1, 2.5, 8, 1.25, 2000]) }),
        () => modifierTache(planning, tacheAuHasard().id, { titre: choisir(['Revue', 'Essai (2/3)', ' espace', 'Câblage']) }),
        () => ajouterDependance(planning, tacheAuHasard().id, tacheAuHasard().id),
        () => {
          const tache = tacheAuHasard();
          return tache.dependances.length ? retirerDependance(planning, tache.id, choisir(tache.dependances)) : [];
        },
        // Raw link that may close a loop: the history must catch it.
        () => { const tache = tacheAuHasard(); return modifierTache(planning, tache.id, { dependances: [...new Set([...tache.dependances, tacheAuHasard().id])].filter((x) => x !== tache.id) }); },
        () => changerStatut(planning, tacheAuHasard().id, choisir(['a_faire', 'en_cours', 'bloque', 'fait']), '2026-03-10'),
        () => supprimerTache(planning, tacheAuHasard().id),
        () => [{ collection: 'taches', id: tacheAuHasard().id, apres: null }, { collection: 'taches', id: tacheAuHasard().id, apres: null }],
        () => decouperTache(planning, tacheAuHasard().id, choisir([2, 3, 4, 11])),
        () => creerObjet('taches', nouvelleTache({ titre: 'Nouvelle', projet: un(planning.projets).id })),
        () => creerObjet('personnes', nouvellePersonne({ nom: choisir(['Chloé', 'Dan', '']) })),
        () => [{ collection: 'personnes', id: un(planning.personnes).id, apres: null }],
        () => [{ collection: 'projets', id: un(planning.projets).id, apres: null }],
        () => modifierPersonne(planning, un(planning.personnes).id, { heures_par_jour: choisir([null, 6, 7.5, 25]) }),
        () => modifierReglages(planning, { premier_jour_semaine: choisir([1, 1, 2]) }),
        () => champEnTete(planning, choisir([null, ...planning.champs_projet.map((c) => c.id)])),
        () => deplacerChampProjet(planning, un(planning.champs_projet).id, choisir([-1, 1])),
        () => valeurChampProjet(planning, un(planning.projets).id, un(planning.champs_projet).id, choisir(['', 'Ana', 'OF-12'])),
        () => [{ collection: 'champs_projet', id: un(planning.champs_projet).id, apres: null }],
        () => renommerPlanning(choisir(['Atelier', 'Atelier Nord', ''])),
        () => creerObjet('projets', nouveauProjet({ nom: choisir(['Moteur', 'Banc 2']) })),
        () => creerObjet('champs_projet', nouveauChampProjet({ nom: 'Lieu' })),
      ];
      let gardees = 0;
      let refusees = 0;
      for (let pas = 0; pas < 400; pas++) {
        const tirage = alea();
        if (tirage < 0.15) {
          if (h.annuler() !== null) curseur--;
          assert.equal(texte(planning), textes[curseur], `pas ${pas} : annuler`);
        } else if (tirage < 0.25) {
          if (h.retablir() !== null) curseur++;
          assert.equal(texte(planning), textes[curseur], `pas ${pas} : rétablir`);
        } else {
          let changements;
          try {
            // Most operations need tasks to work on.
            changements = planning.taches.length < 3
              ? creerObjet('taches', nouvelleTache({ titre: 'Relève', projet: un(planning.projets).id }))
              : choisir(operations)();
          } catch (e) {
            // Only the operations' own friendly refusals are expected here.
            if (e !== VIDE && !refusOperation(e)) throw e;
            continue;
          }
          const avant = texte(planning);
          let garde;
          try {
            garde = h.executer('essai', changements);
          } catch (e) {
            if (e.chemin === undefined) throw e;
            refusees++;
            assert.equal(texte(planning), avant, `pas ${pas} : refus défait`);
            continue;
          }
          if (garde) {
            gardees++;
            textes.length = curseur + 1;
            textes.push(texte(planning));
            curseur++;
          } else {
            assert.equal(texte(planning), avant, `pas ${pas} : rien à faire`);
          }
        }
        const resultat = validerPlanning(planning);
        assert.equal(resultat.ok, true, `pas ${pas} : ${resultat.erreur}`);
      }
      assert.ok(gardees > 50 && refusees > 10, `${gardees} gardées, ${refusees} refusées`);
      while (h.annuler() !== null);
      assert.equal(texte(planning), textes[0]);
      while (h.retablir() !== null);
      assert.equal(texte(planning), textes[textes.length - 1]);
    });
  }
});

describe('une liste qui atteint sa limite par une action', () => {
  const nouvelleReunion = (i) => ({ id: nouvelIdentifiant('reunion'), nom: `Réunion ${i}`, date: '2026-03-09', heure: '09:00', taches: [] });
  // Each list filled to one below its limit, then one action adds to it, then another.
  const CAS = [
    ['personnes', 50, (i) => creerObjet('personnes', nouvellePersonne({ nom: `Membre ${i}` }))],
    ['projets', 200, (i) => creerObjet('projets', nouveauProjet({ nom: `Projet ${i}` }))],
    ['taches', 10_000, (i, f) => creerObjet('taches', nouvelleTache({ titre: `Tâche ${i}`, projet: f.banc.id }))],
    ['reunions', 2000, (i) => creerObjet('reunions', nouvelleReunion(i))],
  ];

  test('est acceptée à la limite et refusée un au-delà, sans rien changer', () => {
    for (const [collection, limite, action] of CAS) {
      const f = avecHistorique();
      const liste = f.planning[collection];
      while (liste.length < limite - 1) liste.push(action(liste.length, f)[0].apres);
      assert.equal(f.h.executer('ajouter', action(limite, f)), true, collection);
      assert.equal(liste.length, limite, collection);
      const avant = texte(f.planning);
      assert.throws(() => f.h.executer('ajouter', action(limite + 1, f)),
        { message: `ajouter [0] : liste trop longue (${limite + 1} éléments, ${limite} au maximum)` }, collection);
      assert.equal(texte(f.planning), avant, collection);
    }
  });

  test('les dépendances et les étiquettes d’une tâche aussi : 50 et 20 acceptées, une de plus refusée', () => {
    const f = avecHistorique();
    const autres = Array.from({ length: 51 }, (_, i) => nouvelleTache({ titre: `Prérequis ${i}`, projet: f.banc.id }));
    f.planning.taches.push(...autres);
    const cas = [
      ['dependances', 50, autres.map((x) => x.id)],
      ['etiquettes', 20, Array.from({ length: 21 }, (_, i) => `e${i}`)],
    ];
    for (const [champ, limite, valeurs] of cas) {
      assert.equal(f.h.executer('modifier', modifierTache(f.planning, f.d.id, { [champ]: valeurs.slice(0, limite) })), true, champ);
      assert.equal(f.planning.taches.find((x) => x.id === f.d.id)[champ].length, limite, champ);
      assert.throws(() => f.h.executer('modifier', modifierTache(f.planning, f.d.id, { [champ]: valeurs.slice(0, limite + 1) })),
        { message: `modifier [0].${champ} : liste trop longue (${limite + 1} éléments, ${limite} au maximum)` }, champ);
    }
  });
});
