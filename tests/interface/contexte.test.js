import { test } from 'node:test';
import assert from 'node:assert/strict';
import { choisirLangue } from '../../interface/i18n/i18n.js';
import {
  planningVide, nouvellePersonne, nouveauProjet, nouvelleTache, placementJour, placementSemaine,
} from '../../interface/noyau/modele.js';
import { ajouterJours } from '../../interface/noyau/calendrier.js';
import { chargeJour, chargeSemaine } from '../../interface/noyau/charge.js';
import { nouvelleReunion } from '../../interface/noyau/reunions.js';
import { construireContexte, cleAlerte } from '../../interface/rendu/contexte.js';
import { texteAlerte, toutesLesAlertes } from '../../interface/noyau/alertes.js';
import { planningEquipe, JOUR, LUNDI } from '../fixtures/equipe.js';
import { deuxProjets } from './fixtures/deux-projets.js';

const titres = (liste) => liste.map((tache) => tache.titre);
const affichage = (autres = {}) => ({ vue: 'equipe', echelle: 'jour', debut: LUNDI, mode: 'postit', ...autres });


test('la liste des alertes porte pour chacune sa clé, son titre et son texte, dans les deux modes', () => {
  choisirLangue('fr');
  const planning = planningEquipe();
  // Des échéances passées sur une tâche ouverte sur deux : des alertes loin de la semaine affichée.
  planning.taches.forEach((tache, i) => { if (i % 2 === 0 && tache.statut !== 'fait') tache.echeance = ajouterJours(JOUR, -10); });
  const taches = new Map(planning.taches.map((tache) => [tache.id, tache]));
  const personnes = new Map(planning.personnes.map((p) => [p.id, p]));
  for (const mode of ['postit', 'calcule']) {
    const ctx = construireContexte(planning, affichage({ mode }), JOUR);
    assert.ok(ctx.alertes.length > 20, `${mode} : ${ctx.alertes.length} alertes`);
    const vues = ctx.alertes.map(({ cle, titre, texte }) => ({ cle, titre, texte }));
    assert.deepEqual(vues, ctx.alertes.map(({ alerte }) => ({
      cle: cleAlerte(alerte),
      titre: alerte.tache ? taches.get(alerte.tache).titre : personnes.get(alerte.personne).nom,
      texte: texteAlerte(planning, alerte),
    })), mode);
    assert.deepEqual(JSON.parse(JSON.stringify(ctx.alertes[0])), { ...vues[0], alerte: ctx.alertes[0].alerte }, 'une entrée se copie comme avant');
  }
});

test('avec un filtre de projets la liste des alertes perd les tâches cachées mais garde les surcharges', () => {
  choisirLangue('fr');
  const { planning, ana, banc, site } = deuxProjets();
  const cachee = nouvelleTache({ titre: 'Cachée', projet: site.id, personne: ana.id, placement: placementJour(JOUR), duree_h: 6, echeance: LUNDI });
  const vue = nouvelleTache({ titre: 'Vue', projet: banc.id, personne: ana.id, placement: placementJour(JOUR), duree_h: 3 });
  planning.taches.push(cachee, vue);
  const ctx = construireContexte(planning, affichage({ projets: new Set([banc.id]) }), JOUR);
  const codes = ctx.alertes.map((entree) => entree.alerte.code);
  assert.ok(codes.includes('SURCHARGE_JOUR'), codes.join());
  assert.ok(!ctx.alertes.some((entree) => entree.alerte.tache === cachee.id));
  assert.deepEqual(ctx.alertesDe(cachee.id).map((a) => a.code), ['ECHEANCE_DEPASSEE', 'APRES_ECHEANCE']);
  const surcharge = ctx.alertes.find((entree) => entree.alerte.code === 'SURCHARGE_JOUR');
  assert.equal(surcharge.titre, 'Ana Lopes');
  assert.equal(surcharge.cle, cleAlerte(surcharge.alerte));
  assert.match(surcharge.texte, /^Surcharge de Ana le mar\. 12/);
  // Without the filter the hidden task's alerts come back, deadlines first.
  const sans = construireContexte(planning, affichage(), JOUR);
  assert.equal(sans.alertes[0].titre, 'Cachée');
  assert.equal(sans.alertes[0].alerte.code, 'ECHEANCE_DEPASSEE');
});

