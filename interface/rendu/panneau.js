// The side panel, drawn from the render context: the tabs with their lists (to schedule,
// alerts, changes, results), the card of the selected task and the settings screens. It only
// draws; every control names its command, its value to edit or its menu for the controller.
// With `lectureSeule` (the exported page, a meeting under review) the same lists and card are
// drawn without anything that would change the planning.
import { t, nombre } from '../i18n/i18n.js';
import { ajouterJours, ecartJours } from '../noyau/calendrier.js';
import { dependantes } from '../noyau/dependances.js';
import { categories, texteEcart } from '../noyau/reunions.js';
import { el, classes } from './dom.js';
import { ecranReglages } from './reglages.js';
import { ecranSauvegardes } from './sauvegardes.js';
import { ecranExport } from './exportation.js';
import { placementCalcule, comparateurTitres } from './disposition.js';
import { postit, avatar, bandeDe, avecSymboles } from './postit.js';
import { court, dateLongue, heuresTexte, intervalle, numeroSemaine } from './textes.js';

const ONGLETS = [
  ['afaire', (ctx) => (ctx.lectureSeule ? 'pan.nonPlanifiees' : 'grille.aPlanifier'), (ctx) => ctx.afaire.length],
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

// ── Small pieces ──

const controle = (attributs, ...enfants) => el('button', { type: 'button', ...attributs }, ...enfants);
const point = (couleur) => el('span', { class: 'point', 'aria-hidden': 'true', style: { background: couleur } });
const guillemets = (x) => t('pan.guillemets', { x });

function heureDeTexte(hhmm) {
  const [h, m] = String(hhmm ?? '').split(':');
  return h && m ? t('date.heureMinute', { h, m }) : '';
}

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
  return controle({ 'data-action': 'aller-resultat', 'data-valeur': tache.id,
    class: classes('ligne-tache', ctx.selection === tache.id && 'actif', tache.statut === 'fait' && 'fait'),
    'aria-current': ctx.selection === tache.id ? 'true' : null },
  point(projet?.couleur ?? '#ccc'), ' ', el('strong', {}, tache.titre), ' ',
  el('span', { class: 'discret' }, `${projet?.code ?? '?'} · ${detail}`));
}

// ── List "To schedule" ──

