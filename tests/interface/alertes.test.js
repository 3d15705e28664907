import { test } from 'node:test';
import assert from 'node:assert/strict';
import { choisirLangue } from '../../interface/i18n/i18n.js';
import { planningVide, nouvellePersonne, nouveauProjet, nouvelleTache, placementJour, placementSemaine } from '../../interface/noyau/modele.js';
import { calculer } from '../../interface/noyau/calcul.js';
import { CODES, alertesTache, alertesSurcharge, alertesCalcul, toutesLesAlertes, texteAlerte } from '../../interface/noyau/alertes.js';

// 2026-03-09 is a Monday; the team works Monday to Friday, 7 h a day, French holidays.
function planningEssai() {
  const planning = planningVide('Essai');
  const projet = nouveauProjet({ nom: 'Banc de test' });
  const jeanne = nouvellePersonne({ nom: 'Jeanne Martin' });
  const paul = nouvellePersonne({ nom: 'Paul' });
  planning.projets.push(projet);
  planning.personnes.push(jeanne, paul);
  const tache = (champs = {}) => {
    const nouvelle = nouvelleTache({ titre: 'Tâche', projet: projet.id, duree_h: 1, ...champs });
    planning.taches.push(nouvelle);
    return nouvelle;
  };
  return { planning, jeanne, paul, tache };
}

const codes = (alertes) => alertes.map((a) => a.code);
const enDeuxLangues = (fonction) => {
  try {
    choisirLangue('fr');
    const fr = fonction();
    choisirLangue('en');
    return [fr, fonction()];
  } finally {
    choisirLangue('fr');
  }
};

test('une échéance passée signale une tâche ouverte, jamais une tâche faite', () => {
  const { planning, tache } = planningEssai();
  const ouverte = tache({ echeance: '2026-03-05' });
  const faite = tache({ echeance: '2026-03-05', statut: 'fait' });
  const alertes = alertesTache(planning, ouverte, '2026-03-06');
  assert.deepEqual(alertes, [{ code: CODES.ECHEANCE_DEPASSEE, tache: ouverte.id, echeance: '2026-03-05' }]);
  assert.deepEqual(alertesTache(planning, faite, '2026-03-06'), []);
  assert.deepEqual(codes(alertesTache(planning, ouverte, '2026-03-05')), [CODES.NON_AFFECTEE_PROCHE], 'le jour même, elle n’est que proche');
  assert.deepEqual(enDeuxLangues(() => texteAlerte(planning, alertes[0])), ['Échéance dépassée (05/03)', 'Deadline passed (05/03)']);
});

test('placée après son échéance : une semaine n’est en retard que si elle commence après', () => {
  const { planning, jeanne, tache } = planningEssai();
  const cas = [
    [placementSemaine('2026-03-09'), '2026-03-11', false],
    [placementSemaine('2026-03-09'), '2026-03-06', true],
    [placementJour('2026-03-11'), '2026-03-11', false],
    [placementJour('2026-03-12'), '2026-03-11', true],
  ];
  for (const [placement, echeance, attendu] of cas) {
    const x = tache({ personne: jeanne.id, placement, echeance });
    const alertes = alertesTache(planning, x, '2026-03-02');
    assert.equal(codes(alertes).includes(CODES.APRES_ECHEANCE), attendu, `${JSON.stringify(placement)} ${echeance}`);
    if (attendu) assert.deepEqual(alertes.find((a) => a.code === CODES.APRES_ECHEANCE), { code: CODES.APRES_ECHEANCE, tache: x.id, echeance });
  }
  const faite = tache({ personne: jeanne.id, placement: placementJour('2026-03-12'), echeance: '2026-03-11', statut: 'fait' });
  assert.deepEqual(alertesTache(planning, faite, '2026-03-02'), []);
  const alerte = { code: CODES.APRES_ECHEANCE, tache: faite.id, echeance: '2026-03-06' };
  assert.deepEqual(enDeuxLangues(() => texteAlerte(planning, alerte)), ['Placée après son échéance (06/03)', 'Placed after its deadline (06/03)']);
});

