// The gestures of a user on the planning, timed in the page (headless Chromium or the real
// window), each from its event to the layout it leaves, once the previous frame is painted:
// a key typed in the search field, a filter chip, selecting and deselecting a post-it,
// opening a card from the list, a status change, undoing a small edit, the pointer moving
// during a drag, a change of period and a change of view. They go through the page as a user
// would: DOM events and the command table. The floor of the same run: the planning's nodes
// re-laid as plain blocks without any class. For the filter chip, the engine's share alone:
// the same post-its taken away and brought back without any render.
import { planningVolumineux, LUNDI } from '../../tests/fixtures/equipe.js';

// Same number of post-its per person on screen at both sizes.
export const TAILLES = [
  { nom: '10 personnes, 500 tâches', planning: () => planningVolumineux(500, { personnes: 10, proches: 0.25 }) },
  { nom: '50 personnes, 10 000 tâches', planning: () => planningVolumineux(10_000, { personnes: 50, proches: 0.0625 }) },
];

export const GESTES = [
  ['recherche', 'une touche dans la recherche'],
  ['filtre', 'une puce de filtre'],
  ['selection', 'sélectionner, désélectionner un post-it'],
  ['fiche', 'ouvrir une fiche (liste « À planifier »)'],
  ['statut', 'changer le statut'],
  ['annuler', "annuler une petite modification"],
  ['glisser', 'le pointeur bouge pendant un glisser'],
  ['periode', 'changer de période'],
  ['vue', 'changer de vue'],
];

