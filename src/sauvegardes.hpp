#pragma once
// Backup copies beside a planning: "<planning>.sauvegardes/", one copy per hour, per day and
// per restore, and one of each colleague's version a save of ours replaced, pruned to a fixed
// number of each kind. Copies are whole files, never read.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

enum class SorteCopie { heure, jour, avant_restauration, avant_remplacement };

inline constexpr std::size_t COPIES_HEURE = 24;
inline constexpr std::size_t COPIES_JOUR = 30;
inline constexpr std::size_t COPIES_AVANT_RESTAURATION = 10;
inline constexpr std::size_t COPIES_AVANT_REMPLACEMENT = 10;
// A replaced version is never pruned before this many hours, however many came after it.
inline constexpr int HEURES_AVANT_REMPLACEMENT = 24;

struct Copie {
  std::string nom;
  SorteCopie sorte;
  std::string quand;  // the stamp or date read from the name
  std::uintmax_t taille;
};

// "heure", "jour", "avant_restauration", "avant_remplacement".
std::string_view nom_de_sorte(SorteCopie sorte);

// Positions only: "AAAA-MM-JJ_HH" and "AAAA-MM-JJ_HH-MM-SS" with digits where the letters are.
bool horodatage_horaire(std::string_view texte);
bool horodatage_precis(std::string_view texte);

// The planning's file name without its last extension; "planning" when there is none usable.
std::string radical(const std::filesystem::path& planning);
std::filesystem::path dossier_des_copies(const std::filesystem::path& planning);

// The copies of this planning, newest first; empty when the folder does not exist. The error
// is the system's description.
std::expected<std::vector<Copie>, std::string> lister_copies(const std::filesystem::path& planning);

// Copies the planning as `nom` unless that copy exists already, then keeps only the `garder`
// newest copies of `sorte`: the new one always, and never one stamped later than it (a
// colleague's clock ahead of ours), which neither counts nor goes. The new copy's path,
// nothing when it existed, or the error.
std::expected<std::optional<std::filesystem::path>, std::string> copie_de_sauvegarde(
    const std::filesystem::path& planning, const std::string& nom, SorteCopie sorte, std::size_t garder);

// The daily then the hourly copy taken before a save stamped `horodatage` ("AAAA-MM-JJ_HH");
// true when the hourly copy was made now (false: one was there for the hour).
std::expected<bool, std::string> copies_avant_enregistrement(const std::filesystem::path& planning,
                                                             std::string_view horodatage);

// The version on disk, kept before a save of ours replaces a colleague's ("<radical>_avant-
// remplacement_AAAA-MM-JJ_HH-MM-SS.ostrel", local time from `quand`, the next free second
// when that one is taken): pruned to the 10 newest, but none younger than
// HEURES_AVANT_REMPLACEMENT hours before this one.
std::expected<void, std::string> copie_avant_remplacement(const std::filesystem::path& planning, std::time_t quand);

}  // namespace ostrel
