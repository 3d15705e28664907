import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { lirePlanning, validerPlanning, ecrirePlanning } from '../../interface/noyau/validation.js';
import { recalerDemonstration } from '../../interface/noyau/demonstration.js';
import {
  ajouterJours, debutSemaine, ecartJours, estDateValide, indisponibilite, jourSemaine, reglagesEffectifs,
} from '../../interface/noyau/calendrier.js';

const DOSSIER = fileURLToPath(new URL('../../demonstrations/', import.meta.url));
const GENERATEUR = fileURLToPath(new URL('../../outils/demonstrations.js', import.meta.url));

const ostrel = (dossier) => readdirSync(dossier).filter((nom) => nom.endsWith('.ostrel')).sort();
const DEMOS = ostrel(DOSSIER).map((nom) => {
  const texte = readFileSync(path.join(DOSSIER, nom), 'utf8');
  return { nom, texte, lu: lirePlanning(texte) };
});

const debutDe = (placement) => (placement.type === 'jour' ? placement.date : placement.debut);

test('chaque démonstration livrée se lit sans conversion, porte son lundi de référence et se réécrit octet pour octet', () => {
  assert.ok(DEMOS.length >= 2, `démonstrations trouvées : ${DEMOS.map((d) => d.nom).join(', ')}`);
  for (const { nom, texte, lu } of DEMOS) {
    assert.equal(lu.ok, true, `${nom} : ${lu.erreur}`);
    assert.equal(lu.convertiDepuis, undefined, nom);
    assert.ok(estDateValide(lu.planning.demonstration), nom);
    assert.equal(jourSemaine(lu.planning.demonstration), 1, nom);
    assert.equal(ecrirePlanning(lu.planning), texte, nom);
  }
});

// What each file is meant to show a newcomer.
const CONTENUS = [
  { nom: 'Démonstration - atelier.ostrel', feries: 'FR', personnes: 8, projets: 5, taches: [70, 100], reunions: 2, champs: ['Responsable', "Numéro d'OF"] },
  { nom: 'Demonstration - design studio.ostrel', feries: 'DE', personnes: 4, projets: 3, taches: [25, 40], reunions: 1, champs: ['Manager', 'Work order no.'] },
];

test('les démonstrations montrent une équipe complète : temps partiel, absences, fermeture, tâches de tous états, réunions', () => {
  for (const attendu of CONTENUS) {
    const demo = DEMOS.find((d) => d.nom === attendu.nom);
    assert.ok(demo, `${attendu.nom} manque`);
    const p = demo.lu.planning;
    const taches = p.taches;
    assert.equal(p.reglages.equipe.feries, attendu.feries, attendu.nom);
    assert.equal(p.personnes.length, attendu.personnes, attendu.nom);
    assert.equal(p.projets.length, attendu.projets, attendu.nom);
    assert.ok(taches.length >= attendu.taches[0] && taches.length <= attendu.taches[1], `${attendu.nom} : ${taches.length} tâches`);
    assert.equal(p.reunions.length, attendu.reunions, attendu.nom);
    assert.deepEqual(p.champs_projet.map((c) => c.nom), attendu.champs, attendu.nom);
    assert.ok(p.projets.every((projet) => projet.champs[p.champs_projet[0].id] !== undefined), `${attendu.nom} : un projet sans responsable`);

    assert.ok(p.reglages.equipe.feries_ajoutes.length >= 1, `${attendu.nom} : pas de jour de fermeture`);
    assert.ok(p.personnes.some((x) => x.jours_travailles !== null || x.heures_par_jour !== null), `${attendu.nom} : pas de temps partiel`);
    const absences = p.personnes.flatMap((x) => x.absences);
    assert.ok(absences.some((a) => a.demi_journee !== null), `${attendu.nom} : pas de demi-journée`);
    assert.ok(absences.some((a) => a.demi_journee === null), `${attendu.nom} : pas d'absence à la journée`);
    for (const statut of ['a_faire', 'en_cours', 'bloque', 'fait']) {
      assert.ok(taches.some((t) => t.statut === statut), `${attendu.nom} : aucune tâche ${statut}`);
    }
    assert.ok(taches.filter((t) => t.placement === null).length >= 2, `${attendu.nom} : trop peu de tâches à planifier`);
    assert.ok(taches.some((t) => t.placement?.type === 'semaine'), attendu.nom);
    assert.ok(taches.some((t) => t.dependances.length > 0), attendu.nom);
    assert.ok(taches.some((t) => t.echeance !== null), attendu.nom);
    assert.ok(taches.some((t) => t.etiquettes.length > 0), attendu.nom);
  }
});

// Every date of the document moves by exactly `n` days, and nothing else changes.
function verifierDecalage(avant, apres, n, chemin) {
  if (typeof avant === 'string' && estDateValide(avant)) {
    assert.equal(apres, ajouterJours(avant, n), chemin);
  } else if (avant !== null && typeof avant === 'object') {
    assert.deepEqual(Object.keys(apres), Object.keys(avant), chemin);
    for (const cle of Object.keys(avant)) verifierDecalage(avant[cle], apres[cle], n, `${chemin}.${cle}`);
  } else {
    assert.equal(apres, avant, chemin);
  }
}

