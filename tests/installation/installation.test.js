// The installed product: `cmake --install` into a temporary prefix puts every file where the
// desktop looks for it, the shared MIME database of that prefix then knows planning files,
// and CPack's Debian package carries the same files and declares what the executable links.
// The installed program answers on its command line and shows the desktop its window's title
// and icon and its recent files; its manual page, metadata and package pass Debian's tools.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdir, mkdtemp, readFile, readdir, rm, stat, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { promisify } from 'node:util';
import { gunzipSync } from 'node:zlib';
import { NOTICES } from '../../interface/licences/notices.js';
import { paragraphes } from '../../outils/copyright.js';
import { demarrerEcran, lancerApplication, attendre } from '../application/outils.js';
import { planningDeLaSemaine } from '../application/planning-essai.js';

const executer = promisify(execFile);
const RACINE = fileURLToPath(new URL('../../', import.meta.url));
const CONSTRUCTION = path.resolve(RACINE, process.env.OSTREL_CONSTRUCTION ?? 'build');
const DEMONSTRATIONS = path.join(RACINE, 'demonstrations');
const ID = 'fr.brindavel.ostrel';

// Every file below `dossier`, as paths relative to it, sorted.
async function fichiersSous(dossier) {
  const entrees = await readdir(dossier, { recursive: true, withFileTypes: true });
  return entrees.filter((e) => !e.isDirectory()).map((e) => path.relative(dossier, path.join(e.parentPath ?? e.path, e.name))).sort();
}

// Width and height from a PNG's header.
async function taillePng(fichier) {
  const octets = await readFile(fichier);
  assert.equal(octets.subarray(1, 4).toString('latin1'), 'PNG', fichier);
  return [octets.readUInt32BE(16), octets.readUInt32BE(20)];
}

// The Debian packages that hold the libraries the executable names (its NEEDED entries).
async function paquetsLies(executable) {
  const { stdout } = await executer('readelf', ['-d', executable]);
  const bibliotheques = [...stdout.matchAll(/\(NEEDED\)\s+Shared library: \[(.+?)\]/g)].map((m) => m[1]);
  assert.ok(bibliotheques.length > 0, 'l’exécutable nomme ses bibliothèques');
  const paquets = new Map();
  for (const b of bibliotheques) {
    const { stdout: trouve } = await executer('dpkg', ['-S', `*/${b}`]);
    paquets.set(b, trouve.split('\n').find(Boolean).split(':')[0]);
  }
  return paquets;
}

const demonstrations = async () => (await readdir(DEMONSTRATIONS)).filter((n) => n.endsWith('.ostrel')).sort();

async function attendus() {
  return [
    'bin/ostrel',
    `share/applications/${ID}.desktop`,
    'share/doc/ostrel/changelog.gz',
    'share/doc/ostrel/copyright',
    `share/icons/hicolor/128x128/apps/${ID}.png`,
    `share/icons/hicolor/256x256/apps/${ID}.png`,
    `share/icons/hicolor/48x48/apps/${ID}.png`,
    `share/icons/hicolor/scalable/apps/${ID}.svg`,
    'share/lintian/overrides/ostrel',
    'share/man/man1/ostrel.1.gz',
    `share/metainfo/${ID}.metainfo.xml`,
    `share/mime/packages/${ID}.xml`,
    ...(await demonstrations()).map((n) => `share/ostrel/demonstrations/${n}`),
  ].sort();
}

