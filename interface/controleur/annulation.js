// Undo and redo, by the bar's buttons and by Ctrl+Z, Ctrl+Y or Ctrl+Shift+Z.
import { annuler, retablir } from './etat.js';

export const COMMANDES = [
  { name: 'annuler', keys: ['Mod-z'], run: annuler },
  { name: 'retablir', keys: ['Mod-y', 'Mod-Shift-y', 'Mod-Shift-z'], run: retablir },
];
