import { test } from 'node:test';
import assert from 'node:assert/strict';
import { essayerDansLesFuseaux } from './fixtures/fuseaux.js';
import {
  aujourdhui, estDateValide, ajouterJours, ecartJours, jourSemaine, joursDe, debutSemaine, dansLaSemaine, numeroSemaineIso,
  paques, CALENDRIERS, nomCalendrier, feriesAnnee, reglagesEffectifs, jourFerie, indisponibilite,
  capaciteJour, capaciteSemaine, joursOuvresEntre,
} from '../../interface/noyau/calendrier.js';
import { choisirLangue } from '../../interface/i18n/i18n.js';
import { planningVide, nouvellePersonne } from '../../interface/noyau/modele.js';

function planningDe(equipe = {}) {
  const planning = planningVide('Essai');
  Object.assign(planning.reglages.equipe, equipe);
  return planning;
}

function personneDe(champs = {}) {
  return { ...nouvellePersonne({ nom: 'Alice Martin' }), ...champs };
}

const absence = (debut, fin = debut, demi_journee = null) => ({ debut, fin, demi_journee, motif: null });

// Calendar days of the years 2000 to 2100 built by month lengths, without any Date object.
function tousLesJours() {
  const jours = [];
  for (let a = 2000; a <= 2100; a++) {
    const bissextile = (a % 4 === 0 && a % 100 !== 0) || a % 400 === 0;
    const longueurs = [31, bissextile ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31];
    longueurs.forEach((n, m) => {
      for (let j = 1; j <= n; j++) jours.push(`${a}-${String(m + 1).padStart(2, '0')}-${String(j).padStart(2, '0')}`);
    });
  }
  return jours;
}

test('estDateValide n’accepte que des jours réels de 2000 à 2100 écrits AAAA-MM-JJ', () => {
  const cas = [
    ['2024-02-29', true], ['2100-12-31', true], ['2000-01-01', true], ['2023-02-29', false], ['2100-02-29', false],
    ['2024-13-01', false], ['2024-04-31', false], ['2024-00-10', false], ['1999-12-31', false], ['2101-01-01', false],
    ['2024-1-05', false], ['2024-01-05T00:00', false], [' 2024-01-05', false], ['2024/01/05', false],
    ['２０２４-01-05', false], [20240105, false], [null, false], [undefined, false], [new Date(2024, 0, 5), false],
  ];
  for (const [valeur, attendu] of cas) assert.equal(estDateValide(valeur), attendu, String(valeur));
});

test('le calcul des jours suit le calendrier civil jour après jour de 2000 à 2100', () => {
  const jours = tousLesJours();
  for (let i = 1; i < jours.length; i++) {
    assert.equal(ajouterJours(jours[i - 1], 1), jours[i]);
    assert.equal(ajouterJours(jours[i], -1), jours[i - 1]);
    assert.equal(ecartJours(jours[0], jours[i]), i);
    assert.ok(estDateValide(jours[i]));
    // 2000-01-01 was a Saturday.
    assert.equal(jourSemaine(jours[i]), ((i + 5) % 7) + 1);
  }
  assert.equal(ajouterJours('2100-12-31', 1), '2101-01-01');
});

test('les changements d’heure ne décalent aucun jour', () => {
  assert.equal(ajouterJours('2024-03-30', 1), '2024-03-31');
  assert.equal(ajouterJours('2024-03-31', 1), '2024-04-01');
  assert.equal(ajouterJours('2024-10-27', 1), '2024-10-28');
  assert.equal(ajouterJours('2024-03-10', 1), '2024-03-11');
  assert.equal(ajouterJours('2024-11-03', -1), '2024-11-02');
  assert.equal(ecartJours('2024-03-01', '2024-02-28'), -2);
  assert.equal(ecartJours('2024-03-30', '2024-04-01'), 2);
  assert.equal(ecartJours('2024-10-26', '2024-10-28'), 2);
  assert.deepEqual(joursDe('2024-10-26', 4), ['2024-10-26', '2024-10-27', '2024-10-28', '2024-10-29']);
  assert.deepEqual(joursDe('2024-10-26', 0), []);
});

