// Moving post-its in the real page with real input: the mouse (press, move past the
// threshold, release), a finger (long press) and the keyboard, each move undone and redone,
// refused drops, edge scrolling toward the hidden days, and no accessibility fault while a
// post-it is carried.
import { describe, test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { suiteNavigateur, auditer } from './outils.js';
import { planningDeplacement, ouvrirApplication, tacheDansPage, etatPage } from './essai-deplacement.js';
import { ajouterJours } from '../../interface/noyau/calendrier.js';

describe('déplacer un post-it à la souris, au doigt et au clavier', () => {
  const suite = suiteNavigateur();
  let page, essai, ids, lundi;
  beforeEach(async () => {
    essai = planningDeplacement();
    ({ ids, lundi } = essai);
    page = await suite.nouvellePage();
    await ouvrirApplication(page, suite.adresse, essai);
  });

  const jour = (n) => ajouterJours(lundi, n);
  const caseJour = (personne, date) => `#plateau [data-cible=jour][data-ligne="${personne}"][data-date="${date}"]`;
  const postit = (id) => `#plateau .postit[data-id="${id}"]:not(.fantome), #panneau .postit[data-id="${id}"]`;
  const message = () => page.textContent('#message');
  const annonce = () => page.textContent('#annonce-deplacement');
  const ordreDans = (selecteur) => page.$$eval(`${selecteur} .postit[data-id]`, (l) => l.map((p) => p.dataset.id));
  const place = async (id) => {
    const x = await tacheDansPage(page, id);
    return { personne: x.personne, placement: x.placement, statut: x.statut };
  };
  const ctrl = (touche) => page.keyboard.press(`Control+${touche}`);
  const cliquerAction = (action, valeur) => page.click(`.barre [data-${action}="${valeur}"]`);

  // A point of an element: its centre, or the fraction of its box given.
  async function point(selecteur, fx = 0.5, fy = 0.5) {
    const b = await page.locator(selecteur).first().boundingBox();
    assert.ok(b, `${selecteur} se voit`);
    return { x: b.x + b.width * fx, y: b.y + b.height * fy };
  }

  // Press on the post-it, move past the threshold, travel to the target point, release.
  async function glisser(id, vers, { avantLacher = null } = {}) {
    const depart = await point(postit(id));
    await page.mouse.move(depart.x, depart.y);
    await page.mouse.down();
    await page.mouse.move(depart.x + 9, depart.y + 4, { steps: 2 });
    const arrivee = typeof vers === 'string' ? await point(vers) : vers;
    await page.mouse.move(arrivee.x, arrivee.y, { steps: 6 });
    // Crossing an edge on the way may have scrolled the planning a little: aim again.
    if (typeof vers === 'string') {
      const fin = await point(vers);
      await page.mouse.move(fin.x, fin.y);
    }
    if (avantLacher) await avantLacher();
    await page.mouse.up();
  }

  // The move done, Ctrl+Z gives back the exact place (and the cell's order), Ctrl+Y the new one.
  async function verifierAnnulation(id, avant, apres, cellule = null, ordreAvant = null) {
    await ctrl('z');
    assert.deepEqual(await place(id), avant, 'Ctrl+Z remet la tâche');
    if (cellule) assert.deepEqual(await ordreDans(cellule), ordreAvant, 'Ctrl+Z remet le rang');
    await ctrl('y');
    assert.deepEqual(await place(id), apres, 'Ctrl+Y refait le déplacement');
    await ctrl('z');
  }

  test('un mouvement de 5 px reste un clic : la fiche s’ouvre et rien ne bouge', async () => {
    const avant = await place(ids.carter);
    const depart = await point(postit(ids.carter));
    await page.mouse.move(depart.x, depart.y);
    await page.mouse.down();
    await page.mouse.move(depart.x + 3, depart.y + 4, { steps: 3 });
    await page.mouse.up();
    assert.deepEqual(await place(ids.carter), avant);
    assert.equal(await page.locator('#panneau .fiche').getAttribute('aria-label'), 'Monter le carter');
    assert.equal(await page.locator('.fantome').count(), 0);
  });

  const CAS_SOURIS = [
    { quoi: 'à un autre jour', id: 'carter', vers: ({ alice }) => caseJour(alice, jour(1)),
      attendu: ({ alice }) => ({ personne: alice, placement: { type: 'jour', date: jour(1) } }), texte: /^« Monter le carter » → Alice, mar\. / },
    { quoi: 'à une autre personne', id: 'carter', vers: ({ bruno }) => caseJour(bruno, jour(0)),
      attendu: ({ bruno }) => ({ personne: bruno, placement: { type: 'jour', date: jour(0) } }), texte: /^« Monter le carter » → Bruno, lun\. / },
    { quoi: 'de « Dans la semaine » à un jour d’une autre personne', id: 'vis', vers: ({ bruno }) => caseJour(bruno, jour(1)),
      attendu: ({ bruno }) => ({ personne: bruno, placement: { type: 'jour', date: jour(1) } }), texte: /^« Commander les vis » → Bruno, mar\. / },
    { quoi: 'à « À planifier »', id: 'carter', vers: () => '#panneau [data-cible=panneau] .legende-tri',
      attendu: ({ alice }) => ({ personne: alice, placement: null }), texte: /^« Monter le carter » → Alice, sans date : elle est dans « À planifier »\./ },
    { quoi: 'depuis « À planifier » à un jour', id: 'rapport', vers: ({ bruno }) => caseJour(bruno, jour(2)),
      attendu: ({ bruno }) => ({ personne: bruno, placement: { type: 'jour', date: jour(2) } }), texte: /^« Écrire le rapport » → Bruno, mer\. / },
  ];
  for (const cas of CAS_SOURIS) {
    test(`la souris porte un post-it ${cas.quoi} ; Ctrl+Z le remet, Ctrl+Y le refait`, async () => {
      const id = ids[cas.id];
      const avant = await place(id);
      await glisser(id, cas.vers(ids));
      const apres = { ...avant, ...cas.attendu(ids) };
      assert.deepEqual(await place(id), apres);
      assert.match(await message(), cas.texte);
      assert.equal(await page.locator(postit(id)).count(), 1, 'un seul post-it, à sa nouvelle place');
      assert.equal(await page.locator('.fantome, .survol, .inserer-avant, .inserer-fin, .deplace').count(), 0, 'plus de marque');
      await verifierAnnulation(id, avant, apres);
    });
  }

  test('dans sa case, un post-it lâché sur la moitié haute d’un autre passe devant lui', async () => {
    const cellule = caseJour(ids.alice, jour(0));
    const ordreAvant = await ordreDans(cellule);
    assert.deepEqual(ordreAvant, [ids.carter, ids.banc]);
    const avant = await place(ids.banc);
    let marque = null;
    await glisser(ids.banc, await point(postit(ids.carter), 0.5, 0.2), {
      avantLacher: async () => { marque = await page.$eval('.inserer-avant', (p) => p.dataset.id); },
    });
    assert.equal(marque, ids.carter, 'la marque d’insertion est devant « Monter le carter »');
    assert.deepEqual(await ordreDans(cellule), [ids.banc, ids.carter]);
    assert.match(await message(), /^« Régler le banc » rangé à sa nouvelle place dans la case\./);
    await ctrl('z');
    assert.deepEqual(await ordreDans(cellule), ordreAvant, 'Ctrl+Z remet le rang');
    assert.deepEqual(await place(ids.banc), avant);
    await ctrl('y');
    assert.deepEqual(await ordreDans(cellule), [ids.banc, ids.carter], 'Ctrl+Y le refait');
  });

  test('à l’échelle de la semaine, un post-it passe à la semaine suivante', async () => {
    await cliquerAction('echelle', 'semaine');
    const avant = await place(ids.carter);
    await glisser(ids.carter, `#plateau [data-cible=semaine][data-ligne="${ids.alice}"][data-debut="${jour(7)}"]`);
    const apres = { ...avant, placement: { type: 'semaine', debut: jour(7) } };
    assert.deepEqual(await place(ids.carter), apres);
    await verifierAnnulation(ids.carter, avant, apres);
  });

  test('dans le Kanban, une carte lâchée dans une autre colonne change de statut', async () => {
    await cliquerAction('vue', 'kanban');
    const avant = await place(ids.carter);
    await glisser(ids.carter, '#plateau [data-cible=kanban][data-statut=en_cours]');
    const apres = { ...avant, statut: 'en_cours' };
    assert.deepEqual(await place(ids.carter), apres);
    assert.match(await message(), /^« Monter le carter » passe en « En cours »/);
    await verifierAnnulation(ids.carter, avant, apres);
  });

  test('un dépôt refusé dit pourquoi et ne change rien', async () => {
    await cliquerAction('vue', 'projet');
    const avant = await place(ids.carter);
    const ligneSite = `#plateau [data-cible=jour][data-ligne="${ids.site}"][data-date="${jour(1)}"]`;
    let eclairee = null;
    await glisser(ids.carter, ligneSite, { avantLacher: async () => { eclairee = await page.locator('.survol').count(); } });
    assert.equal(eclairee, 0, 'la ligne d’un autre projet ne s’allume pas');
    assert.deepEqual(await place(ids.carter), avant);
    assert.match(await message(), /^Dans la vue Projet, le post-it reste sur la ligne de son projet/);
    assert.equal(await page.locator('.fantome, .deplace').count(), 0);
  });

  test('pendant le glisser, rien n’est redessiné, et le fantôme, la case allumée et la marque d’insertion n’ont aucune faute', async () => {
    // Drawn again: a node or a text of the planning or of the panel added, removed or changed
    // (a render keeps what did not change, so the nodes themselves may stay).
    const memeDessin = () => page.evaluate(() => window.redessins.takeRecords().length === 0 && window.nbRedessins === 0);
    await page.evaluate(() => {
      window.nbRedessins = 0;
      window.redessins = new MutationObserver((l) => { window.nbRedessins += l.length; });
      for (const id of ['plateau', 'panneau']) {
        window.redessins.observe(document.getElementById(id), { childList: true, subtree: true, characterData: true });
      }
    });
    // The press on a post-it is kept from the browser: no text selection, no native drag.
    await page.evaluate(() => {
      window.appuisLaisses = 0;
      window.addEventListener('pointerdown', (e) => { if (!e.defaultPrevented) window.appuisLaisses += 1; });
    });
    let fautes = null;
    let etat = null;
    const fantomeGauche = () => page.$eval('.fantome', (f) => f.getBoundingClientRect().left);
    const cible = await point(postit(ids.carter), 0.5, 0.2);
    await glisser(ids.banc, cible, {
      avantLacher: async () => {
        etat = await page.evaluate(() => ({
          fantome: document.querySelectorAll('.fantome').length, survol: document.querySelectorAll('.survol').length,
          cache: document.querySelector('.fantome')?.getAttribute('aria-hidden'), glisse: document.body.classList.contains('glisse'),
        }));
        etat.memeDessin = await memeDessin();
        fautes = await auditer(page);
        // The ghost follows the pointer sideways, by the same distance.
        const avant = await fantomeGauche();
        await page.mouse.move(cible.x + 30, cible.y);
        etat.suit = Math.round((await fantomeGauche()) - avant);
        await page.mouse.move(cible.x, cible.y);
      },
    });
    assert.deepEqual(etat, { fantome: 1, survol: 1, cache: 'true', glisse: true, memeDessin: true, suit: 30 });
    assert.deepEqual(fautes, []);
    assert.equal(await memeDessin(), false, 'le dépôt, lui, redessine');
    assert.deepEqual(await page.evaluate(() => ({
      glisse: document.body.classList.contains('glisse'), appuisLaisses: window.appuisLaisses, selection: String(getSelection()),
    })), { glisse: false, appuisLaisses: 0, selection: '' }, 'la page n’est plus en glisser, et rien n’a été sélectionné');
  });

  // Chromium turns touch events into pointer events of type "touch", as a real screen does.
  async function toucher(cdp, type, points) {
    await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(({ x, y }) => ({ x: Math.round(x), y: Math.round(y) })) });
  }

  test('au doigt, un appui long prend le post-it ; un doigt qui part tout de suite ne le prend pas', async () => {
    const cdp = await page.context().newCDPSession(page);
    const avant = await place(ids.carter);
    const cible = await point(caseJour(ids.alice, jour(1)));
    // A finger that moves at once is a scroll of the page, not a drag (downward here: a
    // sideways swipe past the edge would be taken by the browser for "back").
    let depart = await point(postit(ids.carter));
    const dessous = await point(caseJour(ids.bruno, jour(0)));
    await toucher(cdp, 'touchStart', [depart]);
    for (let i = 1; i <= 5; i++) await toucher(cdp, 'touchMove', [{ x: depart.x, y: depart.y + ((dessous.y - depart.y) * i) / 5 }]);
    await toucher(cdp, 'touchEnd', []);
    await page.waitForTimeout(450);
    assert.deepEqual(await place(ids.carter), avant, 'rien ne bouge sans appui long');
    assert.equal(await page.locator('.fantome').count(), 0);

    depart = await point(postit(ids.carter));
    await toucher(cdp, 'touchStart', [depart]);
    await page.waitForTimeout(500);
    assert.equal(await page.locator('.fantome').count(), 1, 'l’appui long sort le fantôme');
    for (let i = 1; i <= 5; i++) {
      await toucher(cdp, 'touchMove', [{ x: depart.x + ((cible.x - depart.x) * i) / 5, y: depart.y + ((cible.y - depart.y) * i) / 5 }]);
    }
    await toucher(cdp, 'touchEnd', []);
    const apres = { ...avant, placement: { type: 'jour', date: jour(1) } };
    assert.deepEqual(await place(ids.carter), apres);
    await verifierAnnulation(ids.carter, avant, apres);
  });

  test('tenu près du bord droit, le planning défile jusqu’aux jours cachés, et le post-it y est déposé', async () => {
    const dimanche = caseJour(ids.alice, jour(6));
    const zone = await page.$eval('#plateau', (p) => {
      const b = p.getBoundingClientRect();
      return { droite: b.left + p.clientWidth, haut: b.top, bas: b.top + p.clientHeight, max: p.scrollWidth - p.clientWidth };
    });
    assert.ok(zone.max > 100, 'le panneau ouvert cache une partie de la semaine');
    const cacheAvant = await page.$eval(dimanche, (c, droite) => c.getBoundingClientRect().right > droite, zone.droite);
    assert.ok(cacheAvant, 'le dimanche est hors de vue');
    const avant = await place(ids.carter);
    const depart = await point(postit(ids.carter));
    await page.mouse.move(depart.x, depart.y);
    await page.mouse.down();
    await page.mouse.move(depart.x + 10, depart.y, { steps: 2 });
    // The pointer stays still near the edge: the area keeps scrolling on its own.
    await page.mouse.move(zone.droite - 12, depart.y, { steps: 8 });
    await page.waitForFunction(() => document.getElementById('plateau').scrollLeft >= 48);
    // Back away from the edge, the scrolling stops.
    await page.mouse.move(zone.droite - 200, depart.y, { steps: 2 });
    const arrete = await page.$eval('#plateau', (p) => p.scrollLeft);
    await page.waitForTimeout(300);
    assert.equal(await page.$eval('#plateau', (p) => p.scrollLeft), arrete, 'loin du bord, le planning ne défile plus');
    await page.mouse.move(zone.droite - 12, depart.y, { steps: 2 });
    await page.waitForFunction((max) => document.getElementById('plateau').scrollLeft >= max - 1, zone.max);
    const cible = await point(dimanche);
    assert.ok(cible.x < zone.droite, 'le dimanche est maintenant en vue');
    await page.mouse.move(cible.x, cible.y, { steps: 4 });
    await page.mouse.up();
    const apres = { ...avant, placement: { type: 'jour', date: jour(6) } };
    assert.deepEqual(await place(ids.carter), apres);
    const vu = await page.$eval(postit(ids.carter), (p) => {
      const plateau = document.getElementById('plateau');
      const b = p.getBoundingClientRect();
      const z = plateau.getBoundingClientRect();
      return b.left >= z.left && b.right <= z.left + plateau.clientWidth;
    });
    assert.ok(vu, 'le post-it déposé reste en vue après le rendu');
  });

  test('au clavier : Espace prend, les flèches choisissent la case en l’annonçant, Espace pose, Échap renonce', async () => {
    const avant = await place(ids.carter);
    await page.focus(postit(ids.carter));
    await page.keyboard.press(' ');
    assert.match(await annonce(), /« Monter le carter » pris en main : flèches pour choisir une case/);
    assert.equal(await page.locator('.survol').count(), 1, 'la case de départ est allumée');
    await page.keyboard.press('ArrowRight');
    assert.match(await annonce(), /^Alice Martin, mar\. /);
    assert.equal(await page.locator(`${caseJour(ids.alice, jour(1))}.survol`).count(), 1);
    assert.deepEqual(await auditer(page), [], 'aucune faute pendant le déplacement au clavier');
    await page.keyboard.press('Escape');
    assert.equal(await annonce(), 'Déplacement annulé.');
    assert.deepEqual(await place(ids.carter), avant);
    assert.equal(await page.locator('.survol, .deplace').count(), 0);

    await page.focus(postit(ids.carter));
    await page.keyboard.press(' ');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press(' ');
    const apres = { ...avant, placement: { type: 'jour', date: jour(1) } };
    assert.deepEqual(await place(ids.carter), apres);
    assert.equal(await page.evaluate(() => document.activeElement?.dataset.id), ids.carter, 'le focus suit le post-it');
    await verifierAnnulation(ids.carter, avant, apres);

    // Put down on the Sunday hidden behind the panel, the post-it is brought into view.
    await page.$eval('#plateau', (p) => { p.scrollLeft = 0; });
    await page.focus(postit(ids.carter));
    await page.keyboard.press(' ');
    for (let i = 0; i < 6; i++) await page.keyboard.press('ArrowRight');
    assert.match(await annonce(), /^Alice Martin, dim\. /);
    await page.$eval('#plateau', (p) => { p.scrollLeft = 0; });
    await page.keyboard.press(' ');
    assert.deepEqual((await place(ids.carter)).placement, { type: 'jour', date: jour(6) });
    const enVue = await page.$eval(postit(ids.carter), (p) => {
      const plateau = document.getElementById('plateau');
      const b = p.getBoundingClientRect();
      const z = plateau.getBoundingClientRect();
      return b.left >= z.left - 1 && b.right <= z.left + plateau.clientWidth + 1;
    });
    assert.ok(enVue, 'le post-it posé dimanche est en vue');
  });

  test('au clavier : un autre rang dans la case, puis Entrée pose', async () => {
    const cellule = caseJour(ids.alice, jour(0));
    await page.focus(postit(ids.carter));
    await page.keyboard.press(' ');
    assert.match(await annonce(), /place 1 sur 2/);
    await page.keyboard.press('ArrowDown');
    assert.match(await annonce(), /^Alice Martin, lun\. .*, place 2 sur 2$/);
    await page.keyboard.press('Enter');
    assert.deepEqual(await ordreDans(cellule), [ids.banc, ids.carter]);
    await ctrl('z');
    assert.deepEqual(await ordreDans(cellule), [ids.carter, ids.banc]);
    await ctrl('y');
    assert.deepEqual(await ordreDans(cellule), [ids.banc, ids.carter]);
  });

  test('au clavier : vers une autre personne, vers la semaine suivante, vers une colonne du Kanban', async () => {
    // Down from Alice's Monday: her cells, then Bruno's band, then Bruno's Monday.
    const avant = await place(ids.carter);
    await page.focus(postit(ids.carter));
    await page.keyboard.press(' ');
    for (let i = 0; i < 6 && !/^Bruno Petit, lun\. /.test(await annonce()); i++) await page.keyboard.press('ArrowDown');
    assert.match(await annonce(), /^Bruno Petit, lun\. /);
    await page.keyboard.press(' ');
    let apres = { ...avant, personne: ids.bruno };
    assert.deepEqual(await place(ids.carter), apres);
    await verifierAnnulation(ids.carter, avant, apres);

    await cliquerAction('echelle', 'semaine');
    await page.focus(postit(ids.carter));
    await page.keyboard.press(' ');
    await page.keyboard.press('ArrowRight');
    assert.match(await annonce(), /^Alice Martin, semaine \d+/i);
    await page.keyboard.press(' ');
    apres = { ...avant, placement: { type: 'semaine', debut: jour(7) } };
    assert.deepEqual(await place(ids.carter), apres);
    await verifierAnnulation(ids.carter, avant, apres);

    await cliquerAction('echelle', 'jour');
    await cliquerAction('vue', 'kanban');
    await page.focus(postit(ids.carter));
    await page.keyboard.press(' ');
    await page.keyboard.press('ArrowRight');
    assert.equal(await annonce(), 'En cours');
    await page.keyboard.press(' ');
    apres = { ...avant, statut: 'en_cours' };
    assert.deepEqual(await place(ids.carter), apres);
    await verifierAnnulation(ids.carter, avant, apres);
  });

  test('au clavier, une case refusée est annoncée et le post-it n’y est pas posé', async () => {
    await cliquerAction('vue', 'projet');
    const avant = await place(ids.carter);
    await page.focus(postit(ids.carter));
    await page.keyboard.press(' ');
    for (let i = 0; i < 6 && !/^Site, /.test(await annonce()); i++) await page.keyboard.press('ArrowDown');
    assert.match(await annonce(), /^Site, .*, cette case ne prend pas ce post-it$/);
    await page.keyboard.press(' ');
    assert.deepEqual(await place(ids.carter), avant);
    assert.match(await message(), /^Dans la vue Projet, le post-it reste sur la ligne de son projet/);
    await page.keyboard.press('Escape');
    assert.equal(await page.locator('.survol, .deplace').count(), 0);
  });

  test('« Planifier… » puis un clic sur une case place la tâche ; les flèches y mènent aussi', async () => {
    await page.click(postit(ids.notice));
    await page.click('#panneau [data-action=planifier]');
    assert.match(await page.textContent('#bandeau-info'), /« Relire la notice » : cliquez sur une case du planning/);
    const avant = await place(ids.notice);
    const cible = await point(caseJour(ids.bruno, jour(1)));
    await page.mouse.move(cible.x, cible.y, { steps: 3 });
    assert.equal(await page.locator(`${caseJour(ids.bruno, jour(1))}.survol`).count(), 1, 'la case sous le pointeur s’allume');
    await page.mouse.click(cible.x, cible.y);
    const apres = { ...avant, personne: ids.bruno, placement: { type: 'jour', date: jour(1) } };
    assert.deepEqual(await place(ids.notice), apres);
    assert.equal(await page.isVisible('#bandeau-info'), false, 'le bandeau disparaît');
    await verifierAnnulation(ids.notice, avant, apres);

    // Undone, the task is back in the list with its card still open.
    await page.click('#panneau [data-action=planifier]');
    await page.keyboard.press('ArrowRight');
    assert.ok((await annonce()).length > 0, 'la case choisie est annoncée');
    await page.keyboard.press('Enter');
    const place2 = await place(ids.notice);
    assert.notDeepEqual(place2.placement, null, 'posée au clavier');
    assert.equal(await page.isVisible('#bandeau-info'), false);
  });

  test('un double clic ouvre la fiche sans la refermer ; un clic dans le vide du planning la referme', async () => {
    const selection = async () => (await etatPage(page)).selection;
    await page.dblclick(postit(ids.maquette));
    assert.equal(await selection(), ids.maquette, 'le double clic laisse la fiche ouverte');
    await page.dblclick(postit(ids.maquette));
    assert.equal(await selection(), ids.maquette, 'un second double clic aussi');
    await page.click(postit(ids.maquette));
    assert.equal(await selection(), null, 'un simple clic sur le post-it choisi le laisse');
    await page.click(postit(ids.maquette));
    const vide = await point(caseJour(ids.alice, jour(3)), 0.5, 0.4);
    await page.mouse.click(vide.x, vide.y);
    assert.equal(await selection(), null, 'un clic dans une case vide laisse la tâche');
    assert.equal(await page.locator('#panneau .fiche').count(), 0);
  });

  test('lâché sur sa propre moitié haute, un post-it garde sa place et rien n’est enregistré', async () => {
    const cellule = caseJour(ids.alice, jour(0));
    for (const id of [ids.carter, ids.banc]) {
      await glisser(id, await point(postit(id), 0.5, 0.2));
      assert.deepEqual(await ordreDans(cellule), [ids.carter, ids.banc], id);
      assert.equal(await page.isDisabled('#annuler'), true, `rien à annuler (${id})`);
    }
  });

  test('en main, une tâche que les filtres masquent n’est posée nulle part et reste en main', async () => {
    await page.click(postit(ids.notice));
    await page.click('#panneau [data-action=planifier]');
    const avant = await place(ids.notice);
    await page.evaluate(async (site) => (await import('/controleur/commandes.js')).lancer('basculer-projet', site), ids.site);
    for (let i = 0; i < 2; i++) {
      const cible = await point(caseJour(ids.bruno, jour(1 + i)));
      await page.mouse.move(cible.x, cible.y, { steps: 2 });
      await page.mouse.click(cible.x, cible.y);
      assert.deepEqual(await place(ids.notice), avant, `clic ${i + 1}`);
      assert.match(await message(), /^Ce post-it est masqué par les filtres/u);
      assert.equal(await page.evaluate(() => document.body.classList.contains('en-main')), true, 'toujours en main');
    }
    assert.equal(await page.isDisabled('#annuler'), true, 'rien n’est enregistré');
    await page.keyboard.press('Escape');
    assert.equal(await message(), 'Placement annulé.');
  });
});

