#pragma once
// The folders the host works from. Commands receive them, so tests give temporary ones.
#include <filesystem>
#include <optional>

namespace ostrel {

inline constexpr const char* IDENTIFIANT_APPLICATION = "fr.brindavel.ostrel";

struct Dossiers {
  std::filesystem::path utilisateur;                 // per-user files, created on first write
  // Where the demonstration plannings are: beside the program in the build tree, or the
  // installed share folder (`dossier_des_demonstrations`). The open dialog starts there.
  std::optional<std::filesystem::path> executable;
  std::optional<std::filesystem::path> documents;    // the user's Documents folder
};

// $XDG_CONFIG_HOME (else ~/.config) + the application identifier; XDG documents folder.
Dossiers dossiers_du_systeme();

// An installed program sits in <prefix>/bin with its demonstrations in
// <prefix>/share/ostrel/demonstrations; otherwise (the build tree) they are beside it.
std::filesystem::path dossier_des_demonstrations(const std::filesystem::path& dossier_du_programme);

}  // namespace ostrel
