// Deterministic mutations of a text: each case is fully given by (seed, number), so a fault
// found in a long run can be rebuilt and kept. Two families: edits of the text itself (bytes
// flipped, cut, duplicated, NUL, byte-order mark, a number or a nesting swapped in) and edits
// of the parsed value (members deleted, duplicated, replaced by edge values or hostile texts).

// xorshift32 seeded through a mixing step; `entier(n)` in [0, n).
export function hasard(graine) {
  let x = (Math.imul(graine ^ 0x9e3779b9, 0x85ebca6b) ^ 0xc2b2ae35) >>> 0 || 1;
  const suivant = () => {
    x ^= x << 13; x >>>= 0;
    x ^= x >>> 17;
    x ^= x << 5; x >>>= 0;
    return x;
  };
  const entier = (n) => (n <= 0 ? 0 : suivant() % n);
  return {
    entier,
    piece: (p) => suivant() / 0x1_0000_0000 < p,
    parmi: (liste) => liste[entier(liste.length)],
  };
}

// Mixes the campaign seed and the case number into the seed of one case.
export const graineDuCas = (graine, numero) => (Math.imul(graine >>> 0, 0x01000193) ^ Math.imul(numero + 1, 0x27d4eb2d)) >>> 0;

export const TEXTES_HOSTILES = Object.freeze([
  '</script><script>alert(1)</script>',
  '<img src=x onerror="alert(2)">',
  '<svg onload=alert(3)>',
  'javascript:alert(4)',
  '"><iframe src="javascript:alert(5)">',
  "'; alert(6); '",
  '<style>*{display:none}</style>',
  '<!-- x',
  '{{constructor.constructor("alert(7)")()}}',
  '${alert(8)}',
  '\u202eevil\u202c',
  '\u2066isolé\u2069',
  'a\u0000b',
  'a\u0007b\u001b[31m',
  'a\u0085b',
  '\u200b',
  '\ufeffdébut',
  '\ud800',
  'x\udc00y',
  '\udbff\udfff',
  '𝔸𝔹ℂ 𐐷 🧪',
  'e\u0301',
  'x'.repeat(10_000),
  '𝔸'.repeat(10_000),
  'ligne\nsuivante',
  ' espaces ',
  '',
  '__proto__',
  'constructor',
  '=cmd|\' /C calc\'!A0',
  '+1+1',
  '-2',
  '@SUM(1)',
]);

export const VALEURS_LIMITES = Object.freeze([
  null, true, false, 0, -0, -1, 1, 0.5, 0.25, 0.01, 0.001, 24, 24.01, 1000, 1000.5, 1e-7, 1_000_000, 1_000_001,
  2 ** 31, 2 ** 53, 2 ** 53 + 2, 1e21, 1e308, -1e308, Number.MAX_VALUE, Number.MIN_VALUE,
  '', 'null', '0', '2000-01-01', '2100-12-31', '1999-12-31', '2101-01-01', '2026-02-29', '2024-02-29', '2026-13-01',
  '00:00', '23:59', '24:00', 'jour', 'semaine', 'fait', 'a_faire', 'bloque', 'en_cours', 'haute', 'matin', 'apres_midi',
  'FR', 'XX', '#000000', '#fffff', 'p-0000000000000000', 't-zzzzzzzzzzzzzzzz', [], {}, [[]], [{}], { type: 'jour' },
  { type: 'jour', date: '2026-05-11' }, { type: 'semaine', debut: '2026-05-11' }, { type: 'semaine', debut: '2026-05-12' },
]);

// Tokens that have no value of their own in the engine: they are written into the text.
const NOMBRES_TEXTE = ['1e400', '-1e400', '1e-400', '-0', '0.0000000000000000000000001', '123456789012345678901234567890',
  '9007199254740993', '1.7976931348623157e308', '4.9e-324', '00', '01', '+1', '.5', '1.', '0x10', 'NaN', 'Infinity'];

const ESPACES = [' ', '\t', '\n', '\r', '\u00a0', '\u2028'];

function imbrication(rng) {
  const n = rng.parmi([2, 64, 1000, 10_000, 100_000, 500_000]);
  return rng.piece(0.5) ? '['.repeat(n) + ']'.repeat(n) : '{"a":'.repeat(n) + '0' + '}'.repeat(n);
}

// Every value of the tree with its parent and key, walked without recursion.
function emplacements(racine) {
  const vus = [];
  const pile = [racine];
  while (pile.length > 0 && vus.length < 200_000) {
    const parent = pile.pop();
    for (const cle of Array.isArray(parent) ? parent.keys() : Object.keys(parent)) {
      vus.push([parent, cle]);
      const v = parent[cle];
      if (v !== null && typeof v === 'object') pile.push(v);
    }
  }
  return vus;
}

const copie = (v) => (v === undefined ? v : structuredClone(v));

