// What the side panel shows, one screen at a time: the settings (with a project's or a
// person's card, or the backups), the export, a task's card, or a list tab. Each function
// leaves the display state on one screen; the caller renders.
import { etat } from './etat.js';

// The settings and the export screens go, with the cards and lists opened from them.
export function fermerEcransDuPanneau() {
  etat.apropos = false;
  etat.exporter = null;
  etat.projetOuvert = null;
  etat.personneOuverte = null;
  etat.sauvegardes = null;
}

// The settings screen, at its top: no card, no backups, no task, no edit under way.
export function montrerReglages() {
  fermerEcransDuPanneau();
  Object.assign(etat, { apropos: true, panneauOuvert: true, selection: null, decoupe: false, edition: null });
}

// A task's card (`id`), or with null the list tab last chosen: the full screens give way to it.
export function montrerFiche(id) {
  etat.selection = id;
  etat.apropos = false;
  etat.exporter = null;
  etat.panneauOuvert = true;
}

// The panel shows a list tab: the card and the full screens give way to it.
export function montrerOnglet(onglet) {
  montrerFiche(null);
  etat.onglet = onglet;
}
