// The real executable in a real window: size, policy, bridge, close protocol, full screen.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, readFile, writeFile, stat, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { demarrerEcran, lancerApplication, attendre, configurationAvecDernier, dernierMessage } from './outils.js';
import { planningDeLaSemaine } from './planning-essai.js';

// A planning on disk that the per-user folder names as the last one: the app reopens it.
async function dernierPlanning() {
  const dossier = await mkdtemp(path.join(tmpdir(), 'ostrel-fondation-'));
  const fichier = path.join(dossier, 'Atelier essai.ostrel');
  await writeFile(fichier, planningDeLaSemaine().texte);
  const configuration = await configurationAvecDernier(dossier, fichier);
  return { dossier, fichier, verrou: `${fichier}.verrou`, configuration };
}

// Which lock file is there: it changes when the lock is released and taken again.
async function empreinte(fichier) {
  try {
    const s = await stat(fichier, { bigint: true });
    return `${s.ino}/${s.mtimeNs}`;
  } catch {
    return null;
  }
}

describe('la fenêtre de l’application', () => {
  let ecran;
  before(async () => { ecran = await demarrerEcran(); });
  after(() => ecran?.arreter());

  test('s’ouvre à 1280 × 800 et refuse de descendre sous 800 × 500', async () => {
    const app = await lancerApplication(ecran);
    try {
      const taille = () => app.dans('return [innerWidth, innerHeight]');
      assert.deepEqual(await taille(), [1280, 800]);
      assert.equal(await app.dans('return document.title'), "Nouveau planning — Ostrel'");
      await app.session.manage().window().setRect({ width: 500, height: 300 });
      const [largeur, hauteur] = await attendre(async () => {
        const t = await taille();
        return t[0] !== 1280 ? t : null;
      }, { quoi: 'le redimensionnement' });
      assert.deepEqual([largeur, hauteur], [800, 500]);
    } finally {
      await app.arreter();
    }
  });

  for (const [langue, bouton, accueil, code] of [['fr_FR', 'Calculé', /^Nouveau planning, pas encore enregistré/, 'fr'],
    ['en_GB', 'Calculated', /^New schedule, not saved yet/, 'en-GB']]) {
  test(`charge sa page sans violation de la politique, avec ses textes dans la langue du système (${langue})`, async () => {
    const app = await lancerApplication(ecran, { langue });
    try {
      // The welcome message comes once start-up has asked the host its questions.
      await attendre(async () => accueil.test(await dernierMessage(app)), { quoi: 'le message d’accueil' });
      const page = await app.dans(`return {
        violations: [...ostrelViolations],
        message: ostrelMessages.at(-1) ?? '',
        bouton: document.querySelector('[data-mode=calcule]').textContent,
        lang: document.documentElement.lang,
        origine: location.origin + location.pathname,
      }`);
      assert.deepEqual(page.violations, []);
      assert.equal(page.origine, 'ostrel://app/index.html');
      assert.equal(page.bouton, bouton);
      assert.match(page.message, accueil);
      assert.equal(page.lang, code);
      const politique = await app.dans(`
        const r = [];
        const essai = document.createElement('div');
        essai.setAttribute('style', 'color: red');
        document.body.append(essai);
        r.push(getComputedStyle(essai).color);
        await new Promise((f) => setTimeout(f, 0));
        return { couleur: r[0], violations: [...ostrelViolations] };`);
      assert.notEqual(politique.couleur, 'rgb(255, 0, 0)', 'un style en ligne doit être refusé');
      assert.ok(politique.violations.some((v) => v.startsWith('style-src')), politique.violations.join());
    } finally {
      await app.arreter();
    }
  });
  }

  test('répond à version par le vrai pont et refuse ce qui ne correspond pas à la table', async () => {
    const app = await lancerApplication(ecran);
    try {
      assert.deepEqual(await app.commande('version'), { valeur: '2.1.0' });
      const cas = [
        ['inconnue', {}, /commande inconnue : « inconnue »/],
        ['plein_ecran', {}, /argument manquant pour « plein_ecran » : « actif »/],
        ['plein_ecran', { actif: 'oui' }, /argument « actif » de « plein_ecran » : booléen attendu/],
        ['version', { en_trop: 1 }, /argument inattendu pour « version » : « en_trop »/],
      ];
      for (const [nom, args, attendu] of cas) {
        const r = await app.commande(nom, args);
        assert.equal(typeof r.echec, 'string', `${nom} : ${JSON.stringify(r)}`);
        assert.match(r.echec, attendu);
      }
      // Une chaîne de 50 Mo passe le pont et reçoit une réponse d’erreur, sans rien casser.
      const gros = await app.dans(`try { await ostrelHote.invoquer('version', { x: 'x'.repeat(50 * 1024 * 1024) }); return 'accepté'; }
        catch (e) { return e; }`);
      assert.match(gros, /argument inattendu/);
      assert.deepEqual(await app.commande('version'), { valeur: '2.1.0' });
      // La fenêtre ne lit que du texte JSON : une autre valeur est refusée avant d’en rien lire, même
      // un tableau qui partage ses éléments sur vingt niveaux ou qui annonce dix millions de cases.
      const valeurs = await app.dans(`const canal = window.webkit.messageHandlers.ostrel;
        let partage = [1];
        for (let i = 0; i < 20; i++) partage = [partage, partage];
        const creux = [];
        creux.length = 1e7;
        const refus = [];
        for (const v of [partage, creux, { commande: 'version' }, 42]) refus.push(await canal.postMessage(v).then(() => 'accepté', (e) => String(e.message ?? e)));
        return refus;`);
      assert.deepEqual(valeurs, Array(4).fill('message mal formé : texte JSON attendu'));
      assert.deepEqual(await app.commande('version'), { valeur: '2.1.0' });
    } finally {
      await app.arreter();
    }
  });

  test('un long texte passe le pont tel quel et à son rang ; un demi-caractère isolé est refusé sans rien écrire', async () => {
    const planning = await dernierPlanning();
    const app = await lancerApplication(ecran, { configuration: planning.configuration });
    try {
      await attendre(() => app.dans("return document.getElementById('nom-planning').textContent === 'Atelier essai'"), { quoi: 'le planning rouvert' });
      // Des paires de demi-caractères à cheval sur toutes les frontières possibles, des accents,
      // un caractère nul : le fichier écrit porte exactement ces caractères.
      const texte = await app.dans(`const morceaux = [];
        for (let i = 0; i < 5; i++) morceaux.push('é’ab'.repeat(65535 + i), '😀', '\\u0000« x »');
        // Et des paires coupées en deux par une frontière de 2^16 ou de 2^18 caractères.
        const texte = 'a'.repeat(2 ** 16 - 1) + '😀' + 'b'.repeat(2 ** 18 - 2 ** 16 - 2) + '😀' + morceaux.join('') + 'fin';
        const nom = await ostrelHote.invoquer('enregistrer', { contenu: texte, horodatage: '2025-03-05_09' });
        return { texte, nom };`);
      assert.equal(texte.nom, 'Atelier essai.ostrel');
      const ecrit = await readFile(planning.fichier, 'utf8');
      assert.equal(ecrit.length, texte.texte.length);
      assert.ok(ecrit === texte.texte, 'le fichier porte le texte envoyé');
      // Un message court envoyé derrière un long reçoit sa réponse après lui.
      assert.deepEqual(await app.dans(`const ordre = [];
        const long = ostrelHote.invoquer('version', { x: 'é'.repeat(3_000_000) }).catch(() => ordre.push('long'));
        const court = ostrelHote.invoquer('version').then(() => ordre.push('court'));
        await Promise.all([long, court]);
        return ordre;`), ['long', 'court']);
      // Des morceaux envoyés d’avance sans l’argument qu’ils complètent, ou un morceau mal formé, font refuser l’appel qui
      // suit, et lui seul : il ne part jamais avec un texte amputé.
      for (const [morceau, refus] of [
        ["{ morceau: 'x', argument: 'autre', longueur: 1 }", "message mal formé : morceaux d'un texte sans l'argument « autre »"],
        ["{ morceau: 'x', argument: 'contenu' }", 'message mal formé : morceau de texte {morceau, argument, longueur} attendu'],
        ["{ morceau: 'x', argument: 'contenu', longueur: 'beaucoup' }", 'message mal formé : morceau de texte {morceau, argument, longueur} attendu'],
      ]) {
        assert.deepEqual(await app.dans(`window.webkit.messageHandlers.ostrel.postMessage(JSON.stringify(${morceau})).catch(() => {});
          const r = await ostrelHote.invoquer('enregistrer', { contenu: 'reste', horodatage: '2025-03-05_09' }).catch((e) => e);
          return [r, await ostrelHote.invoquer('version')];`), [refus, '2.1.0'], morceau);
        assert.equal(await readFile(planning.fichier, 'utf8'), texte.texte, 'rien d’écrit');
      }
      for (const contenu of ["'a\\uD800b'", "'é'.repeat(600000) + '\\uDC00'", "'\\uDC00' + 'é'.repeat(600000)", "'é'.repeat(300000) + '\\uD800' + 'é'.repeat(300000)"]) {
        // Un refus ne laisse rien derrière lui : l’enregistrement suivant passe entier.
        assert.deepEqual(await app.commande('enregistrer', { contenu: 'remplacé', horodatage: '2025-03-05_09' }), { valeur: 'Atelier essai.ostrel' });
        const refus = await app.dans(`try { await ostrelHote.invoquer('enregistrer', { contenu: ${contenu}, horodatage: '2025-03-05_09' }); return 'accepté'; }
            catch (e) { return e; }`);
        assert.match(refus, /demi-caractère isolé/, contenu);
        assert.equal(await readFile(planning.fichier, 'utf8'), 'remplacé', contenu);
      }
    } finally {
      await app.arreter();
      await rm(planning.dossier, { recursive: true, force: true });
    }
  });

  test('la première fermeture émet l’événement une seule fois ; un gestionnaire qui répond false garde la fenêtre ; la deuxième ferme', async () => {
    const app = await lancerApplication(ecran);
    try {
      // Une modification du planning jamais enregistré : le gestionnaire de l’interface répond false.
      await app.dans(`window.nbFermetures = 0;
        ostrelHote.ecouter('ostrel://fermeture', () => { window.nbFermetures += 1; });
        const app = await import('/controleur/etat.js');
        await (await import('/app.js')).pret;
        const { renommerPlanning } = await import('/noyau/historique.js');
        if (!app.executer('renommer', renommerPlanning('Essai fermeture'))) throw new Error('modification refusée');`);
      await app.fermerFenetre();
      await attendre(() => app.dans('return window.nbFermetures === 1'), { quoi: 'l’événement de fermeture' });
      await attendre(() => app.dans("return ostrelMessages.some((m) => m.startsWith('Ce planning n'))"),
        { quoi: 'l’avertissement du planning non enregistré' });
      // La fenêtre est toujours là et répond.
      assert.deepEqual(await app.commande('version'), { valeur: '2.1.0' });
      assert.ok(await app.fenetre());
      assert.equal(await app.codeDeSortie(), null);
      await app.fermerFenetre();
      assert.deepEqual(await app.attendreFin(), { code: 0 });
      assert.equal(await app.dans('return window.nbFermetures').catch(() => 1), 1, 'la deuxième demande ne repasse pas par la page');
    } finally {
      await app.arreter();
    }
  });

  test('quitter termine le processus avec le code 0', async () => {
    const app = await lancerApplication(ecran);
    try {
      app.commande('quitter').catch(() => {});
      assert.deepEqual(await app.attendreFin(), { code: 0 });
    } finally {
      await app.arreter();
    }
  });

  test('un dialogue natif est modal à la fenêtre ; encore ouvert quand la page se recharge, il est annulé : un choix tardif ne touche pas l’hôte', async () => {
    const app = await lancerApplication(ecran, { dialogues: null });
    const dialogueOuvert = async () => (await app.titresFenetres()).includes('Ouvrir un planning');
    try {
      await app.dans("ostrelHote.invoquer('ouvrir').catch(() => {}); return true");
      await attendre(dialogueOuvert, { quoi: 'le dialogue d’ouverture' });
      // Modal to the window: nothing is edited behind it, so nothing is lost when it returns.
      assert.match(await app.proprietesDe('Ouvrir un planning', '_NET_WM_STATE'), /_NET_WM_STATE_MODAL/);
      await app.session.navigate().refresh();
      await attendre(() => app.dans("return document.readyState === 'complete' && typeof ostrelHote === 'object'"), { quoi: 'la page rechargée' });
      await attendre(async () => !(await dialogueOuvert()), { quoi: 'la fermeture du dialogue' });
      assert.deepEqual(await app.commande('confirmer_ouverture', { demonstration: false }), { echec: 'aucune ouverture en cours' });
      assert.deepEqual(await app.commande('version'), { valeur: '2.1.0' });
    } finally {
      await app.arreter();
    }
  });

  test('une page dont le processus meurt est rechargée et rouvre le dernier planning ; la fermeture suit son cours', async () => {
    const planning = await dernierPlanning();
    const app = await lancerApplication(ecran, { configuration: planning.configuration });
    try {
      await attendre(() => app.dans("return document.getElementById('nom-planning').textContent === 'Atelier essai'"), { quoi: 'le planning rouvert' });
      const avant = await attendre(() => empreinte(planning.verrou), { quoi: 'le verrou' });
      const [page] = await app.pagesWeb();
      process.kill(page, 'SIGKILL');
      // La session du pilote ne survit pas à la page : l’hôte seul témoigne, par le verrou que
      // la page rechargée reprend en rouvrant le planning.
      await attendre(async () => { const e = await empreinte(planning.verrou); return e !== null && e !== avant; },
        { quoi: 'le verrou repris par la page rechargée' });
      assert.equal((await app.pagesWeb()).includes(page), false);
      await app.fermerFenetre();
      assert.deepEqual(await app.attendreFin(), { code: 0 });
      assert.equal(await empreinte(planning.verrou), null, 'le verrou est libéré');
    } finally {
      await app.arreter();
      await rm(planning.dossier, { recursive: true, force: true });
    }
  });

  test('si la page rechargée meurt à son tour, la fenêtre se ferme à la première demande et libère le verrou', async () => {
    const planning = await dernierPlanning();
    const app = await lancerApplication(ecran, { configuration: planning.configuration });
    try {
      await attendre(() => app.dans("return document.getElementById('nom-planning').textContent === 'Atelier essai'"), { quoi: 'le planning rouvert' });
      const avant = await attendre(() => empreinte(planning.verrou), { quoi: 'le verrou' });
      const [premiere] = await app.pagesWeb();
      process.kill(premiere, 'SIGKILL');
      await attendre(async () => { const e = await empreinte(planning.verrou); return e !== null && e !== avant; },
        { quoi: 'le verrou repris par la page rechargée' });
      const [seconde] = await app.pagesWeb();
      assert.notEqual(seconde, premiere);
      process.kill(seconde, 'SIGKILL');
      // Tout le bac à sable de la page est parti : l’hôte a vu sa fin.
      await attendre(async () => (await app.processus()).every(([, nom]) => nom !== 'bwrap' && !nom.startsWith('WebKitWebProces')),
        { quoi: 'la fin de la seconde page' });
      await app.fermerFenetre();
      assert.deepEqual(await app.attendreFin(), { code: 0 });
      assert.equal(await empreinte(planning.verrou), null, 'le verrou est libéré');
    } finally {
      await app.arreter();
      await rm(planning.dossier, { recursive: true, force: true });
    }
  });

  test('le plein écran s’active et se désactive', async () => {
    const app = await lancerApplication(ecran);
    try {
      // La réponse vient une fois la fenêtre changée : le gestionnaire de fenêtres l’a déjà notée.
      assert.deepEqual(await app.commande('plein_ecran', { actif: true }), { valeur: null });
      assert.match(await app.etatFenetre(), /_NET_WM_STATE_FULLSCREEN/);
      await attendre(() => app.dans('return innerWidth === 1920 && innerHeight === 1080'), { quoi: 'le plein écran' });
      assert.deepEqual(await app.commande('plein_ecran', { actif: true }), { valeur: null }, 'déjà en plein écran');
      assert.deepEqual(await app.commande('plein_ecran', { actif: false }), { valeur: null });
      assert.doesNotMatch(await app.etatFenetre(), /_NET_WM_STATE_FULLSCREEN/);
      await attendre(() => app.dans('return innerWidth === 1280 && innerHeight === 800'), { quoi: 'le retour à la fenêtre' });
    } finally {
      await app.arreter();
    }
  });

  test('sans gestionnaire de fenêtres, le plein écran est refusé en le disant, et la présentation l’affiche', async () => {
    const nu = await demarrerEcran({ gestionnaire: false });
    const app = await lancerApplication(nu);
    try {
      const debut = Date.now();
      const r = await app.commande('plein_ecran', { actif: true });
      assert.match(r.echec ?? '', /^la mise en plein écran n'a pas eu lieu : le système de fenêtres n'a pas répondu en 2 s/);
      assert.ok(Date.now() - debut < 10_000, 'l’attente est bornée');
      assert.deepEqual(await app.commande('version'), { valeur: '2.1.0' });
      await app.dans("document.getElementById('presentation').click(); return true");
      await attendre(() => app.dans("return ostrelMessages.some((m) => m.startsWith('Plein écran impossible : la mise en plein écran'))"),
        { quoi: 'le refus dans la ligne d’état' });
    } finally {
      await app.arreter();
      nu.arreter();
    }
  });
});
