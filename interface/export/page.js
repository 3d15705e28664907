// The exported page's own frame and its drawing: the top bar, the row of filters, the banner,
// the board and the panel, all drawn from the viewer's display state with the application's
// drawing. The viewer `v` is { document, planning, etat, reunion, reunions, presentation,
// ctx, ecranPanneau, elements }.
import { t } from '../i18n/i18n.js';
import { aujourdhui } from '../noyau/calendrier.js';
import { filtresDe, kanbanSeul, ongletAffiche, ongletMontre } from '../noyau/affichage.js';
import { construireContexte } from '../rendu/contexte.js';
import { rendreFiltres } from '../rendu/filtres.js';
import { rendreGrille, rendreResume } from '../rendu/grille.js';
import { rendreContenu } from '../rendu/contenu.js';
import { el, bouton } from '../rendu/dom.js';
import { textePeriode } from '../rendu/textes.js';

const choix = (action, valeur, texte, attributs = {}) => bouton({ 'data-action': action, 'data-valeur': valeur, [`data-${action}`]: valeur, ...attributs }, texte);
const marquer = (element, classe, oui) => element?.classList.toggle(classe, Boolean(oui));
const presser = (element, oui) => {
  marquer(element, 'ouvert', oui);
  element.setAttribute('aria-pressed', String(Boolean(oui)));
};

function barre(planning, ligne, reunion) {
  return el('header', { class: 'barre' },
    el('div', { class: 'marque' },
      el('span', { class: 'logo', 'aria-hidden': 'true' }, "O'"),
      el('span', { class: 'produit' }, "Ostrel'"),
      el('h1', { class: 'nom-planning', title: planning.nom }, planning.nom),
      el('span', { class: 'ligne-export', title: ligne }, ligne)),
    el('div', { class: 'groupe', role: 'group', 'aria-label': t('barre.vue') },
      choix('vue', 'equipe', t('grille.coinEquipe')),
      choix('vue', 'projet', t('csv.col.projet')),
      choix('vue', 'personne', t('csv.col.personne')),
      choix('vue', 'kanban', 'Kanban', { title: t('barre.kanbanTitre') })),
    el('div', { class: 'groupe', role: 'group', 'aria-label': t('barre.echelle') },
      choix('echelle', 'jour', t('barre.jour')),
      choix('echelle', 'semaine', t('barre.semaine'))),
    el('div', { class: 'groupe', role: 'group', 'aria-label': t('barre.mode') },
      choix('mode', 'postit', t('barre.postit'), { title: t('barre.postitTitre') }),
      choix('mode', 'calcule', t('barre.calcule'), { title: t('barre.calculeTitre') })),
    el('nav', { class: 'navigation' },
      bouton({ id: 'precedent', 'data-action': 'decaler', 'data-valeur': '-1', title: t('barre.precedente'), 'aria-label': t('barre.precedente') }, '‹'),
      bouton({ id: 'aujourdhui', 'data-action': 'aujourdhui' }, t('indic.aujourdhui')),
      bouton({ id: 'suivant', 'data-action': 'decaler', 'data-valeur': '1', title: t('barre.suivante'), 'aria-label': t('barre.suivante') }, '›'),
      el('span', { id: 'periode', class: 'periode' })),
    el('div', { class: 'actions' },
      bouton({ id: 'bouton-afaire', 'data-action': 'panneau', 'data-valeur': 'afaire' },
        t('grille.aPlanifier'), ' ', el('span', { id: 'nb-afaire', class: 'compte' })),
      bouton({ id: 'compteur-alertes', 'data-action': 'panneau', 'data-valeur': 'alertes', title: t('barre.alertesTitre') },
        el('span', { class: 'disque', 'aria-hidden': 'true' }, '!'), ' ', el('span', { id: 'nb-alertes', class: 'compte' }), ' ', t('barre.alertes')),
      reunion && bouton({ id: 'bouton-reunion', 'data-action': 'panneau', 'data-valeur': 'changements', title: t('vis.depuis', { nom: reunion.nom }) },
        t('vis.changements'), ' ', el('span', { id: 'nb-changements', class: 'compte' })),
      bouton({ id: 'bouton-tableau', 'data-action': 'tableau', title: t('vis.tableauTitre') }, t('tab.titre')),
      bouton({ id: 'presentation', 'data-action': 'presentation', title: t('barre.presentationTitre') }, t('barre.presentation'))));
}

// The page's frame, put before the data it was exported with; returns the elements drawn into.
export function construireSquelette(document, planning, ligne, reunion) {
  const elements = {
    barre: barre(planning, ligne, reunion),
    champ: el('input', {
      id: 'recherche', type: 'search', maxlength: '100', autocomplete: 'off', spellcheck: 'false',
      placeholder: t('barre.recherche'), 'aria-label': t('barre.rechercheAria'), title: t('barre.rechercheTitre'),
    }),
    filtres: el('div', { id: 'filtres', class: 'filtres' }),
    bandeau: el('div', { id: 'bandeau-info', class: 'bandeau-info', role: 'status', hidden: true }),
    plateau: el('main', { id: 'plateau', class: 'plateau', 'aria-label': t('cfg.planning') }),
    panneau: el('aside', { id: 'panneau', class: 'panneau', 'aria-label': t('barre.panneau') }),
  };
  const { champ, filtres, bandeau, plateau, panneau } = elements;
  document.body.prepend(elements.barre, el('section', { class: 'ligne-filtres', 'aria-label': t('barre.filtres') }, filtres, champ), bandeau,
    el('div', { class: 'corps' }, el('div', { class: 'zones' }, plateau, panneau)));
  document.body.classList.add('lecture-seule');
  return elements;
}

