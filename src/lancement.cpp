/*
 * Goes through the arguments once and stops at the first file name; the path is built from text
 * alone, so a file that does not exist is still returned.
 */
#include "lancement.hpp"

#include <string_view>

namespace ostrel {

std::optional<std::filesystem::path> fichier_en_argument(std::span<char* const> arguments,
                                                         const std::filesystem::path& dossier_courant) {
  bool options = true;
  for (const char* argument : arguments) {
    if (argument == nullptr) continue;
    const std::string_view texte(argument);
    if (options && texte == "--") {
      options = false;
      continue;
    }
    if (texte.empty() || (options && texte.front() == '-')) continue;
    const std::filesystem::path chemin(texte);
    // From /home/a, "../b.ostrel" gives /home/b.ostrel.
    return (chemin.is_absolute() ? chemin : dossier_courant / chemin).lexically_normal();
  }
  return std::nullopt;
}

}  // namespace ostrel
