// The keyboard: the shortcuts of the commands' `keys`, read from the one table, with the keys
// of a field first (an edit in place, the search field), and Enter on a post-it opening its card
// (never closing it) with the focus in it.
import { commandes } from './commandes.js';
import { toucheSaisie } from './saisie.js';
import { toucheRecherche } from './filtres.js';
import { ouvrirFicheAuClavier } from './navigation.js';

// "Mod-Shift-s": Mod for Ctrl (or Cmd), Shift, then the key, a letter in small.
function nomDeTouche(e) {
  const touche = e.key.length === 1 ? e.key.toLowerCase() : e.key;
  return `${e.ctrlKey || e.metaKey ? 'Mod-' : ''}${e.shiftKey ? 'Shift-' : ''}${touche}`;
}

// The command a key names, now: one whose `quand` (if any) allows it.
function commandeDeTouche(nom, { dansUnChamp }) {
  return commandes().find((c) => c.keys.includes(nom) && (!dansUnChamp || c.partout) && (c.quand?.() ?? true)) ?? null;
}

function surTouche(e) {
  // The browser's autofill sends key events that name no key.
  if (typeof e.key !== 'string') return;
  const cible = e.target instanceof Element ? e.target : null;
  if (cible?.matches('[data-saisie]')) return toucheSaisie(e);
  const nom = nomDeTouche(e);
  const dansUnChamp = Boolean(cible?.matches('input, select, textarea'));
  const commande = commandeDeTouche(nom, { dansUnChamp });
  if (commande?.partout) {
    e.preventDefault();
    commande.run();
    return;
  }
  if (cible?.id === 'recherche') return toucheRecherche(e);
  if (dansUnChamp) return;
  if (commande) {
    if (!commande.laisserDefaut) e.preventDefault();
    commande.run();
    return;
  }
  // The key stays here: given to the card's first control, it would press it.
  if (e.key === 'Enter' && cible?.matches('.postit[data-id]')) {
    e.preventDefault();
    ouvrirFicheAuClavier(cible.dataset.id);
  }
}

export function installerClavier() {
  document.addEventListener('keydown', surTouche);
}
