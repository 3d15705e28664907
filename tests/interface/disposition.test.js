import { test } from 'node:test';
import assert from 'node:assert/strict';
import { choisirLangue } from '../../interface/i18n/i18n.js';
import {
  planningVide, nouvellePersonne, nouveauProjet, nouvelleTache, placementJour, placementSemaine,
} from '../../interface/noyau/modele.js';
import { calculer } from '../../interface/noyau/calcul.js';
import { joursAffiches } from '../../interface/noyau/affichage.js';
import {
  trierTaches, indexer, indexerCalcule, colonnesDe, indisponibiliteEquipe, cleAlerte, ORDRE_ALERTES,
  optionsVersTache, optionsVersAlerte, evidenceDe,
} from '../../interface/rendu/disposition.js';
import { deuxProjets } from './fixtures/deux-projets.js';
import { planningEquipe, JOUR, LUNDI } from '../fixtures/equipe.js';
import { ajouterJours, joursDe } from '../../interface/noyau/calendrier.js';

const tous = () => true;

const petitPlanning = deuxProjets;

const titres = (liste) => liste.map((tache) => tache.titre);

test('l’ordre d’une case : rang manuel, puis priorité, échéance et titre', () => {
  choisirLangue('fr');
  const t = (titre, champs = {}) => nouvelleTache({ titre, projet: 'j-x', ...champs });
  const cas = [
    ['une tâche rangée passe avant toute priorité', [t('Sans rang', { priorite: 'haute' }), t('Rangée', { priorite: 'basse', ordre: 0 })], ['Rangée', 'Sans rang']],
    ['les rangs se suivent', [t('B', { ordre: 5 }), t('A', { ordre: 2 })], ['A', 'B']],
    ['basse avant sans priorité', [t('Sans', { priorite: null }), t('Basse', { priorite: 'basse' })], ['Basse', 'Sans']],
    ['haute, moyenne, basse', [t('b', { priorite: 'basse' }), t('h', { priorite: 'haute' }), t('m')], ['h', 'm', 'b']],
    ['l’échéance la plus proche d’abord, sans échéance en dernier',
      [t('Sans'), t('Tard', { echeance: '2026-06-01' }), t('Tôt', { echeance: '2026-05-20' })], ['Tôt', 'Tard', 'Sans']],
    ['les titres selon la langue, accents compris', [t('Zinc'), t('Étalonner'), t('Essai')], ['Essai', 'Étalonner', 'Zinc']],
  ];
  for (const [nom, liste, attendu] of cas) {
    const avant = [...liste];
    assert.deepEqual(titres(trierTaches(liste)), attendu, nom);
    assert.deepEqual(liste, avant, `${nom} : la liste donnée reste telle quelle`);
  }
});

test('l’index range chaque tâche sous sa personne et sous son projet, une case vide donne une liste vide', () => {
  const { planning, ana, banc, site } = petitPlanning();
  const lundi = '2026-03-09';
  const jour = nouvelleTache({ titre: 'Jour', projet: banc.id, personne: ana.id, placement: placementJour('2026-03-10') });
  const semaine = nouvelleTache({ titre: 'Semaine', projet: banc.id, personne: ana.id, placement: placementSemaine(lundi) });
  const vendredi = nouvelleTache({ titre: 'Vendredi', projet: site.id, personne: ana.id, placement: placementJour('2026-03-13'), priorite: 'basse' });
  const libre = nouvelleTache({ titre: 'Libre', projet: site.id, priorite: 'haute' });
  const libre2 = nouvelleTache({ titre: 'Autre', projet: banc.id });
  planning.taches.push(semaine, vendredi, jour, libre, libre2);
  const index = indexer(planning, tous);
  assert.deepEqual(titres(index.jour(ana.id, '2026-03-10')), ['Jour']);
  assert.deepEqual(titres(index.jour(banc.id, '2026-03-10')), ['Jour']);
  assert.deepEqual(titres(index.bande(ana.id, lundi)), ['Semaine']);
  // Week scale: by the day of placement, the "in the week" task after Friday's.
  assert.deepEqual(titres(index.semaine(ana.id, lundi)), ['Jour', 'Vendredi', 'Semaine']);
  assert.deepEqual(titres(index.semaine(site.id, lundi)), ['Vendredi']);
  assert.deepEqual(titres(index.afaire()), ['Libre', 'Autre']);
  assert.deepEqual(titres(index.afaire(banc.id)), ['Autre']);
  for (const vide of [index.jour(ana.id, '2026-03-11'), index.bande(site.id, lundi), index.afaire('j-inconnu'), index.suites(ana.id, '2026-03-10')]) {
    assert.deepEqual(vide, []);
  }
});

