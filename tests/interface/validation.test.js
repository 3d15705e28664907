import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import {
  LIMITES, ErreurValidation, validerPlanning, lirePlanning, ecrirePlanning, validerNomPlanning, validerReglages,
  validerPersonne, validerChampProjet, validerChampsProjet, validerProjet, validerTache, validerReunion,
} from '../../interface/noyau/validation.js';
import {
  nouvelIdentifiant, nouvelleTache, nouvellePersonne, nouveauChampProjet, placementSemaine, planningVide,
} from '../../interface/noyau/modele.js';
import { choisirLangue } from '../../interface/i18n/i18n.js';
import { planningComplet } from './fixtures/planning.js';

choisirLangue('fr');

const FICHIER = readFileSync(new URL('./fixtures/atelier.ostrel', import.meta.url), 'utf8');

// Runs `modifier` on a fresh planning and validates it, in French unless told otherwise.
function refus(modifier, langue = 'fr') {
  const f = planningComplet();
  modifier(f.planning, f);
  choisirLangue(langue);
  try {
    return validerPlanning(f.planning);
  } finally {
    choisirLangue('fr');
  }
}

describe('validerPlanning', () => {
  test('le planning de référence est valide et rendu tel quel', () => {
    const { planning } = planningComplet();
    const copie = structuredClone(planning);
    const r = validerPlanning(planning);
    assert.equal(r.ok, true);
    assert.equal(r.planning, planning);
    assert.deepEqual(planning, copie);
  });

  const ID_CHAMP = 'c-' + 'a'.repeat(16);
  const CAS = [
    ['un autre format', (p) => { p.format = 'autre'; }, "format : ce n'est pas un fichier Ostrel'"],
    ['une version plus récente', (p) => { p.version = 4; }, "version : fichier créé par une version plus récente d'Ostrel' (format 4)"],
    ['une version en texte', (p) => { p.version = '3'; }, 'version : version de format inconnue'],
    ['une version sans conversion', (p) => { p.version = 2.5; }, 'version : version de format inconnue'],
    ['un champ de trop à la racine', (p) => { p.notes = 'x'; }, 'fichier : champ inconnu « notes »'],
    ['une racine sans réunions', (p) => { delete p.reunions; }, 'fichier : champ manquant « reunions »'],
    ['un champ inconnu passe avant un champ manquant', (p) => { delete p.nom; p.notes = 1; }, 'fichier : champ inconnu « notes »'],
    ['un manquant est cherché dans l’ordre attendu', (p) => { delete p.reunions; delete p.nom; }, 'fichier : champ manquant « nom »'],
    ['une démonstration un mardi', (p) => { p.demonstration = '2026-03-10'; }, "demonstration : la date de référence d'une démonstration doit être un lundi"],
    ['une démonstration sans date', (p) => { p.demonstration = '2026-02-30'; }, 'demonstration : date AAAA-MM-JJ attendue (entre 2000 et 2100)'],
    ['un nom vide', (p) => { p.nom = ''; }, 'nom : texte vide'],
    ['un nom trop long', (p) => { p.nom = 'n'.repeat(101); }, 'nom : texte trop long (101 caractères, 100 au maximum)'],
    ['un titre de 201 emoji', (p) => { p.taches[0].titre = '😀'.repeat(201); }, 'taches[0].titre : texte trop long (201 caractères, 200 au maximum)'],
    ['un titre fini par une espace insécable', (p) => { p.taches[0].titre = 'Câbler\u00a0'; }, 'taches[0].titre : espaces au début ou à la fin'],
    ['un titre commencé par U+FEFF', (p) => { p.taches[0].titre = '\ufeffCâbler'; }, 'taches[0].titre : caractère de contrôle ou invisible interdit'],
    ['un titre décomposé', (p) => { p.taches[0].titre = 'Cafe\u0301'; }, 'taches[0].titre : texte non normalisé (Unicode NFC attendu)'],
    ['un titre avec une tabulation', (p) => { p.taches[0].titre = 'a\tb'; }, 'taches[0].titre : retour à la ligne ou tabulation interdit'],
    ['un contrôle passe avant la tabulation', (p) => { p.taches[0].titre = 'a\tb\u0007'; }, 'taches[0].titre : caractère de contrôle ou invisible interdit'],
    ['un titre avec un espace sans chasse', (p) => { p.taches[0].titre = 'a\u200bb'; }, 'taches[0].titre : caractère de contrôle ou invisible interdit'],
    ['une description avec un retour chariot', (p) => { p.taches[0].description = 'a\r\nb'; }, 'taches[0].description : caractère de contrôle ou invisible interdit'],
    ['un titre qui n’est pas un texte', (p) => { p.taches[0].titre = 12; }, 'taches[0].titre : texte attendu'],
    ['un nom de planning fait d’un demi-caractère', (p) => { p.nom = '\ud800'; }, "nom : caractère incomplet (moitié d'une paire UTF-16) : un tel texte ne peut pas être écrit en UTF-8"],
    ['un titre qui finit par la première moitié d’une paire', (p) => { p.taches[0].titre = 'Câbler 😀\ud83d'; }, "taches[0].titre : caractère incomplet (moitié d'une paire UTF-16) : un tel texte ne peut pas être écrit en UTF-8"],
    ['une description qui commence par la seconde moitié d’une paire', (p) => { p.taches[0].description = '\ude00 suite'; }, "taches[0].description : caractère incomplet (moitié d'une paire UTF-16) : un tel texte ne peut pas être écrit en UTF-8"],
    ['une étiquette aux moitiés inversées', (p) => { p.taches[0].etiquettes[0] = '\ude00\ud83d'; }, "taches[0].etiquettes[0] : caractère incomplet (moitié d'une paire UTF-16) : un tel texte ne peut pas être écrit en UTF-8"],
    ['un nom de réunion avec un demi-caractère', (p) => { p.reunions[0].nom = 'Point \udbff du lundi'; }, "reunions[0].nom : caractère incomplet (moitié d'une paire UTF-16) : un tel texte ne peut pas être écrit en UTF-8"],
    ['une durée de 1,25 h', (p) => { p.taches[0].duree_h = 1.25; }, 'taches[0].duree_h : valeur par pas de 0,5'],
    ['une durée négative', (p) => { p.taches[0].duree_h = -0.5; }, 'taches[0].duree_h : valeur hors bornes (-0.5, entre 0 et 1000)'],
    ['7,555 heures par jour', (p) => { p.reglages.equipe.heures_par_jour = 7.555; }, 'reglages.equipe.heures_par_jour : valeur par pas de 0,01'],
    ['0,2 heure par jour', (p) => { p.reglages.equipe.heures_par_jour = 0.2; }, 'reglages.equipe.heures_par_jour : valeur hors bornes (0.2, entre 0.25 et 24)'],
    ['un rang trop grand', (p) => { p.taches[0].ordre = 1_000_001; }, 'taches[0].ordre : valeur hors bornes (1000001, entre 0 et 1000000)'],
    ['un premier jour fractionnaire', (p) => { p.reglages.premier_jour_semaine = 1.5; }, 'reglages.premier_jour_semaine : nombre entier attendu'],
    ['un premier jour en texte', (p) => { p.reglages.premier_jour_semaine = '1'; }, 'reglages.premier_jour_semaine : nombre attendu'],
    ['un jour travaillé en double', (p) => { p.reglages.equipe.jours_travailles = [1, 2, 1]; }, 'reglages.equipe.jours_travailles : jour en double'],
    ['un jour travaillé 8', (p) => { p.reglages.equipe.jours_travailles = [1, 8]; }, 'reglages.equipe.jours_travailles[1] : valeur hors bornes (8, entre 1 et 7)'],
    ['un calendrier inconnu', (p) => { p.reglages.equipe.feries = 'XX'; }, 'reglages.equipe.feries : valeur inattendue ("XX" ; possibles : FR, BE, CH, LU, DE)'],
    ['un calendrier de personne inconnu', (p) => { p.personnes[1].feries = 'fr'; }, 'personnes[1].feries : valeur inattendue ("fr" ; possibles : FR, BE, CH, LU, DE)'],
    ['un jour ajouté sans nom', (p) => { delete p.reglages.equipe.feries_ajoutes[0].nom; }, 'reglages.equipe.feries_ajoutes[0] : champ manquant « nom »'],
    ['un jour retiré invalide', (p) => { p.reglages.equipe.feries_retires.push('2101-01-01'); }, 'reglages.equipe.feries_retires[1] : date AAAA-MM-JJ attendue (entre 2000 et 2100)'],
    ['un seuil de blocage nul', (p) => { p.reglages.alertes.bloquee_jours = 0; }, 'reglages.alertes.bloquee_jours : valeur hors bornes (0, entre 1 et 365)'],
    ['des initiales de quatre lettres', (p) => { p.personnes[0].initiales = 'ABCD'; }, 'personnes[0].initiales : texte trop long (4 caractères, 3 au maximum)'],
    ['une couleur à cinq chiffres', (p) => { p.personnes[0].couleur = '#12345'; }, 'personnes[0].couleur : couleur #rrggbb attendue'],
    ['un ancien membre en texte', (p) => { p.personnes[0].archivee = 'non'; }, 'personnes[0].archivee : vrai ou faux attendu'],
    ['une absence à l’envers', (p) => { p.personnes[0].absences[0].fin = '2026-03-15'; }, 'personnes[0].absences[0] : la fin est avant le début'],
    ['une demi-journée de deux jours', (p) => { p.personnes[0].absences[0].demi_journee = 'apres_midi'; }, 'personnes[0].absences[0] : une demi-journée ne porte que sur un seul jour'],
    ['une demi-journée inconnue', (p) => { p.personnes[0].absences[1].demi_journee = 'soir'; }, 'personnes[0].absences[1].demi_journee : valeur inattendue ("soir" ; possibles : matin, apres_midi)'],
    ['deux personnes de même identifiant', (p) => { p.personnes[1].id = p.personnes[0].id; }, 'personnes[1].id : identifiant en double'],
    ['51 personnes', (p) => { p.personnes = Array(51).fill(p.personnes[0]); }, 'personnes : liste trop longue (51 éléments, 50 au maximum)'],
    ['deux champs en tête', (p) => { p.champs_projet[0].entete = true; }, 'champs_projet : un seul champ peut être affiché en tête de ligne'],
    ['un identifiant de champ faux', (p) => { p.champs_projet[0].id = 'c-court'; }, 'champs_projet[0].id : identifiant de champ invalide'],
    ['un code en minuscules', (p) => { p.projets[0].code = 'banc'; }, 'projets[0].code : code de 1 à 6 lettres majuscules ou chiffres attendu'],
    ['un code de sept caractères', (p) => { p.projets[0].code = 'ABCDEFG'; }, 'projets[0].code : code de 1 à 6 lettres majuscules ou chiffres attendu'],
    ['une valeur pour un champ inconnu', (p) => { p.projets[1].champs[ID_CHAMP] = 'x'; }, `projets[1].champs : champ de projet inconnu « ${ID_CHAMP} »`],
    ['une clé de champ mal formée', (p) => { p.projets[1].champs.x = 'x'; }, 'projets[1].champs : identifiant de champ invalide'],
    ['une valeur de champ vide', (p, f) => { p.projets[0].champs[f.of.id] = ''; }, null, (f) => `projets[0].champs.${f.of.id} : texte vide`],
    ['une description de projet sur deux lignes', (p) => { p.projets[0].description = 'a\nb'; }, 'projets[0].description : retour à la ligne ou tabulation interdit'],
    ['deux tâches de même identifiant avant toute tâche', (p) => { p.taches[2].id = p.taches[0].id; p.taches[1].titre = ''; }, 'taches[2].id : identifiant en double'],
    ['une tâche nulle', (p) => { p.taches.splice(1, 0, null); }, 'taches[1] : objet attendu'],
    ['une tâche liste', (p) => { p.taches.push([]); }, 'taches[3] : objet attendu'],
    ['un identifiant de tâche en majuscules', (p) => { p.taches[2].id = 't-' + 'A'.repeat(16); }, 'taches[2].id : identifiant de tache invalide'],
    ['un projet inexistant', (p) => { p.taches[0].projet = 'j-' + 'a'.repeat(16); }, 'taches[0].projet : projet inexistant'],
    ['une personne inexistante', (p) => { p.taches[0].personne = 'p-' + 'a'.repeat(16); }, 'taches[0].personne : personne inexistante'],
    ['une tâche placée sans personne', (p) => { p.taches[2].placement = { type: 'jour', date: '2026-03-12' }; }, 'taches[2].placement : une tâche placée doit être affectée à une personne'],
    ['une semaine commencée un mardi', (p) => { p.taches[1].placement = placementSemaine('2026-03-10'); }, "taches[1].placement.debut : ce n'est pas le premier jour d'une semaine"],
    ['un placement au mois', (p) => { p.taches[0].placement = { type: 'mois', date: '2026-03-10' }; }, 'taches[0].placement.type : valeur inattendue ("mois" ; possibles : jour, semaine)'],
    ['un placement au jour avec un début', (p) => { p.taches[0].placement.debut = '2026-03-09'; }, 'taches[0].placement : champ inconnu « debut »'],
    ['un placement sans type', (p) => { p.taches[0].placement = { date: '2026-03-10' }; }, 'taches[0].placement : champ manquant « type »'],
    ['un statut inconnu', (p) => { p.taches[0].statut = 'fini'; }, 'taches[0].statut : valeur inattendue ("fini" ; possibles : a_faire, en_cours, bloque, fait)'],
    ['une priorité en nombre', (p) => { p.taches[0].priorite = 2; }, 'taches[0].priorite : valeur inattendue (2 ; possibles : haute, moyenne, basse)'],
    ['une étiquette en double', (p) => { p.taches[0].etiquettes.push('élec'); }, 'taches[0].etiquettes : étiquette en double'],
    ['21 étiquettes', (p) => { p.taches[0].etiquettes = Array.from({ length: 21 }, (_, i) => `e${i}`); }, 'taches[0].etiquettes : liste trop longue (21 éléments, 20 au maximum)'],
    ['une tâche qui dépend d’elle-même', (p) => { p.taches[1].dependances.push(p.taches[1].id); }, "taches[1].dependances[1] : une tâche ne peut pas dépendre d'elle-même"],
    ['une dépendance inexistante', (p) => { p.taches[0].dependances.push('t-' + 'z'.repeat(16)); }, 'taches[0].dependances[0] : tâche inexistante'],
    ['une dépendance en double', (p) => { p.taches[1].dependances.push(p.taches[0].id); }, 'taches[1].dependances : dépendance en double'],
    ['des dépendances en boucle', (p) => { p.taches[0].dependances.push(p.taches[1].id); }, "taches : dépendances en boucle (une tâche dépend, directement ou non, d'elle-même)"],
    ['une heure de réunion 24:00', (p) => { p.reunions[0].heure = '24:00'; }, 'reunions[0].heure : heure HH:MM attendue'],
    ['un résumé de réunion en double', (p) => { p.reunions[0].taches[1] = { ...p.reunions[0].taches[0] }; }, 'reunions[0].taches[1].id : identifiant en double'],
    ['un résumé sans échéance', (p) => { delete p.reunions[0].taches[2].echeance; }, 'reunions[0].taches[2] : champ manquant « echeance »'],
    ['deux réunions de même identifiant', (p) => { p.reunions.push(structuredClone(p.reunions[0])); }, 'reunions[1].id : identifiant en double'],
  ];

  for (const [nom, modifier, attendu, attenduSelon] of CAS) {
    test(`refuse ${nom}`, () => {
      const f = planningComplet();
      modifier(f.planning, f);
      const r = validerPlanning(f.planning);
      assert.equal(r.ok, false);
      const message = attenduSelon ? attenduSelon(f) : attendu;
      assert.equal(r.erreur, message);
      assert.equal(r.chemin, message.slice(0, message.indexOf(' : ')));
    });
  }

  const VALIDES = [
    ['un titre de 200 emoji', (p) => { p.taches[0].titre = '😀'.repeat(200); }],
    ['une description qui finit par un saut de ligne', (p) => { p.taches[0].description = 'Fin\n'; }],
    ['7,5 et 7,55 heures par jour', (p) => { p.reglages.equipe.heures_par_jour = 7.55; p.personnes[0].heures_par_jour = 7.5; }],
    ['une semaine commencée un mardi dans une réunion', (p) => { p.reunions[0].taches[1].placement = placementSemaine('2026-03-10'); }],
    ['une semaine commencée un mardi quand la semaine commence le mardi', (p) => {
      p.reglages.premier_jour_semaine = 2;
      p.taches[1].placement = placementSemaine('2026-03-10');
    }],
    ['une démonstration datée d’un lundi', (p) => { p.demonstration = '2026-03-09'; }],
    ['des tâches d’un ancien membre', (p, f) => { p.taches[2].personne = f.bruno.id; }],
    ['aucun jour travaillé', (p) => { p.reglages.equipe.jours_travailles = []; }],
    ['des champs dans un autre ordre', (p) => { const { id, ...reste } = p.taches[0]; p.taches[0] = { ...reste, id }; }],
    ['des dates en double parmi les fériés retirés', (p) => { p.reglages.equipe.feries_retires.push('2026-05-25'); }],
    ['un résumé qui nomme un projet supprimé', (p) => { p.reunions[0].taches[0].projet = 'j-' + 'q'.repeat(16); }],
  ];
  for (const [nom, modifier] of VALIDES) {
    test(`accepte ${nom}`, () => {
      const f = planningComplet();
      modifier(f.planning, f);
      assert.deepEqual(validerPlanning(f.planning), { ok: true, planning: f.planning });
    });
  }

  test('un message ne cite que les 80 premiers caractères d’un nom ou d’une valeur, suivis de « … »', () => {
    const long = 'x'.repeat(19 * 1024 * 1024);
    const emoji = '😀'.repeat(81);
    const cas = [
      [(p) => { p[long] = 1; }, `fichier : champ inconnu « ${'x'.repeat(80)}… »`],
      [(p) => { p.taches[0][emoji] = 1; }, `taches[0] : champ inconnu « ${'😀'.repeat(80)}… »`],
      [(p) => { p.taches[0]['y'.repeat(80)] = 1; }, `taches[0] : champ inconnu « ${'y'.repeat(80)} »`],
      [(p) => { p.taches[0].statut = long; }, `taches[0].statut : valeur inattendue ("${'x'.repeat(79)}… ; possibles : a_faire, en_cours, bloque, fait)`],
      [(p) => { p.taches[0].priorite = { [long]: [1, 2] }; }, `taches[0].priorite : valeur inattendue ({"${'x'.repeat(78)}… ; possibles : haute, moyenne, basse)`],
    ];
    for (const [modifier, attendu] of cas) {
      const r = refus(modifier);
      assert.equal(r.ok, false);
      assert.equal(r.erreur, attendu);
    }
  });

  test('une valeur qui n’est pas un objet est refusée à « fichier »', () => {
    for (const v of [[], null, 'ostrel', 3, undefined]) {
      assert.deepEqual(validerPlanning(v), { ok: false, erreur: 'fichier : objet attendu', chemin: 'fichier' });
    }
  });

  test('les messages anglais gardent les chemins et écrivent les nombres à l’anglaise', () => {
    const cas = [
      [(p) => { p.notes = 1; }, 'fichier: unknown field “notes”'],
      [(p) => { p.version = 7; }, "version: file created by a newer version of Ostrel' (format 7)"],
      [(p) => { p.taches[0].duree_h = 0.3; }, 'taches[0].duree_h: value in steps of 0.5'],
      [(p) => { p.reglages.equipe.feries = null; }, 'reglages.equipe.feries: unexpected value (null; allowed: FR, BE, CH, LU, DE)'],
      [(p) => { p.taches[1].dependances.push(p.taches[1].id); }, 'taches[1].dependances[1]: a task cannot depend on itself'],
      [(p) => { p.personnes[0].couleur = 'bleu'; }, 'personnes[0].couleur: colour #rrggbb expected'],
    ];
    for (const [modifier, attendu] of cas) assert.equal(refus(modifier, 'en').erreur, attendu);
  });

  test('une erreur qui n’est pas de validation n’est pas changée en résultat', () => {
    const { planning } = planningComplet();
    Object.defineProperty(planning.taches[0], 'titre', { get() { throw new RangeError('lecture impossible'); } });
    assert.throws(() => validerPlanning(planning), RangeError);
  });
});

