// Shared by the Chromium and the real-window tests of the partial render: random sequences
// of a user's gestures, from a seed, on the team planning; every few gestures the page as the
// renders left it is compared with the same page drawn whole, once, from the same state.
import { planningEquipe, planningVolumineux, LUNDI } from '../fixtures/equipe.js';

// Runs in the page: installs window.essaiPartiel. Its source is sent as text, so it imports
// nothing from here and finds the page's modules from the page's own address.
function pagePartiel() {
  const charger = (chemin) => import(new URL(chemin, document.baseURI).href);
  const $ = (id) => document.getElementById(id);
  const pointeur = (type, cible, x, y) => cible.dispatchEvent(new PointerEvent(type, {
    bubbles: true, cancelable: true, composed: true, clientX: x, clientY: y, pointerId: 3, pointerType: 'mouse',
    button: 0, buttons: type === 'pointerup' ? 0 : 1, isPrimary: true,
  }));
  const milieu = (e) => { const b = e.getBoundingClientRect(); return [b.left + b.width / 2, b.top + b.height / 2]; };
  const cliquer = (e) => {
    if (!e) return;
    const [x, y] = milieu(e);
    pointeur('pointerdown', e, x, y);
    pointeur('pointerup', e, x, y);
    e.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, clientX: x, clientY: y }));
  };
  const touche = (key, options = {}) => document.body.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...options }));
  let modules = null;
  let hasard = null;
  const un = (liste) => (liste.length === 0 ? null : liste[hasard(liste.length)]);
  const tous = (selecteur, racine = document) => [...racine.querySelectorAll(selecteur)];

  const GESTES = {
    taper: () => {
      const champ = $('recherche');
      const mots = ['', 'c', 'ca', 'câble', 'essai', 'urgent', 'Tâche', 'banc', 'zz'];
      champ.value = un(mots);
      champ.dispatchEvent(new InputEvent('input', { bubbles: true }));
    },
    filtre: () => un(tous('[data-action=basculer-projet], [data-action=tous-projets]'))?.click(),
    couleur: () => un(tous('[data-action=couleur-par]'))?.click(),
    postit: () => cliquer(un(tous('#plateau .postit[data-id], #panneau .postit[data-id]'))),
    statut: () => {
      if (!$('panneau').querySelector('[data-action=statut]')) cliquer(un(tous('#plateau .postit[data-id]')));
      un(tous('#panneau [data-action=statut]:not(.actif), #panneau [data-action=priorite]:not(.actif)'))?.click();
    },
    priorite: () => {
      const id = un(tous('#plateau .postit[data-id]'))?.dataset.id;
      if (!id) return;
      modules.commandes.lancer('voir-fiche', id);
      modules.commandes.lancer('priorite', un(['haute', 'moyenne', 'basse']));
    },
    annuler: () => touche('z', { ctrlKey: true }),
    retablir: () => touche('y', { ctrlKey: true }),
    periode: () => $(un(['precedent', 'suivant', 'aujourdhui'])).click(),
    vue: () => un(tous('[data-vue]'))?.click(),
    echelle: () => un(tous('[data-echelle]'))?.click(),
    mode: () => un(tous('[data-mode]'))?.click(),
    onglet: () => un(tous('#panneau [data-action=onglet]'))?.click(),
    alerte: () => un(tous('#panneau [data-action=aller-alerte]'))?.click(),
    fermer: () => touche('Escape'),
    // The dependency menu of the card taken by the focus, which fills it, or left for the
    // search field, which empties it again.
    menu: () => {
      const menu = $('panneau').querySelector('[data-choix="dependance.ajout"]');
      if (menu && document.activeElement !== menu) menu.focus();
      else $('recherche').focus();
    },
    suivants: () => $('panneau').querySelector('[data-action=resultats-suivants]')?.click(),
    // A post-it dropped on another day cell of the planning.
    deposer: () => {
      const source = un(tous('#plateau [data-cible=jour] .postit[data-id]'));
      const cible = un(tous('#plateau [data-cible=jour]'));
      if (!source || !cible) return;
      cible.scrollIntoView({ block: 'nearest', inline: 'nearest' });
      source.scrollIntoView({ block: 'nearest', inline: 'nearest' });
      const [x0, y0] = milieu(source);
      pointeur('pointerdown', source, x0, y0);
      pointeur('pointermove', document, x0 + 12, y0 + 3);
      const [x, y] = milieu(cible);
      pointeur('pointermove', document, x, y);
      pointeur('pointerup', document, x, y);
    },
    // An edit that changes what a whole row shows: a person's name, through the table.
    renommer: () => {
      const p = modules.etat.acces.planning();
      const personne = un(p.personnes);
      modules.etat.executer('renommer', modules.historique.modifierPersonne(p, personne.id, { nom: `${personne.nom}·` }));
    },
  };
  const NOMS = Object.keys(GESTES);

  // The page as serialised text: the bar, the filters, the banner, the planning and the panel.
  const texte = () => ['.barre', '.ligne-filtres', '#bandeau-info', '#plateau', '#panneau']
    .map((s) => document.querySelector(s).outerHTML).join('\n');

  window.essaiPartiel = {
    async preparer(planning, lundi) {
      await (await charger('app.js')).pret;
      modules = { etat: await charger('controleur/etat.js'), affichage: await charger('controleur/affichage.js'), historique: await charger('noyau/historique.js'),
        commandes: await charger('controleur/commandes.js') };
      modules.etat.adopter(planning);
      modules.etat.etat.debut = lundi;
      modules.etat.rendre();
      return true;
    },
    // `pas` gestures from `graine`; every `chaque` of them (and at the end) the page is compared.
    // Answers the gestures made and, at the first difference, the page both ways.
    async jouer(graine, pas, chaque) {
      let s = graine >>> 0;
      // mulberry32: every bit of it is well mixed, the low ones too.
      hasard = (n) => {
        s = (s + 0x6d2b79f5) >>> 0;
        let x = Math.imul(s ^ (s >>> 15), s | 1);
        x ^= x + Math.imul(x ^ (x >>> 7), x | 61);
        return (((x ^ (x >>> 14)) >>> 0) / 4294967296 * n) | 0;
      };
      const faits = [];
      for (let i = 1; i <= pas; i++) {
        const nom = NOMS[hasard(NOMS.length)];
        faits.push(nom);
        GESTES[nom]();
        await new Promise((fait) => requestAnimationFrame(() => setTimeout(fait)));
        if (i % chaque === 0 || i === pas) {
          const partiel = texte();
          modules.affichage.rendreEnEntier();
          const entier = texte();
          if (partiel !== entier) return { faits, partiel, entier };
        }
      }
      return { faits };
    },
    texte,
    // One undoable edit of a task, as the card makes it.
    modifier: (id, champs) => modules.etat.executer('modifier', modules.historique.modifierTache(modules.etat.acces.planning(), id, champs)),
    premierDuLotSuivant: () => modules.etat.acces.ctx().recherche.resultats[200].id,
    rendreEnEntier: () => modules.affichage.rendreEnEntier(),
  };
}

export const SOURCE_PAGE = `(${pagePartiel.toString()})();`;
export const planningPartiel = () => planningEquipe();
// Enough tasks for a search to find more lines than the list shows at first.
export const planningNombreux = () => planningVolumineux(450, { proches: 0.25 });
export { LUNDI };

// Where two serialisations part, with a little of what comes before.
export function ecart(a, b) {
  let i = 0;
  while (i < a.length && a[i] === b[i]) i++;
  return `…${a.slice(Math.max(0, i - 300), i)}⟦ après rendus partiels : ${a.slice(i, i + 200)} ⟧⟦ rendu entier : ${b.slice(i, i + 200)} ⟧`;
}
