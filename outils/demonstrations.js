// Builds the demonstration plannings shipped beside the executable:
//
//   node outils/demonstrations.js [folder]        (default: demonstrations/)
//
// Each planning is written around one reference Monday (its `demonstration` member); on opening,
// the interface moves every date by whole weeks onto the current week. The reference weeks hold
// no public holiday of their calendar, so no post-it sits on a holiday in the file itself.
// Everything is fixed: identifiers are drawn from a digest of each record's key, so the same
// run gives the same bytes and the files can be compared with a fresh build.
import { createHash } from 'node:crypto';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  planningVide, nouvellePersonne, nouveauProjet, nouvelleTache, placementJour, placementSemaine,
  PALETTE_PERSONNES, PALETTE_PROJETS, PREFIXES, LONGUEUR_IDENTIFIANT,
} from '../interface/noyau/modele.js';
import { validerPlanning, ecrirePlanning } from '../interface/noyau/validation.js';
import { ajouterJours } from '../interface/noyau/calendrier.js';
import { nouvelleReunion } from '../interface/noyau/reunions.js';
import { choisirLangue, langue } from '../interface/i18n/i18n.js';

export const DOSSIER = fileURLToPath(new URL('../demonstrations/', import.meta.url));

const ALPHABET = 'abcdefghijklmnopqrstuvwxyz0123456789';

// The same mapping as the model's random identifiers, fed by a digest instead of the random source.
function identifiant(graine, type, cle) {
  const octets = createHash('sha256').update(`${graine}/${type}/${cle}`).digest();
  let corps = '';
  for (let i = 0; i < LONGUEUR_IDENTIFIANT; i++) corps += ALPHABET[octets[i] % ALPHABET.length];
  return `${PREFIXES[type]}-${corps}`;
}

// "-2/3" is the Wednesday two weeks before the reference week, "1/S" the whole week after it.
function jour(ancre, position) {
  const [semaine, j] = position.split('/');
  return ajouterJours(ancre, 7 * Number(semaine) + (j === 'S' ? 0 : Number(j) - 1));
}

function placement(ancre, position) {
  if (position === null) return null;
  const debut = jour(ancre, position);
  return position.endsWith('/S') ? placementSemaine(debut) : placementJour(debut);
}

// The state a task had at a meeting: created after it, the task is left out; a status changed
// since goes back one step; `avant` and `avantQui` give the placement and person of that time.
function etatA(demo, spec, tache, date, personnes) {
  if (spec.creee !== undefined && jour(demo.ancre, `${spec.creee}/2`) > date) return null;
  const etat = { ...tache };
  if (tache.statut_depuis !== null && tache.statut_depuis > date) {
    const debut = tache.placement === null ? null : tache.placement.date ?? tache.placement.debut;
    etat.statut = { fait: debut !== null && debut <= date ? 'en_cours' : 'a_faire', bloque: 'en_cours', en_cours: 'a_faire' }[tache.statut];
  }
  if (spec.avant !== undefined) etat.placement = placement(demo.ancre, spec.avant);
  if (spec.avantQui !== undefined) etat.personne = personnes.get(spec.avantQui).id;
  return etat;
}

export function construire(demo) {
  const precedente = langue();
  choisirLangue(demo.langue);
  try {
    const id = (type, cle) => identifiant(demo.graine, type, cle);
    const planning = planningVide(demo.nom);
    const equipe = planning.reglages.equipe;
    Object.assign(equipe, demo.equipe);
    equipe.feries_ajoutes = demo.joursFermes.map(([position, nom]) => ({ date: jour(demo.ancre, position), nom }));

    const [responsable, of] = planning.champs_projet;
    responsable.id = id('champ', 'responsable');
    of.id = id('champ', 'of');
    if (demo.entete === 'of') of.entete = true;

    const personnes = new Map();
    for (const [i, p] of demo.personnes.entries()) {
      const personne = nouvellePersonne({ nom: p.nom, initiales: p.initiales, couleur: PALETTE_PERSONNES[i] });
      personne.id = id('personne', p.cle);
      if (p.heures !== undefined) personne.heures_par_jour = p.heures;
      if (p.jours !== undefined) personne.jours_travailles = p.jours;
      personne.absences = (p.absences ?? []).map(([debut, fin, demi, motif]) => ({
        debut: jour(demo.ancre, debut), fin: jour(demo.ancre, fin), demi_journee: demi, motif,
      }));
      personnes.set(p.cle, personne);
      planning.personnes.push(personne);
    }

    const projets = new Map();
    for (const [i, p] of demo.projets.entries()) {
      const projet = nouveauProjet({ nom: p.nom, code: p.code, couleur: PALETTE_PROJETS[i] });
      projet.id = id('projet', p.code);
      projet.description = p.description;
      if (p.responsable !== undefined) projet.champs[responsable.id] = p.responsable;
      if (p.of !== undefined) projet.champs[of.id] = p.of;
      projets.set(p.code, projet);
      planning.projets.push(projet);
    }

    const date = (position) => (position === undefined ? null : jour(demo.ancre, position));
    for (const spec of demo.taches) {
      const champs = {
        titre: spec.t,
        projet: projets.get(spec.p).id,
        description: spec.desc ?? '',
        duree_h: spec.h ?? null,
        echeance: date(spec.ech),
        statut: spec.st ?? 'a_faire',
        statut_depuis: date(spec.le),
        etiquettes: spec.tags ?? [],
        personne: spec.qui === null ? null : personnes.get(spec.qui).id,
        placement: placement(demo.ancre, spec.ou),
        dependances: (spec.deps ?? []).map((cle) => id('tache', cle)),
      };
      if (spec.prio !== undefined) champs.priorite = spec.prio;
      const tache = nouvelleTache(champs);
      tache.id = id('tache', spec.c);
      planning.taches.push(tache);
    }

    for (const r of demo.reunions) {
      const dateReunion = jour(demo.ancre, r.le);
      const etats = [];
      demo.taches.forEach((spec, i) => {
        const etat = etatA(demo, spec, planning.taches[i], dateReunion, personnes);
        if (etat !== null) etats.push(etat);
      });
      for (const disparue of r.disparues ?? []) {
        etats.push({
          id: id('tache', disparue.c), titre: disparue.t, projet: projets.get(disparue.p).id,
          personne: personnes.get(disparue.qui).id, placement: placement(demo.ancre, disparue.ou),
          statut: 'a_faire', duree_h: disparue.h, echeance: null,
        });
      }
      const reunion = nouvelleReunion({ taches: etats }, r.nom, dateReunion, r.heure);
      reunion.id = id('reunion', r.le);
      planning.reunions.push(reunion);
    }

    planning.demonstration = demo.ancre;
    const resultat = validerPlanning(planning);
    if (!resultat.ok) throw new Error(`${demo.fichier} : ${resultat.erreur}`);
    return planning;
  } finally {
    choisirLangue(precedente);
  }
}

