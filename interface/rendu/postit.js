// The small pieces every screen draws: the post-it of a task, the continuation of a spread
// task, a person's badge, load gauges, project totals and the paper colours.
import { t, langue } from '../i18n/i18n.js';
import { el, classes } from './dom.js';
import { court, dateLongue, jourTexte, heuresTexte, nombreTexte } from './textes.js';

// ── Colours ──

function hexVersTsl(couleur) {
  const n = Number.parseInt(String(couleur).slice(1, 7), 16);
  const r = ((n >> 16) & 255) / 255;
  const v = ((n >> 8) & 255) / 255;
  const b = (n & 255) / 255;
  const max = Math.max(r, v, b);
  const min = Math.min(r, v, b);
  const l = (max + min) / 2;
  if (max === min) return { h: 0, s: 0, l };
  const d = max - min;
  const s = l > 0.5 ? d / (2 - max - min) : d / (max + min);
  let h;
  if (max === r) h = (v - b) / d + (v < b ? 6 : 0);
  else if (max === v) h = (b - r) / d + 2;
  else h = (r - v) / d + 4;
  return { h: h * 60, s, l };
}

const tslCss = ({ h, s, l }) => `hsl(${Math.round(h)}, ${Math.round(s * 100)}%, ${Math.round(l * 100)}%)`;
const bandeTsl = ({ h, s, l }) => ({ h, s: Math.min(1, s + 0.1), l: Math.max(0, l - 0.13) });
const SANS_PERSONNE = Object.freeze({ h: 40, s: 0.18, l: 0.9 });

function papierPersonne(couleur) {
  const { h, s } = hexVersTsl(couleur);
  return { h, s: Math.min(0.62, s + 0.1), l: 0.84 };
}

// The paper of a task as hue, saturation and lightness.
export function papierDe(ctx, tache) {
  if (ctx.couleurPar === 'personne') {
    const personne = tache.personne ? ctx.personnes.get(tache.personne) : null;
    return personne ? papierPersonne(personne.couleur) : SANS_PERSONNE;
  }
  const projet = ctx.projets.get(tache.projet);
  return hexVersTsl(projet ? projet.couleur : '#fbe38e');
}

export const papierCss = (ctx, tache) => tslCss(papierDe(ctx, tache));
export const bandePapierCss = (ctx, tache) => tslCss(bandeTsl(papierDe(ctx, tache)));
export const bandeDe = (couleur) => tslCss(bandeTsl(hexVersTsl(couleur)));
export const papierPersonneCss = (couleur) => tslCss(papierPersonne(couleur));

// A done task: the paper washed halfway to white, so that the text keeps its contrast.
const delaveTsl = ({ h, s, l }) => ({ h, s: s * 0.6, l: l + (1 - l) * 0.5 });
const papierTacheCss = (ctx, tache) => {
  const papier = papierDe(ctx, tache);
  return tache.statut === 'fait'
    ? { papier: tslCss(delaveTsl(papier)), bande: tslCss(delaveTsl(bandeTsl(papier))) }
    : { papier: tslCss(papier), bande: tslCss(bandeTsl(papier)) };
};

// The ink over a colour that is not ours: white, else near-black, else black, the first that
// reads at 4.5:1.
function luminance(couleur) {
  const n = Number.parseInt(String(couleur).slice(1, 7), 16);
  const canal = (c) => { const v = c / 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; };
  return 0.2126 * canal((n >> 16) & 255) + 0.7152 * canal((n >> 8) & 255) + 0.0722 * canal(n & 255);
}
export const contraste = (a, b) => { const [x, y] = [luminance(a), luminance(b)].sort((p, q) => q - p); return (x + 0.05) / (y + 0.05); };
export function encreSur(couleur) {
  const encres = ['#ffffff', '#1d1d1b', '#000000'];
  return encres.find((encre) => contraste(encre, couleur) >= 4.5)
    ?? encres.reduce((a, b) => (contraste(a, couleur) >= contraste(b, couleur) ? a : b));
}

// ── Symbols ──

const PRIORITE = { haute: '▲', moyenne: '●', basse: '▼' };
const STATUT = { en_cours: '◔', bloque: '⛔', fait: '✓' };

