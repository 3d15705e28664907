// The screen at the window's default size, 1280 × 800, in both languages with their
// demonstration plannings: no control of the bar moves when a status text, a count or the
// period changes, the status buttons of the task card never leave one of them alone on a line,
// and the dashboard's table of meetings stays inside its card.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { suiteNavigateur, auditer } from './outils.js';
import { INSTANT_ESSAI } from '../date-essai.js';

const DEMONSTRATIONS = new URL('../../demonstrations/', import.meta.url);
const LANGUES = [['fr-FR', 'Démonstration - atelier.ostrel'], ['en-GB', 'Demonstration - design studio.ostrel']];

// A host that answers a save by `r.enregistrer`: a name, a conflict, `'echec'` (the host's
// refusal) or `'attente'` (a save that has not answered yet; `r.finir()` answers it).
function installerHote(page) {
  return page.addInitScript(() => {
    const r = { enregistrer: 'Essai.ostrel' };
    window.hoteEssai = { r };
    window.ostrelHote = {
      async invoquer(commande) {
        switch (commande) {
          case 'lire_preferences': return '{}';
          case 'enregistrer_sous': return 'Essai.ostrel';
          case 'enregistrer':
            if (r.enregistrer === 'echec') throw new Error('disque plein');
            if (r.enregistrer === 'attente') return new Promise((fait) => { r.finir = () => fait('Essai.ostrel'); });
            return r.enregistrer;
          default: return null;
        }
      },
      ecouter() {},
    };
  });
}

// The page's clock is the test's: `arreterHorloge` stops it once the planning is shown, so
// that a save waits for no timer but the ones the test runs and the status line keeps its
// message (axe-core needs it running again).
async function ouvrirDemonstration(suite, langue, fichier) {
  const page = await suite.nouvellePage({ langue, largeur: 1280, hauteur: 800 });
  await installerHote(page);
  await page.clock.install({ time: INSTANT_ESSAI });
  await page.goto(`${suite.adresse}/index.html`);
  const contenu = await readFile(new URL(fichier, DEMONSTRATIONS), 'utf8');
  const ouvert = await page.evaluate(async ({ nom, contenu }) => {
    await (await import('/app.js')).pret;
    return (await import('/controleur/fichiers.js')).adopterFichier({ nom, contenu, verrou: null });
  }, { nom: fichier, contenu });
  assert.equal(ouvert, true);
  return page;
}

const arreterHorloge = async (page) => page.clock.pauseAt(await page.evaluate(() => Date.now() + 1000));

// Every control of the bar and the status line, and, unless told, the filter row, each by its
// box in whole pixels. (The planning area gives room to the frame of a conflict: that one is
// meant to move; the filter row holds other filters in another view.)
const boites = (page, { filtres = true } = {}) => page.evaluate((filtres) => {
  const elements = [...document.querySelectorAll(`.barre > .groupe, .barre button, .pied-page${filtres ? ', .ligne-filtres' : ''}`)];
  return Object.fromEntries(elements.map((e) => {
    const r = e.getBoundingClientRect();
    return [e.id || e.dataset.vue || e.dataset.echelle || e.dataset.mode || e.getAttribute('aria-label') || e.className, [r.x, r.y, r.width, r.height].map(Math.round).join(',')];
  }));
}, filtres);

// A change of the planning through the controller. `enregistrer`: saved at once, and waited
// for unless it is 'lancer'.
const modifier = (page, { enregistrer = true } = {}) => page.evaluate(async (enregistrer) => {
  const app = await import('/controleur/etat.js');
  const { modifierTache } = await import('/noyau/historique.js');
  const p = app.contexte().planning;
  app.executer('renommer', modifierTache(p, p.taches[0].id, { titre: `${p.taches[0].titre} !` }));
  const fichiers = await import('/controleur/fichiers.js');
  if (enregistrer === 'lancer') fichiers.enregistrerMaintenant();
  else if (enregistrer) await fichiers.enregistrerMaintenant();
}, enregistrer);

const regler = (page, valeur) => page.evaluate((v) => { window.hoteEssai.r.enregistrer = v; }, valeur);

const CONFLIT = {
  conflit: 'verrou', nom: 'Essai.ostrel', detenteur: 'marc@PC-2 (processus 20)',
  copie: 'Essai (conflit - version de lea sur PC-1 - 2025-03-05 14h02m10).ostrel',
};