test('la liste des alertes suit l’ordre des codes puis la date, sans les marques discrètes', () => {
  const planning = planningEquipe();
  const ctx = construireContexte(planning, affichage(), JOUR);
  const ordre = ['ECHEANCE_DEPASSEE', 'APRES_ECHEANCE', 'FIN_APRES_ECHEANCE', 'HORS_HORIZON', 'BLOQUEE',
    'DEPENDANCE', 'INDISPONIBLE', 'SURCHARGE_JOUR', 'SURCHARGE_SEMAINE', 'NON_AFFECTEE_PROCHE'];
  const rangs = ctx.alertes.map((entree) => ordre.indexOf(entree.alerte.code));
  assert.ok(rangs.every((r) => r >= 0));
  assert.deepEqual(rangs, [...rangs].sort((a, b) => a - b));
  for (let i = 1; i < ctx.alertes.length; i++) {
    const [a, b] = [ctx.alertes[i - 1].alerte, ctx.alertes[i].alerte];
    if (a.code === b.code) assert.ok((a.date ?? a.debut ?? '') <= (b.date ?? b.debut ?? ''), `${a.code} ${i}`);
  }
  const sansDuree = planning.taches.find((tache) => tache.duree_h === null && tache.statut !== 'fait');
  assert.ok(!ctx.alertesDe(sansDuree.id).some((a) => a.info));
  assert.ok(ctx.alertesDe(sansDuree.id, true).some((a) => a.code === 'SANS_DUREE'));
  assert.ok(!ctx.alertes.some((entree) => entree.alerte.info));
  const inesLundi = ctx.alertes.find((entree) => entree.alerte.code === 'INDISPONIBLE');
  assert.equal(inesLundi.titre, 'Relancer le fournisseur');
});

test('la liste des alertes est, dans les deux modes et sous chaque filtre, le tri stable par code puis par date des alertes gardées ; celles d’une tâche, dans leur ordre', () => {
  const planning = planningEquipe();
  planning.taches.forEach((tache, i) => { if (i % 3 === 0 && tache.statut !== 'fait') tache.echeance = ajouterJours(JOUR, -10); });
  const taches = new Map(planning.taches.map((tache) => [tache.id, tache]));
  const ordre = ['ECHEANCE_DEPASSEE', 'APRES_ECHEANCE', 'FIN_APRES_ECHEANCE', 'HORS_HORIZON', 'BLOQUEE',
    'DEPENDANCE', 'INDISPONIBLE', 'SURCHARGE_JOUR', 'SURCHARGE_SEMAINE', 'NON_AFFECTEE_PROCHE'];
  const rang = (alerte) => (ordre.includes(alerte.code) ? ordre.indexOf(alerte.code) : ordre.length);
  const quand = (alerte) => alerte.date ?? alerte.debut ?? '';
  let codes = new Set();
  for (const mode of ['postit', 'calcule']) {
    for (const filtres of [{}, { projets: [planning.projets[1].id, planning.projets[3].id] }, { masquerFaites: true }]) {
      const ctx = construireContexte(planning, affichage({ mode, ...filtres }), JOUR);
      const visible = (tache) => (!filtres.projets || filtres.projets.includes(tache.projet)) && !(filtres.masquerFaites && tache.statut === 'fait');
      const toutes = toutesLesAlertes(planning, JOUR, { calcul: ctx.calcul });
      const attendues = toutes.filter((a) => !a.info && (a.tache ? visible(taches.get(a.tache)) : a.personne !== undefined))
        .sort((a, b) => rang(a) - rang(b) || (quand(a) === quand(b) ? 0 : quand(a) < quand(b) ? -1 : 1));
      assert.deepEqual(ctx.alertes.map((entree) => entree.alerte), attendues, `${mode} ${JSON.stringify(filtres)}`);
      for (const tache of planning.taches) {
        const siennes = toutes.filter((a) => a.tache === tache.id);
        assert.deepEqual(ctx.alertesDe(tache.id, true), siennes);
        assert.deepEqual(ctx.alertesDe(tache.id), siennes.filter((a) => !a.info));
      }
      codes = new Set([...codes, ...attendues.map((a) => a.code)]);
    }
  }
  assert.ok(codes.size >= 7, [...codes].join());
});

