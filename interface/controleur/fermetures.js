// Escape closes the first open thing, in this order: a post-it dragged or held, the legal
// notices, the export screen, the highlighted alert, the split, a task's card, a project's or a
// person's card, a chosen backup, the backups, the settings, the import preview, the
// dashboard, the review of a meeting, presentation mode. Each step is its flow's own way of
// closing; a keyboard focus it held goes back to the control that leads there.
import { t } from '../i18n/i18n.js';
import { etat, acces, rendre, message } from './etat.js';
import { avecTousModificateurs } from './commandes.js';
import { annulerDeplacement } from './deplacement.js';
import { quitterLicences } from './licences.js';
import { quitterExport, quitterImport } from './echanges.js';
import { quitterEvidence, quitterFicheTache, quitterTableau } from './navigation.js';
import { quitterDecoupe } from './taches.js';
import { quitterFiche } from './fiches.js';
import { quitterChoixSauvegarde, quitterSauvegardes } from './fichiers.js';
import { quitterReglages } from './reglages.js';
import { basculerPresentation } from './presentation.js';
import { quitterLaRevue } from './reunions.js';

function echap() {
  const enMain = acces.tenue() !== null;
  if (annulerDeplacement()) {
    rendre();
    if (enMain) message(t('app.placementAnnule'));
    return undefined;
  }
  // A screen of the panel counts only while the panel is shown: in presentation mode it is
  // hidden, and one Escape leaves presentation.
  const panneau = etat.panneauOuvert;
  const etapes = [
    [() => etat.licences, quitterLicences],
    [() => panneau && etat.exporter, quitterExport],
    [() => etat.evidence, quitterEvidence],
    [() => panneau && etat.decoupe, quitterDecoupe],
    [() => panneau && etat.selection, quitterFicheTache],
    [() => panneau && etat.apropos && etat.projetOuvert, () => quitterFiche('projetOuvert')],
    [() => panneau && etat.apropos && etat.personneOuverte, () => quitterFiche('personneOuverte')],
    [() => panneau && etat.sauvegardes?.choix, quitterChoixSauvegarde],
    [() => panneau && etat.sauvegardes, quitterSauvegardes],
    [() => panneau && etat.apropos, quitterReglages],
    [() => etat.importCsv, quitterImport],
    [() => etat.tableau, quitterTableau],
    [() => acces.revue(), () => quitterLaRevue({ rendu: false })],
    [() => etat.presentation, () => basculerPresentation()],
  ];
  const etape = etapes.find(([ouvert]) => ouvert());
  if (!etape) return;
  const nomRevue = acces.revue()?.reunion.nom;
  etape[1]();
  if (etat.presentation || etape !== etapes[etapes.length - 1]) rendre();
  if (nomRevue && !acces.revue()) message(t('app.retourActuel', { nom: nomRevue }));
}

// Escape keeps its default: the window's own use of it (leaving full screen) stays.
export const COMMANDES = [{ name: 'echap', keys: avecTousModificateurs('Escape'), laisserDefaut: true, run: echap }];
