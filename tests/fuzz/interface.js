// A private copy of the interface with its export package built, and the modules the fuzz
// drivers call, all loaded from that copy (they share its language state).
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

export const DEPOT = fileURLToPath(new URL('../../', import.meta.url));

export function copierInterface() {
  const dossier = mkdtempSync(path.join(tmpdir(), 'ostrel-fuzz-'));
  const racine = path.join(dossier, 'interface');
  cpSync(path.join(DEPOT, 'interface'), racine, { recursive: true });
  execFileSync(process.execPath, ['outils/paquet.js', racine], { cwd: DEPOT, stdio: 'pipe' });
  return { racine, effacer: () => rmSync(dossier, { recursive: true, force: true }) };
}

export async function chargerModules(racine) {
  const module = (chemin) => import(pathToFileURL(path.join(racine, chemin)).href);
  const [validation, calcul, alertes, contexte, exporter, i18n, reunions, visionneuse, csv, importcsv, historique] = await Promise.all([
    module('noyau/validation.js'), module('noyau/calcul.js'), module('noyau/alertes.js'), module('rendu/contexte.js'),
    module('export/exporter.js'), module('i18n/i18n.js'), module('noyau/reunions.js'), module('export/visionneuse.js'),
    module('noyau/csv.js'), module('noyau/importcsv.js'), module('noyau/historique.js'),
  ]);
  return {
    ...validation, ...calcul, ...alertes, ...contexte, ...exporter, ...i18n, ...reunions,
    etatInitial: visionneuse.etatInitial, ligneExport: visionneuse.ligneExport, csv: { ...csv, ...importcsv }, Historique: historique.Historique,
  };
}
