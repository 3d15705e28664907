#include "sauvegardes.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "fichiers.hpp"

namespace ostrel {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view EXTENSION = ".ostrel";
constexpr std::string_view JOUR = "jour_";
constexpr std::string_view AVANT_RESTAURATION = "avant-restauration_";
constexpr std::string_view AVANT_REMPLACEMENT = "avant-remplacement_";

bool chiffre(char c) { return c >= '0' && c <= '9'; }

// `modele` has '9' where a digit goes; every other character must be there as it is.
bool suit_le_modele(std::string_view texte, std::string_view modele) {
  if (texte.size() != modele.size()) return false;
  for (std::size_t i = 0; i < texte.size(); ++i)
    if (modele[i] == '9' ? !chiffre(texte[i]) : texte[i] != modele[i]) return false;
  return true;
}

// substr clamps to the text's length, so a text shorter than the prefix compares unequal instead
// of throwing.
bool commence_par(std::string_view texte, std::string_view debut) { return texte.substr(0, debut.size()) == debut; }

// What the name says about the copy, when it names one of this radical.
std::optional<std::pair<SorteCopie, std::string>> reconnaitre(std::string_view nom, std::string_view radical) {
  const std::size_t avant = radical.size() + 1;
  if (nom.size() < avant + EXTENSION.size() || !commence_par(nom, radical) || nom[radical.size()] != '_' ||
      !nom.ends_with(EXTENSION))
    return std::nullopt;
  const std::string_view coeur = nom.substr(avant, nom.size() - avant - EXTENSION.size());
  if (commence_par(coeur, JOUR)) {
    const std::string_view date = coeur.substr(JOUR.size());
    if (date.size() == 10 && horodatage_horaire(std::string(date) + "_00")) return {{SorteCopie::jour, std::string(date)}};
    return std::nullopt;
  }
  if (commence_par(coeur, AVANT_RESTAURATION)) {
    const std::string_view stamp = coeur.substr(AVANT_RESTAURATION.size());
    if (horodatage_precis(stamp)) return {{SorteCopie::avant_restauration, std::string(stamp)}};
    return std::nullopt;
  }
  if (commence_par(coeur, AVANT_REMPLACEMENT)) {
    const std::string_view stamp = coeur.substr(AVANT_REMPLACEMENT.size());
    if (horodatage_precis(stamp)) return {{SorteCopie::avant_remplacement, std::string(stamp)}};
    return std::nullopt;
  }
  if (horodatage_horaire(coeur)) return {{SorteCopie::heure, std::string(coeur)}};
  return std::nullopt;
}

// The precise stamp `heures` hours before `stamp` (local time), or nothing if it does not read.
std::optional<std::string> heures_avant(const std::string& stamp, int heures) {
  std::tm t{};
  if (std::sscanf(stamp.c_str(), "%4d-%2d-%2d_%2d-%2d-%2d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min,
                  &t.tm_sec) != 6)
    return std::nullopt;
  t.tm_year -= 1900;
  t.tm_mon -= 1;
  t.tm_isdst = -1;
  const std::time_t quand = std::mktime(&t);
  if (quand == static_cast<std::time_t>(-1)) return std::nullopt;
  const std::time_t avant = quand - static_cast<std::time_t>(heures) * 3600;
  std::tm local{};
  ::localtime_r(&avant, &local);
  char texte[32];
  std::strftime(texte, sizeof texte, "%Y-%m-%d_%H-%M-%S", &local);
  return std::string(texte);
}

}  // namespace

std::string_view nom_de_sorte(SorteCopie sorte) {
  switch (sorte) {
    case SorteCopie::heure: return "heure";
    case SorteCopie::jour: return "jour";
    case SorteCopie::avant_restauration: return "avant_restauration";
    case SorteCopie::avant_remplacement: return "avant_remplacement";
  }
  return "";
}

// Only the shape is tested, so "2025-99-99_99" passes.
bool horodatage_horaire(std::string_view texte) { return suit_le_modele(texte, "9999-99-99_99"); }
bool horodatage_precis(std::string_view texte) { return suit_le_modele(texte, "9999-99-99_99-99-99"); }

std::string radical(const fs::path& planning) {
  const std::string tige = planning.filename().stem().string();
  // Listing skips names that utf8_valide refuses, so copies named after such a stem would never be
  // found or pruned; the fixed word avoids that.
  return tige.empty() || !utf8_valide(tige) ? "planning" : tige;
}

fs::path dossier_des_copies(const fs::path& planning) { return avec_suffixe(planning, ".sauvegardes"); }

