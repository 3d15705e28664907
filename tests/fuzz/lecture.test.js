// The planning reader under mutated plannings: every case kept in the corpus replays, the
// edge cases give their expected verdicts, then a campaign of fresh cases runs for a bounded
// time (OSTREL_FUZZ_S seconds, 12 by default; OSTREL_FUZZ_GRAINE replays one campaign).
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { copierInterface, chargerModules } from './interface.js';
import { lancerCampagne, resume, graines, casGardes } from './campagne.js';
import { aLaTaille } from './mutations.js';
import { verifierTexte, verifierMessage } from './verifications.js';

const { racine, effacer } = copierInterface();
after(effacer);
const m = await chargerModules(racine);
m.choisirLangue('fr');

const DUREE_S = Number(process.env.OSTREL_FUZZ_S ?? 12);
const TAILLE = 20 * 1024 * 1024;
const [complet] = graines('planning');

test('chaque cas gardé du corpus se relit sans défaut, en français et en anglais, sans bloquer', async () => {
  const fichiers = casGardes('planning');
  assert.ok(fichiers.length > 0);
  const bilan = await lancerCampagne({ cible: 'planning', racine, fichiers });
  assert.equal(bilan.cas, fichiers.length);
  assert.deepEqual(bilan.defauts.map((d) => d.message), []);
});

test('les cas limites ont le verdict attendu et un message lisible', () => {
  const cas = [
    ['un planning réel', complet, true],
    ['précédé de la marque d’ordre des octets', `\ufeff${complet}`, false, /illisible/],
    ['coupé au milieu', complet.slice(0, complet.length / 2), false, /illisible/],
    ['avec un NUL dans un titre', complet.replace('"titre": "', '"titre": "\\u0000'), false, /contrôle/],
    ['avec un demi-caractère dans un titre', complet.replace('"titre": "', '"titre": "\\ud800'), false, /incomplet/],
    ['avec un demi-caractère dans un nom de membre', complet.replace('"nom": "', '"n\\udc00m": "'), false, /\ufffd/],
    ['avec un nombre trop grand pour être tenu', complet.replace('"heures_par_jour": 7', '"heures_par_jour": 1e400'), false, /nombre/],
    ['avec un membre en double (le dernier compte)', complet.replace('"version": 3,', '"version": 2,\n  "version": 3,'), true],
    ['imbriqué sur cent mille niveaux', complet.replace('"absences": [],', `"absences": ${'['.repeat(100_000)}${']'.repeat(100_000)},`), false, /absences/],
    ['à la taille limite', aLaTaille(complet, TAILLE), true],
    ['juste au-delà de la taille limite', aLaTaille(complet, TAILLE + 1), false, /20/],
  ];
  for (const [nom, texte, accepte, motif] of cas) {
    const r = verifierTexte(m, texte, { personnes: 0 });
    assert.equal(r.ok, accepte, `${nom} : ${r.erreur}`);
    if (motif) assert.match(r.erreur, motif, nom);
  }
});

test('un message de refus n’est ni une clé, ni tronqué en plein caractère, ni porteur d’un demi-caractère', () => {
  for (const [message, fautif] of [['taches[0] : texte', false], ['val.illisible', true], ['a\ud800', true], ['', true],
    ['champ inconnu « {cle} »', true], ['x'.repeat(601), true]]) {
    if (fautif) assert.throws(() => verifierMessage(message, ''), message.slice(0, 20));
    else assert.doesNotThrow(() => verifierMessage(message, ''));
  }
});

test(`une campagne de ${DUREE_S} s sur des plannings mutés ne trouve aucun défaut`, async (t) => {
  const graine = process.env.OSTREL_FUZZ_GRAINE ? Number(process.env.OSTREL_FUZZ_GRAINE) : undefined;
  const bilan = await lancerCampagne({ cible: 'planning', racine, duree_ms: DUREE_S * 1000, graine });
  t.diagnostic(resume(bilan));
  assert.ok(bilan.cas > 0 && bilan.acceptes > 0, resume(bilan));
  if (bilan.defauts.length > 0) {
    const dossier = mkdtempSync(path.join(tmpdir(), 'ostrel-fuzz-defauts-'));
    for (const d of bilan.defauts) writeFileSync(path.join(dossier, `${d.numero}-${d.type}.ostrel`), d.texte);
    assert.fail(`${resume(bilan)}\n${bilan.defauts.map((d) => `#${d.numero} ${d.message}`).join('\n')}\ncas écrits dans ${dossier}`);
  }
});
