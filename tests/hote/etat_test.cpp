#include <gtest/gtest.h>

#include "etat.hpp"

using namespace ostrel;

TEST(Fermeture, la_premiere_demande_emet_l_evenement_et_garde_la_fenetre) {
  Etat etat;
  etat.fichier_courant = "/tmp/equipe.ostrel";
  const auto premiere = demande_de_fermeture(etat);
  EXPECT_EQ(premiere.action, Fermeture::emettre_evenement);
  EXPECT_FALSE(premiere.fichier_a_liberer);
  EXPECT_TRUE(etat.fermeture_demandee);
  EXPECT_TRUE(etat.fichier_courant) << "le fichier reste courant tant que la fenêtre est ouverte";
}

TEST(Fermeture, la_deuxieme_demande_ferme_et_rend_le_fichier_courant) {
  Etat etat;
  etat.fichier_courant = "/tmp/equipe.ostrel";
  demande_de_fermeture(etat);
  const auto deuxieme = demande_de_fermeture(etat);
  EXPECT_EQ(deuxieme.action, Fermeture::fermer);
  ASSERT_TRUE(deuxieme.fichier_a_liberer);
  EXPECT_EQ(*deuxieme.fichier_a_liberer, "/tmp/equipe.ostrel");
  EXPECT_FALSE(etat.fichier_courant);
  // Toute demande suivante ferme aussi, sans rien à libérer.
  const auto troisieme = demande_de_fermeture(etat);
  EXPECT_EQ(troisieme.action, Fermeture::fermer);
  EXPECT_FALSE(troisieme.fichier_a_liberer);
}

TEST(Fermeture, quitter_sans_fichier_courant_ne_rend_rien) {
  Etat etat;
  EXPECT_FALSE(retirer_fichier_courant(etat));
  etat.fichier_courant = "/tmp/a.ostrel";
  EXPECT_EQ(retirer_fichier_courant(etat), std::filesystem::path("/tmp/a.ostrel"));
  EXPECT_FALSE(etat.fichier_courant);
}