test('aujourdhui prend la date de l’horloge locale, pas celle du temps universel', () => {
  assert.match(aujourdhui(), /^\d{4}-\d{2}-\d{2}$/);
  const local = new Date(2024, 0, 5, 0, 15);
  assert.equal(aujourdhui(local), '2024-01-05');
  assert.equal(aujourdhui(new Date(2024, 11, 31, 23, 59)), '2024-12-31');
  const parFuseau = {
    'Europe/Paris': [['2024-10-26T22:30:00Z', '2024-10-27'], ['2024-03-30T23:30:00Z', '2024-03-31'], ['2024-06-30T21:59:00Z', '2024-06-30']],
    'America/Los_Angeles': [['2024-03-10T07:30:00Z', '2024-03-09'], ['2024-11-03T06:30:00Z', '2024-11-02'], ['2025-01-01T07:59:00Z', '2024-12-31']],
  };
  for (const [instant, attendu] of parFuseau[process.env.TZ] ?? []) assert.equal(aujourdhui(new Date(instant)), attendu, instant);
});

test('jour de la semaine, début de semaine et numéro de semaine ISO', () => {
  assert.equal(jourSemaine('2024-12-30'), 1);
  assert.equal(jourSemaine('2025-01-05'), 7);
  const debuts = [
    ['2024-12-31', 7, '2024-12-29'], ['2024-12-31', 1, '2024-12-30'], ['2024-12-30', 1, '2024-12-30'],
    ['2024-12-29', 1, '2024-12-23'], ['2025-01-11', 7, '2025-01-05'], ['2025-01-11', 1, '2025-01-06'],
    ['2025-01-11', 6, '2025-01-11'], ['2025-01-10', 6, '2025-01-04'], ['2024-03-31', 3, '2024-03-27'],
  ];
  for (const [date, premier, attendu] of debuts) assert.equal(debutSemaine(date, premier), attendu, `${date} ${premier}`);
  assert.equal(debutSemaine('2024-12-31'), '2024-12-30');
  const semaines = [
    ['2021-01-03', 53], ['2021-01-04', 1], ['2024-12-30', 1], ['2024-12-29', 52], ['2020-12-31', 53],
    ['2026-01-01', 1], ['2027-01-01', 53], ['2024-06-15', 24], ['2000-01-01', 52], ['2100-12-31', 52],
  ];
  for (const [date, n] of semaines) assert.equal(numeroSemaineIso(date), n, date);
});

test('paques donne le dimanche de Pâques grégorien', () => {
  const connues = {
    2000: '2000-04-23', 2001: '2001-04-15', 2002: '2002-03-31', 2003: '2003-04-20', 2004: '2004-04-11',
    2005: '2005-03-27', 2006: '2006-04-16', 2007: '2007-04-08', 2008: '2008-03-23', 2009: '2009-04-12',
    2010: '2010-04-04', 2011: '2011-04-24', 2012: '2012-04-08', 2013: '2013-03-31', 2014: '2014-04-20',
    2015: '2015-04-05', 2016: '2016-03-27', 2017: '2017-04-16', 2018: '2018-04-01', 2019: '2019-04-21',
    2020: '2020-04-12', 2021: '2021-04-04', 2022: '2022-04-17', 2023: '2023-04-09', 2024: '2024-03-31',
    2025: '2025-04-20', 2026: '2026-04-05', 2038: '2038-04-25', 2100: '2100-03-28',
  };
  for (const [annee, date] of Object.entries(connues)) assert.equal(paques(Number(annee)), date, annee);
  for (let annee = 2000; annee <= 2100; annee++) {
    const date = paques(annee);
    assert.equal(jourSemaine(date), 7, date);
    assert.ok(date >= `${annee}-03-22` && date <= `${annee}-04-25`, date);
  }
});

