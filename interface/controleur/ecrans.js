// What the side panel shows, one screen at a time: the settings (with a project's or a
// person's card, or the backups), the export, a task's card, or a list tab. The changes leave
// the display state on one screen and the caller renders; the questions say what is open.
import { montrerOnglet as ongletMontre } from '../noyau/affichage.js';
import { etat, acces } from './etat.js';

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

// A task's card: the list tabs and the full screens give way to it.
export function montrerFiche(id) {
  Object.assign(etat, { selection: id, apropos: false, exporter: null, panneauOuvert: true });
}

// A list tab: the card and the full screens give way to it.
export function montrerOnglet(onglet) {
  Object.assign(etat, ongletMontre(onglet));
}

// ── What is open ──

const planning = () => acces.planning();
export const tacheSelectionnee = () => planning().taches.find((x) => x.id === etat.selection) ?? null;
export const projetOuvert = () => (etat.apropos ? planning().projets.find((x) => x.id === etat.projetOuvert) ?? null : null);
// The project card takes precedence over the person card.
export const personneOuverte = () => (etat.apropos && !projetOuvert()
  ? planning().personnes.find((x) => x.id === etat.personneOuverte) ?? null : null);
export const champDe = (id) => planning().champs_projet.find((c) => c.id === id) ?? null;
