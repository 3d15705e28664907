// The installed product: `cmake --install` into a temporary prefix puts every file where the
// desktop looks for it, the shared MIME database of that prefix then knows planning files,
// and CPack's Debian package carries the same files and declares what the executable links.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, readdir, rm, stat, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { NOTICES } from '../../interface/licences/notices.js';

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
    `share/icons/hicolor/128x128/apps/${ID}.png`,
    `share/icons/hicolor/256x256/apps/${ID}.png`,
    `share/icons/hicolor/48x48/apps/${ID}.png`,
    `share/icons/hicolor/scalable/apps/${ID}.svg`,
    `share/mime/packages/${ID}.xml`,
    ...(await demonstrations()).map((n) => `share/ostrel/demonstrations/${n}`),
  ].sort();
}

describe('l’installation', () => {
  let dossier, prefixe;
  before(async () => {
    dossier = await mkdtemp(path.join(tmpdir(), 'ostrel-installation-'));
    prefixe = path.join(dossier, 'prefixe');
    await executer('cmake', ['--install', CONSTRUCTION, '--prefix', prefixe]);
  });
  after(() => rm(dossier, { recursive: true, force: true }));

  test('cmake --install pose le programme, ses démonstrations, le lanceur, le type de fichier et l’icône', async () => {
    assert.deepEqual(await fichiersSous(prefixe), await attendus());
    assert.ok(((await stat(path.join(prefixe, 'bin/ostrel'))).mode & 0o111) !== 0, 'exécutable');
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
});