// What changes the texts of the bar and of the status line, by the paths the user takes; the
// file status each leaves (null: not looked at); whether the filter row stays as it was.
const CHANGEMENTS = [
  ['« Enregistrer sous… »', null, true, async (page) => {
    await page.evaluate(async () => (await import('/controleur/fichiers.js')).enregistrerSous());
  }],
  ['une modification pas encore enregistrée', 'modifie', true, (page) => modifier(page, { enregistrer: false })],
  ['un enregistrement qui n’a pas encore répondu', 'enregistrement', true, async (page) => {
    await regler(page, 'attente');
    await modifier(page, { enregistrer: 'lancer' });
  }],
  ['l’enregistrement fini', 'enregistre', true, async (page) => {
    await page.evaluate(async () => {
      window.hoteEssai.r.enregistrer = 'Essai.ostrel';
      window.hoteEssai.r.finir();
      await (await import('/controleur/fichiers.js')).enregistrerMaintenant();
    });
  }],
  ['un conflit, avec son long message', 'conflit', true, async (page) => {
    await regler(page, CONFLIT);
    await modifier(page);
    assert.ok(await page.$('#conflit'));
  }],
  ['un enregistrement refusé par l’hôte', 'erreur', true, async (page) => {
    await regler(page, 'echec');
    await modifier(page);
  }],
  ['six tâches de plus à planifier', null, true, (page) => page.evaluate(async () => {
    const app = await import('/controleur/etat.js');
    const m = await import('/noyau/modele.js');
    const { creerObjet } = await import('/noyau/historique.js');
    const p = app.contexte().planning;
    for (let i = 0; i < 6; i += 1) {
      app.executer('créer', creerObjet('taches', m.nouvelleTache({ titre: `En plus ${i}`, projet: p.projets[0].id, duree_h: 1 })));
    }
  })],
  ['la semaine suivante', null, true, (page) => page.click('#suivant')],
  ['l’échelle Semaine', null, false, (page) => page.click('[data-echelle=semaine]')],
  ['le mode Calculé', null, false, (page) => page.click('[data-mode=calcule]')],
  ['la vue Projet', null, false, (page) => page.click('[data-vue=projet]')],
  ['le Kanban', null, false, (page) => page.click('[data-vue=kanban]')],
];

// In presentation mode, its larger type, the views one after the other.
const EN_PRESENTATION = [
  ['le Kanban', null, false, (page) => page.click('[data-vue=kanban]')],
  ['la vue Personne', null, false, (page) => page.click('[data-vue=personne]')],
  ['l’échelle Semaine', null, false, (page) => page.click('[data-echelle=semaine]')],
];

// What moved in the bar (and the rest `boites` looks at) along `changements`, from where it was
// before the first.
async function mouvements(page, changements) {
  const reference = await boites(page);
  const ecarts = [];
  for (const [nom, statut, filtres, faire] of changements) {
    await faire(page);
    if (statut) assert.equal(await page.getAttribute('#etat-fichier', 'class'), `etat-fichier ${statut}`, nom);
    const apres = await boites(page, { filtres });
    for (const [cle, boite] of Object.entries(apres)) {
      if (reference[cle] !== boite) ecarts.push(`${nom} : ${cle} ${reference[cle]} → ${boite}`);
    }
  }
  return ecarts;
}

