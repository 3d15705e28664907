#pragma once
// The interface files carried inside the executable, compressed, found by their path from the
// interface root ("/index.html"). Nothing is read from disk at run time.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ostrel {

struct FichierEmbarque {
  const char* chemin;
  std::size_t position;
  std::size_t taille_compressee;
  std::size_t taille;
};

// Defined by the generated table (build step outils/embarquer.cpp).
const std::span<const FichierEmbarque> FICHIERS_EMBARQUES();
const unsigned char* DONNEES_EMBARQUEES();

class Ressources {
 public:
  Ressources(std::span<const FichierEmbarque> table, const unsigned char* donnees);

  // The decompressed content, or nothing for an unknown path or a damaged entry.
  std::optional<std::string> lire(std::string_view chemin) const;
  std::size_t nombre() const { return index_.size(); }

  // "text/javascript; charset=utf-8" and the like, by extension.
  static std::string type_de(std::string_view chemin);

 private:
  std::unordered_map<std::string_view, FichierEmbarque> index_;
  const unsigned char* donnees_;
};

}  // namespace ostrel
