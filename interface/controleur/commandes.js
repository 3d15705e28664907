// The one table of commands, `{ name, keys, run }`: every flow adds its own at start-up, and
// the keyboard, the page's controls and the tests find them here by name. A control names its
// command by `data-action` (a button), `data-choix` (a menu) or, in the bar, by its id; `keys`
// lists shortcuts as "Mod-Shift-s" (Mod is Ctrl, or Cmd), matched exactly. A command with keys
// may also say `quand` (the keys count only while it answers true), `partout` (its keys work
// in a form field too) and `laisserDefaut` (the key keeps its default action).
const table = new Map();

export function ajouterCommandes(liste) {
  for (const commande of liste) {
    if (table.has(commande.name)) throw new Error(`commande en double : ${commande.name}`);
    table.set(commande.name, Object.freeze({ keys: [], ...commande }));
  }
}

export const commande = (nom) => table.get(nom) ?? null;
export const commandes = () => [...table.values()];

// Runs a command by its name; answers what it answers (undefined when there is none).
export function lancer(nom, valeur, element) {
  return table.get(nom)?.run(valeur, element);
}

// A key taken whatever Ctrl and Shift say.
export const avecTousModificateurs = (touche) => [touche, `Shift-${touche}`, `Mod-${touche}`, `Mod-Shift-${touche}`];

// `{ nom: run }` as entries of the table, for a flow's commands that have no keys.
export const enCommandes = (objet) => Object.entries(objet).map(([name, run]) => ({ name, run }));
