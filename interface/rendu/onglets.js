// The panel's tabs and their four lists, drawn from the render context: to schedule, alerts,
// changes since a meeting, search results. With `lectureSeule` (the exported page, a meeting
// under review) the lists are drawn without anything that would change the planning.
import { t } from '../i18n/i18n.js';
import { ecartJours } from '../noyau/calendrier.js';
import { categories, texteEcart } from '../noyau/reunions.js';
import { RESULTATS_PAR_LOT } from '../noyau/affichage.js';
import { el, classes, bouton as controle, point } from './dom.js';
import { postit, clePostitAvecEtats } from './postit.js';
import { dessinerSous } from './parties.js';
import { court, dateLongue, heureDeTexte, numeroSemaine } from './textes.js';

const ONGLETS = [
  ['afaire', () => 'grille.aPlanifier', (ctx) => ctx.afaire.length],
  ['alertes', () => 'pan.alertes', (ctx) => ctx.alertes.length],
  ['changements', () => 'pan.changements', (ctx) => ctx.changements?.nombre ?? 0],
  ['resultats', () => 'pan.resultats', (ctx) => ctx.recherche?.resultats.length ?? 0],
];

function ongletsMontres(ctx) {
  return ONGLETS.filter(([nom]) => (nom !== 'changements' || ctx.ongletChangements) && (nom !== 'resultats' || ctx.recherche));
}

function ongletActif(ctx) {
  const montres = ongletsMontres(ctx);
  return montres.some(([nom]) => nom === ctx.onglet) ? ctx.onglet : 'afaire';
}

function onglets(ctx) {
  const actif = ongletActif(ctx);
  return el('div', { class: 'onglets', role: 'tablist' }, ongletsMontres(ctx).map(([nom, cle, compte]) =>
    el('button', { type: 'button', role: 'tab', 'data-action': 'onglet', 'data-valeur': nom, class: classes('onglet', nom === actif && 'actif'),
      'aria-selected': String(nom === actif) }, t(cle(ctx)), ' ', el('span', { class: 'compte' }, String(compte(ctx))))));
}

const guillemets = (x) => t('pan.guillemets', { x });

// "aujourd'hui", "hier", "il y a 3 jours", from a date to today.
export function ilYa(date, jour) {
  const n = ecartJours(date, jour);
  if (n <= 0) return t('grille.aujourdhui');
  if (n === 1) return t('pan.hier');
  return t('pan.ilYa', { n });
}

function nomPersonne(ctx, id) {
  if (id === null || id === undefined) return t('reunion.repere.nonAffectee');
  return ctx.personnes.get(id)?.nom ?? t('pan.autrePersonne');
}

function quandPlacement(placement) {
  if (placement === null || placement === undefined) return t('reunion.repere.sansDate');
  if (placement.type === 'jour') return dateLongue(placement.date);
  return t('pan.semaineN', { n: numeroSemaine(placement.debut) });
}

// The person, then the day, the week or "no date".
export function ouEst(ctx, tache) {
  return `${nomPersonne(ctx, tache.personne)} · ${quandPlacement(tache.placement)}`;
}

// A button that opens a task: colour dot, title in bold, then the project's code and a detail.
function lienTache(ctx, tache, detail) {
  const projet = ctx.projets.get(tache.projet);
  // Under the key of what it shows, a render that draws it again keeps the line on screen.
  const cle = JSON.stringify([tache.id, tache.titre, tache.statut, ctx.selection === tache.id, projet?.couleur, projet?.code, detail]);
  return dessinerSous(cle, () => controle({ 'data-action': 'aller-resultat', 'data-valeur': tache.id,
    class: classes('ligne-tache', ctx.selection === tache.id && 'actif', tache.statut === 'fait' && 'fait'),
    'aria-current': ctx.selection === tache.id ? 'true' : null },
  point(projet?.couleur ?? '#ccc'), ' ', el('strong', {}, tache.titre), ' ',
  el('span', { class: 'discret' }, `${projet?.code ?? '?'} · ${detail}`)));
}

// ── List "To schedule" ──

const AFAIRE = Object.freeze({ projetVisible: true, qui: true });

