// The real executable in a real window: size, policy, bridge, close protocol, full screen.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { demarrerEcran, lancerApplication, attendre } from './outils.js';

describe('la fenêtre de l’application', () => {
  let ecran;
  before(async () => { ecran = await demarrerEcran(); });
  after(() => ecran?.arreter());

  test('s’ouvre à 1280 × 800 et refuse de descendre sous 800 × 500', async () => {
    const app = await lancerApplication(ecran);
    try {
      const taille = () => app.dans('return [innerWidth, innerHeight]');
      assert.deepEqual(await taille(), [1280, 800]);
      assert.equal(await app.dans('return document.title'), "Ostrel'");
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
      const page = await app.dans(`return {
        violations: [...ostrelViolations],
        message: document.getElementById('message').textContent,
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
    } finally {
      await app.arreter();
    }
  });

  test('la première fermeture émet l’événement une seule fois ; un gestionnaire qui répond false garde la fenêtre ; la deuxième ferme', async () => {
    const app = await lancerApplication(ecran);
    try {
      // Une modification du planning jamais enregistré : le gestionnaire de l’interface répond false.
      await app.dans(`window.nbFermetures = 0;
        ostrelHote.ecouter('ostrel://fermeture', () => { window.nbFermetures += 1; });
        const app = await import('/app.js');
        await app.pret;
        const { renommerPlanning } = await import('/noyau/historique.js');
        if (!app.executer('renommer', renommerPlanning('Essai fermeture'))) throw new Error('modification refusée');`);
      await app.fermerFenetre();
      await attendre(() => app.dans('return window.nbFermetures === 1'), { quoi: 'l’événement de fermeture' });
      await attendre(() => app.dans("return document.getElementById('message').textContent.startsWith('Ce planning n')"),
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

  test('le plein écran s’active et se désactive', async () => {
    const app = await lancerApplication(ecran);
    try {
      assert.deepEqual(await app.commande('plein_ecran', { actif: true }), { valeur: null });
      await attendre(() => app.dans('return innerWidth === 1920 && innerHeight === 1080'), { quoi: 'le plein écran' });
      assert.deepEqual(await app.commande('plein_ecran', { actif: false }), { valeur: null });
      await attendre(() => app.dans('return innerWidth === 1280 && innerHeight === 800'), { quoi: 'le retour à la fenêtre' });
    } finally {
      await app.arreter();
    }
  });
});
