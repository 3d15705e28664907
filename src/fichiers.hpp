#pragma once
// Planning files, their lock, and the file functions every file command shares. Plain C++:
// no window system here, so all of it is tested on real files.
#include <chrono>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "dossiers.hpp"
#include "etat.hpp"
#include "resultat.hpp"

namespace ostrel {

inline constexpr std::size_t LIMITE_PLANNING = 20u * 1024 * 1024;
inline constexpr std::size_t LIMITE_VERROU = 1024;
inline constexpr std::size_t LIMITE_CHEMIN_RETENU = 4096;

inline constexpr const char* DERNIER_FICHIER = "dernier_fichier.txt";
inline constexpr const char* DOSSIER_PLANNINGS = "dossier_plannings.txt";
inline constexpr const char* DOSSIER_EXPORTS = "dossier_exports.txt";

// At most `limite` bytes of the file, or the message to show.
std::expected<std::string, std::string> lire_limite(const std::filesystem::path& chemin, std::size_t limite);
// The same, checked as strict UTF-8 (a byte-order mark stays part of the text).
std::expected<std::string, std::string> lire_texte(const std::filesystem::path& chemin, std::size_t limite);

// The whole file, however large, never through a link; the error is the system's description.
// Both readers refuse what is not a regular file without blocking on it (a named pipe).
std::expected<std::string, std::string> lire_entier(const std::filesystem::path& chemin);
// The same with the errno (PAS_UN_FICHIER for what is no regular file).
inline constexpr int PAS_UN_FICHIER = -1;
std::expected<std::string, int> lire_entier_code(const std::filesystem::path& chemin);

// Whether a write may replace a file already at the target.
enum class Remplacement { permis, interdit };

// Not an errno: the check made just before the rename found the target changed.
inline constexpr int CIBLE_CHANGEE = -1000;
// How long a rename refused because another program holds the target open (a network share
// refuses it then) is retried, in tries 100 ms apart.
inline constexpr int ESSAIS_RENOMMAGE = 20;

// Removes a file: 0 when it is gone (or was never there), else the errno. An SMB share
// refuses to remove a file for a moment after a handle on it closed (EBUSY, often this
// instance's own read just before): retried like a refused rename.
int retirer(const std::filesystem::path& chemin);

// Writes a temporary file of its own beside `chemin` ("<chemin>.<pid>-<random>.tmp", created
// exclusively, never through a link), flushes it, renames it over `chemin` and flushes the
// folder, so that a reader or a power cut sees the old content or the new one, never a
// mixture, even with another instance writing the same file. With `interdit`, a file already
// at `chemin` stays and the write fails with EEXIST. The error is the errno, or the system's
// own description. `avant_renommage`, when given, runs once the temporary file is whole and
// just before the rename: CIBLE_CHANGEE (or any errno) from it abandons the write, the
// temporary file removed. A rename refused with EBUSY (or EEXIST where replacing is allowed:
// an SMB share while another program holds the file open) is retried for about two seconds,
// then reported as EBUSY.
std::expected<void, int> ecrire_atomique_code(const std::filesystem::path& chemin, std::string_view octets,
                                              Remplacement remplacement = Remplacement::permis,
                                              const std::function<int()>& avant_renommage = {});
std::expected<void, std::string> ecrire_atomique(const std::filesystem::path& chemin, std::string_view octets,
                                                 Remplacement remplacement = Remplacement::permis);

// "utilisateur@poste (processus 1234)": who holds a lock.
std::string identite_poste();

// Writes `identite` into the lock file, whole (a temporary file and a rename), taking it over
// from anyone; answers the other holder that was named there, if any. Write errors are
// ignored: the lock only warns.
std::optional<std::string> prendre_verrou(const std::filesystem::path& planning, const std::string& identite);
// The holder the lock file names, trimmed; nothing when there is no lock or when it is empty
// or unreadable (a lock cut short by a crash is stale).
std::optional<std::string> detenteur_du_verrou(const std::filesystem::path& planning);

// The temporary files of this program's naming beside the planning and in its backup folder
// whose writer is gone: no process of that number on this machine, and untouched for
// `delai` (a colleague on another machine may be writing one now). Errors are ignored.
inline constexpr std::chrono::seconds DELAI_TEMPORAIRES_ABANDONNES{3600};
void retirer_temporaires_abandonnes(const std::filesystem::path& planning,
                                    std::chrono::seconds delai = DELAI_TEMPORAIRES_ABANDONNES);
// Whether `nom` is one of those names: "<debut>.<pid>-<8 letters or digits>.tmp"; the pid.
std::optional<long> processus_du_temporaire(std::string_view nom);
// Removes the lock file only while it still names `identite`; every error is ignored.
void liberer_verrou(const std::filesystem::path& planning, const std::string& identite);

// Reads a planning without claiming it: {nom, contenu, verrou}, and the path becomes the
// pending opening.
Resultat preparer_ouverture(Etat& etat, const std::filesystem::path& chemin);

// A proposed name made safe as a base file name: letters, digits, space, "-", "_" and "'",
// at most 70 characters and 200 bytes (whole characters), "planning" when nothing is left.
std::string nom_sur(std::string_view propose);

enum class SorteDossier { plannings, exports };

// Where a dialog of this kind starts: the remembered folder, the program's, or Documents.
std::optional<std::filesystem::path> dossier_de_depart(const Dossiers& dossiers, SorteDossier sorte);
// Both ignore every error: failing to remember never fails a command.
void retenir_dernier(const Dossiers& dossiers, const std::filesystem::path& planning);
void retenir_dossier(const Dossiers& dossiers, SorteDossier sorte, const std::filesystem::path& chemin);

// ── Small shared helpers ──

// `planning` with `fin` appended to its full name: ".verrou", ".tmp", ".sauvegardes".
std::filesystem::path avec_suffixe(const std::filesystem::path& planning, std::string_view fin);
// The path with exactly this extension (without the dot), replacing any other.
std::filesystem::path avec_extension(std::filesystem::path chemin, std::string_view extension);
// The file name as UTF-8 fit for JSON; invalid bytes become U+FFFD.
std::string nom_affichable(const std::filesystem::path& chemin);
// The whole path, the same way.
std::string chemin_affichable(const std::filesystem::path& chemin);
// Strict UTF-8 (U+0000 included, as every decoder admits it).
bool utf8_valide(std::string_view octets);
// Surrounding Unicode white space removed.
std::string sans_espaces_autour(std::string_view texte);
// The description of an `errno` value.
std::string erreur_systeme(int code);
// An outside value fit to be quoted in a message: at most 80 characters, then "…"; a NUL
// shows as U+FFFD.
std::string extrait(std::string_view texte);
// The path with a link at its last component followed to the real file (a chain of links
// too), so that the lock, the temporary file and the backups sit beside the file itself.
// Unchanged when it is no link or the link leads nowhere.
std::filesystem::path fichier_reel(const std::filesystem::path& chemin);

}  // namespace ostrel
