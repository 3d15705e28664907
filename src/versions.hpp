#pragma once
// The version of a planning on disk as a save sees it: read whole and at once (never held
// open), told apart by size and digest, and the names written beside it when two instances
// disagree. Plain C++, tested on real files.
#include <chrono>
#include <cstddef>
#include <ctime>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "etat.hpp"

namespace ostrel {

Empreinte empreinte_de(std::string_view contenu);

// How often and how long a read is tried again: a reader on a network share may find no file
// (ENOENT, ESTALE) while another client renames over it, and may get the new bytes cut at the
// old size for a second or more after it was replaced.
struct Patience {
  int essais = 12;
  std::chrono::milliseconds pause{250};
};

// The whole planning, read and closed at once. ENOENT and ESTALE are tried again; so is a text
// that starts like a planning ("{", after a byte-order mark and white space) but does not read
// as JSON, which is what a read cut short looks like: the last such read is handed back all
// the same, for validation to refuse. The error is the errno (PAS_UN_FICHIER for what is no
// regular file).
// What a read cut short looks like: a text that starts like a planning but is no JSON.
bool semble_tronque(std::string_view texte);
std::expected<std::string, int> lire_planning_stable(const std::filesystem::path& chemin, Patience patience = {});

// A planning this user may read but not write here: no write permission bit at all, or the
// system refuses writing to this user. A read-only file system is not this: its saves fail
// with the system's own message.
bool lecture_seule(const std::filesystem::path& chemin);
std::string message_lecture_seule(const std::filesystem::path& chemin);

// Who we are, as a file name may say it: "<user> sur <machine>", at most 40 bytes of letters,
// digits, spaces, "-", "_" and "'" (nothing a share refuses, such as ":", "\" or "?").
std::string nous_pour_un_nom();

// "<radical> (conflit - version de <nous> - AAAA-MM-JJ HHhMMmSS).ostrel" beside the planning,
// local time; " 2", " 3"… before the extension when `rang` > 1. The radical is cut (whole
// characters) so that the name and its temporary file fit in 255 bytes.
std::filesystem::path copie_de_conflit(const std::filesystem::path& planning, std::string_view nous, std::time_t quand,
                                       int rang = 1);

// The longest a radical may be so that every name made from it (temporary files, the lock,
// the backup folder, backup and conflict copies) stays within 255 bytes.
inline constexpr std::size_t OCTETS_PAR_NOM = 255;
std::size_t radical_maximal();
// How many characters of its radical a planning's file name must lose to fit; 0 when it fits.
std::size_t caracteres_en_trop(const std::filesystem::path& planning);

}  // namespace ostrel
