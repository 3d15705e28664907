// The settings screen, the person card and the project card, drawn from the render context.
// Each value to change names its edit (`data-editer`), its menu (`data-choix`) or its command
// (`data-action`) for the controller.
import { t, langue } from '../i18n/i18n.js';
import { feriesAnnee, nomCalendrier, reglagesEffectifs, CALENDRIERS } from '../noyau/calendrier.js';
import { el, classes, valeurEnPlace, champDate } from './dom.js';
import { avatar, bandeDe } from './postit.js';
import { dateEnSaisie, dateLongueAnnee, heuresTexte, joursTravaillesTexte, nombreTexte } from './textes.js';

function ligne(cle, valeur) {
  return el('div', { class: 'ligne-reglage' }, el('span', { class: 'etiquette-reglage' }, t(cle)), el('span', {}, valeur));
}

function bouton(action, cle, titre, desactive) {
  return el('button', { type: 'button', 'data-action': action, title: titre, disabled: desactive }, t(cle));
}

function sectionFichier(ctx) {
  const { fichier } = ctx;
  const navigateur = !fichier.disponible;
  return el('section', { class: 'section-reglages' },
    el('h3', {}, t('cfg.fichier')),
    ligne('cfg.planning', fichier.nom ?? t(fichier.demo ? 'cfg.demonstration' : 'cfg.sansFichier')),
    ligne('cfg.etat', fichier.statut),
    el('p', { class: 'aide' }, t(navigateur ? 'cfg.aideNavigateur' : 'cfg.aideFichier')),
    el('div', { class: 'boutons-fichier' },
      bouton('nouveau-planning', 'cfg.nouveau', t('cfg.nouveauTitre'), false),
      bouton('nouveau-depuis-modele', 'cfg.modele', t('cfg.modeleTitre'), false),
      bouton('sauvegardes', 'cfg.sauvegardes', t('cfg.sauvegardesTitre'), navigateur || fichier.nom === null),
      bouton('ouvrir', 'cfg.ouvrir', 'Ctrl+O', navigateur),
      bouton('enregistrer-sous', 'cfg.enregistrerSous', t('cfg.raccourciEnregistrerSous'), navigateur),
      bouton('importer-csv', 'cfg.importer', t('cfg.importerTitre'), false)));
}

const ORDRE_CALENDRIERS = ['FR', 'BE', 'CH', 'LU', 'DE'].filter((code) => Object.hasOwn(CALENDRIERS, code));
const MAX_FERIES_LISTES = 12;

// A value edited in place: the input while `edition` names it, else a button that shows it.
function enPlace(ctx, nom, texte, { max = 200, libelle, multi = false, vide = '—', saisie = texte, placeholder, classe } = {}) {
  const montre = texte === '' ? vide : texte;
  return valeurEnPlace(ctx.edition, nom, montre, {
    vide: texte === '', classe: classes('en-place', classe), libelle: libelle ? `${libelle}${t('ponct.deuxPoints')}${montre}` : null,
    saisie: () => {
      const commun = { 'data-saisie': nom, maxlength: String(max), 'aria-label': libelle, placeholder, class: classes('saisie', classe) };
      if (multi) return el('textarea', { ...commun, rows: '3' }, saisie);
      return el('input', { ...commun, type: 'text', value: saisie, autocomplete: 'off', spellcheck: 'false' });
    },
  });
}

function rangee(cle, ...valeur) {
  return el('div', { class: 'ligne-reglage' }, el('span', { class: 'etiquette-reglage' }, t(cle)), el('span', { class: 'valeur-reglage' }, ...valeur));
}

const plus = (action, cle) => el('button', { type: 'button', class: 'ajouter', 'data-action': action }, '+ ', t(cle));
const aide = (texte) => el('p', { class: 'aide' }, texte);