// One edit of the parsed value; returns false when there was nothing to edit.
function muterValeur(rng, racine) {
  const lieux = emplacements(racine);
  if (lieux.length === 0) return false;
  const [parent, cle] = rng.parmi(lieux);
  const liste = Array.isArray(parent);
  switch (rng.entier(9)) {
    case 0: // delete
      if (liste) parent.splice(cle, 1); else delete parent[cle];
      return true;
    case 1: // duplicate an element (same id twice, a second copy of a task…)
      if (liste) { parent.splice(cle, 0, copie(parent[cle])); return true; }
      parent[`${cle}_bis`] = copie(parent[cle]);
      return true;
    case 2: { // the value of another place, best of all one with the same name
      const memes = lieux.filter(([p, k]) => k === cle && p !== parent);
      const [p, k] = memes.length > 0 && rng.piece(0.7) ? rng.parmi(memes) : rng.parmi(lieux);
      parent[cle] = copie(p[k]);
      return true;
    }
    case 3:
      parent[cle] = copie(rng.parmi(VALEURS_LIMITES));
      return true;
    case 4:
      parent[cle] = rng.parmi(TEXTES_HOSTILES);
      return true;
    case 5: // a text edited inside: hostile piece, cut, repeated
      if (typeof parent[cle] === 'string') {
        const s = parent[cle];
        const i = rng.entier(s.length + 1);
        parent[cle] = rng.piece(0.5) ? s.slice(0, i) + rng.parmi(TEXTES_HOSTILES) + s.slice(i) : s.slice(0, i);
      } else if (typeof parent[cle] === 'number') {
        parent[cle] = rng.parmi([parent[cle] + 1, parent[cle] - 1, parent[cle] * 1000, -parent[cle], parent[cle] + 0.005, parent[cle] / 3]);
      } else {
        parent[cle] = copie(rng.parmi(VALEURS_LIMITES));
      }
      return true;
    case 6: // wrapped
      parent[cle] = rng.piece(0.5) ? [parent[cle]] : { [cle]: parent[cle] };
      return true;
    case 7: // an array element moved, or an array made long
      if (liste && parent.length > 1) {
        const [x] = parent.splice(cle, 1);
        parent.splice(rng.entier(parent.length + 1), 0, x);
      } else if (Array.isArray(parent[cle]) && parent[cle].length > 0) {
        // Never past some megabytes: repeated over passes, long lists of long lists grow fast.
        const modele = parent[cle][0];
        const taille = JSON.stringify(modele)?.length ?? 4;
        const n = Math.min(rng.parmi([10, 51, 201, 2001]), Math.floor(2_000_000 / taille));
        for (let i = 0; i < n; i++) parent[cle].push(copie(modele));
      } else {
        parent[cle] = null;
      }
      return true;
    default: // an unknown member
      if (!liste && parent[cle] !== null && typeof parent[cle] === 'object' && !Array.isArray(parent[cle])) {
        parent[cle][rng.parmi(['inconnu', '__proto__', 'constructor', 'toString', ''])] = rng.parmi(VALEURS_LIMITES);
      } else {
        parent[cle] = {};
      }
      return true;
  }
}

