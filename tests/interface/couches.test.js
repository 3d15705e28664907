// The layers drawn in interface/README.md, checked on the imports themselves: a module of the
// interface imports only the folders its layer may, and a module of the controller only the
// layers below its own — never a sibling flow, never app.js.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync, statSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const RACINE = fileURLToPath(new URL('../../interface/', import.meta.url));

function modules(dossier = RACINE) {
  return readdirSync(dossier).flatMap((nom) => {
    const chemin = path.join(dossier, nom);
    if (statSync(chemin).isDirectory()) return nom === 'licences' ? [] : modules(chemin);
    return nom.endsWith('.js') && nom !== 'paquet.js' ? [path.relative(RACINE, chemin)] : [];
  });
}

function imports(module) {
  const source = readFileSync(path.join(RACINE, module), 'utf8');
  return [...source.matchAll(/(?:^|\n)\s*(?:import|export)\s+(?:[\s\S]*?\s+from\s+)?['"](\.{1,2}\/[^'"]+)['"]/g)]
    .map(([, cible]) => path.relative(RACINE, path.resolve(path.dirname(path.join(RACINE, module)), cible)));
}

const dossier = (module) => (module.includes(path.sep) ? module.split(path.sep)[0] : module);

// What each folder may import besides itself.
const PERMIS = {
  i18n: [], noyau: ['i18n'], 'stockage.js': ['noyau'], rendu: ['noyau', 'i18n'], interactions: ['noyau', 'i18n'],
  export: ['rendu', 'noyau', 'i18n'],
  controleur: ['export', 'rendu', 'interactions', 'noyau', 'i18n', 'stockage.js'],
  'app.js': ['controleur', 'rendu', 'noyau', 'i18n', 'stockage.js'],
};

// The controller's layers, from the bottom.
const COUCHES = [
  ['etat', 'commandes'],
  ['ecrans', 'focus', 'preferences', 'champs', 'annonces', 'conflit'],
  ['saisie', 'creation', 'taches', 'fiches', 'reglages', 'navigation', 'filtres', 'reunions', 'echanges', 'fichiers',
    'deplacement', 'presentation', 'licences', 'annulation'],
  ['actions', 'clavier', 'parcours', 'fermetures', 'affichage'],
];
const couche = (module) => COUCHES.findIndex((noms) => noms.includes(path.basename(module, '.js')));

test('chaque dossier de l’interface n’importe que les dossiers de sa couche', () => {
  const tous = modules();
  assert.ok(tous.length > 60, 'le relevé trouve les modules');
  const fautes = [];
  for (const module of tous) {
    const permis = PERMIS[dossier(module)];
    assert.ok(permis, `${module} : un dossier que le README ne dessine pas`);
    for (const cible of imports(module)) {
      if (dossier(cible) !== dossier(module) && !permis.includes(dossier(cible))) fautes.push(`${module} -> ${cible}`);
    }
  }
  assert.deepEqual(fautes, []);
});

test('un module du contrôleur n’importe que les couches du dessous, jamais un flux voisin', () => {
  const fautes = [];
  for (const module of modules().filter((m) => dossier(m) === 'controleur')) {
    const ici = couche(module);
    assert.notEqual(ici, -1, `${module} : un module que le README ne place dans aucune couche`);
    for (const cible of imports(module).filter((c) => dossier(c) === 'controleur')) {
      if (couche(cible) >= ici) fautes.push(`${module} -> ${cible}`);
    }
  }
  assert.deepEqual(fautes, []);
});