test('une tâche bloquée plus longtemps que le seuil est signalée à partir du jour suivant', () => {
  const { planning, tache } = planningEssai();
  assert.equal(planning.reglages.alertes.bloquee_jours, 5);
  const bloquee = tache({ statut: 'bloque', statut_depuis: '2026-03-01', echeance: '2026-12-31' });
  assert.deepEqual(alertesTache(planning, bloquee, '2026-03-06'), []);
  const alertes = alertesTache(planning, bloquee, '2026-03-07');
  assert.deepEqual(alertes, [{ code: CODES.BLOQUEE, tache: bloquee.id, depuis: '2026-03-01', jours: 6 }]);
  assert.deepEqual(enDeuxLangues(() => texteAlerte(planning, alertes[0])), ['Bloquée depuis 6 jours (le 01/03)', 'Blocked for 6 days (since 01/03)']);
  const sansDate = tache({ statut: 'bloque', statut_depuis: null, echeance: '2026-12-31' });
  const enCours = tache({ statut: 'en_cours', statut_depuis: '2026-01-01', echeance: '2026-12-31' });
  assert.deepEqual(alertesTache(planning, sansDate, '2026-06-01'), []);
  assert.deepEqual(alertesTache(planning, enCours, '2026-06-01'), []);
  planning.reglages.alertes.bloquee_jours = 1;
  assert.deepEqual(codes(alertesTache(planning, bloquee, '2026-03-03')), [CODES.BLOQUEE]);
});

test('une tâche sans date est signalée quand son échéance est à moins du seuil de jours ouvrés', () => {
  const { planning, jeanne, tache } = planningEssai();
  const proche = (echeance, jour, seuil, champs = {}) => {
    planning.reglages.alertes.seuil_echeance_jours = seuil;
    return codes(alertesTache(planning, tache({ echeance, ...champs }), jour)).includes(CODES.NON_AFFECTEE_PROCHE);
  };
  const cas = [
    // échéance, aujourd'hui, seuil, signalée
    ['2026-03-05', '2026-03-05', 0, true],
    ['2026-03-06', '2026-03-05', 0, false],
    ['2026-03-07', '2026-03-06', 0, true],
    ['2026-03-08', '2026-03-06', 0, true],
    ['2026-03-09', '2026-03-06', 0, false],
    ['2026-03-13', '2026-03-06', 5, true],
    ['2026-03-16', '2026-03-06', 5, false],
    ['2026-03-15', '2026-03-06', 5, true],
    ['2026-05-04', '2026-04-30', 1, true], // le 1er mai férié ne compte pas
    ['2026-05-05', '2026-04-30', 1, false],
    ['2026-03-05', '2026-03-06', 60, false], // passée : c'est une échéance dépassée
    ['2099-12-31', '2026-03-06', 60, false],
  ];
  for (const [echeance, jour, seuil, attendu] of cas) assert.equal(proche(echeance, jour, seuil), attendu, `${echeance} ${jour} ${seuil}`);
  assert.equal(proche('2026-03-06', '2026-03-06', 5, { personne: jeanne.id }), true, 'avec une personne mais sans date');
  assert.equal(proche('2026-03-06', '2026-03-06', 5, { personne: jeanne.id, placement: placementJour('2026-03-06') }), false);
  assert.equal(proche('2026-03-06', '2026-03-06', 5, { statut: 'fait' }), false);

  const x = tache({ echeance: '2026-03-09' });
  const alerte = alertesTache(planning, x, '2026-03-06').find((a) => a.code === CODES.NON_AFFECTEE_PROCHE);
  assert.deepEqual(alerte, { code: CODES.NON_AFFECTEE_PROCHE, tache: x.id, echeance: '2026-03-09' });
  assert.deepEqual(enDeuxLangues(() => texteAlerte(planning, alerte)),
    ['Non planifiée, échéance proche (09/03)', 'Not scheduled, deadline approaching (09/03)']);
});

