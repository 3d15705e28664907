#pragma once
// What the command line asks of the host: the planning a file manager or a terminal names
// (`ostrel chemin.ostrel`), opened like a file chosen in the open dialog.
#include <filesystem>
#include <optional>
#include <span>

namespace ostrel {

// The first argument that is not an option (options start with "-"; after "--" every argument
// is a file), made absolute from `dossier_courant`. None when the command line names no file.
std::optional<std::filesystem::path> fichier_en_argument(std::span<char* const> arguments,
                                                         const std::filesystem::path& dossier_courant);

}  // namespace ostrel
