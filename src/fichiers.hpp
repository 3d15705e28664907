#pragma once
// Planning files, their lock, and the file functions every file command shares. Plain C++:
// no window system here, so all of it is tested on real files.
#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>

namespace ostrel {

// At most `limite` bytes of the file, or the message to show.
std::expected<std::string, std::string> lire_limite(const std::filesystem::path& chemin, std::size_t limite);
// The same, checked as strict UTF-8 (a byte-order mark stays part of the text).
std::expected<std::string, std::string> lire_texte(const std::filesystem::path& chemin, std::size_t limite);

// "utilisateur@poste (processus 1234)": who holds a lock.
std::string identite_poste();

// Removes the lock file only while it still names `identite`; every error is ignored.
void liberer_verrou(const std::filesystem::path& planning, const std::string& identite);

}  // namespace ostrel