describe('validateurs de fiches', () => {
  test('chacun lève ErreurValidation au chemin donné, ou au sien par défaut', () => {
    const f = planningComplet();
    const cas = [
      [() => validerNomPlanning(' x'), 'nom : espaces au début ou à la fin'],
      [() => validerReglages({ ...f.planning.reglages, alertes: [] }), 'reglages.alertes : objet attendu'],
      [() => validerPersonne({}), 'personne : champ manquant « id »'],
      [() => validerChampProjet({ ...f.of, visible: 1 }), 'champ.visible : vrai ou faux attendu'],
      [() => validerChampsProjet('x'), 'champs_projet : liste attendue'],
      [() => validerProjet({ ...f.banc, nom: '' }), 'projet.nom : texte vide'],
      [() => validerTache(f.planning, { ...f.a, titre: null }), 'tache.titre : texte attendu'],
      [() => validerReunion({ ...f.planning.reunions[0], date: '2026-13-01' }), 'reunion.date : date AAAA-MM-JJ attendue (entre 2000 et 2100)'],
      [() => validerTache(f.planning, { ...f.a, duree_h: 2000 }, 'placer « Câbler » [0]'), 'placer « Câbler » [0].duree_h : valeur hors bornes (2000, entre 0 et 1000)'],
    ];
    for (const [appel, message] of cas) {
      assert.throws(appel, (e) => {
        assert.ok(e instanceof ErreurValidation);
        assert.equal(e.name, 'ErreurValidation');
        assert.equal(e.message, message);
        assert.equal(e.chemin, message.slice(0, message.indexOf(' : ')));
        return true;
      });
    }
  });

  test('validerProjet ne vérifie les clés de champ que si le planning est donné', () => {
    const f = planningComplet();
    const projet = { ...f.etude, champs: { ['c-' + 'b'.repeat(16)]: 'valeur' } };
    assert.doesNotThrow(() => validerProjet(projet));
    assert.throws(() => validerProjet(projet, 'projet', f.planning), /champ de projet inconnu/);
  });

  test('validerTache voit les tâches remplacées sur place après un premier appel', () => {
    const f = planningComplet();
    const tache = nouvelleTache({ titre: 'Suite', projet: f.banc.id, dependances: [f.c.id] });
    validerTache(f.planning, tache);
    f.planning.taches[2] = { ...f.c, id: nouvelIdentifiant('tache') };
    assert.throws(() => validerTache(f.planning, tache), /dependances\[0\] : tâche inexistante/);
    tache.dependances = [f.planning.taches[2].id];
    assert.doesNotThrow(() => validerTache(f.planning, tache));
  });

  test('les limites du format sont celles annoncées', () => {
    assert.equal(LIMITES.tailleFichier, 20_971_520);
    assert.equal(LIMITES.taches, 10_000);
    assert.equal(LIMITES.reunions, 2000);
    assert.equal(Object.keys(LIMITES).length, 27);
    assert.ok(Object.isFrozen(LIMITES));
  });
});

