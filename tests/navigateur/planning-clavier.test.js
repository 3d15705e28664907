// The planning grid by keyboard alone, in the real page: one Tab stop, the arrows, Home, End and
// the Page keys between cells, heads and post-its; a task created on the focused cell; a card
// opened by Enter and left by Escape; a held post-it put down on the focused cell; a keyboard
// move that goes down the days; and every focused element clear of the sticky headings.
import { describe, test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { suiteNavigateur, auditer } from './outils.js';
import { planningDeplacement, ouvrirApplication, tacheDansPage, etatPage } from './essai-deplacement.js';
import { ajouterJours } from '../../interface/noyau/calendrier.js';
import { nouvellePersonne, nouvelleTache, placementJour } from '../../interface/noyau/modele.js';

// Where the focus is, in words: "jour:<row>:<date>", "bande:<row>", "tete:<row>", "postit:<id>",
// or the element's tag and id.
function ouEstLeFocus(page) {
  return page.evaluate(() => {
    const a = document.activeElement;
    if (!a || a === document.body) return 'body';
    if (a.matches('.postit[data-id]')) return `postit:${a.dataset.id}`;
    if (a.matches('[data-cible]')) return `${a.dataset.cible}:${a.dataset.ligne}${a.dataset.date ? `:${a.dataset.date}` : ''}`;
    const tete = a.closest('.tete');
    if (tete) return `tete:${tete.dataset.ligne}`;
    return `${a.localName}#${a.id}${a.dataset.action ? `[${a.dataset.action}]` : ''}${a.dataset.editer ? `[${a.dataset.editer}]` : ''}`;
  });
}

describe('le planning au clavier', () => {
  const suite = suiteNavigateur();
  let page, essai, ids, lundi;
  beforeEach(async () => {
    essai = planningDeplacement();
    ({ ids, lundi } = essai);
    page = await suite.nouvellePage();
    await ouvrirApplication(page, suite.adresse, essai);
  });

  const jour = (n) => ajouterJours(lundi, n);
  const touches = async (...liste) => { for (const t of liste) await page.keyboard.press(t); };
  // The grid reached by Tab from the control just before it, the search field.
  async function entrerDansLaGrille() {
    await page.focus('#recherche');
    await page.keyboard.press('Tab');
  }

  test('une seule tabulation pour la grille ; flèches, Début, Fin et pages la parcourent, la place reste après un rendu', async () => {
    const roles = await page.$eval('#plateau .grille', (g) => ({
      grille: g.getAttribute('role'),
      lignes: [...g.querySelectorAll(':scope > .ligne-grille')].every((l) => l.getAttribute('role') === 'row'),
      entetes: g.querySelectorAll('[role=columnheader]').length,
      tetes: g.querySelectorAll('.tete[role=rowheader]').length,
      cases: [...g.querySelectorAll('[data-cible]')].every((c) => c.getAttribute('role') === 'gridcell'),
    }));
    assert.deepEqual(roles, { grille: 'grid', lignes: true, entetes: 8, tetes: 2, cases: true });
    await entrerDansLaGrille();
    // No day of this week is today: the stop is the first row's first day.
    assert.equal(await ouEstLeFocus(page), `jour:${ids.alice}:${jour(0)}`);
    assert.equal(await page.$$eval('#plateau .grille [tabindex="0"]', (l) => l.length), 1, 'un seul arrêt de tabulation');
    assert.deepEqual(await page.evaluate(() => {
      const s = getComputedStyle(document.activeElement);
      return [s.outlineStyle, Number.parseFloat(s.outlineOffset) <= -Number.parseFloat(s.outlineWidth)];
    }), ['solid', true], 'un anneau de focus visible, dessiné dedans');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.closest('#plateau .grille')), null, 'Tab quitte la grille');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await ouEstLeFocus(page), `jour:${ids.alice}:${jour(0)}`, 'Maj+Tab revient sur la même case');

    // Down walks the cell's post-its, then the same day of the next row, past its week band;
    // up from a day is the band just above it, and from the band the row above, same column.
    const parcours = [
      ['ArrowDown', `postit:${ids.carter}`],
      ['ArrowDown', `postit:${ids.banc}`],
      ['ArrowDown', `jour:${ids.bruno}:${jour(0)}`],
      ['ArrowRight', `jour:${ids.bruno}:${jour(1)}`],
      ['ArrowUp', `bande:${ids.bruno}`],
      ['ArrowUp', `jour:${ids.alice}:${jour(1)}`],
      ['ArrowUp', `bande:${ids.alice}`],
      ['ArrowDown', `postit:${ids.vis}`],
      ['ArrowDown', `jour:${ids.alice}:${jour(1)}`],
      ['ArrowLeft', `jour:${ids.alice}:${jour(0)}`],
      ['ArrowLeft', `tete:${ids.alice}`],
      ['ArrowDown', `tete:${ids.bruno}`],
      ['End', `jour:${ids.bruno}:${jour(6)}`],
      ['Home', `tete:${ids.bruno}`],
      ['Control+Home', `tete:${ids.alice}`],
      ['Control+End', `jour:${ids.bruno}:${jour(6)}`],
      ['ArrowLeft', `jour:${ids.bruno}:${jour(5)}`],
      ['ArrowRight', `jour:${ids.bruno}:${jour(6)}`],
      ['ArrowRight', `jour:${ids.bruno}:${jour(6)}`],
    ];
    for (const [touche, attendu] of parcours) {
      await page.keyboard.press(touche);
      assert.equal(await ouEstLeFocus(page), attendu, touche);
    }
    // Page Down and Up change the period and keep the row and the column.
    await touches('ArrowLeft', 'PageDown');
    assert.equal((await etatPage(page)).debut, jour(7));
    assert.equal(await ouEstLeFocus(page), `jour:${ids.bruno}:${jour(12)}`);
    await page.keyboard.press('PageUp');
    assert.equal((await etatPage(page)).debut, jour(0));
    assert.equal(await ouEstLeFocus(page), `jour:${ids.bruno}:${jour(5)}`);
    // A render keeps the focus and the one stop where they are.
    await page.evaluate(async () => (await import('/controleur/etat.js')).rendre());
    assert.equal(await ouEstLeFocus(page), `jour:${ids.bruno}:${jour(5)}`);
    assert.deepEqual(await page.$$eval('#plateau .grille [tabindex="0"]', (l) => l.map((e) => e.dataset.date)), [jour(5)]);
    assert.deepEqual(await auditer(page), []);
  });

  test('une tête de ligne répond à Entrée et à Espace ; la vue Personne garde son arrêt', async () => {
    for (const touche of ['Enter', 'Space']) {
      await page.evaluate(async () => (await import('/controleur/commandes.js')).lancer('vue', 'equipe'));
      await entrerDansLaGrille();
      await touches('ArrowDown', 'Control+Home', 'ArrowDown');
      assert.equal(await ouEstLeFocus(page), `tete:${ids.bruno}`);
      await page.keyboard.press(touche);
      const e = await etatPage(page);
      assert.deepEqual([e.vue, e.personneVue], ['personne', ids.bruno], touche);
    }
    assert.equal(await page.$$eval('#plateau .grille [tabindex="0"]', (l) => l.length), 1);
    assert.deepEqual(await auditer(page), []);
  });

  test('Entrée sur une case crée la tâche là ; Entrée sur un post-it ouvre sa fiche et y met le focus, Échap le ramène', async () => {
    await entrerDansLaGrille();
    await touches('ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowRight');
    assert.equal(await ouEstLeFocus(page), `jour:${ids.bruno}:${jour(1)}`);
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => document.activeElement.dataset.saisie), 'titre', 'le titre de la tâche neuve se saisit');
    await page.keyboard.type('Poser la cloison');
    await page.keyboard.press('Enter');
    const { selection } = await etatPage(page);
    const neuve = await tacheDansPage(page, selection);
    assert.deepEqual([neuve.titre, neuve.personne, neuve.placement], ['Poser la cloison', ids.bruno, { type: 'jour', date: jour(1) }]);
    await page.keyboard.press('Escape');
    assert.equal((await etatPage(page)).selection, null);
    assert.equal(await ouEstLeFocus(page), `postit:${selection}`, 'Échap ramène le focus sur le post-it de la fiche');

    // Enter on a post-it: the card opens with the focus in it, and Enter again never closes it.
    await touches('Control+Home', 'ArrowRight', 'ArrowDown');
    assert.equal(await ouEstLeFocus(page), `postit:${ids.carter}`);
    await page.keyboard.press('Enter');
    assert.equal((await etatPage(page)).selection, ids.carter);
    assert.equal(await page.evaluate(() => document.activeElement.closest('#panneau .fiche') !== null), true, 'le focus est dans la fiche');
    await page.focus(`#plateau .postit[data-id="${ids.carter}"]`);
    await page.keyboard.press('Enter');
    assert.equal((await etatPage(page)).selection, ids.carter, 'Entrée sur le post-it choisi garde sa fiche');
    await page.keyboard.press('Escape');
    assert.equal(await ouEstLeFocus(page), `postit:${ids.carter}`);
  });

  test('un post-it tenu se pose par Entrée ou Espace sur la case qui a le focus', async () => {
    for (const [touche, n] of [['Enter', 2], ['Space', 3]]) {
      await page.evaluate(async (id) => {
        const { lancer } = await import('/controleur/commandes.js');
        lancer('voir-fiche', id);
        lancer('planifier');
      }, ids.notice);
      assert.equal(await page.evaluate(() => document.body.classList.contains('en-main')), true);
      await page.focus(`#plateau [data-cible=jour][data-ligne="${ids.alice}"][data-date="${jour(1)}"]`);
      for (let i = 1; i < n; i++) await page.keyboard.press('ArrowRight');
      await page.keyboard.press('ArrowDown');
      await page.keyboard.press(touche);
      const x = await tacheDansPage(page, ids.notice);
      assert.deepEqual([x.personne, x.placement], [ids.bruno, { type: 'jour', date: jour(n) }], touche);
      assert.equal(await page.evaluate(() => document.body.classList.contains('en-main')), false);
      assert.equal(await ouEstLeFocus(page), `postit:${ids.notice}`);
    }
  });

  test('au clavier, Bas mène un post-it au même jour de la ligne suivante ; la ligne d’état dit les touches', async () => {
    await page.focus(`#plateau .postit[data-id="${ids.carter}"]`);
    await page.keyboard.press('Space');
    assert.match(await page.textContent('#message'), /flèches|Espace|Échap/u);
    assert.match(await page.textContent('#message'), /Échap pour annuler/u);
    await touches('ArrowRight', 'ArrowDown');
    assert.match(await page.textContent('#annonce-deplacement'), /^Bruno Petit, mar\. /u);
    assert.match(await page.textContent('#message'), /Échap pour annuler/u, 'la ligne d’état reste pendant le déplacement');
    await page.keyboard.press('Enter');
    const x = await tacheDansPage(page, ids.carter);
    assert.deepEqual([x.personne, x.placement], [ids.bruno, { type: 'jour', date: jour(1) }]);
    // The band is there on purpose: up from a day.
    await page.focus(`#plateau .postit[data-id="${ids.maquette}"]`);
    await touches('Space', 'ArrowUp', 'Enter');
    const m = await tacheDansPage(page, ids.maquette);
    assert.deepEqual([m.personne, m.placement], [ids.bruno, { type: 'semaine', debut: jour(0) }]);
  });
});