// Each post-it under the key of all it shows, its states included: a render that draws the
// list again keeps those on screen that are the same.
function listeAFaire(ctx) {
  const lecture = Boolean(ctx.lectureSeule);
  return el('div', { class: 'liste-afaire', 'data-cible': lecture ? null : 'panneau' },
    !lecture && el('p', { class: 'aide' }, t('pan.aideAfaire')),
    el('p', { class: 'legende-tri' }, t(lecture ? 'pan.triSansDate' : 'pan.triAfaire')),
    ctx.afaire.length === 0 && el('p', { class: 'vide' }, t('pan.toutesPlanifiees')),
    el('div', { class: 'case-postits' }, ctx.afaire.map((tache) => dessinerSous(clePostitAvecEtats(ctx, tache, AFAIRE),
      () => postit(ctx, tache, AFAIRE)))),
    !lecture && controle({ 'data-action': 'nouvelle-tache', class: 'ajout' }, `+ ${t('pan.nouvelleTache')}`));
}

// ── List "Alerts" ──

function listeAlertes(ctx) {
  if (ctx.alertes.length === 0) return el('p', { class: 'vide' }, t('pan.aucuneAlerte'));
  const active = ctx.evidence?.cle ?? null;
  return el('div', { class: 'liste-alertes' }, ctx.alertes.map((entree, i) =>
    controle({ 'data-action': 'aller-alerte', 'data-valeur': String(i), class: classes('ligne-alerte', entree.cle === active && 'actif'),
      'aria-current': entree.cle === active ? 'true' : null },
    el('span', { class: 'disque', 'aria-hidden': 'true' }, '!'), ' ',
    el('span', { class: 'ligne-alerte-textes' }, el('strong', {}, entree.titre), ' ', el('span', {}, entree.texte)))));
}

// ── List "Results" ──

// The first lines of the list, then a button that shows the next batch.
function listeResultats(ctx) {
  const { texte, resultats } = ctx.recherche;
  const n = resultats.length;
  const montres = Math.max(ctx.resultatsMontres ?? RESULTATS_PAR_LOT, RESULTATS_PAR_LOT);
  const reste = n - montres;
  return el('div', { class: 'liste-resultats' },
    el('p', { class: 'legende-tri' }, t(n === 0 ? 'pan.aucunResultat' : 'pan.resultatsN', { n, texte })),
    resultats.slice(0, montres).map((tache) => lienTache(ctx, tache, ouEst(ctx, tache))),
    reste > 0 && controle({ 'data-action': 'resultats-suivants', class: 'ajout' },
      t('pan.resultatsSuivants', { n: Math.min(reste, RESULTATS_PAR_LOT), reste })));
}

// ── List "Changes" ──

function detailChangement(ctx, categorie, entree, tache) {
  switch (categorie) {
    case 'decalees':
      return `${dateLongue(entree.de)} → ${dateLongue(entree.a)} (${texteEcart(entree.ecart)}) · ${nomPersonne(ctx, tache.personne)}`;
    case 'planifiees':
      return t('pan.planifieeLe', { d: dateLongue(entree.a), nom: nomPersonne(ctx, tache.personne) });
    case 'retirees':
      return t('pan.etaitPrevue', { d: dateLongue(entree.de) });
    case 'reaffectees':
      return `${nomPersonne(ctx, entree.de)} → ${nomPersonne(ctx, entree.a)}`;
    default:
      return ouEst(ctx, tache);
  }
}

function ligneChangement(ctx, categorie, entree) {
  const tache = ctx.taches.get(entree.id);
  if (categorie === 'supprimees' || !tache) {
    const projet = ctx.projets.get(entree.projet);
    return el('div', { class: 'ligne-tache supprimee' },
      point(projet?.couleur ?? '#ccc'), ' ', el('strong', {}, entree.titre ?? tache?.titre ?? ''), ' ',
      el('span', { class: 'discret' }, projet ? projet.code : t('pan.projetSupprime')));
  }
  return lienTache(ctx, tache, detailChangement(ctx, categorie, entree, tache));
}

function momentReunion(reunion, jour) {
  return `${dateLongue(reunion.date)}, ${heureDeTexte(reunion.heure)} · ${ilYa(reunion.date, jour)}`;
}

