/*
 * Takes the current file out of the shared state under its lock, so only one caller gets it to
 * release.
 */
#include "etat.hpp"

#include <utility>

namespace ostrel {

DecisionFermeture demande_de_fermeture(Etat& etat, bool page_presente) {
  std::lock_guard garde(etat.verrou);
  // The exchange runs first, so the request is recorded even without a page.
  if (!std::exchange(etat.fermeture_demandee, true) && page_presente) return {Fermeture::emettre_evenement, std::nullopt};
  return {Fermeture::fermer, std::exchange(etat.fichier_courant, std::nullopt)};
}

std::optional<std::filesystem::path> retirer_fichier_courant(Etat& etat) {
  std::lock_guard garde(etat.verrou);
  return std::exchange(etat.fichier_courant, std::nullopt);
}

}  // namespace ostrel