test('les jours ouvrés comptés sont ceux de l’équipe, pas ceux de la personne', () => {
  const { planning, jeanne, tache } = planningEssai();
  planning.reglages.alertes.seuil_echeance_jours = 1;
  jeanne.jours_travailles = [1];
  jeanne.absences.push({ debut: '2026-03-09', fin: '2026-03-20', demi_journee: null, motif: null });
  const x = tache({ personne: jeanne.id, echeance: '2026-03-10' });
  assert.equal(codes(alertesTache(planning, x, '2026-03-06')).includes(CODES.NON_AFFECTEE_PROCHE), false);
  planning.reglages.equipe.feries_ajoutes.push({ date: '2026-03-09', nom: 'Pont' });
  assert.equal(codes(alertesTache(planning, x, '2026-03-06')).includes(CODES.NON_AFFECTEE_PROCHE), true);
});

test('une tâche placée un jour où sa personne ne travaille pas est signalée, sauf sur une demi-journée', () => {
  const { planning, jeanne, tache } = planningEssai();
  jeanne.absences.push(
    { debut: '2026-03-11', fin: '2026-03-11', demi_journee: null, motif: 'Formation' },
    { debut: '2026-03-12', fin: '2026-03-12', demi_journee: 'apres_midi', motif: null },
  );
  const sur = (date, champs = {}) => {
    const x = tache({ personne: jeanne.id, placement: placementJour(date), echeance: '2026-12-31', ...champs });
    return alertesTache(planning, x, '2026-03-02').filter((a) => a.code === CODES.INDISPONIBLE);
  };
  assert.deepEqual(sur('2026-03-12'), []);
  assert.deepEqual(sur('2026-03-10'), []);
  assert.deepEqual(sur('2026-03-11', { statut: 'fait' }), []);

  const absence = sur('2026-03-11');
  assert.deepEqual(absence.map(({ tache: _, ...reste }) => reste),
    [{ code: CODES.INDISPONIBLE, personne: jeanne.id, date: '2026-03-11', motif: 'absence', nom: null }]);
  assert.deepEqual(enDeuxLangues(() => texteAlerte(planning, absence[0])),
    ['Placée un jour d\'absence de Jeanne (mer. 11)', 'Placed on a day Jeanne is absent (Wed 11)']);

  const ferie = sur('2026-05-01');
  assert.equal(ferie[0].motif, 'ferie');
  assert.equal(ferie[0].nom, 'Fête du travail');
  assert.deepEqual(enDeuxLangues(() => texteAlerte(planning, ferie[0])),
    ['Placée un jour férié de Jeanne (ven. 1)', 'Placed on a public holiday for Jeanne (Fri 1)']);

  const repos = sur('2026-03-14');
  assert.equal(repos[0].motif, 'repos');
  assert.deepEqual(enDeuxLangues(() => texteAlerte(planning, repos[0])),
    ['Placée un jour non travaillé de Jeanne (sam. 14)', 'Placed on a non-working day for Jeanne (Sat 14)']);

  const semaine = tache({ personne: jeanne.id, placement: placementSemaine('2026-03-09'), echeance: '2026-12-31' });
  assert.deepEqual(alertesTache(planning, semaine, '2026-03-02'), []);
});

test('chaque dépendance non tenue donne son alerte, écrite avec le titre de la dépendance', () => {
  const { planning, jeanne, tache } = planningEssai();
  const plus = tache({ titre: 'Commander', personne: jeanne.id, placement: placementJour('2026-03-12'), echeance: '2026-12-31' });
  const libre = tache({ titre: 'Valider le devis', echeance: '2026-12-31' });
  const faite = tache({ titre: 'Mesurer', statut: 'fait', echeance: '2026-12-31' });
  const x = tache({
    personne: jeanne.id, placement: placementJour('2026-03-10'), echeance: '2026-12-31', dependances: [plus.id, faite.id, libre.id],
  });
  const alertes = alertesTache(planning, x, '2026-03-02');
  assert.deepEqual(alertes, [
    { code: CODES.DEPENDANCE, tache: x.id, dep: plus.id, motif: 'avant' },
    { code: CODES.DEPENDANCE, tache: x.id, dep: libre.id, motif: 'non_planifiee' },
  ]);
  assert.deepEqual(enDeuxLangues(() => alertes.map((a) => texteAlerte(planning, a))), [
    ['Placée avant « Commander », dont elle dépend', 'Dépend de « Valider le devis », pas encore planifiée'],
    ['Placed before “Commander”, which it depends on', 'Depends on “Valider le devis”, not yet scheduled'],
  ]);
  assert.equal(texteAlerte(planning, { code: CODES.DEPENDANCE, tache: x.id, dep: 't-disparuedepuislongt', motif: 'avant' }),
    'Placée avant « ? », dont elle dépend');
});

