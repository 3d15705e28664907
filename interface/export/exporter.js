// The exported page: one self-contained HTML text carrying the data, the viewer and the style
// sheet, under a policy that lets only that script and that sheet run. Pure: it returns text.
import { SCRIPT, STYLE, EMPREINTE_SCRIPT, EMPREINTE_STYLE } from './paquet.js';
import { t, langue } from '../i18n/i18n.js';
import { derniereReunion } from '../noyau/reunions.js';
import { maintenant } from '../noyau/calendrier.js';

export const POLITIQUE = [
  "default-src 'none'",
  `script-src '${EMPREINTE_SCRIPT}'`,
  `style-src '${EMPREINTE_STYLE}'`,
  'font-src data:',
  'img-src data:',
  "base-uri 'none'",
  "form-action 'none'",
].join('; ');

const ENTITES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };
const echapperHtml = (texte) => String(texte).replace(/[&<>"']/g, (c) => ENTITES[c]);

// What must not leave the planning file: the reasons of absences and the history of meetings
// (only the last one stays, the reference of the changes). Only what is kept is copied: a
// planning may hold thousands of meetings of thousands of tasks each.
export function planningPourExport(planning) {
  const derniere = derniereReunion(planning);
  const copie = structuredClone({ ...planning, reunions: derniere === null ? [] : [derniere] });
  for (const personne of copie.personnes) {
    for (const absence of personne.absences) absence.motif = null;
  }
  return copie;
}

export function planningPourPersonne(planning, id) {
  const personne = planning.personnes.find((p) => p.id === id);
  if (!personne) throw new Error('personne inconnue');
  const taches = planning.taches.filter((tache) => tache.personne === id);
  const gardees = new Set(taches.map((tache) => tache.id));

  // A snapshot keeps this person's tasks of today, and those that were theirs and have been
  // deleted since; a task given to someone else since then is no longer theirs to see.
  const existantes = new Set(planning.taches.map((tache) => tache.id));
  const reunions = planning.reunions.map((reunion) => ({
    ...reunion,
    taches: reunion.taches.filter((resume) => gardees.has(resume.id) || (resume.personne === id && !existantes.has(resume.id))),
  }));

  const utilises = new Set(taches.map((tache) => tache.projet));
  for (const reunion of reunions) for (const resume of reunion.taches) utilises.add(resume.projet);
  const projets = planning.projets.filter((projet) => utilises.has(projet.id));

  const copie = structuredClone({ ...planning, personnes: [personne], projets, taches, reunions });
  for (const tache of copie.taches) tache.dependances = tache.dependances.filter((dep) => gardees.has(dep));
  return copie;
}

// Nothing in the data can end the data element or trouble a script parser.
function donneesJson(enregistrement) {
  return JSON.stringify(enregistrement)
    .replace(/</g, '\\u003c')
    .replace(/\u2028/g, '\\u2028')
    .replace(/\u2029/g, '\\u2029');
}

// The display the page opens on: the period, the view, the colours, and the panel's tab and
// the person shown as the application had them.
export function pageExport(planning, {
  genereLe = maintenant(), debut = null, vue = 'equipe', echelle = 'jour', couleurPar = null, mode = 'postit', onglet = null,
  personneVue = null, pour = null,
} = {}) {
  const enregistrement = {
    planning: planningPourExport(planning),
    export: {
      genereLe: new Date(genereLe).toISOString(), debut, vue, echelle, couleurPar, mode, onglet, personneVue, pour, langue: langue(),
    },
  };
  return [
    '<!DOCTYPE html>',
    `<html lang="${t('langue.code')}">`,
    '<head>',
    '<meta charset="utf-8">',
    `<meta http-equiv="Content-Security-Policy" content="${POLITIQUE}">`,
    '<meta name="viewport" content="width=device-width, initial-scale=1">',
    '<meta name="generator" content="Ostrel\'">',
    '<meta name="referrer" content="no-referrer">',
    `<title>${echapperHtml(`${planning.nom} — Ostrel'`)}</title>`,
    `<style>${STYLE}</style>`,
    '</head>',
    '<body>',
    `<noscript><p>${echapperHtml(t('vis.noscript'))}</p></noscript>`,
    `<script type="application/json" id="donnees">${donneesJson(enregistrement)}</script>`,
    `<script>${SCRIPT}</script>`,
    '</body>',
    '</html>',
    '',
  ].join('\n');
}

// Letters (with their marks) and digits of any script, spaces, "_", "'" and "-"; every other
// run becomes one space. Cut last, then trimmed again so a cut never leaves a trailing space.
function nettoyerNom(texte, max) {
  const propre = String(texte ?? '')
    .replace(/[^\p{L}\p{M}\p{N}\s_'-]+/gu, ' ')
    .replace(/\s+/gu, ' ')
    .trim();
  return [...propre].slice(0, max).join('').trim();
}

export function nomExport(planning, jour, personne) {
  const nom = nettoyerNom(planning.nom, 60) || t('vis.nomPlanning');
  if (!personne) return `${nom} ${jour}`;
  return `${nom} - ${nettoyerNom(personne.nom, 40) || t('vis.nomPersonne')} ${jour}`;
}