const JOURS = [
  ['un mercredi de la semaine de référence', '2026-03-11'],
  ['un dimanche, rattaché à la semaine commencée le lundi d’avant', '2026-11-29'],
  ['une autre année', '2031-06-18'],
  ['des années plus tôt, la semaine du jour de l’an', '2024-01-03'],
  ['un lundi', '2027-05-03'],
];

test('recalée sur n’importe quel jour, une démonstration reste valide et glisse d’un nombre entier de semaines', async (t) => {
  for (const [cas, jour] of JOURS) {
    await t.test(cas, () => {
      for (const { nom, lu } of DEMOS) {
        const origine = lu.planning;
        const figee = structuredClone(origine);
        const recalee = recalerDemonstration(origine, jour);
        assert.deepEqual(origine, figee, `${nom} : le planning lu a changé`);

        const resultat = validerPlanning(recalee);
        assert.equal(resultat.ok, true, `${nom} : ${resultat.erreur}`);
        assert.equal('demonstration' in recalee, false, nom);

        const lundi = debutSemaine(jour, 1);
        const n = ecartJours(origine.demonstration, lundi);
        assert.ok(Number.isInteger(n / 7), nom);
        const reference = structuredClone(origine);
        delete reference.demonstration;
        verifierDecalage(reference, recalee, n, nom);
      }
    });
  }
});

test('après recalage, aucune tâche ne tombe sur un jour de repos, une absence ou un jour de fermeture de sa personne', () => {
  // Whole-week shifts keep week days and move absences and added days with the tasks; public
  // holidays stay on their calendar dates, so only the reference week itself is holiday-free.
  for (const [cas, jour] of JOURS) {
    for (const { nom, lu } of DEMOS) {
      const p = recalerDemonstration(lu.planning, jour);
      const personnes = new Map(p.personnes.map((x) => [x.id, x]));
      const referenceTelleQuelle = debutSemaine(jour, 1) === lu.planning.demonstration;
      for (const tache of p.taches) {
        if (tache.placement?.type !== 'jour') continue;
        const personne = personnes.get(tache.personne);
        const date = tache.placement.date;
        const ici = `${nom}, ${cas} : « ${tache.titre} » le ${date}`;
        const indispo = indisponibilite(p, personne, date);
        if (indispo === null || indispo.partielle) continue;
        assert.notEqual(indispo.type, 'repos', ici);
        assert.notEqual(indispo.type, 'absence', ici);
        assert.equal(reglagesEffectifs(p, personne).feries_ajoutes.some((f) => f.date === date), false, ici);
        assert.equal(referenceTelleQuelle, false, `${ici} : jour férié dans la semaine de référence`);
      }
      for (const ferme of p.reglages.equipe.feries_ajoutes) {
        assert.ok(p.reglages.equipe.jours_travailles.includes(jourSemaine(ferme.date)), `${nom} : fermeture un jour non travaillé`);
      }
    }
  }
});

test('après recalage, le passé reste au passé : réunions, changements d’état et tâches faites avant la semaine du jour', () => {
  for (const [cas, jour] of JOURS) {
    for (const { nom, lu } of DEMOS) {
      const p = recalerDemonstration(lu.planning, jour);
      const lundi = debutSemaine(jour, 1);
      const ici = `${nom}, ${cas}`;
      for (const reunion of p.reunions) assert.ok(reunion.date < lundi, `${ici} : réunion du ${reunion.date}`);
      for (const tache of p.taches) {
        if (tache.statut_depuis !== null) assert.ok(tache.statut_depuis <= lundi, `${ici} : « ${tache.titre} »`);
        if (tache.statut === 'fait') assert.ok(debutDe(tache.placement) < lundi, `${ici} : « ${tache.titre} » faite plus tard`);
      }
      const ouvertes = p.taches.filter((t) => t.statut !== 'fait' && t.placement !== null);
      assert.ok(ouvertes.some((t) => debutSemaine(debutDe(t.placement), 1) === lundi), `${ici} : rien cette semaine`);
      assert.ok(ouvertes.some((t) => debutDe(t.placement) > ajouterJours(lundi, 6)), `${ici} : rien à venir`);
    }
  }
});

test('le générateur redonne exactement les fichiers livrés', () => {
  const dossier = mkdtempSync(path.join(tmpdir(), 'ostrel-demos-'));
  try {
    execFileSync(process.execPath, [GENERATEUR, dossier], { stdio: 'pipe' });
    assert.deepEqual(ostrel(dossier), DEMOS.map((d) => d.nom));
    for (const { nom } of DEMOS) {
      const neuf = readFileSync(path.join(dossier, nom));
      assert.ok(neuf.equals(readFileSync(path.join(DOSSIER, nom))), `${nom} diffère du fichier livré`);
    }
  } finally {
    rmSync(dossier, { recursive: true, force: true });
  }
});