test('les marques discrètes ferment la liste d’une tâche, dans l’ordre des règles', () => {
  const { planning, jeanne, paul, tache } = planningEssai();
  const dep = tache({ echeance: '2026-12-31' });
  const x = tache({
    personne: jeanne.id, placement: placementJour('2026-03-07'), echeance: '2026-03-04', duree_h: null,
    statut: 'bloque', statut_depuis: '2026-02-01', dependances: [dep.id],
  });
  assert.deepEqual(codes(alertesTache(planning, x, '2026-03-06')),
    [CODES.ECHEANCE_DEPASSEE, CODES.BLOQUEE, CODES.APRES_ECHEANCE, CODES.DEPENDANCE, CODES.INDISPONIBLE, CODES.SANS_DUREE]);
  const nue = tache({ personne: paul.id, duree_h: null, echeance: null });
  const alertes = alertesTache(planning, nue, '2026-03-06');
  assert.deepEqual(alertes, [
    { code: CODES.SANS_DUREE, tache: nue.id, info: true },
    { code: CODES.SANS_ECHEANCE, tache: nue.id, info: true },
  ]);
  const proche = tache({ duree_h: null, echeance: '2026-03-06' });
  assert.deepEqual(codes(alertesTache(planning, proche, '2026-03-06')), [CODES.NON_AFFECTEE_PROCHE, CODES.SANS_DUREE]);
  assert.deepEqual(enDeuxLangues(() => alertes.map((a) => texteAlerte(planning, a))),
    [['Durée non renseignée', 'Pas d\'échéance'], ['No duration entered', 'No deadline']]);
  assert.deepEqual(alertesTache(planning, { ...nue, statut: 'fait' }, '2026-03-06'), []);
});

test('une journée chargée au-delà de la capacité est une surcharge, pas une journée pleine', () => {
  const { planning, jeanne, tache } = planningEssai();
  const sur = (date, duree_h) => tache({ personne: jeanne.id, placement: placementJour(date), duree_h, echeance: '2026-12-31' });
  sur('2026-03-10', 4); sur('2026-03-10', 3.5);
  sur('2026-03-11', 4); sur('2026-03-11', 3);
  const alertes = alertesSurcharge(planning, '2026-03-09', 7);
  assert.deepEqual(alertes, [{ code: CODES.SURCHARGE_JOUR, personne: jeanne.id, date: '2026-03-10', heures: 7.5, capacite: 7 }]);
  assert.deepEqual(enDeuxLangues(() => texteAlerte(planning, alertes[0])),
    ['Surcharge de Jeanne le mar. 10 : 7,5 h prévues pour 7 h', 'Jeanne overloaded on Tue 10: 7.5 h planned for 7 h']);
  assert.deepEqual(alertesSurcharge(planning, '2026-03-11', 1), []);
});

test('un jour sans capacité ne fait pas de surcharge mais chaque tâche ouverte y est signalée', () => {
  const { planning, jeanne, tache } = planningEssai();
  const a = tache({ personne: jeanne.id, placement: placementJour('2026-05-01'), duree_h: 1, echeance: '2026-12-31' });
  const b = tache({ personne: jeanne.id, placement: placementJour('2026-05-01'), duree_h: 1, echeance: '2026-12-31' });
  tache({ personne: jeanne.id, placement: placementJour('2026-05-01'), duree_h: 1, echeance: '2026-12-31', statut: 'fait' });
  const alertes = toutesLesAlertes(planning, '2026-04-27');
  assert.deepEqual(alertes.map((x) => [x.code, x.tache]), [[CODES.INDISPONIBLE, a.id], [CODES.INDISPONIBLE, b.id]]);
});

