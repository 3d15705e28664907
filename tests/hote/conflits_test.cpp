// Two users on one shared folder, each with an instance of their own (separate processes): a
// save never replaces a version its instance did not see, whatever the interleaving; our
// version then goes to a conflict copy and the user chooses. Also the lock that is taken again
// before a save, and the colleague's version kept when a save of ours replaces it.
#include <sys/stat.h>

#include <regex>

#include "banc_fichiers.hpp"
#include "fichiers.hpp"
#include "instance.hpp"
#include "sauvegardes.hpp"

using namespace ostrel;
using namespace ostrel::essai;

namespace {

class Conflits : public BancFichiers {
 protected:
  Conflits() { ecrire_fichier(planning, "v1"); }

  AutreInstance& instance(char qui) {
    auto& i = qui == 'A' ? a : b;
    if (!i) i.emplace(tmp / (std::string("utilisateur-") + qui));
    return *i;
  }
  // The conflict value an answer holds, or null.
  static Json conflit(const std::string& reponse) {
    const Json v = Json::parse(reponse, nullptr, false);
    return v.is_object() && v.contains("conflit") ? v : Json(nullptr);
  }
  std::vector<std::string> copies_de_conflit() {
    std::vector<std::string> noms;
    for (const auto& nom : noms_dans(planning.parent_path()))
      if (nom.find("(conflit - version de ") != std::string::npos && !nom.ends_with(".tmp")) noms.push_back(nom);
    return noms;
  }
  std::vector<std::string> copies_de_sorte(const std::string& sorte) {
    std::vector<std::string> noms;
    const auto copies = lister_copies(planning).value();
    for (const auto& c : copies)
      if (nom_de_sorte(c.sorte) == sorte) noms.push_back(lire_fichier(dossier_des_copies(planning) / c.nom));
    return noms;
  }

  const fs::path planning = tmp / "partage" / "equipe.ostrel";
  std::optional<AutreInstance> a, b;
};

const std::string NOM = "\"equipe.ostrel\"";

}  // namespace

TEST_F(Conflits, un_enregistrement_apres_celui_d_un_collegue_va_dans_une_copie_de_conflit_et_le_planning_reste_le_sien) {
  EXPECT_EQ(Json::parse(instance('A').ouvrir(planning))["verrou"], nullptr);
  EXPECT_EQ(instance('A').enregistrer("v2 de A"), NOM);
  const Json ouvert_par_b = Json::parse(instance('B').ouvrir(planning));
  EXPECT_TRUE(ouvert_par_b["verrou"].get<std::string>().ends_with("(processus " + std::to_string(a->pid()) + ")"))
      << "le second est prévenu";
  EXPECT_EQ(instance('B').enregistrer("v3 de B"), NOM);

  const Json c = conflit(instance('A').enregistrer("v4 de A"));
  ASSERT_FALSE(c.is_null()) << "jamais « réussi » sur une version que A n'a pas vue";
  EXPECT_EQ(c["conflit"], "verrou") << "B a pris le verrou en ouvrant";
  EXPECT_TRUE(c["detenteur"].get<std::string>().ends_with("(processus " + std::to_string(b->pid()) + ")"));
  EXPECT_EQ(c["nom"], "equipe.ostrel");
  EXPECT_EQ(lire_fichier(planning), "v3 de B") << "le planning reste celui du collègue";
  ASSERT_EQ(copies_de_conflit(), std::vector<std::string>{c["copie"].get<std::string>()});
  const std::string copie = c["copie"];
  EXPECT_TRUE(std::regex_match(copie, std::regex(R"(equipe \(conflit - version de [^:\\?]+ - \d{4}-\d\d-\d\d \d\dh\d\dm\d\d\)\.ostrel)")))
      << copie;
  EXPECT_EQ(lire_fichier(planning.parent_path() / copie), "v4 de A");

  // Autosave meanwhile never decides: the copy follows our version, the planning stays.
  EXPECT_EQ(conflit(instance('A').enregistrer("v5 de A"))["copie"], copie);
  EXPECT_EQ(lire_fichier(planning.parent_path() / copie), "v5 de A");
  EXPECT_EQ(lire_fichier(planning), "v3 de B");

  // Keep ours: theirs first goes to a kept copy, then ours is saved.
  EXPECT_EQ(instance('A').appeler("garder_notre_version", {{"contenu", "v6 de A"}, {"horodatage", "2025-03-05_14"}}), NOM);
  EXPECT_EQ(lire_fichier(planning), "v6 de A");
  EXPECT_EQ(copies_de_sorte("avant_remplacement"), (std::vector<std::string>{"v3 de B", "v2 de A"}))
      << "v2, que B a remplacée en premier dans l'heure de sa copie, est gardée elle aussi";
  EXPECT_EQ(copies_de_conflit(), std::vector<std::string>{copie}) << "la copie tient v5, que le planning ne tient pas";
  EXPECT_EQ(instance('A').enregistrer("v7 de A"), NOM) << "A travaille de nouveau sur le planning";

  // B, whose version was replaced, is now the one told.
  EXPECT_FALSE(conflit(instance('B').enregistrer("v4 de B")).is_null());
  EXPECT_EQ(lire_fichier(planning), "v7 de A");
}

