// The planning grid of the Team, Person and Project views, and the Person view's summary.
// Drawn from the render context alone; it installs no handler. Every cell says, through its
// data attributes, where a task dropped or created there would go.
import { t, langue } from '../i18n/i18n.js';
import { ajouterJours, dansLaSemaine, joursDe, jourSemaine, indisponibilite, reglagesEffectifs } from '../noyau/calendrier.js';
import { semaineDe, heures } from '../noyau/charge.js';
import { CODES } from '../noyau/alertes.js';
import { debutDePlacement } from '../noyau/modele.js';
import { el, classes } from './dom.js';
import { joursAffiches } from '../noyau/affichage.js';
import { colonnesDe, indisponibiliteEquipe, placementCalcule } from './disposition.js';
import {
  postit, morceau, avatar, jauge, total, legendeSymboles, clePostit, cleMorceau, classesAvecEtats, etatsAJour,
} from './postit.js';
import { partie, partieComposee, dessinerPartie } from './parties.js';
import {
  jourTexte, moisCourt, numeroSemaine, intervalle, heuresTexte, nombreTexte, joursTravaillesTexte, textePeriode,
} from './textes.js';
import { rendreKanban } from './kanban.js';
import { rendreTableau } from './tableau.js';

// ── Highlight of the alert being shown ──

function enEvidence(ctx, ligne, sorte, date) {
  const evidence = ctx.evidence;
  if (!evidence) return false;
  if (evidence.tache) {
    const tache = ctx.taches.get(evidence.tache);
    if (!tache) return false;
    const p = tache.placement;
    if (p === null) return sorte === 'afaire' && ligne === tache.projet;
    if (ligne !== (ctx.affichage.vue === 'projet' ? tache.projet : tache.personne)) return false;
    if (sorte === 'jour') return p.type === 'jour' && p.date === date;
    if (sorte === 'bande') return p.type === 'semaine' && p.debut === date;
    if (sorte === 'semaine') return (p.type === 'jour' ? semaineDe(ctx.planning, p.date) : p.debut) === date;
    return false;
  }
  if (!evidence.personne || ligne !== evidence.personne) return false;
  if (evidence.date) {
    if (sorte === 'jour') return date === evidence.date;
    if (sorte === 'semaine') return semaineDe(ctx.planning, evidence.date) === date;
    return false;
  }
  if (evidence.debut) return (sorte === 'bande' || sorte === 'semaine') && date === evidence.debut;
  return false;
}

// A post-it or a continuation of the grid, a part under the key of what it shows: a later
// render that draws it again with the same key keeps the one on screen (its states aside,
// which `marquerEtats` writes).
const carte = (ctx, tache, options) => partie(clePostit(ctx, tache, options), () => postit(ctx, tache, options));
const suiteDe = (ctx, suite) => partie(cleMorceau(ctx, suite), () => morceau(ctx, suite));
const cartes = (ctx, taches, options) => taches.map((tache) => carte(ctx, tache, options));
const suitesDe = (ctx, suites) => suites.map((suite) => suiteDe(ctx, suite));

// `colonne`: where a reader pairs the cell with its heading, and the number of time columns
// the week band spans.
function cellule(ctx, sorte, ligne, date, colonne, marques, ...contenu) {
  return el('div', {
    class: classes('case', sorte, ...marques, enEvidence(ctx, ligne, sorte, date) && 'evidence'),
    role: 'gridcell',
    // Focusable from the keyboard's walk of the grid, never a Tab stop by itself.
    tabindex: '-1',
    'data-cible': sorte,
    'data-ligne': ligne,
    'data-date': sorte === 'jour' ? date : null,
    'data-debut': sorte === 'bande' || sorte === 'semaine' ? date : null,
    'aria-colindex': String(colonne.index),
    'aria-colspan': colonne.etendue ? String(colonne.etendue) : null,
  }, ...contenu);
}

// A cell of a row: its shell under the key of all it shows beside its post-its (`parties`;
// its highlight aside, which `marquerEtats` writes), drawn with the place of its post-its
// empty, and its post-its, parts of their own. A row drawn again keeps its cells whose key is
// the same, and a cell drawn again its post-its whose key is the same.
const placeDesPostits = (cellule) => cellule.querySelector(':scope > .case-postits, :scope > .bande-postits');
const uneCase = (parties, dessiner, postits) => partieComposee(`${parties[0]} ${parties[1]} ${parties[2]}`,
  parties.map((p) => (typeof p === 'string' ? p : JSON.stringify(p))).join('\u001f'), dessiner, placeDesPostits, postits);