test('une semaine surchargée est signalée avec son premier et son septième jour', () => {
  const { planning, jeanne, paul, tache } = planningEssai();
  tache({ personne: jeanne.id, placement: placementSemaine('2026-03-09'), duree_h: 30, echeance: '2026-12-31' });
  tache({ personne: jeanne.id, placement: placementJour('2026-03-13'), duree_h: 5.5, echeance: '2026-12-31' });
  tache({ personne: paul.id, placement: placementSemaine('2026-03-09'), duree_h: 35, echeance: '2026-12-31' });
  const alertes = alertesSurcharge(planning, '2026-03-09', 7);
  assert.deepEqual(alertes, [{ code: CODES.SURCHARGE_SEMAINE, personne: jeanne.id, debut: '2026-03-09', heures: 35.5, capacite: 35 }]);
  assert.deepEqual(enDeuxLangues(() => texteAlerte(planning, alertes[0])), [
    'Surcharge de Jeanne semaine du 09/03 au 15/03 : 35,5 h prévues pour 35 h',
    'Jeanne overloaded in the week of 09/03 to 15/03: 35.5 h planned for 35 h',
  ]);
});

test('les surcharges suivent les personnes, puis leurs jours, puis leurs semaines', () => {
  const { planning, jeanne, paul, tache } = planningEssai();
  for (const personne of [paul, jeanne]) {
    for (const date of ['2026-03-16', '2026-03-09']) tache({ personne: personne.id, placement: placementJour(date), duree_h: 8, echeance: '2026-12-31' });
    tache({ personne: personne.id, placement: placementSemaine('2026-03-09'), duree_h: 30, echeance: '2026-12-31' });
  }
  const alertes = alertesSurcharge(planning, '2026-03-09', 14);
  assert.deepEqual(alertes.map((a) => [a.personne === jeanne.id ? 'J' : 'P', a.code, a.date ?? a.debut]), [
    ['J', CODES.SURCHARGE_JOUR, '2026-03-09'], ['J', CODES.SURCHARGE_JOUR, '2026-03-16'], ['J', CODES.SURCHARGE_SEMAINE, '2026-03-09'],
    ['P', CODES.SURCHARGE_JOUR, '2026-03-09'], ['P', CODES.SURCHARGE_JOUR, '2026-03-16'], ['P', CODES.SURCHARGE_SEMAINE, '2026-03-09'],
  ]);
});

test('une personne archivée n’a pas de surcharge, mais ses tâches gardent leurs alertes', () => {
  const { planning, jeanne, tache } = planningEssai();
  jeanne.archivee = true;
  tache({ personne: jeanne.id, placement: placementJour('2026-03-10'), duree_h: 9, echeance: '2026-03-09' });
  assert.deepEqual(alertesSurcharge(planning, '2026-03-09', 7), []);
  assert.deepEqual(codes(toutesLesAlertes(planning, '2026-03-10')), [CODES.ECHEANCE_DEPASSEE, CODES.APRES_ECHEANCE]);
  assert.equal(texteAlerte(planning, { code: CODES.SURCHARGE_JOUR, personne: 'p-disparuedepuislongt', date: '2026-03-10', heures: 8, capacite: 7 }),
    'Surcharge de ? le mar. 10 : 8 h prévues pour 7 h');
});

