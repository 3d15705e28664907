// Hostile text everywhere text enters the live page: a planning whose every name, title, tag,
// description, field value and meeting name is markup, script or a `javascript:` link, opened
// under a hostile file name and walked through every view and screen; then the same texts and
// control characters, bidirectional overrides, lone halves of pairs, 10 000-character lines and
// 4-byte letters typed into the fields. Shown as text, refused with a clear message where the
// format refuses them, never run, and the page's policy never breached.
import { describe, test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { suiteNavigateur, ouvrirInterface, nouvellePage, auditer } from './outils.js';
import { adopterEquipe, planning, messageAffiche, edition, ouvrirFiche, saisir } from './essai-edition.js';

export const HOSTILES = [
  '</script><script>alert(1)</script>',
  '<img src=x onerror="alert(2)">',
  '<svg onload=alert(3)>',
  'javascript:alert(4)',
  '"><iframe src="javascript:alert(5)">',
  '{{constructor.constructor("alert(6)")()}}',
  '<a href="javascript:alert(7)">lien</a>',
  '𝔸𝔹ℂ 𐐷 🧪',
];

// Code run, elements or attributes the page did not draw itself: all must stay empty.
export async function intrusions(page) {
  return page.evaluate(() => {
    const trouve = [];
    // An exported page carries its data and its viewer as the body's own two scripts.
    const donnees = document.querySelector('body > script#donnees[type="application/json"]');
    const siens = new Set(donnees ? [donnees, donnees.nextElementSibling] : []);
    // The marks of the post-its are drawn by the page: an svg of class "symbole" made of shapes only.
    const symbole = (e) => e.tagName === 'svg' && e.getAttribute('class') === 'symbole'
      && e.children.length > 0 && [...e.children].every((f) => /^(path|circle|rect)$/.test(f.tagName));
    for (const e of document.body.querySelectorAll('*')) {
      if (siens.has(e)) continue;
      if (/^(script|iframe|img|svg|object|embed|video|audio|form|base|link|meta|style)$/i.test(e.tagName) && !symbole(e)) trouve.push(`<${e.tagName.toLowerCase()}>`);
      for (const a of e.attributes) {
        if (/^on/i.test(a.name)) trouve.push(`${e.tagName.toLowerCase()}[${a.name}]`);
        if (/^(href|src|action|formaction|srcdoc)$/i.test(a.name)) trouve.push(`${e.tagName.toLowerCase()}[${a.name}=${a.value.slice(0, 40)}]`);
      }
    }
    return [...(window.__executions ?? []), ...trouve];
  });
}

export async function pieger(page) {
  await page.addInitScript(() => {
    window.__executions = [];
    for (const nom of ['alert', 'confirm', 'prompt', 'print', 'open']) window[nom] = (...a) => { window.__executions.push(`${nom}(${a.join(',')})`); };
  });
}

// Every text of the planning made hostile, each record its own text, in the live page.
async function adopterHostile(page) {
  return page.evaluate(async (hostiles) => {
    const app = await import('/controleur/etat.js');
    await (await import('/app.js')).pret;
    const m = await import('/noyau/modele.js');
    const { nouvelleReunion } = await import('/noyau/reunions.js');
    const { aujourdhui, debutSemaine, ajouterJours } = await import('/noyau/calendrier.js');
    const lundi = debutSemaine(aujourdhui(), 1);
    const p = m.planningVide(hostiles[1]);
    const [responsable, of] = p.champs_projet;
    responsable.nom = hostiles[2].slice(0, 40);
    p.reglages.equipe.feries_ajoutes.push({ date: ajouterJours(lundi, 3), nom: hostiles[3] });
    const personnes = hostiles.slice(0, 4).map((nom, i) => m.nouvellePersonne({ nom, couleur: m.PALETTE_PERSONNES[i] }));
    personnes[0].absences.push({ debut: ajouterJours(lundi, 4), fin: ajouterJours(lundi, 4), demi_journee: null, motif: hostiles[0].slice(0, 80) });
    p.personnes.push(...personnes);
    const projets = hostiles.slice(4).map((nom, i) => {
      const projet = m.nouveauProjet({ nom, code: `P${i}`, couleur: m.PALETTE_PROJETS[i] });
      projet.description = hostiles[i];
      projet.champs[responsable.id] = hostiles[(i + 1) % hostiles.length];
      projet.champs[of.id] = hostiles[(i + 2) % hostiles.length];
      return projet;
    });
    p.projets.push(...projets);
    hostiles.forEach((titre, i) => {
      const personne = i % 3 === 2 ? null : personnes[i % personnes.length];
      p.taches.push(m.nouvelleTache({
        titre, projet: projets[i % projets.length].id, personne: personne?.id ?? null, duree_h: 2,
        placement: personne ? m.placementJour(ajouterJours(lundi, i % 5)) : null, echeance: ajouterJours(lundi, 1),
        etiquettes: [hostiles[(i + 3) % hostiles.length].slice(0, 40)], description: `${hostiles[(i + 1) % hostiles.length]}\n${titre}`,
      }));
    });
    p.taches[1].dependances = [p.taches[0].id];
    p.reunions.push(nouvelleReunion(p, hostiles[5].slice(0, 80), ajouterJours(lundi, -3), '16:00'));
    p.taches[0].statut = 'fait';
    app.adopter(p);
    (await import('/controleur/fichiers.js')).fichier.nom = `${hostiles[1]}.ostrel`;
    app.rendre();
    return { personnes: personnes.map((x) => x.id), projets: projets.map((x) => x.id), taches: p.taches.map((x) => x.id) };
  }, HOSTILES);
}

describe('du texte hostile partout où il entre dans la page', () => {
  const suite = suiteNavigateur({
    verifier: async (page) => assert.deepEqual(await intrusions(page), [], 'rien d’exécuté ni d’ajouté'),
  });
  let page;
  beforeEach(async () => {
    page = await suite.nouvellePage();
    await pieger(page);
    await ouvrirInterface(page, suite.adresse);
  });

  const montrer = (changements) => page.evaluate(async (c) => {
    const app = await import('/controleur/etat.js');
    Object.assign(app.etat, c);
    app.rendre();
  }, changements);

  test('un planning dont chaque texte est hostile se montre en texte dans chaque vue et chaque écran', async () => {
    const ids = await adopterHostile(page);
    assert.equal(await page.textContent('#nom-planning'), HOSTILES[1]);
    const vus = await page.$$eval('#plateau .postit-titre', (l) => l.map((e) => e.textContent));
    for (const titre of HOSTILES.filter((_, i) => i % 3 !== 2)) assert.ok(vus.includes(titre), `${titre} dans ${vus.join(' | ')}`);

    for (const vue of ['projet', 'personne', 'kanban', 'equipe']) {
      for (const mode of ['postit', 'calcule']) {
        await montrer({ vue, mode, personneVue: ids.personnes[0] });
        assert.deepEqual(await intrusions(page), [], `${vue} ${mode}`);
      }
    }
    await page.click('#bouton-tableau');
    assert.deepEqual(await intrusions(page), [], 'tableau de bord');
    await page.click('#bouton-tableau');
    for (const onglet of ['afaire', 'alertes', 'changements']) {
      await montrer({ onglet, panneauOuvert: true, selection: null });
      assert.deepEqual(await intrusions(page), [], onglet);
    }
    for (const id of ids.taches) {
      await montrer({ selection: id, panneauOuvert: true });
      const titre = await page.textContent('#panneau .fiche h2');
      assert.ok(HOSTILES.includes(titre.trim()), titre);
    }
    await montrer({ selection: null });
    await page.fill('#recherche', HOSTILES[1]);
    assert.ok(await page.$$eval('#panneau .ligne-tache', (l) => l.length) > 0, 'la recherche trouve le titre piégé');
    await page.fill('#recherche', '');
    await montrer({ selection: null, apropos: true });
    assert.ok((await page.textContent('#panneau')).includes(`${HOSTILES[1]}.ostrel`), 'le nom du fichier se lit');
    for (const [sorte, liste] of [['personne', ids.personnes], ['projet', ids.projets]]) {
      for (const id of liste) {
        await montrer({ apropos: true, personneOuverte: null, projetOuvert: null });
        await page.click(`[data-action=ouvrir-${sorte}][data-valeur="${id}"]`);
        assert.deepEqual(await intrusions(page), [], `fiche de ${id}`);
      }
    }
    await montrer({ apropos: false, projetOuvert: null, personneOuverte: null });
    await page.click('#exporter');
    assert.deepEqual(await intrusions(page), [], 'écran d’export');
    assert.deepEqual(await auditer(page, { contexte: { include: [['#panneau']] } }), []);
  });

  test('chaque page exportée du planning hostile, pour l’équipe et pour chacun, le montre en texte', async () => {
    const ids = await adopterHostile(page);
    const pages = await page.evaluate(async (personnes) => {
      const app = await import('/controleur/etat.js');
      const { pageExport, planningPourPersonne, nomExport } = await import('/export/exporter.js');
      const p = app.acces.planning();
      const options = { debut: app.etat.debut };
      return [
        { nom: nomExport(p, '2026-05-12'), html: pageExport(p, options) },
        ...personnes.map((id) => ({
          nom: nomExport(p, '2026-05-12', p.personnes.find((x) => x.id === id)),
          html: pageExport(planningPourPersonne(p, id), { ...options, vue: 'personne', pour: p.personnes.find((x) => x.id === id).nom }),
        })),
      ];
    }, ids.personnes);
    const { mkdtempSync, writeFileSync, rmSync } = await import('node:fs');
    const { tmpdir } = await import('node:os');
    const path = await import('node:path');
    const { pathToFileURL } = await import('node:url');
    const dossier = mkdtempSync(path.join(tmpdir(), 'ostrel-hostile-'));
    try {
      for (const { nom, html } of pages) {
        // The file name offered for the page: letters, digits, spaces, ' _ - only.
        assert.match(nom, /^[\p{L}\p{M}\p{N} _'-]+$/u, nom);
        const fichier = path.join(dossier, `${nom}.html`);
        writeFileSync(fichier, html);
        const exportee = await nouvellePage(suite.navigateur);
        await pieger(exportee);
        const requetes = [];
        exportee.on('request', (r) => { if (!r.url().startsWith('file:')) requetes.push(r.url()); });
        await exportee.goto(pathToFileURL(fichier).href);
        await exportee.waitForSelector('body.lecture-seule');
        assert.equal(await exportee.textContent('.nom-planning'), HOSTILES[1], nom);
        for (const vue of ['equipe', 'projet', 'personne', 'kanban']) await exportee.click(`[data-action=vue][data-valeur=${vue}]`);
        await exportee.click('#bouton-tableau');
        await exportee.click('#bouton-tableau');
        for (const onglet of ['afaire', 'alertes', 'changements']) await exportee.click(`[data-action=onglet][data-valeur=${onglet}]`);
        const postit = await exportee.$('#plateau .postit[data-id], #panneau .postit[data-id]');
        if (postit) {
          await postit.click();
          assert.ok(HOSTILES.includes((await exportee.textContent('#panneau .fiche h2')).trim()), nom);
        }
        await exportee.fill('#recherche', HOSTILES[0]);
        assert.deepEqual(await intrusions(exportee), [], nom);
        assert.deepEqual(exportee.violations, [], nom);
        assert.deepEqual(exportee.erreurs, [], nom);
        assert.deepEqual(requetes, [], nom);
        await exportee.context().close();
      }
    } finally {
      rmSync(dossier, { recursive: true, force: true });
    }
  });

  test('les cellules et le nom d’un fichier CSV importé : du texte dans l’aperçu et dans le planning, ou une ligne refusée qui dit pourquoi', async () => {
    await suite.fermerPage(page);
    page = await suite.nouvellePage();
    await pieger(page);
    const nomFichier = `${HOSTILES[1]}.csv`;
    const q = (cellule) => `"${cellule.replaceAll('"', '""')}"`;
    const autre = (i, k) => HOSTILES[(i + k) % HOSTILES.length];
    const lignes = HOSTILES.map((titre, i) => [i + 1, q(autre(i, 4)), q(titre), q(autre(i, 1)), 1, '', q(autre(i, 2).slice(0, 40).replace(/[,;]/g, ' ').trim())].join(';'));
    const refusees = [['a\u202eb', /contrôle ou invisible/], ['a\u0007b', /contrôle ou invisible/], ['x'.repeat(10_000), /200/]];
    const contenu = 'Réf;Projet;Titre;Description;Durée estimée (h);Échéance;Étiquettes\r\n'
      + [...lignes, ...refusees.map(([titre], i) => `r${i};;${titre};;1;;`), 'd;;de\ud800mi;;1;;'].join('\r\n') + '\r\n';
    await page.addInitScript(({ nom, contenu }) => {
      window.ostrelHote = {
        async invoquer(commande) {
          if (commande === 'version') return '9.9.9';
          if (commande === 'lire_preferences') return '{}';
          if (commande === 'importer_csv') return { nom, contenu };
          return null;
        },
        ecouter() {},
      };
    }, { nom: nomFichier, contenu });
    await page.goto(`${suite.adresse}/index.html`);
    await adopterEquipe(page);
    await page.evaluate(() => {
      const bouton = document.createElement('button');
      bouton.dataset.action = 'importer-csv';
      document.getElementById('panneau').append(bouton);
      bouton.click();
      bouton.remove();
    });
    await page.waitForSelector('.import-csv');
    assert.ok((await page.textContent('.sous-titre-import')).includes(`« ${nomFichier} »`));
    const apercu = await page.textContent('.corps-import');
    for (const titre of HOSTILES) assert.ok(apercu.includes(titre), titre);
    for (const [, raison] of refusees) assert.match(apercu, raison);
    assert.equal(await page.locator('.corps-import .en-erreur').count(), refusees.length);
    assert.deepEqual(await intrusions(page), [], 'aperçu');
    assert.deepEqual(await auditer(page, { contexte: '.import-csv' }), []);
    for (const choix of await page.$$eval('[data-choix^="import.inconnu."]', (l) => l.map((e) => e.dataset.choix))) {
      await page.selectOption(`[data-choix="${choix}"]`, 'creer');
    }
    await page.click('[data-action=valider-import]');
    await page.waitForSelector('.import-csv', { state: 'detached' });
    const p = await planning(page);
    const importees = p.taches.slice(1);
    assert.deepEqual(importees.map((x) => x.titre), [...HOSTILES, 'demi']);
    assert.ok(p.projets.some((x) => x.nom === HOSTILES[4]), 'un projet au nom piégé est créé tel quel');
    assert.ok(importees.every((x) => x.titre.isWellFormed() && x.description.isWellFormed()));
    await montrer({ onglet: 'afaire', panneauOuvert: true, selection: null });
    const liste = await page.$$eval('#panneau .postit-titre', (l) => l.map((e) => e.textContent));
    for (const titre of HOSTILES) assert.ok(liste.includes(titre), titre);
  });

  test('ce qu’on tape : gardé tel quel en texte, ou refusé avec un message clair, sans rien changer', async () => {
    const ids = await adopterEquipe(page);
    await montrer({ selection: ids.tache, panneauOuvert: true });
    const titre = async () => (await planning(page)).taches.find((x) => x.id === ids.tache).titre;
    // Kept as typed (4-byte letters included) and shown as text.
    for (const texte of HOSTILES) {
      await saisir(page, 'titre', texte);
      assert.equal(await titre(), texte);
      assert.equal(await page.textContent('#panneau .titre-fiche'), texte);
    }
    // Refused by the file format, with its reason; the field keeps what was typed.
    for (const [texte, raison] of [['a\u202eb', /contrôle|invisible/i], ['a\u0007b', /contrôle|invisible/i], ['a\u2066b\u2069', /contrôle|invisible/i]]) {
      const avant = await titre();
      await saisir(page, 'titre', texte);
      assert.match(await messageAffiche(page), raison, JSON.stringify(texte));
      assert.equal(await edition(page), 'titre');
      await page.keyboard.press('Escape');
      assert.equal(await titre(), avant);
    }
    // A lone half of a pair cannot be written to a file: it is dropped from what was typed.
    await page.click('[data-editer=titre]');
    await page.$eval('[data-saisie=titre]', (champ) => { champ.value = 'de\ud800mi'; champ.dispatchEvent(new Event('input', { bubbles: true })); });
    await page.press('[data-saisie=titre]', 'Enter');
    assert.equal(await titre(), 'demi');
    // A 10 000-character line pasted past the field's own limit: refused with its length.
    await page.click('[data-editer=titre]');
    await page.$eval('[data-saisie=titre]', (champ) => { champ.value = 'x'.repeat(10_000); champ.dispatchEvent(new Event('input', { bubbles: true })); });
    await page.press('[data-saisie=titre]', 'Enter');
    assert.equal(await edition(page), 'titre', 'refusé, le champ reste ouvert');
    assert.match(await messageAffiche(page), /10000 caractères, 200 au maximum/);
    await page.keyboard.press('Escape');
    assert.equal(await titre(), 'demi');
    // A tag, a description over several lines, a person's name, a project's field value.
    await saisir(page, 'etiquette', HOSTILES[6].slice(0, 40));
    assert.deepEqual((await planning(page)).taches[0].etiquettes, [HOSTILES[6].slice(0, 40)]);
    await page.click('[data-editer=description]');
    await page.fill('[data-saisie=description]', `${HOSTILES[0]}\n${HOSTILES[1]}`);
    await page.press('[data-saisie=description]', 'Control+Enter');
    await montrer({ selection: ids.tache, panneauOuvert: true, edition: null });
    assert.match(await page.textContent('#panneau .description'), /<\/script><script>alert\(1\)<\/script>/);
    await ouvrirFiche(page, 'personne', ids.alice);
    await saisir(page, 'personne.nom', HOSTILES[2]);
    assert.equal((await planning(page)).personnes[0].nom, HOSTILES[2]);
    await saisir(page, 'personne.nom', 'Ali\u202ece');
    assert.match(await messageAffiche(page), /contrôle|invisible/i);
    await page.keyboard.press('Escape');
    assert.equal((await planning(page)).personnes[0].nom, HOSTILES[2]);
  });
});