const cleCharge = (c) => `${c.heures}/${c.capacite}/${c.surcharge ? 1 : 0}`;

// ── Header ──

function coin(vue) {
  return t(vue === 'projet' ? 'grille.coinProjets' : vue === 'personne' ? 'grille.coinPersonne' : 'grille.coinEquipe');
}

function enteteJour(ctx, date) {
  const indispo = indisponibiliteEquipe(ctx.planning, date);
  const estAujourdhui = date === ctx.jour;
  const ferie = indispo?.type === 'ferie' ? indispo.nom : null;
  // Today on a holiday names both: the cells below say why nobody works.
  const sous = estAujourdhui
    ? (ferie ? t('grille.aujourdhuiFerie', { nom: ferie }) : t('grille.aujourdhui'))
    : ferie ?? moisCourt(date);
  return el('div', {
    role: 'columnheader',
    class: classes('entete', 'entete-jour', estAujourdhui && 'aujourdhui', indispo && 'repos', ferie && 'ferie'),
  }, el('strong', {}, jourTexte(date)), el('span', { class: 'entete-sous' }, sous));
}

function enteteSemaine(ctx, debut) {
  const fin = ajouterJours(debut, 6);
  const courante = dansLaSemaine(debut, ctx.jour);
  return el('div', { class: classes('entete', 'entete-semaine', courante && 'aujourdhui'), role: 'columnheader' },
    el('strong', {}, t('grille.semaine', { n: numeroSemaine(debut) })),
    el('span', { class: 'entete-sous' }, intervalle(debut, fin)));
}

// ── Hours of a project cell ──

// Calculated mode: what the schedule lays between the cell's first and last day, each task once.
function heuresCalculees(ctx, taches, suites, de, a) {
  const vus = new Set();
  let somme = 0;
  for (const tache of [...taches, ...suites.map((s) => s.t)]) {
    if (vus.has(tache.id)) continue;
    vus.add(tache.id);
    for (const part of placementCalcule(ctx.calcul, tache.id)?.parts ?? []) {
      if (part.date >= de && part.date <= a) somme += part.heures;
    }
  }
  return somme;
}

const heuresCase = (ctx, taches, suites, de, a) => (ctx.calcul ? heuresCalculees(ctx, taches, suites, de, a) : heures(taches));

// ── Person rows ──

function libelleIndispo(indispo, date) {
  if (indispo.type === 'ferie') return t('grille.ferie', { nom: indispo.nom });
  if (indispo.type === 'repos') return t(jourSemaine(date) >= 6 ? 'grille.weekend' : 'grille.nonTravaille');
  if (indispo.demi_journee === 'matin') return t('grille.absentMatin');
  if (indispo.demi_journee === 'apres_midi') return t('grille.absentApresMidi');
  return t('grille.absent');
}

// The head of a person's row heads the row; outside the Person view it holds the button that
// opens that person's view (the whole head answers a click).
function tetePersonne(ctx, personne) {
  const reglages = reglagesEffectifs(ctx.planning, personne);
  const cliquable = ctx.affichage.vue !== 'personne';
  const contenu = [
    avatar(personne),
    el('div', { class: 'tete-textes' },
      el('span', { class: 'tete-nom' }, personne.nom),
      el('span', { class: 'tete-info' }, t('grille.infoPersonne', {
        h: heuresTexte(reglages.heures_par_jour), jours: joursTravaillesTexte(reglages.jours_travailles),
      }))),
  ];
  return el('div', {
    class: classes('tete', 'tete-personne', cliquable && 'cliquable'),
    role: 'rowheader',
    tabindex: cliquable ? null : '-1',
    'data-action': cliquable ? 'voir-personne' : null,
    'data-ligne': personne.id,
    title: cliquable ? t('grille.voirVue', { nom: personne.nom }) : null,
  }, cliquable ? el('button', { type: 'button', class: 'tete-bouton' }, contenu) : contenu);
}

