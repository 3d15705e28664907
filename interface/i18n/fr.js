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
  // ── pays ──
  // ── alerte ──
  // ── reunion ──
  // ── modele ──
  // ── indic ──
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
};
