import { test } from 'node:test';
import assert from 'node:assert/strict';
import { choisirLangue } from '../../interface/i18n/i18n.js';
import { planningVide, nouveauProjet, nouvelleTache, nouvellePersonne, placementJour, placementSemaine } from '../../interface/noyau/modele.js';
import { Historique } from '../../interface/noyau/historique.js';
import {
  BOM, cellule, ecrireCsv, lireCsv, lireDate, lireDuree, lirePriorite, cleTexte, modeleVierge, exporterTaches,
} from '../../interface/noyau/csv.js';
import { analyserCsv, projetDeLigne, bilanImport, changementsImport } from '../../interface/noyau/importcsv.js';

const enLangue = (code, corps) => {
  choisirLangue(code);
  try { return corps(); } finally { choisirLangue('fr'); }
};

function planningAvec(...nomsProjets) {
  const planning = planningVide('Atelier');
  for (const nom of nomsProjets) planning.projets.push(nouveauProjet({ nom }));
  return planning;
}

const csv = (...lignes) => lignes.join('\r\n') + '\r\n';

test('une cellule écrite ne peut pas devenir une formule et garde ses séparateurs entre guillemets', () => {
  const cas = [
    [null, ''],
    ['-3 jours', "'-3 jours"],
    ['=SOMME(A1)', "'=SOMME(A1)"],
    ['+33 6', "'+33 6"],
    ['@cible', "'@cible"],
    ['\tcolonne', "'\tcolonne"],
    ['a;b', '"a;b"'],
    ['il a dit "oui"', '"il a dit ""oui"""'],
    ['deux\nlignes', '"deux\nlignes"'],
    ['=a;"b"', '"\'=a;""b"""'],
    ["'=déjà gardé", "''=déjà gardé"],
    ["'simple", "'simple"],
    [7.5, '7.5'],
    ['<img src=x onerror=alert(1)>', '<img src=x onerror=alert(1)>'],
  ];
  for (const [valeur, attendu] of cas) assert.equal(cellule(valeur), attendu, String(valeur));
});

test('ce que l’écriture a gardé d’une formule se relit tel qu’écrit, et seulement cela', () => {
  const textes = ['-3 jours', '=SOMME(A1)', '+33 6', '@cible', '\tcolonne', "'-3", "''=a", "'simple", "l'apostrophe", "'", '=a;"b"'];
  for (const texte of textes) {
    assert.deepEqual(lireCsv(ecrireCsv([[texte, 'x']])).lignes, [[texte, 'x']], JSON.stringify(texte));
  }
  // A spreadsheet quotes every text cell: the guard is inside the quotation marks.
  assert.deepEqual(lireCsv('"\'-3 jours";"\'\'=a";\'simple\r\n').lignes, [['-3 jours', "'=a", "'simple"]]);
});

test('un fichier écrit commence par la marque d’ordre et finit chaque ligne par CR LF', () => {
  assert.equal(ecrireCsv([['a', 'b;c'], ['', null]]), `${BOM}a;"b;c"\r\n;\r\n`);
  assert.equal(modeleVierge(), `${BOM}Réf;Projet;Titre;Description;Durée estimée (h);Priorité;Échéance;Étiquettes;Dépend de\r\n`);
  assert.equal(enLangue('en', modeleVierge), `${BOM}No.;Project;Title;Description;Estimated duration (h);Priority;Deadline;Tags;Depends on\r\n`);
});

test('le séparateur se lit sur la première ligne', () => {
  const cas = [
    ['Titre,Échéance\na;b', ','],
    ['Titre;Échéance,x', ';'],
    ['Titre\tÉchéance,x', ','],
    ['Titre\tÉchéance\tx,y', '\t'],
    ['Titre', ';'],
    ['"a,b"\tc', ','],
  ];
  for (const [texte, attendu] of cas) assert.equal(lireCsv(texte).separateur, attendu, JSON.stringify(texte));
});