function casesPersonne(ctx, personne, colonnes) {
  const { index, charge, planning, affichage } = ctx;
  const id = personne.id;
  const cases = [];
  if (affichage.echelle === 'jour') {
    const debut = colonnes[0];
    const bande = index.bande(id, debut);
    const semaine = charge.semaine(id, debut);
    const colonneBande = { index: 2, etendue: colonnes.length };
    cases.push(uneCase(['bande', id, debut, colonneBande, cleCharge(semaine)],
      () => cellule(ctx, 'bande', id, debut, colonneBande, [],
        el('span', { class: 'bande-titre' }, t('grille.dansSemaine')),
        el('div', { class: 'bande-postits' }),
        jauge(semaine, t('barre.semaine'))),
      cartes(ctx, bande, { compact: true })));
    colonnes.forEach((date, i) => {
      const indispo = indisponibilite(planning, personne, date);
      const taches = index.jour(id, date);
      const suites = index.suites(id, date);
      const jour = charge.jour(id, date);
      const colonne = { index: 2 + i };
      cases.push(uneCase(['jour', id, date, colonne, date === ctx.jour, indispo, cleCharge(jour)],
        () => cellule(ctx, 'jour', id, date, colonne,
          [date === ctx.jour && 'aujourdhui', indispo && (indispo.partielle ? 'demi-indispo' : 'indispo')],
          indispo && el('span', { class: 'indispo-texte' }, libelleIndispo(indispo, date)),
          el('div', { class: 'case-postits' }),
          jauge(jour)),
        [...cartes(ctx, taches), ...suitesDe(ctx, suites)]));
    });
    return cases;
  }
  colonnes.forEach((debut, i) => {
    let absences = 0;
    const feries = [];
    for (const date of joursDe(debut, 7)) {
      const indispo = indisponibilite(planning, personne, date);
      if (indispo?.type === 'absence') absences += indispo.partielle ? 0.5 : 1;
      else if (indispo?.type === 'ferie') feries.push(`${jourTexte(date)} (${indispo.nom})`);
    }
    const courante = dansLaSemaine(debut, ctx.jour);
    const taches = index.semaine(id, debut);
    const suites = index.suitesSemaine(id, debut);
    const semaine = charge.semaine(id, debut);
    const colonne = { index: 2 + i };
    cases.push(uneCase(['semaine', id, debut, colonne, courante, absences, feries, cleCharge(semaine)],
      () => cellule(ctx, 'semaine', id, debut, colonne, [courante && 'aujourdhui'],
        (absences > 0 || feries.length > 0) && el('div', { class: 'indispo-semaine' },
          absences > 0 && el('span', { class: 'indispo-texte absence' }, t('grille.absentJours', { n: nombreTexte(absences) })),
          feries.length > 0 && el('span', { class: 'indispo-texte ferie' }, t('grille.feriesSemaine', { jours: feries }))),
        el('div', { class: 'case-postits grille-postits' }),
        jauge(semaine)),
      [...cartes(ctx, taches, { jour: true }), ...suitesDe(ctx, suites)]));
  });
  return cases;
}

// ── Project rows ──

// The period count walks the tasks once; it is the one scan the grid allows itself.
function tachesDeLaPeriode(ctx, colonnes) {
  const de = semaineDe(ctx.planning, colonnes[0]);
  const a = ajouterJours(ctx.affichage.debut, joursAffiches(ctx.affichage.echelle) - 1);
  const parProjet = new Map();
  for (const tache of ctx.planning.taches) {
    const p = tache.placement;
    if (p === null || !ctx.visible(tache)) continue;
    const debut = debutDePlacement(p);
    if (debut < de || debut > a) continue;
    const compte = parProjet.get(tache.projet) ?? { n: 0, heures: 0 };
    compte.n += 1;
    compte.heures += tache.duree_h ?? 0;
    parProjet.set(tache.projet, compte);
  }
  return parProjet;
}

function teteProjet(ctx, projet, compte) {
  const champ = ctx.planning.champs_projet.find((c) => c.entete && c.visible);
  const valeur = champ ? projet.champs[champ.id] : undefined;
  return el('div', { class: 'tete tete-projet', role: 'rowheader', tabindex: '-1', 'data-ligne': projet.id },
    el('span', { class: 'pastille-projet', title: projet.nom, style: { '--couleur': projet.couleur } }, projet.code),
    el('div', { class: 'tete-textes' },
      el('span', { class: classes('tete-nom', projet.archive && 'inactif') }, projet.archive ? t('grille.inactif', { nom: projet.nom }) : projet.nom),
      valeur !== undefined && el('span', { class: 'tete-champ' }, `${champ.nom}${t('ponct.deuxPoints')}`, el('span', { class: 'valeur-champ' }, valeur)),
      el('span', { class: 'tete-info' }, t('grille.infoProjet', { n: compte.n, h: heuresTexte(compte.heures) }))));
}

