#include "preferences.hpp"

#include <cerrno>
#include <system_error>

#include "fichiers.hpp"
#include "resultat.hpp"

namespace ostrel {

namespace fs = std::filesystem;

bool objet_json(std::string_view texte) {
  const auto debut = texte.find_first_not_of(" \t\n\r");
  // The parser would skip a byte-order mark, which is not JSON white space, and stop at a NUL
  // as at the end of the text, which would let anything follow it.
  return debut != std::string_view::npos && texte[debut] == '{' && texte.find('\0') == std::string_view::npos &&
         Json::accept(texte);
}

std::string lire_preferences(const Dossiers& dossiers) {
  if (dossiers.utilisateur.empty()) return "{}";
  auto texte = lire_texte(dossiers.utilisateur / FICHIER_PREFERENCES, LIMITE_PREFERENCES);
  if (!texte || !objet_json(*texte)) return "{}";
  return std::move(*texte);
}

std::expected<void, std::string> ecrire_preferences(const Dossiers& dossiers, std::string_view contenu) {
  if (contenu.size() > LIMITE_PREFERENCES) return std::unexpected("préférences trop volumineuses");
  if (!objet_json(contenu)) return std::unexpected("préférences : objet JSON attendu");
  if (dossiers.utilisateur.empty()) return std::unexpected(erreur_systeme(ENOENT));
  std::error_code erreur;
  fs::create_directories(dossiers.utilisateur, erreur);
  if (erreur) return std::unexpected(erreur.message());
  return ecrire_atomique(dossiers.utilisateur / FICHIER_PREFERENCES, contenu);
}

}  // namespace ostrel
