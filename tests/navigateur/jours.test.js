// Days that are not ordinary working days, seen from "today": the header of today stays
// readable on a rest day, a holiday, a worked holiday or an absence, in every view, scale and
// mode; and a change of period always shows the period from its first day.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { suiteNavigateur, auditer } from './outils.js';
import { ouvrirApplication } from './essai-deplacement.js';
import {
  planningVide, nouvellePersonne, nouveauProjet, nouvelleTache, placementJour,
} from '../../interface/noyau/modele.js';
import { ajouterJours, debutSemaine } from '../../interface/noyau/calendrier.js';

// A small team whose week around `jour` holds a task a day, an absence on `jour` for one
// person and, when asked, `jour` taken out of the holidays (worked).
function equipeAutourDe(jour, { ferieTravaille = false } = {}) {
  const p = planningVide('Atelier');
  const lundi = debutSemaine(jour, 1);
  const alice = nouvellePersonne({ nom: 'Alice Martin', couleur: '#2f6fdf' });
  const bruno = nouvellePersonne({ nom: 'Bruno Petit', couleur: '#c2410c' });
  bruno.absences.push({ debut: jour, fin: jour, demi_journee: null, motif: 'Congés' });
  const moteur = nouveauProjet({ nom: 'Moteur', code: 'MOT', couleur: '#4caf50' });
  p.personnes.push(alice, bruno);
  p.projets.push(moteur);
  for (let i = 0; i < 7; i += 1) {
    p.taches.push(nouvelleTache({ titre: `Tâche ${i + 1}`, projet: moteur.id, personne: i % 2 ? bruno.id : alice.id,
      duree_h: 2, placement: placementJour(ajouterJours(lundi, i)) }));
  }
  if (ferieTravaille) p.reglages.equipe.feries_retires.push(jour);
  return { planning: p, lundi };
}

const enteteDuJour = (page) => page.$eval('.entete.aujourdhui', (e) => ({
  texte: e.textContent, classes: [...e.classList].sort(),
}));

describe('l’en-tête d’aujourd’hui un jour de repos, férié ou d’absence', () => {
  const suite = suiteNavigateur();
  const CAS = [
    ['un samedi de semaine 53', '2027-01-02', {}, /^sam\. 2aujourd'hui$/],
    ['le jour de l’an', '2027-01-01', {}, /^ven\. 1aujourd'hui · Jour de l'an$/],
    ['un férié travaillé', '2027-01-01', { ferieTravaille: true }, /^ven\. 1aujourd'hui$/],
    ['le lundi de Pâques', '2027-03-29', {}, /^lun\. 29aujourd'hui · Lundi de Pâques$/],
  ];
  for (const [quand, jour, options, attendu] of CAS) {
    test(`${quand} : l’en-tête dit le jour et le férié, et se lit dans chaque vue, échelle et mode`, async () => {
      const page = await suite.nouvellePage({ instant: new Date(`${jour}T10:00:00`) });
      await ouvrirApplication(page, suite.adresse, equipeAutourDe(jour, options), { debut: null });
      assert.match((await enteteDuJour(page)).texte, attendu);
      const constats = [];
      for (const mode of ['postit', 'calcule']) {
        for (const echelle of ['jour', 'semaine']) {
          for (const vue of ['equipe', 'projet', 'personne']) {
            await page.click(`[data-vue=${vue}]`);
            await page.click(`[data-mode=${mode}]`);
            await page.click(`[data-echelle=${echelle}]`);
            for (const v of await auditer(page)) constats.push(`${vue}, ${mode}, ${echelle} — ${v}`);
          }
        }
      }
      assert.deepEqual(constats, []);
    });
  }
});

describe('un changement de période montre la période depuis son premier jour', () => {
  const suite = suiteNavigateur();

  // The first day's header against the right edge of the sticky corner, and today's header.
  const mesures = (page) => page.evaluate(() => {
    const plateau = document.getElementById('plateau');
    const coin = plateau.querySelector('.entete.coin').getBoundingClientRect();
    const premier = plateau.querySelector('.entete-jour, .entete-semaine').getBoundingClientRect();
    return { coin: coin.right, premier: premier.left, defile: plateau.scrollWidth > plateau.clientWidth, gauche: plateau.scrollLeft };
  });
  const premierEnVue = (m) => m.premier >= m.coin - 1;

  test('à 1280 × 800, panneau ouvert, un samedi : à l’ouverture, après ›, ‹ et « Aujourd’hui », lundi est tout entier à droite des têtes', async () => {
    const page = await suite.nouvellePage({ largeur: 1280, hauteur: 800, instant: new Date('2027-01-02T10:00:00') });
    await ouvrirApplication(page, suite.adresse, equipeAutourDe('2027-01-02'), { debut: null });
    let m = await mesures(page);
    assert.ok(m.defile, 'la semaine est plus large que la place laissée par le panneau');
    assert.ok(premierEnVue(m), `à l’ouverture : ${JSON.stringify(m)}`);
    for (const [bouton, decalage] of [['#suivant', 300], ['#precedent', 145], ['#aujourdhui', 500], ['#aujourdhui', 80]]) {
      await page.$eval('#plateau', (p, v) => { p.scrollLeft = v; }, decalage);
      await page.click(bouton);
      m = await mesures(page);
      assert.ok(premierEnVue(m), `après ${bouton} depuis un défilement de ${decalage} px : ${JSON.stringify(m)}`);
    }
    // Scrolled by hand, an edit on the same period keeps the offset.
    await page.$eval('#plateau', (p) => { p.scrollLeft = 120; });
    await page.click('[data-echelle=jour]');
    assert.equal((await mesures(page)).gauche, 120);
  });

  test('l’aide d’un planning vide se lit depuis son début, même sur une semaine qui ne tient pas', async () => {
    const page = await suite.nouvellePage({ largeur: 1280, hauteur: 800, instant: new Date('2027-01-02T10:00:00') });
    await ouvrirApplication(page, suite.adresse, { planning: planningVide('Vide') }, { debut: null });
    const { aide, zone } = await page.evaluate(() => ({
      aide: document.querySelector('.aide-grille').getBoundingClientRect().left,
      zone: document.getElementById('plateau').getBoundingClientRect().left,
    }));
    assert.ok(aide >= zone - 1, `l’aide commence dans la zone : ${aide} ≥ ${zone}`);
  });
});
