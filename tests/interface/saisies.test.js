import { test } from 'node:test';
import assert from 'node:assert/strict';
import { codeSaisi, initialesSaisies, entierSaisi, basculerJour, ligneSimple, dateSaisie, INVALIDE } from '../../interface/noyau/saisies.js';
import { projetParDefaut, seulProjetDuFiltre } from '../../interface/noyau/projets.js';
import { planningVide, nouveauProjet } from '../../interface/noyau/modele.js';

test('les initiales, les nombres de jours et les lignes se lisent comme on les tape', () => {
  for (const [lu, attendu] of [
    [initialesSaisies(' a b '), 'AB'], [initialesSaisies('éz'), 'ÉZ'],
    [entierSaisi('12'), 12], [entierSaisi('12345'), INVALIDE], [entierSaisi('1,5'), INVALIDE], [entierSaisi(''), INVALIDE],
    [codeSaisi('ré-1'), 'RE1'], [ligneSimple(' deux\n lignes '), 'deux lignes'],
  ]) assert.equal(lu, attendu);
});

test('un jour travaillé s’ajoute ou se retire, et la liste reste dans l’ordre', () => {
  assert.deepEqual(basculerJour([1, 2, 5], 3), [1, 2, 3, 5]);
  assert.deepEqual(basculerJour([1, 2, 5], 2), [1, 5]);
});

test('le projet proposé est le premier choix qui existe, sinon le premier projet actif', () => {
  const p = planningVide('Essai');
  const [ancien, a, b] = ['Ancien', 'A', 'B'].map((nom, i) => nouveauProjet({ nom, code: `P${i}`, couleur: '#112233' }));
  ancien.archive = true;
  p.projets.push(ancien, a, b);
  // [préférés, attendu]
  for (const [preferes, attendu] of [
    [[], a.id], [[null, undefined], a.id], [['absent', b.id], b.id], [[ancien.id], ancien.id], [[null, b.id, a.id], b.id],
  ]) assert.equal(projetParDefaut(p, ...preferes), attendu, JSON.stringify(preferes));
  assert.equal(projetParDefaut(planningVide('Vide')), null);
  const actifs = [a, b];
  assert.equal(seulProjetDuFiltre(null, actifs), null);
  assert.equal(seulProjetDuFiltre(new Set([b.id]), actifs), b.id);
  assert.equal(seulProjetDuFiltre(new Set([a.id, b.id]), actifs), null);
  assert.equal(seulProjetDuFiltre(new Set([ancien.id, b.id]), actifs), b.id, 'un projet hors de la liste donnée ne compte pas');
});

test('une date se lit comme on la tape : jour et mois, l’année sur quatre chiffres, deux ou aucun', () => {
  const cas = [
    ['2027-01-12', '2027-01-12'], ['12/1', '2027-01-12'], ['12-01-2027', '2027-01-12'], ['12.1.27', '2027-01-12'],
    ['8/12/2026', '2026-12-08'], ['08.12.2026', '2026-12-08'], ['12/01-2027', '2027-01-12'], [' 3/4 ', '2027-04-03'],
    ['', null], ['  ', null], ['31/2', INVALIDE], ['12/13/2027', INVALIDE], ['12/1/202', INVALIDE], ['12', INVALIDE],
    ['1/2/3', INVALIDE], ['12 janvier', INVALIDE], ['2027-02-30', INVALIDE],
  ];
  for (const [texte, attendu] of cas) assert.equal(dateSaisie(texte, '2027'), attendu, texte);
  assert.equal(dateSaisie('12/1'), INVALIDE, 'sans année donnée, le jour et le mois seuls ne suffisent pas');
});