test('la lecture suit les guillemets, les fins de ligne et les lignes vides', () => {
  const cas = [
    [`${BOM}a;b\r\nc;d`, [['a', 'b'], ['c', 'd']]],
    ['"deux\r\nlignes";x\n', [['deux\r\nlignes', 'x']]],
    ['"a""b";"";c', [['a"b', '', 'c']]],
    ['"a"b;c"d"', [['ab', 'c"d"']]],
    ['a\n\nb\r\n', [['a'], [''], ['b']]],
    ['a;\rb', [['a', ''], ['b']]],
    ['a;', [['a', '']]],
    ['', []],
  ];
  for (const [texte, attendu] of cas) assert.deepEqual(lireCsv(texte).lignes, attendu, JSON.stringify(texte));
});

test('les dates se lisent jour d’abord ou année d’abord, et seulement si le jour existe', () => {
  const cas = [
    ['1/2/2026', '2026-02-01'], ['01.02.2026', '2026-02-01'], ['1-2-2026', '2026-02-01'], ['2026-2-1', '2026-02-01'],
    [' 29/02/2028 ', '2028-02-29'], ['2026/02/01', null], ['31/04/2026', null], ['29/02/2025', null],
    ['', null], ['demain', null],
    // Two-digit years, as a spreadsheet writes them back, are of the 2000s.
    ['1/2/26', '2026-02-01'], ['30/12/26', '2026-12-30'], ['29.02.00', '2000-02-29'], ['29/02/01', null], ['31-12-99', '2099-12-31'],
    ['26-2-1', null], ['1/2/026', null],
    // The years 0 to 99 written in four digits are those years, leap days included.
    ['0000-02-29', '0000-02-29'], ['29/02/0004', '0004-02-29'], ['31/12/0099', '0099-12-31'], ['29/02/0100', null],
    ['0026-01-01', '0026-01-01'],
  ];
  for (const [texte, attendu] of cas) assert.equal(lireDate(texte), attendu, texte);
});

test('les durées s’arrondissent à la demi-heure, avec un avertissement dans la langue', () => {
  assert.deepEqual(lireDuree('7,5 h'), { valeur: 7.5 });
  assert.deepEqual(lireDuree(''), { valeur: null });
  assert.deepEqual(lireDuree('0.25'), { valeur: 0.5, avertissement: 'durée 0,25 h arrondie à 0,5 h' });
  assert.deepEqual(lireDuree('7,3'), { valeur: 7.5, avertissement: 'durée 7,3 h arrondie à 7,5 h' });
  assert.equal(enLangue('en', () => lireDuree('0.75H').avertissement), 'duration 0.75 h rounded to 1 h');
  for (const faux of ['-1', '1001', 'deux', '1e3', '7,5,2']) {
    assert.equal(lireDuree(faux).erreur, `durée « ${faux} » invalide`, faux);
  }
});

test('les priorités se lisent dans les deux langues, l’inconnue devient moyenne avec un avertissement', () => {
  assert.deepEqual(['Haute', 'ÉLEVÉE', 'low', '3', 'Normal', ''].map((s) => lirePriorite(s).valeur),
    ['haute', 'haute', 'basse', 'basse', 'moyenne', 'moyenne']);
  assert.deepEqual(lirePriorite('vite'), { valeur: 'moyenne', avertissement: 'priorité « vite » inconnue : moyenne' });
  assert.equal(cleTexte('  Été   À\tl’Île '), 'ete a l’ile');
  assert.equal(cleTexte(null), '');
});

test('l’export écrit les douze colonnes, les numéros de dépendance exportés et les semaines', () => {
  const planning = planningAvec('Banc');
  const projet = planning.projets[0];
  const camille = nouvellePersonne({ nom: 'Camille' });
  planning.personnes.push(camille);
  const cachee = nouvelleTache({ titre: 'Cachée', projet: projet.id });
  const a = nouvelleTache({ titre: 'Câbler', projet: projet.id, duree_h: 2.5, priorite: null, echeance: '2026-12-18',
    etiquettes: ['urgent', 'client X'], personne: camille.id, placement: placementJour('2026-12-09') });
  const b = nouvelleTache({ titre: '=1+1', projet: projet.id, description: 'deux;\nlignes', dependances: [a.id, cachee.id],
    placement: placementSemaine('2026-12-07'), statut: 'en_cours' });
  planning.taches.push(cachee, a, b);
  const lignes = lireCsv(exporterTaches(planning, [a, b])).lignes;
  assert.deepEqual(lignes, [
    ['Réf', 'Projet', 'Titre', 'Description', 'Durée estimée (h)', 'Priorité', 'Échéance', 'Étiquettes', 'Dépend de',
      'Personne', 'Date prévue', 'Statut'],
    ['1', 'Banc', 'Câbler', '', '2,5', '', '18/12/2026', 'urgent, client X', '', 'Camille', '09/12/2026', 'À faire'],
    ['2', 'Banc', '=1+1', 'deux;\nlignes', '', 'Moyenne', '', '', '1', '', 'semaine du 07/12/2026', 'En cours'],
  ]);
});

