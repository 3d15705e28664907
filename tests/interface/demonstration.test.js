import { test } from 'node:test';
import assert from 'node:assert/strict';
import { recalerDemonstration, demonstrationRecalee } from '../../interface/noyau/demonstration.js';
import { choisirLangue } from '../../interface/i18n/i18n.js';
import {
  planningVide, nouvellePersonne, nouveauProjet, nouvelleTache, placementJour, placementSemaine,
} from '../../interface/noyau/modele.js';
import { validerPlanning, ecrirePlanning } from '../../interface/noyau/validation.js';

// Written around the week of Monday 2 March 2026; every kind of date is present once, and a few
// nulls that must stay null.
function demonstration(reference = '2026-03-02') {
  const planning = planningVide('Démo atelier');
  planning.reglages.equipe.feries_ajoutes.push({ date: '2026-03-06', nom: 'Pont' });
  planning.reglages.equipe.feries_retires.push('2026-04-06');
  const ana = nouvellePersonne({ nom: 'Ana Lopes' });
  ana.feries_ajoutes.push({ date: '2026-03-04', nom: 'Formation' });
  ana.feries_retires.push('2026-05-01');
  ana.absences.push({ debut: '2026-03-09', fin: '2026-03-11', demi_journee: null, motif: 'Congés' });
  const projet = nouveauProjet({ nom: 'Banc de test' });
  const jour = nouvelleTache({ titre: 'Revue', projet: projet.id, personne: ana.id, placement: placementJour('2026-03-03'), echeance: '2026-03-05', statut: 'en_cours', statut_depuis: '2026-02-27' });
  const semaine = nouvelleTache({ titre: 'Câblage', projet: projet.id, personne: ana.id, placement: placementSemaine('2026-03-02') });
  const libre = nouvelleTache({ titre: 'Rapport', projet: projet.id });
  planning.personnes.push(ana);
  planning.projets.push(projet);
  planning.taches.push(jour, semaine, libre);
  planning.reunions.push({
    id: 'r-0000000000000001', nom: 'Point', date: '2026-02-23', heure: '09:00',
    taches: [
      { id: jour.id, titre: 'Revue', projet: projet.id, personne: ana.id, placement: placementJour('2026-02-26'), statut: 'a_faire', duree_h: null, echeance: '2026-03-05' },
      { id: semaine.id, titre: 'Câblage', projet: projet.id, personne: null, placement: null, statut: 'a_faire', duree_h: 2, echeance: null },
    ],
  });
  planning.demonstration = reference;
  return planning;
}

const sansDemonstration = (planning) => {
  const copie = structuredClone(planning);
  delete copie.demonstration;
  return copie;
};

test('une référence dans la semaine de ce jour rend le planning tel quel, sans le membre de démonstration', () => {
  const planning = demonstration();
  for (const jour of ['2026-03-02', '2026-03-04', '2026-03-08']) {
    const recale = recalerDemonstration(planning, jour);
    assert.equal(ecrirePlanning(recale), ecrirePlanning(sansDemonstration(planning)), jour);
    assert.equal(Object.hasOwn(recale, 'demonstration'), false);
  }
});

test('trois semaines plus tard, chaque date avance de 21 jours et garde son jour de semaine', () => {
  const planning = demonstration();
  const recale = recalerDemonstration(planning, '2026-03-25');
  const [ana] = recale.personnes;
  const [jour, semaine, libre] = recale.taches;
  assert.deepEqual(recale.reglages.equipe.feries_ajoutes, [{ date: '2026-03-27', nom: 'Pont' }]);
  assert.deepEqual(recale.reglages.equipe.feries_retires, ['2026-04-27']);
  assert.deepEqual(ana.feries_ajoutes, [{ date: '2026-03-25', nom: 'Formation' }]);
  assert.deepEqual(ana.feries_retires, ['2026-05-22']);
  assert.deepEqual(ana.absences, [{ debut: '2026-03-30', fin: '2026-04-01', demi_journee: null, motif: 'Congés' }]);
  assert.deepEqual(jour.placement, { type: 'jour', date: '2026-03-24' });
  assert.equal(jour.echeance, '2026-03-26');
  assert.equal(jour.statut_depuis, '2026-03-20');
  assert.deepEqual(semaine.placement, { type: 'semaine', debut: '2026-03-23' });
  assert.equal(semaine.echeance, null);
  assert.equal(libre.placement, null);
  assert.equal(libre.statut_depuis, null);
  const [reunion] = recale.reunions;
  assert.equal(reunion.date, '2026-03-16');
  assert.equal(reunion.heure, '09:00');
  assert.deepEqual(reunion.taches[0].placement, { type: 'jour', date: '2026-03-19' });
  assert.equal(reunion.taches[0].echeance, '2026-03-26');
  assert.equal(reunion.taches[1].placement, null);
  assert.equal(reunion.taches[1].echeance, null);
  assert.equal(validerPlanning(recale).ok, true);
  // Everything that is not a date stays as it was, members in their order.
  const attendu = sansDemonstration(planning);
  assert.deepEqual(Object.keys(recale), Object.keys(attendu));
  assert.deepEqual(recale.taches.map((x) => x.titre), attendu.taches.map((x) => x.titre));
  assert.equal(recale.reglages.equipe.feries, 'FR');
});

