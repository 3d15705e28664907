// The export screen of the side panel: an HTML page of the whole team, of one person, or one
// page per person, and the CSV table of the tasks. It only draws; the controller writes the
// files (interface/controleur/echanges.js).
import { t } from '../i18n/i18n.js';
import { el, classes } from './dom.js';

const SORTES = [['equipe', 'exp.equipe'], ['personne', 'exp.personne'], ['chacun', 'exp.chacun']];

function choixPersonne(ctx, actives, choisie) {
  const menu = el('select', { 'data-choix': 'export.personne', 'aria-label': t('exp.personneAExporter') },
    el('option', { value: '', selected: !choisie }, t('exp.choisir')),
    actives.map((personne) => el('option', { value: personne.id, selected: personne.id === choisie?.id }, personne.nom)));
  const n = choisie ? ctx.planning.taches.filter((tache) => tache.personne === choisie.id).length : 0;
  return [
    el('div', { class: 'ligne-reglage' }, el('span', { class: 'etiquette-reglage' }, t('csv.col.personne')),
      el('span', { class: 'valeur-reglage' }, menu)),
    el('p', { class: 'aide' }, choisie ? t('exp.aidePersonne', { n, nom: choisie.nom }) : t('exp.choisirPersonne')),
  ];
}

export function ecranExport(ctx) {
  const p = ctx.planning;
  const { sorte, personne } = ctx.exporter;
  const actives = p.personnes.filter((x) => !x.archivee);
  const choisie = actives.find((x) => x.id === personne) ?? null;
  let details;
  if (sorte === 'personne') details = choixPersonne(ctx, actives, choisie);
  else if (sorte === 'chacun') details = el('p', { class: 'aide' }, t('exp.aideChacun', { n: actives.length }));
  else details = el('p', { class: 'aide' }, t('exp.aideEquipe', { p: actives.length, t: p.taches.length }));
  const impossible = (sorte === 'personne' && !choisie) || (sorte === 'chacun' && actives.length === 0);
  return [
    el('div', { class: 'entete-panneau' }, el('h2', {}, t('exp.titre')),
      el('button', { type: 'button', class: 'fermer', 'data-action': 'fermer-export', title: t('commun.fermerEchap'),
        'aria-label': t('commun.fermer') }, '✕')),
    el('p', { class: 'aide' }, t('exp.aide')),
    el('div', { class: 'groupe sortes-export', role: 'group', 'aria-label': t('exp.titre') }, SORTES.map(([valeur, cle]) =>
      el('button', { type: 'button', class: classes(valeur === sorte && 'actif'), 'data-action': 'export-sorte', 'data-valeur': valeur,
        'aria-pressed': String(valeur === sorte) }, t(cle)))),
    ...[details].flat(),
    el('div', { class: 'boutons-fichier' },
      el('button', { type: 'button', class: 'principal', 'data-action': 'lancer-export', disabled: impossible },
        t(sorte === 'chacun' ? 'exp.boutonDossier' : 'exp.bouton'))),
    el('section', { class: 'section-reglages' },
      el('h3', {}, t('exp.csvTitre')),
      el('p', { class: 'aide' }, t('exp.csvAide', { filtres: Boolean(ctx.affichage?.projets), n: ctx.nbTachesCsv })),
      el('div', { class: 'boutons-fichier' }, el('button', { type: 'button', 'data-action': 'export-csv' }, t('exp.csvBouton')))),
  ];
}
