// Meetings: closing one (the planning as it stands, kept under a name), deleting one, the
// meeting the changes are counted from, and the review of a past one, read-only.
import { t } from '../i18n/i18n.js';
import { aujourdhui, maintenant, deuxChiffres as deux } from '../noyau/calendrier.js';
import { creerObjet } from '../noyau/historique.js';
import { nomReunionPropose, nouvelleReunion, derniereReunion } from '../noyau/reunions.js';
import { etat, acces, executer, rendre, message, revoir, quitterRevue } from './etat.js';
import { montrerOnglet } from './ecrans.js';
import { enCommandes } from './commandes.js';

export function cloreReunion() {
  const planning = acces.planning();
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

function revoirReunion(id) {
  const reunion = acces.planning().reunions.find((r) => r.id === id);
  if (!reunion) return;
  revoir(reunion);
  rendre();
}

// `reunion.ref` is the menu of the meeting the changes are counted from.
export const COMMANDES = enCommandes({
  'clore-reunion': () => cloreReunion(),
  'supprimer-reunion': (id) => supprimerReunion(id),
  'comparer-reunion': (id) => { etat.reunionRef = id; rendre(); },
  'revoir-reunion': (id) => revoirReunion(id),
  'revenir-planning': () => quitterRevue(),
  'reunion.ref': (id) => {
    if (!acces.planning().reunions.some((r) => r.id === id)) return;
    etat.reunionRef = id;
    rendre();
  },
});
