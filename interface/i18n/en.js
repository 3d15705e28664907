// English catalogue (British English). Same keys, same order as fr.js.
export const EN = {
  // ── date ──
  'date.jours': ['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun'],
  'date.joursLongs': ['Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday', 'Sunday'],
  'date.mois': ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'],
  'date.moisLongs': ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September', 'October', 'November', 'December'],
  'date.court': ({ j, m }) => `${j}/${m}`,
  'date.jourTexte': ({ js, j }) => `${js} ${j}`,
  'date.longue': ({ js, j, m }) => `${js} ${j} ${m}`,
  'date.jourMois': ({ j, m }) => `${j} ${m}`,
  'date.intervalle': ({ gauche, droite }) => `${gauche} – ${droite}`,
  'date.lunVen': 'Mon–Fri',
  'date.sauf': ({ jours }) => `except ${jours}`,
  'date.heures': ({ n }) => `${n} h`,
  'date.heureMinute': ({ h, m }) => `${h}:${m}`,
  'date.semaineCourte': ({ n }) => `W${n}`,
  'date.decimal': '.',
  // ── ponct ──
  'ponct.deuxPoints': ': ',
  // ── ferie ──
  'ferie.jourAn': 'New Year\'s Day',
  'ferie.nouvelAn': 'New Year\'s Day',
  'ferie.vendrediSaint': 'Good Friday',
  'ferie.lundiPaques': 'Easter Monday',
  'ferie.travail': 'Labour Day',
  'ferie.victoire': 'Victory in Europe Day',
  'ferie.ascension': 'Ascension Day',
  'ferie.lundiPentecote': 'Whit Monday',
  'ferie.nationale': 'National Day',
  'ferie.assomption': 'Assumption Day',
  'ferie.toussaint': 'All Saints\' Day',
  'ferie.armistice1918': 'Armistice Day',
  'ferie.armistice': 'Armistice Day',
  'ferie.noel': 'Christmas Day',
  'ferie.saintEtienne': 'St Stephen\'s Day',
  'ferie.europe': 'Europe Day',
  'ferie.uniteAllemande': 'German Unity Day',
  'ferie.lendemainNoel': 'Boxing Day',
  // ── pays ──
  'pays.FR': 'France',
  'pays.BE': 'Belgium',
  'pays.CH': 'Switzerland (days common to all cantons)',
  'pays.LU': 'Luxembourg',
  'pays.DE': 'Germany (federal holidays)',
  // ── alerte ──
  'alerte.echeanceDepassee': ({ d }) => `Deadline passed (${d})`,
  'alerte.apresEcheance': ({ d }) => `Placed after its deadline (${d})`,
  'alerte.indispo.absence': ({ nom, d }) => `Placed on a day ${nom} is absent (${d})`,
  'alerte.indispo.ferie': ({ nom, d }) => `Placed on a public holiday for ${nom} (${d})`,
  'alerte.indispo.repos': ({ nom, d }) => `Placed on a non-working day for ${nom} (${d})`,
  'alerte.nonPlanifieeProche': ({ d }) => `Not scheduled, deadline approaching (${d})`,
  'alerte.surchargeJour': ({ nom, d, h, cap }) => `${nom} overloaded on ${d}: ${h} planned for ${cap}`,
  'alerte.surchargeSemaine': ({ nom, de, a, h, cap }) => `${nom} overloaded in the week of ${de} to ${a}: ${h} planned for ${cap}`,
  'alerte.dependanceAvant': ({ titre }) => `Placed before “${titre}”, which it depends on`,
  'alerte.dependanceNonPlanifiee': ({ titre }) => `Depends on “${titre}”, not yet scheduled`,
  'alerte.finApresEcheance': ({ fin, d }) => `Calculated end after the deadline: ${fin} for ${d}`,
  'alerte.horsHorizon': 'Cannot be fitted: no time available for this person',
  'alerte.bloquee': ({ n, d }) => `Blocked for ${n} days (since ${d})`,
  'alerte.sansDuree': 'No duration entered',
  'alerte.sansEcheance': 'No deadline',
  // ── reunion ──
  'reunion.nomPropose': ({ j, m }) => `Meeting of ${j} ${m}`,
  'reunion.cat.ajoutees': 'New',
  'reunion.cat.terminees': 'Completed',
  'reunion.cat.decalees': 'Moved',
  'reunion.cat.planifiees': 'Scheduled',
  'reunion.cat.retirees': 'Removed from the schedule',
  'reunion.cat.reaffectees': 'Reassigned',
  'reunion.cat.bloquees': 'Blocked',
  'reunion.cat.supprimees': 'Deleted',
  'reunion.ecartNul': 'moved',
  'reunion.ecart': ({ signe, n }) => `${signe}${n} d`,
  'reunion.repere.nouveau': 'new',
  'reunion.repere.fait': 'done',
  'reunion.repere.planifiee': 'scheduled',
  'reunion.repere.sansDate': 'no date',
  'reunion.repere.reaffectee': 'reassigned',
  'reunion.repere.nonAffectee': 'unassigned',
  'reunion.repere.bloquee': 'blocked',
  // ── modele ──
  // ── indic ──
  'indic.aujourdhui': 'Today',
  // ── etiquette ──
  'etiquette.tropLongue': ({ max, debut }) => `Tag too long (${max} characters at most): “${debut}…”.`,
  'etiquette.tropNombreuses': ({ max }) => `At most ${max} tags per task.`,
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
  'langue.code': 'en-GB',
  // ── barre ──
  // ── flt ──
  // ── app ──
  // ── h ──
  // ── depot ──
  // ── vis ──
  'vis.noscript': 'This page needs JavaScript to show the schedule.',
  'vis.nomPlanning': 'schedule',
  'vis.nomPersonne': 'person',
};