test('les charges du contexte sont celles du calcul de charge, case par case', () => {
  const planning = planningEquipe();
  const ctx = construireContexte(planning, affichage(), JOUR);
  for (const personne of planning.personnes) {
    for (let i = 0; i < 14; i++) {
      const date = ajouterJours(LUNDI, i);
      assert.deepEqual(ctx.charge.jour(personne.id, date), chargeJour(planning, personne.id, date), `${personne.nom} ${date}`);
    }
    for (const semaine of [LUNDI, ajouterJours(LUNDI, 7), ajouterJours(LUNDI, 14)]) {
      assert.deepEqual(ctx.charge.semaine(personne.id, semaine), chargeSemaine(planning, personne.id, semaine), `${personne.nom} ${semaine}`);
    }
  }
});

test('en mode Calculé les charges viennent des heures posées et le jour ne dépasse jamais la capacité', () => {
  const planning = planningEquipe();
  const ctx = construireContexte(planning, affichage({ mode: 'calcule' }), JOUR);
  assert.equal(ctx.mode, 'calcule');
  assert.ok(ctx.calcul);
  for (const personne of planning.personnes) {
    let semaine = 0;
    for (let i = 0; i < 7; i++) {
      const date = ajouterJours(LUNDI, i);
      const charge = ctx.charge.jour(personne.id, date);
      assert.equal(charge.heures, ctx.calcul.heuresJour(personne.id, date));
      assert.ok(!charge.surcharge || charge.capacite === 0, `${personne.nom} ${date}`);
      semaine += charge.heures;
    }
    assert.equal(ctx.charge.semaine(personne.id, LUNDI).heures, semaine);
  }
  // The overloads of the Post-it mode are gone, the computed ends appear.
  const codes = new Set(ctx.alertes.map((entree) => entree.alerte.code));
  assert.ok(!codes.has('SURCHARGE_JOUR') && !codes.has('INDISPONIBLE'));
  assert.ok(codes.has('FIN_APRES_ECHEANCE'));
  const camille = planning.personnes[0];
  const longue = planning.taches.find((tache) => tache.titre === 'Campagne d\'essais longue durée');
  const { parts } = ctx.calcul.taches.get(longue.id);
  assert.ok(parts.length > 1);
  assert.ok(ctx.index.jour(camille.id, parts[0].date).includes(longue));
  parts.slice(1).forEach((part, i) => {
    const suite = ctx.index.suites(camille.id, part.date).find((s) => s.t === longue);
    assert.deepEqual([suite.rang, suite.nb, suite.heures], [i + 2, parts.length, part.heures]);
  });
});

test('le Kanban et le tableau de bord travaillent toujours sur les placements post-it', () => {
  const planning = planningEquipe();
  for (const autres of [{ vue: 'kanban' }, { tableau: true }]) {
    const ctx = construireContexte(planning, affichage({ mode: 'calcule', ...autres }), JOUR);
    assert.equal(ctx.calcul, null);
    assert.equal(ctx.mode, 'postit');
  }
  const tableau = construireContexte(planning, affichage({ tableau: true }), JOUR);
  assert.ok(tableau.indicateurs);
  assert.equal(tableau.indicateurs.periode.debut, LUNDI);
  assert.equal(construireContexte(planning, affichage(), JOUR).indicateurs, null);
  const semaine = construireContexte(planning, affichage({ tableau: true, echelle: 'semaine' }), JOUR);
  assert.equal(semaine.indicateurs.periode.fin, ajouterJours(LUNDI, 27));
});

test('la recherche : rien pour des espaces, sinon les tâches visibles, datées d’abord par début puis par titre', () => {
  choisirLangue('fr');
  const { planning, ana, banc, site } = deuxProjets();
  planning.taches.push(
    nouvelleTache({ titre: 'Essai tardif', projet: banc.id, personne: ana.id, placement: placementJour('2026-05-20') }),
    nouvelleTache({ titre: 'Essai sans date', projet: banc.id }),
    nouvelleTache({ titre: 'Essai b', projet: banc.id, personne: ana.id, placement: placementSemaine(LUNDI) }),
    nouvelleTache({ titre: 'Essai a', projet: banc.id, personne: ana.id, placement: placementJour(LUNDI) }),
    nouvelleTache({ titre: 'Essai caché', projet: site.id, personne: ana.id, placement: placementJour(LUNDI) }),
  );
  assert.equal(construireContexte(planning, affichage({ recherche: '   ' }), JOUR).recherche, null);
  const ctx = construireContexte(planning, affichage({ recherche: 'essai', projets: [banc.id] }), JOUR);
  assert.equal(ctx.recherche.texte, 'essai');
  assert.equal(ctx.recherche.trouvees.size, 5);
  assert.deepEqual(titres(ctx.recherche.resultats), ['Essai a', 'Essai b', 'Essai tardif', 'Essai sans date']);
});

