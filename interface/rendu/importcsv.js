// The CSV import preview, drawn in place of the grid: what each row of the file becomes, its
// errors and warnings, and the choice of a project for the names the planning does not know.
import { t, nombre, pluriel } from '../i18n/i18n.js';
import { el, classes } from './dom.js';
import { dateTexte, cleTexte } from '../noyau/csv.js';
import { bilanImport, resolveurProjets, nomACreer } from '../noyau/importcsv.js';

const SYMBOLES_PRIORITE = { haute: '▲', moyenne: '●', basse: '▼' };
// Rows drawn at once; the controller adds the others frame by frame (`lignesImport`), so a
// file of 2000 rows shows at once and the window never stalls while the rest arrives.
export const LOT_IMPORT = 150;
const DESCRIPTION_MONTREE = 120;

const actifs = (planning) => planning.projets.filter((p) => !p.archive);

// What the preview draws of the rows, computed once per render and not again for each lot the
// controller appends: the summary, the project of each row, and the rows waiting, left out or
// looking like tasks of the planning. A render always computes it again.
const apercus = new WeakMap();

function apercuImport(planning, imp, recalculer) {
  const cle = JSON.stringify(imp.choix);
  const connu = apercus.get(imp);
  if (!recalculer && connu?.planning === planning && connu.cle === cle) return connu;
  const bilan = bilanImport(planning, imp.analyse, imp.choix);
  const apercu = {
    planning, cle, bilan, projetDe: resolveurProjets(planning, imp.choix),
    attente: new Set(bilan.enAttente), doublons: new Set(bilan.doublons), laissees: new Set(bilan.laissees),
  };
  apercus.set(imp, apercu);
  return apercu;
}

// The choice that leaves out the rows looking like tasks of the planning: checking the box
// sends "laisser", unchecking it "garder".
function choixDoublons(choix, n) {
  return el('label', { class: 'choix-import doublons-import' },
    el('input', { type: 'checkbox', 'data-choix': 'import.doublons', value: choix.sansDoublons ? 'garder' : 'laisser',
      checked: Boolean(choix.sansDoublons) }), ' ',
    el('span', {}, t('imp.laisserDoublons', { lignes: pluriel(n, t('imp.ligneDoublon'), t('imp.lignesDoublons')) })));
}

function choixProjets(planning, choix, projetsInconnus) {
  // The menu never shows a project the rows do not go to: without an active default, it says
  // that one is to be chosen.
  const defautListe = actifs(planning).some((p) => p.id === choix.defaut);
  const defaut = el('label', { class: 'choix-import' },
    el('span', {}, t(choix.sansColonneProjet ? 'imp.projetTaches' : 'imp.projetSansProjet')), ' ',
    el('select', { 'data-choix': 'import.defaut' },
      !defautListe && el('option', { value: '', selected: true }, t('imp.aChoisirOption')),
      actifs(planning).map((p) => el('option', { value: p.id, selected: p.id === choix.defaut }, p.nom))));
  const inconnus = projetsInconnus.map((nom, i) => {
    const valeur = choix.inconnus[nom] ?? '';
    return el('label', { class: classes('choix-import', valeur === '' && 'a-regler') },
      el('span', {}, t('imp.inconnuAvant'), el('strong', {}, nom), t('imp.inconnuApres')), ' ',
      el('select', { 'data-choix': `import.inconnu.${i}` },
        el('option', { value: '', selected: valeur === '' }, t('imp.aChoisirOption')),
        el('option', { value: 'creer', selected: valeur === 'creer' }, t('imp.creerProjet', { nom })),
        el('optgroup', { label: t('imp.rattacher') },
          actifs(planning).map((p) => el('option', { value: p.id, selected: p.id === valeur }, p.nom)))));
  });
  return el('div', { class: 'projets-import' }, defaut, inconnus);
}

function projetAffiche(planning, projet, ligne) {
  if (projet === null) {
    return el('span', { class: 'projet-a-choisir' },
      ligne.projetNom === '' ? t('imp.aChoisir') : t('imp.nomAChoisir', { nom: ligne.projetNom }));
  }
  const nouveau = nomACreer(projet);
  if (nouveau !== null) {
    return el('span', { class: 'projet-import' }, el('span', { class: 'point-projet neutre', 'aria-hidden': 'true' }),
      t('imp.nouveau', { nom: nouveau }));
  }
  const p = planning.projets.find((x) => x.id === projet);
  return el('span', { class: 'projet-import' },
    el('span', { class: 'point-projet', 'aria-hidden': 'true', style: { '--couleur': p.couleur } }), p.nom);
}

function controle(ligne, enAttente, doublon, laissee) {
  const messages = [
    ...ligne.erreurs.map((m) => el('li', { class: 'erreur-import' }, `✕ ${m}`)),
    doublon && el('li', { class: 'avertissement-import' }, `! ${t(laissee ? 'imp.laissee' : 'imp.doublon')}`),
    ...ligne.avertissements.map((m) => el('li', { class: 'avertissement-import' }, `! ${m}`)),
    enAttente && el('li', {}, t('imp.projetCiDessus')),
  ].filter(Boolean);
  return messages.length === 0 ? '✓' : el('ul', { class: 'controle-import' }, messages);
}

// The deadline as it will be kept, then how the cell was read: the day in words, after the
// cell's text when the file wrote it otherwise (30/12/26, 5.1.2027).
function echeanceAffichee(ligne) {
  const { echeance } = ligne.champs;
  if (echeance === null) return '';
  const [a, m, j] = echeance.split('-').map(Number);
  const jour = t('imp.dateEnLettres', { j, m: t('date.moisLongs')[m - 1], a });
  const ecrite = dateTexte(echeance);
  const lue = ligne.echeanceLue === ecrite ? jour : t('imp.dateLue', { s: ligne.echeanceLue, d: jour });
  return [ecrite, el('div', { class: 'date-lue-import' }, lue)];
}