test('les calendriers de 2024 tombent aux bons jours, dans l’ordre des lignes', () => {
  assert.deepEqual(Object.keys(CALENDRIERS), ['FR', 'BE', 'CH', 'LU', 'DE']);
  assert.deepEqual([...feriesAnnee('FR', 2024)], [
    ['2024-01-01', 'ferie.jourAn'], ['2024-04-01', 'ferie.lundiPaques'], ['2024-05-01', 'ferie.travail'],
    ['2024-05-08', 'ferie.victoire'], ['2024-05-09', 'ferie.ascension'], ['2024-05-20', 'ferie.lundiPentecote'],
    ['2024-07-14', 'ferie.nationale'], ['2024-08-15', 'ferie.assomption'], ['2024-11-01', 'ferie.toussaint'],
    ['2024-11-11', 'ferie.armistice1918'], ['2024-12-25', 'ferie.noel'],
  ]);
  assert.deepEqual([...feriesAnnee('BE', 2024).keys()], ['2024-01-01', '2024-04-01', '2024-05-01', '2024-05-09',
    '2024-05-20', '2024-07-21', '2024-08-15', '2024-11-01', '2024-11-11', '2024-12-25']);
  assert.deepEqual([...feriesAnnee('CH', 2024)], [
    ['2024-01-01', 'ferie.nouvelAn'], ['2024-03-29', 'ferie.vendrediSaint'], ['2024-04-01', 'ferie.lundiPaques'],
    ['2024-05-09', 'ferie.ascension'], ['2024-05-20', 'ferie.lundiPentecote'], ['2024-08-01', 'ferie.nationale'],
    ['2024-12-25', 'ferie.noel'], ['2024-12-26', 'ferie.saintEtienne'],
  ]);
  assert.deepEqual([...feriesAnnee('DE', 2024)], [
    ['2024-01-01', 'ferie.nouvelAn'], ['2024-03-29', 'ferie.vendrediSaint'], ['2024-04-01', 'ferie.lundiPaques'],
    ['2024-05-01', 'ferie.travail'], ['2024-05-09', 'ferie.ascension'], ['2024-05-20', 'ferie.lundiPentecote'],
    ['2024-10-03', 'ferie.uniteAllemande'], ['2024-12-25', 'ferie.noel'], ['2024-12-26', 'ferie.lendemainNoel'],
  ]);
  // Ascension falls on Europe Day in 2024: one holiday, named by the later row, at the earlier row's place.
  assert.deepEqual([...feriesAnnee('LU', 2024)], [
    ['2024-01-01', 'ferie.nouvelAn'], ['2024-04-01', 'ferie.lundiPaques'], ['2024-05-01', 'ferie.travail'],
    ['2024-05-09', 'ferie.ascension'], ['2024-05-20', 'ferie.lundiPentecote'], ['2024-06-23', 'ferie.nationale'],
    ['2024-08-15', 'ferie.assomption'], ['2024-11-01', 'ferie.toussaint'], ['2024-12-25', 'ferie.noel'],
    ['2024-12-26', 'ferie.saintEtienne'],
  ]);
});

test('les cas particuliers : Journée de l’Europe dès 2019, Ascension du 1er mai 2008', () => {
  assert.equal(feriesAnnee('LU', 2018).has('2018-05-09'), false);
  assert.equal(feriesAnnee('LU', 2018).size, 10);
  assert.equal(feriesAnnee('LU', 2019).get('2019-05-09'), 'ferie.europe');
  assert.equal(feriesAnnee('LU', 2019).size, 11);
  assert.equal(feriesAnnee('FR', 2008).get('2008-05-01'), 'ferie.ascension');
  assert.equal(feriesAnnee('FR', 2008).size, 10);
  assert.equal([...feriesAnnee('FR', 2008).keys()].indexOf('2008-05-01'), 2);
  assert.equal(feriesAnnee('BE', 2008).get('2008-05-01'), 'ferie.ascension');
  assert.equal(feriesAnnee('DE', 2008).get('2008-05-01'), 'ferie.ascension');
  assert.equal(feriesAnnee('FR', 2024).get('2024-05-01'), 'ferie.travail');
});

