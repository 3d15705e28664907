// The read-only viewer that every exported page carries. It reads the export record from the
// page, validates the planning as an opened file is validated, and shows it with the
// application's own drawing, starting from the display the user had when exporting. Nothing
// can be changed and nothing leaves the page: no editing, no dragging, no host, no network.
import { choisirLangue, t } from '../i18n/i18n.js';
import { validerPlanning } from '../noyau/validation.js';
import { aujourdhui, ajouterJours, estDateValide } from '../noyau/calendrier.js';
import { semaineDe } from '../noyau/charge.js';
import { derniereReunion, reunionsRecentes } from '../noyau/reunions.js';
import { construireContexte } from '../rendu/contexte.js';
import { joursAffiches, optionsVersAlerte, optionsVersTache, evidenceDe } from '../rendu/disposition.js';
import { rendreGrille, rendreResume } from '../rendu/grille.js';
import { rendrePanneau } from '../rendu/panneau.js';
import { el, classes } from '../rendu/dom.js';
import { avatar, papierPersonneCss } from '../rendu/postit.js';
import { textePeriode, prenom } from '../rendu/textes.js';

const VUES = ['equipe', 'projet', 'personne', 'kanban'];
const COULEURS_PAR_DEFAUT = { equipe: 'projet', personne: 'projet', projet: 'personne', kanban: 'projet' };
const FORME_DATE = /^\d{4}-\d{2}-\d{2}$/;

const objet = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

// The display at export time, each value checked: anything unexpected falls back to the
// default. A start that looks like a date but is none (2025-02-30) counts as absent, since
// no week can be drawn from it.
export function etatInitial(exportation, planning, jour) {
  const e = objet(exportation) ? exportation : {};
  const debut = typeof e.debut === 'string' && FORME_DATE.test(e.debut) && estDateValide(e.debut) ? e.debut : jour;
  const couleurPar = { ...COULEURS_PAR_DEFAUT };
  if (objet(e.couleurPar)) {
    for (const vue of VUES) {
      if (e.couleurPar[vue] === 'projet' || e.couleurPar[vue] === 'personne') couleurPar[vue] = e.couleurPar[vue];
    }
  }
  return {
    vue: VUES.includes(e.vue) ? e.vue : 'equipe',
    echelle: e.echelle === 'semaine' ? 'semaine' : 'jour',
    mode: e.mode === 'calcule' ? 'calcule' : 'postit',
    debut: semaineDe(planning, debut),
    personneVue: planning.personnes.find((p) => !p.archivee)?.id ?? null,
    projets: null,
    couleurPar,
    tableau: false,
    personneKanban: null,
    masquerFaites: false,
    selection: null,
    evidence: null,
    onglet: 'alertes',
    panneauOuvert: true,
    champsProjetOuverts: true,
    recherche: '',
    vueAvantPersonne: null,
  };
}

const deux = (n) => String(n).padStart(2, '0');

// "Pour Ana · Export du 7 mars 2025 à 11 h 00 · lecture seule", in the viewer's local time.
export function ligneExport(exportation) {
  const e = objet(exportation) ? exportation : {};
  const pour = typeof e.pour === 'string' && e.pour.trim() !== '' ? `${t('vis.pour', { nom: e.pour })} · ` : '';
  const quand = typeof e.genereLe === 'string' ? new Date(e.genereLe) : null;
  if (quand === null || Number.isNaN(quand.getTime())) return `${pour}${t('vis.lectureSeule')}`;
  return pour + t('vis.genere', {
    j: quand.getDate(), m: t('date.moisLongs')[quand.getMonth()], a: quand.getFullYear(),
    h: t('date.heureMinute', { h: deux(quand.getHours()), m: deux(quand.getMinutes()) }),
  });
}

// The message is the whole page: its main region and its heading, in the language chosen.
export function pageErreur(document, message) {
  const p = document.createElement('p');
  p.className = 'erreur-export';
  p.setAttribute('role', 'heading');
  p.setAttribute('aria-level', '1');
  p.textContent = t('vis.erreur', { e: message });
  const principal = document.createElement('main');
  principal.append(p);
  document.body.replaceChildren(principal);
  document.documentElement.setAttribute('lang', t('langue.code'));
}

// ── The viewer, once the data is read and valid ──