// Every stop of the grid focused from far away comes to rest wholly below the day headings and
// right of the row heads, focus ring included, in each view, scale and mode, in presentation too.
describe('un élément du planning qui prend le focus se voit en entier', () => {
  const suite = suiteNavigateur();

  function planningHaut() {
    const essai = planningDeplacement();
    const p = essai.planning;
    const projet = p.projets[0].id;
    for (let i = 0; i < 6; i++) {
      const personne = nouvellePersonne({ nom: `Personne ${i + 1}`, couleur: '#2f6fdf' });
      p.personnes.push(personne);
      p.taches.push(nouvelleTache({ titre: `Tâche ${i + 1}`, projet, personne: personne.id, duree_h: 1, placement: placementJour(essai.lundi) }));
    }
    return essai;
  }

  // Scrolled to the far end, then the focus put on `selecteur` as a key would (the browser scrolls).
  const mesurer = (page, selecteur) => page.evaluate((s) => {
    const plateau = document.getElementById('plateau');
    plateau.scrollTop = plateau.scrollHeight;
    plateau.scrollLeft = plateau.scrollWidth;
    const element = plateau.querySelector(s);
    element.focus();
    const b = element.getBoundingClientRect();
    const entete = plateau.querySelector('.entete.coin').getBoundingClientRect();
    const tete = plateau.querySelector('.tete').getBoundingClientRect();
    // The focus ring is drawn inside the element: the element's box is all there is to see.
    return { dessous: b.top >= entete.bottom - 0.5, aDroite: element.matches('.tete, .tete *') || b.left >= tete.right - 0.5 };
  }, selecteur);

  test('dans chaque vue, échelle et mode, et en présentation', async () => {
    const essai = planningHaut();
    const page = await suite.nouvellePage({ largeur: 1280, hauteur: 600 });
    await ouvrirApplication(page, suite.adresse, essai);
    const constats = [];
    const lancer = (nom, valeur) => page.evaluate(async ([n, v]) => (await import('/controleur/commandes.js')).lancer(n, v), [nom, valeur]);
    for (const presentation of [false, true]) {
      if (presentation) await lancer('presentation');
      for (const mode of ['postit', 'calcule']) {
        for (const echelle of ['jour', 'semaine']) {
          for (const vue of ['equipe', 'projet', 'personne']) {
            await lancer('vue', vue);
            await lancer('mode', mode);
            await lancer('echelle', echelle);
            const premiere = '.grille > .ligne-grille';
            for (const quoi of [`${premiere} [data-cible]`, `${premiere} .postit`, `${premiere} .tete-bouton, ${premiere} .tete[tabindex]`, `${premiere} [data-cible]:nth-last-child(1)`]) {
              if (!(await page.$(`#plateau ${quoi}`))) continue;
              const m = await mesurer(page, quoi);
              if (!m.dessous || !m.aDroite) constats.push(`${presentation ? 'présentation, ' : ''}${vue}, ${mode}, ${echelle} : ${quoi} ${JSON.stringify(m)}`);
            }
          }
        }
      }
    }
    assert.deepEqual(constats, []);
  });
});
