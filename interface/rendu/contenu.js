// What the panel shows on every page, the exported one included: the card of the selected
// task, or else the tabs with their lists.
import { rendreFiche } from './fiche.js';
import { rendreOnglets } from './onglets.js';

export function rendreContenu(ctx) {
  const tache = ctx.selection ? ctx.taches.get(ctx.selection) : undefined;
  if (tache) return [rendreFiche(ctx, tache)];
  return rendreOnglets(ctx);
}