// Runs in the page: installs window.gestesBanc. Its source is sent as text, so it imports
// nothing from here and finds the page's modules from the page's own address.
function pageGestes() {
  const charger = (chemin) => import(new URL(chemin, document.baseURI).href);
  const $ = (id) => document.getElementById(id);
  const image = () => new Promise((fait) => requestAnimationFrame(() => setTimeout(fait)));
  const miseEnPage = () => void $('plateau').offsetHeight;
  const pointeur = (type, cible, x, y) => cible.dispatchEvent(new PointerEvent(type, {
    bubbles: true, cancelable: true, composed: true, clientX: x, clientY: y, pointerId: 7, pointerType: 'mouse',
    button: 0, buttons: type === 'pointerup' ? 0 : 1, isPrimary: true,
  }));
  const milieu = (e) => { const b = e.getBoundingClientRect(); return [b.left + b.width / 2, b.top + b.height / 2]; };
  const cliquer = (e) => {
    const [x, y] = milieu(e);
    pointeur('pointerdown', e, x, y);
    pointeur('pointerup', e, x, y);
    e.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, clientX: x, clientY: y }));
  };
  // A post-it of a day cell that shows on screen.
  const unPostit = (rang = 0) => {
    const zone = $('plateau').getBoundingClientRect();
    const tous = [...$('plateau').querySelectorAll('[data-cible=jour] .postit[data-id]')]
      .filter((p) => { const b = p.getBoundingClientRect(); return b.bottom < zone.bottom && b.right < zone.right && b.top > zone.top; });
    return tous[rang % tous.length];
  };
  let commandes = null;
  let etat = null;
  let enCours = null;
  let contexteUn = null;

  // Each gesture: `avant` sets the scene untimed, `geste` is timed, `apres` tidies untimed.
  const gestes = {
    recherche: (i) => {
      const mot = 'Tâche 12';
      const n = i % (2 * mot.length);
      const texte = n < mot.length ? mot.slice(0, n + 1) : mot.slice(0, 2 * mot.length - n - 1);
      return {
        geste: () => {
          const champ = $('recherche');
          champ.value = texte;
          champ.dispatchEvent(new InputEvent('input', { bubbles: true, data: texte.at(-1) ?? null }));
        },
      };
    },
    filtre: (i) => ({
      geste: () => {
        const puces = document.querySelectorAll('[data-action=basculer-projet]');
        puces[Math.floor(i / 2) % puces.length].click();
      },
    }),
    selection: (i) => {
      let postit = null;
      return {
        avant: () => { postit = unPostit(Math.floor(i / 2)); if (i % 2 === 1) postit = $('plateau').querySelector('.postit.selection') ?? postit; },
        geste: () => cliquer(postit),
      };
    },
    fiche: () => ({
      avant: () => { if (etat.etat.selection) commandes.lancer('fermer-fiche'); },
      geste: () => cliquer($('panneau').querySelector('.liste-afaire .postit')),
      apres: () => commandes.lancer('fermer-fiche'),
    }),
    statut: () => ({
      avant: () => { if (!$('panneau').querySelector('[data-action=statut]')) cliquer(unPostit(3)); },
      geste: () => $('panneau').querySelector('[data-action=statut]:not(.actif)').click(),
    }),
    annuler: (i) => ({
      avant: () => {
        if (!etat.etat.selection) cliquer(unPostit(5));
        commandes.lancer('priorite', ['haute', 'basse'][i % 2]);
      },
      geste: () => document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'z', code: 'KeyZ', ctrlKey: true, bubbles: true, cancelable: true })),
    }),
    glisser: (i, { points }) => ({
      geste: () => {
        const [x, y] = points[i % 2];
        pointeur('pointermove', document, x + (i % 5), y + (i % 3));
        document.querySelector('.fantome')?.getBoundingClientRect();
      },
    }),
    periode: (i) => ({ geste: () => $(i % 2 ? 'precedent' : 'suivant').click() }),
    vue: (i) => ({ geste: () => document.querySelector(`[data-vue=${i % 2 ? 'equipe' : 'projet'}]`).click() }),
  };

  // The drag: picked up, moved between two day cells of its row, and let go without a drop.
  const glisse = {
    avant() {
      const plateau = $('plateau');
      const source = unPostit(1);
      const cellule = source.closest('[data-cible]');
      const cases = [...plateau.querySelectorAll(`[data-cible=jour][data-ligne="${cellule.dataset.ligne}"]`)]
        .filter((c) => c !== cellule && c.getBoundingClientRect().right < plateau.getBoundingClientRect().right);
      const [x0, y0] = milieu(source);
      pointeur('pointerdown', source, x0, y0);
      pointeur('pointermove', document, x0 + 12, y0 + 3);
      return { points: [milieu(cases[0]), milieu(cases.at(-1))] };
    },
    apres() { pointeur('pointercancel', document, 0, 0); },
  };

  window.gestesBanc = {
    async preparer(planning, lundi) {
      etat = await charger('controleur/etat.js');
      commandes = await charger('controleur/commandes.js');
      await (await charger('app.js')).pret;
      etat.adopter(planning);
      etat.etat.debut = lundi;
      etat.etat.mode = 'postit';
      etat.rendre();
      return { postits: $('plateau').querySelectorAll('.postit').length, noeuds: $('plateau').querySelectorAll('*').length };
    },
    // `fois` timings of one gesture, each once the previous frame is painted.
    async mesurer(nom, fois) {
      const durees = [];
      const contexte = nom === 'glisser' ? glisse.avant() : {};
      for (let i = 0; i < fois; i++) {
        const g = gestes[nom](i, contexte);
        g.avant?.();
        await image();
        const t0 = performance.now();
        g.geste();
        miseEnPage();
        durees.push(performance.now() - t0);
        g.apres?.();
      }
      if (nom === 'glisser') glisse.apres();
      await image();
      return durees;
    },
    // One gesture alone, in three steps, for an engine that counts its style and layout
    // passes from outside the page between the second step's start and its end.
    async avantUn(nom, i) {
      if (i === 0) contexteUn = nom === 'glisser' ? glisse.avant() : {};
      enCours = gestes[nom](i, contexteUn);
      enCours.avant?.();
      await image();
      return true;
    },
    faireUn() {
      enCours.geste();
      miseEnPage();
      return true;
    },
    async apresUn(nom, dernier) {
      enCours.apres?.();
      if (dernier && nom === 'glisser') glisse.apres();
      await image();
      return true;
    },
    // The engine's own share of the filter chip, as the gesture takes turns: the post-its a chip
    // takes away (all but its project's), then brings back, already built, removed and put back
    // where they were, each time with the style and layout that follow. No render can do less
    // and leave the page a full render draws.
    async moteurFiltre(fois) {
      const durees = [];
      const projetDe = new Map(etat.affiche().taches.map((tache) => [tache.id, tache.projet]));
      const puces = [...document.querySelectorAll('[data-action=basculer-projet]')];
      let partis = [];
      for (let i = 0; i < fois; i++) {
        await image();
        const t0 = performance.now();
        if (i % 2 === 0) {
          const projet = puces[Math.floor(i / 2) % puces.length].dataset.valeur;
          partis = [...$('plateau').querySelectorAll('.postit[data-id], .morceau[data-valeur]')]
            .filter((p) => projetDe.get(p.dataset.id ?? p.dataset.valeur) !== projet)
            .map((p) => [p, p.parentNode, p.nextSibling]);
          for (const [p] of partis) p.remove();
        } else {
          for (const [p, parent, suivant] of partis.reverse()) parent.insertBefore(p, suivant);
        }
        miseEnPage();
        durees.push(performance.now() - t0);
      }
      await image();
      return durees;
    },
    // The floor: the planning area's tree made of plain blocks, laid out; then the page again.
    async plancher(fois) {
      const durees = [];
      for (let i = 0; i < fois; i++) {
        await image();
        const nu = (noeud) => {
          if (noeud.nodeType === Node.TEXT_NODE) return document.createTextNode(noeud.data);
          const copie = document.createElement('div');
          for (const enfant of noeud.childNodes) copie.appendChild(nu(enfant));
          return copie;
        };
        const plateau = $('plateau');
        const copies = [...plateau.children].map(nu);
        const t0 = performance.now();
        plateau.replaceChildren(...copies);
        miseEnPage();
        durees.push(performance.now() - t0);
        etat.rendre();
      }
      await image();
      return durees;
    },
    remettre() {
      if (etat.etat.selection) commandes.lancer('fermer-fiche');
      $('recherche').value = '';
      Object.assign(etat.etat, { recherche: '', projets: null, vue: 'equipe', onglet: 'afaire' });
      etat.etat.debut = window.lundiBanc;
      etat.rendre();
    },
  };
}