test('un export relu dans le même planning redonne les mêmes tâches', () => {
  for (const code of ['fr', 'en']) {
    enLangue(code, () => {
      const planning = planningAvec('Banc', 'Site');
      const [banc, site] = planning.projets;
      const a = nouvelleTache({ titre: '-3 jours : câbler « le » banc', projet: banc.id, description: '=première\nseconde', duree_h: 7.5,
        priorite: 'haute', echeance: '2026-12-18', etiquettes: ['été', 'client X'] });
      const b = nouvelleTache({ titre: 'Maquette', projet: site.id, priorite: 'basse', dependances: [a.id] });
      planning.taches.push(a, b);
      const analyse = analyserCsv(planning, exporterTaches(planning, planning.taches));
      assert.deepEqual(analyse.projetsInconnus, []);
      assert.deepEqual(analyse.colonnesIgnorees, code === 'fr' ? ['Personne', 'Date prévue', 'Statut'] : ['Person', 'Planned date', 'Status']);
      const { changements, nbTaches } = changementsImport(planning, analyse, { defaut: banc.id, inconnus: {} });
      assert.equal(nbTaches, 2);
      const creees = changements.map((c) => c.apres);
      const forme = (tache, ids) => ({ ...tache, id: undefined, dependances: tache.dependances.map((id) => ids.indexOf(id)) });
      assert.deepEqual(creees.map((x) => forme(x, creees.map((c) => c.id))), [a, b].map((x) => forme(x, [a.id, b.id])));
    });
  }
});

test('une première ligne sans titre reconnu refuse le fichier entier', () => {
  const planning = planningAvec('Banc');
  assert.deepEqual(analyserCsv(planning, csv('Nom;Durée', 'x;2')),
    { erreur: 'colonne « Titre » introuvable : la première ligne doit contenir les titres des colonnes (modèle Ostrel\')' });
  assert.equal(analyserCsv(planning, '').erreur.startsWith('colonne « Titre »'), true);
  assert.equal(analyserCsv(planning, 'Titre\n' + 'x'.repeat(2 * 1024 * 1024)).erreur, 'fichier trop volumineux (2 Mo au plus)');
});

test('au-delà de 2000 lignes utiles le fichier est refusé, les lignes vides ne comptant pas', () => {
  const planning = planningAvec('Banc');
  const lignes = (n) => ['Titre', ...Array.from({ length: n }, (_, i) => `t${i}\n ;\n`)].join('\n');
  assert.equal(analyserCsv(planning, lignes(2000)).lignes.length, 2000);
  assert.equal(analyserCsv(planning, lignes(2001)).erreur, 'trop de lignes (2001, 2000 au plus)');
});