describe('le défilement de côté de la semaine au jour', () => {
  const suite = suiteNavigateur();
  let page;

  const mesures = () => page.evaluate(() => {
    const plateau = document.getElementById('plateau');
    const z = plateau.getBoundingClientRect();
    const coin = plateau.querySelector('.entete.coin').getBoundingClientRect();
    const jour = plateau.querySelector('.entete-jour').getBoundingClientRect();
    const tete = plateau.querySelector('.tete').getBoundingClientRect();
    return {
      gaucheJours: coin.right, droite: z.left + plateau.clientWidth, jour: [jour.left, jour.right], tete: tete.left - z.left,
      defile: plateau.scrollWidth > plateau.clientWidth,
    };
  });
  const enVue = (m) => m.jour[0] >= m.gaucheJours - 1 && m.jour[1] <= m.droite + 1;

  // Today fixed on the last day of the week, then on the first: either way the week shows from
  // its first day, from a planning scrolled the other way; scrolling to a Sunday would hide it.
  for (const [quand, maintenant, autreBout] of [['un dimanche', '2026-12-27T10:00:00', 0], ['un lundi', '2026-12-21T10:00:00', 10_000]]) {
    test(`aujourd’hui ${quand}, la semaine se montre depuis lundi à l’ouverture et au retour sur la semaine ; la colonne des têtes ne bouge pas`, async () => {
      page = await suite.nouvellePage({ instant: new Date(maintenant) });
      const essai = planningDeplacement(maintenant.slice(0, 10));
      await ouvrirApplication(page, suite.adresse, essai, { debut: null });
      let m = await mesures();
      assert.ok(m.defile, 'la semaine est plus large que la place laissée par le panneau');
      assert.ok(enVue(m), `lundi en vue : ${JSON.stringify(m)}`);
      await page.click('#suivant');
      await page.$eval('#plateau', (p, v) => { p.scrollLeft = v; }, autreBout);
      await page.click('#aujourdhui');
      m = await mesures();
      assert.ok(enVue(m), `lundi en vue après « Aujourd’hui » : ${JSON.stringify(m)}`);
      for (const x of [0, 150, 400]) {
        await page.$eval('#plateau', (p, v) => { p.scrollLeft = v; }, x);
        assert.equal((await mesures()).tete, 0, `la tête de ligne reste à gauche (défilement ${x})`);
      }
    });
  }
});