function visionneuse(document, planning, exportation) {
  const $ = (id) => document.getElementById(id);
  const fenetre = document.defaultView;
  const etat = etatInitial(exportation, planning, aujourdhui());
  const reunion = derniereReunion(planning);
  const reunions = reunionsRecentes(planning);
  let presentation = false;
  let ctx = null;
  let ecranPanneau = null;

  const kanbanSeul = () => etat.vue === 'kanban' && !etat.tableau;
  const ongletMontre = () => (etat.onglet === 'resultats' && etat.recherche.trim() === '' ? 'alertes' : etat.onglet);
  // The tab whose list the open panel shows, or null while a card or nothing is shown.
  const ongletAffiche = () => (etat.panneauOuvert && !etat.selection ? ongletMontre() : null);

  // ── Skeleton ──

  const bouton = (attributs, ...enfants) => el('button', { type: 'button', ...attributs }, ...enfants);
  const choix = (action, valeur, texte, attributs = {}) => bouton({ 'data-action': action, 'data-valeur': valeur, [`data-${action}`]: valeur, ...attributs }, texte);
  const ligne = ligneExport(exportation);

  const barre = el('header', { class: 'barre' },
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
        t('vis.nonPlanifiees'), ' ', el('span', { id: 'nb-afaire', class: 'compte' })),
      bouton({ id: 'compteur-alertes', 'data-action': 'panneau', 'data-valeur': 'alertes', title: t('barre.alertesTitre') },
        el('span', { class: 'disque', 'aria-hidden': 'true' }, '!'), ' ', el('span', { id: 'nb-alertes', class: 'compte' }), ' ', t('barre.alertes')),
      reunion && bouton({ id: 'bouton-reunion', 'data-action': 'panneau', 'data-valeur': 'changements', title: t('vis.depuis', { nom: reunion.nom }) },
        t('vis.changements'), ' ', el('span', { id: 'nb-changements', class: 'compte' })),
      bouton({ id: 'bouton-tableau', 'data-action': 'tableau', title: t('vis.tableauTitre') }, t('tab.titre')),
      bouton({ id: 'presentation', 'data-action': 'presentation', title: t('barre.presentationTitre') }, t('barre.presentation'))));

  const champ = el('input', {
    id: 'recherche', type: 'search', maxlength: '100', autocomplete: 'off', spellcheck: 'false',
    placeholder: t('barre.recherche'), 'aria-label': t('barre.rechercheAria'), title: t('barre.rechercheTitre'),
  });
  const filtres = el('div', { id: 'filtres', class: 'filtres' });
  const bandeau = el('div', { id: 'bandeau-info', class: 'bandeau-info', role: 'status', hidden: true });
  const plateau = el('main', { id: 'plateau', class: 'plateau', 'aria-label': t('cfg.planning') });
  const panneau = el('aside', { id: 'panneau', class: 'panneau', 'aria-label': t('barre.panneau') });
  document.body.prepend(barre, el('section', { class: 'ligne-filtres', 'aria-label': t('barre.filtres') }, filtres, champ), bandeau,
    el('div', { class: 'corps' }, el('div', { class: 'zones' }, plateau, panneau)));
  document.body.classList.add('lecture-seule');

  // ── Render ──

  function contexte() {
    const jour = aujourdhui();
    const c = construireContexte(planning, {
      vue: etat.vue, echelle: etat.echelle, debut: etat.debut, personneVue: etat.personneVue, projets: etat.projets,
      couleurPar: etat.couleurPar[etat.vue], selection: etat.selection, evidence: etat.evidence,
      masquerFaites: etat.masquerFaites, recherche: etat.recherche, reunion,
      reperes: ongletAffiche() === 'changements', tableau: etat.tableau, personneKanban: etat.personneKanban, mode: etat.mode,
    }, jour);
    return Object.assign(c, {
      lectureSeule: true,
      ligneImpression: ligne,
      ongletChangements: reunion !== null,
      onglet: ongletMontre(),
      ongletAffiche: ongletAffiche(),
      champsProjetOuverts: etat.champsProjetOuverts,
      panneauOuvert: etat.panneauOuvert,
      reunions, rappelReunion: false, revue: null, edition: null, decoupe: false, etiquettes: [],
      exporter: null, apropos: false, sauvegardes: null, projetOuvert: null, personneOuverte: null,
    });
  }

  const marquer = (element, classe, oui) => element?.classList.toggle(classe, Boolean(oui));

  function rendreBarre() {
    for (const [action, valeur] of [['vue', etat.vue], ['echelle', etat.echelle], ['mode', etat.mode]]) {
      for (const b of barre.querySelectorAll(`[data-action="${action}"]`)) {
        const actif = b.dataset.valeur === valeur;
        marquer(b, 'actif', actif);
        b.setAttribute('aria-pressed', String(actif));
        if (action !== 'vue') b.disabled = kanbanSeul();
      }
    }
    for (const id of ['precedent', 'aujourdhui', 'suivant']) $(id).disabled = kanbanSeul();
    marquer(document.body, 'mode-calcule', etat.mode === 'calcule');
    const debut = etat.debut;
    $('periode').textContent = textePeriode({ vue: etat.vue, echelle: etat.echelle, debut, tableau: etat.tableau });
    $('nb-afaire').textContent = String(ctx.afaire.length);
    $('nb-alertes').textContent = String(ctx.alertes.length);
    marquer($('compteur-alertes'), 'zero', ctx.alertes.length === 0);
    if (reunion) $('nb-changements').textContent = String(ctx.changements?.nombre ?? 0);
    const affichee = ongletAffiche();
    for (const b of barre.querySelectorAll('[data-action="panneau"]')) {
      marquer(b, 'ouvert', affichee === b.dataset.valeur);
      b.setAttribute('aria-pressed', String(affichee === b.dataset.valeur));
    }
    marquer($('bouton-tableau'), 'ouvert', etat.tableau);
    $('bouton-tableau').setAttribute('aria-pressed', String(etat.tableau));
    marquer($('presentation'), 'ouvert', presentation);
    $('presentation').setAttribute('aria-pressed', String(presentation));
    marquer(document.body, 'panneau-ferme', !etat.panneauOuvert);
  }

  // A badge-only chip says what it does, after the initials it shows.
  const nomme = (personne, texte) => `${personne.initiales} · ${texte}`;
  const puce = (attributs, ...enfants) => bouton({ ...attributs, class: classes('puce', attributs.class) }, ...enfants);

  function rendreFiltres() {
    const couleur = etat.couleurPar[etat.vue];
    const actives = planning.personnes.filter((p) => !p.archivee);
    const enfants = [
      el('span', { class: 'titre-filtre' }, t('flt.couleur')),
      el('div', { class: 'groupe petit', role: 'group', 'aria-label': t('flt.colorerPar') },
        ['projet', 'personne'].map((valeur) => bouton({
          'data-action': 'couleur-par', 'data-valeur': valeur, class: classes(couleur === valeur && 'actif'),
          title: t(valeur === 'projet' ? 'flt.colorerProjet' : 'flt.colorerPersonne'), 'aria-pressed': String(couleur === valeur),
        }, t(valeur === 'projet' ? 'csv.col.projet' : 'csv.col.personne')))),
      el('span', { class: 'titre-filtre' }, t('flt.personne')),
    ];
    for (const personne of actives) {
      if (kanbanSeul()) {
        const choisie = etat.personneKanban === personne.id;
        const texte = choisie ? t('exp.equipe') : t('flt.seulement', { nom: personne.nom });
        enfants.push(puce({ 'data-action': 'filtre-personne-kanban', 'data-valeur': personne.id, class: choisie && 'actif',
          'aria-pressed': String(choisie), title: texte, 'aria-label': nomme(personne, texte) }, avatar(personne)));
      } else if (etat.vue === 'personne') {
        const montree = etat.personneVue === personne.id;
        const texte = montree && etat.vueAvantPersonne
          ? t(etat.vueAvantPersonne === 'projet' ? 'flt.revenirProjet' : 'flt.revenirEquipe') : t('flt.voir', { nom: personne.nom });
        enfants.push(puce({ 'data-action': 'choisir-personne', 'data-valeur': personne.id, class: montree && 'actif',
          'aria-pressed': String(montree), title: texte }, avatar(personne), ' ', personne.nom));
      } else {
        const texte = t('tab.voirPlanningDe', { nom: personne.nom });
        enfants.push(puce({ 'data-action': 'voir-personne-rapide', 'data-valeur': personne.id, title: texte, 'aria-label': nomme(personne, texte) },
          avatar(personne)));
      }
    }
    if (etat.vue !== 'personne') {
      enfants.push(el('span', { class: 'titre-filtre' }, t('flt.projets')),
        puce({ 'data-action': 'tous-projets', class: etat.projets === null && 'actif', 'aria-pressed': String(etat.projets === null) }, t('flt.tous')));
      for (const projet of planning.projets.filter((j) => !j.archive)) {
        const dedans = etat.projets?.has(projet.id) ?? false;
        enfants.push(puce({
          'data-action': 'basculer-projet', 'data-valeur': projet.id, title: t('flt.basculerProjet'),
          class: classes(dedans && 'actif', etat.projets !== null && !dedans && 'eteinte'), 'aria-pressed': String(dedans),
        }, el('span', { class: 'point', style: { background: projet.couleur } }), ' ', projet.nom));
      }
    }
    enfants.push(puce({ 'data-action': 'masquer-faites', class: etat.masquerFaites && 'actif', 'aria-pressed': String(etat.masquerFaites) },
      t('flt.masquerFaites')));
    if (couleur === 'personne' && etat.vue !== 'personne') {
      enfants.push(el('span', { class: 'legende-personnes', role: 'list', 'aria-label': t('flt.couleurChaque') },
        actives.map((personne) => el('span', {
          class: 'pastille-personne', role: 'listitem', title: personne.nom,
          style: { background: papierPersonneCss(personne.couleur), 'border-color': personne.couleur },
        }, prenom(personne)))));
    }
    filtres.replaceChildren(...enfants);
  }

  function rendreBandeau() {
    const e = etat.evidence;
    bandeau.replaceChildren(...(e ? [
      el('span', { class: 'disque', 'aria-hidden': 'true' }, '!'), ' ', el('strong', {}, e.titre), ' ', e.texte, ' ',
      bouton({ 'data-action': 'fermer-evidence' }, t('commun.fermer')),
    ] : []).map((x) => (typeof x === 'string' ? document.createTextNode(x) : x)));
    bandeau.hidden = !e;
    marquer(bandeau, 'alerte', e);
  }

  function rendrePlateau() {
    const { scrollLeft, scrollTop } = plateau;
    const personne = etat.vue === 'personne' && !etat.tableau ? ctx.personnes.get(etat.personneVue) : null;
    plateau.replaceChildren(...[personne && rendreResume(ctx, personne), rendreGrille(ctx)].filter(Boolean));
    marquer(plateau, 'avec-evidence', plateau.querySelector('.evidence') !== null);
    marquer(plateau, 'avec-recherche', ctx.recherche !== null);
    marquer(plateau, 'recherche-active', ctx.recherche !== null);
    plateau.scrollLeft = scrollLeft;
    plateau.scrollTop = scrollTop;
  }

  function rendrePanneauLateral() {
    panneau.hidden = !etat.panneauOuvert;
    const ecran = `${etat.selection}|${ongletMontre()}`;
    const haut = panneau.scrollTop;
    panneau.replaceChildren(...[rendrePanneau(ctx)].flat().filter(Boolean));
    panneau.scrollTop = ecran === ecranPanneau ? haut : 0;
    ecranPanneau = ecran;
  }

  function rendre() {
    if (etat.selection && !planning.taches.some((tache) => tache.id === etat.selection)) etat.selection = null;
    ctx = contexte();
    rendreBarre();
    rendreFiltres();
    rendreBandeau();
    rendrePlateau();
    rendrePanneauLateral();
  }

  // ── Going somewhere ──

  function centrer(...selecteurs) {
    const element = selecteurs.map((s) => plateau.querySelector(s)).find(Boolean);
    element?.scrollIntoView({ behavior: 'smooth', block: 'center', inline: 'center' });
  }

  function montrerTache(tache) {
    if (etat.projets !== null && !etat.projets.has(tache.projet)) etat.projets = null;
    if (etat.masquerFaites && tache.statut === 'fait') etat.masquerFaites = false;
  }

  function allerVers(entree) {
    const { tache, changees } = optionsVersAlerte(etat, planning, entree.alerte);
    Object.assign(etat, changees);
    if (tache) montrerTache(tache);
    etat.selection = tache?.id ?? null;
    etat.evidence = evidenceDe(entree);
    etat.panneauOuvert = true;
    rendre();
    centrer('.postit.evidence', '.evidence');
  }

  function allerVersTache(id) {
    const tache = planning.taches.find((x) => x.id === id);
    if (!tache) return;
    Object.assign(etat, optionsVersTache(etat, planning, tache, aujourdhui()));
    montrerTache(tache);
    etat.evidence = null;
    etat.selection = id;
    etat.panneauOuvert = true;
    rendre();
    centrer('.postit.selection', '.selection');
  }

  function chercher(texte) {
    const avant = etat.recherche.trim();
    etat.recherche = texte;
    const maintenant = texte.trim();
    if (!avant && maintenant && !etat.selection) {
      etat.onglet = 'resultats';
      etat.panneauOuvert = true;
    }
    if (!maintenant && etat.onglet === 'resultats') etat.onglet = 'alertes';
    rendre();
  }

  // ── Presentation mode ──

  function basculerPresentation() {
    presentation = !presentation;
    marquer(document.body, 'presentation', presentation);
    etat.panneauOuvert = !presentation;
    rendre();
    // A refusal (no user gesture, a browser setting) leaves the mode on, without full screen.
    try {
      if (presentation) document.documentElement.requestFullscreen?.()?.catch?.(() => {});
      else if (document.fullscreenElement) document.exitFullscreen?.()?.catch?.(() => {});
    } catch { /* full screen refused */ }
  }

  // Escape or F11 handled by the browser itself leave full screen: the mode ends with it.
  document.addEventListener('fullscreenchange', () => {
    if (!document.fullscreenElement && presentation) basculerPresentation();
  });

  // ── Actions ──

  const ACTIONS = {
    vue: (v) => { if (VUES.includes(v)) { etat.vue = v; etat.vueAvantPersonne = null; etat.tableau = false; } },
    tableau: () => { etat.tableau = !etat.tableau; etat.evidence = null; },
    'fermer-tableau': () => { etat.tableau = false; },
    'tableau-personne': (id) => { etat.tableau = false; etat.vue = 'personne'; etat.vueAvantPersonne = null; etat.personneVue = id; },
    'tableau-projet': (id) => { etat.tableau = false; etat.vue = 'projet'; etat.projets = new Set([id]); },
    'tableau-alertes': () => { etat.tableau = false; etat.panneauOuvert = true; etat.onglet = 'alertes'; etat.selection = null; },
    'filtre-personne-kanban': (id) => { etat.personneKanban = etat.personneKanban === id ? null : id; },
    echelle: (v) => { etat.echelle = v === 'semaine' ? 'semaine' : 'jour'; },
    mode: (v) => { etat.mode = v === 'calcule' ? 'calcule' : 'postit'; },
    'voir-fiche': (id) => {
      if (!planning.taches.some((tache) => tache.id === id)) return false;
      etat.selection = id;
      etat.panneauOuvert = true;
      return true;
    },
    decaler: (n) => { etat.debut = ajouterJours(etat.debut, (Number(n) || 0) * joursAffiches(etat.echelle)); },
    aujourdhui: () => { etat.debut = semaineDe(planning, aujourdhui()); },
    panneau: (onglet) => {
      if (ongletAffiche() === onglet) etat.panneauOuvert = false;
      else { etat.onglet = onglet; etat.panneauOuvert = true; }
      etat.selection = null;
    },
    onglet: (onglet) => { etat.onglet = onglet; etat.panneauOuvert = true; etat.selection = null; },
    'couleur-par': (v) => { etat.couleurPar[etat.vue] = v === 'personne' ? 'personne' : 'projet'; },
    'tous-projets': () => { etat.projets = null; },
    'basculer-projet': (id) => {
      const projets = new Set(etat.projets ?? []);
      if (projets.has(id)) projets.delete(id); else projets.add(id);
      etat.projets = projets.size > 0 ? projets : null;
    },
    'masquer-faites': () => { etat.masquerFaites = !etat.masquerFaites; },
    'choisir-personne': (id) => {
      if (etat.personneVue === id && etat.vueAvantPersonne) {
        etat.vue = etat.vueAvantPersonne;
        etat.vueAvantPersonne = null;
      } else {
        etat.personneVue = id;
      }
    },
    'voir-personne-rapide': (id) => { etat.vueAvantPersonne = etat.vue; etat.vue = 'personne'; etat.tableau = false; etat.personneVue = id; },
    'voir-personne': (v, element) => {
      etat.vue = 'personne';
      etat.tableau = false;
      etat.personneVue = element.closest('[data-ligne]')?.dataset.ligne ?? v;
    },
    'aller-alerte': (i) => { const entree = ctx.alertes[Number(i)]; if (entree) allerVers(entree); return false; },
    'aller-resultat': (id) => { allerVersTache(id); return false; },
    'chercher-etiquette': (etiquette) => {
      champ.value = etiquette;
      etat.selection = null;
      etat.onglet = 'resultats';
      etat.panneauOuvert = true;
      chercher(etiquette);
      return false;
    },
    'fermer-fiche': () => { etat.selection = null; },
    'fermer-evidence': () => { etat.evidence = null; },
    presentation: () => { basculerPresentation(); return false; },
    'basculer-details-projet': () => { etat.champsProjetOuverts = !etat.champsProjetOuverts; },
  };

  function agir(action, valeur, element) {
    const commande = ACTIONS[action];
    if (commande && commande(valeur, element) !== false) rendre();
  }

  function choisirPostit(id) {
    etat.selection = etat.selection === id ? null : id;
    if (etat.selection) etat.panneauOuvert = true;
    rendre();
  }

  document.addEventListener('click', (evenement) => {
    const cible = evenement.target instanceof fenetre.Element ? evenement.target : null;
    if (!cible || cible.closest('button')?.disabled) return;
    const action = cible.closest('[data-action]');
    const postit = cible.closest('.postit[data-id]');
    if (postit && (!action || !postit.contains(action))) return choisirPostit(postit.dataset.id);
    if (action) agir(action.dataset.action, action.dataset.valeur, action);
  });

  champ.addEventListener('input', () => chercher(champ.value));

  function echap() {
    if (etat.evidence) etat.evidence = null;
    else if (etat.selection) etat.selection = null;
    else if (etat.tableau) etat.tableau = false;
    else if (presentation) return basculerPresentation();
    else return;
    rendre();
  }

  document.addEventListener('keydown', (e) => {
    if (typeof e.key !== 'string') return;
    const ctrl = e.ctrlKey || e.metaKey;
    const cible = e.target instanceof fenetre.Element ? e.target : null;
    if (ctrl && e.key.toLowerCase() === 'f') {
      e.preventDefault();
      champ.focus();
      champ.select();
      return;
    }
    if (cible === champ) {
      if (e.key === 'Escape') {
        e.preventDefault();
        champ.value = '';
        champ.blur();
        chercher('');
      } else if (e.key === 'Enter') {
        const premier = ctx.recherche?.resultats[0];
        if (premier) allerVersTache(premier.id);
      }
      return;
    }
    if (cible?.matches('input, select, textarea')) return;
    if (e.key === 'F11') { e.preventDefault(); basculerPresentation(); return; }
    if (e.key === 'Escape') { echap(); return; }
    if ((e.key === 'Enter' || e.key === ' ') && cible?.matches('.postit[data-id]')) {
      e.preventDefault();
      choisirPostit(cible.dataset.id);
      return;
    }
    if (presentation && !ctrl && !kanbanSeul()) {
      const pas = { ArrowLeft: -1, PageUp: -1, ArrowRight: 1, PageDown: 1 }[e.key];
      if (pas) { e.preventDefault(); agir('decaler', String(pas)); }
      else if (e.key === 'Home') { e.preventDefault(); agir('aujourdhui'); }
    }
  });

  rendre();
}

// ── Start ──

export function demarrer(document) {
  let enregistrement;
  try {
    enregistrement = JSON.parse(document.getElementById('donnees')?.textContent ?? '');
  } catch {
    choisirLangue('fr');
    return pageErreur(document, t('vis.illisible'));
  }
  const exportation = objet(enregistrement) && objet(enregistrement.export) ? enregistrement.export : {};
  choisirLangue(exportation.langue === 'en' ? 'en' : 'fr');
  document.documentElement.setAttribute('lang', t('langue.code'));
  if (!objet(enregistrement)) return pageErreur(document, t('vis.illisible'));
  let verdict;
  try {
    verdict = validerPlanning(enregistrement.planning);
  } catch {
    verdict = { ok: false, erreur: t('vis.illisible') };
  }
  if (!verdict.ok) return pageErreur(document, verdict.erreur);
  return visionneuse(document, verdict.planning, exportation);
}

if (typeof document !== 'undefined' && document.getElementById('donnees')) demarrer(document);
