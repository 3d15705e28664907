// Finding tasks by the words typed in the search field. Matching ignores case and accents:
// both sides are reduced to the same normal form before a plain substring test.

const MARQUES = /\p{M}/gu;

// Decomposes, drops the combining marks, then lower-cases: "Énergie" and "energie" meet.
export function normaliser(texte) {
  return String(texte ?? '').normalize('NFD').replace(MARQUES, '').toLowerCase();
}

export function termes(texte) {
  return normaliser(texte).split(/\s+/u).filter((terme) => terme !== '');
}

// One text per project, shared by all of its tasks. Hidden fields count: a value typed once
// should stay findable even when the field is not shown.
function texteProjet(projet) {
  if (!projet) return '';
  return normaliser([projet.nom, projet.code, ...Object.values(projet.champs ?? {})].join('\n'));
}

function textePersonne(personne) {
  return personne ? normaliser(`${personne.nom}\n${personne.initiales}`) : '';
}

// The normal forms of the tasks' own texts, kept from one search to the next: each key typed
// searches the same texts again. Bounded, so that a long session does not keep every text
// it ever searched.
const normalisesRetenus = new Map();
const RETENUS_MAX = 20_000;
function normaliserRetenu(texte) {
  let forme = normalisesRetenus.get(texte);
  if (forme === undefined) {
    if (normalisesRetenus.size >= RETENUS_MAX) normalisesRetenus.clear();
    forme = normaliser(texte);
    normalisesRetenus.set(texte, forme);
  }
  return forme;
}

// The parts are joined by line breaks, which no term can hold, so a term never straddles two
// fields. A line break is its own normal form (and an absent part joins as empty), so each
// group of parts is normalised in one go.
function texteTache(tache, projets, personnes) {
  const propres = normaliserRetenu([tache.titre, tache.description, ...(tache.etiquettes ?? [])].join('\n'));
  const personne = tache.personne === null || tache.personne === undefined ? '' : personnes.get(tache.personne) ?? '';
  return `${propres}\n${projets.get(tache.projet) ?? ''}\n${personne}`;
}

// Every task is examined, whatever is displayed; the caller keeps the visible ones.
export function rechercher(planning, texte) {
  const cherches = termes(texte);
  if (cherches.length === 0) return null;
  const projets = new Map(planning.projets.map((projet) => [projet.id, texteProjet(projet)]));
  const personnes = new Map(planning.personnes.map((personne) => [personne.id, textePersonne(personne)]));
  const trouvees = new Set();
  for (const tache of planning.taches) {
    const texteCherche = texteTache(tache, projets, personnes);
    if (cherches.every((terme) => texteCherche.includes(terme))) trouvees.add(tache.id);
  }
  return trouvees;
}
