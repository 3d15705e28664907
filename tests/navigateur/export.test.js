// An exported page in Chromium, opened from disk and over HTTP with no policy header: only its
// own policy applies, and it must let exactly its script and its style sheet through.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { servir, lancerNavigateur, nouvellePage, RACINE_INTERFACE } from './outils.js';

const DEPOT = fileURLToPath(new URL('../../', import.meta.url));
const construire = (racine) => execFileSync(process.execPath, ['outils/paquet.js', racine], { cwd: DEPOT, stdio: 'pipe' });

// Stands in for the viewer in a copy of the interface: a bundled module that reads the data
// through the module table and writes it as text, which only the page's own script can do.
const TEMOIN = `import { choisirLangue, t } from '../i18n/i18n.js';
import { derniereReunion } from '../noyau/reunions.js';

const donnees = JSON.parse(document.getElementById('donnees').textContent);
choisirLangue(donnees.export.langue);
const marque = document.createElement('p');
marque.id = 'marque';
marque.className = 'erreur-export';
marque.textContent = [t('langue.code'), donnees.planning.nom, ...donnees.planning.taches.map((tache) => tache.titre),
  derniereReunion(donnees.planning)?.nom ?? '-'].join(' | ');
document.body.append(marque);
`;

const PIEGE = '</script><script>alert(1)</script>';

async function planningPiege(racine) {
  const { planningVide, nouvellePersonne, nouveauProjet, nouvelleTache } = await import(pathToFileURL(path.join(racine, 'noyau/modele.js')));
  const { nouvelleReunion } = await import(pathToFileURL(path.join(racine, 'noyau/reunions.js')));
  const planning = planningVide('R&D <test>');
  const ana = nouvellePersonne({ nom: 'Ana' });
  const banc = nouveauProjet({ nom: 'Banc' });
  planning.personnes.push(ana);
  planning.projets.push(banc);
  planning.taches.push(nouvelleTache({ titre: PIEGE, projet: banc.id, personne: ana.id, description: 'a <!-- b' }));
  planning.reunions.push(nouvelleReunion(planning, 'Point <b>', '2025-03-07', '10:00'));
  return planning;
}

async function pageDe(racine, options = {}, code = 'fr') {
  const { pageExport } = await import(pathToFileURL(path.join(racine, 'export/exporter.js')));
  const { choisirLangue } = await import(pathToFileURL(path.join(racine, 'i18n/i18n.js')));
  const planning = await planningPiege(racine);
  choisirLangue(code);
  try {
    return pageExport(planning, { genereLe: new Date('2025-03-07T10:00:00.000Z'), ...options });
  } finally {
    choisirLangue('fr');
  }
}

// One character of the style sheet changed, the policy left as it was.
const styleRetouche = (page) => page.replace(/<\/style>\n/, ' </style>\n');
const scriptRetouche = (page) => page.replace(/<\/script>\n<\/body>/, ' </script>\n</body>');

async function ouvrir(navigateur, adresse) {
  const page = await nouvellePage(navigateur);
  page.dialogues = [];
  page.on('dialog', (dialogue) => { page.dialogues.push(dialogue.message()); dialogue.dismiss(); });
  await page.goto(adresse);
  // Policy reports are queued as tasks: let them arrive.
  await page.evaluate(() => new Promise((fait) => setTimeout(fait, 100)));
  return page;
}

async function apparence(page) {
  return page.evaluate(async () => {
    const corps = getComputedStyle(document.body);
    const famille = corps.fontFamily.split(',')[0].trim();
    const charges = async (graisse) => (await document.fonts.load(`${graisse} 16px ${famille}`)).length;
    return {
      famille, couleur: corps.color, regulier: await charges(400), gras: await charges(700),
      scripts: document.scripts.length, titre: document.title,
      donnees: JSON.parse(document.getElementById('donnees').textContent).planning.taches[0].titre,
    };
  });
}

