#pragma once
// The host's one shared record. Every field is read and replaced under `verrou`, held only
// for bookkeeping: never across a dialog or a file write.
#include <filesystem>
#include <mutex>
#include <optional>

namespace ostrel {

struct Etat {
  std::mutex verrou;
  std::optional<std::filesystem::path> fichier_courant;
  std::optional<std::filesystem::path> ouverture_en_attente;
  bool fermeture_demandee = false;
  // The planning named on the command line, handed to the page once by `ouvrir_demande`.
  std::optional<std::filesystem::path> fichier_demande;
};

// What the window does with a close request.
enum class Fermeture { emettre_evenement, fermer };

// The first request is turned into the event and keeps the window open; any later one closes
// and hands back the current file, whose lock the caller releases. Without a page to hear the
// event (its web process has died), the first request closes at once as well.
struct DecisionFermeture {
  Fermeture action;
  std::optional<std::filesystem::path> fichier_a_liberer;
};
DecisionFermeture demande_de_fermeture(Etat& etat, bool page_presente = true);

// Takes the current file out of the state (at quit): the caller releases its lock.
std::optional<std::filesystem::path> retirer_fichier_courant(Etat& etat);

}  // namespace ostrel