describe('l’installation', () => {
  let dossier, prefixe;
  before(async () => {
    dossier = await mkdtemp(path.join(tmpdir(), 'ostrel-installation-'));
    prefixe = path.join(dossier, 'prefixe');
    await executer('cmake', ['--install', CONSTRUCTION, '--prefix', prefixe, '--strip']);
  });
  after(() => rm(dossier, { recursive: true, force: true }));

  test('cmake --install pose le programme, ses démonstrations, le lanceur, le type de fichier et l’icône', async () => {
    assert.deepEqual(await fichiersSous(prefixe), await attendus());
    assert.ok(((await stat(path.join(prefixe, 'bin/ostrel'))).mode & 0o111) !== 0, 'exécutable');
    assert.match((await executer('file', ['-b', path.join(prefixe, 'bin/ostrel')])).stdout, /, stripped$/m, 'installé avec --strip, sans ses symboles');
    for (const nom of await demonstrations()) {
      assert.deepEqual(await readFile(path.join(prefixe, 'share/ostrel/demonstrations', nom)), await readFile(path.join(DEMONSTRATIONS, nom)), nom);
    }
    for (const taille of [48, 128, 256]) {
      assert.deepEqual(await taillePng(path.join(prefixe, `share/icons/hicolor/${taille}x${taille}/apps/${ID}.png`)), [taille, taille]);
    }
    assert.match(await readFile(path.join(prefixe, `share/icons/hicolor/scalable/apps/${ID}.svg`), 'utf8'), /^<svg [^>]*viewBox="0 0 256 256"/);
  });

  test('le lanceur est valide, en français et en anglais, et ouvre les plannings qu’on lui donne', async () => {
    const lanceur = path.join(prefixe, `share/applications/${ID}.desktop`);
    const { stdout, stderr } = await executer('desktop-file-validate', [lanceur]);
    assert.equal(stdout + stderr, '', 'aucune remarque de desktop-file-validate');
    const champs = Object.fromEntries((await readFile(lanceur, 'utf8')).split('\n').filter((l) => l.includes('='))
      .map((l) => [l.slice(0, l.indexOf('=')), l.slice(l.indexOf('=') + 1)]));
    assert.equal(champs.Name, "Ostrel'");
    assert.equal(champs['Comment[fr]'], "Planning visuel des microtâches d'une équipe");
    assert.equal(champs.Comment, "Visual planning of a team's short tasks");
    assert.ok(champs['GenericName[fr]'] && champs.GenericName);
    assert.equal(champs.Exec, 'ostrel %f');
    assert.equal(champs.Icon, ID);
    assert.equal(champs.MimeType, 'application/x-ostrel;');
  });

  test('la base MIME du préfixe reconnaît une démonstration comme application/x-ostrel, ouverte par Ostrel’', async () => {
    const demo = path.join(prefixe, 'share/ostrel/demonstrations', (await demonstrations())[0]);
    const partage = path.join(prefixe, 'share');
    // gio (the desktop's own reader of the database) answers for xdg-mime under GNOME.
    const env = (donnees) => ({ PATH: process.env.PATH, HOME: dossier, XDG_CURRENT_DESKTOP: 'GNOME', XDG_DATA_DIRS: donnees, XDG_DATA_HOME: donnees });
    const type = async (donnees) => (await executer('xdg-mime', ['query', 'filetype', demo], { env: env(donnees) })).stdout.trim();
    assert.notEqual(await type('/usr/share'), 'application/x-ostrel', 'le système seul ne connaît pas ce type');
    await executer('update-mime-database', [path.join(partage, 'mime')]);
    await executer('update-desktop-database', [path.join(partage, 'applications')]);
    assert.equal(await type(partage), 'application/x-ostrel');
    const { stdout: defaut } = await executer('xdg-mime', ['query', 'default', 'application/x-ostrel'], { env: env(partage) });
    assert.equal(defaut.trim(), `${ID}.desktop`);
    const sorte = await readFile(path.join(partage, 'mime/application/x-ostrel.xml'), 'utf8');
    assert.match(sorte, /<sub-class-of type="application\/json"\/>/);
    assert.match(sorte, /<comment xml:lang="fr">Planning Ostrel'<\/comment>/);
  });

  // CPack is slow: the package is built once, for the tests that read it.
  let paquet;
  const construirePaquet = () => (paquet ??= (async () => {
    const sortie = path.join(dossier, 'paquet');
    await executer('cpack', ['--config', path.join(CONSTRUCTION, 'CPackConfig.cmake'), '-B', sortie]);
    return path.join(sortie, 'ostrel_2.1.0_amd64.deb');
  })());

  test('le paquet Debian porte les mêmes fichiers sous /usr et dépend des bibliothèques de l’exécutable', async () => {
    const deb = await construirePaquet();
    const { stdout: contenu } = await executer('dpkg-deb', ['-c', deb]);
    const fichiers = contenu.split('\n').filter((l) => l && !l.startsWith('d')).map((l) => l.slice(l.indexOf('./usr/') + 6)).sort();
    assert.deepEqual(fichiers, await attendus());
    const champ = async (nom) => (await executer('dpkg-deb', ['-f', deb, nom])).stdout.trim();
    assert.equal(await champ('Package'), 'ostrel');
    assert.equal(await champ('Version'), '2.1.0');
    const declares = new Set((await champ('Depends')).split(',').map((d) => d.trim().split(/[ (]/)[0]));
    const lies = new Set((await paquetsLies(path.join(CONSTRUCTION, 'ostrel'))).values());
    assert.deepEqual([...declares].sort(), [...lies].sort(), 'Depends nomme exactement les paquets des bibliothèques liées');
    for (const paquet of ['libgtk-3-0', 'libwebkit2gtk-4.1-0', 'libzstd1']) assert.ok(declares.has(paquet), paquet);
  });

  test('le paquet porte sa documentation : copyright lisible par la machine, tiré des mentions légales, et journal des versions', async () => {
    const deb = await construirePaquet();
    const extrait = path.join(dossier, 'paquet-extrait');
    await executer('dpkg-deb', ['-x', deb, extrait]);
    const texte = await readFile(path.join(extrait, 'usr/share/doc/ostrel/copyright'), 'utf8');
    const [tete, ...reste] = paragraphes(texte);
    assert.equal(tete.Format, 'https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/');
    assert.equal(tete['Upstream-Name'], "Ostrel'");
    const fichiers = reste.filter((p) => p.Files);
    assert.equal(fichiers[0].Files, '*');
    const licences = new Map(reste.filter((p) => !p.Files).map((p) => [p.License.split('\n')[0], p.License.slice(p.License.indexOf('\n') + 1)]));
    for (const p of fichiers) assert.ok(licences.has(p.License), `${p.Files} : la licence ${p.License} a son texte`);
    // The licence texts are those of the legal-notices window, in the format's lines.
    const enLignes = (t) => t.replace(/\s+$/, '').split('\n').map((l) => (l.trim() === '' ? ' .' : ` ${l.trimEnd()}`)).join('\n');
    const police = NOTICES.find((n) => n.composant === 'Atkinson Hyperlegible');
    assert.equal(fichiers.find((p) => p.Files === 'interface/polices/*')?.License, 'OFL-1.1');
    assert.equal(`\n${licences.get('OFL-1.1')}`, `\n${enLignes(police.texte)}`);
    const json = NOTICES.find((n) => n.composant.includes('nlohmann'));
    const pourJson = fichiers.find((p) => p.Files === 'usr/include/nlohmann/*');
    assert.equal(pourJson?.License, 'Expat');
    assert.match(pourJson.Comment, new RegExp(`nlohmann-json3-dev ${json.version.replace(/[.+]/g, '\\$&')}`));
    assert.ok(json.texte.includes(licences.get('Expat')), 'le texte MIT de la mention de nlohmann/json');
    const journal = gunzipSync(await readFile(path.join(extrait, 'usr/share/doc/ostrel/changelog.gz'))).toString('utf8');
    assert.match(journal.split('\n')[0], /^ostrel \(2\.1\.0\) \w+; urgency=\w+$/, 'la version du paquet en tête');
    assert.match(journal, /^ -- Ostrel' <ostrel@brindavel\.fr> {2}\w{3}, \d{2} \w{3} \d{4} \d{2}:\d{2}:\d{2} \+0000$/m);
  });

  test('le paquet se décrit sans répéter son nom, recommande la police des symboles et passe lintian', async () => {
    const deb = await construirePaquet();
    const champ = async (nom) => (await executer('dpkg-deb', ['-f', deb, nom])).stdout.replace(/\n$/, '');
    const [resume, ...lignes] = (await champ('Description')).split('\n');
    assert.doesNotMatch(resume, /^ostrel/i, 'le résumé ne commence pas par le nom du paquet');
    for (const ligne of lignes) assert.ok(ligne.length <= 80, `ligne trop longue : ${ligne}`);
    assert.equal(await champ('Recommends'), 'fonts-noto-color-emoji');
    // Each override of the package says why, in a comment just above it.
    const surcharges = (await readFile(path.join(RACINE, 'paquet/lintian-overrides'), 'utf8')).split('\n');
    surcharges.forEach((ligne, i) => {
      if (ligne && !ligne.startsWith('#')) assert.ok(surcharges.slice(0, i).some((l) => l.startsWith('#')), `sans raison : ${ligne}`);
    });
    // Every tag lintian knows, down to the pedantic ones: no error, no warning, no override
    // that no longer matches anything.
    // An error makes lintian fail: its report is read all the same.
    const { stdout } = await executer('lintian', ['--pedantic', '-I', '-E', '--show-overrides', '--no-tag-display-limit', deb], { maxBuffer: 1 << 24 })
      .catch((e) => ({ stdout: `${e.stdout ?? ''}${e.stderr ?? ''}` }));
    const remarques = stdout.split('\n').filter((l) => /^[EW]: /.test(l) || /unused-override|mismatched-override/.test(l));
    assert.deepEqual(remarques, [], stdout);
  });

  test('apt installerait le paquet sur un Debian 12 où rien n’est encore installé', async () => {
    const deb = await construirePaquet();
    // An empty dpkg status stands for a machine with nothing on it: apt must find every
    // dependency, and theirs, in the Debian 12 archive this machine is set up with. Only a
    // simulation, which writes neither the status nor apt's caches.
    const vide = path.join(dossier, 'etat-dpkg-vide');
    await writeFile(vide, '');
    const options = ['-o', `Dir::State::status=${vide}`, '-o', 'Dir::Cache::pkgcache=', '-o', 'Dir::Cache::srcpkgcache='];
    const { stdout: origine } = await executer('apt-cache', [...options, 'policy', 'libgtk-3-0']);
    assert.match(origine, /bookworm/, 'les listes d’apt sont celles de Debian 12');
    const { stdout } = await executer('apt-get', [...options, '--simulate', '--quiet', '--no-install-recommends', 'install', deb], { maxBuffer: 1 << 26 });
    const installes = new Map([...stdout.matchAll(/^Inst (\S+) \((\S+) ([^)]*)\)/gm)].map((m) => [m[1], m[3]]));
    assert.ok(installes.has('ostrel'), 'apt installe ostrel');
    for (const paquet of (await executer('dpkg-deb', ['-f', deb, 'Depends'])).stdout.split(',').map((d) => d.trim().split(/[ (]/)[0])) {
      assert.match(installes.get(paquet) ?? '', /^Debian(-Security)?:12[./]/, `${paquet} vient de Debian 12`);
    }
  });

  test('chaque bibliothèque liée a sa mention dans les mentions légales, tirée du fichier copyright du poste', async () => {
    const montres = new Set(NOTICES.flatMap((n) => n.paquets));
    for (const [bibliotheque, paquet] of await paquetsLies(path.join(CONSTRUCTION, 'ostrel'))) {
      assert.ok(montres.has(paquet), `${bibliotheque} (${paquet}) sans mention de licence`);
    }
    for (const notice of NOTICES.filter((n) => n.paquets.length > 0)) {
      assert.equal(notice.texte, await readFile(`/usr/share/doc/${notice.paquets[0]}/copyright`, 'utf8'), notice.composant);
    }
    const police = NOTICES.find((n) => n.composant === 'Atkinson Hyperlegible');
    assert.equal(police?.texte, await readFile(path.join(RACINE, 'interface/polices/OFL.txt'), 'utf8'));
  });

  test('ostrel --help, --version et une option inconnue répondent sans fenêtre, avec leur statut', async () => {
    const ostrel = path.join(prefixe, 'bin/ostrel');
    // No display at all: none of these may need a window.
    const lancer = (args, langue = 'fr_FR') => new Promise((fait) => {
      execFile(ostrel, args, { env: { PATH: process.env.PATH, HOME: dossier, LANGUAGE: langue, LANG: `${langue}.UTF-8` } },
        (erreur, stdout, stderr) => fait({ code: erreur ? erreur.code : 0, stdout, stderr }));
    });
    const version = await lancer(['--version']);
    assert.deepEqual(version, { code: 0, stdout: "Ostrel' 2.1.0\n", stderr: '' });
    for (const [langue, resume, option] of [['fr_FR', "Ostrel' : planning visuel", 'Affiche la version et termine'],
      ['en_GB', "Ostrel': visual planning", 'Show the version and exit']]) {
      const aide = await lancer(['--help'], langue);
      assert.equal(aide.code, 0, langue);
      assert.equal(aide.stderr, '', langue);
      assert.match(aide.stdout, /ostrel \[[^\]]+\] \[PLANNING\.ostrel\]/, langue);
      assert.ok(aide.stdout.includes(resume) && aide.stdout.includes(option), `${langue} : ${aide.stdout}`);
      assert.match(aide.stdout, /--version/);
      assert.doesNotMatch(aide.stdout, /--automation/, 'l’option des essais n’est pas montrée');
    }
    for (const mauvaise of ['--ouvrir', '-q']) {
      const refus = await lancer([mauvaise, 'Atelier.ostrel']);
      assert.equal(refus.code, 2, mauvaise);
      assert.equal(refus.stdout, '', mauvaise);
      assert.match(refus.stderr, new RegExp(`^ostrel: [^\\n]*${mauvaise}[^\\n]*\\(voir ostrel --help\\)\\n$`), refus.stderr);
    }
  });

  test('la page de manuel s’affiche sans avertissement de man', async () => {
    const page = path.join(prefixe, 'share/man/man1/ostrel.1.gz');
    const { stdout, stderr } = await executer('man', ['--warnings', '-l', page],
      { env: { PATH: process.env.PATH, MANWIDTH: '80', LC_ALL: 'C.UTF-8', MAN_KEEP_FORMATTING: '' } });
    assert.equal(stderr, '', 'aucun avertissement de groff');
    for (const section of ['NAME', 'SYNOPSIS', 'OPTIONS', 'FILES', 'ENVIRONMENT', 'EXIT STATUS']) assert.match(stdout, new RegExp(`^${section}$`, 'm'), section);
    assert.match(stdout, /ostrel - visual planning of a small team's short tasks/);
    for (const mot of ['--version', '--help', 'recently-used.xbel', '.verrou', '.sauvegardes', 'XDG_CONFIG_HOME']) assert.ok(stdout.includes(mot), mot);
  });

  test('les métadonnées AppStream sont valides, en français et en anglais, et nomment le lanceur et le type de fichier', async () => {
    const fichier = path.join(prefixe, `share/metainfo/${ID}.metainfo.xml`);
    const { stdout } = await executer('appstreamcli', ['validate', '--no-net', '--pedantic', '--no-color', fichier]);
    assert.match(stdout, /Validation was successful/);
    const texte = await readFile(fichier, 'utf8');
    assert.match(texte, /<summary>Visual planning of a team's short tasks<\/summary>/);
    assert.match(texte, /<summary xml:lang="fr">Planning visuel des microtâches d'une équipe<\/summary>/);
    assert.match(texte, new RegExp(`<launchable type="desktop-id">${ID}.desktop</launchable>`));
    assert.match(texte, /<mediatype>application\/x-ostrel<\/mediatype>/);
    assert.match(texte, /<release version="2\.1\.0"/);
  });

  // The window of the installed program: its title and icon as the window manager reads them
  // (xprop), with the icon from the prefix's theme; and the planning it opens in the desktop's
  // recent files. A program whose icon the themes do not have (run from its build folder, the
  // prefix out of XDG_DATA_DIRS) shows the pictures it carries.
  describe('la fenêtre', () => {
    let ecran;
    before(async () => { ecran = await demarrerEcran(); });
    after(() => ecran?.arreter());

    // The window's title as the window manager reads it, once it is `attendu` (xprop writes
    // UTF-8 in the window's UTF-8 locale, with quotes and backslashes escaped).
    const titre = (app, attendu) => attendre(async () => {
      const ligne = await app.proprietes('_NET_WM_NAME').catch(() => '');
      const lu = (/= "(.*)"$/.exec(ligne)?.[1] ?? '').replace(/\\(.)/g, '$1');
      return lu === attendu ? lu : null;
    }, { quoi: `le titre « ${attendu} »` });
    const icones = async (app) => [...(await app.proprietes('_NET_WM_ICON')).matchAll(/Icon \((\d+) x (\d+)\)/g)].map((m) => `${m[1]}x${m[2]}`);
    const renommer = (app, nom) => app.dans(`
      const app = await import('/controleur/etat.js');
      const { renommerPlanning } = await import('/noyau/historique.js');
      return app.executer('renommer', renommerPlanning(arguments[0]));`, nom);

    test('installée : le titre nomme le planning ouvert puis modifié, l’icône vient du thème, le planning rejoint les fichiers récents', async () => {
      const donnees = path.join(dossier, 'donnees-fenetre');
      await mkdir(donnees, { recursive: true });
      const atelier = path.join(dossier, 'Atelier.ostrel');
      await writeFile(atelier, planningDeLaSemaine('Atelier').texte);
      const app = await lancerApplication(ecran, {
        binaire: path.join(prefixe, 'bin/ostrel'), arguments: [atelier],
        environnement: { XDG_DATA_HOME: donnees, XDG_DATA_DIRS: `${path.join(prefixe, 'share')}:/usr/share` },
      });
      try {
        await titre(app, "Atelier — Ostrel'");
        // GDK sends the window manager the sizes that fit one request: 48 and 128 px.
        assert.deepEqual(await icones(app), ['48x48', '128x128'], 'l’icône du thème du préfixe');
        const recents = await attendre(async () => {
          const xbel = await readFile(path.join(donnees, 'recently-used.xbel'), 'utf8').catch(() => '');
          return xbel.includes(pathToFileURL(atelier).href) ? xbel : null;
        }, { quoi: 'le planning parmi les fichiers récents' });
        assert.match(recents, /<mime:mime-type type="application\/x-ostrel"\/>/);
        assert.match(recents, /<bookmark:application name="Ostrel&apos;" exec="&apos;ostrel %f&apos;"/);
        assert.equal(await renommer(app, 'Atelier Sud'), true);
        await titre(app, "Atelier Sud — Ostrel'");
        assert.equal(JSON.parse(await readFile(atelier, 'utf8')).nom, 'Atelier Sud', 'enregistré : la marque est partie');
      } finally {
        await app.arreter();
      }
    });

    test('sans le thème : l’icône est celle du programme ; une démonstration modifiée garde sa marque, faute de fichier', async () => {
      const demonstration = path.join(DEMONSTRATIONS, 'Démonstration - atelier.ostrel');
      const { nom } = JSON.parse(await readFile(demonstration, 'utf8'));
      const vide = path.join(dossier, 'sans-theme');
      await mkdir(vide, { recursive: true });
      const app = await lancerApplication(ecran, {
        binaire: path.join(CONSTRUCTION, 'ostrel'), arguments: [demonstration],
        environnement: { XDG_DATA_HOME: vide, XDG_DATA_DIRS: '/usr/share' },
      });
      try {
        await titre(app, `${nom} (démonstration) — Ostrel'`);
        assert.deepEqual(await icones(app), ['48x48', '128x128'], 'les images que porte le programme');
        assert.equal(await renommer(app, 'Essai'), true);
        await titre(app, "Essai (démonstration) • — Ostrel'");
        const recents = await readFile(path.join(vide, 'recently-used.xbel'), 'utf8').catch(() => '');
        assert.ok(!recents.includes('Démonstration'), 'une démonstration n’est pas un fichier récent');
      } finally {
        await app.arreter();
      }
    });
  });
});