std::expected<std::vector<Copie>, std::string> lister_copies(const fs::path& planning) {
  const fs::path dossier = dossier_des_copies(planning);
  std::error_code erreur;
  const auto etat = fs::status(dossier, erreur);
  // A plain file standing where the folder would be counts as no copies, not as an error.
  if (fs::exists(etat) && !fs::is_directory(etat)) return std::vector<Copie>{};
  if (!fs::exists(etat) && (!erreur || erreur == std::errc::no_such_file_or_directory ||
                            erreur == std::errc::not_a_directory))
    return std::vector<Copie>{};
  if (erreur) return std::unexpected(erreur.message());

  const std::string r = radical(planning);
  std::vector<Copie> copies;
  fs::directory_iterator entree(dossier, erreur);
  if (erreur) return std::unexpected(erreur.message());
  for (; entree != fs::directory_iterator(); entree.increment(erreur)) {
    if (erreur) return std::unexpected(erreur.message());
    std::error_code ignoree;
    // Only plain files: folders and links named like copies are not copies.
    if (!entree->is_regular_file(ignoree) || entree->is_symlink(ignoree)) continue;
    const std::string nom = entree->path().filename().string();
    if (!utf8_valide(nom)) continue;
    auto reconnue = reconnaitre(nom, r);
    if (!reconnue) continue;
    const auto taille = entree->file_size(ignoree);
    copies.push_back({nom, reconnue->first, std::move(reconnue->second), ignoree ? 0 : taille});
  }
  // A failed increment turns the iterator into the end one and leaves the loop, so the error has
  // to be looked at again here or a partial list would pass for a full one.
  if (erreur) return std::unexpected(erreur.message());
  // Stamps are fixed-width with the year first, so text order is time order. A daily "2025-03-04"
  // is a prefix of "2025-03-04_10" and therefore lists after it; the name settles ties.
  std::sort(copies.begin(), copies.end(), [](const Copie& a, const Copie& b) {
    return a.quand != b.quand ? a.quand > b.quand : a.nom > b.nom;
  });
  return copies;
}

std::expected<std::optional<fs::path>, std::string> copie_de_sauvegarde(const fs::path& planning,
                                                                       const std::string& nom, SorteCopie sorte,
                                                                       std::size_t garder) {
  const fs::path dossier = dossier_des_copies(planning);
  std::error_code erreur;
  fs::create_directories(dossier, erreur);
  if (erreur) return std::unexpected(erreur.message());
  const fs::path copie = dossier / nom;
  // An existing copy is never replaced: it holds the state before the first save of its period.
  if (fs::exists(fs::symlink_status(copie, erreur))) return std::optional<fs::path>{};
  if (erreur && erreur != std::errc::no_such_file_or_directory) return std::unexpected(erreur.message());

  auto contenu = lire_entier(planning);
  if (!contenu) return std::unexpected(contenu.error());
  // Another instance saving the same planning may make this copy at the same moment: the
  // first one stays, as a copy is never replaced.
  if (auto ecrit = ecrire_atomique_code(copie, *contenu, Remplacement::interdit); !ecrit) {
    if (ecrit.error() == EEXIST) return std::optional<fs::path>{};
    return std::unexpected(erreur_systeme(ecrit.error()));
  }

  auto copies = lister_copies(planning);
  if (!copies) return std::unexpected(copies.error());
  const auto nouvelle = reconnaitre(nom, radical(planning));
  const std::string quand = nouvelle ? nouvelle->second : std::string();
  // A replaced version stays for the hours that follow it, however many came after.
  std::optional<std::string> protegees_depuis;
  if (sorte == SorteCopie::avant_remplacement) protegees_depuis = heures_avant(quand, HEURES_AVANT_REMPLACEMENT);
  // The new copy always stays; one stamped later than it comes from a clock ahead of ours and
  // is left as it is, neither pushing ours out nor counted among the newest.
  std::vector<Copie> meme_sorte;
  for (auto& c : *copies)
    if (c.sorte == sorte && c.nom != nom && c.quand <= quand) meme_sorte.push_back(std::move(c));
  std::stable_sort(meme_sorte.begin(), meme_sorte.end(), [](const Copie& a, const Copie& b) { return a.quand < b.quand; });
  for (std::size_t i = 0; i + garder < meme_sorte.size() + 1; ++i) {
    if (sorte == SorteCopie::avant_remplacement && (!protegees_depuis || meme_sorte[i].quand >= *protegees_depuis)) continue;
    // A copy another instance pruned first is gone as wanted: not a failure.
    if (const int code = retirer(dossier / meme_sorte[i].nom)) return std::unexpected(erreur_systeme(code));
  }
  return std::optional<fs::path>{copie};
}

std::expected<bool, std::string> copies_avant_enregistrement(const fs::path& planning, std::string_view horodatage) {
  const std::string r = radical(planning);
  const std::string stamp(horodatage);
  if (auto jour = copie_de_sauvegarde(planning, r + "_jour_" + stamp.substr(0, 10) + ".ostrel", SorteCopie::jour,
                                      COPIES_JOUR);
      !jour)
    return std::unexpected(jour.error());
  auto heure = copie_de_sauvegarde(planning, r + "_" + stamp + ".ostrel", SorteCopie::heure, COPIES_HEURE);
  if (!heure) return std::unexpected(heure.error());
  return heure->has_value();
}

std::expected<void, std::string> copie_avant_remplacement(const fs::path& planning, std::time_t quand) {
  // Two versions replaced within one second each keep their copy.
  for (int seconde = 0; seconde < 60; ++seconde) {
    const std::time_t t = quand + seconde;
    std::tm local{};
    ::localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    const std::string nom = radical(planning) + "_" + std::string(AVANT_REMPLACEMENT) + stamp + ".ostrel";
    auto copie = copie_de_sauvegarde(planning, nom, SorteCopie::avant_remplacement, COPIES_AVANT_REMPLACEMENT);
    if (!copie) return std::unexpected(copie.error());
    if (*copie) return {};
  }
  return std::unexpected("trop de copies dans la même minute");
}

}  // namespace ostrel
