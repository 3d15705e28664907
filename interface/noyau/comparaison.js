// What a backup copy holds and what restoring it would change, record by record.
// Records compare by their serialised form: same fields, same values, lists in the same order.

export function chiffres(planning) {
  return {
    personnes: planning.personnes.filter((personne) => !personne.archivee).length,
    projets: planning.projets.filter((projet) => !projet.archive).length,
    taches: planning.taches.length,
    faites: planning.taches.filter((tache) => tache.statut === 'fait').length,
  };
}

const memes = (a, b) => JSON.stringify(a) === JSON.stringify(b);

// Counts from `actuelle` to `autre`: `ajoutees` would come back, `supprimees` would disappear.
function comparerCollection(actuelle, autre) {
  const avant = new Map(actuelle.map((objet) => [objet.id, objet]));
  const resultat = { ajoutees: 0, supprimees: 0, modifiees: 0 };
  const vus = new Set();
  for (const objet of autre) {
    vus.add(objet.id);
    const present = avant.get(objet.id);
    if (present === undefined) resultat.ajoutees++;
    else if (!memes(present, objet)) resultat.modifiees++;
  }
  for (const objet of actuelle) if (!vus.has(objet.id)) resultat.supprimees++;
  return resultat;
}

// Meetings are left out on purpose: two plannings that differ only by them are the same here.
export function differences(actuelle, autre) {
  const resultat = {
    taches: comparerCollection(actuelle.taches, autre.taches),
    personnes: comparerCollection(actuelle.personnes, autre.personnes),
    projets: comparerCollection(actuelle.projets, autre.projets),
    reglages: !memes(actuelle.nom, autre.nom) || !memes(actuelle.reglages, autre.reglages)
      || !memes(actuelle.champs_projet, autre.champs_projet),
  };
  resultat.identique = !resultat.reglages && ['taches', 'personnes', 'projets'].every((cle) =>
    resultat[cle].ajoutees === 0 && resultat[cle].supprimees === 0 && resultat[cle].modifiees === 0);
  return resultat;
}
