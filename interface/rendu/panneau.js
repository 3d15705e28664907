// The side panel, drawn from the render context. For now it holds the tabs of the lists and
// the file section of the settings screen; the lists, the task card and the other screens
// take their places here as they are built.
import { t } from '../i18n/i18n.js';
import { el, classes } from './dom.js';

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

function ligne(cle, valeur) {
  return el('div', { class: 'ligne-reglage' }, el('span', { class: 'etiquette-reglage' }, t(cle)), el('span', {}, valeur));
}

function bouton(action, cle, titre, desactive) {
  return el('button', { type: 'button', 'data-action': action, title: titre, disabled: desactive }, t(cle));
}

function reglages(ctx) {
  const { fichier } = ctx;
  const navigateur = !fichier.disponible;
  return [
    el('div', { class: 'entete-panneau' }, el('h2', {}, t('cfg.titre')),
      el('button', { type: 'button', class: 'fermer', 'data-action': 'fermer-apropos', title: t('commun.fermerEchap'),
        'aria-label': t('commun.fermer') }, '✕')),
    el('section', { class: 'section-reglages' },
      el('h3', {}, t('cfg.fichier')),
      ligne('cfg.planning', fichier.nom ?? t(fichier.demo ? 'cfg.demonstration' : 'cfg.sansFichier')),
      ligne('cfg.etat', fichier.statut),
      el('p', { class: 'aide' }, t(navigateur ? 'cfg.aideNavigateur' : 'cfg.aideFichier')),
      el('div', { class: 'boutons-fichier' },
        bouton('ouvrir', 'cfg.ouvrir', 'Ctrl+O', navigateur),
        bouton('enregistrer-sous', 'cfg.enregistrerSous', t('cfg.raccourciEnregistrerSous'), navigateur))),
  ];
}

export function rendrePanneau(ctx) {
  if (ctx.apropos && !ctx.exporter) return reglages(ctx);
  return [onglets(ctx)];
}
