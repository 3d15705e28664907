// French catalogue. Same keys, same order as en.js; each area sits under its own heading.
export const FR = {
  // ── date ──
  'date.jours': ['lun.', 'mar.', 'mer.', 'jeu.', 'ven.', 'sam.', 'dim.'],
  'date.joursLongs': ['lundi', 'mardi', 'mercredi', 'jeudi', 'vendredi', 'samedi', 'dimanche'],
  'date.mois': ['janv.', 'févr.', 'mars', 'avr.', 'mai', 'juin', 'juil.', 'août', 'sept.', 'oct.', 'nov.', 'déc.'],
  'date.moisLongs': ['janvier', 'février', 'mars', 'avril', 'mai', 'juin', 'juillet', 'août', 'septembre', 'octobre', 'novembre', 'décembre'],
  'date.court': ({ j, m }) => `${j}/${m}`,
  'date.jourTexte': ({ js, j }) => `${js} ${j}`,
  'date.longue': ({ js, j, m }) => `${js} ${j} ${m}`,
  'date.jourMois': ({ j, m }) => `${j} ${m}`,
  'date.intervalle': ({ gauche, droite }) => `${gauche} – ${droite}`,
  'date.lunVen': 'lun.–ven.',
  'date.sauf': ({ jours }) => `sauf ${jours}`,
  'date.heures': ({ n }) => `${n} h`,
  'date.heureMinute': ({ h, m }) => `${h} h ${m}`,
  'date.semaineCourte': ({ n }) => `S${n}`,
  'date.decimal': ',',
  // ── ponct ──
  'ponct.deuxPoints': ' : ',
  // ── ferie ──
  'ferie.jourAn': 'Jour de l\'an',
  'ferie.nouvelAn': 'Nouvel an',
  'ferie.vendrediSaint': 'Vendredi saint',
  'ferie.lundiPaques': 'Lundi de Pâques',
  'ferie.travail': 'Fête du travail',
  'ferie.victoire': 'Victoire 1945',
  'ferie.ascension': 'Ascension',
  'ferie.lundiPentecote': 'Lundi de Pentecôte',
  'ferie.nationale': 'Fête nationale',
  'ferie.assomption': 'Assomption',
  'ferie.toussaint': 'Toussaint',
  'ferie.armistice1918': 'Armistice 1918',
  'ferie.armistice': 'Armistice',
  'ferie.noel': 'Noël',
  'ferie.saintEtienne': 'Saint-Étienne',
  'ferie.europe': 'Journée de l\'Europe',
  'ferie.uniteAllemande': 'Jour de l\'unité allemande',
  'ferie.lendemainNoel': 'Lendemain de Noël',
  // ── pays ──
  'pays.FR': 'France',
  'pays.BE': 'Belgique',
  'pays.CH': 'Suisse (jours communs aux cantons)',
  'pays.LU': 'Luxembourg',
  'pays.DE': 'Allemagne (jours fédéraux)',
  // ── alerte ──
  'alerte.echeanceDepassee': ({ d }) => `Échéance dépassée (${d})`,
  'alerte.apresEcheance': ({ d }) => `Placée après son échéance (${d})`,
  'alerte.indispo.absence': ({ nom, d }) => `Placée un jour d'absence de ${nom} (${d})`,
  'alerte.indispo.ferie': ({ nom, d }) => `Placée un jour férié de ${nom} (${d})`,
  'alerte.indispo.repos': ({ nom, d }) => `Placée un jour non travaillé de ${nom} (${d})`,
  'alerte.nonPlanifieeProche': ({ d }) => `Non planifiée, échéance proche (${d})`,
  'alerte.surchargeJour': ({ nom, d, h, cap }) => `Surcharge de ${nom} le ${d} : ${h} prévues pour ${cap}`,
  'alerte.surchargeSemaine': ({ nom, de, a, h, cap }) => `Surcharge de ${nom} semaine du ${de} au ${a} : ${h} prévues pour ${cap}`,
  'alerte.dependanceAvant': ({ titre }) => `Placée avant « ${titre} », dont elle dépend`,
  'alerte.dependanceNonPlanifiee': ({ titre }) => `Dépend de « ${titre} », pas encore planifiée`,
  'alerte.finApresEcheance': ({ fin, d }) => `Fin calculée après l'échéance : ${fin} pour le ${d}`,
  'alerte.horsHorizon': 'Impossible à caser : aucun temps disponible pour cette personne',
  'alerte.bloquee': ({ n, d }) => `Bloquée depuis ${n} jours (le ${d})`,
  'alerte.sansDuree': 'Durée non renseignée',
  'alerte.sansEcheance': "Pas d'échéance",
  // ── reunion ──
  'reunion.nomPropose': ({ j, m }) => `Réunion du ${j} ${m}`,
  'reunion.cat.ajoutees': 'Nouvelles',
  'reunion.cat.terminees': 'Terminées',
  'reunion.cat.decalees': 'Décalées',
  'reunion.cat.planifiees': 'Planifiées',
  'reunion.cat.retirees': 'Retirées du planning',
  'reunion.cat.reaffectees': 'Réaffectées',
  'reunion.cat.bloquees': 'Bloquées',
  'reunion.cat.supprimees': 'Supprimées',
  'reunion.ecartNul': 'déplacée',
  'reunion.ecart': ({ signe, n }) => `${signe}${n} j`,
  'reunion.repere.nouveau': 'nouveau',
  'reunion.repere.fait': 'fait',
  'reunion.repere.planifiee': 'planifiée',
  'reunion.repere.sansDate': 'sans date',
  'reunion.repere.reaffectee': 'réaffectée',
  'reunion.repere.nonAffectee': 'non affectée',
  'reunion.repere.bloquee': 'bloquée',
  // ── modele ──
  // ── indic ──
  'indic.aujourdhui': "Aujourd'hui",
  // ── etiquette ──
  'etiquette.tropLongue': ({ max, debut }) => `Étiquette trop longue (${max} caractères au maximum) : « ${debut}… ».`,
  'etiquette.tropNombreuses': ({ max }) => `${max} étiquettes au maximum par tâche.`,
  // ── hist ──
  // ── val ──
  // ── priorite ──
  // ── statut ──
  // ── csv ──
  // ── postit ──
  // ── grille ──
  // ── kanban ──
  // ── licences ──
  // ── commun ──
  // ── tab ──
  // ── imp ──
  // ── pan ──
  // ── cfg ──
  // ── sauv ──
  // ── exp ──
  // ── langue ──
  'langue.fr': 'Français',
  'langue.en': 'English',
  'langue.code': 'fr',
  // ── barre ──
  // ── flt ──
  // ── app ──
  // ── h ──
  // ── depot ──
  // ── vis ──
  'vis.noscript': "Cette page a besoin de JavaScript pour afficher le planning.",
  'vis.nomPlanning': 'planning',
  'vis.nomPersonne': 'personne',
};
