import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import {
  Historique, deplacerTache, deposerDansCase, modifierTache, ajouterDependance, retirerDependance,
  changerStatut, supprimerTache, decouperTache, creerObjet, modifierProjet, valeurChampProjet,
  modifierChampProjet, champEnTete, deplacerChampProjet, modifierReglages, renommerPlanning, modifierPersonne,
} from '../../interface/noyau/historique.js';
import {
  planningVide, nouvellePersonne, nouveauProjet, nouvelleTache, nouveauChampProjet, placementJour, placementSemaine,
} from '../../interface/noyau/modele.js';
import { ecrirePlanning } from '../../interface/noyau/validation.js';
import { choisirLangue } from '../../interface/i18n/i18n.js';

import { atelierCourt } from './fixtures/atelier-court.js';

choisirLangue('fr');

const fixture = atelierCourt;

const tache = (planning, id) => planning.taches.find((x) => x.id === id);
const CHAMPS_TACHE = ['id', 'titre', 'projet', 'description', 'duree_h', 'echeance', 'priorite', 'ordre', 'statut',
  'statut_depuis', 'etiquettes', 'personne', 'placement', 'dependances'];

describe('chaque opération passe par l’historique, se défait et se refait au texte près', () => {
  const cas = [
    ['deplacerTache vers un autre jour', (f) => deplacerTache(f.planning, f.a.id, f.ana.id, placementJour('2026-03-11')), (f, p) => {
      assert.deepEqual(tache(p, f.a.id).placement, { type: 'jour', date: '2026-03-11' });
      assert.equal(tache(p, f.a.id).ordre, null);
    }],
    ['deplacerTache sans personne', (f) => deplacerTache(f.planning, f.c.id, null, placementJour('2026-03-11')), (f, p) => {
      assert.equal(tache(p, f.c.id).personne, null);
      assert.equal(tache(p, f.c.id).placement, null);
    }],
    ['deposerDansCase', (f) => deposerDansCase(f.planning, f.c.id, f.ana.id, placementJour('2026-03-10'), [f.c.id, f.a.id, f.b.id]), (f, p) => {
      assert.deepEqual([f.c.id, f.a.id, f.b.id].map((id) => tache(p, id).ordre), [0, 1, 2]);
      assert.equal(tache(p, f.c.id).personne, f.ana.id);
    }],
    ['modifierTache', (f) => modifierTache(f.planning, f.d.id, { titre: 'D revu', priorite: null, etiquettes: ['banc'] }), (f, p) => {
      assert.equal(tache(p, f.d.id).titre, 'D revu');
      assert.equal(tache(p, f.d.id).priorite, null);
      assert.deepEqual(Object.keys(tache(p, f.d.id)), CHAMPS_TACHE);
    }],
    ['ajouterDependance', (f) => ajouterDependance(f.planning, f.b.id, f.c.id), (f, p) => {
      assert.deepEqual(tache(p, f.b.id).dependances, [f.a.id, f.c.id]);
    }],
    ['retirerDependance', (f) => retirerDependance(f.planning, f.b.id, f.a.id), (f, p) => {
      assert.deepEqual(tache(p, f.b.id).dependances, []);
    }],
    ['changerStatut', (f) => changerStatut(f.planning, f.c.id, 'fait', '2026-03-12'), (f, p) => {
      assert.equal(tache(p, f.c.id).statut, 'fait');
      assert.equal(tache(p, f.c.id).statut_depuis, '2026-03-12');
    }],
    ['supprimerTache', (f) => supprimerTache(f.planning, f.a.id), (f, p) => {
      assert.equal(tache(p, f.a.id), undefined);
      assert.deepEqual(tache(p, f.b.id).dependances, []);
    }],
    ['decouperTache', (f) => decouperTache(f.planning, f.a.id, 3), (f, p) => {
      assert.deepEqual(p.taches.map((x) => x.titre), ['A (1/3)', 'B', 'C', 'D', 'A (2/3)', 'A (3/3)']);
      assert.deepEqual(p.taches.filter((x) => x.titre.startsWith('A')).map((x) => x.duree_h), [1.5, 1, 1]);
    }],
    ['creerObjet d’une tâche', (f) => creerObjet('taches', nouvelleTache({ titre: 'E', projet: f.banc.id })), (f, p) => {
      assert.equal(p.taches.at(-1).titre, 'E');
    }],
    ['creerObjet d’une personne', (f) => creerObjet('personnes', nouvellePersonne({ nom: 'Chloé' })), (f, p) => {
      assert.equal(p.personnes.at(-1).nom, 'Chloé');
    }],
    ['creerObjet d’un projet', (f) => creerObjet('projets', nouveauProjet({ nom: 'Moteur' })), (f, p) => {
      assert.equal(p.projets.at(-1).code, 'MOTE');
    }],
    ['creerObjet d’un champ de projet', (f) => creerObjet('champs_projet', nouveauChampProjet({ nom: 'Lieu' })), (f, p) => {
      assert.equal(p.champs_projet.at(-1).nom, 'Lieu');
    }],
    ['creerObjet d’une réunion', (f) => creerObjet('reunions', {
      id: 'r-0000000000000001', nom: 'Point du lundi', date: '2026-03-09', heure: '09:30',
      taches: [{ id: f.a.id, titre: 'A', projet: f.banc.id, personne: f.ana.id, placement: placementJour('2026-03-10'), statut: 'a_faire', duree_h: 3.5, echeance: null }],
    }), (f, p) => {
      assert.equal(p.reunions[0].taches.length, 1);
    }],
    ['modifierProjet', (f) => modifierProjet(f.planning, f.etude.id, { code: 'ETU2', archive: true }), (f, p) => {
      assert.equal(p.projets[1].code, 'ETU2');
      assert.equal(p.projets[1].archive, true);
    }],
    ['valeurChampProjet (nouvelle valeur, mise en dernier)', (f) => valeurChampProjet(f.planning, f.banc.id, f.of.id, 'OF-12'), (f, p) => {
      assert.deepEqual(Object.entries(p.projets[0].champs), [[f.responsable.id, 'Ana'], [f.of.id, 'OF-12']]);
    }],
    ['valeurChampProjet (valeur retirée)', (f) => valeurChampProjet(f.planning, f.banc.id, f.responsable.id, ''), (f, p) => {
      assert.deepEqual(p.projets[0].champs, {});
    }],
    ['modifierChampProjet', (f) => modifierChampProjet(f.planning, f.of.id, { nom: 'Commande', visible: false }), (f, p) => {
      assert.deepEqual(p.champs_projet[1], { id: f.of.id, nom: 'Commande', visible: false, entete: false });
    }],
    ['champEnTete', (f) => champEnTete(f.planning, f.of.id), (f, p) => {
      assert.deepEqual(p.champs_projet.map((c) => c.entete), [false, true]);
    }],
    ['deplacerChampProjet', (f) => deplacerChampProjet(f.planning, f.of.id, -1), (f, p) => {
      assert.deepEqual(p.champs_projet.map((c) => c.id), [f.of.id, f.responsable.id]);
    }],
    ['modifierReglages', (f) => modifierReglages(f.planning, { equipe: { heures_par_jour: 7.5 }, alertes: { bloquee_jours: 10 } }), (f, p) => {
      assert.deepEqual(p.reglages, {
        premier_jour_semaine: 1,
        equipe: { heures_par_jour: 7.5, jours_travailles: [1, 2, 3, 4, 5], feries: 'FR', feries_ajoutes: [], feries_retires: [] },
        alertes: { seuil_echeance_jours: 5, bloquee_jours: 10 },
      });
    }],
    ['renommerPlanning', () => renommerPlanning('Atelier Nord'), (f, p) => {
      assert.equal(p.nom, 'Atelier Nord');
    }],
    ['modifierPersonne', (f) => modifierPersonne(f.planning, f.bruno.id, {
      absences: [{ debut: '2026-03-16', fin: '2026-03-16', demi_journee: 'matin', motif: null }], jours_travailles: [1, 2, 3, 4],
    }), (f, p) => {
      assert.equal(p.personnes[1].absences.length, 1);
      assert.deepEqual(p.personnes[1].jours_travailles, [1, 2, 3, 4]);
    }],
  ];

  for (const [nom, operation, verifier] of cas) {
    test(nom, () => {
      const f = fixture();
      const h = new Historique(f.planning);
      const original = ecrirePlanning(f.planning);
      const changements = operation(f);
      assert.equal(ecrirePlanning(f.planning), original, 'une opération ne change pas le planning');
      assert.equal(h.executer(nom, changements), true);
      verifier(f, f.planning);
      const resultat = ecrirePlanning(f.planning);
      assert.equal(h.annuler(), nom);
      assert.equal(ecrirePlanning(f.planning), original);
      assert.equal(h.retablir(), nom);
      assert.equal(ecrirePlanning(f.planning), resultat);
    });
  }
});

