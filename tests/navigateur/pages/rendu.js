// Test page script: draws one view of a planning handed over by the test, with the
// application's own modules, inside the application's page skeleton.
import { choisirLangue } from '/i18n/i18n.js';
import { construireContexte } from '/rendu/contexte.js';
import { rendreGrille, rendreResume } from '/rendu/grille.js';
import { traduirePage, textePeriode } from '/rendu/textes.js';

function marquerBarre(affichage) {
  for (const [attribut, valeur] of [['data-vue', affichage.vue], ['data-echelle', affichage.echelle ?? 'jour'], ['data-mode', affichage.mode ?? 'postit']]) {
    for (const bouton of document.querySelectorAll(`[${attribut}]`)) {
      bouton.classList.toggle('actif', bouton.getAttribute(attribut) === valeur);
    }
  }
  const periode = document.getElementById('periode');
  if (periode) periode.textContent = textePeriode(affichage);
  const nom = document.getElementById('nom-planning');
  return nom;
}

function dessiner(planning, affichage, jour, options) {
  const ctx = construireContexte(planning, affichage, jour);
  ctx.lectureSeule = Boolean(options.lectureSeule);
  const contenu = [];
  if (affichage.vue === 'personne' && !affichage.tableau) {
    const personne = ctx.personnes.get(affichage.personneVue);
    if (personne) contenu.push(rendreResume(ctx, personne));
  }
  contenu.push(rendreGrille(ctx));
  document.getElementById('plateau').replaceChildren(...contenu);
  return ctx;
}

window.essai = {
  afficher(planning, affichage, jour, options = {}) {
    choisirLangue(options.langue ?? 'fr');
    traduirePage(document);
    const nom = marquerBarre(affichage);
    if (nom) nom.textContent = planning.nom;
    document.getElementById('panneau').hidden = !options.panneau;
    document.body.classList.toggle('presentation', Boolean(options.presentation));
    const ctx = dessiner(planning, affichage, jour, options);
    document.getElementById('nb-alertes').textContent = String(ctx.alertes.length);
    document.getElementById('nb-afaire').textContent = String(ctx.afaire.length);
    return { alertes: ctx.alertes.length, afaire: ctx.afaire.length };
  },

  // Times of `fois` full renders (context and drawing), and of the same with the layout forced.
  mesurer(planning, affichage, jour, fois) {
    choisirLangue('fr');
    const plateau = document.getElementById('plateau');
    const rendus = [];
    const avecMiseEnPage = [];
    for (let i = 0; i < fois; i++) {
      const debut = performance.now();
      dessiner(planning, affichage, jour, {});
      const dessine = performance.now();
      void plateau.offsetHeight;
      const fin = performance.now();
      rendus.push(dessine - debut);
      avecMiseEnPage.push(fin - debut);
    }
    return { rendus, avecMiseEnPage };
  },
};

document.documentElement.setAttribute('data-pret', 'oui');