test('l’index ne garde que les tâches visibles', () => {
  const { planning, ana, banc, site } = petitPlanning();
  planning.taches.push(
    nouvelleTache({ titre: 'Cachée', projet: site.id, personne: ana.id, placement: placementJour('2026-03-10') }),
    nouvelleTache({ titre: 'Vue', projet: banc.id, personne: ana.id, placement: placementJour('2026-03-10') }),
    nouvelleTache({ titre: 'Cachée aussi', projet: site.id }),
  );
  const index = indexer(planning, (tache) => tache.projet === banc.id);
  assert.deepEqual(titres(index.jour(ana.id, '2026-03-10')), ['Vue']);
  assert.deepEqual(index.afaire(), []);
});

test('en mode Calculé une tâche étalée jeudi, vendredi et lundi montre sa suite 3/3 dans la semaine suivante', () => {
  const { planning, ana, banc } = petitPlanning();
  const longue = nouvelleTache({ titre: 'Longue', projet: banc.id, personne: ana.id, placement: placementJour('2026-03-05'), duree_h: 16 });
  const semaine = nouvelleTache({ titre: 'Dans la semaine', projet: banc.id, personne: ana.id, placement: placementSemaine('2026-03-09'), duree_h: 2 });
  planning.taches.push(longue, semaine);
  const calcul = calculer(planning, '2026-03-02');
  const index = indexerCalcule(planning, tous, calcul);
  assert.deepEqual(titres(index.jour(ana.id, '2026-03-05')), ['Longue']);
  assert.deepEqual(index.suites(ana.id, '2026-03-06').map(({ t, rang, nb, heures }) => [t.titre, rang, nb, heures]), [['Longue', 2, 3, 7]]);
  assert.deepEqual(index.suites(banc.id, '2026-03-09').map(({ rang, nb, heures }) => [rang, nb, heures]), [[3, 3, 2]]);
  assert.deepEqual(titres(index.semaine(ana.id, '2026-03-02')), ['Longue']);
  assert.deepEqual(index.suitesSemaine(ana.id, '2026-03-02'), []);
  assert.deepEqual(index.suitesSemaine(ana.id, '2026-03-09').map(({ t, rang, nb }) => [t.titre, rang, nb]), [['Longue', 3, 3]]);
  // The "in the week" task is laid day by day: it sits on Monday, never in the strip.
  assert.deepEqual(index.bande(ana.id, '2026-03-09'), []);
  assert.deepEqual(titres(index.semaine(ana.id, '2026-03-09')), ['Dans la semaine']);
  assert.deepEqual(titres(index.jour(ana.id, '2026-03-09')), ['Dans la semaine']);
});

test('en mode Calculé une tâche sans durée se montre sur son jour de départ, et les semaines suivent le début calculé', () => {
  const { planning, ana, banc } = petitPlanning();
  planning.taches.push(
    nouvelleTache({ titre: 'Tard', projet: banc.id, personne: ana.id, placement: placementJour('2026-03-12'), duree_h: 1 }),
    nouvelleTache({ titre: 'Sans durée', projet: banc.id, personne: ana.id, placement: placementJour('2026-03-10') }),
    nouvelleTache({ titre: 'À faire un jour', projet: banc.id }),
  );
  const index = indexerCalcule(planning, tous, calculer(planning, '2026-03-09'));
  assert.deepEqual(titres(index.jour(ana.id, '2026-03-10')), ['Sans durée']);
  assert.deepEqual(titres(index.semaine(ana.id, '2026-03-09')), ['Sans durée', 'Tard']);
  assert.deepEqual(titres(index.afaire(banc.id)), ['À faire un jour']);
});