describe('déplacer et déposer', () => {
  test('deplacerTache garde le rang seulement dans la même case', () => {
    const { planning, a, ana, bruno } = fixture();
    const cas = [
      [ana.id, placementJour('2026-03-10'), 0],
      [bruno.id, placementJour('2026-03-10'), null],
      [ana.id, placementJour('2026-03-11'), null],
      [ana.id, placementSemaine('2026-03-09'), null],
      [ana.id, null, null],
    ];
    for (const [personne, placement, ordre] of cas) {
      const [changement] = deplacerTache(planning, a.id, personne, placement);
      assert.equal(changement.apres.ordre, ordre, JSON.stringify(placement));
      assert.deepEqual(changement.apres.placement, placement);
      assert.deepEqual(Object.keys(changement.apres), CHAMPS_TACHE);
    }
  });

  test('deplacerTache sans personne retire aussi le placement donné', () => {
    const { planning, a } = fixture();
    const [changement] = deplacerTache(planning, a.id, null, placementJour('2026-03-12'));
    assert.equal(changement.apres.personne, null);
    assert.equal(changement.apres.placement, null);
  });

  test('le placement donné est copié, pas partagé', () => {
    const { planning, a, ana } = fixture();
    const placement = placementJour('2026-03-12');
    const [changement] = deplacerTache(planning, a.id, ana.id, placement);
    placement.date = '2026-03-13';
    assert.equal(changement.apres.placement.date, '2026-03-12');
  });

  test('deposerDansCase ne renumérote que les tâches dont le rang ou la place change', () => {
    const { planning, ana } = fixture();
    const e = nouvelleTache({ titre: 'E', projet: planning.projets[0].id, personne: ana.id, placement: placementJour('2026-03-10'), ordre: 2 });
    planning.taches.push(e);
    const [a, b] = planning.taches;
    const jour = placementJour('2026-03-10');
    const versLeHaut = deposerDansCase(planning, e.id, ana.id, jour, [e.id, a.id, b.id]);
    assert.deepEqual(versLeHaut.map((c) => [c.id, c.apres.ordre]), [[e.id, 0], [a.id, 1], [b.id, 2]]);
    assert.deepEqual(deposerDansCase(planning, e.id, ana.id, jour, [a.id, b.id, e.id]), []);
    const sansRangs = fixture();
    for (const x of sansRangs.planning.taches) x.ordre = null;
    const tous = deposerDansCase(sansRangs.planning, sansRangs.b.id, sansRangs.ana.id, jour, [sansRangs.b.id, sansRangs.a.id]);
    assert.deepEqual(tous.map((c) => c.apres.ordre), [0, 1]);
  });

  test('deposerDansCase d’une tâche venue d’ailleurs lui donne la personne, le jour et son rang', () => {
    const { planning, a, b, c, ana } = fixture();
    const jour = placementJour('2026-03-10');
    const changements = deposerDansCase(planning, c.id, ana.id, jour, [a.id, c.id, b.id]);
    assert.deepEqual(changements.map((x) => x.id), [c.id, b.id]);
    assert.deepEqual(changements[0].apres, { ...structuredClone(c), ordre: 1, personne: ana.id, placement: jour });
  });
});