TEST_F(Conflits, un_fichier_remplace_par_un_autre_programme_n_est_pas_ecrase) {
  ouvrir_et_confirmer(planning);
  ASSERT_EQ(en_texte(appeler("enregistrer", {{"contenu", "v2"}, {"horodatage", "2025-03-05_14"}})), NOM);
  // Another program writes its own version beside it and renames it over the planning.
  ecrire_fichier(tmp / "partage" / "autre.tmp", "version d'un autre programme");
  fs::rename(tmp / "partage" / "autre.tmp", planning);
  const Json c = conflit(en_texte(appeler("enregistrer", {{"contenu", "v3"}, {"horodatage", "2025-03-05_14"}})));
  ASSERT_FALSE(c.is_null());
  EXPECT_EQ(c["conflit"], "modifie");
  EXPECT_EQ(c["detenteur"], nullptr);
  EXPECT_EQ(lire_fichier(planning), "version d'un autre programme");
  EXPECT_EQ(lire_fichier(planning.parent_path() / c["copie"].get<std::string>()), "v3");
}

TEST_F(Conflits, un_changement_de_meme_taille_est_vu_et_une_version_identique_ne_l_est_pas) {
  ouvrir_et_confirmer(planning);
  const auto enregistrer = [&](const std::string& v) {
    return en_texte(appeler("enregistrer", {{"contenu", v}, {"horodatage", "2025-03-05_14"}}));
  };
  ASSERT_EQ(enregistrer("aaaa"), NOM);
  struct stat avant;
  ASSERT_EQ(::stat(planning.c_str(), &avant), 0);
  // Same size, same modification time (a coarse clock on a share): only the content tells.
  ecrire_fichier(planning, "bbbb");
  const timespec temps[2] = {avant.st_atim, avant.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, planning.c_str(), temps, 0), 0);
  EXPECT_FALSE(conflit(enregistrer("cccc")).is_null());
  EXPECT_EQ(lire_fichier(planning), "bbbb");
}

TEST_F(Conflits, un_verrou_efface_est_repris_au_premier_enregistrement_et_le_suivant_est_prevenu) {
  instance('A').ouvrir(planning);
  const fs::path verrou = avec_suffixe(planning, ".verrou");
  ASSERT_EQ(retirer(verrou), 0);
  EXPECT_EQ(instance('A').enregistrer("v2 de A"), NOM);
  ASSERT_TRUE(fs::exists(verrou)) << "le verrou est repris";
  EXPECT_TRUE(lire_fichier(verrou).ends_with("(processus " + std::to_string(a->pid()) + ")"));
  const Json ouvert = Json::parse(instance('B').ouvrir(planning));
  EXPECT_TRUE(ouvert["verrou"].is_string()) << "le troisième venu est prévenu";
}

