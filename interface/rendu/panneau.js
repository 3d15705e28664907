// The side panel, drawn from the render context. For now it holds the tabs of the lists and
// the file section of the settings screen; the lists, the task card and the other screens
// take their places here as they are built.
import { t } from '../i18n/i18n.js';
import { el, classes } from './dom.js';
import { ecranReglages } from './reglages.js';
import { ecranSauvegardes } from './sauvegardes.js';
import { ecranExport } from './exportation.js';

const ONGLETS = [
  ['afaire', (ctx) => (ctx.lectureSeule ? 'pan.nonPlanifiees' : 'grille.aPlanifier'), (ctx) => ctx.afaire.length],
  ['alertes', () => 'pan.alertes', (ctx) => ctx.alertes.length],
  ['changements', () => 'pan.changements', (ctx) => ctx.changements?.nombre ?? 0],
  ['resultats', () => 'pan.resultats', (ctx) => ctx.recherche?.resultats.length ?? 0],
];

function onglets(ctx) {
  const montres = ONGLETS.filter(([nom]) => (nom !== 'changements' || ctx.ongletChangements) && (nom !== 'resultats' || ctx.recherche));
  const actif = montres.some(([nom]) => nom === ctx.onglet) ? ctx.onglet : 'afaire';
  return el('div', { class: 'onglets', role: 'tablist' }, montres.map(([nom, cle, compte]) =>
    el('button', { type: 'button', role: 'tab', 'data-action': 'onglet', 'data-valeur': nom, class: classes('onglet', nom === actif && 'actif'),
      'aria-selected': String(nom === actif) }, t(cle(ctx)), ' ', el('span', { class: 'compte' }, String(compte(ctx))))));
}

export function rendrePanneau(ctx) {
  if (ctx.exporter) return ecranExport(ctx);
  if (ctx.apropos && ctx.sauvegardes) return ecranSauvegardes(ctx);
  if (ctx.apropos) return ecranReglages(ctx);
  return [onglets(ctx)];
}