function caseACocher(action, coche, texte, { valeur, titre, libelle, desactive } = {}) {
  return el('label', { class: 'case-a-cocher', title: titre },
    el('input', { type: 'checkbox', 'data-action': action, 'data-valeur': valeur, checked: coche, disabled: desactive, 'aria-label': libelle }),
    texte === null ? null : ' ', texte);
}

// Seven day buttons, pale when they show inherited values.
function choixJours(action, jours, herites) {
  const courts = t('date.jours');
  const longs = t('date.joursLongs');
  return el('span', { class: classes('jours', herites && 'herites'), role: 'group', 'aria-label': t('cfg.joursTravailles') },
    courts.map((court, i) => {
      const actif = jours.includes(i + 1);
      return el('button', { type: 'button', class: classes('jour', actif && 'actif'), 'data-action': action, 'data-valeur': String(i + 1),
        title: longs[i], 'aria-pressed': String(actif) }, court.replace(/\.$/u, ''));
    }));
}

function menuCalendrier(choix, courant, libelle, equipe = null) {
  const options = ORDRE_CALENDRIERS.map((code) => el('option', { value: code, selected: code === courant }, nomCalendrier(code)));
  if (equipe !== null) {
    options.unshift(el('option', { value: '', selected: courant === null }, t('cfg.commeEquipe', { x: nomCalendrier(equipe) })));
  }
  return el('select', { 'data-choix': choix, 'aria-label': libelle }, options);
}

function palette(action, couleurs, courante, libelle) {
  return el('span', { class: 'palette', role: 'group', 'aria-label': libelle }, couleurs.map((c) =>
    el('button', { type: 'button', class: classes('couleur', c === courante && 'actif'), 'data-action': action, 'data-valeur': c,
      title: c, 'aria-label': t('cfg.couleurX', { c }), 'aria-pressed': String(c === courante), style: { '--couleur': c } })));
}

function deuxEtats(action, valeurs, courante) {
  return el('span', { class: 'groupe petit' }, valeurs.map(([valeur, cle]) =>
    el('button', { type: 'button', class: classes(valeur === courante && 'actif'), 'data-action': action, 'data-valeur': valeur,
      'aria-pressed': String(valeur === courante) }, t(cle))));
}

function enTete(retour, ...milieu) {
  return el('div', { class: 'entete-panneau entete-fiche' },
    retour && el('button', { type: 'button', class: 'retour', 'data-action': retour, title: t('cfg.retourEchap'), 'aria-label': t('cfg.retour') }, '‹'),
    ...milieu,
    el('button', { type: 'button', class: 'fermer', 'data-action': 'fermer-apropos', title: retour ? t('commun.fermer') : t('commun.fermerEchap'),
      'aria-label': retour ? t('cfg.fermerReglages') : t('commun.fermer') }, '✕'));
}

