// The dashboard: the figures of the render context laid out as tiles, bars and a table. An
// overload is told by a text and a sign as well as by its colour.
import { t, nombre } from '../i18n/i18n.js';
import { el, classes } from './dom.js';
import { avatar } from './postit.js';
import { court, heuresTexte, intervalle } from './textes.js';

const pourcent = (taux) => t('tab.pourcent', { n: Math.round(taux * 100) });

// A fill from 0 to `echelle`; above 1 a mark shows where 100 % lies.
function barre(valeur, { echelle = 1, libelle, alerte = false, petite = false }) {
  const part = Math.max(0, Math.min(valeur, echelle)) / echelle;
  return el('span', { class: classes('mesure', alerte && 'alerte', petite && 'petite'), role: 'img', 'aria-label': libelle, title: libelle },
    el('span', { class: 'mesure-rempli', style: { '--part': `${Math.round(part * 1000) / 10}%` } }),
    echelle > 1 && el('span', { class: 'mesure-repere', style: { '--repere': `${Math.round(1000 / echelle) / 10}%` } }));
}

function tuile({ titre, valeur, detail, etat = null, action = null, infobulle = null }) {
  const contenu = [
    el('span', { class: 'tuile-titre' }, titre),
    el('span', { class: 'tuile-valeur' }, valeur),
    el('span', { class: 'tuile-detail' }, detail),
  ];
  const classe = classes('tuile-tableau', etat && `etat-${etat}`);
  return action
    ? el('button', { type: 'button', class: classe, 'data-action': action, title: infobulle }, contenu)
    : el('div', { class: classe }, contenu);
}

function tuiles(figures) {
  const { totaux, echeances } = figures;
  return el('div', { class: 'tuiles' },
    tuile({ titre: t('tab.ouvertes'), valeur: String(totaux.ouvertes), detail: t('tab.prevues', { h: heuresTexte(totaux.heuresOuvertes) }) }),
    tuile({
      titre: t('tab.enRetard'),
      valeur: String(totaux.enRetard),
      detail: t(totaux.enRetard > 0 ? 'tab.echeanceDepassee' : 'tab.aucune'),
      etat: totaux.enRetard > 0 ? 'alerte' : 'ok',
      action: totaux.enRetard > 0 ? 'tableau-alertes' : null,
      infobulle: totaux.enRetard > 0 ? t('tab.voirAlertes') : null,
    }),
    tuile({
      titre: t('tab.bloquees'),
      valeur: String(totaux.bloquees),
      detail: t(totaux.bloquees > 0 ? 'tab.aDebloquer' : 'tab.aucune'),
      etat: totaux.bloquees > 0 ? 'attention' : null,
    }),
    tuile({ titre: t('tab.sansDate'), valeur: String(totaux.sansDate), detail: t('tab.aPlanifier') }),
    tuile({
      titre: t('tab.echeancesTenues'),
      valeur: echeances.taux === null ? '—' : pourcent(echeances.taux),
      detail: echeances.finies > 0 ? t('tab.aTemps', { a: echeances.aTemps, n: echeances.finies }) : t('tab.aucuneFinie'),
    }),
    tuile({ titre: t('tab.faites'), valeur: String(totaux.faites), detail: t('tab.auTotal') }));
}

function section(titre, sousTitre, ...contenu) {
  return el('section', { class: 'section-tableau' },
    el('header', {}, el('h2', {}, titre), sousTitre && el('span', { class: 'sous-titre' }, sousTitre)),
    ...contenu);
}

function sectionCharge(ctx, figures) {
  const lignes = figures.charge.filter((ligne) => ctx.personnes.has(ligne.id));
  const sous = intervalle(figures.periode.debut, figures.periode.fin);
  if (lignes.length === 0) return section(t('tab.chargeParPersonne'), sous, el('p', { class: 'vide' }, t('tab.aucunePersonne')));
  return section(t('tab.chargeParPersonne'), sous, el('div', { class: 'lignes-tableau' }, lignes.map((ligne) => {
    const personne = ctx.personnes.get(ligne.id);
    const { heures, capacite, taux, surcharge } = ligne.charge ?? ligne;
    const texte = capacite > 0
      ? `${nombre(heures)} / ${nombre(capacite)} h · ${pourcent(taux ?? heures / capacite)}`
      : t('tab.pasDisponible', { h: nombre(heures) });
    const remplissage = capacite > 0 ? heures / capacite : heures > 0 ? 1.5 : 0;
    const dit = `${surcharge ? '▲ ' : ''}${texte}`;
    return el('div', { class: classes('ligne-tableau', surcharge && 'alerte') },
      el('button', {
        type: 'button', class: 'nom-tableau', 'data-action': 'tableau-personne', 'data-valeur': personne.id,
        title: t('tab.voirPlanningDe', { nom: personne.nom }),
      }, avatar(personne), el('span', {}, personne.nom)),
      barre(remplissage, { echelle: 1.5, libelle: `${personne.nom}${t('ponct.deuxPoints')}${dit}`, alerte: surcharge }),
      el('span', { class: classes('valeur-tableau', surcharge && 'alerte') }, dit));
  })));
}