// The symbols are drawn, not typed: a reader without an emoji font (or with a different one)
// sees the same marks on screen and on paper. Shapes on a 16-unit square, in the text colour.
const SVG = 'http://www.w3.org/2000/svg';
const PLEIN = { fill: 'currentColor' };
const TRAIT = { fill: 'none', stroke: 'currentColor', 'stroke-width': '1.6', 'stroke-linecap': 'round', 'stroke-linejoin': 'round' };
const FORMES = {
  '▲': [['path', { d: 'M8 2.5 14.5 13.5H1.5Z', ...PLEIN }]],
  '●': [['circle', { cx: '8', cy: '8', r: '4.6', ...PLEIN }]],
  '▼': [['path', { d: 'M1.5 2.5h13L8 13.5Z', ...PLEIN }]],
  '◔': [['circle', { cx: '8', cy: '8', r: '6', ...TRAIT }], ['path', { d: 'M8 8V2a6 6 0 0 1 6 6Z', ...PLEIN }]],
  '⛔': [['circle', { cx: '8', cy: '8', r: '7', ...PLEIN }], ['rect', { x: '3.4', y: '6.6', width: '9.2', height: '2.8', rx: '0.6', fill: '#fff' }]],
  '✓': [['path', { d: 'M2.5 8.6 6.3 12.4 13.5 3.6', ...TRAIT, 'stroke-width': '2.2' }]],
  '⛓': [['rect', { x: '0.9', y: '5', width: '8.4', height: '5.2', rx: '2.6', ...TRAIT, transform: 'rotate(-35 5.1 7.6)' }],
    ['rect', { x: '6.7', y: '5.8', width: '8.4', height: '5.2', rx: '2.6', ...TRAIT, transform: 'rotate(-35 10.9 8.4)' }]],
  '⏳': [['path', { d: 'M3.5 1.5h9M3.5 14.5h9M4.6 1.5v2.1c0 1.8 3.4 3 3.4 4.4s-3.4 2.6-3.4 4.4v2.1M11.4 1.5v2.1c0 1.8-3.4 3-3.4 4.4s3.4 2.6 3.4 4.4v2.1', ...TRAIT, 'stroke-width': '1.4' }],
    ['path', { d: 'M6 4.4h4L8 6.4ZM5.6 13.7 8 11.1l2.4 2.6Z', ...PLEIN }]],
};
const SYMBOLES = new RegExp(`([${Object.keys(FORMES).join('')}])`, 'u');

function dessinSymbole(caractere) {
  const svg = document.createElementNS(SVG, 'svg');
  for (const [nom, valeur] of [['class', 'symbole'], ['viewBox', '0 0 16 16'], ['aria-hidden', 'true'], ['focusable', 'false']]) svg.setAttribute(nom, valeur);
  for (const [balise, attributs] of FORMES[caractere]) {
    const forme = document.createElementNS(SVG, balise);
    for (const nom in attributs) forme.setAttribute(nom, attributs[nom]);
    svg.appendChild(forme);
  }
  return svg;
}

// A text whose symbols are drawn; the characters stay for assistive technologies and the
// text content, so what is read out is what it was.
export function avecSymboles(texte) {
  return String(texte).split(SYMBOLES).filter((partie) => partie !== '')
    .map((partie) => (FORMES[partie] ? [dessinSymbole(partie), pourLecteur(partie)] : partie));
}

// The meaning of the marks of a post-it, as the filter line and the printed page show it.
export function legendeSymboles() {
  return el('span', { class: 'legende-symboles' },
    ['flt.legPriorite', 'flt.legStatut', 'flt.legEcheance'].map((cle) => el('span', {}, avecSymboles(t(cle)))));
}

// Always the same small angle for one task, so a card does not wobble from one render to the next.
export function rotationDe(id) {
  let h = 0;
  for (let i = 0; i < id.length; i++) h = (h * 31 + id.charCodeAt(i)) % 4294967296;
  return Math.round(((h % 7) - 3) * 4) / 10;
}

function marquesDe(ctx, id) {
  if (!ctx.reperes) return null;
  const liste = ctx.reperes instanceof Map ? ctx.reperes.get(id) : ctx.reperes[id];
  return liste && liste.length > 0 ? liste : null;
}

export function avatar(personne, nomClasse = 'avatar') {
  return el('span', { class: nomClasse, title: personne.nom, style: { '--couleur': personne.couleur, '--encre': encreSur(personne.couleur) } },
    personne.initiales);
}

// Text for assistive technologies only.
export const pourLecteur = (texte) => el('span', { class: 'lecteur' }, texte);

