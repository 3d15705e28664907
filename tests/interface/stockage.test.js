import { test } from 'node:test';
import assert from 'node:assert/strict';

// The module reads the host's bootstrap at load: each scenario imports a fresh copy.
let copie = 0;
async function charger(hote) {
  if (hote) globalThis.ostrelHote = hote; else delete globalThis.ostrelHote;
  try {
    return await import(`../../interface/stockage.js?copie=${copie++}`);
  } finally {
    delete globalThis.ostrelHote;
  }
}

function faussesCommandes(reponses = {}) {
  const appels = [];
  const ecouteurs = {};
  return {
    appels, ecouteurs,
    invoquer: async (commande, args) => {
      appels.push([commande, args]);
      const r = reponses[commande];
      if (r instanceof Error) throw r.message;
      return typeof r === 'function' ? r(args) : r ?? null;
    },
    ecouter: (evenement, f) => { ecouteurs[evenement] = f; },
  };
}

test('horodatage et horodatagePrecis en heure locale', async () => {
  const s = await charger(null);
  const d = new Date(2025, 2, 5, 9, 7, 4);
  assert.equal(s.horodatage(d), '2025-03-05_09');
  assert.equal(s.horodatagePrecis(d), '2025-03-05_09-07-04');
  assert.match(s.horodatage(), /^\d{4}-\d\d-\d\d_\d\d$/);
});

test('hors de l’application, les commandes échouent sauf rouvrirDernier et les préférences', async () => {
  const s = await charger(null);
  assert.equal(s.disponible, false);
  const message = "enregistrement disponible seulement dans l'application";
  for (const appel of [() => s.ouvrir(), () => s.enregistrer('x'), () => s.version(), () => s.quitter(),
    () => s.listerSauvegardes(), () => s.pleinEcran(true), () => s.importerCsv(), () => s.confirmerOuverture()]) {
    await assert.rejects(appel(), (e) => e === message);
  }
  assert.equal(await s.rouvrirDernier(), null);
  assert.equal(await s.dossierDemonstrations(), null, 'hors de l’application, aucun dossier à nommer');
  assert.deepEqual(await s.lirePreferences(), {});
  assert.equal(await s.ecrirePreferences({ a: 1 }), null);
  s.surFermeture(() => true); // ne fait rien, n’échoue pas
});

test('dans l’application, chaque fonction envoie sa commande avec ses arguments nommés', async () => {
  const hote = faussesCommandes({ version: '2.1.0', dossier_demonstrations: '/opt/ostrel/demonstrations' });
  const s = await charger(hote);
  assert.equal(s.disponible, true);
  assert.equal(await s.version(), '2.1.0');
  assert.equal(await s.dossierDemonstrations(), '/opt/ostrel/demonstrations');
  assert.deepEqual(hote.appels.pop(), ['dossier_demonstrations', {}]);
  await s.enregistrer('{}');
  await s.enregistrerSous('{}', 'Équipe.ostrel');
  await s.confirmerOuverture();
  await s.confirmerOuverture(true);
  await s.lireSauvegarde('a.ostrel');
  await s.copieAvantRestauration();
  await s.exporterHtmlDossier([{ nom: 'a.html', contenu: 'x' }]);
  await s.pleinEcran(false);
  await s.rouvrirDernier();
  await s.ecrirePreferences({ langue: 'en' });
  const [enr, sous, conf, confDemo, lire, copieAvant, dossier, plein, rouvrir, prefs] = hote.appels.slice(1);
  assert.equal(enr[0], 'enregistrer');
  assert.equal(enr[1].contenu, '{}');
  assert.match(enr[1].horodatage, /^\d{4}-\d\d-\d\d_\d\d$/);
  assert.deepEqual(sous, ['enregistrer_sous', { contenu: '{}', nomPropose: 'Équipe.ostrel' }]);
  assert.deepEqual(conf, ['confirmer_ouverture', { demonstration: false }]);
  assert.deepEqual(confDemo, ['confirmer_ouverture', { demonstration: true }]);
  assert.deepEqual(lire, ['lire_sauvegarde', { nom: 'a.ostrel' }]);
  assert.match(copieAvant[1].horodatage, /^\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d$/);
  assert.deepEqual(dossier, ['exporter_html_dossier', { pages: [{ nom: 'a.html', contenu: 'x' }] }]);
  assert.deepEqual(plein, ['plein_ecran', { actif: false }]);
  assert.deepEqual(rouvrir, ['rouvrir_dernier', {}]);
  assert.deepEqual(prefs, ['ecrire_preferences', { contenu: '{"langue":"en"}' }]);
});

test('un échec de l’hôte arrive tel quel', async () => {
  const s = await charger(faussesCommandes({ enregistrer: new Error('aucun fichier ouvert') }));
  await assert.rejects(s.enregistrer('x'), (e) => e === 'aucun fichier ouvert');
});

test('lirePreferences ne rend qu’un objet', async () => {
  for (const [texte, attendu] of [['{"langue":"en"}', { langue: 'en' }], ['[1,2]', {}], ['null', {}], ['"x"', {}], ['{', {}]]) {
    const s = await charger(faussesCommandes({ lire_preferences: texte }));
    assert.deepEqual(await s.lirePreferences(), attendu, texte);
  }
  const s = await charger(faussesCommandes({ lire_preferences: new Error('illisible') }));
  assert.deepEqual(await s.lirePreferences(), {});
});

test('surFermeture quitte sauf si le gestionnaire répond exactement false', async () => {
  for (const [gestionnaire, quitte] of [[() => true, true], [() => undefined, true], [async () => false, false],
    [() => false, false], [() => 0, true], [() => { throw new Error('x'); }, true], [async () => { throw 'x'; }, true]]) {
    const hote = faussesCommandes();
    const s = await charger(hote);
    s.surFermeture(gestionnaire);
    await hote.ecouteurs['ostrel://fermeture']();
    assert.equal(hote.appels.some(([c]) => c === 'quitter'), quitte, String(gestionnaire));
  }
});
