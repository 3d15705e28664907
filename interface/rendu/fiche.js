// The card of the selected task, drawn from the render context. Every control names its
// command, its value to edit or its menu for the controller; with `lectureSeule` the card only
// reads.
import { t, nombre } from '../i18n/i18n.js';
import { ajouterJours } from '../noyau/calendrier.js';
import { dureesDesParts } from '../noyau/charge.js';
import { dependantes } from '../noyau/dependances.js';
import { debutDePlacement } from '../noyau/modele.js';
import { el, classes, bouton as controle, point, valeurEnPlace, champDate } from './dom.js';
import { placementCalcule } from './disposition.js';
import { avatar, bandeDe, avecSymboles } from './postit.js';
import { court, dateEnSaisie, dateLongue, heuresTexte, intervalle, numeroSemaine } from './textes.js';
import { aDesCandidats, candidatsDependance } from './candidats.js';

const BOUTONS_PRIORITE = [['haute', '▲'], ['moyenne', '●'], ['basse', '▼']];
const BOUTONS_STATUT = [['a_faire', ''], ['en_cours', '◔'], ['bloque', '⛔'], ['fait', '✓']];
const PARTS = [2, 3, 4, 5, 6, 8, 10];

function champ(cle, ...valeur) {
  return el('div', { class: 'champ-fiche' }, el('span', { class: 'etiquette-champ' }, t(cle)), el('div', { class: 'valeur-champ' }, ...valeur));
}

// A value edited in place: a button naming it, or while it is edited the input carrying that name.
function editable(ctx, nom, texte, vide, saisie) {
  if (ctx.lectureSeule) return el('span', { class: classes('valeur', vide && 'vide') }, texte);
  return valeurEnPlace(ctx.edition, nom, texte, { vide, classe: 'editable', saisie });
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
    // Folding only changes what is shown: a read-only page folds them too.
    controle({ 'data-action': 'basculer-details-projet', class: 'lien bascule', 'aria-expanded': String(ouverts) },
      `${ouverts ? '▾' : '▸'} ${t('pan.detailsProjet')}`),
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
      champDate({ class: 'saisie', 'data-saisie': 'echeance', 'aria-label': t('csv.col.echeance') }, dateEnSaisie(tache.echeance))),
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

function dependances(ctx, tache) {
  const lecture = Boolean(ctx.lectureSeule);
  const liens = tache.dependances.map((id) => ctx.taches.get(id)).filter(Boolean).map((dep) =>
    el('span', { class: 'dependance-fiche' },
      controle({ 'data-action': 'aller-resultat', 'data-valeur': dep.id, class: 'lien', title: t('pan.allerTache') },
        `${dep.statut === 'fait' ? '✓ ' : ''}${dep.titre}`),
      el('span', { class: 'discret' }, ` · ${dep.placement ? court(debutDePlacement(dep.placement)) : t('reunion.repere.sansDate')}`),
      !lecture && controle({ 'data-action': 'retirer-dependance', 'data-valeur': dep.id, class: 'fermer', title: t('pan.plusDependre', { titre: dep.titre }),
        'aria-label': t('pan.retirerDependance', { titre: dep.titre }) }, '✕')));
  if (lecture) return liens.length > 0 ? liens : [t('tab.aucune')];
  // The candidates, thousands in a big planning, are the menu's options only while it is in
  // use (`menuDependances`): until then it holds its first line alone.
  if (aDesCandidats(ctx, tache)) {
    const groupes = ctx.menuDependances ? candidatsDependance(ctx, tache) : [];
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

// The parts' durations as the split will make them.
export function apercuDecoupe(duree, n) {
  if (duree === null) return t('alerte.sansDuree').toLowerCase();
  return dureesDesParts(duree, n).map(heuresTexte).join(' + ');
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

export function rendreFiche(ctx, tache) {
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
      champ('csv.col.priorite', ...boutonsChoix(ctx, 'priorite', BOUTONS_PRIORITE, tache.priorite, 'priorite')),
      champ('csv.col.statut', ...boutonsChoix(ctx, 'statut', BOUTONS_STATUT, tache.statut, 'statut'))),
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
