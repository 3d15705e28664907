#include "fichiers.hpp"
#include "hote.hpp"

namespace ostrel {

namespace {

// An empty value releases nothing, as when a demonstration is open, since it takes no lock.
void liberer_fichier_courant(std::optional<std::filesystem::path> fichier) {
  if (fichier) liberer_verrou(*fichier, identite_poste());
}

}  // namespace

void ajouter_commandes_application(Pont& pont, Hote& hote) {
  pont.ajouter({"version", {}, false, [](const Json&) -> Resultat { return VERSION; }});
  // Where the demonstration plannings are, for the page to say so (null when unknown); the page
  // never sends it back: the open dialog already starts there.
  pont.ajouter({"dossier_demonstrations", {}, false, [&hote](const Json&) -> Resultat {
                  if (!hote.dossiers.executable) return nullptr;
                  return chemin_affichable(*hote.dossiers.executable);
                }});
  pont.ajouter({"quitter", {}, false, [&hote](const Json&) -> Resultat {
                  liberer_fichier_courant(retirer_fichier_courant(hote.etat));
                  hote.fenetre.terminer(0);
                  return nullptr;
                }});
  // Waits for the window system to confirm: on a worker, the window keeps painting meanwhile.
  pont.ajouter({"plein_ecran", {{"actif", TypeArgument::booleen}}, true, [&hote](const Json& a) -> Resultat {
                  auto fait = hote.fenetre.plein_ecran(a["actif"].get<bool>());
                  if (!fait) return std::unexpected(fait.error());
                  return nullptr;
                }});
}

// When the decision is to emit the event, returns false with the lock still held; otherwise
// releases the file handed over, if any, and returns true.
bool fermeture_acceptee(Hote& hote, bool page_presente) {
  auto decision = demande_de_fermeture(hote.etat, page_presente);
  if (decision.action == Fermeture::emettre_evenement) {
    hote.fenetre.emettre(EVENEMENT_FERMETURE);
    return false;
  }
  liberer_fichier_courant(std::move(decision.fichier_a_liberer));
  return true;
}

}  // namespace ostrel
