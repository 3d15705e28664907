#pragma once
// The folders the host works from. Commands receive them, so tests give temporary ones.
#include <filesystem>
#include <optional>

namespace ostrel {

inline constexpr const char* IDENTIFIANT_APPLICATION = "fr.brindavel.ostrel";

struct Dossiers {
  std::filesystem::path utilisateur;                 // per-user files, created on first write
  std::optional<std::filesystem::path> executable;   // the folder of the running program
  std::optional<std::filesystem::path> documents;    // the user's Documents folder
};

// $XDG_CONFIG_HOME (else ~/.config) + the application identifier; XDG documents folder.
Dossiers dossiers_du_systeme();

}  // namespace ostrel