describe('la page exportée dans un navigateur qui applique sa politique', () => {
  let navigateur, serveur, copie, pages;

  before(async () => {
    construire(RACINE_INTERFACE);
    copie = mkdtempSync(path.join(tmpdir(), 'ostrel-export-'));
    const racineCopie = path.join(copie, 'interface');
    cpSync(RACINE_INTERFACE, racineCopie, { recursive: true });
    writeFileSync(path.join(racineCopie, 'export/visionneuse.js'), TEMOIN);
    construire(racineCopie);

    const reelle = await pageDe(RACINE_INTERFACE);
    const temoin = await pageDe(racineCopie);
    const anglaise = await pageDe(racineCopie, { pour: 'Ana' }, 'en');
    pages = { '/reelle.html': reelle, '/temoin.html': temoin, '/style-retouche.html': styleRetouche(reelle),
      '/script-retouche.html': scriptRetouche(temoin), '/anglaise.html': anglaise };
    for (const [nom, texte] of Object.entries(pages)) writeFileSync(path.join(copie, nom), texte);
    [serveur, navigateur] = await Promise.all([servir(copie, { politique: null, pages }), lancerNavigateur()]);
  });

  after(async () => {
    await navigateur?.close();
    await serveur?.fermer();
    if (copie) rmSync(copie, { recursive: true, force: true });
  });

  const adresses = (nom) => [['http', () => `${serveur.adresse}${nom}`], ['file', () => pathToFileURL(path.join(copie, nom)).href]];

  for (const [protocole, adresse] of adresses('/reelle.html')) {
    test(`la page s’ouvre (${protocole}) avec son style et ses polices, sans violation ni erreur`, async () => {
      const page = await ouvrir(navigateur, adresse());
      const vue = await apparence(page);
      assert.match(vue.famille, /atkinson/i);
      assert.ok(vue.regulier > 0 && vue.gras > 0, 'les deux polices data: se chargent');
      assert.equal(vue.titre, "R&D <test> — Ostrel'");
      assert.equal(vue.scripts, 2);
      assert.equal(vue.donnees, PIEGE);
      assert.deepEqual(page.violations, []);
      assert.deepEqual(page.erreurs, []);
      assert.deepEqual(page.dialogues, []);
      await page.context().close();
    });
  }

  for (const [protocole, adresse] of adresses('/temoin.html')) {
    test(`le script du paquet s’exécute (${protocole}) et montre les textes du planning comme du texte`, async () => {
      const page = await ouvrir(navigateur, adresse());
      await page.waitForSelector('#marque', { timeout: 5000 });
      assert.equal(await page.textContent('#marque'), `fr | R&D <test> | ${PIEGE} | Point <b>`);
      assert.equal(await page.evaluate(() => document.querySelectorAll('script').length), 2);
      assert.equal(await page.evaluate(() => document.querySelectorAll('#marque *').length), 0);
      const style = await page.evaluate(() => {
        const vu = getComputedStyle(document.getElementById('marque'));
        const rem = parseFloat(getComputedStyle(document.documentElement).fontSize);
        return { largeur: parseFloat(vu.maxWidth) / rem, alignement: vu.textAlign, couleur: vu.color, corps: getComputedStyle(document.body).color };
      });
      assert.deepEqual([style.largeur, style.alignement], [40, 'center'], 'les règles propres à l’export s’appliquent');
      assert.notEqual(style.couleur, style.corps);
      assert.deepEqual(page.dialogues, []);
      assert.deepEqual(page.violations, []);
      assert.deepEqual(page.erreurs, []);
      await page.context().close();
    });
  }

  test('un export fait en anglais se lit en anglais', async () => {
    const page = await ouvrir(navigateur, `${serveur.adresse}/anglaise.html`);
    await page.waitForSelector('#marque', { timeout: 5000 });
    assert.match(await page.textContent('#marque'), /^en-GB \| /);
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'en-GB');
    assert.deepEqual(page.violations, []);
    await page.context().close();
  });

  for (const [protocole, adresse] of adresses('/style-retouche.html')) {
    test(`une feuille retouchée d’un caractère sans nouvelle empreinte reste sans effet (${protocole})`, async () => {
      const [bonne, retouchee] = [await ouvrir(navigateur, adresse().replace('style-retouche', 'reelle')), await ouvrir(navigateur, adresse())];
      const [avant, apres] = [await apparence(bonne), await apparence(retouchee)];
      assert.doesNotMatch(apres.famille, /atkinson/i);
      assert.notEqual(apres.famille, avant.famille);
      assert.ok(retouchee.violations.some((v) => v.startsWith('style-src')), retouchee.violations.join('\n'));
      assert.deepEqual(bonne.violations, []);
      await bonne.context().close();
      await retouchee.context().close();
    });
  }

  test('un script retouché sans nouvelle empreinte ne s’exécute pas', async () => {
    const page = await ouvrir(navigateur, `${serveur.adresse}/script-retouche.html`);
    assert.equal(await page.$('#marque'), null);
    assert.ok(page.violations.some((v) => v.startsWith('script-src')), page.violations.join('\n'));
    await page.context().close();
  });
});
