// Analysing the largest CSV file the host reads (2 MiB, 2000 rows with long descriptions) and
// drawing its preview, in headless Chromium, round by round in one page on the same text. The
// floor is the analysis alone, which the preview cannot avoid: drawing must add little to it,
// whatever the number of rows. Reading the text alone (`lireCsv`) is printed beside it.
// Run with: node bench/import-csv.js
import { servir, lancerNavigateur, nouvellePage } from '../tests/navigateur/outils.js';

const TOURS = 15;
const OBJECTIF = 3;

const serveur = await servir();
const navigateur = await lancerNavigateur();
try {
  const page = await nouvellePage(navigateur);
  await page.goto(`${serveur.adresse}/index.html`);
  const resultat = await page.evaluate(async ({ tours }) => {
    await (await import('/app.js')).pret;
    const app = await import('/controleur/etat.js');
    const m = await import('/noyau/modele.js');
    const csv = { ...await import('/noyau/csv.js'), ...await import('/noyau/importcsv.js') };
    const { rendreImport } = await import('/rendu/importcsv.js');

    const planning = m.planningVide('Banc');
    for (let i = 0; i < 30; i++) planning.projets.push(m.nouveauProjet({ nom: `Projet ${i}` }));
    // Rows of every kind: known and unknown projects, warnings, errors, references and tags.
    const description = 'Mesure du couple sur le banc, relevé des vibrations; contrôle "visuel" ensuite. '.repeat(11);
    const lignes = ['Réf;Projet;Titre;Description;Durée estimée (h);Priorité;Échéance;Étiquettes;Dépend de'];
    let i = 0;
    while (lignes.join('\r\n').length < csv.CSV_TAILLE_MAX - 2000 && i < csv.CSV_LIGNES_MAX) {
      const projet = i % 7 === 0 ? `Nouveau ${i % 5}` : `Projet ${i % 30}`;
      const echeance = i % 11 === 0 ? '' : i % 97 === 0 ? '31/02/2027' : `${1 + (i % 28)}/${1 + (i % 12)}/2027`;
      lignes.push([i + 1, projet, `Tâche ${i} : réglage`, csv.cellule(description), i % 3 ? '2,5' : '1,3',
        ['haute', 'moyenne', 'basse', 'vite'][i % 4], echeance, 'banc, essai', i > 0 ? String(i) : ''].join(';'));
      i++;
    }
    const texte = `${csv.BOM}${lignes.join('\r\n')}\r\n`;
    const zone = document.getElementById('plateau');
    const mesurer = (f) => { const t0 = performance.now(); f(); return performance.now() - t0; };
    const lire = [];
    const analyse = [];
    const apercu = [];
    const complet = [];
    const { lignesImport, LOT_IMPORT } = await import('/rendu/importcsv.js');
    for (let tour = 0; tour < tours; tour++) {
      lire.push(mesurer(() => csv.lireCsv(texte)));
      analyse.push(mesurer(() => csv.analyserCsv(planning, texte)));
      apercu.push(mesurer(() => {
        const analyse = csv.analyserCsv(planning, texte);
        const imp = { nom: 'banc.csv', analyse, choix: { defaut: planning.projets[0].id, inconnus: Object.fromEntries(analyse.projetsInconnus.map((n) => [n, ''])) } };
        zone.replaceChildren(rendreImport(planning, imp));
        void zone.offsetHeight; // the preview laid out, as the user sees it
      }));
      // Indicator: every row in place, as the controller adds them lot by lot.
      complet.push(apercu.at(-1) + mesurer(() => {
        const corps = zone.querySelector('.corps-import');
        const analyse = csv.analyserCsv(planning, texte);
        const imp = { nom: 'banc.csv', analyse, choix: { defaut: planning.projets[0].id, inconnus: {} } };
        for (let debut = LOT_IMPORT; debut < analyse.lignes.length; debut += LOT_IMPORT) {
          corps.append(...lignesImport(planning, imp, debut, debut + LOT_IMPORT));
          void zone.offsetHeight;
        }
      }));
    }
    return { lire, analyse, apercu, complet, taille: texte.length, lignes: i };
  }, { tours: TOURS });

  const mediane = (v) => { const s = [...v].sort((a, b) => a - b); return s[s.length >> 1]; };
  const [lire, analyse, apercu] = [mediane(resultat.lire), mediane(resultat.analyse), mediane(resultat.apercu)];
  console.log(`Fichier : ${(resultat.taille / 1024 / 1024).toFixed(2)} Mio (unités UTF-16), ${resultat.lignes} lignes ; médiane sur ${TOURS} tours alternés`);
  console.log(`  lireCsv seul                       : ${lire.toFixed(1)} ms (min ${Math.min(...resultat.lire).toFixed(1)}, max ${Math.max(...resultat.lire).toFixed(1)})`);
  console.log(`  analyse seule                      : ${analyse.toFixed(1)} ms (min ${Math.min(...resultat.analyse).toFixed(1)}, max ${Math.max(...resultat.analyse).toFixed(1)}) ; ${(analyse / lire).toFixed(2)} × la lecture`);
  console.log(`  analyse + aperçu dessiné et posé   : ${apercu.toFixed(1)} ms (min ${Math.min(...resultat.apercu).toFixed(1)}, max ${Math.max(...resultat.apercu).toFixed(1)})`);
  console.log(`  (indicateur) toutes les lignes posées, lot après lot : ${mediane(resultat.complet).toFixed(1)} ms`);
  if (page.violations.length || page.erreurs.length) console.log('incidents :', page.violations, page.erreurs);
  console.log(`import CSV : analyse et aperçu / analyse seule = ${(apercu / analyse).toFixed(2)} (objectif ≤ ${OBJECTIF})`);
} finally {
  await navigateur.close();
  await serveur.fermer();
}