test('chaque ligne dit ce qu’elle devient, avec ses erreurs et ses avertissements', () => {
  const planning = planningAvec('Banc');
  const analyse = analyserCsv(planning, csv(
    'Réf;Titre;Title;Durée;Priorité;Échéance;Étiquettes;Colonne X;',
    '1;Câbler;ignoré;7,3;urgent;18/12/2026;a, b; a;;',
    '2;;;2;;;',
    '3;Mesurer;;;;31/04/2026',
    '1;Doublon;;;;01/01/2027',
    '5;' + 'x'.repeat(201) + ';;;;01/01/2027',
    '6;Deux lignes\u0007;;;;01/01/2027',
    '7;Trop tard;;;;01/01/2101',
  ));
  assert.deepEqual(analyse.colonnesIgnorees, ['Title', 'Colonne X']);
  assert.equal(analyse.sansColonneProjet, true);
  const [un, deux, trois, doublon, long, controle, tard] = analyse.lignes;
  assert.deepEqual(analyse.lignes.map((l) => l.numero), [2, 3, 4, 5, 6, 7, 8]);
  assert.deepEqual(un.champs, { titre: 'Câbler', description: '', duree_h: 7.5, priorite: 'haute', echeance: '2026-12-18',
    etiquettes: ['a', 'b'], dependances: [] });
  assert.deepEqual([un.erreurs, un.avertissements], [[], ['durée 7,3 h arrondie à 7,5 h']]);
  assert.deepEqual([deux.erreurs, deux.avertissements], [['titre vide'], ['pas d\'échéance (à compléter dans la fiche)']]);
  assert.deepEqual(trois.erreurs, ['échéance « 31/04/2026 » invalide (JJ/MM/AAAA)']);
  assert.deepEqual(doublon.erreurs, ['Réf « 1 » déjà utilisée ligne 2']);
  assert.deepEqual(long.erreurs, ['titre trop long (200 caractères au plus)']);
  // Rules of the file format the readers do not look at are refused here, row by row.
  assert.equal(controle.erreurs.length, 1);
  assert.match(controle.erreurs[0], /^Titre : /u);
  assert.equal(tard.erreurs.length, 1);
  assert.match(tard.erreurs[0], /^Échéance : /u);
  const bilan = bilanImport(planning, analyse, { defaut: planning.projets[0].id, inconnus: {} });
  assert.deepEqual(bilan.importables.map((l) => l.numero), [2]);
  assert.equal(bilan.enErreur.length, 6);
  assert.equal(bilan.pret, true);
});

test('les références désignent la première ligne ; soi-même, l’absente et les boucles sont ignorées', () => {
  const planning = planningAvec('Banc');
  const analyse = analyserCsv(planning, csv(
    'Réf;Titre;Dépend de;Échéance',
    'A;Alpha;B, A, Z;01/01/2027',
    'B;Bêta;A;01/01/2027',
    'C;Gamma;A;',
    'A;Doublon;C;01/01/2027',
  ));
  const [a, b, c, doublon] = analyse.lignes;
  assert.deepEqual(a.champs.dependances, ['B']);
  assert.deepEqual(a.avertissements, ['dépend d\'elle-même : ignoré', 'dépend de la Réf « Z », absente du fichier : ignoré']);
  assert.deepEqual(b.champs.dependances, []);
  assert.deepEqual(b.avertissements, ['dépendance vers « A » ignorée : elle ferait une boucle (A → B → A)']);
  assert.deepEqual(c.champs.dependances, ['A']);
  assert.deepEqual(doublon.erreurs, ['Réf « A » déjà utilisée ligne 2']);
  const { changements } = changementsImport(planning, analyse, { defaut: planning.projets[0].id, inconnus: {} });
  const [ta, tb, tc] = changements.map((x) => x.apres);
  assert.deepEqual([ta.dependances, tb.dependances, tc.dependances], [[tb.id], [], [ta.id]]);
});

test('une dépendance vers une ligne en erreur ne passe pas dans la tâche importée', () => {
  const planning = planningAvec('Banc');
  const analyse = analyserCsv(planning, csv('Réf;Titre;Dépend de', '1;;', '2;Deux;1'));
  assert.deepEqual(analyse.lignes[1].champs.dependances, ['1']);
  assert.deepEqual(analyse.lignes[1].avertissements.filter((a) => a.includes('Réf')), []);
  const { changements } = changementsImport(planning, analyse, { defaut: planning.projets[0].id, inconnus: {} });
  assert.deepEqual(changements.map((c) => c.apres.dependances), [[]]);
});

