#include "exports.hpp"

#include <glib.h>

#include <optional>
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

void ajouter_utf8(std::string& texte, gunichar c) {
  char utf8[6];
  texte.append(utf8, static_cast<std::size_t>(g_unichar_to_utf8(c, utf8)));
}

// A text that begins with the byte-order mark of UTF-16, in either byte order, as spreadsheets
// save "Unicode text": decoded to UTF-8, the mark kept at the start as the UTF-8 one is. A unit
// of a surrogate pair left alone, and an odd last byte, become U+FFFD.
std::optional<std::string> depuis_utf16(std::string_view octets) {
  const bool petit_boutiste = octets.starts_with("\xFF\xFE");
  if (!petit_boutiste && !octets.starts_with("\xFE\xFF")) return std::nullopt;
  const auto unite = [&](std::size_t i) {
    const auto a = static_cast<unsigned char>(octets[i]);
    const auto b = static_cast<unsigned char>(octets[i + 1]);
    return static_cast<char16_t>(petit_boutiste ? a | (b << 8) : (a << 8) | b);
  };
  constexpr gunichar REMPLACEMENT = 0xFFFD;
  std::string texte;
  texte.reserve(octets.size() * 3 / 2);
  const std::size_t n = octets.size() / 2;
  for (std::size_t k = 0; k < n; ++k) {
    const char16_t u = unite(2 * k);
    if (u >= 0xD800 && u <= 0xDBFF && k + 1 < n) {
      const char16_t v = unite(2 * (k + 1));
      if (v >= 0xDC00 && v <= 0xDFFF) {
        ajouter_utf8(texte, 0x10000 + ((static_cast<gunichar>(u) - 0xD800) << 10) + (v - 0xDC00));
        ++k;
        continue;
      }
    }
    ajouter_utf8(texte, u >= 0xD800 && u <= 0xDFFF ? REMPLACEMENT : u);
  }
  if (octets.size() % 2 != 0) ajouter_utf8(texte, REMPLACEMENT);
  return texte;
}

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
  if (auto texte = depuis_utf16(octets)) return *texte;
  if (utf8_valide(octets)) return std::string(octets);
  std::string texte;
  texte.reserve(octets.size() * 2);
  for (const char octet : octets) {
    const auto b = static_cast<unsigned char>(octet);
    ajouter_utf8(texte, b >= 0x80 && b <= 0x9F ? WINDOWS_1252[b - 0x80] : b);
  }
  return texte;
}

}  // namespace ostrel
