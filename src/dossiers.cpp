/*
 * Finds the per-user, demonstration and Documents folders from the environment, the running
 * program's own path and GLib; an optional folder that cannot be found is left unset instead of
 * failing the call.
 */
#include "dossiers.hpp"

#include <glib.h>

#include <cstdlib>
#include <system_error>

namespace ostrel {

Dossiers dossiers_du_systeme() {
  Dossiers d;
  // g_get_user_config_dir follows $XDG_CONFIG_HOME, else ~/.config; read the variable first
  // anyway so that a change made after GLib cached it still counts.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const std::filesystem::path config = xdg && *xdg && std::filesystem::path(xdg).is_absolute()
                                           ? std::filesystem::path(xdg)
                                           : std::filesystem::path(g_get_user_config_dir());
  d.utilisateur = config / IDENTIFIANT_APPLICATION;
  std::error_code erreur;
  const auto programme = std::filesystem::read_symlink("/proc/self/exe", erreur);
  if (!erreur) d.executable = dossier_des_demonstrations(programme.parent_path());
  if (const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS)) d.documents = documents;
  return d;
}

std::filesystem::path dossier_des_demonstrations(const std::filesystem::path& dossier_du_programme) {
  // For a program in /usr/bin this gives /usr/share/ostrel/demonstrations.
  const auto installe = dossier_du_programme.parent_path() / "share" / "ostrel" / "demonstrations";
  std::error_code erreur;
  // Both tests must pass, so a build folder that happens to be called bin still gives itself. With
  // `erreur`, a failed lookup counts as false and throws nothing.
  if (dossier_du_programme.filename() == "bin" && std::filesystem::is_directory(installe, erreur)) return installe;
  return dossier_du_programme;
}

}  // namespace ostrel
