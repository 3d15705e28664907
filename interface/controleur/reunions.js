// Meetings: closing one (the planning as it stands, kept under a name), deleting one, the
// meeting the changes are counted from, and the review of a past one, read-only.
import { t } from '../i18n/i18n.js';
import { aujourdhui, maintenant, deuxChiffres as deux } from '../noyau/calendrier.js';
import { creerObjet } from '../noyau/historique.js';
import { nomReunionPropose, nouvelleReunion, derniereReunion, rienDepuis } from '../noyau/reunions.js';
import { etat, acces, executer, rendre, message, revoir, quitterRevue } from './etat.js';
import { montrerOnglet } from './ecrans.js';
import { enCommandes } from './commandes.js';
import { focusSiPerdu } from './focus.js';

export function cloreReunion() {
  const planning = acces.planning();
  const derniere = derniereReunion(planning);
  if (derniere && rienDepuis(planning, derniere)) {
    message(t('app.rienAClore', { nom: derniere.nom }));
    return;
  }
  const instant = maintenant();
  const jour = aujourdhui();
  const heure = `${deux(instant.getHours())}:${deux(instant.getMinutes())}`;
  let nom = nomReunionPropose(jour);
  if (planning.reunions.some((r) => r.nom === nom)) {
    nom = `${nom} (${t('date.heureMinute', { h: deux(instant.getHours()), m: deux(instant.getMinutes()) })})`;
  }
  const reunion = nouvelleReunion(planning, nom, jour, heure);
  if (!executer(t('h.clore', { nom }), creerObjet('reunions', reunion))) return;
  if (!planning.reunions.some((r) => r.id === reunion.id)) return;
  etat.reunionRef = reunion.id;
  montrerOnglet('changements');
  rendre();
  message(t('app.reunionEnregistree', { nom, n: reunion.taches.length }));
}

export function supprimerReunion(id) {
  const planning = acces.planning();
  const reunion = planning.reunions.find((r) => r.id === id);
  if (!reunion) return;
  if (!executer(t('h.supprimerReunion', { nom: reunion.nom }), [{ collection: 'reunions', id, apres: null }])) return;
  if (planning.reunions.some((r) => r.id === id)) return;
  if (etat.reunionRef === id) {
    etat.reunionRef = derniereReunion(planning)?.id ?? null;
    rendre();
  }
  message(t('app.reunionSupprimee', { nom: reunion.nom }));
}

// A focus the review takes from its button goes to the banner's way back; leaving the review
// gives it back to the button of that meeting, or to the bar's button of the changes.
function revoirReunion(id) {
  const reunion = acces.planning().reunions.find((r) => r.id === id);
  if (!reunion) return;
  focusSiPerdu('#bandeau-info [data-action=revenir-planning]');
  revoir(reunion);
  rendre();
}

export function quitterLaRevue(options) {
  const id = acces.revue()?.reunion.id;
  if (id) focusSiPerdu(`#panneau [data-action=revoir-reunion][data-valeur="${CSS.escape(id)}"]`, '#bouton-reunion');
  quitterRevue(options);
}

// `reunion.ref` is the menu of the meeting the changes are counted from.
export const COMMANDES = enCommandes({
  'clore-reunion': () => cloreReunion(),
  'supprimer-reunion': (id) => supprimerReunion(id),
  'comparer-reunion': (id) => { etat.reunionRef = id; rendre(); },
  'revoir-reunion': (id) => revoirReunion(id),
  'revenir-planning': () => quitterLaRevue(),
  'reunion.ref': (id) => {
    if (!acces.planning().reunions.some((r) => r.id === id)) return;
    etat.reunionRef = id;
    rendre();
  },
});
