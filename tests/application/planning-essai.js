// A small real planning placed in the suite's current week (the window's clock is set to its
// date), built with the model's constructors.
import { planningVide, nouvellePersonne, nouveauProjet, nouvelleTache, placementJour } from '../../interface/noyau/modele.js';
import { ecrirePlanning } from '../../interface/noyau/validation.js';
import { ajouterJours, debutSemaine } from '../../interface/noyau/calendrier.js';
import { JOUR_ESSAI } from '../date-essai.js';

export function planningDeLaSemaine(nom = 'Atelier essai') {
  const lundi = debutSemaine(JOUR_ESSAI, 1);
  const p = planningVide(nom);
  const alice = nouvellePersonne({ nom: 'Alice Martin', couleur: '#2f6fdf' });
  const bruno = nouvellePersonne({ nom: 'Bruno Petit', couleur: '#d9534f' });
  const moteur = nouveauProjet({ nom: 'Moteur', couleur: '#4caf50' });
  const banc = nouveauProjet({ nom: 'Banc d’essai', couleur: '#ff9800' });
  p.personnes.push(alice, bruno);
  p.projets.push(moteur, banc);
  const tache = (titre, projet, personne, jour) => nouvelleTache({
    titre, projet: projet.id, personne: personne?.id ?? null, placement: personne ? placementJour(ajouterJours(lundi, jour)) : null, duree_h: 2,
  });
  p.taches.push(
    tache('Monter le carter', moteur, alice, 0),
    tache('Câbler le banc', banc, bruno, 1),
    tache('Relire la notice', moteur, alice, 2),
    tache('Commander les joints', banc, null, 0),
  );
  return { planning: p, texte: ecrirePlanning(p), lundi };
}
