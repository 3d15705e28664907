#pragma once
// The workstation's display preferences: "affichage.json" in the per-user folder, one JSON
// object kept exactly as the page sent it.
#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "dossiers.hpp"

namespace ostrel {

inline constexpr std::size_t LIMITE_PREFERENCES = 64u * 1024;
inline constexpr const char* FICHIER_PREFERENCES = "affichage.json";

// Exactly one JSON object, with JSON white space around it and nothing else.
bool objet_json(std::string_view texte);

// The stored text, or "{}" when it is missing, unreadable or not an object.
std::string lire_preferences(const Dossiers& dossiers);
// Refuses with the command's message; a failed write gives the system's description alone.
std::expected<void, std::string> ecrire_preferences(const Dossiers& dossiers, std::string_view contenu);

}  // namespace ostrel