test('chaque calendrier de chaque année de 2000 à 2100 a ses jours à leur place', () => {
  const lignes = { FR: 11, BE: 10, CH: 8, LU: 11, DE: 9 };
  const jourAttendu = { 'ferie.vendrediSaint': 5, 'ferie.lundiPaques': 1, 'ferie.ascension': 4, 'ferie.lundiPentecote': 1 };
  const ecartAttendu = { 'ferie.vendrediSaint': -2, 'ferie.lundiPaques': 1, 'ferie.ascension': 39, 'ferie.lundiPentecote': 50 };
  for (const code of Object.keys(CALENDRIERS)) {
    for (let annee = 2000; annee <= 2100; annee++) {
      const feries = feriesAnnee(code, annee);
      const max = code === 'LU' && annee < 2019 ? 10 : lignes[code];
      // Only Ascension can meet a fixed day (1, 8 or 9 May).
      const ascension = ajouterJours(paques(annee), 39);
      const rencontre = ['05-01', code === 'FR' ? '05-08' : null, code === 'LU' && annee >= 2019 ? '05-09' : null]
        .includes(ascension.slice(5)) && code !== 'CH';
      assert.equal(feries.size, rencontre ? max - 1 : max, `${code} ${annee}`);
      for (const [date, cle] of feries) {
        assert.ok(estDateValide(date) && date.startsWith(`${annee}-`), `${code} ${date}`);
        if (cle in ecartAttendu) {
          assert.equal(ecartJours(paques(annee), date), ecartAttendu[cle], `${code} ${date} ${cle}`);
          assert.equal(jourSemaine(date), jourAttendu[cle], `${code} ${date} ${cle}`);
        }
      }
      assert.equal(feries.get(`${annee}-12-25`), 'ferie.noel');
    }
  }
});

test('feriesAnnee garde ses tables et refuse un calendrier inconnu', () => {
  assert.equal(feriesAnnee('DE', 2031), feriesAnnee('DE', 2031));
  assert.throws(() => feriesAnnee('XX', 2024), /calendrier inconnu : XX/);
});

test('les noms des fériés et des calendriers suivent la langue courante', () => {
  const reglages = planningDe().reglages.equipe;
  try {
    choisirLangue('fr');
    assert.equal(jourFerie(reglages, '2024-12-25'), 'Noël');
    assert.equal(jourFerie(reglages, '2024-05-08'), 'Victoire 1945');
    assert.equal(nomCalendrier('CH'), 'Suisse (jours communs aux cantons)');
    choisirLangue('en');
    assert.equal(jourFerie(reglages, '2024-12-25'), 'Christmas Day');
    assert.equal(jourFerie({ ...reglages, feries: 'DE' }, '2024-12-26'), 'Boxing Day');
    assert.equal(nomCalendrier('DE'), 'Germany (federal holidays)');
  } finally {
    choisirLangue('fr');
  }
});

