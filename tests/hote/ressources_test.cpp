/*
 * Checks the interface files compiled into the program against the folder they came from, byte for
 * byte. Ressources is built from a table of entries and one block of compressed data. The first
 * test feeds it the real pair, and the second keeps the data but falsifies the entries, so a wrong
 * position or size must read as absent. The last test needs no instance, since the content type
 * depends on the path alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ranges>
#include <vector>

#include "ressources.hpp"

using namespace ostrel;
namespace fs = std::filesystem;

TEST(Ressources, chaque_fichier_de_l_interface_est_embarque_a_l_identique) {
  const Ressources ressources(FICHIERS_EMBARQUES(), DONNEES_EMBARQUEES());
  const fs::path racine = OSTREL_RACINE_INTERFACE;
  std::size_t nombre = 0;
  for (const auto& entree : fs::recursive_directory_iterator(racine)) {
    if (!entree.is_regular_file()) continue;
    ++nombre;
    const std::string chemin = "/" + fs::relative(entree.path(), racine).generic_string();
    std::ifstream flux(entree.path(), std::ios::binary);
    const std::string attendu{std::istreambuf_iterator<char>(flux), {}};
    const auto lu = ressources.lire(chemin);
    ASSERT_TRUE(lu) << chemin << " n'est pas embarqué";
    EXPECT_EQ(*lu, attendu) << chemin;
  }
  // Each file on disk was found above, so an equal count shows that nothing else is embedded.
  EXPECT_EQ(ressources.nombre(), nombre);
  EXPECT_TRUE(ressources.lire("/index.html"));
  EXPECT_FALSE(ressources.lire("/absent.js"));
  EXPECT_FALSE(ressources.lire("index.html")) << "les chemins commencent par /";
  EXPECT_FALSE(ressources.lire("/../CMakeLists.txt"));
}

TEST(Ressources, une_entree_qui_ne_se_decompresse_pas_a_sa_taille_est_absente) {
  // The real compressed bytes of one file, described by entries that each get one thing wrong.
  const auto table = FICHIERS_EMBARQUES();
  const auto index = std::find_if(table.begin(), table.end(), [](const FichierEmbarque& f) {
    return std::string_view(f.chemin) == "/index.html";
  });
  ASSERT_NE(index, table.end());
  const FichierEmbarque juste = *index;
  // Keeps the sizes reduced by one below from wrapping round or reaching zero.
  ASSERT_GT(juste.taille_compressee, 8u);
  struct Cas {
    const char* chemin;
    std::size_t position, taille_compressee, taille;
  };
  // The first case is the correct control. The last starts one byte late but ends at the same
  // place: position 100 and size 50 become 101 and 49, so it stays inside the data.
  const Cas cas[] = {
      {"/juste.html", juste.position, juste.taille_compressee, juste.taille},
      {"/annonce-plus-longue.html", juste.position, juste.taille_compressee, juste.taille + 1},
      {"/annonce-plus-courte.html", juste.position, juste.taille_compressee, juste.taille - 1},
      {"/tronquee.html", juste.position, juste.taille_compressee - 1, juste.taille},
      {"/decalee.html", juste.position + 1, juste.taille_compressee - 1, juste.taille},
  };
  std::vector<FichierEmbarque> fausses;
  for (const auto& c : cas) fausses.push_back({c.chemin, c.position, c.taille_compressee, c.taille});
  const Ressources ressources(fausses, DONNEES_EMBARQUEES());
  const auto attendu = Ressources(FICHIERS_EMBARQUES(), DONNEES_EMBARQUEES()).lire("/index.html");
  // Without this check, two absent results would compare equal on the next line.
  ASSERT_TRUE(attendu);
  EXPECT_EQ(ressources.lire("/juste.html"), attendu);
  for (const auto& c : cas | std::views::drop(1)) EXPECT_EQ(ressources.lire(c.chemin), std::nullopt) << c.chemin;
}

TEST(Ressources, le_type_de_contenu_suit_l_extension_avec_son_jeu_de_caracteres) {
  EXPECT_EQ(Ressources::type_de("/index.html"), "text/html; charset=utf-8");
  EXPECT_EQ(Ressources::type_de("/noyau/modele.js"), "text/javascript; charset=utf-8");
  EXPECT_EQ(Ressources::type_de("/styles/ostrel.css"), "text/css; charset=utf-8");
  EXPECT_EQ(Ressources::type_de("/polices/a.woff2"), "font/woff2");
  // A path with no extension falls back to the generic binary type.
  EXPECT_EQ(Ressources::type_de("/licences/x"), "application/octet-stream");
}