test('un projet inconnu attend un choix ; créé une fois sous la première orthographe ; un annuler retire tout', () => {
  const planning = planningAvec('Site', 'Ancien');
  planning.projets[1].archive = true;
  const texte = csv('Projet;Titre', 'Banc de test;Un', 'banc  de  TEST;Deux', 'ancien;Trois', ';Quatre', 'Usine;Cinq');
  const analyse = analyserCsv(planning, texte);
  assert.deepEqual(analyse.projetsInconnus, ['Banc de test', 'Usine']);
  const [site, ancien] = planning.projets;
  const choix = { defaut: site.id, inconnus: { 'Banc de test': '', Usine: site.id } };
  assert.equal(projetDeLigne(planning, analyse.lignes[2], choix), ancien.id);
  assert.equal(projetDeLigne(planning, analyse.lignes[3], choix), site.id);
  let bilan = bilanImport(planning, analyse, choix);
  assert.deepEqual([bilan.importables.length, bilan.enAttente.length, bilan.pret], [3, 2, false]);
  assert.throws(() => changementsImport(planning, analyse, choix), { message: 'ligne 2 : projet « Banc de test » à choisir' });

  choix.inconnus['Banc de test'] = 'creer';
  bilan = bilanImport(planning, analyse, choix);
  assert.equal(bilan.pret, true);
  const { changements, nbTaches, nbProjets } = changementsImport(planning, analyse, choix);
  assert.deepEqual([nbTaches, nbProjets], [5, 1]);
  assert.equal(changements[0].collection, 'projets');
  assert.equal(changements[0].apres.nom, 'Banc de test');
  assert.notEqual(changements[0].apres.code, '');

  const historique = new Historique(planning);
  const avant = structuredClone(planning);
  historique.executer('Import', changements);
  assert.equal(planning.taches.length, 5);
  assert.equal(planning.projets.length, 3);
  assert.equal(planning.taches[0].projet, changements[0].apres.id);
  assert.equal(planning.taches[4].projet, site.id);
  historique.annuler();
  assert.deepEqual(planning, avant);
});

test('un choix vers un projet disparu remet la ligne en attente', () => {
  const planning = planningAvec('Site');
  const analyse = analyserCsv(planning, csv('Projet;Titre', 'Usine;Un'));
  assert.equal(projetDeLigne(planning, analyse.lignes[0], { defaut: null, inconnus: { Usine: 'j-0000000000000000' } }), null);
  assert.equal(projetDeLigne(planning, { projetNom: '' }, { defaut: null, inconnus: {} }), null);
  // A default that is inactive or no longer exists is no default: the row waits.
  planning.projets.push({ ...nouveauProjet({ nom: 'Ancien' }), archive: true });
  for (const defaut of [planning.projets[1].id, 'j-0000000000000000']) {
    assert.equal(projetDeLigne(planning, { projetNom: '' }, { defaut, inconnus: {} }), null, defaut);
  }
  assert.equal(projetDeLigne(planning, { projetNom: '' }, { defaut: planning.projets[0].id, inconnus: {} }), planning.projets[0].id);
});

test('une échéance à deux chiffres d’année s’importe, et la ligne garde le texte lu', () => {
  const planning = planningAvec('Banc');
  const analyse = analyserCsv(planning, csv('Titre;Échéance', 'Câbler;30/12/26', 'Mesurer;05.01.2027', 'Peser;'));
  assert.deepEqual(analyse.lignes.map((l) => [l.champs.echeance, l.echeanceLue, l.erreurs]),
    [['2026-12-30', '30/12/26', []], ['2027-01-05', '05.01.2027', []], [null, '', []]]);
});

test('une Réf écrite en Unicode décomposé désigne la même ligne que sa forme composée', () => {
  const planning = planningAvec('Banc');
  const analyse = analyserCsv(planning, csv('Réf;Titre;Dépend de', 'Ce\u0301line ;Câbler;', 'B;Mesurer;C\u00e9line', 'C\u00e9line;Doublon;'));
  const [celine, b, doublon] = analyse.lignes;
  assert.equal(celine.ref, 'C\u00e9line');
  assert.deepEqual([b.champs.dependances, b.avertissements.filter((a) => a.includes('Réf'))], [['C\u00e9line'], []]);
  assert.deepEqual(doublon.erreurs, ['Réf « Céline » déjà utilisée ligne 2']);
  const { changements } = changementsImport(planning, analyse, { defaut: planning.projets[0].id, inconnus: {} });
  const [tc, tb] = changements.map((c) => c.apres);
  assert.deepEqual(tb.dependances, [tc.id]);
});

