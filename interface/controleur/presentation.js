// Presentation mode: the planning alone, full screen, the panel closed; F11 or the bar's button
// enters and leaves it.
import { t } from '../i18n/i18n.js';
import * as stockage from '../stockage.js';
import { etat, rendre, message } from './etat.js';
import { avecTousModificateurs } from './commandes.js';

export function basculerPresentation() {
  etat.presentation = !etat.presentation;
  const presentation = etat.presentation;
  document.body.classList.toggle('presentation', presentation);
  etat.panneauOuvert = !presentation;
  rendre();
  // What the mode hides (the panel, export, undo) cannot keep the focus: the button that leaves
  // the mode takes it, rather than the page.
  const actif = document.activeElement;
  if (presentation && actif && actif !== document.body && actif.checkVisibility?.() === false) document.getElementById('presentation').focus();
  if (stockage.disponible) stockage.pleinEcran(presentation).catch((e) => message(t('app.pleinEcranImpossible', { e })));
  else if (presentation) document.documentElement.requestFullscreen?.().catch(() => {});
  else if (document.fullscreenElement) document.exitFullscreen?.().catch(() => {});
}

export const COMMANDES = [{ name: 'presentation', keys: avecTousModificateurs('F11'), run: basculerPresentation }];
