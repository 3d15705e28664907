// The read-only viewer that every exported page carries. It reads the export record from the
// page, validates the planning as an opened file is validated, and shows it with the
// application's own drawing, starting from the display the user had when exporting. Nothing
// can be changed and nothing leaves the page: no editing, no dragging, no host, no network.
import { choisirLangue, t } from '../i18n/i18n.js';
import { validerPlanning } from '../noyau/validation.js';
import { aujourdhui, deuxChiffres, estDateValide } from '../noyau/calendrier.js';
import { semaineDe } from '../noyau/charge.js';
import { derniereReunion, reunionsRecentes } from '../noyau/reunions.js';
import { COULEURS_PAR_DEFAUT, VUES } from '../noyau/affichage.js';
import { construireSquelette, rendre } from './page.js';
import { ecouter } from './evenements.js';

const FORME_DATE = /^\d{4}-\d{2}-\d{2}$/;
// The results tab opens only on a search, which a page never starts with.
const ONGLETS = ['afaire', 'alertes', 'changements'];

const objet = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

// The display at export time, each value checked: anything unexpected falls back to the
// default. A start that looks like a date but is none (2025-02-30) counts as absent, since
// no week can be drawn from it; the changes tab needs a meeting, the person shown a member.
export function etatInitial(exportation, planning, jour) {
  const e = objet(exportation) ? exportation : {};
  const debut = typeof e.debut === 'string' && FORME_DATE.test(e.debut) && estDateValide(e.debut) ? e.debut : jour;
  const actives = planning.personnes.filter((p) => !p.archivee);
  const couleurPar = { ...COULEURS_PAR_DEFAUT };
  if (objet(e.couleurPar)) {
    for (const vue of VUES) {
      if (e.couleurPar[vue] === 'projet' || e.couleurPar[vue] === 'personne') couleurPar[vue] = e.couleurPar[vue];
    }
  }
  return {
    vue: VUES.includes(e.vue) ? e.vue : 'equipe',
    echelle: e.echelle === 'semaine' ? 'semaine' : 'jour',
    mode: e.mode === 'calcule' ? 'calcule' : 'postit',
    debut: semaineDe(planning, debut),
    personneVue: (actives.some((p) => p.id === e.personneVue) ? e.personneVue : actives[0]?.id) ?? null,
    projets: null,
    couleurPar,
    tableau: false,
    personneKanban: null,
    masquerFaites: false,
    selection: null,
    evidence: null,
    onglet: ONGLETS.includes(e.onglet) && (e.onglet !== 'changements' || derniereReunion(planning) !== null) ? e.onglet : 'alertes',
    panneauOuvert: true,
    champsProjetOuverts: true,
    recherche: '',
    resultatsMontres: null,
    vueAvantPersonne: null,
  };
}

// "Pour Ana · Export du 7 mars 2025 à 11 h 00 · lecture seule", in the viewer's local time.
export function ligneExport(exportation) {
  const e = objet(exportation) ? exportation : {};
  const pour = typeof e.pour === 'string' && e.pour.trim() !== '' ? `${t('vis.pour', { nom: e.pour })} · ` : '';
  const quand = typeof e.genereLe === 'string' ? new Date(e.genereLe) : null;
  if (quand === null || Number.isNaN(quand.getTime())) return `${pour}${t('vis.lectureSeule')}`;
  return pour + t('vis.genere', {
    j: quand.getDate(), m: t('date.moisLongs')[quand.getMonth()], a: quand.getFullYear(),
    h: t('date.heureMinute', { h: deuxChiffres(quand.getHours()), m: deuxChiffres(quand.getMinutes()) }),
  });
}

// The message is the whole page: its main region and its heading, in the language chosen.
export function pageErreur(document, message) {
  const p = document.createElement('p');
  p.className = 'erreur-export';
  p.setAttribute('role', 'heading');
  p.setAttribute('aria-level', '1');
  p.textContent = t('vis.erreur', { e: message });
  const principal = document.createElement('main');
  principal.append(p);
  document.body.replaceChildren(principal);
  document.documentElement.setAttribute('lang', t('langue.code'));
}

// ── The viewer, once the data is read and valid ──

function visionneuse(document, planning, exportation) {
  const reunion = derniereReunion(planning);
  const ligne = ligneExport(exportation);
  const v = {
    document, planning, reunion, ligne,
    etat: etatInitial(exportation, planning, aujourdhui()),
    reunions: reunionsRecentes(planning),
    presentation: false, ctx: null, ecranPanneau: null,
    elements: construireSquelette(document, planning, ligne, reunion),
  };
  ecouter(v);
  rendre(v);
}

// ── Start ──

export function demarrer(document) {
  let enregistrement;
  try {
    enregistrement = JSON.parse(document.getElementById('donnees')?.textContent ?? '');
  } catch {
    choisirLangue('fr');
    return pageErreur(document, t('vis.illisible'));
  }
  const exportation = objet(enregistrement) && objet(enregistrement.export) ? enregistrement.export : {};
  choisirLangue(exportation.langue === 'en' ? 'en' : 'fr');
  document.documentElement.setAttribute('lang', t('langue.code'));
  if (!objet(enregistrement)) return pageErreur(document, t('vis.illisible'));
  let verdict;
  try {
    verdict = validerPlanning(enregistrement.planning);
  } catch {
    verdict = { ok: false, erreur: t('vis.illisible') };
  }
  if (!verdict.ok) return pageErreur(document, verdict.erreur);
  return visionneuse(document, verdict.planning, exportation);
}

if (typeof document !== 'undefined' && document.getElementById('donnees')) demarrer(document);
