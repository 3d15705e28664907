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
  // ── pays ──
  // ── alerte ──
  // ── reunion ──
  // ── modele ──
  // ── indic ──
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
};
