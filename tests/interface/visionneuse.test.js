// The viewer's start-up values, read from the export record, and the completeness of the
// package that carries it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { choisirLangue } from '../../interface/i18n/i18n.js';
import { planningVide, nouvellePersonne } from '../../interface/noyau/modele.js';
import { etatInitial, ligneExport } from '../../interface/export/visionneuse.js';
import { nouvelleReunion } from '../../interface/noyau/reunions.js';
import { construirePaquet, verifierComplet, MODULES, INTERDITS, ErreurPaquet } from '../../outils/paquet.js';

function planning() {
  const p = planningVide('Essai');
  const ancienne = nouvellePersonne({ nom: 'Ancienne' });
  ancienne.archivee = true;
  p.personnes.push(ancienne, nouvellePersonne({ nom: 'Ana' }));
  return p;
}

test('l’état de départ reprend l’affichage de l’export, chaque valeur inattendue revenant au défaut', () => {
  const p = planning();
  const jour = '2026-05-13';
  const repris = etatInitial({ vue: 'kanban', echelle: 'semaine', mode: 'calcule', debut: '2026-05-21',
    couleurPar: { equipe: 'personne', kanban: 'personne', projet: 'projet' } }, p, jour);
  assert.deepEqual([repris.vue, repris.echelle, repris.mode, repris.debut], ['kanban', 'semaine', 'calcule', '2026-05-18']);
  assert.deepEqual(repris.couleurPar, { equipe: 'personne', personne: 'projet', projet: 'projet', kanban: 'personne' });
  assert.equal(repris.personneVue, p.personnes[1].id, 'la première personne active');
  assert.deepEqual([repris.onglet, repris.panneauOuvert, repris.tableau, repris.masquerFaites, repris.projets], ['alertes', true, false, false, null]);

  for (const exportation of [
    null, 'texte', [], {},
    { vue: 'tableau', echelle: 'mois', mode: 'auto', debut: '2026-02-30', couleurPar: { equipe: 'rouge' } },
    { vue: null, debut: '13/05/2026', couleurPar: ['projet'] },
    { debut: 20260513 },
  ]) {
    const e = etatInitial(exportation, p, jour);
    assert.deepEqual([e.vue, e.echelle, e.mode, e.debut], ['equipe', 'jour', 'postit', '2026-05-11'], JSON.stringify(exportation));
    assert.deepEqual(e.couleurPar, { equipe: 'projet', personne: 'projet', projet: 'personne', kanban: 'projet' });
  }
  const dimanche = { ...p, reglages: { ...p.reglages, premier_jour_semaine: 7 } };
  assert.equal(etatInitial({ debut: '2026-05-13' }, dimanche, jour).debut, '2026-05-10', 'la semaine du planning');
  assert.equal(etatInitial({}, planningVide('Vide'), jour).personneVue, null);
});

test('la page s’ouvre sur l’onglet et la personne que l’application montrait, s’ils existent dans la page', () => {
  const p = planning();
  const [ancienne, ana] = p.personnes;
  const bea = nouvellePersonne({ nom: 'Béa' });
  p.personnes.push(bea);
  const avecReunion = { ...p, reunions: [nouvelleReunion(p, 'Point', '2026-05-11', '10:00')] };
  const jour = '2026-05-13';
  for (const [exportation, onglet, personneVue, pourquoi, dans = p] of [
    [{ onglet: 'afaire', personneVue: bea.id }, 'afaire', bea.id, 'tels quels'],
    [{ onglet: 'changements' }, 'changements', ana.id, 'les changements, quand la page a une réunion', avecReunion],
    [{ onglet: 'changements' }, 'alertes', ana.id, 'sans réunion, pas de changements'],
    [{ onglet: 'resultats' }, 'alertes', ana.id, 'les résultats demandent une recherche'],
    [{ onglet: 'reglages', personneVue: ancienne.id }, 'alertes', ana.id, 'ni un écran ni une ancienne'],
    [{ onglet: 3, personneVue: 'inconnue' }, 'alertes', ana.id, 'ni autre chose'],
  ]) {
    const e = etatInitial(exportation, dans, jour);
    assert.deepEqual([e.onglet, e.personneVue], [onglet, personneVue], pourquoi);
  }
});

test('la ligne d’export dit pour qui et quand, en heure locale, ou seulement « lecture seule »', () => {
  try {
    choisirLangue('fr');
    const quand = new Date(2025, 2, 7, 9, 5);
    assert.equal(ligneExport({ genereLe: quand.toISOString(), pour: 'Ana' }), 'Pour Ana · Export du 7 mars 2025 à 09 h 05 · lecture seule');
    assert.equal(ligneExport({ genereLe: quand.toISOString(), pour: '  ' }), 'Export du 7 mars 2025 à 09 h 05 · lecture seule');
    assert.equal(ligneExport({}), 'Export · lecture seule');
    assert.equal(ligneExport({ genereLe: 'hier', pour: 'Ana' }), 'Pour Ana · Export · lecture seule');
    assert.equal(ligneExport(null), 'Export · lecture seule');
    choisirLangue('en');
    assert.equal(ligneExport({ genereLe: quand.toISOString(), pour: 'Ana' }), 'For Ana · Exported on 7 March 2025 at 09:05 · read-only');
    assert.equal(ligneExport({ genereLe: 12 }), 'Export · read-only');
  } finally {
    choisirLangue('fr');
  }
});

test('le paquet porte tous les modules dans l’ordre, la visionneuse en dernier, et un paquet incomplet n’est pas écrit', () => {
  const paquet = construirePaquet();
  assert.deepEqual(paquet.ordre.filter((chemin) => MODULES.includes(chemin)), [...MODULES]);
  assert.equal(paquet.ordre.at(-1), 'export/visionneuse');
  assert.doesNotThrow(() => verifierComplet(paquet));
  for (const manque of [{ absents: ['rendu/panneau'] }, { laisses: ['export/visionneuse'] }, { sansFeuille: true }]) {
    assert.throws(() => verifierComplet({ absents: [], laisses: [], sansFeuille: false, ...manque }), ErreurPaquet, JSON.stringify(manque));
  }
});

test('le paquet ne porte que ce que la page dessine : ni les écrans de réglages, de sauvegardes et d’export, ni rien d’interdit', () => {
  const { ordre } = construirePaquet();
  for (const chemin of ['rendu/reglages', 'rendu/sauvegardes', 'rendu/exportation', 'rendu/panneau']) assert.ok(!ordre.includes(chemin), chemin);
  assert.deepEqual(ordre.filter((chemin) => INTERDITS.some((motif) => motif.test(chemin))), []);
});