test('par défaut les surcharges sont cherchées sur les quatre semaines qui partent de la semaine du jour', () => {
  const { planning, jeanne, tache } = planningEssai();
  for (const date of ['2026-03-06', '2026-03-09', '2026-04-05', '2026-04-06']) {
    tache({ personne: jeanne.id, placement: placementJour(date), duree_h: 8, echeance: '2026-12-31' });
  }
  planning.personnes[0].jours_travailles = [1, 2, 3, 4, 5, 6, 7];
  const jours = (alertes) => alertes.filter((a) => a.code === CODES.SURCHARGE_JOUR).map((a) => a.date);
  assert.deepEqual(jours(toutesLesAlertes(planning, '2026-03-11')), ['2026-03-09', '2026-04-05']);
  planning.reglages.premier_jour_semaine = 7;
  assert.deepEqual(jours(toutesLesAlertes(planning, '2026-03-11')), ['2026-03-09']);
  assert.deepEqual(jours(toutesLesAlertes(planning, '2026-03-11', { debut: '2026-03-06', nbJours: 1 })), ['2026-03-06']);
});

test('le mode calculé garde les alertes de dates et de statut et ajoute les siennes', () => {
  const { planning, jeanne, paul, tache } = planningEssai();
  const amont = tache({ titre: 'Amont', echeance: '2026-12-31' });
  const tard = tache({ personne: jeanne.id, placement: placementJour('2026-03-09'), duree_h: 16, echeance: '2026-03-10' });
  const ferie = tache({ personne: jeanne.id, placement: placementJour('2026-05-01'), echeance: '2026-04-30' });
  const lie = tache({ personne: paul.id, placement: placementJour('2026-03-09'), echeance: '2026-12-31', dependances: [ferie.id, amont.id] });
  tache({ personne: paul.id, placement: placementJour('2026-03-10'), duree_h: 9, echeance: '2026-12-31' });
  const jour = '2026-03-09';

  const postit = toutesLesAlertes(planning, jour);
  assert.ok(codes(postit).includes(CODES.APRES_ECHEANCE));
  assert.ok(codes(postit).includes(CODES.INDISPONIBLE));
  assert.ok(postit.some((a) => a.code === CODES.SURCHARGE_JOUR && a.personne === paul.id && a.date === '2026-03-10'));

  const calcul = calculer(planning, jour);
  const calcule = toutesLesAlertes(planning, jour, { calcul });
  assert.deepEqual(calcule.map((a) => [a.code, a.tache, a.motif]), [
    [CODES.DEPENDANCE, lie.id, 'non_planifiee'],
    [CODES.FIN_APRES_ECHEANCE, tard.id, undefined],
    [CODES.FIN_APRES_ECHEANCE, ferie.id, undefined],
  ]);
  const fin = calcule[1];
  assert.equal(fin.fin, calcul.taches.get(tard.id).fin);
  assert.deepEqual(fin, { code: CODES.FIN_APRES_ECHEANCE, tache: tard.id, fin: '2026-03-11', echeance: '2026-03-10' });
  assert.deepEqual(enDeuxLangues(() => texteAlerte(planning, fin)),
    ['Fin calculée après l\'échéance : mer. 11 pour le 10/03', 'Calculated end after the deadline: Wed 11 for 10/03']);
});

test('une tâche impossible à caser n’a jamais aussi une fin après échéance', () => {
  const { planning, jeanne, tache } = planningEssai();
  jeanne.absences.push({ debut: '2026-03-11', fin: '2030-12-31', demi_journee: null, motif: null });
  const x = tache({ personne: jeanne.id, placement: placementJour('2026-03-09'), duree_h: 20, echeance: '2026-03-09' });
  const calcul = calculer(planning, '2026-03-09');
  assert.equal(calcul.taches.get(x.id).horsHorizon, true);
  assert.equal(calcul.taches.get(x.id).fin, '2026-03-10');
  const alertes = alertesCalcul(planning, calcul);
  assert.deepEqual(alertes, [{ code: CODES.HORS_HORIZON, tache: x.id }]);
  assert.deepEqual(enDeuxLangues(() => texteAlerte(planning, alertes[0])),
    ['Impossible à caser : aucun temps disponible pour cette personne', 'Cannot be fitted: no time available for this person']);
});

