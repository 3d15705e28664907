/*
 * Turns proposed page names into distinct file names, and CSV bytes into UTF-8 text.
 */
#include "exports.hpp"

#include <glib.h>

#include <unordered_set>

#include "fichiers.hpp"

namespace ostrel {

namespace {

std::string en_minuscules(const std::string& texte) {
  char* bas = g_utf8_strdown(texte.data(), static_cast<gssize>(texte.size()));
  std::string resultat(bas);
  g_free(bas);
  return resultat;
}

// Bytes 0x80 to 0x9F; the five the code page leaves out stand for the C1 controls.
constexpr char32_t WINDOWS_1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

std::vector<std::string> noms_des_pages(const std::vector<std::string>& noms_proposes) {
  std::vector<std::string> noms;
  std::unordered_set<std::string> pris;
  for (const auto& propose : noms_proposes) {
    const std::string base = nom_sur(propose);
    std::string candidat = base + ".html";
    // "Mai", "mai", "MAI" give "Mai.html", "mai (2).html", "MAI (3).html": lower-case keys keep
    // them apart where the file system ignores case.
    for (int n = 2; pris.contains(en_minuscules(candidat)); ++n) candidat = base + " (" + std::to_string(n) + ").html";
    pris.insert(en_minuscules(candidat));
    noms.push_back(std::move(candidat));
  }
  return noms;
}

std::string decoder_csv(std::string_view octets) {
  // One invalid sequence sends the whole text to the fallback: C3 A9 alone stays as é, but a lone
  // E9 makes every byte be read as Windows-1252.
  if (utf8_valide(octets)) return std::string(octets);
  std::string texte;
  // Only a starting size: byte 0x80 becomes the euro sign, three bytes in UTF-8.
  texte.reserve(octets.size() * 2);
  for (const char octet : octets) {
    const auto b = static_cast<unsigned char>(octet);
    // Outside the table's range the byte value is already the code point, as 0xE9 is U+00E9.
    const gunichar c = b >= 0x80 && b <= 0x9F ? WINDOWS_1252[b - 0x80] : b;
    char utf8[6];
    texte.append(utf8, static_cast<std::size_t>(g_unichar_to_utf8(c, utf8)));
  }
  return texte;
}

}  // namespace ostrel
