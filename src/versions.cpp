/*
 * Reads a planning whole, trying again while the result looks caught in the middle of a
 * replacement, and reduces a content to a size and digest that can be compared. The rest builds
 * and measures file names: a conflict copy joins a shortened radical, the user and machine, and a
 * local time. The byte budgets set at the top serve both that shortening and the check on a
 * planning's own name, so they must change together. No state is kept between calls.
 */
#include "versions.hpp"

#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "fichiers.hpp"
#include "resultat.hpp"
#include "sauvegardes.hpp"

namespace ostrel {

namespace fs = std::filesystem;

namespace {

// ".<pid, 7 digits at most>-<8>.tmp": the temporary file of any write.
constexpr std::size_t TEMPORAIRE = 1 + 7 + 1 + 8 + 4;
constexpr std::string_view EXTENSION = ".ostrel";
constexpr std::size_t NOUS = 40;
// " (conflit - version de " + nous + " - AAAA-MM-JJ HHhMMmSS)" + " 99" + ".ostrel"
constexpr std::string_view CONFLIT_DEBUT = " (conflit - version de ";
// 23 + 40 + 23 + 3 + 7 = 96 bytes. Anything added to the ending built in copie_de_conflit must be
// counted here too, or radical_maximal would allow names that no longer fit.
constexpr std::size_t CONFLIT = CONFLIT_DEBUT.size() + NOUS + std::string_view(" - 2027-01-02 04h22m10)").size() + 3 +
                                EXTENSION.size();
// "_avant-restauration_AAAA-MM-JJ_HH-MM-SS.ostrel" and the other copies are shorter.
constexpr std::size_t COPIE = std::string_view("_avant-remplacement_2027-01-02_04-22-10").size() + EXTENSION.size();

bool ressemble_a_un_planning(std::string_view texte) {
  if (texte.starts_with("\xEF\xBB\xBF")) texte.remove_prefix(3);
  const auto debut = texte.find_first_not_of(" \t\r\n");
  return debut != std::string_view::npos && texte[debut] == '{';
}

// The first `octets` bytes of `texte` at most, never cutting a character.
std::string coupe(std::string_view texte, std::size_t octets) {
  if (texte.size() <= octets) return std::string(texte);
  // texte[n] is the first byte left out: if it continues a character, the cut moves back to that
  // character's start. With a limit of 40 and a two-byte "é" at bytes 39 and 40, 39 bytes are
  // kept.
  std::size_t n = octets;
  while (n > 0 && (static_cast<unsigned char>(texte[n]) & 0xC0) == 0x80) --n;
  return std::string(texte.substr(0, n));
}

}  // namespace

bool semble_tronque(std::string_view texte) {
  // The size test comes first, so an oversized text is neither parsed nor read again. An empty or
  // blank text has no "{" and answers false.
  return texte.size() <= LIMITE_PLANNING && ressemble_a_un_planning(texte) && !Json::accept(texte);
}

Empreinte empreinte_de(std::string_view contenu) {
  gchar* hex = g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(contenu.data()), contenu.size());
  Empreinte e{contenu.size(), hex ? hex : ""};
  g_free(hex);
  return e;
}

std::expected<std::string, int> lire_planning_stable(const fs::path& chemin, Patience patience) {
  std::expected<std::string, int> lu = std::unexpected(ENOENT);
  // At least one read is made, even with `essais` at 0 or below. The defaults sleep at most 11
  // times 250 ms, 2.75 s in all, on the calling thread.
  for (int essai = 0; essai < std::max(patience.essais, 1); ++essai) {
    if (essai > 0) std::this_thread::sleep_for(patience.pause);
    lu = lire_entier_code(chemin);
    if (!lu) {
      if (lu.error() == ENOENT || lu.error() == ESTALE) continue;
      return lu;
    }
    if (!semble_tronque(*lu)) return lu;
  }
  return lu;
}

