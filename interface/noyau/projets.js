// The project proposed for what is being created (a new task, the rows of an imported file).
// Pure.

// The first of `preferes` (ids, or null where a rule proposes none) that names a project of
// the planning, else the first active project, else null.
export function projetParDefaut(planning, ...preferes) {
  const existe = (id) => id !== null && id !== undefined && planning.projets.some((p) => p.id === id);
  return preferes.find(existe) ?? planning.projets.find((p) => !p.archive)?.id ?? null;
}

// Whether `id` names an active project of the planning: the only ones offered for new work.
export const projetActif = (planning, id) => planning.projets.some((p) => p.id === id && !p.archive);

// The one project of `parmi` that a filter of projects keeps; null without a filter, or unless
// exactly one is kept.
export function seulProjetDuFiltre(filtre, parmi) {
  if (!filtre) return null;
  const gardes = parmi.filter((p) => filtre.has(p.id));
  return gardes.length === 1 ? gardes[0].id : null;
}