test('en mode Calculé l’index fait pour la période affichée donne les mêmes listes que l’index entier, dedans comme dehors', () => {
  const planning = planningEquipe();
  const [camille] = planning.personnes;
  const projet = planning.projets[0].id;
  // Long tasks across each edge of the periods: begun the week before, or running on after them.
  planning.taches.push(
    nouvelleTache({ titre: 'Commencée avant', projet, personne: camille.id, placement: placementJour(ajouterJours(LUNDI, -3)), duree_h: 40 }),
    nouvelleTache({ titre: 'Finit après', projet, personne: camille.id, placement: placementJour(ajouterJours(LUNDI, 25)), duree_h: 60 }),
  );
  const calcul = calculer(planning, JOUR);
  const entier = indexerCalcule(planning, tous, calcul);
  const lignes = [...planning.personnes.map((p) => p.id), ...planning.projets.map((p) => p.id)];
  const vu = (index, debut, jours) => lignes.map((ligne) => joursDe(debut, jours).map((date) => [
    index.jour(ligne, date), index.suites(ligne, date), index.semaine(ligne, date), index.suitesSemaine(ligne, date),
  ]));
  let pieces = 0;
  for (const debut of [LUNDI, ajouterJours(LUNDI, 7), ajouterJours(LUNDI, -7)]) {
    for (const echelle of ['jour', 'semaine']) {
      const jours = joursAffiches(echelle);
      const limite = indexerCalcule(planning, tous, calcul, { debut, fin: ajouterJours(debut, jours - 1) });
      const attendu = vu(entier, debut, jours);
      assert.deepEqual(vu(limite, debut, jours), attendu, `${echelle} du ${debut}`);
      pieces += attendu.flat(3).length;
      // Outside the period, the answers are those of the whole index too.
      for (const autre of [ajouterJours(debut, jours), ajouterJours(debut, -7)]) {
        assert.deepEqual(vu(limite, autre, 7), vu(entier, autre, 7), `hors de la période du ${debut}, semaine du ${autre}`);
      }
    }
  }
  assert.ok(pieces > 100, `la comparaison porte sur ${pieces} entrées`);
});

test('colonnes, jours affichés et jours de repos de l’équipe', () => {
  assert.deepEqual(colonnesDe('jour', '2026-12-28'), ['2026-12-28', '2026-12-29', '2026-12-30', '2026-12-31', '2027-01-01', '2027-01-02', '2027-01-03']);
  assert.deepEqual(colonnesDe('semaine', '2026-12-28'), ['2026-12-28', '2027-01-04', '2027-01-11', '2027-01-18']);
  assert.equal(joursAffiches('jour'), 7);
  assert.equal(joursAffiches('semaine'), 28);

  choisirLangue('fr');
  const { planning, ana } = petitPlanning();
  ana.jours_travailles = [1, 2, 3, 4, 5, 6];
  planning.reglages.equipe.feries_ajoutes.push({ date: '2026-05-15', nom: 'Pont' });
  assert.deepEqual(indisponibiliteEquipe(planning, '2026-05-14'), { type: 'ferie', nom: 'Ascension' });
  assert.deepEqual(indisponibiliteEquipe(planning, '2026-05-15'), { type: 'ferie', nom: 'Pont' });
  // A person who works Saturdays does not make it a team working day.
  assert.deepEqual(indisponibiliteEquipe(planning, '2026-05-16'), { type: 'repos' });
  assert.equal(indisponibiliteEquipe(planning, '2026-05-13'), null);
  choisirLangue('en');
  assert.deepEqual(indisponibiliteEquipe(planning, '2026-05-14'), { type: 'ferie', nom: 'Ascension Day' });
  choisirLangue('fr');
});

test('la clé d’une alerte joint ses six éléments, un absent donnant un morceau vide', () => {
  assert.equal(cleAlerte({ code: 'SURCHARGE_JOUR', personne: 'p-1', date: '2026-03-10', heures: 9 }), 'SURCHARGE_JOUR||p-1|2026-03-10||');
  assert.equal(cleAlerte({ code: 'DEPENDANCE', tache: 't-1', dep: 't-2', motif: 'avant' }), 'DEPENDANCE|t-1||||t-2');
  assert.equal(ORDRE_ALERTES[0], 'ECHEANCE_DEPASSEE');
  assert.equal(ORDRE_ALERTES.at(-1), 'NON_AFFECTEE_PROCHE');
});

