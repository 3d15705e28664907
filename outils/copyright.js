// Builds the Debian package's copyright file (usr/share/doc/ostrel/copyright), in the
// machine-readable format, from the same table and texts as the legal-notices window
// (outils/licences.js): the program itself, then each component it carries inside its
// executable (the font, the JSON library compiled in). The libraries it links have their own
// packages, which the package depends on, each with its own copyright file.
//
//   node outils/copyright.js <output file>
import { mkdirSync, renameSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { COMPOSANTS, notices } from './licences.js';

const EN_TETE = {
  Format: 'https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/',
  'Upstream-Name': "Ostrel'",
  'Upstream-Contact': "Ostrel' <ostrel@brindavel.fr>",
  Source: 'https://brindavel.fr/ostrel',
};

const PROGRAMME = {
  Files: '*',
  Copyright: '2026-2027 Brindavel',
  License: 'Brindavel',
  texte: "Ostrel' is developed and distributed by Brindavel, under the terms Brindavel gives with\n" +
    'the program.',
};

// Where each carried component sits, and what the notice's text does not say in a form
// this file can read: the holders of the font (its OFL notice names them in prose).
const PLACES = {
  'Atkinson Hyperlegible': {
    Files: 'interface/polices/*', Copyright: '2020 Braille Institute of America, Inc.', License: 'OFL-1.1',
    Comment: 'Embedded in usr/bin/ostrel (regular and bold, latin, WOFF2).',
  },
  'JSON for Modern C++ (nlohmann/json)': {
    Files: 'usr/include/nlohmann/*',
    Comment: "Compiled into usr/bin/ostrel from Debian's nlohmann-json3-dev {version}.",
  },
};

// The paragraphs of a machine-readable copyright file, each as its fields; a field's value
// keeps its continuation lines.
export function paragraphes(texte) {
  return texte.split(/\n[ \t]*\n/).filter((p) => p.trim()).map((p) => {
    const champs = {};
    let dernier = null;
    for (const ligne of p.split('\n')) {
      if (/^\s/.test(ligne) && dernier) champs[dernier] += `\n${ligne}`;
      else if (/^[^\s:]+:/.test(ligne)) {
        dernier = ligne.slice(0, ligne.indexOf(':'));
        champs[dernier] = ligne.slice(ligne.indexOf(':') + 1).trim();
      }
    }
    return champs;
  });
}

// A free text as the continuation lines of a field: one space before each line, " ." for a
// blank one.
const suite = (texte) => texte.replace(/\s+$/, '').split('\n').map((l) => (l.trim() === '' ? ' .' : ` ${l.trimEnd()}`)).join('\n');

// The reverse: continuation lines back to a free text.
const texteLibre = (lignes) => lignes.split('\n').map((l) => (l.trim() === '.' ? '' : l.replace(/^[ \t]/, ''))).join('\n');

const paragraphe = (champs) => Object.entries(champs).map(([nom, valeur]) => `${nom}: ${valeur}`).join('\n');

// Copyright and licence of a component from its Debian copyright file: its "Files: *"
// paragraph and the standalone paragraph of that licence.
function dep5(notice) {
  const tous = paragraphes(notice.texte);
  const general = tous.find((p) => p.Files === '*');
  if (!general?.Copyright || !general.License) throw new Error(`${notice.composant} : pas de paragraphe « Files: * » lisible`);
  const nom = general.License.split('\n')[0].trim();
  const seul = tous.find((p) => !p.Files && p.License?.split('\n')[0].trim() === nom);
  const texte = general.License.includes('\n') ? general.License : seul?.License;
  if (!texte?.includes('\n')) throw new Error(`${notice.composant} : texte de la licence ${nom} introuvable`);
  return { Copyright: general.Copyright, License: nom, texte: texteLibre(texte.slice(texte.indexOf('\n') + 1)) };
}

export function copyright(racine) {
  const portes = notices(racine, COMPOSANTS.filter((c) => c.porte));
  const blocs = [paragraphe(EN_TETE), `${paragraphe({ Files: PROGRAMME.Files, Copyright: PROGRAMME.Copyright, License: PROGRAMME.License })}`];
  const licences = [[PROGRAMME.License, suite(PROGRAMME.texte)]];
  for (const notice of portes) {
    const place = PLACES[notice.composant];
    if (!place) throw new Error(`${notice.composant} : sa place dans le fichier copyright manque`);
    const lu = notice.paquets.length > 0 ? dep5(notice) : { texte: notice.texte };
    const champs = {
      Files: place.Files,
      Copyright: place.Copyright ?? lu.Copyright,
      License: place.License ?? lu.License,
      Comment: place.Comment.replace('{version}', notice.version),
    };
    blocs.push(paragraphe(champs));
    if (!licences.some(([nom]) => nom === champs.License)) licences.push([champs.License, suite(lu.texte)]);
  }
  for (const [nom, texte] of licences) blocs.push(`License: ${nom}\n${texte}`);
  return `${blocs.join('\n\n')}\n`;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const cible = process.argv[2];
  try {
    if (!cible) throw new Error('usage : node outils/copyright.js <fichier>');
    mkdirSync(path.dirname(path.resolve(cible)), { recursive: true });
    writeFileSync(`${cible}.tmp`, copyright());
    renameSync(`${cible}.tmp`, cible);
  } catch (e) {
    console.error(`outils/copyright.js : ${e.message}`);
    process.exit(1);
  }
}