// The style recalculations and layouts of one gesture, the most seen over a few of them: a
// render that reads the layout between two writes shows two.
const FOIS_COMPTEES = 6;
async function compter(dans, compteurs, nom) {
  let styles = 0;
  let mises = 0;
  for (let i = 0; i < FOIS_COMPTEES; i++) {
    await dans('return window.gestesBanc.avantUn(args[0], args[1]);', nom, i);
    const avant = await compteurs();
    await dans('return window.gestesBanc.faireUn();');
    const apres = await compteurs();
    await dans('return window.gestesBanc.apresUn(args[0], args[1]);', nom, i === FOIS_COMPTEES - 1);
    styles = Math.max(styles, apres.styles - avant.styles);
    mises = Math.max(mises, apres.mises - avant.mises);
  }
  await dans('window.gestesBanc.remettre(); return true;');
  return `, ${styles} calcul de style et ${mises} mise en page au plus`;
}

const mediane = (v) => { const t = [...v].sort((a, b) => a - b); return t.length % 2 ? t[t.length >> 1] : (t[t.length / 2 - 1] + t[t.length / 2]) / 2; };
const centile = (v, c) => { const t = [...v].sort((a, b) => a - b); return t[Math.min(t.length - 1, Math.ceil((c / 100) * t.length) - 1)]; };