// The holiday list of the team (`personne` null) or of one person.
function listeFeries(ctx, personne) {
  const p = ctx.planning;
  const equipe = p.reglages.equipe;
  const jour = ctx.jour;
  const code = personne?.feries ?? equipe.feries;
  const annee = Number(jour.slice(0, 4));
  const feries = [annee, annee + 1].flatMap((a) => [...feriesAnnee(code, a)])
    .filter(([date]) => date >= jour).sort(([a], [b]) => (a < b ? -1 : 1)).slice(0, MAX_FERIES_LISTES);
  const ajoutes = [
    ...(personne ? equipe.feries_ajoutes.map((j) => ({ ...j, equipe: true })) : equipe.feries_ajoutes.map((j) => ({ ...j, equipe: false }))),
    ...(personne ? personne.feries_ajoutes.map((j) => ({ ...j, equipe: false })) : []),
  ].sort((a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : 0));
  const compte = feries.length + ajoutes.filter((j) => j.date >= jour).length;
  const ouvert = ctx.feriesOuverts;
  const suffixe = personne ? '-personne' : '';
  const contenu = [el('button', { type: 'button', class: 'pli', 'data-action': 'basculer-feries', 'aria-expanded': String(ouvert) },
    ouvert ? '▾ ' : '▸ ', t(personne ? 'cfg.feriesPersonne' : 'cfg.feriesAVenir'), ` (${compte})`)];
  if (!ouvert) return el('div', { class: 'feries' }, contenu);
  if (personne) contenu.push(aide(t('cfg.aideFeriesPersonne')));
  // One list in date order, holidays and added days mixed; a date of another year says its year.
  const quand = (date, nom) => el('span', { class: 'quand' }, `${dateLongueAnnee(date, jour)} — ${nom}`);
  const rangs = [];
  for (const [date, cle] of feries) {
    const nom = t(cle);
    const parEquipe = equipe.feries_retires.includes(date);
    const retire = parEquipe || (personne?.feries_retires.includes(date) ?? false);
    const etatTexte = !retire ? t('cfg.chome') : personne && parEquipe ? t('cfg.travailleEquipe') : t('cfg.travaille');
    rangs.push({ date, ligne: el('li', { class: classes('ligne-ferie', retire && 'passe') },
      quand(date, nom),
      el('span', { class: 'etat-ferie' }, etatTexte),
      caseACocher(`ferie-chome${suffixe}`, !retire, null, { valeur: date, libelle: t('cfg.xChome', { nom }), desactive: personne !== null && parEquipe })) });
  }
  for (const jourAjoute of ajoutes) {
    rangs.push({ date: jourAjoute.date, ligne: el('li', { class: classes('ligne-ferie', jourAjoute.date < jour && 'passe') },
      quand(jourAjoute.date, jourAjoute.nom),
      el('span', { class: 'etat-ferie' }, t(jourAjoute.equipe && personne ? 'cfg.equipe' : 'cfg.ajoute')),
      !(jourAjoute.equipe && personne) && el('button', { type: 'button', class: 'retirer', 'data-action': `retirer-jour-ajoute${suffixe}`,
        'data-valeur': jourAjoute.date, title: t('cfg.retirerJour'), 'aria-label': t('cfg.retirerX', { x: jourAjoute.nom }) }, '✕')) });
  }
  // A stable sort: on one date the holiday comes before the day added over it.
  const lignes = rangs.sort((a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : 0)).map((r) => r.ligne);
  if (lignes.length) contenu.push(el('ul', { class: 'liste-feries' }, lignes));
  contenu.push(el('div', { class: 'formulaire' },
    champDate({ name: 'ferie-date', 'aria-label': t('cfg.dateJourNonTravaille') }, dateEnSaisie(jour)),
    el('input', { type: 'text', name: 'ferie-nom', maxlength: '60', autocomplete: 'off',
      placeholder: t(personne ? 'cfg.nomJourPersonne' : 'cfg.nomJourEquipe'), 'aria-label': t('cfg.nomJour') }),
    el('button', { type: 'button', 'data-action': `ajouter-jour${suffixe}` }, t('cfg.ajouterJour'))));
  return el('div', { class: 'feries' }, contenu);
}

function sectionEquipe(ctx) {
  const p = ctx.planning;
  const anciens = p.personnes.filter((x) => x.archivee).length;
  const listees = p.personnes.filter((x) => !x.archivee || ctx.voirAnciens);
  return el('section', { class: 'section-reglages' },
    el('h3', {}, t('grille.coinEquipe')),
    listees.length === 0 ? aide(t('cfg.aucunePersonne')) : el('ul', { class: 'liste-fiches' }, listees.map((personne) => {
      const reglages = reglagesEffectifs(p, personne);
      const abs = personne.absences.filter((a) => a.fin >= ctx.jour).length;
      const resume = personne.archivee ? t('cfg.ancienMembre') : t('cfg.infoPersonne', {
        h: heuresTexte(reglages.heures_par_jour), jours: joursTravaillesTexte(reglages.jours_travailles), abs,
      });
      return el('li', {}, el('button', { type: 'button', class: classes('fiche-ligne', personne.archivee && 'pale'),
        'data-action': 'ouvrir-personne', 'data-valeur': personne.id, title: t('cfg.ouvrirPersonne') },
      avatar(personne), el('span', { class: 'fiche-textes' }, el('span', { class: 'fiche-nom' }, personne.nom),
        el('span', { class: 'fiche-resume' }, resume)), el('span', { class: 'chevron', 'aria-hidden': 'true' }, '›')));
    })),
    plus('nouvelle-personne', 'cfg.nouvellePersonne'),
    anciens > 0 && caseACocher('voir-anciens', ctx.voirAnciens, t('cfg.voirAnciens', { n: anciens })));
}

