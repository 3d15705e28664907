// Sentences of the status line that more than one flow says.
import { t } from '../i18n/i18n.js';
import { indisponibilite } from '../noyau/calendrier.js';
import { dateLongue, numeroSemaine, prenom } from '../rendu/textes.js';

const POURQUOI = { ferie: (i) => t('app.pourquoiFerie', { nom: i.nom }), repos: () => t('app.pourquoiRepos'), absence: () => t('app.pourquoiAbsent') };

// "« Titre » → Alice, mar. 8 déc." with, on a day she is wholly away, why the post-it stays there.
export function messageNouvellePlace(planning, tache, personneId, placement) {
  const personne = planning.personnes.find((p) => p.id === personneId) ?? null;
  const titre = tache.titre;
  if (placement === null) {
    return personne ? t('app.versSansDate', { titre, nom: prenom(personne) }) : t('app.aPlanifierSansPersonne', { titre });
  }
  const nom = personne ? prenom(personne) : t('reunion.repere.nonAffectee');
  const quand = placement.type === 'jour' ? dateLongue(placement.date) : t('pan.semaineN', { n: numeroSemaine(placement.debut) });
  let texte = t('app.vers', { titre, nom, quand });
  if (!texte.endsWith('.')) texte += '.';
  if (personne && placement.type === 'jour') {
    const indispo = indisponibilite(planning, personne, placement.date);
    if (indispo && !indispo.partielle) texte += ` ${t('app.indisponible', { nom, pourquoi: POURQUOI[indispo.type](indispo) })}`;
  }
  return texte;
}