function pied(ctx, tache, projet, options) {
  const personne = tache.personne ? ctx.personnes.get(tache.personne) : null;
  const n = tache.dependances.length;
  return el('span', { class: 'postit-pied' },
    options.qui && personne && avatar(personne, 'avatar mini'),
    PRIORITE[tache.priorite] && el('span', { class: `priorite ${tache.priorite}`, title: t(`postit.priorite.${tache.priorite}`), 'aria-hidden': 'true' },
      avecSymboles(PRIORITE[tache.priorite])),
    !options.qui && projet && el('span', { class: classes('code', ctx.couleurPar === 'personne' && 'fort'), title: projet.nom }, projet.code),
    tache.duree_h === null
      ? el('span', { class: 'duree inconnue', title: t('alerte.sansDuree') }, '? h')
      : el('span', { class: 'duree' }, heuresTexte(tache.duree_h)),
    STATUT[tache.statut] && el('span', { class: `statut ${tache.statut}`, title: t(`statut.${tache.statut}`), 'aria-hidden': 'true' }, avecSymboles(STATUT[tache.statut])),
    n > 0 && (options.attente
      ? el('span', { class: 'dependance attente', title: t('postit.enAttenteDe', { n }) }, avecSymboles(`⛓ ${t('postit.enAttente')}`))
      : el('span', { class: 'dependance', title: t('postit.dependDe', { n }), 'aria-hidden': 'true' }, avecSymboles('⛓'))),
    options.jour && tache.placement?.type === 'jour'
      && el('span', { class: 'jour-prevu', title: t('postit.jourPrevu') }, jourTexte(tache.placement.date)),
    tache.echeance && el('span', { class: 'echeance', title: t('postit.echeance', { d: dateLongue(tache.echeance) }) }, avecSymboles(`⏳ ${court(tache.echeance)}`)),
  );
}

// What the symbols of the foot say, and the project when only its code shows: read after the
// visible text, so that the card's name holds all of that text in its order.
function dit(tache, projet, options) {
  const parties = [];
  if (!options.projetVisible) parties.push(projet ? projet.nom : '?');
  if (PRIORITE[tache.priorite]) parties.push(t(`postit.priorite.${tache.priorite}`));
  if (STATUT[tache.statut]) parties.push(t(`statut.${tache.statut}`));
  if (tache.dependances.length > 0 && !options.attente) parties.push(t('postit.dependDe', { n: tache.dependances.length }));
  return pourLecteur(parties.map((partie) => `, ${partie}`).join(''));
}

// What only restyles a card, always last among its classes: selected, highlighted, found.
const ETATS = new Set(['selection', 'evidence', 'trouvee']);
const etatsDe = (ctx, id) => [ctx.selection === id && 'selection', ctx.evidence?.tache === id && 'evidence',
  Boolean(ctx.recherche?.trouvees.has(id)) && 'trouvee'];

// Whether a card drawn earlier already bears the states of this render, and those only.
export function etatsAJour(carte, ctx, id) {
  const liste = carte.classList;
  return liste.contains('selection') === (ctx.selection === id) && liste.contains('evidence') === (ctx.evidence?.tache === id)
    && liste.contains('trouvee') === Boolean(ctx.recherche?.trouvees.has(id));
}

// The classes of a card drawn earlier, with the states of this render.
export function classesAvecEtats(nom, ctx, id) {
  return classes(...nom.split(' ').filter((c) => !ETATS.has(c)), ...etatsDe(ctx, id));
}

// What a card shows of its task beside the states: the task, its project and person, its
// alerts and its marks of change (the colouring and the language are the grid's). Written
// once per task in the context's `clesTaches`, when it has one.
function cleTache(ctx, tache) {
  let cle = ctx.clesTaches?.get(tache);
  if (cle !== undefined) return cle;
  const projet = ctx.projets.get(tache.projet);
  const personne = tache.personne ? ctx.personnes.get(tache.personne) : null;
  cle = JSON.stringify([tache, projet?.nom, projet?.code, projet?.couleur, personne?.nom, personne?.couleur, personne?.initiales,
    ctx.alertesDe(tache.id).map((alerte) => ctx.texteAlerte(alerte)), marquesDe(ctx, tache.id)]);
  ctx.clesTaches?.set(tache, cle);
  return cle;
}

export const clePostit = (ctx, tache, options = {}) => `${JSON.stringify(options)}${cleTache(ctx, tache)}`;
// The same with the states, the colouring and the language, for a card drawn outside the grid
// (where nothing restyles it afterwards).
export const clePostitAvecEtats = (ctx, tache, options = {}) =>
  `${langue()} ${ctx.couleurPar} ${classes(...etatsDe(ctx, tache.id))}|${clePostit(ctx, tache, options)}`;