function sectionProjets(ctx) {
  const p = ctx.planning;
  const inactifs = p.projets.filter((x) => x.archive).length;
  const montres = p.projets.filter((x) => !x.archive || ctx.voirInactifs);
  const nombres = new Map();
  for (const tache of p.taches) nombres.set(tache.projet, (nombres.get(tache.projet) ?? 0) + 1);
  return el('section', { class: 'section-reglages' },
    el('h3', {}, t('grille.coinProjets')),
    montres.length > 0 && el('ul', { class: 'liste-fiches' }, montres.map((projet) =>
      el('li', {}, el('button', { type: 'button', class: classes('fiche-ligne', projet.archive && 'pale'), 'data-action': 'ouvrir-projet',
        'data-valeur': projet.id, title: t('cfg.ouvrirProjet') },
      el('span', { class: 'pastille-projet', style: { '--couleur': projet.couleur } }, projet.code),
      el('span', { class: 'fiche-textes' }, el('span', { class: 'fiche-nom' }, projet.nom),
        el('span', { class: 'fiche-resume' }, projet.archive ? t('cfg.inactifMin') : t('tab.nTaches', { n: nombres.get(projet.id) ?? 0 }))),
      el('span', { class: 'chevron', 'aria-hidden': 'true' }, '›'))))),
    plus('nouveau-projet', 'cfg.nouveauProjet'),
    inactifs > 0 && caseACocher('voir-inactifs', ctx.voirInactifs, t('cfg.voirInactifs', { n: inactifs })));
}

function sectionChamps(ctx) {
  const champs = ctx.planning.champs_projet;
  return el('section', { class: 'section-reglages' },
    el('h3', {}, t('cfg.champsProjets')),
    aide(t('cfg.aideChamps')),
    el('ul', { class: 'liste-champs' }, champs.map((champ, i) => el('li', { class: classes('ligne-champ', !champ.visible && 'pale') },
      enPlace(ctx, `champ.nom.${champ.id}`, champ.nom, { max: 40, libelle: t('cfg.nomChamp') }),
      el('button', { type: 'button', class: 'fleche', 'data-action': 'champ-monter', 'data-valeur': champ.id, disabled: i === 0,
        title: t('cfg.monter'), 'aria-label': t('cfg.monterX', { x: champ.nom }) }, '↑'),
      el('button', { type: 'button', class: 'fleche', 'data-action': 'champ-descendre', 'data-valeur': champ.id, disabled: i === champs.length - 1,
        title: t('cfg.descendre'), 'aria-label': t('cfg.descendreX', { x: champ.nom }) }, '↓'),
      caseACocher('champ-visible', champ.visible, t('cfg.affiche'), { valeur: champ.id, titre: t('cfg.afficheTitre') }),
      caseACocher('champ-entete', champ.entete, t('cfg.entete'), { valeur: champ.id, titre: t('cfg.enteteTitre') })))),
    plus('nouveau-champ', 'cfg.ajouterChamp'));
}