function ligneTableau(planning, ligne, apercu) {
  const { champs } = ligne;
  const enErreur = ligne.erreurs.length > 0;
  const enAttente = !enErreur && apercu.attente.has(ligne);
  const doublon = apercu.doublons.has(ligne);
  const laissee = apercu.laissees.has(ligne);
  // The first characters (code points, never half of one), as they are.
  const description = [...champs.description].slice(0, DESCRIPTION_MONTREE).join('');
  const cellule = (...contenu) => el('div', { role: 'cell' }, ...contenu);
  return el('div', { role: 'row', class: classes('ligne-import', enErreur && 'en-erreur', enAttente && 'en-attente', laissee && 'laissee') },
    cellule(String(ligne.numero)),
    cellule(ligne.ref),
    cellule(projetAffiche(planning, apercu.projetDe(ligne), ligne)),
    cellule(el('strong', {}, champs.titre === '' ? '—' : champs.titre),
      description !== '' && el('div', { class: 'description-import' }, description)),
    cellule(champs.duree_h === null ? '' : t('date.heures', { n: nombre(champs.duree_h) })),
    cellule(`${SYMBOLES_PRIORITE[champs.priorite]} ${t(`priorite.${champs.priorite}`).toLocaleLowerCase()}`),
    cellule(echeanceAffichee(ligne)),
    cellule(champs.etiquettes.join(', ')),
    cellule(champs.dependances.join(', ')),
    cellule(controle(ligne, enAttente, doublon, laissee)));
}

// The rows [debut, fin) of the preview's table, for the controller to append.
export function lignesImport(planning, imp, debut, fin) {
  const apercu = apercuImport(planning, imp, false);
  return imp.analyse.lignes.slice(debut, fin).map((ligne) => ligneTableau(planning, ligne, apercu));
}

// `imp`: { nom, analyse, choix } held by the controller. The table holds the first
// `LOT_IMPORT` rows; its body says in `data-suite` where the rest starts.
export function rendreImport(planning, imp) {
  const { analyse, choix } = imp;
  const apercu = apercuImport(planning, imp, true);
  const { bilan, projetDe } = apercu;
  const aCreer = new Set();
  for (const ligne of bilan.importables) {
    const nouveau = nomACreer(projetDe(ligne));
    if (nouveau !== null) aCreer.add(cleTexte(nouveau));
  }
  const resume = [
    t('imp.pretes', { n: bilan.importables.length }),
    bilan.laissees.length > 0
      ? t('imp.laissees', { lignes: pluriel(bilan.laissees.length, t('imp.ligneLaissee'), t('imp.lignesLaissees')) })
      : bilan.doublons.length > 0 && t('imp.doublons', { lignes: pluriel(bilan.doublons.length, t('imp.ligneDoublon'), t('imp.lignesDoublons')) }),
    bilan.enAttente.length > 0 && t('imp.enAttente', { n: bilan.enAttente.length }),
    bilan.enErreur.length > 0 && t('imp.enErreur', { n: bilan.enErreur.length }),
  ].filter(Boolean).join(' · ');
  const colonnes = ['imp.col.ligne', 'csv.col.ref', 'csv.col.projet', 'csv.col.titre', 'imp.col.duree', 'csv.col.priorite',
    'csv.col.echeance', 'csv.col.etiquettes', 'csv.col.dependances', 'imp.col.controle'];
  return el('section', { class: 'import-csv', 'aria-labelledby': 'titre-import' },
    el('div', { class: 'entete-import' },
      // The preview takes the focus by its title, read first; Tab goes on to its choices.
      el('h2', { id: 'titre-import', tabindex: '-1' }, t('imp.titre')),
      el('span', { class: 'sous-titre-import' }, t('imp.sousTitre', { nom: imp.nom, n: analyse.lignes.length }))),
    el('p', { class: 'aide' }, t('imp.aide')),
    analyse.colonnesIgnorees.length > 0 && el('p', { class: 'aide' }, t('imp.ignorees', { liste: analyse.colonnesIgnorees.join(', ') })),
    choixProjets(planning, { ...choix, sansColonneProjet: analyse.sansColonneProjet }, analyse.projetsInconnus),
    bilan.doublons.length > 0 && choixDoublons(choix, bilan.doublons.length),
    el('div', { class: 'actions-import' },
      el('span', { class: classes('resume-import', !bilan.pret && 'attente'), role: 'status' }, resume),
      el('button', { type: 'button', 'data-action': 'annuler-import' }, t('commun.annuler')),
      el('button', { type: 'button', class: 'principal', 'data-action': 'valider-import', disabled: !bilan.pret },
        t('imp.bouton', { n: bilan.importables.length, c: aCreer.size }))),
    // A grid of rows rather than a table: each row is laid out on its own, and those off
    // screen not at all, so that a file of 2000 rows is shown without a long pause.
    el('div', { class: 'tableau-import', role: 'table', 'aria-labelledby': 'titre-import', 'aria-rowcount': analyse.lignes.length + 1 },
      el('div', { role: 'rowgroup' },
        el('div', { role: 'row', class: 'ligne-import entete-colonnes' }, colonnes.map((cle) => el('div', { role: 'columnheader' }, t(cle))))),
      el('div', { role: 'rowgroup', class: 'corps-import', 'data-suite': Math.min(LOT_IMPORT, analyse.lignes.length) },
        analyse.lignes.slice(0, LOT_IMPORT).map((ligne) => ligneTableau(planning, ligne, apercu)))));
}
