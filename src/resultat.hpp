#pragma once
// A command answers a JSON value or one message fragment ("aucun fichier ouvert").
#include <expected>
#include <string>

#include <nlohmann/json.hpp>

namespace ostrel {
using Json = nlohmann::ordered_json;  // members keep the order they are written in
using Resultat = std::expected<Json, std::string>;
}  // namespace ostrel