function sectionReglagesEquipe(ctx) {
  const p = ctx.planning;
  const { equipe, alertes } = p.reglages;
  const longs = t('date.joursLongs');
  return el('section', { class: 'section-reglages' },
    el('h3', {}, t('cfg.reglagesEquipe')),
    aide(t('cfg.aideHeritage')),
    rangee('cfg.nomPlanning', enPlace(ctx, 'planning.nom', p.nom, { max: 100, libelle: t('cfg.nomPlanning') })),
    rangee('cfg.heuresParJour', enPlace(ctx, 'equipe.heures', heuresTexte(equipe.heures_par_jour),
      { max: 10, libelle: t('cfg.heuresParJour'), saisie: nombreTexte(equipe.heures_par_jour) })),
    rangee('cfg.joursTravailles', choixJours('equipe-jour', equipe.jours_travailles, false)),
    rangee('cfg.joursFeries', menuCalendrier('equipe.feries', equipe.feries, t('cfg.feriesEquipe'))),
    listeFeries(ctx, null),
    rangee('cfg.debutSemaine', el('select', { 'data-choix': 'semaine.premier', 'aria-label': t('cfg.premierJour') },
      longs.map((nom, i) => el('option', { value: String(i + 1), selected: p.reglages.premier_jour_semaine === i + 1 }, nom)))),
    rangee('cfg.alerteEcheance', enPlace(ctx, 'alertes.seuil', String(alertes.seuil_echeance_jours),
      { max: 4, libelle: t('cfg.seuilEcheance'), classe: 'court' }), ' ', t('cfg.joursOuvresAvant')),
    rangee('cfg.alerteBloquee', enPlace(ctx, 'alertes.bloquee', String(alertes.bloquee_jours),
      { max: 4, libelle: t('cfg.seuilBloquee'), classe: 'court' }), ' ', t('cfg.joursApresBloque')));
}

function sectionLangue() {
  return el('section', { class: 'section-reglages' },
    el('h3', {}, t('cfg.langue')),
    rangee('cfg.langueInterface', el('select', { 'data-choix': 'langue', 'aria-label': t('cfg.langueInterface') },
      ['fr', 'en'].map((code) => el('option', { value: code, selected: langue() === code }, t(`langue.${code}`))))),
    aide(t('cfg.aideLangue')));
}

function sectionAPropos(ctx) {
  return el('section', { class: 'section-reglages' },
    el('h3', {}, t('cfg.aPropos')),
    rangee('cfg.application', `Ostrel' ${ctx.version ?? ''}`),
    el('div', { class: 'boutons-fichier' }, el('button', { type: 'button', 'data-action': 'licences' }, t('cfg.licences'))));
}

export function ecranReglages(ctx) {
  const p = ctx.planning;
  const projet = ctx.projetOuvert ? p.projets.find((x) => x.id === ctx.projetOuvert) : null;
  if (projet) return ficheProjet(ctx, projet);
  const personne = ctx.personneOuverte ? p.personnes.find((x) => x.id === ctx.personneOuverte) : null;
  if (personne) return fichePersonne(ctx, personne);
  return [
    enTete(null, el('h2', {}, t('cfg.titre'))),
    sectionFichier(ctx),
    sectionEquipe(ctx),
    sectionProjets(ctx),
    sectionChamps(ctx),
    sectionReglagesEquipe(ctx),
    !ctx.lectureSeule && sectionLangue(),
    sectionAPropos(ctx),
  ];
}

function texteAbsence(absence, jour) {
  const date = (d) => dateLongueAnnee(d, jour);
  const quand = absence.debut === absence.fin ? date(absence.debut) : t('cfg.duAu', { de: date(absence.debut), a: date(absence.fin) });
  if (absence.demi_journee === null) return quand;
  return `${quand} (${t(absence.demi_journee === 'matin' ? 'cfg.matin' : 'cfg.apresMidi')})`;
}