function casesProjet(ctx, projet, colonnes) {
  const { index, planning, affichage } = ctx;
  const id = projet.id;
  const qui = { qui: true };
  const cases = [];
  const afaire = index.afaire(id);
  const colonneAfaire = { index: 2 };
  cases.push(uneCase(['afaire', id, '', colonneAfaire],
    () => cellule(ctx, 'afaire', id, null, colonneAfaire, [], el('div', { class: 'case-postits' })),
    cartes(ctx, afaire, { compact: true, qui: true })));
  if (affichage.echelle === 'jour') {
    const debut = colonnes[0];
    const fin = ajouterJours(debut, 6);
    const bande = index.bande(id, debut);
    const heuresBande = heuresCase(ctx, index.semaine(id, debut), index.suitesSemaine(id, debut), debut, fin);
    const colonneBande = { index: 3, etendue: colonnes.length };
    cases.push(uneCase(['bande', id, debut, colonneBande, heuresBande],
      () => cellule(ctx, 'bande', id, debut, colonneBande, [],
        el('span', { class: 'bande-titre' }, t('grille.dansSemaine')),
        el('div', { class: 'bande-postits' }),
        total(heuresBande, t('barre.semaine'))),
      cartes(ctx, bande, { compact: true, qui: true })));
    colonnes.forEach((date, i) => {
      const indispo = indisponibiliteEquipe(planning, date);
      const taches = index.jour(id, date);
      const suites = index.suites(id, date);
      const somme = heuresCase(ctx, taches, suites, date, date);
      const colonne = { index: 3 + i };
      cases.push(uneCase(['jour', id, date, colonne, date === ctx.jour, indispo, somme],
        () => cellule(ctx, 'jour', id, date, colonne, [date === ctx.jour && 'aujourdhui', indispo && 'indispo'],
          indispo?.type === 'ferie' && el('span', { class: 'indispo-texte' }, t('grille.ferie', { nom: indispo.nom })),
          el('div', { class: 'case-postits' }),
          total(somme)),
        [...cartes(ctx, taches, qui), ...suitesDe(ctx, suites)]));
    });
    return cases;
  }
  colonnes.forEach((debut, i) => {
    const fin = ajouterJours(debut, 6);
    const taches = index.semaine(id, debut);
    const suites = index.suitesSemaine(id, debut);
    const courante = dansLaSemaine(debut, ctx.jour);
    const somme = heuresCase(ctx, taches, suites, debut, fin);
    const colonne = { index: 3 + i };
    cases.push(uneCase(['semaine', id, debut, colonne, courante, somme],
      () => cellule(ctx, 'semaine', id, debut, colonne, [courante && 'aujourdhui'],
        el('div', { class: 'case-postits grille-postits' }),
        total(somme)),
      [...cartes(ctx, taches, { jour: true, qui: true }), ...suitesDe(ctx, suites)]));
  });
  return cases;
}

// ── The grid ──

// A weekday the team does not work is narrow even when a holiday falls on it (a Sunday
// holiday is reported as a holiday, not as rest, yet nobody works it either).
function gabarit(ctx, colonnes) {
  const parties = ['var(--col-tete)'];
  if (ctx.affichage.vue === 'projet') parties.push('var(--col-afaire)');
  const travailles = ctx.planning.reglages.equipe.jours_travailles;
  for (const date of colonnes) {
    if (ctx.affichage.echelle === 'semaine') parties.push('minmax(16rem, 1fr)');
    else if (!travailles.includes(jourSemaine(date))) parties.push('minmax(5.5rem, 0.45fr)');
    else parties.push('minmax(11rem, 1fr)');
  }
  return parties.join(' ');
}

// Each row is a wrapper around its cells: transparent to the grid on screen, a block of its
// own on paper, where it is kept whole and laid on the same columns (see the style sheet).
// Each cell names its column, so that a reader pairs it with its heading: the cells of the
// time columns bring theirs (the week band, laid above the days, spans their columns); the
// headings and the row's head before them are numbered in order.
function ligne(...cellules) {
  const rangee = el('div', { class: 'ligne-grille', role: 'row' }, cellules);
  let colonne = 1;
  for (const c of rangee.children) if (!c.hasAttribute('aria-colindex')) c.setAttribute('aria-colindex', String(colonne++));
  return rangee;
}