function sectionAvancement(ctx, figures) {
  const titre = t('tab.avancement');
  const sous = t('tab.avancementSous');
  if (figures.projets.length === 0) return section(titre, sous, el('p', { class: 'vide' }, t('tab.aucunProjet')));
  return section(titre, sous, el('div', { class: 'lignes-tableau' }, figures.projets.map((ligne) => {
    const projet = ctx.projets.get(ligne.id);
    const nom = projet ? projet.nom : '?';
    const part = ligne.total > 0 ? ligne.faites / ligne.total : 0;
    return el('div', { class: 'ligne-tableau' },
      el('button', {
        type: 'button', class: 'nom-tableau', 'data-action': 'tableau-projet', 'data-valeur': ligne.id,
        title: t('tab.voirProjet', { nom }),
      }, el('span', { class: 'point-projet', style: { '--couleur': projet ? projet.couleur : '#dcdcdc' } }), el('span', {}, nom)),
      barre(part, { libelle: t('tab.partFaites', { nom, p: pourcent(part) }) }),
      el('span', { class: 'valeur-tableau' },
        `${ligne.faites} / ${t('tab.nTaches', { n: ligne.total })} · ${nombre(ligne.heuresFaites)} / ${nombre(ligne.heuresTotal)} h`,
        ligne.enRetard > 0 && el('span', { class: 'retard' }, t('tab.nEnRetard', { n: ligne.enRetard }))));
  })));
}

function listeRetards(titre, entrees, action, nomDe, suite = null) {
  return el('div', { class: 'liste-retards' },
    el('h3', {}, titre),
    entrees.length === 0
      ? el('p', { class: 'vide' }, t('tab.aucunRetard'))
      : el('ul', {}, entrees.map(({ id, n }) => el('li', {},
        el('button', { type: 'button', class: 'lien', 'data-action': action, 'data-valeur': id }, nomDe(id)),
        el('span', { class: 'compte' }, t('tab.nTaches', { n }))))),
    suite);
}

function sectionRetards(ctx, figures) {
  const { parPersonne, parProjet, sansPersonne } = figures.retards;
  return section(t('tab.tachesRetard'), t('tab.tachesRetardSous'), el('div', { class: 'deux-listes' },
    listeRetards(t('tab.parPersonne'), parPersonne, 'tableau-personne', (id) => ctx.personnes.get(id)?.nom ?? '?',
      sansPersonne > 0 && el('p', { class: 'discret' }, t('tab.sansPersonne', { n: sansPersonne }))),
    listeRetards(t('tab.parProjet'), parProjet, 'tableau-projet', (id) => ctx.projets.get(id)?.nom ?? '?')));
}

function sectionEvolution(ctx, figures) {
  const titre = t('tab.evolution');
  if (ctx.planning.reunions.length === 0) return section(titre, null, el('p', { class: 'vide' }, t('tab.pasDeReunion')));
  const lignes = figures.evolution;
  const colonnes = [
    ['ouvertes', t('tab.col.ouvertes'), t('tab.lib.ouvertes')],
    ['faites', t('tab.faites'), t('tab.lib.faites')],
    ['enRetard', t('tab.enRetard'), t('tab.lib.retard')],
  ];
  const maxima = Object.fromEntries(colonnes.map(([cle]) => [cle, Math.max(1, ...lignes.map((ligne) => ligne[cle]))]));
  return section(titre, t('tab.evolutionSous'), el('table', { class: 'evolution' },
    el('thead', {}, el('tr', {}, el('th', { scope: 'col' }, t('tab.col.reunion')), colonnes.map(([, entete]) => el('th', { scope: 'col' }, entete)))),
    el('tbody', {}, lignes.map((ligne) => {
      const nom = ligne.id === null ? ligne.nom : `${ligne.nom} ${court(ligne.date)}`;
      return el('tr', { class: classes(ligne.id === null && 'aujourdhui') },
        el('th', { scope: 'row' }, nom),
        colonnes.map(([cle, , libelle]) => el('td', {},
          el('span', { class: 'nombre' }, String(ligne[cle])),
          barre(ligne[cle] / maxima[cle], {
            petite: true, alerte: cle === 'enRetard' && ligne[cle] > 0, libelle: `${ligne.nom}${t('ponct.deuxPoints')}${ligne[cle]} ${libelle}`,
          }))));
    }))));
}

export function rendreTableau(ctx) {
  const figures = ctx.indicateurs;
  const filtre = ctx.affichage.projets !== null && ctx.affichage.projets !== undefined;
  return el('div', { class: 'tableau' },
    el('header', { class: 'tableau-entete' },
      el('div', {},
        el('h1', {}, t('tab.titre')),
        el('p', { class: 'discret' }, `${t(filtre ? 'tab.projetsFiltres' : 'tab.tousProjets')}${t('tab.chiffresAu', { d: court(ctx.jour) })}`)),
      el('button', { type: 'button', class: 'bouton', 'data-action': 'fermer-tableau' }, t('tab.revenir'))),
    figures && [
      tuiles(figures),
      el('div', { class: 'sections-tableau' },
        sectionCharge(ctx, figures),
        sectionAvancement(ctx, figures),
        sectionRetards(ctx, figures),
        sectionEvolution(ctx, figures)),
    ]);
}