function fichePersonne(ctx, personne) {
  const p = ctx.planning;
  const equipe = p.reglages.equipe;
  const reglages = reglagesEffectifs(p, personne);
  const commeEquipe = t('cfg.commeEquipe', { x: heuresTexte(equipe.heures_par_jour) });
  const taches = p.taches.filter((x) => x.personne === personne.id);
  const nonFaites = taches.filter((x) => x.statut !== 'fait').length;
  // Sorted by start for the eye; each remove button keeps the absence's place in the stored list.
  const absences = personne.absences.map((absence, position) => ({ absence, position }))
    .sort((a, b) => (a.absence.debut < b.absence.debut ? -1 : a.absence.debut > b.absence.debut ? 1 : a.position - b.position));
  return [
    el('div', { class: 'bande-papier', style: { '--couleur': personne.couleur } }),
    enTete('fermer-personne', avatar(personne),
      el('h2', { class: 'titre-fiche' }, enPlace(ctx, 'personne.nom', personne.nom, { max: 80, libelle: t('cfg.nomPersonne') }))),
    el('section', { class: 'section-reglages' },
      rangee('cfg.initiales', enPlace(ctx, 'personne.initiales', personne.initiales, { max: 3, libelle: t('cfg.initiales'), classe: 'court' })),
      rangee('cfg.couleur', palette('couleur-personne', ctx.palettePersonnes, personne.couleur, t('cfg.couleurPersonne')))),
    el('section', { class: 'section-reglages' },
      el('h3', {}, t('cfg.tempsTravail')),
      aide(t('cfg.aideTempsTravail')),
      rangee('cfg.heuresParJour', enPlace(ctx, 'personne.heures', personne.heures_par_jour === null ? '' : heuresTexte(personne.heures_par_jour), {
        max: 10, libelle: t('cfg.heuresParJour'), vide: commeEquipe, placeholder: commeEquipe,
        saisie: personne.heures_par_jour === null ? '' : nombreTexte(personne.heures_par_jour),
      })),
      rangee('cfg.joursTravailles', choixJours('personne-jour', reglages.jours_travailles, personne.jours_travailles === null),
        personne.jours_travailles !== null && el('button', { type: 'button', class: 'retour-equipe', 'data-action': 'personne-jours-equipe',
          title: t('cfg.joursEquipe'), 'aria-label': t('cfg.joursEquipe') }, '↺')),
      rangee('cfg.joursFeries', menuCalendrier('personne.feries', personne.feries, t('cfg.feriesPersonneLabel'), equipe.feries)),
      listeFeries(ctx, personne)),
    el('section', { class: 'section-reglages' },
      el('h3', {}, t('cfg.absences')),
      absences.length === 0 ? aide(t('cfg.aucuneAbsence')) : el('ul', { class: 'liste-absences' }, absences.map(({ absence, position }) => {
        const quand = texteAbsence(absence, ctx.jour);
        return el('li', { class: classes('ligne-absence', absence.fin < ctx.jour && 'passe') },
          el('span', { class: 'quand' }, quand),
          absence.motif && el('span', { class: 'motif' }, absence.motif),
          el('button', { type: 'button', class: 'retirer', 'data-action': 'supprimer-absence', 'data-valeur': String(position),
            title: t('cfg.retirerAbsence'), 'aria-label': t('cfg.retirerAbsenceX', { x: quand }) }, '✕'));
      })),
      el('div', { class: 'formulaire formulaire-absence' },
        el('label', {}, t('cfg.du'), ' ', champDate({ name: 'absence-debut' }, dateEnSaisie(ctx.jour))),
        el('label', {}, t('cfg.au'), ' ', champDate({ name: 'absence-fin' }, dateEnSaisie(ctx.jour))),
        el('select', { name: 'absence-type', 'aria-label': t('cfg.journeeOuDemi') },
          el('option', { value: '' }, t('cfg.journees')),
          el('option', { value: 'matin' }, t('cfg.matinSeul')),
          el('option', { value: 'apres_midi' }, t('cfg.apresMidiSeul'))),
        el('input', { type: 'text', name: 'absence-motif', maxlength: '60', autocomplete: 'off', placeholder: t('cfg.motif'),
          'aria-label': t('cfg.motifAbsence') }),
        el('button', { type: 'button', 'data-action': 'ajouter-absence' }, t('cfg.ajouterAbsence')))),
    el('section', { class: 'section-reglages' },
      el('h3', {}, t('cfg.etat')),
      rangee('cfg.membre', deuxEtats('personne-active', [['actif', 'cfg.actif'], ['ancien', 'cfg.ancienMembreBouton']],
        personne.archivee ? 'ancien' : 'actif')),
      aide(taches.length ? t('cfg.tachesPersonne', { n: taches.length, o: nonFaites }) : t('cfg.personneSupprimable')),
      el('button', { type: 'button', class: 'danger', 'data-action': 'supprimer-personne', disabled: taches.length > 0,
        title: t(taches.length ? 'cfg.personneNonSupprimable' : 'cfg.supprimerPersonneTitre') }, t('cfg.supprimerPersonne'))),
  ];
}