test('les réglages effectifs héritent de l’équipe champ par champ et cumulent les exceptions', () => {
  const planning = planningDe({
    feries_ajoutes: [{ date: '2024-05-10', nom: 'Pont' }], feries_retires: ['2024-05-08'],
  });
  const bob = personneDe({
    heures_par_jour: 6, feries: 'BE', feries_ajoutes: [{ date: '2024-05-10', nom: 'Perso' }, { date: '2024-06-03', nom: 'Site' }],
    feries_retires: ['2024-07-21'],
  });
  assert.deepEqual(reglagesEffectifs(planning, bob), {
    heures_par_jour: 6, jours_travailles: [1, 2, 3, 4, 5], feries: 'BE',
    feries_ajoutes: [{ date: '2024-05-10', nom: 'Pont' }, { date: '2024-05-10', nom: 'Perso' }, { date: '2024-06-03', nom: 'Site' }],
    feries_retires: ['2024-05-08', '2024-07-21'],
  });
  // The team's added day wins over the person's of the same date.
  assert.equal(jourFerie(reglagesEffectifs(planning, bob), '2024-05-10'), 'Pont');
  assert.equal(jourFerie(reglagesEffectifs(planning, bob), '2024-07-21'), null);
  // A null field follows a later change of the team's value.
  const alice = personneDe();
  assert.equal(capaciteJour(planning, alice, '2024-06-04'), 7);
  planning.reglages.equipe.heures_par_jour = 7.5;
  planning.reglages.equipe.jours_travailles = [2, 3];
  assert.equal(capaciteJour(planning, alice, '2024-06-04'), 7.5);
  assert.equal(capaciteJour(planning, alice, '2024-06-03'), 0);
  assert.equal(capaciteJour(planning, bob, '2024-06-04'), 6);
  // Building the settings never alters the records they come from.
  assert.deepEqual(planning.reglages.equipe.feries_ajoutes, [{ date: '2024-05-10', nom: 'Pont' }]);
});

test('jourFerie : une date retirée est travaillée, même ajoutée ou fériée au calendrier', () => {
  const equipe = planningDe().reglages.equipe;
  const cas = [
    [{}, '2024-07-14', 'Fête nationale'],
    [{}, '2024-07-15', null],
    [{ feries_ajoutes: [{ date: '2024-07-15', nom: 'Pont du 14' }] }, '2024-07-15', 'Pont du 14'],
    [{ feries_ajoutes: [{ date: '2024-07-14', nom: 'Fermeture' }] }, '2024-07-14', 'Fermeture'],
    [{ feries_retires: ['2024-07-14'] }, '2024-07-14', null],
    [{ feries_ajoutes: [{ date: '2024-07-15', nom: 'Pont' }], feries_retires: ['2024-07-15'] }, '2024-07-15', null],
    [{ feries: 'CH' }, '2024-07-14', null],
    [{ feries: 'CH' }, '2024-08-01', 'Fête nationale'],
  ];
  for (const [champs, date, attendu] of cas) assert.equal(jourFerie({ ...equipe, ...champs }, date), attendu, `${JSON.stringify(champs)} ${date}`);
});

test('indisponibilite : férié, puis repos, puis la première absence qui couvre le jour', () => {
  const planning = planningDe({ feries_ajoutes: [{ date: '2024-06-07', nom: 'Fermeture' }] });
  const alice = personneDe({
    absences: [absence('2024-06-10', '2024-06-14'), absence('2024-06-12', '2024-06-12', 'matin'),
      absence('2024-06-17', '2024-06-17', 'apres_midi'), absence('2024-07-12', '2024-07-16', null)],
  });
  const cas = [
    ['2024-06-06', null],
    ['2024-06-07', { type: 'ferie', nom: 'Fermeture', partielle: false }],
    ['2024-06-08', { type: 'repos', partielle: false }],
    ['2024-06-10', { type: 'absence', partielle: false, demi_journee: null }],
    ['2024-06-12', { type: 'absence', partielle: false, demi_journee: null }],
    ['2024-06-17', { type: 'absence', partielle: true, demi_journee: 'apres_midi' }],
    ['2024-07-13', { type: 'repos', partielle: false }],
    ['2024-07-14', { type: 'ferie', nom: 'Fête nationale', partielle: false }],
    ['2024-07-15', { type: 'absence', partielle: false, demi_journee: null }],
    // A holiday on a Saturday is still a holiday.
    ['2026-08-15', { type: 'ferie', nom: 'Assomption', partielle: false }],
  ];
  for (const [date, attendu] of cas) assert.deepEqual(indisponibilite(planning, alice, date), attendu, date);
});

