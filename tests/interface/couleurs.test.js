// The ink written over a colour that the palettes fix: it always reads at 4.5:1 at least.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { contraste, encreSur } from '../../interface/rendu/postit.js';
import { PALETTE_PERSONNES, PALETTE_PROJETS } from '../../interface/noyau/modele.js';

test('le contraste suit la luminance relative : noir sur blanc 21, une couleur sur elle-même 1, sans ordre', () => {
  assert.equal(contraste('#000000', '#ffffff'), 21);
  assert.equal(contraste('#ffffff', '#000000'), 21);
  assert.equal(contraste('#336699', '#336699'), 1);
  assert.ok(Math.abs(contraste('#8a9099', '#ffffff') - 3.2) < 0.05);
});

test('l’encre choisie sur chaque couleur des palettes atteint 4,5:1, blanche quand le blanc y suffit', () => {
  for (const couleur of [...PALETTE_PERSONNES, ...PALETTE_PROJETS, '#777777', '#ffffff', '#000000']) {
    const encre = encreSur(couleur);
    assert.ok(contraste(encre, couleur) >= 4.5, `${encre} sur ${couleur} : ${contraste(encre, couleur).toFixed(2)}`);
    if (contraste('#ffffff', couleur) >= 4.5) assert.equal(encre, '#ffffff', couleur);
  }
  assert.equal(encreSur('#336699'), '#ffffff');
  assert.equal(encreSur('#999133'), '#1d1d1b');
});