test('les changements depuis la réunion suivent le filtre, repères compris', () => {
  choisirLangue('fr');
  const { planning, ana, banc, site } = deuxProjets();
  const a = nouvelleTache({ titre: 'A', projet: banc.id });
  const b = nouvelleTache({ titre: 'B', projet: site.id });
  const c = nouvelleTache({ titre: 'C', projet: site.id });
  planning.taches.push(a, b, c);
  const reunion = nouvelleReunion(planning, 'Réunion du 11 mai', LUNDI, '09:00');
  planning.reunions.push(reunion);
  a.personne = ana.id;
  a.placement = placementJour(JOUR);
  b.statut = 'fait';
  planning.taches.splice(planning.taches.indexOf(c), 1);
  planning.taches.push(nouvelleTache({ titre: 'D', projet: site.id }));

  const tout = construireContexte(planning, affichage({ reunion, reperes: true }), JOUR);
  assert.equal(tout.changements.nombre, 4);
  assert.equal(tout.changements.reunion, reunion);
  assert.deepEqual(tout.reperes.get(a.id), ['planifiée', 'réaffectée']);

  const filtre = construireContexte(planning, affichage({ reunion, projets: new Set([banc.id]) }), JOUR);
  assert.equal(filtre.changements.nombre, 1);
  assert.deepEqual(filtre.changements.supprimees, []);
  assert.deepEqual(filtre.changements.terminees, []);
  assert.equal(filtre.reperes, null);
  const site2 = construireContexte(planning, affichage({ reunion, projets: new Set([site.id]) }), JOUR);
  assert.deepEqual(site2.changements.supprimees.map((e) => e.titre), ['C']);
  assert.equal(site2.changements.nombre, 3);
  assert.equal(construireContexte(planning, affichage(), JOUR).changements, null);
});

test('masquer les tâches faites les retire des cases et des listes', () => {
  const { planning, ana, banc } = deuxProjets();
  planning.taches.push(
    nouvelleTache({ titre: 'Faite', projet: banc.id, personne: ana.id, placement: placementJour(JOUR), statut: 'fait', statut_depuis: JOUR }),
    nouvelleTache({ titre: 'Ouverte', projet: banc.id, personne: ana.id, placement: placementJour(JOUR) }),
    nouvelleTache({ titre: 'Faite sans date', projet: banc.id, statut: 'fait' }),
  );
  const ctx = construireContexte(planning, affichage({ masquerFaites: true }), JOUR);
  assert.deepEqual(titres(ctx.index.jour(ana.id, JOUR)), ['Ouverte']);
  assert.deepEqual(ctx.afaire, []);
  assert.equal(titres(construireContexte(planning, affichage(), JOUR).afaire)[0], 'Faite sans date');
});

test('construire le contexte ne touche pas au planning et redonne le même résultat', () => {
  const planning = planningEquipe();
  const avant = JSON.stringify(planning);
  const choix = affichage({ mode: 'calcule', recherche: 'banc', selection: planning.taches[0].id });
  const un = construireContexte(planning, choix, JOUR);
  const deux = construireContexte(planning, choix, JOUR);
  assert.equal(JSON.stringify(planning), avant);
  assert.deepEqual(un.alertes, deux.alertes);
  assert.deepEqual(titres(un.afaire), titres(deux.afaire));
  assert.equal(un.selection, planning.taches[0].id);
  assert.equal(un.taches.get(planning.taches[5].id), planning.taches[5]);
  assert.deepEqual(un.affichage, {
    vue: 'equipe', echelle: 'jour', debut: LUNDI, personneVue: null, projets: null, personneKanban: null, tableau: false,
  });
});