TEST_F(Conflits, un_verrou_pris_par_un_autre_depuis_l_ouverture_mene_a_la_copie_de_conflit) {
  instance('A').ouvrir(planning);
  ecrire_fichier(avec_suffixe(planning, ".verrou"), "marc@PC-2 (processus 20)");
  const Json c = conflit(instance('A').enregistrer("v2 de A"));
  ASSERT_FALSE(c.is_null());
  EXPECT_EQ(c["conflit"], "verrou");
  EXPECT_EQ(c["detenteur"], "marc@PC-2 (processus 20)");
  EXPECT_EQ(lire_fichier(planning), "v1");
}

TEST_F(Conflits, garder_les_deux_fait_de_la_copie_le_fichier_courant_et_adopter_la_leur_repart_de_leur_version) {
  instance('A').ouvrir(planning);
  instance('B').ouvrir(planning);
  ASSERT_EQ(instance('B').enregistrer("v2 de B"), NOM);
  const Json c = conflit(instance('A').enregistrer("v2 de A"));
  ASSERT_FALSE(c.is_null());
  EXPECT_EQ(instance('A').appeler("garder_les_deux"), Json(c["copie"]).dump());
  EXPECT_EQ(instance('A').enregistrer("v3 de A"), Json(c["copie"]).dump()) << "A enregistre désormais sa copie";
  EXPECT_EQ(lire_fichier(planning.parent_path() / c["copie"].get<std::string>()), "v3 de A");
  EXPECT_EQ(lire_fichier(planning), "v2 de B");
  EXPECT_EQ(instance('B').enregistrer("v3 de B"), NOM) << "B n'a rien perdu et n'est pas dérangé";

  // Adopting theirs: the version on disk is the one B now works from.
  ecrire_fichier(planning, "v4 d'un autre");
  ASSERT_FALSE(conflit(instance('B').enregistrer("v4 de B")).is_null());
  const Json leur = Json::parse(instance('B').appeler("adopter_leur_version"));
  EXPECT_EQ(leur["contenu"], "v4 d'un autre");
  EXPECT_EQ(leur["lectureSeule"], false);
  EXPECT_EQ(instance('B').enregistrer("v5 de B, partie de la v4"), NOM);
  EXPECT_EQ(lire_fichier(planning), "v5 de B, partie de la v4");
}

TEST_F(Conflits, la_version_d_un_collegue_remplacee_dans_l_heure_de_sa_copie_est_gardee) {
  // A writes twice in one hour: the hour's copy holds v1, the planning A's v2.
  instance('A').ouvrir(planning);
  ASSERT_EQ(instance('A').enregistrer("v2 de A"), NOM);
  a.reset();
  ASSERT_EQ(retirer(avec_suffixe(planning, ".verrou")), 0);
  // B opens v2 later in the same hour and saves: v2 is A's work and must stay somewhere.
  instance('B').ouvrir(planning);
  ASSERT_EQ(instance('B').enregistrer("v3 de B"), NOM);
  ASSERT_EQ(instance('B').enregistrer("v4 de B"), NOM);
  EXPECT_EQ(copies_de_sorte("heure"), std::vector<std::string>{"v1"});
  EXPECT_EQ(copies_de_sorte("avant_remplacement"), std::vector<std::string>{"v2 de A"})
      << "une fois, pour la version lue ; pas pour celles que B a écrites lui-même";
}

TEST_F(Conflits, un_tour_d_ecriture_laisse_vide_par_une_instance_tuee_n_empeche_pas_d_enregistrer) {
  ouvrir_et_confirmer(planning);
  // Killed between creating its turn file and naming itself in it: the file stays empty.
  ecrire_fichier(avec_suffixe(planning, ".ecriture"), "");
  EXPECT_EQ(en_texte(appeler("enregistrer", {{"contenu", "v2"}, {"horodatage", "2025-03-05_14"}})), NOM);
  EXPECT_EQ(lire_fichier(planning), "v2");
  EXPECT_FALSE(fs::exists(avec_suffixe(planning, ".ecriture")));
}
