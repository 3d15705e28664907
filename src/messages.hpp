#pragma once
// What the window accepts from the page: each message is one JSON text (a script value of any
// other type is refused before anything is read of it), at most LIMITE_MESSAGE characters.
// A long text argument comes ahead in pieces, {"morceau": text, "argument": name,
// "longueur": whole length}, each one message; the call that follows carries the rest, and
// gets the pieces put back in front. Plain C++: the window hands texts here, the fuzzers too.
#include <cstddef>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "resultat.hpp"

namespace ostrel {

// In UTF-16 code units, as the page counts: a piece is 256 Ki of them, a planning 20 Mo, an
// export of one page per person (60 at most) needs the most.
inline constexpr std::size_t LIMITE_MESSAGE = std::size_t{1} << 26;
inline constexpr const char* TEXTE_JSON_ATTENDU = "message mal formé : texte JSON attendu";

// The JSON text of one message, read as the bridge reads it: a member written twice is refused.
std::expected<Json, std::string> lire_message_json(std::string_view texte);

class AssemblageMessages {
 public:
  // A message's text: nothing when it was a piece, kept for its call (the page gets null);
  // the whole call, pieces put back; or the refusal. A piece refused spoils its call.
  std::expected<std::optional<Json>, std::string> recevoir(std::string_view texte);
  // A message the window could not read into a text (a lone half of a pair, say).
  std::string refuser(bool morceau, std::string erreur);
  // A new page: a call the old one never finished sending is forgotten.
  void oublier();

 private:
  std::map<std::string, std::string> morceaux_;
  std::optional<std::string> erreur_;  // why one of them could not be read
};

}  // namespace ostrel
