// libFuzzer: what the window does with the page's messages, each one JSON text (the window
// refuses any other value before reading it). The input is a run of messages separated by
// the byte 0x1E: pieces of long texts sent ahead, then calls, in any order and any shape. A
// piece answers null or a short refusal; a call that comes whole goes to the real bridge,
// with the bridge's rules; a text that is no JSON never reaches it.
#include <cstddef>
#include <cstdint>

#include "banc_fuzz.hpp"
#include "messages.hpp"

using namespace ostrel;
using namespace ostrel::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  static HoteAEssayer banc(dossier_de_travail());
  AssemblageMessages assemblage;
  std::string_view reste(reinterpret_cast<const char*>(donnees), taille);
  while (!reste.empty()) {
    const auto fin = reste.find('\x1e');
    const std::string_view texte = reste.substr(0, fin);
    reste = fin == std::string_view::npos ? std::string_view() : reste.substr(fin + 1);
    auto entier = assemblage.recevoir(texte);
    if (!entier) {
      verifier_message(entier.error());
      continue;
    }
    if (Json::parse(texte, nullptr, /*allow_exceptions=*/false).is_discarded())
      faute("un texte illisible ne passe jamais", texte);
    if (!*entier) continue;  // a piece, kept for its call
    (void)envoyer(banc.pont, texte, &**entier);
  }
  return 0;
}