test('une référence plus tardive recule les dates', () => {
  const recale = recalerDemonstration(demonstration('2026-03-16'), '2026-03-04');
  assert.deepEqual(recale.taches[0].placement, { type: 'jour', date: '2026-02-17' });
  assert.deepEqual(recale.taches[1].placement, { type: 'semaine', debut: '2026-02-16' });
});

test('un dimanche ramène sur la semaine commencée le lundi précédent', () => {
  const recale = recalerDemonstration(demonstration(), '2026-03-15');
  assert.deepEqual(recale.taches[0].placement, { type: 'jour', date: '2026-03-10' });
  assert.deepEqual(recale.taches[1].placement, { type: 'semaine', debut: '2026-03-09' });
});

test('les semaines comptent du lundi, quel que soit le premier jour du planning', () => {
  const planning = demonstration();
  planning.reglages.premier_jour_semaine = 7;
  planning.taches[1].placement = placementSemaine('2026-03-01');
  assert.equal(validerPlanning(planning).ok, true);
  const recale = recalerDemonstration(planning, '2026-03-09');
  assert.deepEqual(recale.taches[1].placement, { type: 'semaine', debut: '2026-03-08' });
  assert.equal(validerPlanning(recale).ok, true);
});

test('un planning sans référence revient en copie égale, et le planning donné n’est jamais modifié', () => {
  const ordinaire = sansDemonstration(demonstration());
  const copie = recalerDemonstration(ordinaire, '2026-06-10');
  assert.notEqual(copie, ordinaire);
  assert.equal(ecrirePlanning(copie), ecrirePlanning(ordinaire));
  const planning = demonstration();
  const avant = ecrirePlanning(planning);
  const recale = recalerDemonstration(planning, '2026-06-10');
  assert.equal(ecrirePlanning(planning), avant);
  recale.taches[0].placement.date = '2026-01-01';
  assert.equal(planning.taches[0].placement.date, '2026-03-03');
});

test('une date poussée hors de 2000–2100 par le recalage fait refuser la démonstration, au lieu d’un planning impossible à rouvrir', () => {
  const tard = demonstration();
  tard.taches[0].echeance = '2100-12-20';
  assert.equal(validerPlanning(tard).ok, true);
  // Reference eight weeks before today's week: every date moves 56 days forward.
  assert.deepEqual(demonstrationRecalee(tard, '2026-04-29'), {
    ok: false, chemin: 'taches[0].echeance', erreur: 'taches[0].echeance : date AAAA-MM-JJ attendue (entre 2000 et 2100)',
  });
  const tot = demonstration();
  tot.personnes[0].absences[0] = { debut: '2000-01-03', fin: '2000-01-04', demi_journee: null, motif: null };
  choisirLangue('en');
  try {
    assert.deepEqual(demonstrationRecalee(tot, '2026-01-05'), {
      ok: false, chemin: 'personnes[0].absences[0].debut',
      erreur: 'personnes[0].absences[0].debut: date YYYY-MM-DD expected (between 2000 and 2100)',
    });
  } finally {
    choisirLangue('fr');
  }
  const bon = demonstrationRecalee(demonstration(), '2026-03-25');
  assert.equal(bon.ok, true);
  assert.equal(bon.planning.taches[0].placement.date, '2026-03-24');
  assert.equal(Object.hasOwn(bon.planning, 'demonstration'), false);
});