// A row of a person or a project (`id`): its head and its cells, parts under the key of all
// they show beyond the grid's own key (the period, the view, the scale, the mode, the
// colouring, today, the language and the team's settings). The head is the row's first column.
function partieLigne(id, cleTete, tete, cases) {
  const enTete = () => {
    const element = tete();
    element.setAttribute('aria-colindex', '1');
    return element;
  };
  return partieComposee(`ligne ${id}`, `ligne ${id}`, () => el('div', { class: 'ligne-grille', role: 'row' }), (rangee) => rangee,
    [partie(cleTete, enTete), ...cases]);
}

function aide(texte) {
  const rangee = ligne(el('div', { class: 'aide-grille', role: 'gridcell' }, texte));
  rangee.firstChild.removeAttribute('aria-colindex');
  return rangee;
}

function nomVue(vue) {
  return t(vue === 'projet' ? 'csv.col.projet' : vue === 'personne' ? 'csv.col.personne' : 'grille.coinEquipe');
}

// What a printed page says it shows, above the day headings of every page; hidden on screen,
// where the top bar says it. The page of an export brings its own line (when it was made).
function titreImpression(ctx) {
  const quand = ctx.ligneImpression ?? t('grille.imprimeLe', {
    j: Number(ctx.jour.slice(8, 10)), m: t('date.moisLongs')[Number(ctx.jour.slice(5, 7)) - 1], a: ctx.jour.slice(0, 4),
  });
  return el('div', { class: 'titre-impression' },
    el('strong', { class: 'titre-impression-nom' }, ctx.planning.nom),
    el('span', {}, textePeriode(ctx.affichage)),
    el('span', {}, t('grille.vueImprimee', { vue: nomVue(ctx.affichage.vue) })),
    el('span', {}, quand));
}

// The grid's own key: what its element, its headings and its legend show. Its rows are parts
// of their own (`partiesGrille`); what only restyles (the selection, the highlight, the
// search) is left to `marquerEtats`. Null for the dashboard and the board, drawn whole.
export function cleGrille(ctx) {
  if (ctx.affichage.tableau || ctx.affichage.vue === 'kanban') return null;
  const { affichage, planning } = ctx;
  return JSON.stringify([langue(), affichage.vue, affichage.echelle, affichage.debut, ctx.mode, ctx.couleurPar, ctx.jour,
    Boolean(ctx.lectureSeule), ctx.ligneImpression ?? null, planning.nom, planning.reglages, planning.champs_projet]);
}

// The children of the grid, each under its key: the headings, one row per person or project
// (or the help line when there is none), and the printed legend.
export function partiesGrille(ctx) {
  const { affichage, planning } = ctx;
  const { vue, echelle } = affichage;
  const colonnes = colonnesDe(echelle, affichage.debut);
  const parties = [partie('entetes', () => {
    const entetes = [el('div', { class: 'entete coin', role: 'columnheader' }, coin(vue))];
    if (vue === 'projet') entetes.push(el('div', { class: 'entete entete-afaire', role: 'columnheader' }, t('grille.aPlanifier')));
    for (const date of colonnes) entetes.push(echelle === 'jour' ? enteteJour(ctx, date) : enteteSemaine(ctx, date));
    return el('div', { class: 'entetes-grille' }, titreImpression(ctx), ligne(entetes));
  })];
  const aideSous = (cle) => parties.push(partie(`aide ${cle}`, () => aide(t(cle))));
  if (vue === 'projet') {
    const compte = tachesDeLaPeriode(ctx, colonnes);
    const filtre = affichage.projets;
    const projets = planning.projets.filter((p) => (filtre === null || filtre.has(p.id)) && (!p.archive || compte.has(p.id)));
    if (projets.length === 0) {
      aideSous(planning.projets.some((p) => !p.archive) ? 'grille.aucunProjetSel'
        : ctx.lectureSeule ? 'grille.aucunProjet' : 'grille.aucunProjetAide');
    }
    for (const projet of projets) {
      const n = compte.get(projet.id) ?? { n: 0, heures: 0 };
      parties.push(partieLigne(projet.id, JSON.stringify([projet, n.n, n.heures]), () => teteProjet(ctx, projet, n), casesProjet(ctx, projet, colonnes)));
    }
  } else {
    const personnes = vue === 'personne'
      ? [ctx.personnes.get(affichage.personneVue)].filter((p) => p && !p.archivee)
      : planning.personnes.filter((p) => !p.archivee);
    if (personnes.length === 0) aideSous(ctx.lectureSeule ? 'grille.aucunePersonne' : 'grille.aucunePersonneAide');
    for (const personne of personnes) {
      parties.push(partieLigne(personne.id, JSON.stringify(personne), () => tetePersonne(ctx, personne), casesPersonne(ctx, personne, colonnes)));
    }
  }
  parties.push(partie('legende', () => el('div', { class: 'legende-impression' }, legendeSymboles())));
  return parties;
}

