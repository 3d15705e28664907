#pragma once
// A command answers a JSON value or one message fragment ("aucun fichier ouvert").
#include <expected>
#include <string>

#include <nlohmann/json.hpp>

namespace ostrel {
using Json = nlohmann::json;
using Resultat = std::expected<Json, std::string>;
}  // namespace ostrel
