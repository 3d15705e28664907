// What must hold for any text given to the reader: it answers, never throws; a refusal is a
// message fit to show; an accepted planning goes through everything that comes after reading
// (its own writing and rereading, the computed placements, the alerts, each view's render
// context, the exported pages and the viewer's start) and every exported page reads back.
export class Defaut extends Error {
  constructor(type, message) {
    super(`${type} : ${message}`);
    this.type = type;
  }
}

const BALISE = '<script type="application/json" id="donnees">';
const VUES = ['equipe', 'projet', 'personne', 'kanban'];
export const JOUR = '2026-05-12';

// Runs one step of the checks: an exception it throws becomes a fault of that step.
export function etape(type, faire) {
  try {
    return faire();
  } catch (e) {
    if (e instanceof Defaut) throw e;
    throw new Defaut(type, `${e?.name ?? 'exception'} ${String(e?.message ?? e).slice(0, 300)}`);
  }
}

// A refusal message: a short, whole text of the catalogue, not a key, not a stray value.
export function verifierMessage(message, entree) {
  if (typeof message !== 'string' || message.trim() === '') throw new Defaut('message', `pas de texte (${typeof message})`);
  if (!message.isWellFormed()) throw new Defaut('message', `demi-caractère dans « ${message.slice(0, 120)} »`);
  if (message.length > 600) throw new Defaut('message', `${message.length} caractères`);
  if (/^[a-z]+\.[A-Za-z.]+$/.test(message)) throw new Defaut('message', `clé sans texte : ${message}`);
  for (const mot of ['undefined', '[object', 'NaN', '{']) {
    if (message.includes(mot) && !entree.includes(mot)) throw new Defaut('message', `« ${mot} » dans « ${message.slice(0, 200)} »`);
  }
}

// The data record of an exported page, read back as the viewer reads it.
export function donneesDeLaPage(page) {
  const debut = page.indexOf(BALISE);
  if (debut < 0) throw new Defaut('export', 'pas de données');
  const fin = page.indexOf('</script>', debut);
  const morceau = page.slice(debut + BALISE.length, fin);
  if (/<\/?script|<!--/i.test(morceau)) throw new Defaut('export', 'les données peuvent fermer leur élément');
  const scripts = page.match(/<script/gi)?.length ?? 0;
  const fins = page.match(/<\/script/gi)?.length ?? 0;
  if (scripts !== 2 || fins !== 2) throw new Defaut('export', `${scripts} ouvertures et ${fins} fermetures de script`);
  try {
    return JSON.parse(morceau);
  } catch (e) {
    throw new Defaut('export', `données illisibles : ${e.message}`);
  }
}

function exporterEtRelire(m, planning, options) {
  const page = etape('export', () => m.pageExport(planning, options));
  const donnees = donneesDeLaPage(page);
  const verdict = etape('export', () => m.validerPlanning(donnees.planning));
  if (!verdict.ok) throw new Defaut('exporte-puis-refuse', verdict.erreur);
  etape('visionneuse', () => {
    m.etatInitial(donnees.export, verdict.planning, JOUR);
    m.ligneExport(donnees.export);
  });
  return page;
}

// Everything after a planning was accepted. Returns the team page.
export function apresLecture(m, planning, { jour = JOUR, personnes = 2 } = {}) {
  // Written, read back, written again: the same text (a -0 read from a file is written 0,
  // so the values themselves may differ by that sign alone).
  const ecrit = etape('ecriture', () => m.ecrirePlanning(planning));
  const relu = etape('ecriture', () => m.lirePlanning(ecrit));
  if (!relu.ok) throw new Defaut('accepte-puis-illisible', relu.erreur);
  if (m.ecrirePlanning(relu.planning) !== ecrit) throw new Defaut('aller-retour', 'le planning relu s’écrit autrement');

  const calcul = etape('calcul', () => m.calculer(planning, jour));
  etape('alertes', () => m.toutesLesAlertes(planning, jour, { calcul }));
  etape('alertes', () => m.toutesLesAlertes(planning, jour));

  const reunion = m.derniereReunion(planning);
  const personneVue = planning.personnes.find((p) => !p.archivee)?.id ?? null;
  const recherche = planning.taches[0]?.titre.slice(0, 3) ?? 'a';
  etape('contexte', () => {
    for (const vue of VUES) {
      for (const mode of ['postit', 'calcule']) {
        const ctx = m.construireContexte(planning, { vue, mode, personneVue, reunion, reperes: true, recherche }, jour);
        for (const entree of ctx.alertes) if (typeof entree.titre !== 'string') throw new Error('alerte sans titre');
      }
    }
    m.construireContexte(planning, { vue: 'equipe', echelle: 'semaine', tableau: true, reunion, recherche: '#' }, jour);
  });

  const page = exporterEtRelire(m, planning, { genereLe: new Date('2026-05-12T08:30:00Z'), debut: jour, vue: 'equipe' });
  for (const personne of planning.personnes.slice(0, personnes)) {
    const sienne = etape('export', () => m.planningPourPersonne(planning, personne.id));
    exporterEtRelire(m, sienne, { debut: jour, vue: 'personne', pour: personne.nom });
  }
  return page;
}

// One text given to the reader. Returns { ok, page } (the team page of an accepted planning).
export function verifierTexte(m, texte, options = {}) {
  const r = etape('lecture', () => m.lirePlanning(texte));
  if (r === null || typeof r !== 'object' || typeof r.ok !== 'boolean') throw new Defaut('lecture', 'réponse sans verdict');
  if (!r.ok) {
    verifierMessage(r.erreur, texte);
    return { ok: false, erreur: r.erreur };
  }
  return { ok: true, page: apresLecture(m, r.planning, options) };
}