function ficheProjet(ctx, projet) {
  const p = ctx.planning;
  const taches = p.taches.filter((x) => x.projet === projet.id);
  const nonFaites = taches.filter((x) => x.statut !== 'fait').length;
  return [
    el('div', { class: 'bande-papier projet', style: { '--bande': bandeDe(projet.couleur), '--couleur': projet.couleur } }),
    enTete('fermer-projet', el('h2', { class: 'titre-fiche' }, enPlace(ctx, 'projet.nom', projet.nom, { max: 80, libelle: t('cfg.nomProjet') }))),
    el('section', { class: 'section-reglages' },
      rangee('cfg.code', enPlace(ctx, 'projet.code', projet.code, { max: 6, libelle: t('cfg.codeProjet'), classe: 'court' }),
        ' ', el('span', { class: 'discret' }, t('cfg.codeAide'))),
      rangee('cfg.couleur', palette('couleur-projet', ctx.paletteProjets, projet.couleur, t('cfg.couleurProjet'))),
      rangee('cfg.etat', deuxEtats('projet-actif', [['actif', 'cfg.actif'], ['inactif', 'cfg.inactif']], projet.archive ? 'inactif' : 'actif')),
      rangee('csv.col.description', enPlace(ctx, 'projet.description', projet.description,
        { max: 500, multi: true, libelle: t('cfg.descriptionProjet'), vide: t('pan.ajouterDescription') })),
      p.champs_projet.map((champ) => el('div', { class: 'ligne-reglage' },
        el('span', { class: 'etiquette-reglage' }, champ.visible ? champ.nom : t('cfg.masque', { nom: champ.nom })),
        el('span', { class: 'valeur-reglage' }, enPlace(ctx, `projet.champ.${champ.id}`, projet.champs[champ.id] ?? '', { libelle: champ.nom })))),
      aide(taches.length ? t('cfg.tachesProjet', { n: taches.length, o: nonFaites }) : t('cfg.projetSupprimable'))),
    el('section', { class: 'section-reglages' },
      el('h3', {}, t('cfg.listeCsv')),
      aide(t('cfg.aideCsv')),
      el('div', { class: 'boutons-fichier' },
        el('button', { type: 'button', 'data-action': 'modele-csv', title: t('cfg.modeleCsvTitre') }, t('cfg.modeleCsv')),
        el('button', { type: 'button', 'data-action': 'importer-csv', 'data-valeur': projet.id, disabled: projet.archive,
          title: t(projet.archive ? 'cfg.importerArchive' : 'cfg.importerProjetTitre') },
          t('cfg.importerProjet')))),
    el('section', { class: 'section-reglages' },
      el('h3', {}, t('commun.supprimer')),
      el('button', { type: 'button', class: 'danger', 'data-action': 'supprimer-projet', disabled: taches.length > 0,
        title: t(taches.length ? 'cfg.projetNonSupprimable' : 'cfg.supprimerProjetTitre') }, t('cfg.supprimerProjet'))),
  ];
}