// The grid's element alone, without its children.
export function coqueGrille(ctx) {
  const colonnes = colonnesDe(ctx.affichage.echelle, ctx.affichage.debut);
  const modele = gabarit(ctx, colonnes);
  return el('div', {
    role: 'grid',
    'aria-label': `${nomVue(ctx.affichage.vue)} · ${textePeriode(ctx.affichage)}`,
    'aria-colcount': String((ctx.affichage.vue === 'projet' ? 2 : 1) + colonnes.length),
    class: classes('grille', `vue-${ctx.affichage.vue}`, `echelle-${ctx.affichage.echelle}`, ctx.mode === 'calcule' && 'mode-calcule',
      ctx.recherche && 'recherche-active'),
    style: { 'grid-template-columns': modele, '--colonnes': modele },
  });
}

// Cells come in reading order and the grid places them itself: the head of a row spans its
// two lines at the day scale, the week band runs across the time columns (see the style
// sheet), so no cell carries a position of its own.
function grille(ctx) {
  const element = coqueGrille(ctx);
  for (const p of partiesGrille(ctx)) element.appendChild(dessinerPartie(p));
  return element;
}

// What only restyles, on a grid drawn earlier: the selected post-it, the highlighted alert's
// post-it or cell, and the tasks found by the search, as a grid drawn now would mark them.
export function marquerEtats(element, ctx) {
  element.classList.toggle('recherche-active', Boolean(ctx.recherche));
  for (const carte of element.querySelectorAll('.postit[data-id], .morceau[data-valeur]')) {
    if (!etatsAJour(carte, ctx, carte.dataset.id ?? carte.dataset.valeur)) carte.className = classesAvecEtats(carte.className, ctx, carte.dataset.id ?? carte.dataset.valeur);
  }
  for (const c of element.querySelectorAll('.case')) {
    const date = c.dataset.date ?? c.dataset.debut ?? null;
    const oui = enEvidence(ctx, c.dataset.ligne, c.dataset.cible, date);
    if (oui !== c.classList.contains('evidence')) c.classList.toggle('evidence', oui);
  }
}

export function rendreGrille(ctx) {
  if (ctx.affichage.tableau) return rendreTableau(ctx);
  if (ctx.affichage.vue === 'kanban') return rendreKanban(ctx);
  return grille(ctx);
}

// ── Person summary ──

function tuile(valeur, nom, danger = false) {
  return el('div', { class: classes('tuile', danger && 'danger') },
    el('span', { class: 'tuile-valeur' }, valeur), el('span', { class: 'tuile-nom' }, nom));
}

export function rendreResume(ctx, personne) {
  const { planning, jour } = ctx;
  const semaine = ctx.charge.semaine(personne.id, semaineDe(planning, jour));
  const nonFaites = planning.taches.filter((tache) => tache.personne === personne.id && tache.statut !== 'fait' && ctx.visible(tache));
  const enRetard = nonFaites.filter((tache) => ctx.alertesDe(tache.id)
    .some((alerte) => alerte.code === CODES.ECHEANCE_DEPASSEE || alerte.code === CODES.APRES_ECHEANCE)).length;
  let prochaine = null;
  for (const tache of nonFaites) {
    if (tache.echeance !== null && tache.echeance >= jour && (prochaine === null || tache.echeance < prochaine.echeance)) prochaine = tache;
  }
  const absences = personne.absences.filter((absence) => absence.fin >= jour).length;
  return el('div', { class: 'resume' },
    tuile(`${nombreTexte(semaine.heures)} / ${nombreTexte(semaine.capacite)} h`, t('grille.tuile.charge'), semaine.surcharge),
    tuile(String(nonFaites.length), t('grille.tuile.aFaire')),
    tuile(String(enRetard), t('grille.tuile.retard'), enRetard > 0),
    prochaine
      ? tuile(jourTexte(prochaine.echeance), t('grille.tuile.prochaine', { titre: prochaine.titre }))
      : tuile('—', t('grille.tuile.aucuneEcheance')),
    tuile(String(absences), t('grille.tuile.absences')));
}