test('les lignes qui ressemblent à une tâche du planning sont signalées, et laissées de côté d’un seul choix', () => {
  const planning = planningAvec('Banc', 'Site');
  const [banc, site] = planning.projets;
  const camille = nouvellePersonne({ nom: 'Camille Roy' });
  planning.personnes.push(camille);
  const existantes = [
    nouvelleTache({ titre: 'Câbler le banc', projet: banc.id }),
    nouvelleTache({ titre: 'Mesurer', projet: banc.id, personne: camille.id, placement: placementJour('2026-12-09') }),
    nouvelleTache({ titre: 'Peser', projet: banc.id, personne: camille.id, placement: placementSemaine('2026-12-07') }),
  ];
  planning.taches.push(...existantes);
  const analyse = analyserCsv(planning, csv(
    'Réf;Projet;Titre;Personne;Date prévue;Dépend de',
    '1;Banc;câbler  le BANC;;;', // same title and project: nothing else to compare
    '2;;Câbler le banc;;;', // the default project decides
    '3;Site;Câbler le banc;;;', // another project
    '4;banc;Mesurer;camille roy;09/12/26;1', // person and day as a spreadsheet writes them
    '5;Banc;Mesurer;Léa;09/12/2026;', // another person
    '6;Banc;Mesurer;;10/12/2026;', // another day
    '7;Banc;Peser;Camille Roy;semaine du 07/12/2026;4', // the week
    '8;Banc;Peser;;week of 07/12/2026;', // the week, in English
    '9;Banc;Peser;;07/12/2026;', // a day, where the task has a week
    '10;Banc;Mesurer;;illisible;', // a date that does not read is not compared
    '11;Nouveau;Câbler le banc;;;', // a project to create has no task yet
  ));
  assert.deepEqual(analyse.colonnesIgnorees, ['Personne', 'Date prévue']);
  const choix = { defaut: banc.id, inconnus: { Nouveau: 'creer' } };
  const numeros = (lignes) => lignes.map((l) => l.numero - 1);
  let bilan = bilanImport(planning, analyse, choix);
  assert.deepEqual(numeros(bilan.doublons), [1, 2, 4, 7, 8, 10]);
  assert.deepEqual([bilan.laissees.length, bilan.importables.length, bilan.pret], [0, 11, true]);
  assert.deepEqual(numeros(bilanImport(planning, analyse, { ...choix, defaut: site.id }).doublons), [1, 4, 7, 8, 10]);
  assert.equal(changementsImport(planning, analyse, choix).nbTaches, 11);

  choix.sansDoublons = true;
  bilan = bilanImport(planning, analyse, choix);
  assert.deepEqual(numeros(bilan.laissees), [1, 2, 4, 7, 8, 10]);
  assert.deepEqual(numeros(bilan.importables), [3, 5, 6, 9, 11]);
  const { changements, nbTaches } = changementsImport(planning, analyse, choix);
  assert.equal(nbTaches, 5);
  const creees = changements.filter((c) => c.collection === 'taches').map((c) => c.apres);
  assert.deepEqual(creees.map((x) => x.titre), ['Câbler le banc', 'Mesurer', 'Mesurer', 'Peser', 'Câbler le banc']);
  // A row left out stands for the task it looks like, for the rows that depend on it.
  const avecDependance = analyserCsv(planning, csv('Réf;Projet;Titre;Dépend de', '1;Banc;Mesurer;', '2;Banc;Nouvelle;1'));
  const { changements: apres } = changementsImport(planning, avecDependance, { defaut: banc.id, inconnus: {}, sansDoublons: true });
  assert.deepEqual(apres.map((c) => [c.apres.titre, c.apres.dependances]), [['Nouvelle', [existantes[1].id]]]);
});

test('un export relu dans le planning d’où il vient est signalé ligne par ligne', () => {
  for (const code of ['fr', 'en']) {
    enLangue(code, () => {
      const planning = planningAvec('Banc');
      const camille = nouvellePersonne({ nom: 'Camille' });
      planning.personnes.push(camille);
      const projet = planning.projets[0].id;
      planning.taches.push(
        nouvelleTache({ titre: 'Câbler', projet, personne: camille.id, placement: placementJour('2026-12-09') }),
        nouvelleTache({ titre: 'Mesurer', projet, personne: camille.id, placement: placementSemaine('2026-12-07') }),
        nouvelleTache({ titre: 'Peser', projet }));
      const analyse = analyserCsv(planning, exporterTaches(planning, planning.taches));
      const choix = { defaut: projet, inconnus: {}, sansDoublons: true };
      const bilan = bilanImport(planning, analyse, choix);
      assert.deepEqual([bilan.doublons.length, bilan.laissees.length, bilan.importables.length, bilan.pret], [3, 3, 0, false]);
    });
  }
});