// The line structure of a two-space layout puts one member per line: duplicating a line
// repeats a member, deleting one removes it.
function muterTexte(rng, texte) {
  const n = texte.length;
  const i = rng.entier(n + 1);
  switch (rng.entier(12)) {
    case 0: { // flipped bits in the UTF-8 bytes
      const octets = Buffer.from(texte, 'utf8');
      for (let k = rng.entier(8) + 1; k > 0 && octets.length > 0; k--) octets[rng.entier(octets.length)] ^= 1 << rng.entier(8);
      return octets.toString('utf8');
    }
    case 1: return texte.slice(0, i);
    case 2: return texte.slice(0, i) + rng.parmi(['\u0000', '\ufeff', '\ufffd', '\\u0000', '\\ud800', '\\udfff', '"', '\\', ',', '}', ']']) + texte.slice(i);
    case 3: return '\ufeff' + texte;
    case 4: { // a slice repeated
      const j = Math.min(n, i + rng.entier(400));
      return texte.slice(0, j) + texte.slice(i, j) + texte.slice(j);
    }
    case 5: { // a line repeated or removed
      const lignes = texte.split('\n');
      const l = rng.entier(lignes.length);
      if (rng.piece(0.6)) lignes.splice(l, 0, lignes[l]); else lignes.splice(l, 1);
      return lignes.join('\n');
    }
    case 6: { // a number swapped for one the engine cannot hold
      // A bounded run of spaces before the number: a variable look-behind is quadratic on a
      // text padded with megabytes of spaces.
      const nombres = [...texte.matchAll(/[:[,][ \n]{0,16}(-?\d+(?:\.\d+)?(?:[eE][-+]?\d+)?)/g)];
      if (nombres.length === 0) return texte + ' ';
      const m = rng.parmi(nombres);
      const debut = m.index + m[0].length - m[1].length;
      return texte.slice(0, debut) + rng.parmi(NOMBRES_TEXTE) + texte.slice(m.index + m[0].length);
    }
    case 7: { // a value swapped for a deep nesting
      const valeurs = [...texte.matchAll(/(?<=: )(?:"[^"\\\n]*"|-?\d[\d.]*|null|true|false|\[\]|\{\})/g)];
      if (valeurs.length === 0) return imbrication(rng);
      const m = rng.parmi(valeurs);
      return texte.slice(0, m.index) + imbrication(rng) + texte.slice(m.index + m[0].length);
    }
    case 8: return texte.slice(0, i) + rng.parmi(ESPACES).repeat(rng.entier(3) + 1) + texte.slice(i);
    case 9: { // a string value swapped for an escaped lone half, NUL or control
      const chaines = [...texte.matchAll(/(?<=: )"[^"\\\n]*"/g)];
      if (chaines.length === 0) return texte;
      const m = rng.parmi(chaines);
      const dedans = rng.parmi(['\\ud83d', '\\ude00x', 'a\\u0000', '\\u202e', '\\u001f', '\\u0085', '\\u2028', '\\u00e9', 'e\\u0301']);
      return texte.slice(0, m.index + 1) + dedans + texte.slice(m.index + 1);
    }
    case 10: return texte.slice(0, i) + texte.slice(Math.min(n, i + rng.entier(64) + 1));
    default: return texte.replace(/\n/g, rng.parmi(['\r\n', '\r', ' ', '']));
  }
}

// Just over and exactly at the size limit, padded with spaces the reader skips.
export function aLaTaille(texte, taille) {
  return texte.length >= taille ? texte.slice(0, taille) : texte + ' '.repeat(taille - texte.length);
}

// One case: the seed text edited a few times, through its value or its text.
export function muter(graines, graine, { tailleLimite = null } = {}) {
  const rng = hasard(graine);
  const depart = rng.parmi(graines);
  if (tailleLimite !== null && rng.piece(0.004)) return aLaTaille(depart, tailleLimite + (rng.piece(0.5) ? 1 : 0));
  let texte = depart;
  const passes = rng.entier(3) + 1;
  for (let p = 0; p < passes && texte.length < 24 * 1024 * 1024; p++) {
    if (rng.piece(0.6)) {
      let valeur;
      try { valeur = JSON.parse(texte); } catch { valeur = undefined; }
      if (valeur !== null && typeof valeur === 'object') {
        // A value nested too deep for the engine's own copy and writer stays a text.
        try {
          for (let k = rng.entier(3) + 1; k > 0; k--) muterValeur(rng, valeur);
          // Indented only when small: the indentation of thousands of deep copies grows as
          // their depth squared.
          const compact = JSON.stringify(valeur);
          texte = compact.length < 200_000 && rng.piece(0.8) ? JSON.stringify(valeur, null, 2) : compact;
          continue;
        } catch { /* mutated as a text below */ }
      }
    }
    texte = muterTexte(rng, texte);
  }
  return texte;
}

// ── CSV texts ──

const PIECES_CSV = ['"', '""', ';', ',', '\t', '\r', '\n', '\r\n', '\ufeff', '\u0000', '\u202e', '\ud800', '=1+1', "'", ' ', '\u00a0',
  '31/02/2026', '2101-01-01', '1,5', '1.5', '-3', '1001', '0,25', 'h', 'urgente', '1e3'];

// A cell is a run between separators: edits put hostile texts, quotes, separators and breaks
// inside one, or make rows many and long.
function muterTexteCsv(rng, texte) {
  const i = rng.entier(texte.length + 1);
  switch (rng.entier(8)) {
    case 0: return texte.slice(0, i) + rng.parmi(TEXTES_HOSTILES) + texte.slice(i);
    case 1: return texte.slice(0, i) + rng.parmi(PIECES_CSV) + texte.slice(i);
    case 2: { // a row repeated many times
      if (texte.length > 100_000) return texte.slice(0, i);
      const lignes = texte.split('\n');
      const l = rng.entier(lignes.length);
      const n = rng.parmi([2, 50, 1999, 2001]);
      lignes.splice(l, 0, ...Array(n).fill(lignes[l]));
      return lignes.join('\n');
    }
    case 3: { // a heading renamed, doubled or removed
      const fin = texte.search(/\r?\n/);
      const entete = (fin < 0 ? texte : texte.slice(0, fin)).split(/([;,\t])/);
      const k = rng.entier(entete.length);
      entete[k] = rng.parmi(['Titre', 'titre', 'TITLE', 'Tâche', 'Projet', 'Durée', '', 'Réf', 'Dépend de', entete[rng.entier(entete.length)]]);
      return entete.join('') + (fin < 0 ? '' : texte.slice(fin));
    }
    case 4: return texte.slice(0, i) + 'x'.repeat(rng.parmi([10_000, 100_000])) + texte.slice(i);
    case 5: return texte.slice(0, i);
    case 6: return rng.piece(0.1) ? aLaTaille(texte, 2 * 1024 * 1024 + rng.entier(2)) : texte.replace(/\r?\n/g, rng.parmi(['\r', '\n', '\r\n']));
    default: return muterTexte(rng, texte);
  }
}

// A text already past the limit by far is not edited further: it is refused on its size.
export function muterCsv(graines, graine) {
  const rng = hasard(graine);
  let texte = rng.parmi(graines);
  for (let p = rng.entier(4) + 1; p > 0 && texte.length < 4 * 1024 * 1024; p--) texte = muterTexteCsv(rng, texte);
  return texte;
}