// The application's render context, with a read-only page's answers for everything that edits.
function contexte({ planning, etat, reunion, reunions, ligne }) {
  const c = construireContexte(planning, {
    vue: etat.vue, echelle: etat.echelle, debut: etat.debut, personneVue: etat.personneVue, projets: etat.projets,
    couleurPar: etat.couleurPar[etat.vue], selection: etat.selection, evidence: etat.evidence,
    masquerFaites: etat.masquerFaites, recherche: etat.recherche, reunion,
    reperes: ongletAffiche(etat) === 'changements', tableau: etat.tableau, personneKanban: etat.personneKanban, mode: etat.mode,
  }, aujourdhui());
  return Object.assign(c, {
    lectureSeule: true,
    ligneImpression: ligne,
    ongletChangements: reunion !== null,
    onglet: ongletMontre(etat),
    ongletAffiche: ongletAffiche(etat),
    resultatsMontres: etat.resultatsMontres,
    champsProjetOuverts: etat.champsProjetOuverts,
    panneauOuvert: etat.panneauOuvert,
    reunions, rappelReunion: false, revue: null, edition: null, decoupe: false, etiquettes: [],
    exporter: null, apropos: false, sauvegardes: null, projetOuvert: null, personneOuverte: null,
  });
}

function rendreBarre({ document, etat, ctx, reunion, presentation, elements }) {
  const $ = (id) => document.getElementById(id);
  const fige = kanbanSeul(etat);
  for (const [action, valeur] of [['vue', etat.vue], ['echelle', etat.echelle], ['mode', etat.mode]]) {
    for (const b of elements.barre.querySelectorAll(`[data-action="${action}"]`)) {
      const actif = b.dataset.valeur === valeur;
      marquer(b, 'actif', actif);
      b.setAttribute('aria-pressed', String(actif));
      if (action !== 'vue') b.disabled = fige;
    }
  }
  for (const id of ['precedent', 'aujourdhui', 'suivant']) $(id).disabled = fige;
  marquer(document.body, 'mode-calcule', etat.mode === 'calcule');
  $('periode').textContent = textePeriode({ vue: etat.vue, echelle: etat.echelle, debut: etat.debut, tableau: etat.tableau });
  $('nb-afaire').textContent = String(ctx.afaire.length);
  $('nb-alertes').textContent = String(ctx.alertes.length);
  marquer($('compteur-alertes'), 'zero', ctx.alertes.length === 0);
  if (reunion) $('nb-changements').textContent = String(ctx.changements?.nombre ?? 0);
  const affichee = ongletAffiche(etat);
  for (const b of elements.barre.querySelectorAll('[data-action="panneau"]')) presser(b, affichee === b.dataset.valeur);
  presser($('bouton-tableau'), etat.tableau);
  presser($('presentation'), presentation);
  marquer(document.body, 'panneau-ferme', !etat.panneauOuvert);
}

function rendreBandeau({ document, etat, elements: { bandeau } }) {
  const e = etat.evidence;
  bandeau.replaceChildren(...(e ? [
    el('span', { class: 'disque', 'aria-hidden': 'true' }, '!'), ' ', el('strong', {}, e.titre), ' ', e.texte, ' ',
    bouton({ 'data-action': 'fermer-evidence' }, t('commun.fermer')),
  ] : []).map((x) => (typeof x === 'string' ? document.createTextNode(x) : x)));
  bandeau.hidden = !e;
  marquer(bandeau, 'alerte', e);
}

// The board keeps its scroll from one drawing to the next.
function rendrePlateau({ etat, ctx, elements: { plateau } }) {
  const { scrollLeft, scrollTop } = plateau;
  const personne = etat.vue === 'personne' && !etat.tableau ? ctx.personnes.get(etat.personneVue) : null;
  plateau.replaceChildren(...[personne && rendreResume(ctx, personne), rendreGrille(ctx)].filter(Boolean));
  marquer(plateau, 'avec-evidence', plateau.querySelector('.evidence') !== null);
  marquer(plateau, 'avec-recherche', ctx.recherche !== null);
  marquer(plateau, 'recherche-active', ctx.recherche !== null);
  plateau.scrollLeft = scrollLeft;
  plateau.scrollTop = scrollTop;
}

// The panel keeps its scroll while it shows the same screen, and starts at the top of another.
function rendrePanneauLateral(v) {
  const { etat, ctx, elements: { panneau } } = v;
  panneau.hidden = !etat.panneauOuvert;
  const ecran = `${etat.selection}|${ongletMontre(etat)}`;
  const haut = panneau.scrollTop;
  panneau.replaceChildren(...[rendreContenu(ctx)].flat().filter(Boolean));
  panneau.scrollTop = ecran === v.ecranPanneau ? haut : 0;
  v.ecranPanneau = ecran;
}

// The whole page drawn anew; a selected task that no longer exists is forgotten first.
export function rendre(v) {
  const { etat, planning } = v;
  if (etat.selection && !planning.taches.some((tache) => tache.id === etat.selection)) etat.selection = null;
  v.ctx = contexte(v);
  rendreBarre(v);
  v.elements.filtres.replaceChildren(...rendreFiltres(filtresDe(planning, etat), { faites: true }));
  rendreBandeau(v);
  rendrePlateau(v);
  rendrePanneauLateral(v);
}