bool lecture_seule(const fs::path& chemin) {
  struct stat etat;
  if (::stat(chemin.c_str(), &etat) != 0 || !S_ISREG(etat.st_mode)) return false;
  // Tested before access(), which grants root writing even when no write bit is set.
  if ((etat.st_mode & 0222) == 0) return true;
  // Only EACCES counts: a read-only file system gives EROFS and so answers false.
  return ::access(chemin.c_str(), W_OK) != 0 && errno == EACCES;
}

std::string message_lecture_seule(const fs::path& chemin) {
  return "« " + extrait(nom_affichable(chemin)) +
         " » est en lecture seule ici : vos changements ne peuvent pas y être enregistrés (utilisez « Enregistrer sous… »)";
}

std::string nous_pour_un_nom() {
  // identite_poste() is "user@machine (processus N)": the process is of no use in a name.
  std::string qui = identite_poste();
  qui = qui.substr(0, qui.rfind(" (processus "));
  const auto arobase = qui.find('@');
  std::string utilisateur = arobase == std::string::npos ? qui : qui.substr(0, arobase);
  std::string poste = arobase == std::string::npos ? std::string() : qui.substr(arobase + 1);
  utilisateur = utilisateur.empty() ? std::string() : nom_sur(utilisateur);
  poste = poste.empty() ? std::string() : nom_sur(poste);
  std::string nom = utilisateur.empty() ? poste : poste.empty() ? utilisateur : utilisateur + " sur " + poste;
  if (nom.empty()) nom = "ce poste";
  return coupe(nom, NOUS);
}

fs::path copie_de_conflit(const fs::path& planning, std::string_view nous, std::time_t quand, int rang) {
  std::tm local{};
  ::localtime_r(&quand, &local);
  char heure[32];
  std::strftime(heure, sizeof heure, "%Y-%m-%d %Hh%Mm%S", &local);
  // Ranks above 99 all give " 99", which keeps to the 3 bytes counted in CONFLIT.
  const std::string rang_texte = rang > 1 ? " " + std::to_string(std::min(rang, 99)) : "";
  const std::string fin = std::string(CONFLIT_DEBUT) + coupe(nous, NOUS) + " - " + heure + ")" + rang_texte +
                          std::string(EXTENSION);
  // `fin` takes at most 96 bytes, so at least 255 - 21 - 96 = 138 remain for the radical.
  const std::string r = coupe(radical(planning), OCTETS_PAR_NOM - TEMPORAIRE - fin.size());
  const fs::path dossier = planning.has_parent_path() ? planning.parent_path() : fs::path(".");
  return dossier / (r + fin);
}

std::size_t radical_maximal() { return OCTETS_PAR_NOM - TEMPORAIRE - std::max(CONFLIT, COPIE); }

std::size_t caracteres_en_trop(const fs::path& planning) {
  const std::string nom = planning.filename().string();
  const std::string tige = planning.filename().stem().string();
  const std::size_t fin = nom.size() - tige.size();  // the extension
  // The planning's own name carries the temporary, lock and backup-folder suffixes.
  const std::size_t suffixes = std::max<std::size_t>({TEMPORAIRE, std::string_view(".verrou").size() + TEMPORAIRE,
                                                      std::string_view(".sauvegardes").size()});
  const std::size_t permis = std::min(radical_maximal(), OCTETS_PAR_NOM - suffixes - fin);
  if (tige.size() <= permis) return 0;
  // Whole characters from the end of the radical, until it fits.
  std::size_t caracteres = 0;
  // Counts characters, not bytes: with 138 allowed, a 139-byte radical ending in a two-byte "é"
  // drops to 137 and counts 1.
  for (std::size_t n = tige.size(); n > permis;) {
    do --n;
    while (n > 0 && (static_cast<unsigned char>(tige[n]) & 0xC0) == 0x80);
    ++caracteres;
  }
  return caracteres;
}

}  // namespace ostrel