describe('statut, dépendances, suppression', () => {
  test('changerStatut vers le statut actuel ne donne rien, sinon date le changement', () => {
    const { planning, a } = fixture();
    assert.deepEqual(changerStatut(planning, a.id, 'a_faire', '2026-03-12'), []);
    const [changement] = changerStatut(planning, a.id, 'bloque', '2026-03-12');
    assert.equal(changement.apres.statut, 'bloque');
    assert.equal(changement.apres.statut_depuis, '2026-03-12');
  });

  test('supprimerTache d’une tâche dont deux autres dépendent nettoie les deux, puis supprime', () => {
    const { planning, a, b, c } = fixture();
    tache(planning, c.id).dependances.push(a.id);
    const changements = supprimerTache(planning, a.id);
    assert.deepEqual(changements.map((x) => [x.id, x.apres?.dependances ?? null]), [[b.id, []], [c.id, []], [a.id, null]]);
  });

  test('ajouterDependance refuse soi-même, un doublon et une boucle, avec les titres à leur place', () => {
    const { planning, a, b, c } = fixture();
    assert.throws(() => ajouterDependance(planning, a.id, a.id), { message: "une tâche ne peut pas dépendre d'elle-même" });
    assert.throws(() => ajouterDependance(planning, b.id, a.id), { message: '« B » dépend déjà de « A »' });
    // B waits for A already; C waits for B: A waiting for C would close A ← B ← C ← A.
    tache(planning, c.id).dependances.push(b.id);
    assert.throws(() => ajouterDependance(planning, a.id, c.id),
      { message: 'impossible : « C » dépend déjà, directement ou non, de « A » (boucle)' });
    try {
      choisirLangue('en');
      assert.throws(() => ajouterDependance(planning, b.id, a.id), { message: '“B” already depends on “A”' });
    } finally {
      choisirLangue('fr');
    }
  });

  test('retirerDependance d’un lien absent donne un changement que l’historique ignore', () => {
    const { planning, a, c } = fixture();
    const h = new Historique(planning);
    assert.equal(h.executer('retirer une dépendance', retirerDependance(planning, c.id, a.id)), false);
  });

  test('un identifiant absent est une erreur de programmation', () => {
    const { planning, a } = fixture();
    const inconnu = 't-zzzzzzzzzzzzzzzz';
    for (const appel of [
      () => deplacerTache(planning, inconnu, null, null),
      () => modifierTache(planning, inconnu, {}),
      () => ajouterDependance(planning, a.id, inconnu),
      () => supprimerTache(planning, inconnu),
      () => decouperTache(planning, inconnu, 2),
      () => deposerDansCase(planning, a.id, null, null, [inconnu, a.id]),
      () => modifierPersonne(planning, inconnu, {}),
      () => modifierProjet(planning, inconnu, {}),
      () => champEnTete(planning, inconnu),
    ]) {
      assert.throws(appel, { message: `objet introuvable : ${inconnu}` });
    }
  });
});

