/*
 * Turns the page's texts into whole calls. Each text is parsed strictly, then either stored as a
 * piece under its argument's name or taken as the call that ends the sequence, whose arguments get
 * their stored beginnings back. A bad piece leaves an error that the next call reports instead of
 * running on a truncated text. This relies on messages arriving in order, since nothing but order
 * links a piece to its call.
 */
#include "messages.hpp"

#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

#include "fichiers.hpp"

namespace ostrel {

std::expected<Json, std::string> lire_message_json(std::string_view texte) {
  // The limit counts UTF-16 units but this size is in UTF-8 bytes, at most three per unit: 3 ×
  // 67,108,864 = 201,326,592.
  if (texte.size() > 3 * LIMITE_MESSAGE) return std::unexpected("message trop long");
  std::optional<std::string> doublon;
  // One set of names per open object, innermost last: {"a":1,"b":{"a":2}} passes, {"a":1,"a":2}
  // sets `doublon`. The parsed value alone could not show the repeat.
  std::vector<std::unordered_set<std::string>> membres;
  const Json::parser_callback_t relever = [&](int, Json::parse_event_t evenement, Json& valeur) {
    if (evenement == Json::parse_event_t::object_start) membres.emplace_back();
    else if (evenement == Json::parse_event_t::object_end) membres.pop_back();
    else if (evenement == Json::parse_event_t::key && !membres.back().insert(valeur.get<std::string>()).second && !doublon)
      doublon = valeur.get<std::string>();
    return true;
  };
  Json message = Json::parse(texte, relever, /*allow_exceptions=*/false);
  if (message.is_discarded()) {
    // The page escapes a lone half of a pair as \uD800: say what it is.
    try {
      // Parsed again, this time with exceptions, only to learn the cause of the failure; the test
      // below depends on the library's wording.
      const Json essai = Json::parse(texte);
      (void)essai;
    } catch (const Json::exception& e) {
      if (std::string_view(e.what()).find("surrogate") != std::string_view::npos)
        return std::unexpected("message mal formé : texte avec un demi-caractère isolé");
    }
    return std::unexpected("message mal formé : JSON illisible");
  }
  if (doublon) return std::unexpected("message mal formé : membre en double « " + extrait(*doublon) + " »");
  return message;
}

namespace {

bool est_morceau(const Json& m) {
  return m.is_object() && m.contains("morceau");
}

bool morceau_bien_forme(const Json& m) {
  // Three members, all named here, leave no room for a fourth. The upper bound on `longueur` also
  // bounds the memory reserved from it.
  return m.size() == 3 && m.contains("argument") && m.contains("longueur") && m["morceau"].is_string() &&
         m["argument"].is_string() && m["longueur"].is_number_integer() && m["longueur"].get<std::int64_t>() >= 0 &&
         m["longueur"].get<std::uint64_t>() <= LIMITE_MESSAGE;
}

}  // namespace

// A refused piece keeps the first error for its call to report; a refused call ends the sequence,
// so the next one starts with nothing pending.
std::string AssemblageMessages::refuser(bool morceau, std::string erreur) {
  if (morceau) {
    if (!erreur_) erreur_ = erreur;
  } else {
    morceaux_.clear();
    erreur_.reset();
  }
  return erreur;
}

void AssemblageMessages::oublier() {
  morceaux_.clear();
  erreur_.reset();
}

std::expected<std::optional<Json>, std::string> AssemblageMessages::recevoir(std::string_view texte) {
  auto lu = lire_message_json(texte);
  // An unreadable text has no members to test, so a piece is recognised by its first characters,
  // as the page writes "morceau" first.
  if (!lu) return std::unexpected(refuser(texte.starts_with("{\"morceau\":"), std::move(lu.error())));
  if (est_morceau(*lu)) {
    if (!morceau_bien_forme(*lu)) {
      // Its call must not run on the rest of its text.
      if (!erreur_) erreur_ = "message mal formé : morceau de texte {morceau, argument, longueur} attendu";
      return std::unexpected(*erreur_);
    }
    std::string& texte_long = morceaux_[(*lu)["argument"].get<std::string>()];
    const auto& morceau = (*lu)["morceau"].get_ref<const std::string&>();
    // Checks the bytes really accumulated, whatever `longueur` announced.
    if (texte_long.size() + morceau.size() > 3 * LIMITE_MESSAGE) {
      if (!erreur_) erreur_ = "message trop long";
      return std::unexpected(*erreur_);
    }
    // Room for the whole text at once (pages never written cost nothing), not a copy at each doubling.
    if (texte_long.empty()) texte_long.reserve(3 * (*lu)["longueur"].get<std::size_t>());
    texte_long += morceau;
    return std::optional<Json>{};
  }
  if (auto erreur = std::exchange(erreur_, std::nullopt)) {
    morceaux_.clear();
    return std::unexpected(std::move(*erreur));
  }
  if (!morceaux_.empty()) {
    // Emptied before the loop, so that a refusal inside it leaves no pieces for the next call.
    auto morceaux = std::exchange(morceaux_, {});
    Json* arguments = lu->is_object() && lu->contains("arguments") ? &(*lu)["arguments"] : nullptr;
    for (auto& [nom, debut] : morceaux) {
      if (!arguments || !arguments->is_object() || !arguments->contains(nom) || !(*arguments)[nom].is_string())
        return std::unexpected("message mal formé : morceaux d'un texte sans l'argument « " + nom + " »");
      // The end is appended to the stored beginning, which has the reserved room: "ab" and "cd"
      // stored, then "ef" in the call, give "abcdef".
      debut += (*arguments)[nom].get_ref<const std::string&>();
      (*arguments)[nom] = std::move(debut);
    }
  }
  return std::optional<Json>{std::move(*lu)};
}

}  // namespace ostrel
