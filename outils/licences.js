// Builds interface/licences/notices.js, the texts of the legal-notices window: the licence of
// every component the application carries (the font, the JSON library compiled in) or links
// (each library the executable names), read from this machine's own Debian copyright files,
// so that the notices always match the libraries the build used.
//
//   node outils/licences.js [interface root]
//
// The page's policy forbids reading files with fetch: the texts travel as a module, imported
// when the window is first opened. A library linked without a line here is caught by the
// installation tests, which compare this table with what the executable really needs.
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, renameSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const RACINE = fileURLToPath(new URL('../interface/', import.meta.url));

// `paquets`: the Debian packages of the component; the first one's copyright file is shown
// (packages built from one source carry the same file). `porte`: carried inside the executable
// (not a library it links), so the package's own copyright file names it too.
export const COMPOSANTS = Object.freeze([
  { composant: 'Atkinson Hyperlegible', licence: 'SIL Open Font License 1.1', police: 'polices/OFL.txt', porte: true },
  { composant: 'WebKitGTK', licence: 'GNU LGPL 2.1+, BSD', paquets: ['libwebkit2gtk-4.1-0', 'libjavascriptcoregtk-4.1-0'] },
  { composant: 'GTK', licence: 'GNU LGPL 2.1+', paquets: ['libgtk-3-0'] },
  { composant: 'GdkPixbuf', licence: 'GNU LGPL 2.1+', paquets: ['libgdk-pixbuf-2.0-0'] },
  { composant: 'GLib', licence: 'GNU LGPL 2.1+', paquets: ['libglib2.0-0'] },
  { composant: 'libsoup', licence: 'GNU LGPL 2.1+', paquets: ['libsoup-3.0-0'] },
  { composant: 'Zstandard (zstd)', licence: 'BSD 3-Clause', paquets: ['libzstd1'] },
  { composant: 'JSON for Modern C++ (nlohmann/json)', licence: 'MIT', paquets: ['nlohmann-json3-dev'], porte: true },
  { composant: 'GNU C++ Library (libstdc++, libgcc)', licence: 'GNU GPL 3+ with the GCC Runtime Library Exception', paquets: ['libstdc++6', 'libgcc-s1'] },
  { composant: 'GNU C Library', licence: 'GNU LGPL 2.1+', paquets: ['libc6'] },
]);

function versionDebian(paquet) {
  try {
    return execFileSync('dpkg-query', ['-W', '-f=${Version}', paquet], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] }).trim();
  } catch {
    throw new Error(`paquet Debian absent : ${paquet} (sa mention de licence est montrée par l'application)`);
  }
}

function versionDeLaPolice() {
  const verrou = JSON.parse(readFileSync(fileURLToPath(new URL('../package-lock.json', import.meta.url)), 'utf8'));
  return verrou.packages['node_modules/@fontsource/atkinson-hyperlegible']?.version ?? '';
}

export function notices(racine = RACINE, composants = COMPOSANTS) {
  return composants.map(({ composant, licence, paquets = [], police }) => {
    if (police) return { composant, version: versionDeLaPolice(), licence, paquets, texte: readFileSync(path.join(racine, police), 'utf8') };
    const version = versionDebian(paquets[0]);
    for (const autre of paquets.slice(1)) versionDebian(autre);
    const fichier = `/usr/share/doc/${paquets[0]}/copyright`;
    let texte;
    try { texte = readFileSync(fichier, 'utf8'); } catch { throw new Error(`mention de licence introuvable : ${fichier}`); }
    return { composant, version, licence, paquets, texte };
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const racine = path.resolve(process.argv[2] ?? RACINE);
  const cible = path.join(racine, 'licences', 'notices.js');
  try {
    const module = '// Built by outils/licences.js from the machine\'s copyright files: do not edit.\n' +
      `export const NOTICES = Object.freeze(${JSON.stringify(notices(racine), null, 1)});\n`;
    mkdirSync(path.dirname(cible), { recursive: true });
    writeFileSync(`${cible}.tmp`, module);
    renameSync(`${cible}.tmp`, cible);
  } catch (e) {
    console.error(`outils/licences.js : ${e.message}`);
    process.exit(1);
  }
}