describe('découpage', () => {
  test('la durée se répartit par demi-heures, le reste aux premières parts', () => {
    const { planning, a } = fixture();
    const cas = [[3.5, 3, [1.5, 1, 1]], [3.5, 2, [2, 1.5]], [1, 2, [0.5, 0.5]], [10, 4, [2.5, 2.5, 2.5, 2.5]], [null, 3, [null, null, null]]];
    for (const [duree, n, attendu] of cas) {
      tache(planning, a.id).duree_h = duree;
      assert.deepEqual(decouperTache(planning, a.id, n).map((c) => c.apres.duree_h), attendu, `${duree} en ${n}`);
    }
  });

  test('les parts gardent la case, pas le rang ni les dépendances, et la tâche reste la première part', () => {
    const { planning, b } = fixture();
    tache(planning, b.id).duree_h = 2;
    const [premiere, deuxieme] = decouperTache(planning, b.id, 2);
    assert.equal(premiere.id, b.id);
    assert.deepEqual(premiere.apres, { ...structuredClone(b), titre: 'B (1/2)', duree_h: 1 });
    assert.match(deuxieme.id, /^t-[a-z0-9]{16}$/u);
    assert.notEqual(deuxieme.id, b.id);
    assert.equal(deuxieme.apres.id, deuxieme.id);
    assert.deepEqual(deuxieme.apres, { ...structuredClone(b), id: deuxieme.id, titre: 'B (2/2)', duree_h: 1, ordre: null, dependances: [] });
    assert.deepEqual(Object.keys(deuxieme.apres), CHAMPS_TACHE);
  });

  test('une part d’un découpage précédent est redécoupée à neuf', () => {
    const { planning, a } = fixture();
    tache(planning, a.id).titre = 'Essai (2/3)';
    assert.deepEqual(decouperTache(planning, a.id, 2).map((c) => c.apres.titre), ['Essai (1/2)', 'Essai (2/2)']);
    tache(planning, a.id).titre = 'Essai(2/3)';
    assert.deepEqual(decouperTache(planning, a.id, 2).map((c) => c.apres.titre), ['Essai(2/3) (1/2)', 'Essai(2/3) (2/2)']);
  });

  test('un titre de 200 caractères est coupé avec des points de suspension', () => {
    const { planning, a } = fixture();
    tache(planning, a.id).duree_h = null;
    tache(planning, a.id).titre = `${'é'.repeat(192)} ${'😀'.repeat(7)}`;
    const titres = decouperTache(planning, a.id, 10).map((c) => c.apres.titre);
    for (const [k, titre] of titres.entries()) {
      const suffixe = ` (${k + 1}/10)`;
      assert.ok([...titre].length <= 200, titre);
      assert.ok(titre.endsWith(`…${suffixe}`), titre);
    }
    assert.equal([...titres[0]].length, 200);
    assert.equal([...titres[9]].length, 200);
    // A cut that falls just after a space drops that space before the ellipsis.
    tache(planning, a.id).titre = `${'a'.repeat(192)} ${'b'.repeat(7)}`;
    assert.equal(decouperTache(planning, a.id, 2)[0].apres.titre, `${'a'.repeat(192)}… (1/2)`);
  });

  test('un titre qui remplit juste la place que laisse le suffixe reste entier ; un caractère de plus, il est coupé', () => {
    const { planning, a } = fixture();
    tache(planning, a.id).duree_h = null;
    // " (k/10)" takes 7 characters up to 9, and " (10/10)" 8: 193 + 7 fills the 200 exactly.
    tache(planning, a.id).titre = `${'é'.repeat(192)}😀`;
    const titres = decouperTache(planning, a.id, 10).map((c) => c.apres.titre);
    assert.equal(titres[8], `${'é'.repeat(192)}😀 (9/10)`);
    assert.equal(titres[9], `${'é'.repeat(191)}… (10/10)`);
    assert.deepEqual(titres.map((x) => [...x].length), Array(10).fill(200));
    tache(planning, a.id).titre = 'b'.repeat(194);
    assert.deepEqual(decouperTache(planning, a.id, 2).map((c) => c.apres.titre), [`${'b'.repeat(194)} (1/2)`, `${'b'.repeat(194)} (2/2)`]);
    tache(planning, a.id).titre = 'b'.repeat(195);
    assert.equal(decouperTache(planning, a.id, 2)[0].apres.titre, `${'b'.repeat(193)}… (1/2)`);
  });

  test('le découpage refuse un nombre de parts hors de 2 à 10 et une durée trop courte', () => {
    const { planning, a, c } = fixture();
    for (const n of [1, 11, 2.5, '3']) assert.throws(() => decouperTache(planning, a.id, n), { message: 'découpage en 2 à 10 parts' });
    assert.throws(() => decouperTache(planning, c.id, 3), { message: 'durée trop courte pour 3 parts de 0,5 h au moins' });
    try {
      choisirLangue('en');
      assert.throws(() => decouperTache(planning, c.id, 3), { message: 'duration too short for 3 parts of at least 0.5 h' });
    } finally {
      choisirLangue('fr');
    }
  });
});

