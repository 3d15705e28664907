// The dashboard's key figures, derived from the planning at each rendering; nothing is stored.
// Also decides which done tasks the Kanban board still shows.
import { t } from '../i18n/i18n.js';
import { ajouterJours, capaciteJour, joursDe } from './calendrier.js';
import { semaineDe, bilan } from './charge.js';
import { reunionsRecentes } from './reunions.js';
import { debutDePlacement } from './modele.js';

export const JOURS_FAIT_KANBAN = 14;
const REUNIONS_EVOLUTION = 8;
const toutes = () => true;

const faite = (tache) => tache.statut === 'fait';
const duree = (tache) => tache.duree_h ?? 0;
const enRetardAu = (tache, jour) => !faite(tache) && tache.echeance !== null && tache.echeance < jour;

export function chargePeriode(planning, personne, debut, nbJours, visible = toutes) {
  const fiche = typeof personne === 'string' ? planning.personnes.find((p) => p.id === personne) : personne;
  if (!fiche) throw new Error(`personne inconnue : ${personne}`);
  const fin = ajouterJours(debut, nbJours - 1);
  let total = 0;
  for (const tache of planning.taches) {
    const { placement } = tache;
    if (tache.personne !== fiche.id || placement === null || !visible(tache)) continue;
    const dedans = placement.type === 'jour'
      ? debut <= placement.date && placement.date <= fin
      : debut <= placement.debut && ajouterJours(placement.debut, 6) <= fin;
    if (dedans) total += duree(tache);
  }
  let capacite = 0;
  for (const date of joursDe(debut, nbJours)) capacite += capaciteJour(planning, fiche, date);
  return bilan(total, capacite);
}

// Counts by id, largest first; equal counts keep the order in which each id was first met.
function classement(compte) {
  return [...compte].map(([id, n]) => ({ id, n })).sort((a, b) => b.n - a.n);
}

function ajouter(compte, id) {
  compte.set(id, (compte.get(id) ?? 0) + 1);
}

function comptes(taches, jour, visible) {
  let ouvertes = 0;
  let faites = 0;
  let enRetard = 0;
  for (const tache of taches) {
    if (!visible(tache)) continue;
    if (faite(tache)) faites++;
    else ouvertes++;
    if (enRetardAu(tache, jour)) enRetard++;
  }
  return { ouvertes, faites, enRetard };
}

export function indicateurs(planning, { jour, debut = semaineDe(planning, jour), nbJours = 7, visible = toutes } = {}) {
  const totaux = { ouvertes: 0, heuresOuvertes: 0, faites: 0, enRetard: 0, bloquees: 0, sansDate: 0 };
  const retardsProjet = new Map();
  const retardsPersonne = new Map();
  let sansPersonne = 0;
  const echeances = { finies: 0, aTemps: 0, taux: null };
  const parProjet = new Map();

  for (const tache of planning.taches) {
    if (!visible(tache)) continue;
    const fait = faite(tache);
    if (fait) {
      totaux.faites++;
      if (tache.echeance !== null && tache.statut_depuis !== null) {
        echeances.finies++;
        if (tache.statut_depuis <= tache.echeance) echeances.aTemps++;
      }
    } else {
      totaux.ouvertes++;
      totaux.heuresOuvertes += duree(tache);
      if (tache.placement === null) totaux.sansDate++;
    }
    if (tache.statut === 'bloque') totaux.bloquees++;
    const retard = enRetardAu(tache, jour);
    if (retard) {
      totaux.enRetard++;
      ajouter(retardsProjet, tache.projet);
      if (tache.personne === null) sansPersonne++;
      else ajouter(retardsPersonne, tache.personne);
    }
    if (!parProjet.has(tache.projet)) parProjet.set(tache.projet, { total: 0, faites: 0, heuresTotal: 0, heuresFaites: 0, enRetard: 0 });
    const ligne = parProjet.get(tache.projet);
    ligne.total++;
    ligne.heuresTotal += duree(tache);
    if (fait) {
      ligne.faites++;
      ligne.heuresFaites += duree(tache);
    }
    if (retard) ligne.enRetard++;
  }
  if (echeances.finies > 0) echeances.taux = echeances.aTemps / echeances.finies;

  // The visibility test only knows tasks: an open task of the project tells whether the
  // project filter lets the project through.
  const passeLeFiltre = (projet) => visible({ id: null, projet: projet.id, statut: 'a_faire', personne: null, placement: null });
  const projets = [];
  for (const projet of planning.projets) {
    const ligne = parProjet.get(projet.id);
    if (ligne) projets.push({ id: projet.id, ...ligne });
    else if (!projet.archive && passeLeFiltre(projet)) {
      projets.push({ id: projet.id, total: 0, faites: 0, heuresTotal: 0, heuresFaites: 0, enRetard: 0 });
    }
  }

  const charge = planning.personnes.filter((personne) => !personne.archivee)
    .map((personne) => ({ id: personne.id, ...chargePeriode(planning, personne, debut, nbJours, visible) }));

  // Oldest first; meetings of the same date and time keep their stored order.
  const recentes = new Set(reunionsRecentes(planning).slice(0, REUNIONS_EVOLUTION));
  const evolution = planning.reunions.filter((reunion) => recentes.has(reunion))
    .sort((a, b) => { const ma = a.date + a.heure; const mb = b.date + b.heure; return ma < mb ? -1 : ma > mb ? 1 : 0; })
    .map((reunion) => ({ id: reunion.id, nom: reunion.nom, date: reunion.date, ...comptes(reunion.taches, reunion.date, visible) }));
  evolution.push({ id: null, nom: t('indic.aujourdhui'), date: jour, ...comptes(planning.taches, jour, visible) });

  return {
    totaux,
    retards: { parProjet: classement(retardsProjet), parPersonne: classement(retardsPersonne), sansPersonne },
    echeances,
    projets,
    charge,
    periode: { debut, fin: ajouterJours(debut, nbJours - 1) },
    evolution,
  };
}

export function dansKanban(tache, jour) {
  if (!faite(tache)) return true;
  const fin = tache.statut_depuis ?? debutDePlacement(tache.placement);
  return fin !== null && fin >= ajouterJours(jour, -JOURS_FAIT_KANBAN);
}