test('aller vers une tâche ou une alerte : sa semaine, une vue qui la montre, un filtre qui la garde', () => {
  const p = planningVide('Aller vers');
  const ana = nouvellePersonne({ nom: 'Ana' });
  const projet = nouveauProjet({ nom: 'Moteur', code: 'MOT' });
  p.personnes.push(ana);
  p.projets.push(projet);
  const jeudi = nouvelleTache({ titre: 'Jeudi', projet: projet.id, personne: ana.id, placement: placementJour('2026-12-17') });
  const semaine = nouvelleTache({ titre: 'Semaine', projet: projet.id, personne: ana.id, placement: placementSemaine('2027-01-04') });
  const aPlanifier = nouvelleTache({ titre: 'À planifier', projet: projet.id });
  const faite = nouvelleTache({ titre: 'Faite', projet: projet.id, personne: ana.id, statut: 'fait', placement: placementJour('2026-11-02') });
  p.taches.push(jeudi, semaine, aPlanifier, faite);
  const options = (champs) => ({ vue: 'equipe', projets: null, personneVue: 'p-autre', ...champs });
  const autre = new Set(['j-autre']);
  // [cas, options, tâche, changements attendus]
  const versTache = [
    ['dans l’équipe : sa semaine', options(), jeudi, { tableau: false, debut: '2026-12-14' }],
    ['une tâche de la semaine', options(), semaine, { tableau: false, debut: '2027-01-04' }],
    ['à planifier : la période ne bouge pas', options(), aPlanifier, { tableau: false }],
    ['un filtre qui l’écarte est levé', options({ projets: autre }), jeudi, { tableau: false, debut: '2026-12-14', projets: null }],
    ['un filtre qui la garde reste', options({ projets: new Set([projet.id]) }), jeudi, { tableau: false, debut: '2026-12-14' }],
    ['la vue d’une personne passe à la sienne', options({ vue: 'personne' }), jeudi, { tableau: false, debut: '2026-12-14', personneVue: ana.id }],
    ['le Kanban la montre : il reste', options({ vue: 'kanban' }), jeudi, { tableau: false, debut: '2026-12-14' }],
    ['faite depuis longtemps, le Kanban ne la montre plus', options({ vue: 'kanban' }), faite, { tableau: false, vue: 'equipe', debut: '2026-11-02' }],
  ];
  for (const [nom, o, tache, attendu] of versTache) assert.deepEqual(optionsVersTache(o, p, tache, '2026-12-22'), attendu, nom);

  const versAlerte = [
    ['une alerte de tâche', options({ vue: 'projet' }), { code: 'ECHEANCE_DEPASSEE', tache: jeudi.id }, jeudi,
      { tableau: false, debut: '2026-12-14' }],
    ['une surcharge d’un jour, depuis un projet : l’équipe', options({ vue: 'projet' }),
      { code: 'SURCHARGE_JOUR', personne: ana.id, date: '2026-12-23' }, null, { tableau: false, vue: 'equipe', debut: '2026-12-21' }],
    ['une surcharge de semaine, depuis le Kanban', options({ vue: 'kanban' }),
      { code: 'SURCHARGE_SEMAINE', personne: ana.id, debut: '2027-01-04' }, null, { tableau: false, vue: 'equipe', debut: '2027-01-04' }],
    ['depuis la vue d’une personne : la sienne', options({ vue: 'personne' }),
      { code: 'SURCHARGE_JOUR', personne: ana.id, date: '2026-12-23' }, null, { tableau: false, debut: '2026-12-21', personneVue: ana.id }],
    ['une tâche filtrée', options({ projets: autre }), { code: 'BLOQUEE', tache: aPlanifier.id }, aPlanifier, { tableau: false, projets: null }],
  ];
  for (const [nom, o, alerte, tache, attendu] of versAlerte) {
    assert.deepEqual(optionsVersAlerte(o, p, alerte), { tache, changees: attendu }, nom);
  }
  assert.deepEqual(evidenceDe({ cle: 'k', titre: 'T', texte: 'x', alerte: { code: 'SURCHARGE_JOUR', personne: ana.id, date: '2026-12-23' } }),
    { cle: 'k', titre: 'T', texte: 'x', tache: null, personne: ana.id, date: '2026-12-23', debut: null });
});
