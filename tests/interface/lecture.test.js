// How long a sentence of the status line stays: the time to read it, never less than the
// minimum a short one is given.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { dureeLecture, DUREE_MINIMALE } from '../../interface/noyau/lecture.js';

test('une phrase reste le temps de la lire, jamais moins que le minimum', () => {
  const longue = 'Planning enregistré dans « Atelier 2027.ostrel ». Il sera enregistré automatiquement à chaque modification.';
  for (const [texte, duree, pourquoi] of [
    ['', DUREE_MINIMALE, 'rien à lire'],
    ['Annulé : renommer.', DUREE_MINIMALE, 'une phrase courte'],
    ['x'.repeat(37), DUREE_MINIMALE, 'ce que le minimum laisse lire'],
    ['x'.repeat(38), 3534, 'un caractère de plus'],
    [longue, 8134, 'la confirmation d’« Enregistrer sous… »'],
    ['é'.repeat(60), dureeLecture('e'.repeat(60)), 'un accent est un caractère'],
    ['👍'.repeat(60), dureeLecture('e'.repeat(60)), 'un emoji aussi, pas deux'],
  ]) {
    assert.equal(dureeLecture(texte), duree, pourquoi);
  }
  assert.equal(DUREE_MINIMALE, 3500);
  assert.equal(longue.length, 107);
  assert.ok(dureeLecture(longue) > 2 * DUREE_MINIMALE, 'le message de plus de cent caractères reste plus du double');
  assert.ok(dureeLecture(`${longue} ${longue}`) > dureeLecture(longue), 'plus long, plus longtemps');
});
