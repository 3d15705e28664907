import { test } from 'node:test';
import assert from 'node:assert/strict';
import { choisirLangue } from '../../interface/i18n/i18n.js';
import {
  court, dateEnSaisie, jourTexte, dateLongue, dateLongueAnnee, jourMois, moisCourt, nombreTexte, heuresTexte, numeroSemaine, intervalle,
  joursTravaillesTexte, prenom, textePeriode, heureDeTexte,
} from '../../interface/rendu/textes.js';

function dansLesDeuxLangues(cas) {
  for (const [nom, calcul, francais, anglais] of cas) {
    choisirLangue('fr');
    assert.equal(calcul(), francais, `${nom} (fr)`);
    choisirLangue('en');
    assert.equal(calcul(), anglais, `${nom} (en)`);
  }
  choisirLangue('fr');
}

test('les dates s’écrivent dans la langue courante', () => {
  dansLesDeuxLangues([
    ['court garde les deux chiffres', () => court('2026-12-08'), '08/12', '08/12'],
    ['dateEnSaisie : le jour d’abord, comme dateSaisie le relit', () => dateEnSaisie('2027-01-04'), '04/01/2027', '04/01/2027'],
    ['dateEnSaisie sans date', () => dateEnSaisie(null), '', ''],
    ['jourTexte sans zéro', () => jourTexte('2026-12-08'), 'mar. 8', 'Tue 8'],
    ['dateLongue', () => dateLongue('2026-12-08'), 'mar. 8 déc.', 'Tue 8 Dec'],
    ['dateLongueAnnee de l’année de ce jour', () => dateLongueAnnee('2026-12-08', '2026-01-01'), 'mar. 8 déc.', 'Tue 8 Dec'],
    ['dateLongueAnnee d’une autre année', () => dateLongueAnnee('2027-01-01', '2026-12-10'), 'ven. 1 janv. 2027', 'Fri 1 Jan 2027'],
    ['dateLongueAnnee d’une année passée', () => dateLongueAnnee('2025-12-31', '2026-01-02'), 'mer. 31 déc. 2025', 'Wed 31 Dec 2025'],
    ['jourMois', () => jourMois('2027-01-03'), '3 janv.', '3 Jan'],
    ['moisCourt d’une date', () => moisCourt('2026-08-31'), 'août', 'Aug'],
    ['moisCourt d’un numéro', () => moisCourt(2), 'févr.', 'Feb'],
  ]);
});

test('nombres et heures : au centième, virgule en français', () => {
  dansLesDeuxLangues([
    ['trois heures et demie', () => heuresTexte(3.5), '3,5 h', '3.5 h'],
    ['une demi-heure', () => heuresTexte(0.5), '0,5 h', '0.5 h'],
    ['un tiers', () => nombreTexte(1 / 3), '0,33', '0.33'],
    ['un entier', () => heuresTexte(7), '7 h', '7 h'],
  ]);
});

test('l’heure d’une réunion s’écrit à la façon de la langue, et rien sans heure', () => {
  dansLesDeuxLangues([
    ['une heure du matin', () => heureDeTexte('09:05'), '09 h 05', '09:05'],
    ['pas d’heure', () => heureDeTexte(null), '', ''],
    ['une heure vide', () => heureDeTexte(''), '', ''],
  ]);
});

test('le numéro d’une semaine est celui de son quatrième jour', () => {
  assert.equal(numeroSemaine('2026-05-11'), 20);
  // A week starting on Sunday 2026-01-04 takes the number of Wednesday 7 January.
  assert.equal(numeroSemaine('2026-01-04'), 2);
  assert.equal(numeroSemaine('2020-12-28'), 53);
  assert.equal(numeroSemaine('2024-12-30'), 1);
});

test('un intervalle n’écrit que ce qui change', () => {
  dansLesDeuxLangues([
    ['même mois', () => intervalle('2026-12-07', '2026-12-13'), '7 – 13 déc.', '7 – 13 Dec'],
    ['deux mois', () => intervalle('2026-04-27', '2026-05-03'), '27 avr. – 3 mai', '27 Apr – 3 May'],
    ['deux années', () => intervalle('2026-12-28', '2027-01-03'), '28 déc. – 3 janv. 2027', '28 Dec – 3 Jan 2027'],
    ['même mois d’années différentes', () => intervalle('2026-01-05', '2027-01-10'), '5 janv. – 10 janv. 2027', '5 Jan – 10 Jan 2027'],
  ]);
});

test('les jours travaillés se disent du plus court possible', () => {
  dansLesDeuxLangues([
    ['lundi à vendredi', () => joursTravaillesTexte([1, 2, 3, 4, 5]), 'lun.–ven.', 'Mon–Fri'],
    ['dans le désordre', () => joursTravaillesTexte([5, 3, 1, 4, 2]), 'lun.–ven.', 'Mon–Fri'],
    ['lundi à mercredi', () => joursTravaillesTexte([1, 2, 3]), 'sauf jeu., ven.', 'except Thu, Fri'],
    ['lundi à samedi', () => joursTravaillesTexte([1, 2, 3, 4, 5, 6]), 'lun., mar., mer., jeu., ven., sam.', 'Mon, Tue, Wed, Thu, Fri, Sat'],
    ['le week-end seul', () => joursTravaillesTexte([7, 6]), 'sam., dim.', 'Sat, Sun'],
  ]);
});

test('le prénom est le premier mot du nom', () => {
  assert.equal(prenom('Ana Lopes'), 'Ana');
  assert.equal(prenom({ nom: 'Jean-Marc de la Tour' }), 'Jean-Marc');
  assert.equal(prenom('Cher'), 'Cher');
});

test('la période affichée : une semaine, quatre semaines ou le Kanban', () => {
  dansLesDeuxLangues([
    ['échelle jour', () => textePeriode({ vue: 'equipe', echelle: 'jour', debut: '2026-12-28' }),
      'Semaine 53 · 28 déc. – 3 janv. 2027', 'Week 53 · 28 Dec – 3 Jan 2027'],
    ['échelle semaine', () => textePeriode({ vue: 'projet', echelle: 'semaine', debut: '2026-05-11' }),
      'S20–S23 · 11 mai – 7 juin', 'W20–W23 · 11 May – 7 Jun'],
    ['Kanban', () => textePeriode({ vue: 'kanban', echelle: 'jour', debut: '2026-05-11' }),
      'Tâches ouvertes et faites récemment', 'Open tasks and recently completed ones'],
    ['le tableau de bord garde sa période même depuis le Kanban',
      () => textePeriode({ affichage: { vue: 'kanban', echelle: 'jour', debut: '2026-05-11', tableau: true } }),
      'Semaine 20 · 11 – 17 mai', 'Week 20 · 11 – 17 May'],
  ]);
});