// `dans(corps, ...args)` runs `corps` as an async function body in a fresh page of the
// application, with `args`; `ouvrir()` gives such a runner for each size, and with it, where
// the engine counts them, `compteurs()`: its style recalculations and layouts so far.
// OSTREL_GESTES=filtre,selection times those gestures alone, without the summary.
export async function mesurerGestes(ouvrir, { tours = 20, moteur }) {
  const choisis = process.env.OSTREL_GESTES?.split(',') ?? null;
  const lignes = [];
  const resultats = {};
  for (const taille of TAILLES) {
    const ouverte = await ouvrir();
    const dans = ouverte.dans ?? ouverte;
    const compteurs = ouverte.compteurs ?? null;
    await dans(`(${pageGestes.toString()})(); window.lundiBanc = args[1]; return true;`, null, LUNDI);
    const page = await dans('return window.gestesBanc.preparer(args[0], args[1]);', taille.planning(), LUNDI);
    const plancher = await dans('return window.gestesBanc.plancher(args[0]);', tours);
    const m = mediane(plancher);
    lignes.push(`${moteur}, ${taille.nom} (${page.postits} post-it à l'écran, ${page.noeuds} éléments dans le planning), ${tours} fois chaque geste :`);
    lignes.push(`  plancher (les mêmes éléments en blocs nus, style et mise en page) : médiane ${m.toFixed(1)} ms, 95e centile ${centile(plancher, 95).toFixed(1)} ms`);
    resultats[taille.nom] = { plancher: m, gestes: {} };
    for (const [nom, texte] of GESTES) {
      if (choisis && !choisis.includes(nom)) continue;
      const durees = await dans('return window.gestesBanc.mesurer(args[0], args[1]);', nom, tours);
      await dans('window.gestesBanc.remettre(); return true;');
      const passes = compteurs ? await compter(dans, compteurs, nom) : '';
      const med = mediane(durees);
      resultats[taille.nom].gestes[nom] = { mediane: med, p95: centile(durees, 95) };
      lignes.push(`  ${texte.padEnd(42)} médiane ${med.toFixed(1).padStart(6)} ms, 95e centile ${centile(durees, 95).toFixed(1).padStart(6)} ms, `
        + `rapport au plancher ${(med / m).toFixed(2)}${passes}`);
      if (nom === 'filtre') {
        const moteur = await dans('return window.gestesBanc.moteurFiltre(args[0]);', tours);
        const mm = mediane(moteur);
        lignes.push(`    dont le moteur seul (les post-it ôtés puis remis, déjà construits) : médiane ${mm.toFixed(1)} ms, `
          + `95e centile ${centile(moteur, 95).toFixed(1)} ms, rapport au plancher ${(mm / m).toFixed(2)}`);
      }
    }
  }
  if (choisis) return { lignes, resultats };
  // The summary: the gestures of one frame (all but the period and the view), their worst
  // ratio to the floor at the small size, and their longest median at the large one.
  const [petit, grand] = TAILLES.map((t) => resultats[t.nom]);
  const visees = GESTES.map(([nom]) => nom).filter((nom) => nom !== 'periode' && nom !== 'vue');
  const pire = Math.max(...visees.map((nom) => petit.gestes[nom].mediane / petit.plancher));
  const long = Math.max(...visees.map((nom) => grand.gestes[nom].mediane));
  const cadre = Math.max(grand.gestes.periode.mediane, grand.gestes.vue.mediane);
  lignes.push(`${moteur} : gestes d'une image, pire rapport au plancher à 10 personnes ${pire.toFixed(2)} (objectif ≤ 1), `
    + `médiane la plus longue à 50 personnes ${long.toFixed(1)} ms (objectif < 100 ms) ; période et vue à 50 personnes ${cadre.toFixed(1)} ms (objectif < 250 ms)`);
  return { lignes, resultats };
}
