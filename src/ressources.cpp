/*
 * Looks up compressed files in an index built once from a table and inflates one into a fresh
 * string per request, with the content type chosen separately from the path's ending.
 */
#include "ressources.hpp"

#include <zstd.h>

namespace ostrel {

Ressources::Ressources(std::span<const FichierEmbarque> table, const unsigned char* donnees) : donnees_(donnees) {
  // Keys are views of the table's own path strings, so those must outlive this object; for a
  // duplicate path the first entry stays.
  for (const auto& f : table) index_.emplace(f.chemin, f);
}

std::optional<std::string> Ressources::lire(std::string_view chemin) const {
  const auto trouve = index_.find(chemin);
  if (trouve == index_.end()) return std::nullopt;
  const FichierEmbarque& f = trouve->second;
  std::string contenu(f.taille, '\0');
  const std::size_t lu = ZSTD_decompress(contenu.data(), contenu.size(), donnees_ + f.position, f.taille_compressee);
  // A result shorter than the table's size is refused too, not returned zero-padded.
  if (ZSTD_isError(lu) || lu != f.taille) return std::nullopt;
  return contenu;
}

std::string Ressources::type_de(std::string_view chemin) {
  static const std::pair<std::string_view, std::string_view> types[] = {
      {".html", "text/html; charset=utf-8"},   {".js", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},     {".json", "application/json; charset=utf-8"},
      {".svg", "image/svg+xml"},               {".png", "image/png"},
      {".woff2", "font/woff2"},                {".txt", "text/plain; charset=utf-8"},
      {".ico", "image/x-icon"},
  };
  for (const auto& [extension, type] : types)
    if (chemin.ends_with(extension)) return std::string(type);
  return "application/octet-stream";
}

}  // namespace ostrel