function listeAFaire(ctx) {
  const lecture = Boolean(ctx.lectureSeule);
  return el('div', { class: 'liste-afaire', 'data-cible': lecture ? null : 'panneau' },
    !lecture && el('p', { class: 'aide' }, t('pan.aideAfaire')),
    el('p', { class: 'legende-tri' }, t(lecture ? 'pan.triSansDate' : 'pan.triAfaire')),
    ctx.afaire.length === 0 && el('p', { class: 'vide' }, t('pan.toutesPlanifiees')),
    el('div', { class: 'case-postits' }, ctx.afaire.map((tache) => postit(ctx, tache, { projetVisible: true, qui: true }))),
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

function listeResultats(ctx) {
  const { texte, resultats } = ctx.recherche;
  const n = resultats.length;
  return el('div', { class: 'liste-resultats' },
    el('p', { class: 'legende-tri' }, t(n === 0 ? 'pan.aucunResultat' : 'pan.resultatsN', { n, texte })),
    resultats.map((tache) => lienTache(ctx, tache, ouEst(ctx, tache))));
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

function listes(ctx) {
  const actif = ongletActif(ctx);
  const liste = actif === 'alertes' ? listeAlertes(ctx)
    : actif === 'changements' ? listeChangements(ctx)
      : actif === 'resultats' ? listeResultats(ctx)
        : listeAFaire(ctx);
  return [onglets(ctx), el('div', { class: 'contenu-onglet', role: 'tabpanel' }, liste)];
}

// ── Task card ──

const PRIORITES = [['haute', '▲'], ['moyenne', '●'], ['basse', '▼']];
const STATUTS = [['a_faire', ''], ['en_cours', '◔'], ['bloque', '⛔'], ['fait', '✓']];
const PARTS = [2, 3, 4, 5, 6, 8, 10];

function champ(cle, ...valeur) {
  return el('div', { class: 'champ-fiche' }, el('span', { class: 'etiquette-champ' }, t(cle)), el('div', { class: 'valeur-champ' }, ...valeur));
}

// A value edited in place: a button naming it, or while it is edited the input carrying that name.
function editable(ctx, nom, texte, vide, saisie) {
  if (!ctx.lectureSeule && ctx.edition === nom) return saisie();
  if (ctx.lectureSeule) return el('span', { class: classes('valeur', vide && 'vide') }, texte);
  return controle({ class: classes('editable', vide && 'vide'), 'data-editer': nom, title: vide ? t('pan.cliquerModifier') : null }, texte);
}

function menuProjet(ctx, tache) {
  const projet = ctx.projets.get(tache.projet);
  if (ctx.lectureSeule) return [point(projet?.couleur ?? '#ccc'), ' ', projet?.nom ?? '?'];
  const options = ctx.planning.projets.filter((j) => !j.archive || j.id === tache.projet).map((j) =>
    el('option', { value: j.id, selected: j.id === tache.projet }, j.archive ? t('grille.inactif', { nom: j.nom }) : j.nom));
  return [point(projet?.couleur ?? '#ccc'), ' ',
    el('select', { id: 'fiche-projet', 'data-choix': 'projet', 'aria-label': t('csv.col.projet') }, options)];
}

function menuPersonne(ctx, tache) {
  const personne = tache.personne ? ctx.personnes.get(tache.personne) : null;
  if (ctx.lectureSeule) return [personne && avatar(personne), personne && ' ', personne?.nom ?? t('pan.nonAffectee')];
  const options = [el('option', { value: '', selected: !tache.personne }, t('pan.nonAffectee')),
    ...ctx.planning.personnes.filter((p) => !p.archivee || p.id === tache.personne).map((p) =>
      el('option', { value: p.id, selected: p.id === tache.personne }, p.archivee ? t('pan.inactive', { nom: p.nom }) : p.nom))];
  return [personne && avatar(personne), personne && ' ',
    el('select', { id: 'fiche-personne', 'data-choix': 'personne', 'aria-label': t('csv.col.personne') }, options)];
}

function textePlacement(placement) {
  if (placement === null) return t('pan.nonPlanifiee');
  if (placement.type === 'jour') return t('pan.le', { d: dateLongue(placement.date) });
  return t('pan.dansSemaine', { n: numeroSemaine(placement.debut), periode: intervalle(placement.debut, ajouterJours(placement.debut, 6)) });
}

function detailsProjet(ctx, tache) {
  const projet = ctx.projets.get(tache.projet);
  if (!projet) return null;
  const champs = ctx.planning.champs_projet.filter((c) => c.visible && (projet.champs?.[c.id] ?? '') !== '');
  if (!projet.description && champs.length === 0) return null;
  const ouverts = ctx.champsProjetOuverts !== false;
  return el('div', { class: 'details-projet' },
    controle({ 'data-action': ctx.lectureSeule ? null : 'basculer-details-projet', class: 'lien bascule', 'aria-expanded': String(ouverts),
      disabled: ctx.lectureSeule ? true : null }, `${ouverts ? '▾' : '▸'} ${t('pan.detailsProjet')}`),
    ouverts && el('dl', { class: 'liste-details' },
      projet.description && [el('dt', {}, t('csv.col.description')), el('dd', {}, projet.description)],
      champs.map((c) => [el('dt', {}, c.nom), el('dd', {}, projet.champs[c.id])])));
}

function datesCalculees(ctx, tache) {
  const calcule = placementCalcule(ctx.calcul, tache.id);
  if (!calcule) return null;
  let ligne;
  if (calcule.horsHorizon) ligne = t('pan.calc.horsHorizon');
  else if (tache.duree_h === null) ligne = t('pan.calc.sansDuree', { d: dateLongue(calcule.debut) });
  else if (calcule.parts.length === 0) ligne = tache.statut === 'fait' ? t('pan.calc.faite') : t('pan.calc.zero', { d: dateLongue(calcule.debut) });
  else if (calcule.parts.length === 1) ligne = t('pan.le', { d: dateLongue(calcule.debut) });
  else ligne = t('pan.calc.duAu', { de: dateLongue(calcule.debut), a: dateLongue(calcule.fin), n: calcule.parts.length });
  const attendue = calcule.attendDe ? ctx.taches.get(calcule.attendDe) : null;
  return [el('div', {}, ligne), attendue && el('div', { class: 'discret' }, t('pan.calc.attend'),
    controle({ 'data-action': 'aller-resultat', 'data-valeur': attendue.id, class: 'lien' }, attendue.titre))];
}

function saisieDuree(tache) {
  const valeur = tache.duree_h === null ? '' : nombre(tache.duree_h);
  return el('span', { class: 'saisie-duree' },
    el('input', { type: 'text', class: 'saisie', 'data-saisie': 'duree', value: valeur, inputmode: 'decimal',
      placeholder: t('pan.dureeExemple'), 'aria-label': t('pan.dureeHeures') }), ' h');
}

function echeance(ctx, tache) {
  const vide = tache.echeance === null;
  return [
    editable(ctx, 'echeance', vide ? t('tab.aucune') : dateLongue(tache.echeance), vide, () =>
      el('input', { type: 'date', class: 'saisie', 'data-saisie': 'echeance', value: tache.echeance ?? '', min: '2000-01-01', max: '2100-12-31',
        'aria-label': t('csv.col.echeance') })),
    !vide && !ctx.lectureSeule && ctx.edition !== 'echeance' && controle({ 'data-action': 'effacer-echeance', class: 'fermer',
      title: t('pan.retirerEcheance'), 'aria-label': t('pan.retirerEcheance') }, '✕'),
  ];
}

function etiquettes(ctx, tache) {
  const lecture = Boolean(ctx.lectureSeule);
  const enfants = tache.etiquettes.map((e) => el('span', { class: 'etiquette-fiche' },
    controle({ 'data-action': 'chercher-etiquette', 'data-valeur': e, class: 'etiquette', title: t('pan.chercherEtiquette', { e }) }, e),
    !lecture && controle({ 'data-action': 'retirer-etiquette', 'data-valeur': e, class: 'fermer', title: t('pan.retirerX', { x: e }),
      'aria-label': t('pan.retirerEtiquette', { e }) }, '✕')));
  if (lecture) return enfants.length > 0 ? enfants : [t('tab.aucune')];
  if (ctx.edition === 'etiquette') {
    const proposees = (ctx.etiquettes ?? []).filter((e) => !tache.etiquettes.includes(e));
    enfants.push(el('input', { type: 'text', class: 'saisie', 'data-saisie': 'etiquette', maxlength: '200', list: 'etiquettes-proposees',
      placeholder: t('pan.etiquettesExemple'), 'aria-label': t('pan.nouvellesEtiquettes') }),
    el('datalist', { id: 'etiquettes-proposees' }, proposees.map((e) => el('option', { value: e }))));
  } else {
    enfants.push(controle({ class: 'editable ajout-etiquette', 'data-editer': 'etiquette', title: t('pan.ajouterEtiquettes') }, `+ ${t('pan.etiquette')}`));
  }
  return enfants;
}

// Every task that depends on this one, directly or through others: offering one of them would close a loop.
function dependantesEnChaine(planning, id) {
  const inverses = new Map();
  for (const tache of planning.taches) {
    for (const dep of tache.dependances) {
      if (!inverses.has(dep)) inverses.set(dep, []);
      inverses.get(dep).push(tache.id);
    }
  }
  const vus = new Set();
  const pile = [id];
  while (pile.length > 0) {
    for (const suivante of inverses.get(pile.pop()) ?? []) {
      if (!vus.has(suivante)) { vus.add(suivante); pile.push(suivante); }
    }
  }
  return vus;
}

export function candidatsDependance(ctx, tache) {
  const exclues = dependantesEnChaine(ctx.planning, tache.id);
  exclues.add(tache.id);
  for (const dep of tache.dependances) exclues.add(dep);
  const titres = comparateurTitres();
  const ordre = (a, b) => (a.statut === 'fait') - (b.statut === 'fait') || titres(a, b);
  const projets = [...ctx.planning.projets].sort((a, b) => (b.id === tache.projet) - (a.id === tache.projet));
  const groupes = [];
  for (const projet of projets) {
    const taches = ctx.planning.taches.filter((x) => x.projet === projet.id && !exclues.has(x.id)).sort(ordre);
    if (taches.length > 0) groupes.push({ projet, taches });
  }
  return groupes;
}

function dependances(ctx, tache) {
  const lecture = Boolean(ctx.lectureSeule);
  const liens = tache.dependances.map((id) => ctx.taches.get(id)).filter(Boolean).map((dep) =>
    el('span', { class: 'dependance-fiche' },
      controle({ 'data-action': 'aller-resultat', 'data-valeur': dep.id, class: 'lien', title: t('pan.allerTache') },
        `${dep.statut === 'fait' ? '✓ ' : ''}${dep.titre}`),
      el('span', { class: 'discret' }, ` · ${dep.placement ? court(dep.placement.type === 'jour' ? dep.placement.date : dep.placement.debut) : t('reunion.repere.sansDate')}`),
      !lecture && controle({ 'data-action': 'retirer-dependance', 'data-valeur': dep.id, class: 'fermer', title: t('pan.plusDependre', { titre: dep.titre }),
        'aria-label': t('pan.retirerDependance', { titre: dep.titre }) }, '✕')));
  if (lecture) return liens.length > 0 ? liens : [t('tab.aucune')];
  const groupes = candidatsDependance(ctx, tache);
  if (groupes.length > 0) {
    liens.push(el('select', { 'data-choix': 'dependance.ajout', 'aria-label': t('pan.ajouterDependance'), class: 'menu-dependance' },
      el('option', { value: '', selected: true }, t(tache.dependances.length === 0 ? 'pan.tacheAvant' : 'pan.autreTache')),
      groupes.map(({ projet, taches }) => el('optgroup', { label: projet.nom }, taches.map((x) =>
        el('option', { value: x.id }, `${x.statut === 'fait' ? '✓ ' : ''}${x.titre}`))))));
  }
  return liens.length > 0 ? liens : [t('tab.aucune')];
}

function boutonsChoix(ctx, action, liste, courant, prefixe) {
  if (ctx.lectureSeule) return [t(`${prefixe}.${courant}`)];
  return [el('div', { class: 'groupe petit', role: 'group', 'aria-label': t(action === 'priorite' ? 'csv.col.priorite' : 'csv.col.statut') },
    liste.map(([valeur, symbole]) => controle({ 'data-action': action, 'data-valeur': valeur, class: classes(valeur === courant && 'actif'),
      'aria-pressed': String(valeur === courant) }, symbole ? avecSymboles(`${symbole} ${t(`${prefixe}.${valeur}`)}`) : t(`${prefixe}.${valeur}`))))];
}

function description(ctx, tache) {
  const vide = tache.description === '';
  if (ctx.lectureSeule) return el('p', { class: classes('description', vide && 'vide') }, vide ? t('pan.pasDescription') : tache.description);
  if (ctx.edition === 'description') {
    return el('div', { class: 'description' },
      el('textarea', { class: 'saisie', 'data-saisie': 'description', rows: '5', maxlength: '5000', 'aria-label': t('csv.col.description') },
        tache.description),
      el('p', { class: 'aide' }, t('pan.aideDescription')));
  }
  return el('div', { class: 'description' }, editable(ctx, 'description', vide ? t('pan.ajouterDescription') : tache.description, vide));
}

// Half hours share out as evenly as they can, the first parts taking the extra ones.
export function apercuDecoupe(duree, n) {
  if (duree === null) return t('alerte.sansDuree').toLowerCase();
  const d = Math.round(duree * 2);
  return Array.from({ length: n }, (_, i) => heuresTexte((Math.floor(d / n) + (i < d % n ? 1 : 0)) / 2)).join(' + ');
}

export function partsPossibles(duree) {
  if (duree === null) return [...PARTS];
  const demi = Math.round(duree * 2);
  return PARTS.filter((n) => n <= demi);
}

function formulaireDecoupe(tache) {
  const parts = partsPossibles(tache.duree_h);
  if (parts.length === 0) return el('div', { class: 'decoupe' }, el('p', { class: 'aide' }, t('pan.decoupeCourt')));
  return el('div', { class: 'decoupe' },
    el('label', { for: 'nombre-parts' }, t('pan.decouperEn')), ' ',
    el('select', { id: 'nombre-parts', name: 'decoupe-parts', 'aria-label': t('pan.nbParts') }, parts.map((n) =>
      el('option', { value: String(n) }, t('pan.parts', { n, apercu: apercuDecoupe(tache.duree_h, n) })))),
    el('p', { class: 'aide' }, t('pan.aideDecoupe')),
    el('div', { class: 'boutons-fiche' },
      controle({ 'data-action': 'valider-decoupe', class: 'principal' }, t('pan.decouperBouton')),
      controle({ 'data-action': 'decouper' }, t('commun.annuler'))));
}

function fiche(ctx, tache) {
  const lecture = Boolean(ctx.lectureSeule);
  const projet = ctx.projets.get(tache.projet);
  const couleur = projet?.couleur ?? '#fbe38e';
  const bloquees = dependantes(ctx.planning, tache.id);
  const titre = !lecture && ctx.edition === 'titre'
    ? el('input', { type: 'text', class: 'saisie saisie-titre', 'data-saisie': 'titre', value: tache.titre, maxlength: '200', 'aria-label': t('pan.titreTache') })
    : el('h2', { class: 'titre-fiche' }, lecture ? tache.titre : controle({ class: 'editable', 'data-editer': 'titre' }, tache.titre));
  const calcul = datesCalculees(ctx, tache);
  const vide = tache.duree_h === null;
  return el('article', { class: 'fiche', 'aria-label': tache.titre },
    el('div', { class: 'bande-fiche', 'aria-hidden': 'true', style: { '--bande': bandeDe(couleur), '--couleur': couleur } }),
    el('div', { class: 'entete-panneau' }, titre,
      controle({ 'data-action': 'fermer-fiche', class: 'fermer', title: t('commun.fermerEchap'), 'aria-label': t('pan.fermerFiche') }, '✕')),
    el('div', { class: 'champs-fiche' },
      champ('csv.col.projet', ...menuProjet(ctx, tache)),
      detailsProjet(ctx, tache),
      champ('csv.col.personne', ...menuPersonne(ctx, tache)),
      champ('pan.placement', textePlacement(tache.placement)),
      calcul && champ('pan.calcul', ...calcul),
      champ('imp.col.duree', editable(ctx, 'duree', vide ? t('pan.nonRenseignee') : heuresTexte(tache.duree_h), vide, () => saisieDuree(tache))),
      champ('csv.col.echeance', ...echeance(ctx, tache)),
      champ('csv.col.etiquettes', ...etiquettes(ctx, tache)),
      champ('csv.col.dependances', ...dependances(ctx, tache)),
      bloquees.length > 0 && champ('pan.bloque', ...bloquees.map((x) =>
        controle({ 'data-action': 'aller-resultat', 'data-valeur': x.id, class: 'lien', title: t('pan.allerTache') }, x.titre))),
      champ('csv.col.priorite', ...boutonsChoix(ctx, 'priorite', PRIORITES, tache.priorite, 'priorite')),
      champ('csv.col.statut', ...boutonsChoix(ctx, 'statut', STATUTS, tache.statut, 'statut'))),
    description(ctx, tache),
    alertesFiche(ctx, tache),
    !lecture && el('div', { class: 'boutons-fiche' },
      controle({ 'data-action': 'planifier', title: t('pan.planifierTitre') }, t(tache.placement ? 'pan.deplacer' : 'pan.planifier')),
      tache.placement && controle({ 'data-action': 'remettre', title: t('pan.retirerDateTitre') }, t('pan.retirerDate')),
      controle({ 'data-action': 'decouper', 'aria-pressed': String(Boolean(ctx.decoupe)), class: classes(ctx.decoupe && 'actif') }, t('pan.decouper')),
      controle({ 'data-action': 'supprimer', class: 'danger' }, t('commun.supprimer'))),
    !lecture && ctx.decoupe && formulaireDecoupe(tache));
}

function alertesFiche(ctx, tache) {
  const alertes = ctx.alertesDe(tache.id, true);
  if (alertes.length === 0) return null;
  return el('ul', { class: 'alertes-fiche' }, alertes.map((alerte) =>
    el('li', { class: classes(alerte.info ? 'marque' : 'alerte') }, ctx.texteAlerte(alerte))));
}

export function rendrePanneau(ctx) {
  if (ctx.exporter) return ecranExport(ctx);
  if (ctx.apropos && ctx.sauvegardes) return ecranSauvegardes(ctx);
  if (ctx.apropos) return ecranReglages(ctx);
  const tache = ctx.selection ? ctx.taches.get(ctx.selection) : undefined;
  if (tache) return [fiche(ctx, tache)];
  return listes(ctx);
}
