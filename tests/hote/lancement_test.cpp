// The planning named on the command line, and where an installed program finds its
// demonstrations.
#include "banc_fichiers.hpp"
#include "fichiers.hpp"
#include "lancement.hpp"

using namespace ostrel;
using namespace ostrel::essai;

namespace {

std::optional<fs::path> fichier_de(std::vector<std::string> mots) {
  std::vector<char*> arguments;
  for (auto& mot : mots) arguments.push_back(mot.data());
  return fichier_en_argument(arguments, "/home/lea/Bureau");
}

class OuvertureDemandee : public BancFichiers {
 protected:
  OuvertureDemandee() { ecrire_fichier(atelier, R"({"format":"ostrel","nom":"Atelier"})"); }
  void demander(const fs::path& chemin) { hote.etat.fichier_demande = chemin; }
  const fs::path atelier = tmp / "equipe" / "atelier.ostrel";
};

}  // namespace

TEST(Lancement, la_ligne_de_commande_nomme_le_premier_fichier_qui_n_est_pas_une_option) {
  struct Cas {
    std::vector<std::string> arguments;
    std::optional<fs::path> attendu;
  };
  const Cas cas[] = {
      {{}, std::nullopt},
      {{"--automation"}, std::nullopt},
      {{"/srv/partage/Atelier.ostrel"}, "/srv/partage/Atelier.ostrel"},
      {{"--automation", "Atelier 2027.ostrel"}, "/home/lea/Bureau/Atelier 2027.ostrel"},
      {{"../Équipe/./b.ostrel", "autre.ostrel"}, "/home/lea/Équipe/b.ostrel"},
      {{"-x", "--", "-tiret.ostrel"}, "/home/lea/Bureau/-tiret.ostrel"},
      {{"", "a.ostrel"}, "/home/lea/Bureau/a.ostrel"},
  };
  for (const auto& c : cas) {
    std::string nom;
    for (const auto& a : c.arguments) nom += "[" + a + "]";
    EXPECT_EQ(fichier_de(c.arguments), c.attendu) << nom;
  }
}

TEST_F(OuvertureDemandee, le_fichier_de_la_ligne_de_commande_est_lu_une_fois_et_attend_sa_confirmation) {
  EXPECT_EQ(appeler("ouvrir_demande"), Json(nullptr)) << "rien de demandé";
  demander(atelier);
  const auto fichier = appeler("ouvrir_demande");
  ASSERT_TRUE(fichier) << fichier.error();
  EXPECT_EQ(*fichier, Json({{"nom", "atelier.ostrel"}, {"contenu", lire_fichier(atelier)}, {"verrou", nullptr}, {"lectureSeule", false}}));
  EXPECT_EQ(hote.etat.ouverture_en_attente, atelier);
  EXPECT_FALSE(hote.etat.fichier_courant) << "lu, pas encore réclamé";
  EXPECT_TRUE(dialogues.demandes.empty()) << "aucun dialogue";
  EXPECT_EQ(appeler("ouvrir_demande"), Json(nullptr)) << "une page rechargée ne le relit pas";

  ASSERT_TRUE(appeler("confirmer_ouverture", {{"demonstration", false}}));
  EXPECT_EQ(hote.etat.fichier_courant, atelier);
  EXPECT_EQ(lire_fichier(avec_suffixe(atelier, ".verrou")), identite_poste());
  EXPECT_EQ(lire_fichier(utilisateur() / "dernier_fichier.txt"), atelier.string()) << "comme un fichier ouvert";
}

TEST_F(OuvertureDemandee, un_fichier_demande_introuvable_ou_illisible_est_un_echec_sans_ouverture_en_attente) {
  const std::pair<fs::path, std::string> cas[] = {
      {tmp / "absent.ostrel", "lecture impossible : "},
      {tmp / "equipe", "lecture impossible : "},
  };
  for (const auto& [chemin, debut] : cas) {
    demander(chemin);
    const auto fichier = appeler("ouvrir_demande");
    ASSERT_FALSE(fichier) << chemin;
    EXPECT_TRUE(fichier.error().starts_with(debut)) << fichier.error();
    EXPECT_FALSE(hote.etat.ouverture_en_attente) << chemin;
  }
  ecrire_fichier(atelier, "\xFF\xFE");
  demander(atelier);
  EXPECT_EQ(appeler("ouvrir_demande").error(), "ce n'est pas un fichier texte (UTF-8)");
}

TEST(Demonstrations, un_programme_installe_les_trouve_dans_son_dossier_share_et_sinon_a_cote_de_lui) {
  DossierTemporaire tmp;
  fs::create_directories(tmp / "usr" / "bin");
  fs::create_directories(tmp / "usr" / "share" / "ostrel" / "demonstrations");
  fs::create_directories(tmp / "opt" / "bin");
  fs::create_directories(tmp / "construction" / "share" / "ostrel" / "demonstrations");
  EXPECT_EQ(dossier_des_demonstrations(tmp / "usr" / "bin"), tmp / "usr" / "share" / "ostrel" / "demonstrations");
  EXPECT_EQ(dossier_des_demonstrations(tmp / "opt" / "bin"), tmp / "opt" / "bin") << "installé sans ses démonstrations";
  EXPECT_EQ(dossier_des_demonstrations(tmp / "construction"), tmp / "construction") << "l'arbre de construction";
}