describe('ecrirePlanning', () => {
  test('écrit deux espaces par niveau, une ligne par membre et par élément, et finit par un saut de ligne', () => {
    const texte = ecrirePlanning({ a: [1, 2], b: {}, c: [], d: { e: [{ f: null }] }, g: true });
    assert.equal(texte, [
      '{', '  "a": [', '    1,', '    2', '  ],', '  "b": {},', '  "c": [],', '  "d": {', '    "e": [', '      {',
      '        "f": null', '      }', '    ]', '  },', '  "g": true', '}', '',
    ].join('\n'));
  });

  test('échappe ce que JSON exige et rien d’autre', () => {
    const texte = ecrirePlanning({ s: '"\\\b\t\n\f\r\u0001\u001f\u007f/é€😀\u2028' });
    assert.equal(texte, '{\n  "s": "\\"\\\\\\b\\t\\n\\f\\r\\u0001\\u001f\u007f/é€😀\u2028"\n}\n');
  });

  test('écrit les nombres sous leur forme décimale la plus courte, sans exposant', () => {
    const cas = [[7, '7'], [0.25, '0.25'], [1_000_000, '1000000'], [7.55, '7.55'], [0.1 + 0.2, '0.30000000000000004'],
      [1e-7, '0.0000001'], [-1.5e-9, '-0.0000000015'], [1.5e21, '1500000000000000000000'], [1.2345e22, '12345000000000000000000'],
      [-0, '0'], [123.456e-10, '0.0000000123456']];
    for (const [n, attendu] of cas) {
      assert.equal(ecrirePlanning({ n }), `{\n  "n": ${attendu}\n}\n`, String(n));
      assert.equal(JSON.parse(attendu), n === 0 ? 0 : n);
    }
    assert.equal(ecrirePlanning({ l: [1e21, 'x'], m: { k: 'texte 1e+5' } }),
      '{\n  "l": [\n    1000000000000000000000,\n    "x"\n  ],\n  "m": {\n    "k": "texte 1e+5"\n  }\n}\n');
    // Alone, at the end of the text, or in a list beside texts that end like numbers.
    assert.equal(ecrirePlanning(-2.5e-8), '-0.000000025\n');
    assert.equal(ecrirePlanning(['a 1e-7', 1e-7, 'b\n3e+25', -3e25]),
      '[\n  "a 1e-7",\n  0.0000001,\n  "b\\n3e+25",\n  -30000000000000000000000000\n]\n');
  });

  test('un titre qui ressemble à un nombre et une durée minuscule donnent le texte de toujours, octet pour octet', () => {
    // Written by the former writer, which sent the whole file through its slow path whenever
    // any text held "2e-3": titles, tags and a description that look like numbers, and
    // durations of 1e-10 and 5e-10 h (valid: within the half-hour step's tolerance).
    const attendu = readFileSync(new URL('./fixtures/nombres-pieges.ostrel', import.meta.url), 'utf8');
    const r = lirePlanning(attendu);
    assert.equal(r.ok, true, r.erreur);
    assert.equal(r.planning.taches[0].titre, 'Réglage de la cote 2e-3');
    assert.equal(r.planning.taches[1].duree_h, 1e-10);
    assert.equal(ecrirePlanning(r.planning), attendu);
    assert.match(attendu, /"duree_h": 0\.0000000001,\n/);
  });

  test('les listes et objets vides restent « [] » et « {} », là où un nombre à exposant est réécrit aussi', () => {
    assert.equal(ecrirePlanning({ a: [], b: {}, n: 1e-10, l: [[], {}, 2e21], o: { p: {} } }), [
      '{', '  "a": [],', '  "b": {},', '  "n": 0.0000000001,', '  "l": [', '    [],', '    {},', '    2000000000000000000000',
      '  ],', '  "o": {', '    "p": {}', '  }', '}', ''].join('\n'));
    // The compact writer of the messages, which quotes a value that is not one of the choices.
    const r = refus((p) => { p.taches[0].statut = [[], {}, { a: [1, {}], b: [] }, 1e-7]; });
    assert.equal(r.erreur, 'taches[0].statut : valeur inattendue ([[],{},{"a":[1,{}],"b":[]},0.0000001] ; possibles : a_faire, en_cours, bloque, fait)');
    assert.equal(refus((p) => { p.taches[0].priorite = {}; }).erreur, 'taches[0].priorite : valeur inattendue ({} ; possibles : haute, moyenne, basse)');
  });

  test('un demi-caractère isolé reste échappé, donc relisible', () => {
    const texte = ecrirePlanning({ s: 'a\ud800b' });
    assert.equal(texte, '{\n  "s": "a\\ud800b"\n}\n');
    assert.equal(JSON.parse(texte).s, 'a\ud800b');
  });

  test('garde l’ordre des membres tel qu’il est en mémoire', () => {
    const { planning } = planningComplet();
    const { id, ...reste } = planning.taches[0];
    planning.taches[0] = { ...reste, id };
    const texte = ecrirePlanning(planning);
    const relu = lirePlanning(texte);
    assert.equal(relu.ok, true);
    assert.deepEqual(Object.keys(relu.planning.taches[0]).at(-1), 'id');
    assert.equal(ecrirePlanning(relu.planning), texte);
  });
});