describe('projets, champs, réglages', () => {
  test('champEnTete : déjà en tête, rien ; null, une seule correction ; les définitions justes sont laissées', () => {
    const { planning, responsable, of } = fixture();
    planning.champs_projet[0].entete = true;
    assert.deepEqual(champEnTete(planning, responsable.id), []);
    assert.deepEqual(champEnTete(planning, null), [{ collection: 'champs_projet', id: responsable.id, apres: { ...structuredClone(responsable), entete: false } }]);
    assert.deepEqual(champEnTete(planning, of.id).map((c) => [c.id, c.apres.entete]), [[responsable.id, false], [of.id, true]]);
  });

  test('deplacerChampProjet hors de la liste ou d’un champ inconnu ne donne rien', () => {
    const { planning, responsable, of } = fixture();
    assert.deepEqual(deplacerChampProjet(planning, responsable.id, -1), []);
    assert.deepEqual(deplacerChampProjet(planning, of.id, 1), []);
    assert.deepEqual(deplacerChampProjet(planning, 'c-zzzzzzzzzzzzzzzz', 1), []);
    assert.deepEqual(deplacerChampProjet(planning, responsable.id, 1), [
      { collection: 'champs_projet', id: responsable.id, apres: structuredClone(planning.champs_projet[0]), position: 1 },
    ]);
  });

  test('valeurChampProjet vide pour un champ sans valeur ne change rien pour l’historique', () => {
    const { planning, etude, of } = fixture();
    const changements = valeurChampProjet(planning, etude.id, of.id, '');
    assert.deepEqual(changements[0].apres, structuredClone(etude));
    assert.equal(new Historique(planning).executer('modifier un champ du projet', changements), false);
  });

  test('modifierReglages fusionne equipe et alertes sur un niveau et remplace le reste', () => {
    const { planning } = fixture();
    const [changement] = modifierReglages(planning, { premier_jour_semaine: 7, equipe: { feries_retires: ['2026-05-01'] } });
    assert.deepEqual(changement.apres, {
      premier_jour_semaine: 7,
      equipe: { heures_par_jour: 7, jours_travailles: [1, 2, 3, 4, 5], feries: 'FR', feries_ajoutes: [], feries_retires: ['2026-05-01'] },
      alertes: { seuil_echeance_jours: 5, bloquee_jours: 5 },
    });
    assert.equal(planning.reglages.premier_jour_semaine, 1);
    assert.deepEqual(planning.reglages.equipe.feries_retires, []);
  });

  test('l’identifiant ne se remplace jamais et l’ordre des champs survit', () => {
    const { planning, ana, banc } = fixture();
    const [personne] = modifierPersonne(planning, ana.id, { id: 'p-zzzzzzzzzzzzzzzz', nom: 'Ana L.' });
    assert.equal(personne.apres.id, ana.id);
    assert.deepEqual(Object.keys(personne.apres), Object.keys(ana));
    const [projet] = modifierProjet(planning, banc.id, { couleur: '#cdeabf' });
    assert.deepEqual(Object.keys(projet.apres), Object.keys(banc));
    assert.deepEqual(renommerPlanning('Autre'), [{ collection: 'planning', id: 'nom', apres: 'Autre' }]);
  });

  test('les opérations ne touchent pas au planning qu’elles lisent', () => {
    const f = fixture();
    const avant = JSON.stringify(f.planning);
    supprimerTache(f.planning, f.a.id);
    decouperTache(f.planning, f.a.id, 2);
    valeurChampProjet(f.planning, f.banc.id, f.responsable.id, '');
    modifierReglages(f.planning, { equipe: { heures_par_jour: 6 } });
    champEnTete(f.planning, f.of.id);
    deposerDansCase(f.planning, f.b.id, f.ana.id, placementJour('2026-03-10'), [f.b.id, f.a.id]);
    assert.equal(JSON.stringify(f.planning), avant);
  });
});
