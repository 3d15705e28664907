// The CSV export of the demonstrations after a spreadsheet: the files LibreOffice Calc wrote
// back (tests/fixtures/tableur/, made by outils/tableur.js) are imported into the planning they
// came from and compared field by field with its tasks; where LibreOffice is installed, the
// same round trip runs again from today's export.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { choisirLangue } from '../../interface/i18n/i18n.js';
import { analyserCsv, bilanImport, changementsImport } from '../../interface/noyau/importcsv.js';
import { Historique } from '../../interface/noyau/historique.js';
import { validerPlanning } from '../../interface/noyau/validation.js';
import {
  DEMONSTRATIONS, DOSSIER_FIXTURES, VARIANTES, nomVariante, nomOriginal, planningDe, exportDe, passerParLeTableur,
  texteDuFichier, libreofficePresent,
} from '../../outils/tableur.js';

// What the import reads of each task, as the planning holds it: a task without priority comes
// back "moyenne", the only value the file cannot carry.
function attendues(planning) {
  const projets = new Map(planning.projets.map((p) => [p.id, p.nom]));
  const personnes = new Map(planning.personnes.map((p) => [p.id, p.nom]));
  const rang = new Map(planning.taches.map((tache, i) => [tache.id, i + 1]));
  return planning.taches.map((tache) => ({
    erreurs: [], projet: projets.get(tache.projet), titre: tache.titre, description: tache.description, duree_h: tache.duree_h,
    priorite: tache.priorite ?? 'moyenne', echeance: tache.echeance, etiquettes: tache.etiquettes,
    dependances: tache.dependances.map((id) => rang.get(id)), personne: personnes.get(tache.personne) ?? '',
    placement: tache.placement === null ? null : tache.placement.type === 'jour'
      ? { type: 'jour', date: tache.placement.date } : { type: 'semaine', debut: tache.placement.debut },
  }));
}

function lues(analyse) {
  const rang = new Map(analyse.lignes.map((ligne, i) => [ligne.ref, i + 1]));
  return analyse.lignes.map(({ erreurs, projetNom, champs, personne, placement }) => ({
    erreurs, projet: projetNom, titre: champs.titre, description: champs.description, duree_h: champs.duree_h,
    priorite: champs.priorite, echeance: champs.echeance, etiquettes: champs.etiquettes,
    dependances: champs.dependances.map((ref) => rang.get(ref)), personne, placement,
  }));
}

// Imported into the planning it came from: every field of every task, every row seen as a
// task already there, and the import, once asked for anyway, accepted by the planning's rules.
function verifierRetour(demo, texte, nom) {
  const planning = planningDe(demo);
  const analyse = analyserCsv(planning, texte);
  assert.equal(analyse.erreur, undefined, nom);
  assert.deepEqual(analyse.projetsInconnus, [], nom);
  const attendu = attendues(planning);
  const lu = lues(analyse);
  assert.equal(lu.length, attendu.length, nom);
  lu.forEach((ligne, i) => assert.deepEqual(ligne, attendu[i], `${nom}, tâche ${i + 1}`));

  const choix = { defaut: planning.projets[0].id, inconnus: {} };
  assert.equal(bilanImport(planning, analyse, choix).doublons.length, planning.taches.length, nom);
  assert.equal(bilanImport(planning, analyse, { ...choix, sansDoublons: true }).importables.length, 0, nom);
  const { changements, nbTaches } = changementsImport(planning, analyse, choix);
  assert.equal(nbTaches, planning.taches.length, nom);
  new Historique(planning).executer('import', changements);
  assert.equal(validerPlanning(planning).ok, true, nom);
}

const fixture = (nom) => readFileSync(path.join(DOSSIER_FIXTURES, nom));

test('les fichiers gardés viennent de l’export d’aujourd’hui (sinon : node outils/tableur.js)', () => {
  for (const demo of Object.keys(DEMONSTRATIONS)) {
    assert.equal(fixture(nomOriginal(demo)).toString('utf8'), exportDe(demo), nomOriginal(demo));
  }
});

test('un export relu sans tableur redonne chaque champ', () => {
  for (const demo of Object.keys(DEMONSTRATIONS)) verifierRetour(demo, exportDe(demo), demo);
});

test('chaque fichier réécrit par LibreOffice redonne chaque champ de chaque tâche', () => {
  for (const variante of VARIANTES) {
    const nom = nomVariante(variante);
    const octets = fixture(nom);
    if (variante.unicode) assert.deepEqual([...octets.subarray(0, 2)], [0xff, 0xfe], `${nom} : UTF-16 avec sa marque`);
    verifierRetour(variante.demo, texteDuFichier(octets), nom);
  }
});

test('un fichier réécrit en français s’importe de même dans l’interface en anglais', () => {
  choisirLangue('en');
  try {
    verifierRetour('atelier', texteDuFichier(fixture(nomVariante(VARIANTES[0]))), 'atelier en anglais');
  } finally {
    choisirLangue('fr');
  }
});

test('l’aller-retour par LibreOffice, refait depuis l’export d’aujourd’hui', { skip: !libreofficePresent() && 'soffice absent' }, async (t) => {
  const profils = mkdtempSync(path.join(tmpdir(), 'ostrel-profils-'));
  try {
    for (const variante of VARIANTES) {
      await t.test(nomVariante(variante), () => {
        const octets = passerParLeTableur(exportDe(variante.demo), variante, profils);
        verifierRetour(variante.demo, texteDuFichier(octets), nomVariante(variante));
      });
    }
  } finally {
    rmSync(profils, { recursive: true, force: true });
  }
});
