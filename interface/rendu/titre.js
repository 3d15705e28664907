// The window's title, which the host shows in the title bar and the task switcher: the
// planning's name, "(démonstration)" for a demonstration, a mark while changes are not yet in
// a file, then the application name. Pure: computed from the file status alone.
import { t } from '../i18n/i18n.js';

// Statuses whose last change is not yet written (see controleur/fichiers.js).
const EN_ATTENTE = new Set(['modifie', 'enregistrement', 'erreur', 'conflit']);

// `statut`: the file status ('vide' for a planning without a file, 'demo', 'enregistre'…);
// `modifications`: whether the planning was changed since it was opened or made.
export function titreFenetre({ nom, statut, modifications }) {
  let texte = statut === 'demo' ? t('app.titreDemo', { nom }) : nom;
  const sansFichier = statut === 'vide' || statut === 'demo';
  if (EN_ATTENTE.has(statut) || (sansFichier && modifications)) texte = t('app.titreNonEnregistre', { nom: texte });
  return t('app.titreFenetre', { nom: texte });
}