test('capacité : heures du jour, moitié sur une demi-journée, zéro sinon', () => {
  const planning = planningDe();
  const alice = personneDe({
    absences: [absence('2024-06-11', '2024-06-11', 'matin'), absence('2024-07-14', '2024-07-14', 'matin'),
      absence('2024-06-20', '2024-06-21')],
  });
  const cas = [['2024-06-10', 7], ['2024-06-11', 3.5], ['2024-07-14', 0], ['2024-06-15', 0], ['2024-06-20', 0]];
  for (const [date, heures] of cas) assert.equal(capaciteJour(planning, alice, date), heures, date);
  assert.equal(indisponibilite(planning, alice, '2024-07-14').type, 'ferie');
  assert.equal(capaciteSemaine(planning, alice, '2024-06-10'), 31.5);
  assert.equal(capaciteSemaine(planning, alice, '2024-06-17'), 21);
  // Seven days from the given date, not from a week start: Wednesday to Tuesday.
  assert.equal(capaciteSemaine(planning, alice, '2024-06-19'), 21);
  assert.equal(capaciteSemaine(planning, alice, '2024-06-12'), 35);
  const partielle = personneDe({ heures_par_jour: 7.33, jours_travailles: [6, 7] });
  assert.equal(capaciteJour(planning, partielle, '2024-06-15'), 7.33);
  assert.equal(capaciteJour(planning, partielle, '2024-06-14'), 0);
  assert.equal(capaciteJour(planning, personneDe({ absences: [absence('2024-06-14', '2024-06-14', 'matin')], heures_par_jour: 7.33 }), '2024-06-14'), 3.665);
});

test('joursOuvresEntre compte les jours ouvrés de l’équipe et s’arrête au plafond dépassé', () => {
  const planning = planningDe({ feries_ajoutes: [{ date: '2024-05-10', nom: 'Pont' }] });
  assert.equal(joursOuvresEntre(planning, '2026-03-06', '2026-03-09'), 1);
  assert.equal(joursOuvresEntre(planning, '2026-03-09', '2026-03-09'), 0);
  assert.equal(joursOuvresEntre(planning, '2026-03-10', '2026-03-09'), 0);
  assert.equal(joursOuvresEntre(planning, '2026-03-06', '2026-03-20'), 10);
  assert.equal(joursOuvresEntre(planning, '2026-03-06', '2026-03-20', 0), 1);
  assert.equal(joursOuvresEntre(planning, '2026-03-06', '2026-03-20', 4), 5);
  assert.equal(joursOuvresEntre(planning, '2026-03-06', '2026-03-20', 10), 10);
  // Ascension, the bridge, then the weekend: one working day from Wednesday to Monday.
  assert.equal(joursOuvresEntre(planning, '2024-05-08', '2024-05-13'), 1);
  // A person's own settings play no part.
  planning.personnes.push(personneDe({ jours_travailles: [6] }));
  assert.equal(joursOuvresEntre(planning, '2026-03-06', '2026-03-09'), 1);
  // Years apart, with a small limit, the walk stops early.
  assert.equal(joursOuvresEntre(planning, '2000-01-01', '2100-12-31', 3), 4);
});

essayerDansLesFuseaux(import.meta.url);

test('une date est dans la semaine de ses sept jours, au passage de l’année compris', () => {
  for (const [debut, date, attendu] of [
    ['2026-12-28', '2026-12-28', true], ['2026-12-28', '2027-01-03', true], ['2026-12-28', '2027-01-04', false], ['2026-12-28', '2026-12-27', false],
  ]) assert.equal(dansLaSemaine(debut, date), attendu, `${date} dans la semaine du ${debut}`);
});
