// The window's title for each file status, in both languages.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { titreFenetre } from '../../interface/rendu/titre.js';
import { choisirLangue } from '../../interface/i18n/i18n.js';

test('le titre de la fenêtre nomme le planning, sa sorte et les modifications pas encore écrites', () => {
  const cas = [
    ['fr', 'Atelier', 'enregistre', false, "Atelier — Ostrel'"],
    ['fr', 'Atelier', 'enregistre', true, "Atelier — Ostrel'"],
    ['fr', 'Atelier', 'modifie', true, "Atelier • — Ostrel'"],
    ['fr', 'Atelier', 'enregistrement', true, "Atelier • — Ostrel'"],
    ['fr', 'Atelier', 'erreur', true, "Atelier • — Ostrel'"],
    ['fr', 'Nouveau planning', 'vide', false, "Nouveau planning — Ostrel'"],
    ['fr', 'Nouveau planning', 'vide', true, "Nouveau planning • — Ostrel'"],
    ['fr', 'Atelier Nord', 'demo', false, "Atelier Nord (démonstration) — Ostrel'"],
    ['fr', 'Atelier Nord', 'demo', true, "Atelier Nord (démonstration) • — Ostrel'"],
    ['en', 'Northlight', 'demo', false, "Northlight (demonstration) — Ostrel'"],
    ['en', 'New schedule', 'vide', true, "New schedule • — Ostrel'"],
    ['en', 'Studio', 'modifie', true, "Studio • — Ostrel'"],
  ];
  try {
    for (const [langue, nom, statut, modifications, attendu] of cas) {
      choisirLangue(langue);
      assert.equal(titreFenetre({ nom, statut, modifications }), attendu, `${langue} ${statut} ${modifications}`);
    }
  } finally {
    choisirLangue('fr');
  }
});
