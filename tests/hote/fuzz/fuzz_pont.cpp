// libFuzzer: any text reaching the bridge, as the page's script could send it. Dialogs are
// cancelled and no planning is open, so whatever passes the check runs for real without
// touching anything but the preferences; every answer follows the rules of banc_fuzz.hpp.
#include <cstddef>
#include <cstdint>

#include "banc_fuzz.hpp"

using namespace ostrel;
using namespace ostrel::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  static HoteAEssayer banc(dossier_de_travail());
  const std::string_view texte(reinterpret_cast<const char*>(donnees), taille);
  const Resultat r = envoyer(banc.pont, texte);
  // Only a message the bridge could read names a command that ran.
  if (r || !r.error().starts_with("message mal formé")) {
    const Json lu = Json::parse(texte, nullptr, /*allow_exceptions=*/false);
    if (lu.is_discarded()) faute("un texte illisible est refusé comme tel", texte);
  }
  return 0;
}