test('les alertes du calcul ne regardent que les tâches ouvertes calculées, dans l’ordre du planning', () => {
  const { planning, jeanne, tache } = planningEssai();
  const a = tache({ personne: jeanne.id, placement: placementJour('2026-03-09'), echeance: '2026-03-09' });
  const b = tache({ personne: jeanne.id, placement: placementJour('2026-03-09'), echeance: '2026-03-09', statut: 'fait' });
  tache({ echeance: '2026-03-01' });
  const d = tache({ personne: jeanne.id, placement: placementJour('2026-03-09'), echeance: null });
  const e = tache({ personne: jeanne.id, placement: placementJour('2026-03-09'), echeance: '2026-03-10' });
  const partout = { debut: '2026-03-12', fin: '2026-03-12', parts: [], sansDuree: false, horsHorizon: false, attendDe: null };
  const calcul = {
    taches: new Map([[e.id, { ...partout, fin: '2026-03-10' }], [d.id, partout], [b.id, partout], [a.id, partout]]),
    parJour: new Map(),
    heuresJour: () => 0,
  };
  assert.deepEqual(alertesCalcul(planning, calcul), [{ code: CODES.FIN_APRES_ECHEANCE, tache: a.id, fin: '2026-03-12', echeance: '2026-03-09' }]);
});

test('un code inconnu s’écrit tel quel', () => {
  const { planning } = planningEssai();
  assert.equal(texteAlerte(planning, { code: 'AUTRE_CHOSE', tache: 't-x' }), 'AUTRE_CHOSE');
});

test('une période qui commence en milieu de semaine compte toute la semaine mais ne signale que ses jours', () => {
  const { planning, jeanne, tache } = planningEssai();
  tache({ personne: jeanne.id, placement: placementJour('2026-03-09'), duree_h: 30, echeance: '2026-12-31' });
  tache({ personne: jeanne.id, placement: placementJour('2026-03-11'), duree_h: 6, echeance: '2026-12-31' });
  tache({ personne: jeanne.id, placement: placementSemaine('2026-03-02'), duree_h: 50, echeance: '2026-12-31' });
  tache({ personne: jeanne.id, placement: placementJour('2026-03-16'), duree_h: 50, echeance: '2026-12-31' });
  const alertes = alertesSurcharge(planning, '2026-03-11', 3);
  assert.deepEqual(alertes.map((a) => [a.code, a.date ?? a.debut, a.heures]), [[CODES.SURCHARGE_SEMAINE, '2026-03-09', 36]]);
});

test('en mode Calculé, les alertes sont celles des tâches moins ce que le calcul évite, puis celles du calcul, dans le même ordre', async () => {
  const { planningEquipe, JOUR } = await import('../fixtures/equipe.js');
  const planning = planningEquipe();
  planning.taches.forEach((tache, i) => { if (i % 3 === 0 && tache.statut !== 'fait') tache.echeance = '2026-05-01'; });
  const calcul = calculer(planning, JOUR);
  const evitees = (a) => a.code === CODES.APRES_ECHEANCE || a.code === CODES.INDISPONIBLE
    || (a.code === CODES.DEPENDANCE && a.motif === 'avant');
  const parTache = planning.taches.flatMap((tache) => alertesTache(planning, tache, JOUR));
  assert.ok(parTache.some(evitees) && parTache.some((a) => !evitees(a)), 'le planning porte des alertes des deux sortes');
  assert.deepEqual(toutesLesAlertes(planning, JOUR, { calcul }), [...parTache.filter((a) => !evitees(a)), ...alertesCalcul(planning, calcul)]);
});

test('les alertes du calcul sont les mêmes, que le résultat du calcul parcoure ses tâches ou qu’on les cherche par identifiant', async () => {
  const { planningVarie, JOUR_VARIE } = await import('./fixtures/calcul-varie.js');
  for (const [graine, nombre] of [[12, 1500], [13, 300]]) {
    const planning = planningVarie(graine, nombre);
    const calcul = calculer(planning, JOUR_VARIE);
    const alertes = alertesCalcul(planning, calcul);
    assert.deepEqual(alertes, alertesCalcul(planning, { taches: calcul.taches }));
    const codes = new Set(alertes.map((a) => a.code));
    assert.ok(codes.has(CODES.HORS_HORIZON) && codes.has(CODES.FIN_APRES_ECHEANCE), [...codes].join());
  }
});
