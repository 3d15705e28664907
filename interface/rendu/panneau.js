// The side panel of the application: its full screens (export, backups, settings) or else
// the content every page shows (rendu/contenu.js). It only draws; every control names its
// command, its value to edit or its menu for the controller.
import { ecranReglages } from './reglages.js';
import { ecranSauvegardes } from './sauvegardes.js';
import { ecranExport } from './exportation.js';
import { rendreContenu } from './contenu.js';

export function rendrePanneau(ctx) {
  if (ctx.exporter) return ecranExport(ctx);
  if (ctx.apropos && ctx.sauvegardes) return ecranSauvegardes(ctx);
  if (ctx.apropos) return ecranReglages(ctx);
  return rendreContenu(ctx);
}
