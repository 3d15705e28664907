#include "fichiers.hpp"

#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

namespace ostrel {

namespace fs = std::filesystem;

namespace {

std::string erreur_systeme(int code) { return std::generic_category().message(code); }

std::string sans_espaces_autour(std::string texte) {
  const auto espace = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  std::size_t debut = 0, fin = texte.size();
  while (debut < fin && espace(texte[debut])) ++debut;
  while (fin > debut && espace(texte[fin - 1])) --fin;
  return texte.substr(debut, fin - debut);
}

// A variable that is missing or not valid UTF-8 counts as absent.
const char* variable(const char* nom) {
  const char* valeur = std::getenv(nom);
  return valeur && g_utf8_validate(valeur, -1, nullptr) ? valeur : nullptr;
}

fs::path suffixe(const fs::path& planning, const char* fin) {
  fs::path chemin = planning;
  chemin += fin;
  return chemin;
}

}  // namespace

std::expected<std::string, std::string> lire_limite(const fs::path& chemin, std::size_t limite) {
  std::error_code erreur;
  const auto taille = fs::file_size(chemin, erreur);
  if (erreur) return std::unexpected("lecture impossible : " + erreur.message());
  if (taille > limite)
    return std::unexpected("fichier trop volumineux (" + std::to_string(taille / 1024) + " Ko, maximum " +
                           std::to_string(limite / 1024) + " Ko)");
  std::ifstream flux(chemin, std::ios::binary);
  if (!flux) return std::unexpected("lecture impossible : " + erreur_systeme(errno));
  std::string contenu(limite + 1, '\0');
  flux.read(contenu.data(), static_cast<std::streamsize>(contenu.size()));
  if (flux.bad()) return std::unexpected("lecture impossible : " + erreur_systeme(errno));
  contenu.resize(static_cast<std::size_t>(flux.gcount()));
  if (contenu.size() > limite) return std::unexpected("fichier trop volumineux");
  return contenu;
}

std::expected<std::string, std::string> lire_texte(const fs::path& chemin, std::size_t limite) {
  auto contenu = lire_limite(chemin, limite);
  if (contenu && !g_utf8_validate_len(contenu->data(), contenu->size(), nullptr))
    return std::unexpected("ce n'est pas un fichier texte (UTF-8)");
  return contenu;
}

std::string identite_poste() {
  const char* utilisateur = variable("USERNAME");
  if (!utilisateur) utilisateur = variable("USER");
  const char* poste = variable("COMPUTERNAME");
  if (!poste) poste = variable("HOSTNAME");
  // HOSTNAME is rarely exported on Linux: ask the system before giving up.
  char nom_systeme[256] = {};
  if (!poste && gethostname(nom_systeme, sizeof nom_systeme - 1) == 0 && nom_systeme[0] &&
      g_utf8_validate(nom_systeme, -1, nullptr))
    poste = nom_systeme;
  return std::string(utilisateur ? utilisateur : "") + "@" + (poste ? poste : "ce poste") + " (processus " +
         std::to_string(getpid()) + ")";
}

void liberer_verrou(const fs::path& planning, const std::string& identite) {
  const fs::path verrou = suffixe(planning, ".verrou");
  const auto texte = lire_texte(verrou, 1024);
  if (texte && sans_espaces_autour(*texte) == identite) {
    std::error_code ignoree;
    fs::remove(verrou, ignoree);
  }
}

}  // namespace ostrel