function ligneReunion(ctx, reunion, reference) {
  const nomEdite = `reunion.nom.${reunion.id}`;
  const nom = ctx.edition === nomEdite
    ? el('input', { type: 'text', class: 'saisie', 'data-saisie': nomEdite, value: reunion.nom, maxlength: '80', 'aria-label': t('pan.nomReunion') })
    : controle({ class: 'editable nom-reunion', 'data-editer': nomEdite, title: t('pan.cliquerRenommer') }, reunion.nom);
  return el('li', { class: classes('reunion', reference && 'actif') },
    el('div', { class: 'reunion-nom' }, nom),
    el('div', { class: 'discret' }, `${dateLongue(reunion.date)}, ${heureDeTexte(reunion.heure)} · ${t('tab.nTaches', { n: reunion.taches.length })}`),
    el('div', { class: 'boutons-reunion' },
      !reference && controle({ 'data-action': 'comparer-reunion', 'data-valeur': reunion.id, title: t('pan.comparerTitre') }, t('pan.comparer')),
      controle({ 'data-action': 'revoir-reunion', 'data-valeur': reunion.id, title: t('pan.revoirTitre') }, t('pan.revoir')),
      controle({ 'data-action': 'supprimer-reunion', 'data-valeur': reunion.id, class: 'fermer', title: t('pan.supprimerReunion'),
        'aria-label': t('pan.supprimerNom', { nom: reunion.nom }) }, '✕')));
}

function listeChangements(ctx) {
  const lecture = Boolean(ctx.lectureSeule);
  if (ctx.revue) {
    const r = ctx.revue;
    return el('div', { class: 'liste-changements' },
      el('p', {}, t('pan.revue', { nom: r.nom, d: dateLongue(r.date), h: heureDeTexte(r.heure) })),
      controle({ 'data-action': 'revenir-planning', class: 'principal' }, t('tab.revenir')));
  }
  const changements = ctx.changements;
  const reunion = changements?.reunion ?? null;
  const reunions = ctx.reunions ?? [];
  const enfants = [];
  if (!reunion) {
    enfants.push(el('p', { class: 'aide' }, t(lecture ? 'pan.aucuneReunion' : 'pan.aucuneReunionAide')));
  } else {
    enfants.push(el('p', { class: 'depuis' }, t('pan.depuis'), el('strong', {}, guillemets(reunion.nom)),
      ` (${momentReunion(reunion, ctx.jour)}). `, t(lecture ? 'pan.reperes' : 'pan.reperesOnglet')));
    if (!lecture && reunions.length >= 2) {
      enfants.push(el('label', { class: 'champ-comparer' }, el('span', {}, t('pan.comparerAvec')), ' ',
        el('select', { 'data-choix': 'reunion.ref' }, reunions.map((r) =>
          el('option', { value: r.id, selected: r.id === reunion.id }, `${r.nom} (${court(r.date)})`)))));
    }
  }
  if (!lecture && ctx.rappelReunion && reunions.length > 0) {
    enfants.push(el('p', { class: 'rappel' }, t('pan.rappelReunion', { quand: ilYa(reunions[0].date, ctx.jour) })));
  }
  if (!lecture) {
    enfants.push(controle({ 'data-action': 'clore-reunion', class: 'principal', title: t('pan.cloreTitre') }, `📷 ${t('pan.clore')}`));
  }
  if (reunion) {
    if (changements.nombre === 0) enfants.push(el('p', { class: 'vide' }, t('pan.rienChange')));
    for (const [cle, libelle] of categories()) {
      const entrees = changements[cle] ?? [];
      if (entrees.length === 0) continue;
      enfants.push(el('h2', { class: 'titre-liste' }, `${libelle} (${entrees.length})`), el('div', { class: 'liste-lignes' },
        entrees.map((entree) => ligneChangement(ctx, cle, entree))));
    }
  }
  if (!lecture && reunions.length > 0) {
    enfants.push(el('h2', { class: 'titre-liste' }, t('pan.reunions', { n: reunions.length })),
      el('ul', { class: 'liste-reunions' }, reunions.map((r) => ligneReunion(ctx, r, r.id === reunion?.id))));
  }
  return el('div', { class: 'liste-changements' }, enfants);
}

// The tab bar and the list of the active tab.
export function rendreOnglets(ctx) {
  const actif = ongletActif(ctx);
  const liste = actif === 'alertes' ? listeAlertes(ctx)
    : actif === 'changements' ? listeChangements(ctx)
      : actif === 'resultats' ? listeResultats(ctx)
        : listeAFaire(ctx);
  return [onglets(ctx), el('div', { class: 'contenu-onglet', role: 'tabpanel' }, liste)];
}