// ── A French workshop ──────────────────────────────────────────────────────────────────────
// Weeks -3 to +2 around Monday 9 March 2026: no French public holiday falls in them. The
// workshop closes on the Friday of the following week for its inventory.

const ATELIER = {
  fichier: 'Démonstration - atelier.ostrel',
  langue: 'fr',
  graine: 'atelier',
  nom: 'Atelier Mécanique Est',
  ancre: '2026-03-09',
  equipe: { heures_par_jour: 7, jours_travailles: [1, 2, 3, 4, 5], feries: 'FR' },
  joursFermes: [['1/5', "Fermeture de l'atelier (inventaire)"]],
  entete: 'of',
  personnes: [
    { cle: 'JML', nom: 'Jean-Marc Lemoine', initiales: 'JML', absences: [['-1/3', '-1/3', 'matin', 'Visite médicale']] },
    { cle: 'SG', nom: 'Sophie Garnier', absences: [['1/2', '1/2', 'apres_midi', 'Rendez-vous']] },
    { cle: 'JM', nom: 'Julien Moreau', absences: [['2/1', '2/5', null, 'Congés']] },
    { cle: 'CD', nom: 'Claire Dubois', jours: [1, 2, 4, 5] },
    { cle: 'KB', nom: 'Karim Benali', absences: [['0/4', '0/5', null, 'Formation habilitation électrique']] },
    { cle: 'EF', nom: 'Élodie Fabre', absences: [['0/3', '0/3', 'matin', 'Rendez-vous médical']] },
    { cle: 'TG', nom: 'Thomas Girard', absences: [['-2/1', '-2/5', null, 'Congés']] },
    { cle: 'LP', nom: 'Lucas Petit', jours: [1, 2, 3], absences: [['1/3', '1/3', null, 'Examen (CFA)']] },
  ],
  projets: [
    {
      code: 'P12', nom: 'Rénovation de la presse P12', responsable: 'Jean-Marc Lemoine', of: 'OF-2026-0142',
      description: 'Remise à niveau de la presse hydraulique 250 t : vérins, groupe hydraulique, sécurités et remise en service.',
    },
    {
      code: 'BANC', nom: "Banc d'essai hydraulique", responsable: 'Sophie Garnier', of: 'OF-2026-0157',
      description: "Conception, fabrication et réception d'un banc d'essai de distributeurs pour le client Hydrolec.",
    },
    {
      code: 'L3', nom: 'Ligne de conditionnement L3', responsable: 'Karim Benali', of: 'OF-2026-0163',
      description: "Intégration d'une étiqueteuse et d'un convoyeur d'accumulation sur la ligne 3.",
    },
    {
      code: 'MAINT', nom: 'Maintenance préventive', responsable: 'Thomas Girard',
      description: "Plan de maintenance du trimestre : compresseurs, pont roulant, centres d'usinage, sécurité.",
    },
    {
      code: 'VERN', nom: 'Outillages de découpe Vernet', responsable: 'Julien Moreau', of: 'OF-2026-0171',
      description: 'Deux outils de découpe pour les Établissements Vernet, essai chez le client en fin de période.',
    },
  ],
  taches: [
    // Presse P12: démontage fait, pièces chez le sous-traitant, remontage à venir.
    { c: 'p12-consignation', p: 'P12', t: 'Consignation et mise en sécurité de la presse', qui: 'TG', ou: '-3/1', h: 3, prio: 'haute', st: 'fait', le: '-3/1', tags: ['sécurité'] },
    { c: 'p12-demontage', p: 'P12', t: 'Démontage des vérins principaux', qui: 'TG', ou: '-3/2', h: 7, prio: 'haute', st: 'fait', le: '-3/3', deps: ['p12-consignation'] },
    { c: 'p12-expertise', p: 'P12', t: "Expertise des tiges de vérin et relevé d'usure", qui: 'JM', ou: '-3/4', h: 5, st: 'fait', le: '-3/4', tags: ['contrôle'], deps: ['p12-demontage'] },
    { c: 'p12-devis-joints', p: 'P12', t: 'Devis des kits de joints', qui: 'JML', ou: '-3/3', h: 1, st: 'fait', le: '-3/3', tags: ['achat'] },
    { c: 'p12-commande-joints', p: 'P12', t: 'Commander les kits de joints', qui: 'CD', ou: '-2/1', h: 0.5, prio: 'haute', st: 'fait', le: '-2/1', tags: ['achat'], deps: ['p12-devis-joints'] },
    { c: 'p12-rechromage', p: 'P12', t: 'Envoyer les tiges au rechromage', qui: 'TG', ou: '-1/2', h: 2, prio: 'haute', st: 'fait', le: '-1/2', deps: ['p12-expertise'], avant: '-2/4', avantQui: 'JM' },
    { c: 'p12-groupe', p: 'P12', t: 'Révision du groupe hydraulique (pompe, filtres, accumulateur)', qui: 'KB', ou: '-1/S', h: 12, st: 'en_cours', le: '-1/3', tags: ['hydraulique'] },
    {
      c: 'p12-retour-tiges', p: 'P12', t: 'Réception des tiges rechromées', qui: 'JML', ou: '0/3', h: 0.5, prio: 'haute', st: 'bloque', le: '-1/4', ech: '0/3', tags: ['achat'],
      creee: -1, deps: ['p12-rechromage'], desc: 'Le sous-traitant annonce une semaine de retard sur le chromage.\nRelancer mercredi matin, sinon prévenir la production.',
    },
    { c: 'p12-remontage', p: 'P12', t: 'Remontage des vérins avec joints neufs', qui: 'TG', ou: '1/S', h: 14, prio: 'haute', deps: ['p12-retour-tiges', 'p12-commande-joints'], avant: '0/S' },
    { c: 'p12-armoire', p: 'P12', t: "Mise à jour du schéma électrique de l'armoire", qui: 'KB', ou: '0/1', h: 4, st: 'en_cours', le: '-1/5', tags: ['électricité', 'documentation'] },
    { c: 'p12-barrieres', p: 'P12', t: 'Remplacement des barrières immatérielles', qui: 'KB', ou: '1/2', h: 6, prio: 'haute', tags: ['sécurité', 'électricité'] },
    { c: 'p12-essais', p: 'P12', t: 'Essais à vide et réglage des pressions', qui: 'TG', ou: '1/4', h: 7, prio: 'haute', ech: '2/2', tags: ['hydraulique'], deps: ['p12-remontage', 'p12-groupe'] },
    { c: 'p12-verif-secu', p: 'P12', t: "Vérification des sécurités par l'organisme agréé", qui: 'JML', ou: '2/2', h: 3, prio: 'haute', ech: '2/3', tags: ['sécurité', 'contrôle'], deps: ['p12-barrieres', 'p12-essais'] },
    { c: 'p12-dossier', p: 'P12', t: 'Dossier de maintenance et PV de remise en service', qui: 'SG', ou: '2/4', h: 4, prio: 'basse', tags: ['documentation'], deps: ['p12-verif-secu'] },
    { c: 'p12-peinture', p: 'P12', t: 'Retouches de peinture du bâti', qui: 'LP', ou: '2/1', h: 5, prio: 'basse' },
    { c: 'p12-nettoyage', p: 'P12', t: 'Nettoyage et rangement de la zone presse', qui: 'LP', ou: '-1/3', h: 3, prio: 'basse', st: 'fait', le: '-1/3' },

    // Banc d'essai: études faites, fabrication en cours, une livraison incomplète.
    { c: 'banc-cdc', p: 'BANC', t: 'Relecture du cahier des charges avec Hydrolec', qui: 'SG', ou: '-3/2', h: 2, prio: 'haute', st: 'fait', le: '-3/2', tags: ['client', 'réunion'] },
    { c: 'banc-schema', p: 'BANC', t: 'Schéma hydraulique du banc', qui: 'SG', ou: '-3/S', h: 10, prio: 'haute', st: 'fait', le: '-3/5', tags: ['hydraulique'], deps: ['banc-cdc'] },
    { c: 'banc-cao', p: 'BANC', t: 'Modélisation 3D du bâti', qui: 'EF', ou: '-2/S', h: 14, st: 'fait', le: '-2/5', tags: ['CAO'], deps: ['banc-schema'] },
    { c: 'banc-nomenclature', p: 'BANC', t: 'Nomenclature et demandes de prix', qui: 'CD', ou: '-2/4', h: 4, st: 'fait', le: '-2/5', tags: ['achat'], deps: ['banc-schema'] },
    { c: 'banc-commande', p: 'BANC', t: 'Commande des distributeurs et des capteurs', qui: 'CD', ou: '-1/1', h: 2, prio: 'haute', st: 'fait', le: '-1/1', tags: ['achat'], deps: ['banc-nomenclature'] },
    { c: 'banc-capteurs', p: 'BANC', t: 'Choix des capteurs de pression et de débit', qui: 'KB', ou: '-2/3', h: 3, st: 'fait', le: '-2/3' },
    { c: 'banc-plans', p: 'BANC', t: 'Plans de fabrication du bâti', qui: 'EF', ou: '-1/S', h: 10, st: 'fait', le: '-1/5', tags: ['CAO'], deps: ['banc-cao'] },
    { c: 'banc-debit', p: 'BANC', t: 'Débit et soudure du bâti', qui: 'JM', ou: '0/S', h: 14, st: 'en_cours', le: '0/1', deps: ['banc-plans'] },
    {
      c: 'banc-reception', p: 'BANC', t: 'Réception et contrôle des composants', qui: 'CD', ou: '0/2', h: 3, st: 'bloque', le: '-1/4', tags: ['achat', 'contrôle'],
      deps: ['banc-commande'], desc: 'Livraison partielle : il manque deux distributeurs 4/3.\nNouveau délai annoncé par le fournisseur : à confirmer.',
    },
    { c: 'banc-protocole', p: 'BANC', t: "Protocole d'essai à faire valider par le client", qui: 'SG', ou: '0/4', h: 3, prio: 'haute', st: 'en_cours', le: '-1/5', ech: '0/5', tags: ['client', 'documentation'], avant: '0/2' },
    { c: 'banc-montage', p: 'BANC', t: 'Montage hydraulique sur le bâti', qui: 'TG', ou: '2/S', h: 14, prio: 'haute', deps: ['banc-debit', 'banc-reception'] },
    { c: 'banc-programme', p: 'BANC', t: 'Programme automate du banc', qui: 'KB', ou: '1/S', h: 16, tags: ['automatisme'], deps: ['banc-capteurs'] },
    { c: 'banc-ihm', p: 'BANC', t: "Écrans de l'IHM de pilotage", qui: 'EF', ou: '2/S', h: 10, prio: 'basse', tags: ['automatisme'], deps: ['banc-programme'] },
    { c: 'banc-visite', p: 'BANC', t: 'Préparer la visite du client Hydrolec', qui: 'SG', ou: '1/3', h: 2, tags: ['client', 'réunion'], creee: -2 },
    { c: 'banc-fat', p: 'BANC', t: 'Essais de réception usine (FAT) avec Hydrolec', qui: 'SG', ou: '2/5', h: 7, prio: 'haute', ech: '2/5', tags: ['client'], deps: ['banc-montage', 'banc-protocole'] },
    { c: 'banc-support', p: 'BANC', t: 'Support de capteur imprimé en 3D', qui: 'EF', ou: '0/3', h: 2, prio: null, creee: -1 },
    { c: 'banc-risques', p: 'BANC', t: 'Analyse de risques machine', qui: 'SG', ou: null, h: 4, ech: '2/1', tags: ['sécurité'] },

    // Ligne L3: implantation validée, pose en cours, essais de cadence dans deux semaines.
    { c: 'l3-releve', p: 'L3', t: 'Relevé des cotes de la ligne existante', qui: 'EF', ou: '-3/3', h: 4, st: 'fait', le: '-3/3' },
    { c: 'l3-implantation', p: 'L3', t: "Plan d'implantation de l'étiqueteuse", qui: 'EF', ou: '-3/5', h: 5, st: 'fait', le: '-3/5', tags: ['CAO'], deps: ['l3-releve'] },
    { c: 'l3-validation', p: 'L3', t: "Validation de l'implantation avec la production", qui: 'JML', ou: '-2/2', h: 1.5, prio: 'haute', st: 'fait', le: '-2/2', tags: ['réunion'], deps: ['l3-implantation'] },
    { c: 'l3-etiquettes', p: 'L3', t: "Commande des rouleaux d'étiquettes", qui: 'CD', ou: '-1/2', h: 0.5, prio: 'basse', st: 'fait', le: '-1/2', tags: ['achat'] },
    { c: 'l3-reception', p: 'L3', t: "Réception de l'étiqueteuse", qui: 'JML', ou: '-1/4', h: 2, st: 'fait', le: '-1/4' },
    { c: 'l3-supports', p: 'L3', t: 'Fabrication des supports du convoyeur', qui: 'TG', ou: '-1/S', h: 10, st: 'fait', le: '-1/5', tags: ['usinage'] },
    { c: 'l3-pose', p: 'L3', t: "Pose du convoyeur d'accumulation", qui: 'TG', ou: '0/S', h: 14, prio: 'haute', st: 'en_cours', le: '0/1', deps: ['l3-supports', 'l3-validation'] },
    { c: 'l3-cablage', p: 'L3', t: "Câblage de l'étiqueteuse sur l'armoire de ligne", qui: 'KB', ou: '0/2', h: 7, prio: 'haute', tags: ['électricité'], deps: ['l3-reception'] },
    { c: 'l3-carters', p: 'L3', t: 'Carters de protection du convoyeur', qui: 'LP', ou: '0/2', h: 6, tags: ['sécurité'], deps: ['l3-supports'] },
    { c: 'l3-capot', p: 'L3', t: "Reprendre le capot de l'étiqueteuse (interférence)", qui: 'TG', ou: '1/2', h: 3, creee: -1 },
    { c: 'l3-programme', p: 'L3', t: 'Intégration dans le programme automate de la ligne', qui: 'KB', ou: '1/3', h: 7, tags: ['automatisme'], deps: ['l3-cablage'] },
    { c: 'l3-point', p: 'L3', t: "Point d'avancement avec la production", qui: 'JML', ou: '0/5', h: 1, tags: ['réunion'] },
    { c: 'l3-essais', p: 'L3', t: 'Essais de cadence à 40 cartons par minute', qui: 'KB', ou: '2/1', h: 7, prio: 'haute', ech: '2/3', deps: ['l3-programme', 'l3-pose'] },
    { c: 'l3-formation', p: 'L3', t: 'Formation des conducteurs de ligne', qui: 'EF', ou: '2/3', h: 3.5, tags: ['formation'], deps: ['l3-essais'], avantQui: 'KB' },
    { c: 'l3-fiches', p: 'L3', t: 'Mettre à jour les fiches de poste', qui: null, ou: null, h: 3, prio: 'basse', tags: ['documentation'] },

    // Maintenance préventive: tournées régulières et une fuite à traiter.
    { c: 'mt-compresseur2', p: 'MAINT', t: 'Vidange du compresseur n° 2', qui: 'TG', ou: '-3/4', h: 3, st: 'fait', le: '-3/4' },
    { c: 'mt-pont', p: 'MAINT', t: 'Contrôle du pont roulant 5 t', qui: 'TG', ou: '-3/5', h: 2, prio: 'haute', st: 'fait', le: '-3/5', tags: ['sécurité', 'contrôle'] },
    { c: 'mt-graissage', p: 'MAINT', t: "Graissage des centres d'usinage", qui: 'LP', ou: '-2/1', h: 4, prio: 'basse', st: 'fait', le: '-2/1' },
    { c: 'mt-extincteurs', p: 'MAINT', t: 'Tournée des extincteurs', qui: 'LP', ou: '-2/2', h: 2, st: 'fait', le: '-2/2', tags: ['sécurité'] },
    { c: 'mt-broche', p: 'MAINT', t: 'Remplacement des roulements de broche du centre DMU', qui: 'JM', ou: '-2/S', h: 10, prio: 'haute', st: 'fait', le: '-2/3', tags: ['usinage'] },
    { c: 'mt-thermo', p: 'MAINT', t: 'Thermographie des armoires électriques', qui: 'KB', ou: '-2/4', h: 4, st: 'fait', le: '-2/4', tags: ['électricité'] },
    { c: 'mt-filtres', p: 'MAINT', t: "Changement des filtres de la centrale d'aspiration", qui: 'LP', ou: '-1/1', h: 3, prio: 'basse', st: 'fait', le: '-1/1' },
    { c: 'mt-accueil', p: 'MAINT', t: "Accueil sécurité de l'intérimaire", qui: 'JML', ou: '0/1', h: 1, prio: 'haute', tags: ['sécurité', 'formation'], creee: -1 },
    { c: 'mt-niveaux', p: 'MAINT', t: "Relevé des niveaux d'huile", qui: 'LP', ou: '0/1', h: 1.5, prio: 'basse' },
    { c: 'mt-chutes', p: 'MAINT', t: 'Tri des chutes de tôle', qui: 'LP', ou: '0/3', h: 3, prio: null },
    { c: 'mt-courroies', p: 'MAINT', t: 'Remplacer les courroies du compresseur n° 1', qui: 'TG', ou: '0/3', h: 2 },
    { c: 'mt-fuite', p: 'MAINT', t: "Fuite d'huile sur la plieuse", qui: 'TG', ou: null, h: 2, prio: 'haute', ech: '0/4', tags: ['urgent'], creee: -1 },
    { c: 'mt-portes', p: 'MAINT', t: 'Réglage des portes sectionnelles', qui: 'LP', ou: '1/1', h: 2, prio: 'basse' },
    { c: 'mt-eclairage', p: 'MAINT', t: "Passage de l'éclairage de l'allée 2 en LED", qui: 'LP', ou: '1/2', h: 4, prio: 'basse', tags: ['électricité'] },
    { c: 'mt-chariot', p: 'MAINT', t: 'Visite périodique du chariot élévateur', qui: 'JML', ou: '1/3', h: 1, prio: 'haute', ech: '1/4', tags: ['sécurité', 'contrôle'], avant: '0/3' },
    { c: 'mt-stock', p: 'MAINT', t: 'Inventaire des pièces de rechange', qui: 'CD', ou: '1/4', h: 3 },
    { c: 'mt-arrets', p: 'MAINT', t: "Essai des arrêts d'urgence de l'atelier", qui: 'KB', ou: '2/2', h: 3, prio: 'haute', ech: '2/5', tags: ['sécurité'] },
    { c: 'mt-bilan', p: 'MAINT', t: 'Bilan mensuel de maintenance', qui: 'TG', ou: '2/5', h: 2, prio: 'basse', tags: ['documentation'] },
    { c: 'mt-habilitations', p: 'MAINT', t: 'Mettre à jour le tableau des habilitations', qui: null, ou: null, h: 2, prio: 'basse', tags: ['sécurité', 'documentation'] },
    {
      c: 'mt-scie', p: 'MAINT', t: 'Étudier le remplacement de la scie à ruban', qui: 'JML', ou: null, h: 4, prio: null,
      desc: 'Deux casses de lame en un mois.\nComparer une réparation du bâti et une machine neuve (devis à demander).',
    },

    // Outillages Vernet: usinage en cours, traitement thermique, essai chez le client.
    { c: 'vern-revue', p: 'VERN', t: 'Revue de commande Vernet', qui: 'JML', ou: '-3/1', h: 1, prio: 'haute', st: 'fait', le: '-3/1', tags: ['client'] },
    { c: 'vern-gammes', p: 'VERN', t: "Gammes d'usinage des matrices", qui: 'SG', ou: '-2/3', h: 3, st: 'fait', le: '-2/4', tags: ['usinage'], deps: ['vern-revue'] },
    { c: 'vern-acier', p: 'VERN', t: "Commande de l'acier à outils", qui: 'CD', ou: '-2/2', h: 1, prio: 'haute', st: 'fait', le: '-2/2', tags: ['achat'], deps: ['vern-revue'] },
    { c: 'vern-outil1', p: 'VERN', t: "Conception de l'outil de découpe n° 1", qui: 'EF', ou: '-2/S', h: 10, prio: 'haute', st: 'fait', le: '-2/5', tags: ['CAO'], deps: ['vern-revue'] },
    { c: 'vern-outil2', p: 'VERN', t: "Conception de l'outil de découpe n° 2", qui: 'EF', ou: '-1/S', h: 10, st: 'en_cours', le: '-1/4', ech: '0/2', tags: ['CAO'], deps: ['vern-outil1'] },
    { c: 'vern-ebauche', p: 'VERN', t: 'Ébauche des matrices en fraisage', qui: 'JM', ou: '-1/S', h: 14, prio: 'haute', st: 'fait', le: '-1/5', tags: ['usinage'], deps: ['vern-outil1', 'vern-acier'] },
    { c: 'vern-traitement', p: 'VERN', t: 'Envoi en traitement thermique', qui: 'CD', ou: '-1/5', h: 1, prio: 'haute', st: 'fait', le: '-1/5', deps: ['vern-ebauche'] },
    { c: 'vern-plans2', p: 'VERN', t: "Mise en plan de l'outil n° 2", qui: 'EF', ou: '1/S', h: 8, tags: ['CAO'], deps: ['vern-outil2'] },
    { c: 'vern-fao', p: 'VERN', t: 'Programmation FAO de la découpe fil', qui: 'JM', ou: '0/S', h: 7, st: 'en_cours', le: '0/1', tags: ['usinage'], deps: ['vern-outil2'] },
    { c: 'vern-retour', p: 'VERN', t: 'Retour du traitement thermique', qui: 'CD', ou: '0/5', h: 0.5, prio: 'haute', ech: '0/5', creee: -2, deps: ['vern-traitement'] },
    { c: 'vern-erosion', p: 'VERN', t: 'Découpe fil des matrices', qui: 'JM', ou: '1/S', h: 10, prio: 'haute', tags: ['usinage'], deps: ['vern-retour', 'vern-fao'] },
    { c: 'vern-rectif', p: 'VERN', t: 'Rectification et finition des poinçons', qui: 'JM', ou: '1/S', h: 8, tags: ['usinage'], deps: ['vern-retour'] },
    { c: 'vern-controle', p: 'VERN', t: 'Contrôle dimensionnel des outils', qui: 'SG', ou: '2/3', h: 4, prio: 'haute', tags: ['contrôle'], deps: ['vern-erosion', 'vern-rectif'], avant: null },
    { c: 'vern-essai', p: 'VERN', t: 'Essai de découpe chez Vernet', qui: 'JML', ou: '2/5', h: 4, prio: 'haute', ech: '2/5', tags: ['client'], deps: ['vern-controle'] },
    { c: 'vern-livraison', p: 'VERN', t: 'Livraison et facturation des outillages', qui: 'CD', ou: null, h: 1, ech: '3/1', deps: ['vern-essai'] },

    // Travail courant du bureau.
    { c: 'bur-relances', p: 'BANC', t: 'Relance des fournisseurs en retard', qui: 'CD', ou: '0/4', h: 1, prio: 'haute', tags: ['achat'] },
    { c: 'bur-audit', p: 'MAINT', t: "Préparation de l'audit qualité fournisseur", qui: 'SG', ou: '-1/S', h: 6, st: 'fait', le: '-1/5', tags: ['contrôle'] },
    { c: 'bur-erp', p: 'VERN', t: "Mise à jour des délais dans l'ERP", qui: 'CD', ou: '0/5', h: 2, prio: 'basse' },
    { c: 'bur-planning', p: 'MAINT', t: 'Valider les demandes de congés', qui: 'JML', ou: '1/1', h: 1.5, prio: 'basse' },
  ],
  reunions: [
    { le: '-2/1', heure: '08:30', nom: "Point d'équipe du lundi" },
    { le: '-1/1', heure: '08:30', nom: "Point d'équipe du lundi", disparues: [{ c: 'p12-joints-doublon', p: 'P12', t: 'Commander les joints de vérin', qui: 'JML', ou: '-1/1', h: 0.5 }] },
  ],
};

