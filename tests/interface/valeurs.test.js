import { test } from 'node:test';
import assert from 'node:assert/strict';
import { choisirLangue, t } from '../../interface/i18n/i18n.js';
import { planningVide, nouvellePersonne, nouveauProjet, nouvelleTache, codeLibre } from '../../interface/noyau/modele.js';
import { nouvelleReunion } from '../../interface/noyau/reunions.js';
import { lireSaisie } from '../../interface/noyau/valeurs.js';

choisirLangue('fr');

function fixture() {
  const p = planningVide('Atelier');
  const alice = nouvellePersonne({ nom: 'Alice Martin', couleur: '#2f6fdf' });
  const moteur = nouveauProjet({ nom: 'Moteur', code: 'MOT', couleur: '#4caf50' });
  const boite = nouveauProjet({ nom: 'Boîte', code: 'BOI', couleur: '#aa3333' });
  const tache = nouvelleTache({ titre: 'Monter le carter', projet: moteur.id, duree_h: 2 });
  p.personnes.push(alice);
  p.projets.push(moteur, boite);
  p.taches.push(tache);
  p.reunions.push(nouvelleReunion(p, 'Point du lundi', '2026-03-09', '09:00'));
  return { p, ouverts: { tache, projet: moteur, personne: alice } };
}

// What the typed value gives: the reason of a refusal, 'rien', or the changed fields of the one object changed.
function lu(nom, texte) {
  const { p, ouverts } = fixture();
  const effet = lireSaisie(p, ouverts, nom === 'reunion' ? `reunion.nom.${p.reunions[0].id}` : nom, texte);
  if (effet.refus !== undefined) return { refus: effet.refus };
  if (!effet.changements) return 'rien';
  return effet.changements.at(-1).apres;
}

test('une valeur tapée en place est refusée avec sa raison, ne change rien, ou devient une modification', () => {
  const cas = [
    ['titre', '  ', { refus: t('app.s.titreVide') }],
    ['titre', 'Monter le carter', 'rien'],
    ['titre', ' Monter\nle bloc ', (apres) => apres.titre === 'Monter le bloc'],
    ['duree', '1,5 h', (apres) => apres.duree_h === 1.5],
    ['duree', 'deux', { refus: t('app.s.duree') }],
    ['echeance', '31/02/2026', { refus: t('app.s.date') }],
    ['echeance', '8/12/2026', (apres) => apres.echeance === '2026-12-08'],
    ['equipe.heures', '25', { refus: t('app.s.heuresEquipe') }],
    ['equipe.heures', '7', 'rien'],
    ['alertes.seuil', '', (apres) => apres.alertes.seuil_echeance_jours === 0],
    ['alertes.bloquee', '0', { refus: t('app.s.jours365') }],
    ['planning.nom', '', { refus: t('app.s.nomPlanningVide') }],
    ['projet.code', 'ré-1', (apres) => apres.code === 'RE1'],
    ['projet.code', 'boi', { refus: t('app.s.codePris', { code: 'BOI' }) }],
    ['personne.initiales', 'a b c d', { refus: t('app.s.initiales') }],
    ['personne.nom', 'Alice Martin', 'rien'],
    ['reunion', 'x'.repeat(81), { refus: t('app.s.max80') }],
    ['reunion', 'Point du mardi', (apres) => apres.nom === 'Point du mardi'],
  ];
  for (const [nom, texte, attendu] of cas) {
    const obtenu = lu(nom, texte);
    if (typeof attendu === 'function') assert.ok(attendu(obtenu), `${nom} « ${texte} » : ${JSON.stringify(obtenu)}`);
    else assert.deepEqual(obtenu, attendu, `${nom} « ${texte} »`);
  }
});

test('le code d’un projet suit son nom tant qu’il est celui proposé pour ce nom', () => {
  const { p, ouverts } = fixture();
  const propose = lireSaisie(p, ouverts, 'projet.nom', 'Carter').changements.at(-1).apres;
  assert.equal(propose.nom, 'Carter');
  assert.equal(propose.code, 'MOT', 'MOT n’est pas le code proposé pour « Moteur » : il reste');
  ouverts.projet.code = codeLibre({ projets: [] }, 'Moteur');
  const suivi = lireSaisie(p, ouverts, 'projet.nom', 'Carter').changements.at(-1).apres;
  assert.equal(suivi.code, codeLibre({ projets: p.projets.filter((x) => x.id !== ouverts.projet.id) }, 'Carter'));
  assert.notEqual(suivi.code, ouverts.projet.code);
});