export const cleMorceau = (ctx, { t: tache, rang, nb, heures }) => `${rang}/${nb}/${heures}${cleTache(ctx, tache)}`;

// Options: compact, jour (show the planned day), qui (the person's badge instead of the
// project code), projetVisible (project name above the title), attente (waiting on a dependency).
// The card is named by its content, which holds everything it shows.
export function postit(ctx, tache, options = {}) {
  const projet = ctx.projets.get(tache.projet);
  const alertes = ctx.alertesDe(tache.id);
  const marques = marquesDe(ctx, tache.id);
  const etiquettes = options.compact ? [] : tache.etiquettes;
  const papier = papierTacheCss(ctx, tache);
  return el('div', {
    class: classes('postit', tache.statut === 'fait' && 'fait', tache.statut === 'bloque' && 'bloque', options.compact && 'compact',
      marques && 'change', ...etatsDe(ctx, tache.id)),
    tabindex: '0',
    role: 'button',
    'data-id': tache.id,
    title: alertes.length > 0 ? alertes.map((alerte) => ctx.texteAlerte(alerte)).join('\n') : null,
    style: { '--papier': papier.papier, '--bande': papier.bande, '--rotation': `${rotationDe(tache.id)}deg` },
  },
  marques && el('span', { class: 'repere', title: t('postit.depuisReunion', { liste: marques.join(', ') }) },
    marques.length > 1 ? `${marques[0]} +${marques.length - 1}` : marques[0]),
  options.projetVisible && projet && el('span', { class: 'postit-projet' }, projet.nom),
  el('span', { class: 'postit-titre' }, tache.titre),
  etiquettes.length > 0 && el('span', { class: 'postit-etiquettes', title: etiquettes.join(', ') },
    etiquettes.slice(0, 3).map((etiquette) => el('span', { class: 'etiquette' }, etiquette)),
    etiquettes.length > 3 && el('span', { class: 'etiquette plus' }, `+${etiquettes.length - 3}`)),
  pied(ctx, tache, projet, options),
  alertes.length > 0 && el('span', { class: 'pastille-alerte', role: 'img', 'aria-label': t('postit.nbAlertes', { n: alertes.length }) },
    alertes.length === 1 ? '!' : String(alertes.length)),
  dit(tache, projet, options),
  );
}

// A later day of a task spread by the Calculated mode; it opens the card, it is never dragged.
export function morceau(ctx, { t: tache, rang, nb, heures }) {
  const h = heuresTexte(heures);
  const papier = papierTacheCss(ctx, tache);
  return el('button', {
    type: 'button',
    class: classes('morceau', tache.statut === 'fait' && 'fait', ...etatsDe(ctx, tache.id)),
    'data-action': 'voir-fiche',
    'data-valeur': tache.id,
    title: t('postit.morceauTitre', { titre: tache.titre, rang, nb, h }),
    style: { '--papier': papier.papier, '--bande': papier.bande },
  },
  el('span', { class: 'morceau-titre' }, tache.titre),
  el('span', { class: 'morceau-suite' }, t('postit.morceau', { rang, nb, h })));
}

export function jauge({ heures, capacite, surcharge }, libelle = null) {
  const part = capacite > 0 ? Math.min(100, (heures / capacite) * 100) : heures > 0 ? 100 : 0;
  return el('div', {
    class: classes('jauge', surcharge && 'surcharge', capacite === 0 && heures === 0 && 'vide'),
    title: t('postit.charge', { h: heuresTexte(heures), cap: heuresTexte(capacite) }),
  },
  libelle && el('span', { class: 'jauge-libelle' }, libelle),
  el('span', { class: 'jauge-barre' }, el('span', { class: 'jauge-rempli', style: { '--part': `${Math.round(part * 10) / 10}%` } })),
  el('span', { class: 'jauge-texte' }, t('date.heures', { n: `${nombreTexte(heures)}/${nombreTexte(capacite)}` })));
}

export function total(heures, libelle = null) {
  return el('div', { class: classes('total', heures === 0 && 'vide'), title: t('postit.heuresPrevues') },
    libelle && el('span', { class: 'total-libelle' }, libelle),
    el('span', { class: 'total-valeur' }, `Σ ${heuresTexte(heures)}`));
}