// ── An English-speaking design studio in Berlin ────────────────────────────────────────────
// Weeks -3 to +2 around Monday 9 March 2026, clear of the German federal holidays (Good
// Friday falls on 3 April).

const STUDIO = {
  fichier: 'Demonstration - design studio.ostrel',
  langue: 'en',
  graine: 'studio',
  nom: 'Northlight Design Studio',
  ancre: '2026-03-09',
  equipe: { heures_par_jour: 8, jours_travailles: [1, 2, 3, 4, 5], feries: 'DE' },
  joursFermes: [['1/5', 'Studio closed (office move)']],
  entete: null,
  personnes: [
    { cle: 'AB', nom: 'Anna Becker', absences: [['0/2', '0/2', 'apres_midi', 'Dentist']] },
    { cle: 'JW', nom: 'Jonas Weber', absences: [['2/1', '2/3', null, 'Holiday']] },
    { cle: 'PS', nom: 'Priya Shah', heures: 6, jours: [1, 2, 3, 4] },
    { cle: 'TF', nom: 'Tom Fischer', absences: [['-1/3', '-1/4', null, 'Sick leave']] },
  ],
  projets: [
    {
      code: 'KESS', nom: 'Kessler Bikes brand refresh', responsable: 'Anna Becker', of: 'WO-2026-031',
      description: 'New logo, colour palette and seasonal catalogue for a family-run bicycle maker.',
    },
    {
      code: 'MUSE', nom: 'City museum wayfinding', responsable: 'Jonas Weber', of: 'WO-2026-027',
      description: 'Signage and floor plans for the reopening of the east wing.',
    },
    {
      code: 'LIND', nom: 'Lindner Bank mobile app', responsable: 'Priya Shah', of: 'WO-2026-035',
      description: 'User research and interface design for the savings section of the app.',
    },
  ],
  taches: [
    { c: 'kess-kickoff', p: 'KESS', t: 'Kick-off workshop with Kessler', qui: 'AB', ou: '-3/2', h: 3, prio: 'haute', st: 'fait', le: '-3/2', tags: ['client'] },
    { c: 'kess-moodboard', p: 'KESS', t: 'Mood boards and visual references', qui: 'JW', ou: '-3/S', h: 12, st: 'fait', le: '-3/5', deps: ['kess-kickoff'] },
    { c: 'kess-logo', p: 'KESS', t: 'Logo sketches, three directions', qui: 'AB', ou: '-2/S', h: 16, prio: 'haute', st: 'fait', le: '-2/5', deps: ['kess-moodboard'] },
    { c: 'kess-presentation', p: 'KESS', t: 'Present logo directions to the client', qui: 'AB', ou: '-1/2', h: 2, prio: 'haute', st: 'fait', le: '-1/2', tags: ['client', 'review'], deps: ['kess-logo'] },
    { c: 'kess-refine', p: 'KESS', t: 'Refine the chosen logo', qui: 'AB', ou: '0/S', h: 10, st: 'en_cours', le: '-1/4', deps: ['kess-presentation'] },
    { c: 'kess-palette', p: 'KESS', t: 'Colour palette and type scale', qui: 'JW', ou: '0/3', h: 6, deps: ['kess-presentation'] },
    { c: 'kess-photos', p: 'KESS', t: 'Brief the photographer for the catalogue shoot', qui: 'AB', ou: '0/4', h: 1.5, ech: '0/5', tags: ['client'], avant: '0/1' },
    { c: 'kess-catalogue', p: 'KESS', t: 'Catalogue layout', qui: 'JW', ou: '1/S', h: 20, prio: 'haute', ech: '2/5', tags: ['print'], deps: ['kess-palette'] },
    { c: 'kess-cover', p: 'KESS', t: 'Catalogue cover concepts', qui: 'AB', ou: '1/3', h: 6, tags: ['print'], deps: ['kess-refine'] },
    { c: 'kess-guidelines', p: 'KESS', t: 'Brand guidelines document', qui: 'AB', ou: '2/S', h: 12, prio: 'basse', deps: ['kess-refine', 'kess-palette'] },
    { c: 'kess-printer', p: 'KESS', t: 'Request quotes from two printers', qui: 'AB', ou: null, h: 1, ech: '1/4', tags: ['print'] },

    { c: 'muse-survey', p: 'MUSE', t: 'Site survey of the east wing', qui: 'JW', ou: '-3/1', h: 6, st: 'fait', le: '-3/1' },
    { c: 'muse-plans', p: 'MUSE', t: 'Redraw floor plans from the architect files', qui: 'JW', ou: '-2/S', h: 14, st: 'fait', le: '-2/5', deps: ['muse-survey'] },
    { c: 'muse-pictograms', p: 'MUSE', t: 'Pictogram set for services and exits', qui: 'JW', ou: '-1/S', h: 12, st: 'fait', le: '-1/5', deps: ['muse-plans'] },
    { c: 'muse-contrast', p: 'MUSE', t: 'Check sign contrast and letter heights', qui: 'PS', ou: '-1/3', h: 4, st: 'fait', le: '-1/3', tags: ['accessibility'], deps: ['muse-pictograms'] },
    { c: 'muse-prototype', p: 'MUSE', t: 'Print full-size prototypes of three signs', qui: 'JW', ou: '0/2', h: 4, prio: 'haute', st: 'bloque', le: '-1/5', tags: ['print'], deps: ['muse-contrast'],
      desc: 'Waiting for the museum to confirm the mounting heights.\nAsk the facilities manager again on Tuesday.' },
    { c: 'muse-review', p: 'MUSE', t: 'Walk-through with the museum team', qui: 'JW', ou: '1/3', h: 3, tags: ['client', 'review'], deps: ['muse-prototype'], avant: '0/4' },
    { c: 'muse-artwork', p: 'MUSE', t: 'Final artwork for the sign maker', qui: 'JW', ou: '2/4', h: 8, prio: 'haute', ech: '2/5', tags: ['print'], deps: ['muse-review'] },
    { c: 'muse-map', p: 'MUSE', t: 'Visitor map for the website', qui: 'TF', ou: '1/S', h: 8, prio: 'basse', tags: ['dev'], deps: ['muse-plans'] },
    { c: 'muse-braille', p: 'MUSE', t: 'Find a supplier for braille labels', qui: null, ou: null, h: 2, tags: ['accessibility'] },

    { c: 'lind-interviews', p: 'LIND', t: 'Interview eight savings customers', qui: 'PS', ou: '-3/S', h: 16, prio: 'haute', st: 'fait', le: '-3/4', tags: ['research'] },
    { c: 'lind-synthesis', p: 'LIND', t: 'Research synthesis and personas', qui: 'PS', ou: '-2/S', h: 12, st: 'fait', le: '-2/4', tags: ['research'], deps: ['lind-interviews'] },
    { c: 'lind-flows', p: 'LIND', t: 'User flows for opening a savings goal', qui: 'PS', ou: '-1/S', h: 10, st: 'fait', le: '-1/4', deps: ['lind-synthesis'] },
    { c: 'lind-wireframes', p: 'LIND', t: 'Wireframes of the savings screens', qui: 'PS', ou: '0/S', h: 12, prio: 'haute', st: 'en_cours', le: '0/1', deps: ['lind-flows'] },
    { c: 'lind-components', p: 'LIND', t: 'Audit the bank component library', qui: 'TF', ou: '-2/S', h: 10, st: 'fait', le: '-2/5', tags: ['dev'] },
    { c: 'lind-repository', p: 'LIND', t: 'Set up the prototype repository', qui: 'TF', ou: '-3/4', h: 4, prio: 'basse', st: 'fait', le: '-3/4', tags: ['dev'] },
    { c: 'lind-tokens', p: 'LIND', t: 'Design tokens for the new colour set', qui: 'TF', ou: '-1/1', h: 6, st: 'fait', le: '-1/2', tags: ['dev'], deps: ['lind-components'] },
    { c: 'lind-prototype', p: 'LIND', t: 'Clickable prototype', qui: 'TF', ou: '0/S', h: 16, st: 'en_cours', le: '0/1', tags: ['dev'], deps: ['lind-tokens'] },
    { c: 'lind-usability', p: 'LIND', t: 'Usability test with five participants', qui: 'PS', ou: '1/S', h: 12, prio: 'haute', tags: ['research'], deps: ['lind-wireframes', 'lind-prototype'] },
    { c: 'lind-accessibility', p: 'LIND', t: 'Screen-reader pass on the prototype', qui: 'TF', ou: '1/2', h: 4, tags: ['accessibility', 'dev'], deps: ['lind-prototype'], creee: -1 },
    { c: 'lind-handover', p: 'LIND', t: 'Design handover to the bank developers', qui: 'PS', ou: '2/3', h: 6, ech: '2/4', tags: ['review'], deps: ['lind-usability'] },
    { c: 'lind-legal', p: 'LIND', t: 'Check disclosure texts with the legal team', qui: 'PS', ou: null, h: 2, prio: null, ech: '2/2', tags: ['client'] },
    { c: 'studio-move', p: 'KESS', t: 'Pack the print proofs before the office move', qui: 'TF', ou: '1/4', h: 2, prio: 'basse', creee: -1 },
  ],
  reunions: [
    { le: '-1/1', heure: '09:30', nom: 'Monday studio meeting' },
  ],
};

export const DEMONSTRATIONS = Object.freeze([ATELIER, STUDIO]);

export function ecrireDemonstrations(dossier = DOSSIER) {
  mkdirSync(dossier, { recursive: true });
  const fichiers = [];
  for (const demo of DEMONSTRATIONS) {
    const chemin = path.join(dossier, demo.fichier.normalize('NFC'));
    writeFileSync(chemin, ecrirePlanning(construire(demo)), 'utf8');
    fichiers.push(chemin);
  }
  return fichiers;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const dossier = process.argv[2] ? path.resolve(process.argv[2]) : DOSSIER;
  for (const chemin of ecrireDemonstrations(dossier)) console.log(chemin);
}
