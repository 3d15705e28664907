// The texts of the backups screen: a copy's label from its kind and stamp, its size, and what
// restoring it would change, in both languages.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { choisirLangue } from '../../interface/i18n/i18n.js';
import { libelleSauvegarde, kilooctets, texteDifferences } from '../../interface/rendu/sauvegardes.js';

const JOUR = '2026-03-02';

// An hourly copy is made by the first save of its hour: the state it holds may have been
// written in that hour (a file saved as at 3 h 10 and changed at 3 h 18 gives the copy of 3 h
// its 3 h 10 state). Its label names the hour it belongs to, never a time before it.
test('le libellé d’une copie dit le jour, et l’heure pour une copie par heure ou d’avant une restauration', () => {
  const cas = [
    [{ sorte: 'heure', quand: '2026-03-02_14' }, "aujourd'hui, entre 14 h et 15 h",
      'today, between 14:00 and 15:00'],
    [{ sorte: 'heure', quand: '2026-03-02_03' }, "aujourd'hui, entre 3 h et 4 h",
      'today, between 3:00 and 4:00'],
    [{ sorte: 'heure', quand: '2026-03-02_00' }, "aujourd'hui, entre 0 h et 1 h",
      'today, between 0:00 and 1:00'],
    [{ sorte: 'heure', quand: '2026-03-01_23' }, 'dim. 1 mars, entre 23 h et 0 h',
      'Sun 1 Mar, between 23:00 and 0:00'],
    [{ sorte: 'jour', quand: '2026-03-02' }, "aujourd'hui, début de journée", 'today, start of the day'],
    [{ sorte: 'jour', quand: '2026-02-24' }, 'mar. 24 févr., début de journée', 'Tue 24 Feb, start of the day'],
    [{ sorte: 'avant_restauration', quand: '2026-03-01_09-05-33' }, 'dim. 1 mars, 9 h 05 — avant restauration',
      'Sun 1 Mar, 9:05 — before restore'],
    [{ sorte: 'avant_restauration', quand: '2026-03-02_17-40-00' }, "aujourd'hui, 17 h 40 — avant restauration",
      'today, 17:40 — before restore'],
  ];
  for (const [copie, fr, en] of cas) {
    choisirLangue('fr');
    assert.equal(libelleSauvegarde(copie, JOUR), fr, copie.quand);
    choisirLangue('en');
    assert.equal(libelleSauvegarde(copie, JOUR), en, copie.quand);
  }
  choisirLangue('fr');
});

test('la taille d’une copie est en kilo-octets arrondis, jamais moins de 1', () => {
  for (const [octets, ko] of [[0, 1], [300, 1], [1024, 1], [1536, 2], [1535, 1], [10 * 1024 * 1024, 10240]]) {
    assert.equal(kilooctets(octets), ko, String(octets));
  }
});

const aucune = { ajoutees: 0, supprimees: 0, modifiees: 0 };
const differences = (autres) => ({ taches: aucune, personnes: aucune, projets: aucune, reglages: false, identique: false, ...autres });

test('ce que changerait une restauration se lit dans l’ordre tâches, personnes, projets, réglages, joint par « ; »', () => {
  choisirLangue('fr');
  const cas = [
    [differences({ identique: true }), 'Identique au planning actuel : rien ne changerait.',
      'Same as the current schedule: nothing would change.'],
    [differences({ taches: { ...aucune, ajoutees: 2 }, personnes: { ...aucune, modifiees: 1 } }),
      'Par rapport au planning actuel : tâches : 2 en plus ; personnes : 1 modifiée.',
      'Compared with the current schedule: tasks: 2 more ; people: 1 changed.'],
    [differences({ taches: { ajoutees: 1, supprimees: 3, modifiees: 2 }, reglages: true }),
      'Par rapport au planning actuel : tâches : 1 en plus, 3 en moins, 2 modifiées ; réglages différents.',
      'Compared with the current schedule: tasks: 1 more, 3 fewer, 2 changed ; different settings.'],
    [differences({ projets: { ...aucune, supprimees: 1 } }), 'Par rapport au planning actuel : projets : 1 en moins.',
      'Compared with the current schedule: projects: 1 fewer.'],
  ];
  for (const [d, fr, en] of cas) {
    choisirLangue('fr');
    assert.equal(texteDifferences(d), fr);
    choisirLangue('en');
    assert.equal(texteDifferences(d), en);
  }
  choisirLangue('fr');
});
