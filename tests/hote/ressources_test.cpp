/*
 * Compares the embedded files with the interface directory on disk, then checks the content type
 * chosen from a path. The first test walks the directory, looks up each regular file by its path
 * from the root with a leading slash, and requires identical bytes. The second calls the static
 * type_de, which needs no embedded data.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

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
  // The walk only proves that disk files are embedded; equal counts also rule out an embedded file
  // that is gone from the disk.
  EXPECT_EQ(ressources.nombre(), nombre);
  EXPECT_TRUE(ressources.lire("/index.html"));
  EXPECT_FALSE(ressources.lire("/absent.js"));
  EXPECT_FALSE(ressources.lire("index.html")) << "les chemins commencent par /";
  EXPECT_FALSE(ressources.lire("/../CMakeLists.txt"));
}

TEST(Ressources, le_type_de_contenu_suit_l_extension_avec_son_jeu_de_caracteres) {
  EXPECT_EQ(Ressources::type_de("/index.html"), "text/html; charset=utf-8");
  EXPECT_EQ(Ressources::type_de("/noyau/modele.js"), "text/javascript; charset=utf-8");
  EXPECT_EQ(Ressources::type_de("/styles/ostrel.css"), "text/css; charset=utf-8");
  EXPECT_EQ(Ressources::type_de("/polices/a.woff2"), "font/woff2");
  EXPECT_EQ(Ressources::type_de("/licences/x"), "application/octet-stream");
}
