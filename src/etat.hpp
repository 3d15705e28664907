#pragma once
// The host's one shared record. Every field is read and replaced under `verrou`, held only
// for bookkeeping: never across a dialog or a file write.
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace ostrel {

// One version of a planning as it was read or written: its size and the digest of its
// content. Modification times and file identity are coarse or unstable on network shares,
// so a change is told by these two alone.
struct Empreinte {
  std::uintmax_t taille = 0;
  std::string condensat;  // SHA-256, hexadecimal
  bool operator==(const Empreinte&) const = default;
};

// Where the version the current file holds came from: this instance wrote it, or read it
// (at opening, or as the colleague's version of a conflict).
enum class Origine { ecrite, lue };

struct Base {
  Empreinte empreinte;
  Origine origine = Origine::lue;
};

// A save that found the planning changed by someone else: our version went to `copie`,
// beside the planning, which still holds `leur_version`.
struct Conflit {
  std::filesystem::path copie;
  Empreinte leur_version;
  std::optional<std::string> detenteur;  // the other holder of the lock, when it was the reason
};

struct Etat {
  std::mutex verrou;
  std::optional<std::filesystem::path> fichier_courant;
  std::optional<std::filesystem::path> ouverture_en_attente;
  // What the current file held when this instance last read or wrote it, and the same for the
  // pending opening; a save checks the file still holds it.
  std::optional<Base> base;
  std::optional<Base> base_en_attente;
  bool en_attente_lecture_seule = false;
  // Set by a save that found the planning changed; until the user chooses, saves go to its copy.
  std::optional<Conflit> conflit;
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