describe('lirePlanning', () => {
  test('un fichier valide relu puis réécrit redonne les mêmes octets', () => {
    const r = lirePlanning(FICHIER);
    assert.equal(r.ok, true);
    assert.equal(r.convertiDepuis, undefined);
    assert.equal(ecrirePlanning(r.planning), FICHIER);
    for (const ligne of FICHIER.split('\n')) assert.match(ligne, /^$|^(?: {2})*\S(?:.*\S)?$/);
    const neuf = ecrirePlanning(planningComplet().planning);
    assert.equal(ecrirePlanning(lirePlanning(neuf).planning), neuf);
  });

  test('refuse ce qui n’est pas un texte, un texte trop long, un JSON invalide', () => {
    const cas = [
      [12, 'fichier : contenu texte attendu'],
      [null, 'fichier : contenu texte attendu'],
      [new TextEncoder().encode(FICHIER), 'fichier : contenu texte attendu'],
      ['', 'fichier : contenu illisible (JSON invalide ou tronqué)'],
      ['\ufeff' + FICHIER, 'fichier : contenu illisible (JSON invalide ou tronqué)'],
      [FICHIER.slice(0, -30), 'fichier : contenu illisible (JSON invalide ou tronqué)'],
      [FICHIER + '{}', 'fichier : contenu illisible (JSON invalide ou tronqué)'],
      ['[]', 'fichier : objet attendu'],
      ['null', 'fichier : objet attendu'],
    ];
    for (const [contenu, erreur] of cas) {
      const r = lirePlanning(contenu);
      assert.equal(r.ok, false);
      assert.equal(r.erreur, erreur);
    }
    assert.deepEqual(lirePlanning(12), { ok: false, erreur: 'fichier : contenu texte attendu' });
  });

  test('la taille se compte en unités UTF-16 : 20 Mio passent, un de plus non', () => {
    const plein = FICHIER + ' '.repeat(LIMITES.tailleFichier - FICHIER.length);
    assert.equal(lirePlanning(plein).ok, true);
    assert.deepEqual(lirePlanning(plein + ' '), { ok: false, erreur: 'fichier : trop volumineux (plus de 20 Mo)' });
    choisirLangue('en');
    assert.equal(lirePlanning(plein + ' ').erreur, 'file: too large (over 20 MB)');
    choisirLangue('fr');
  });

  test('un membre répété garde sa dernière valeur', () => {
    const r = lirePlanning(FICHIER.replace('"nom": "Atelier Nord",', '"nom": "Premier",\n  "nom": "Atelier Nord",'));
    assert.equal(r.ok, true);
    assert.equal(r.planning.nom, 'Atelier Nord');
    const faux = lirePlanning(FICHIER.replace('"nom": "Atelier Nord",', '"nom": "Atelier Nord",\n  "nom": "",'));
    assert.equal(faux.erreur, 'nom : texte vide');
  });

  test('imbrication profonde, nombres démesurés et membres piégés donnent un refus, pas une exception', () => {
    const profond = '['.repeat(200_000) + ']'.repeat(200_000);
    const cas = [
      [FICHIER.replace('"nom": "Atelier Nord"', `"nom": ${profond}`), 'nom : texte attendu'],
      [FICHIER.replace('"statut": "a_faire"', `"statut": ${profond}`), null],
      [FICHIER.replace('"duree_h": 3.5', '"duree_h": 1e400'), 'taches[0].duree_h : nombre attendu'],
      [FICHIER.replace('"duree_h": 3.5', '"duree_h": -1e400'), 'taches[0].duree_h : nombre attendu'],
      [FICHIER.replace('"duree_h": 3.5', '"duree_h": 1e-400'), null],
      [FICHIER.replace('"champs": {}', '"champs": {"__proto__": "x"}'), 'projets[1].champs : identifiant de champ invalide'],
      [FICHIER.replace('"format": "ostrel",', '"format": "ostrel", "__proto__": {"nom": 1},'), 'fichier : champ inconnu « __proto__ »'],
    ];
    for (const [contenu, erreur] of cas) {
      const r = lirePlanning(contenu);
      if (erreur === null) assert.equal(typeof r.ok, 'boolean');
      else assert.deepEqual([r.ok, r.erreur], [false, erreur]);
    }
    assert.match(lirePlanning(cas[1][0]).erreur, /^taches\[0\]\.statut : valeur inattendue \(\[\[\[/);
  });

  test('au hasard : des octets quelconques et mille fichiers abîmés donnent tous un résultat, jamais une exception (graine 7)', () => {
    let graine = 7;
    const hasard = () => {
      graine = (graine + 0x6d2b79f5) | 0;
      let x = Math.imul(graine ^ (graine >>> 15), 1 | graine);
      x ^= x + Math.imul(x ^ (x >>> 7), 61 | x);
      return ((x ^ (x >>> 14)) >>> 0) / 4294967296;
    };
    const entier = (n) => Math.floor(hasard() * n);
    const MORCEAUX = ['{', '}', '[', ']', ',', ':', '"', '\\', '\\u', 'null', 'true', '-', '0', '1e999', '-0', '1.5',
      '\ufeff', '\u0000', '\ud800', '\udfff', '😀', 'é', '\u2028', '"__proto__":', '"id":', '"nom": "x",', ' ', '\n'];
    const alterations = [
      (s) => { const i = entier(s.length); return s.slice(0, i) + s.slice(i + 1 + entier(20)); },
      (s) => { const i = entier(s.length); return s.slice(0, i) + MORCEAUX[entier(MORCEAUX.length)] + s.slice(i); },
      (s) => { const i = entier(s.length); const j = entier(s.length); return s.slice(0, j) + s.slice(i, i + entier(200)) + s.slice(j); },
      (s) => s.slice(0, entier(s.length)),
      (s) => { const i = entier(s.length); return s.slice(0, i) + String.fromCharCode(entier(0x10000)) + s.slice(i + 1); },
      (s) => s.replace(/\d+(\.\d+)?/g, (m) => (hasard() < 0.05 ? ['1e309', '-1e309', '4.9e-324', '9007199254740993', '1.005'][entier(5)] : m)),
      (s) => { const i = entier(s.length); const k = 1 + entier(3000); return s.slice(0, i) + '['.repeat(k) + ']'.repeat(k) + s.slice(i); },
      (s) => s.replace(/"[a-z_]+": /, (m) => `${m}${hasard() < 0.5 ? '{}' : '[]'}, ${m}`),
      // Valid JSON, wrong content: one scalar value swapped for another of any kind.
      (s) => {
        const valeurs = [...s.matchAll(/(": |^ +)("(?:[^"\\]|\\.)*"|-?[\d.]+|true|false|null)(,?)$/gm)];
        const m = valeurs[entier(valeurs.length)];
        const autre = ['null', '""', '0', '-1', '0.5', '[]', '{}', '"x"', 'true', '1e999', '"2026-02-30"', '" a"', '[[[[1]]]]', '"t-aaaaaaaaaaaaaaaa"'][entier(14)];
        return s.slice(0, m.index + m[1].length) + autre + s.slice(m.index + m[1].length + m[2].length);
      },
      (s) => { const lignes = s.split('\n'); lignes.splice(1 + entier(lignes.length - 2), 1); return lignes.join('\n'); },
    ];
    for (let essai = 0; essai < 200; essai++) {
      const octets = Uint8Array.from({ length: 1 + entier(400) }, () => entier(256));
      for (const codage of ['utf-8', 'latin1', 'utf-16le']) {
        const r = lirePlanning(new TextDecoder(codage).decode(octets));
        assert.equal(r.ok, false);
        assert.equal(typeof r.erreur, 'string');
      }
    }
    const sortes = new Map();
    for (let essai = 0; essai < 1000; essai++) {
      let texte = FICHIER;
      // Every other trial keeps the text valid JSON, so that it reaches the validation.
      const parmi = essai % 2 === 0 ? alterations : alterations.slice(-2);
      for (let n = 1 + entier(3); n > 0; n--) texte = parmi[entier(parmi.length)](texte);
      let r;
      assert.doesNotThrow(() => { r = lirePlanning(texte); }, `essai ${essai}`);
      assert.equal(typeof r.ok, 'boolean');
      if (r.ok) {
        assert.equal(validerPlanning(r.planning).ok, true);
        assert.equal(lirePlanning(ecrirePlanning(r.planning)).ok, true);
      } else {
        assert.equal(typeof r.erreur, 'string');
        assert.ok(r.erreur.length > 0);
      }
      const sorte = r.ok ? 'accepté' : r.erreur.split(' : ')[1]?.split(' ')[0] ?? r.erreur;
      sortes.set(sorte, (sortes.get(sorte) ?? 0) + 1);
    }
    // The mutations must reach past the JSON reader, or the test would prove little.
    assert.ok(sortes.size > 10, [...sortes.keys()].join(', '));
  });
});

test('un planning vide est valide et sa forme écrite commence par format et version', () => {
  const texte = ecrirePlanning(planningVide());
  assert.equal(lirePlanning(texte).ok, true);
  assert.ok(texte.startsWith('{\n  "format": "ostrel",\n  "version": 3,\n  "nom": "Nouveau planning",\n'));
});

describe('un vrai fichier dont un seul champ est faussé', () => {
  // `chemin` names the field in the file's own notation; the value replaces it, or is added as
  // a member of that name. A function gives a value taken from the planning itself.
  function poser(racine, chemin, valeur) {
    const etapes = chemin.match(/[^.[\]]+/g);
    const dernier = etapes.pop();
    const parent = etapes.reduce((o, e) => o[e], racine);
    parent[dernier] = typeof valeur === 'function' ? valeur(racine) : valeur;
  }
  const mauvaisId = (prefixe) => `${prefixe}-COURT`;
  const DATE = 'date AAAA-MM-JJ attendue (entre 2000 et 2100)';
  const CAS = [
    ['reglages.inconnu', 1, 'reglages : champ inconnu « inconnu »'],
    ['reglages.equipe.inconnu', 1, 'reglages.equipe : champ inconnu « inconnu »'],
    ['reglages.equipe.feries_ajoutes', {}, 'reglages.equipe.feries_ajoutes : liste attendue'],
    ['reglages.equipe.feries_ajoutes[0].date', '2026-02-30', `reglages.equipe.feries_ajoutes[0].date : ${DATE}`],
    ['reglages.equipe.feries_ajoutes[0].nom', '', 'reglages.equipe.feries_ajoutes[0].nom : texte vide'],
    ['reglages.equipe.feries_retires', '2026-05-25', 'reglages.equipe.feries_retires : liste attendue'],
    ['reglages.alertes.seuil_echeance_jours', -1, 'reglages.alertes.seuil_echeance_jours : valeur hors bornes (-1, entre 0 et 60)'],
    ['champs_projet[0].inconnu', 1, 'champs_projet[0] : champ inconnu « inconnu »'],
    ['champs_projet[0].nom', '', 'champs_projet[0].nom : texte vide'],
    ['champs_projet[0].entete', 'non', 'champs_projet[0].entete : vrai ou faux attendu'],
    ['champs_projet[1].id', (p) => p.champs_projet[0].id, 'champs_projet[1].id : identifiant en double'],
    ['personnes[0].id', mauvaisId('p'), 'personnes[0].id : identifiant de personne invalide'],
    ['personnes[0].nom', '', 'personnes[0].nom : texte vide'],
    ['personnes[0].jours_travailles[0]', 0, 'personnes[0].jours_travailles[0] : valeur hors bornes (0, entre 1 et 7)'],
    ['personnes[0].feries_retires', ['2026-13-01'], `personnes[0].feries_retires[0] : ${DATE}`],
    ['personnes[1].absences', null, 'personnes[1].absences : liste attendue'],
    ['personnes[0].absences[0].inconnu', 1, 'personnes[0].absences[0] : champ inconnu « inconnu »'],
    ['personnes[0].absences[0].debut', '2026-13-16', `personnes[0].absences[0].debut : ${DATE}`],
    ['personnes[0].absences[0].fin', '2026-03-32', `personnes[0].absences[0].fin : ${DATE}`],
    ['personnes[0].absences[0].motif', 5, 'personnes[0].absences[0].motif : texte attendu'],
    ['projets', {}, 'projets : liste attendue'],
    ['projets[0].inconnu', 1, 'projets[0] : champ inconnu « inconnu »'],
    ['projets[0].id', mauvaisId('j'), 'projets[0].id : identifiant de projet invalide'],
    ['projets[1].id', (p) => p.projets[0].id, 'projets[1].id : identifiant en double'],
    ['projets[0].couleur', 'rouge', 'projets[0].couleur : couleur #rrggbb attendue'],
    ['projets[0].archive', 0, 'projets[0].archive : vrai ou faux attendu'],
    ['projets[1].champs', [], 'projets[1].champs : objet attendu'],
    ['projets[1].champs', (p) => Object.fromEntries(Array.from({ length: 31 }, (_, i) => [`c-${String(i).padStart(16, 'a')}`, 'x'])),
      'projets[1].champs : trop de valeurs'],
    ['taches', {}, 'taches : liste attendue'],
    ['taches[0].projet', mauvaisId('j'), 'taches[0].projet : identifiant de projet invalide'],
    ['taches[0].placement', 'jour', 'taches[0].placement : objet attendu'],
    ['taches[0].placement.date', '10/03/2026', `taches[0].placement.date : ${DATE}`],
    ['taches[1].placement.date', '2026-03-09', 'taches[1].placement : champ inconnu « date »'],
    ['taches[1].statut_depuis', '2026-3-2', `taches[1].statut_depuis : ${DATE}`],
    ['taches[1].dependances', (p) => p.taches[0].id, 'taches[1].dependances : liste attendue'],
    ['taches[1].dependances[0]', mauvaisId('t'), 'taches[1].dependances[0] : identifiant de tache invalide'],
    ['reunions', null, 'reunions : liste attendue'],
    ['reunions[0].inconnu', 1, 'reunions[0] : champ inconnu « inconnu »'],
    ['reunions[0].id', mauvaisId('r'), 'reunions[0].id : identifiant de reunion invalide'],
    ['reunions[0].taches', {}, 'reunions[0].taches : liste attendue'],
    ['reunions[0].taches[0].id', mauvaisId('t'), 'reunions[0].taches[0].id : identifiant de tache invalide'],
    ['reunions[0].taches[0].titre', '', 'reunions[0].taches[0].titre : texte vide'],
    ['reunions[0].taches[0].projet', null, 'reunions[0].taches[0].projet : identifiant de projet invalide'],
    ['reunions[0].taches[0].personne', mauvaisId('p'), 'reunions[0].taches[0].personne : identifiant de personne invalide'],
    ['reunions[0].taches[0].placement', [], 'reunions[0].taches[0].placement : objet attendu'],
    ['reunions[0].taches[0].statut', 'fini', 'reunions[0].taches[0].statut : valeur inattendue ("fini" ; possibles : a_faire, en_cours, bloque, fait)'],
    ['reunions[0].taches[0].duree_h', -0.5, 'reunions[0].taches[0].duree_h : valeur hors bornes (-0.5, entre 0 et 1000)'],
    ['reunions[0].taches[0].echeance', '2026-04-31', `reunions[0].taches[0].echeance : ${DATE}`],
  ];

  test('chaque champ faussé fait refuser le fichier, avec son message', () => {
    const original = JSON.parse(FICHIER);
    assert.equal(lirePlanning(FICHIER).ok, true);
    for (const [chemin, valeur, attendu] of CAS) {
      const copie = structuredClone(original);
      poser(copie, chemin, valeur);
      const r = lirePlanning(JSON.stringify(copie, null, 2));
      assert.equal(r.erreur, attendu, `${chemin} = ${JSON.stringify(typeof valeur === 'function' ? valeur(copie) : valeur)}`);
      assert.equal(r.ok, false);
    }
  });
  test('chaque liste du fichier passe à sa limite exacte et est refusée un élément au-delà', () => {
    const original = JSON.parse(FICHIER);
    const projet = original.projets[0].id;
    // 51 tasks of their own for the dependencies, after the file's three.
    original.taches.push(...Array.from({ length: 51 }, (_, i) => nouvelleTache({ titre: `Prérequis ${i}`, projet })));
    const jour = (i) => new Date(Date.UTC(2030, 0, 1 + i)).toISOString().slice(0, 10);
    const BORNES = [
      ['taches[0].dependances', 50, (p, i) => p.taches[3 + i].id],
      ['taches[0].etiquettes', 20, (p, i) => `e${i}`],
      ['personnes[1].absences', 500, (p, i) => ({ debut: jour(i), fin: jour(i), demi_journee: null, motif: null })],
      ['reglages.equipe.feries_ajoutes', 200, (p, i) => ({ date: jour(i), nom: `Jour ${i}` })],
      ['personnes[1].feries_retires', 200, (p, i) => jour(i)],
      ['champs_projet', 30, (p, i) => (i < 2 ? p.champs_projet[i] : nouveauChampProjet({ nom: `Champ ${i}` }))],
      ['personnes', 50, (p, i) => p.personnes[i] ?? nouvellePersonne({ nom: `Membre ${i}` })],
    ];
    for (const [chemin, limite, element] of BORNES) {
      for (const n of [limite, limite + 1]) {
        const copie = structuredClone(original);
        poser(copie, chemin, (p) => Array.from({ length: n }, (_, i) => element(p, i)));
        const r = lirePlanning(JSON.stringify(copie, null, 2));
        if (n === limite) assert.equal(r.ok, true, `${chemin} à ${n} : ${r.erreur}`);
        else assert.equal(r.erreur, `${chemin} : liste trop longue (${n} éléments, ${limite} au maximum)`);
      }
    }
  });
});
