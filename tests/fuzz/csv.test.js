// The CSV import under mutated files: every case kept in the corpus replays, the edge cases
// give their expected verdicts, then a campaign of fresh cases runs for a bounded time
// (OSTREL_FUZZ_CSV_S seconds, 8 by default; OSTREL_FUZZ_GRAINE replays one campaign).
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { copierInterface, chargerModules } from './interface.js';
import { lancerCampagne, resume, casGardes } from './campagne.js';
import { aLaTaille } from './mutations.js';
import { verifierCsv } from './verifications-csv.js';
import { DOSSIER_FIXTURES, texteDuFichier } from '../../outils/tableur.js';

const { racine, effacer } = copierInterface();
after(effacer);
const m = await chargerModules(racine);
m.choisirLangue('fr');

const DUREE_S = Number(process.env.OSTREL_FUZZ_CSV_S ?? 8);
// A file LibreOffice wrote back, as the host hands it over.
const tableur = (nom) => texteDuFichier(readFileSync(path.join(DOSSIER_FIXTURES, nom)));
const ENTETE = 'Réf;Projet;Titre;Durée estimée (h);Priorité;Échéance;Étiquettes;Dépend de\r\n';

test('chaque cas gardé du corpus s’analyse et s’importe sans défaut, en français et en anglais, sans bloquer', async () => {
  const fichiers = casGardes('csv');
  assert.ok(fichiers.length > 0);
  const bilan = await lancerCampagne({ cible: 'csv', racine, fichiers });
  assert.equal(bilan.cas, fichiers.length);
  assert.deepEqual(bilan.defauts.map((d) => d.message), []);
});

test('un message cite au plus 80 caractères d’une cellule, sans demi-caractère', () => {
  const p = m.lirePlanning(readFileSync(new URL('./graines/complet.ostrel', import.meta.url), 'utf8')).planning;
  const analyse = m.csv.analyserCsv(p, `${ENTETE}1;Banc de test;A;${'9'.repeat(5000)};;3\ud800/05/2026;;\r\n`);
  const [ligne] = analyse.lignes;
  assert.equal(ligne.erreurs.length, 2, ligne.erreurs.join(' | '));
  for (const message of ligne.erreurs) {
    assert.ok(message.length < 200 && message.isWellFormed(), message.slice(0, 200));
  }
  assert.match(ligne.erreurs[0], /9{80}…/);
  assert.match(ligne.erreurs[1], /3\ufffd\/05\/2026/);
});

test('les cas limites ont le verdict attendu', () => {
  const ligne = (titre) => `1;Banc de test;${titre};1;haute;20/05/2026;;\r\n`;
  const cas = [
    ['un fichier du modèle', `${ENTETE}${ligne('Souder')}`, true],
    ['précédé de la marque d’ordre des octets', `\ufeff${ENTETE}${ligne('Souder')}`, true],
    ['fins de ligne CR seules', `${ENTETE}${ligne('Souder')}`.replace(/\r\n/g, '\r'), true],
    ['une cellule entre guillemets sur deux lignes', `${ENTETE}1;Banc de test;"Sou""der;\r\nencore";1;;;;\r\n`, false],
    ['un titre de balises, de script et de lien javascript:', `${ENTETE}${ligne('<img src=x onerror=alert(1)></script>javascript:alert(2)')}`, true],
    ['un titre de 10 000 caractères', `${ENTETE}${ligne('x'.repeat(10_000))}`, false],
    ['un titre en lettres de 4 octets', `${ENTETE}${ligne('𝔸𝔹ℂ 𐐷')}`, true],
    ['un titre avec un renversement de sens', `${ENTETE}${ligne('a\u202eb')}`, false],
    ['un titre avec un NUL', `${ENTETE}${ligne('a\u0000b')}`, false],
    ['sans colonne titre', 'Projet;Durée\r\nBanc de test;1\r\n', false],
    ['2 001 lignes', ENTETE + ligne('T').repeat(2001), false],
    ['juste au-delà de 2 Mio', aLaTaille(`${ENTETE}${ligne('Souder')}`, 2 * 1024 * 1024 + 1), false],
    ['un export réécrit par un tableur : années à deux chiffres, apostrophes de garde', tableur('atelier-fr_FR-point-virgule.csv'), true],
    ['le même en texte Unicode, à tabulations', tableur('atelier-fr_FR-tabulation-utf16.txt'), true],
    ['une échéance de l’an 4, écrite en quatre chiffres, hors des années du planning', `${ENTETE}1;Banc de test;Souder;1;;29/02/0004;;\r\n`, false],
  ];
  for (const [nom, texte, importe] of cas) {
    const r = verifierCsv(m, texte);
    assert.equal(r.ok, importe, `${nom} : ${r.erreur}`);
  }
});

test(`une campagne de ${DUREE_S} s sur des fichiers CSV mutés ne trouve aucun défaut`, async (t) => {
  const graine = process.env.OSTREL_FUZZ_GRAINE ? Number(process.env.OSTREL_FUZZ_GRAINE) : undefined;
  const bilan = await lancerCampagne({ cible: 'csv', racine, duree_ms: DUREE_S * 1000, graine });
  t.diagnostic(resume(bilan));
  assert.ok(bilan.cas > 0 && bilan.acceptes > 0, resume(bilan));
  if (bilan.defauts.length > 0) {
    const dossier = mkdtempSync(path.join(tmpdir(), 'ostrel-fuzz-defauts-'));
    for (const d of bilan.defauts) writeFileSync(path.join(dossier, `${d.numero}-${d.type}.csv`), d.texte);
    assert.fail(`${resume(bilan)}\n${bilan.defauts.map((d) => `#${d.numero} ${d.message}`).join('\n')}\ncas écrits dans ${dossier}`);
  }
});
