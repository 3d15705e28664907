// What must hold for any text given to the CSV import: the analysis answers, never throws;
// every refusal, row error and warning is a message fit to show; the rows it lets through
// import as one action the planning's rules accept (never refused as a whole once the preview
// said yes); the planning then goes through everything after reading, as an opened file does;
// and the imported tasks, exported to CSV again, read back with the same titles and deadlines,
// and as tasks the planning already holds.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { Defaut, etape, verifierMessage, apresLecture } from './verifications.js';

const PLANNING = readFileSync(fileURLToPath(new URL('./graines/complet.ostrel', import.meta.url)), 'utf8');

export function verifierCsv(m, texte, { planning = m.lirePlanning(PLANNING).planning } = {}) {
  const { csv } = m;
  const analyse = etape('analyse', () => csv.analyserCsv(planning, texte));
  if (analyse.erreur !== undefined) {
    verifierMessage(analyse.erreur, texte);
    return { ok: false, erreur: analyse.erreur };
  }
  for (const ligne of analyse.lignes) {
    for (const message of [...ligne.erreurs, ...ligne.avertissements]) verifierMessage(message, texte);
  }
  const choix = { defaut: planning.projets[0]?.id ?? null, inconnus: Object.fromEntries(analyse.projetsInconnus.map((nom) => [nom, 'creer'])) };
  const bilan = etape('bilan', () => csv.bilanImport(planning, analyse, choix));
  const resultat = etape('import', () => csv.changementsImport(planning, analyse, choix));
  if (resultat.nbTaches !== bilan.importables.length) {
    throw new Defaut('import', `${resultat.nbTaches} tâches importées pour ${bilan.importables.length} lignes importables`);
  }
  if (resultat.nbTaches === 0) return { ok: false, erreur: null };
  const historique = new m.Historique(planning);
  try {
    historique.executer('import', resultat.changements);
  } catch (e) {
    throw new Defaut('apercu-accepte-import-refuse', String(e?.message ?? e).slice(0, 300));
  }
  const verdict = etape('validation', () => m.validerPlanning(planning));
  if (!verdict.ok) throw new Defaut('importe-puis-invalide', verdict.erreur);
  const page = apresLecture(m, planning, { personnes: 1 });

  // Exported again and re-read: the same titles (the quote that disarms a formula taken away
  // again) and deadlines, each row looking like the task it came from.
  const nouvelles = planning.taches.slice(-resultat.nbTaches);
  const relue = etape('reexport', () => csv.analyserCsv(planning, csv.exporterTaches(planning, nouvelles)));
  if (relue.erreur !== undefined) throw new Defaut('reexport', relue.erreur);
  const doublonDe = csv.detecteurDoublons(planning);
  nouvelles.forEach((tache, i) => {
    const ligne = relue.lignes[i];
    if (ligne?.champs.titre !== tache.titre) throw new Defaut('reexport', `« ${tache.titre.slice(0, 80)} » relu « ${String(ligne?.champs.titre).slice(0, 80)} »`);
    if (ligne.erreurs.length > 0) throw new Defaut('reexport', `« ${tache.titre.slice(0, 80)} » : ${ligne.erreurs[0]}`);
    if (ligne.champs.echeance !== tache.echeance) throw new Defaut('reexport', `échéance ${tache.echeance} relue ${ligne.champs.echeance}`);
    if (doublonDe(ligne, tache.projet) === null) throw new Defaut('reexport', `« ${tache.titre.slice(0, 80)} » relu sans être reconnu`);
  });
  return { ok: true, page };
}