describe('à 1280 × 800, dans les deux langues', () => {
  const suite = suiteNavigateur();

  for (const [langue, fichier] of LANGUES) {
    test(`${langue} : aucun contrôle de la barre ne bouge quand l’état du fichier, un compte ou la période change`, async () => {
      const page = await ouvrirDemonstration(suite, langue, fichier);
      await arreterHorloge(page);
      assert.deepEqual(await mouvements(page, CHANGEMENTS), []);
      // The whole status stays readable beside the planning's name, the whole period (the
      // Kanban's, the longest) and the whole message in the status line.
      for (const selecteur of ['#etat-fichier', '#periode', '#message']) {
        assert.ok(await page.$eval(selecteur, (e) => e.scrollWidth <= e.clientWidth && e.scrollHeight <= e.clientHeight + 1
          && e.getBoundingClientRect().right <= window.innerWidth), selecteur);
      }
      await page.clock.resume();
      assert.deepEqual(await auditer(page), []);
    });

    test(`${langue} : en présentation non plus, aucun contrôle de la barre ne bouge d’une vue à l’autre`, async () => {
      const page = await ouvrirDemonstration(suite, langue, fichier);
      await page.click('#presentation');
      await page.waitForFunction(() => document.body.classList.contains('presentation'));
      assert.deepEqual(await mouvements(page, EN_PRESENTATION), []);
    });

    test(`${langue} : les onglets du panneau tiennent sur une ligne et restent à leur place d’un onglet à l’autre`, async () => {
      const page = await ouvrirDemonstration(suite, langue, fichier);
      const onglets = () => page.$$eval('#panneau .onglets > .onglet', (os) => os.map((o) => {
        const r = o.getBoundingClientRect();
        return { onglet: o.dataset.valeur, boite: [r.x, r.y, r.width, r.height].map(Math.round).join(',') };
      }));
      const reference = await onglets();
      assert.equal(reference.length, 3);
      assert.equal(new Set(reference.map(({ boite }) => boite.split(',')[1])).size, 1, `une ligne : ${JSON.stringify(reference)}`);
      for (const onglet of ['alertes', 'changements', 'afaire']) {
        await page.click(`#panneau .onglet[data-valeur=${onglet}]`);
        assert.deepEqual(await onglets(), reference, onglet);
      }
    });

    test(`${langue} : les boutons de priorité et de statut de la fiche ne laissent jamais un bouton seul sur une ligne`, async () => {
      const page = await ouvrirDemonstration(suite, langue, fichier);
      await page.click('#plateau .postit');
      await page.waitForSelector('.fiche [data-action=statut]');
      const lignes = await page.evaluate(() => Object.fromEntries(['priorite', 'statut'].map((action) => {
        const hauts = [...document.querySelectorAll(`.fiche [data-action=${action}]`)].map((b) => Math.round(b.getBoundingClientRect().top));
        const parLigne = {};
        for (const haut of hauts) parLigne[haut] = (parLigne[haut] ?? 0) + 1;
        return [action, Object.values(parLigne)];
      })));
      // On one line, or on lines of equal counts.
      for (const [action, comptes] of Object.entries(lignes)) {
        assert.ok(comptes.length === 1 || comptes.every((n) => n === comptes[0] && n > 1), `${action} : ${comptes}`);
      }
      const deborde = await page.$$eval('.fiche .valeur-champ > .groupe', (gs) => gs.filter((g) => g.getBoundingClientRect().right > g.parentElement.getBoundingClientRect().right + 0.5).length);
      assert.equal(deborde, 0);
      assert.deepEqual(await auditer(page, { contexte: '#panneau' }), []);
    });

    test(`${langue} : le tableau de l’évolution d’une réunion à l’autre tient dans sa carte, panneau ouvert, fermé et en présentation`, async () => {
      const page = await ouvrirDemonstration(suite, langue, fichier);
      const FACONS = [
        ['panneau ouvert', async () => {}],
        ['panneau fermé', async () => {
          await page.click('#reglages');
          await page.click('#reglages');
          assert.equal(await page.isHidden('#panneau'), true);
        }],
        ['présentation', () => page.click('#presentation')],
      ];
      const constats = [];
      for (const [facon, preparer] of FACONS) {
        await preparer();
        await page.click('#bouton-tableau');
        const mesure = await page.$eval('table.evolution', (table) => {
          const carte = table.closest('.section-tableau');
          const droite = carte.getBoundingClientRect().right - parseFloat(getComputedStyle(carte).paddingRight) - parseFloat(getComputedStyle(carte).borderRightWidth);
          return { table: Math.round(table.getBoundingClientRect().right), carte: Math.round(droite), deborde: carte.scrollWidth > carte.clientWidth, plateau: document.getElementById('plateau').scrollWidth > document.getElementById('plateau').clientWidth };
        });
        if (mesure.table > mesure.carte || mesure.deborde || mesure.plateau) constats.push(`${facon} : ${JSON.stringify(mesure)}`);
        const violations = await auditer(page, { contexte: '#plateau' });
        if (violations.length > 0) constats.push(`${facon} : ${violations}`);
        await page.click('#bouton-tableau');
      }
      assert.deepEqual(constats, []);
    });
  }
});
