// What a shared drive does to the files beside a planning: a colleague's clock ahead, the
// temporary files and locks a killed instance leaves, names too long for every copy, and a
// planning we may read but not write.
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <thread>

#include "banc_fichiers.hpp"
#include "fichiers.hpp"
#include "instance.hpp"
#include "sauvegardes.hpp"
#include "versions.hpp"

using namespace ostrel;
using namespace ostrel::essai;

namespace {

class Partage : public BancFichiers {
 protected:
  Partage() { ecrire_fichier(planning, "v0"); }
  Resultat enregistrer(const std::string& contenu, const std::string& horodatage = "2025-03-05_14") {
    return appeler("enregistrer", {{"contenu", contenu}, {"horodatage", horodatage}});
  }
  std::vector<std::string> copies() {
    std::vector<std::string> noms;
    const auto liste = lister_copies(planning).value();
    for (const auto& c : liste) noms.push_back(c.nom);
    return noms;
  }
  static void vieillir(const fs::path& chemin, std::time_t secondes) {
    const std::time_t quand = std::time(nullptr) - secondes;
    const timespec temps[2] = {{quand, 0}, {quand, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, chemin.c_str(), temps, AT_SYMLINK_NOFOLLOW), 0) << chemin;
  }
  // Stamp "AAAA-MM-JJ_HH-MM-SS" of a time, local as the host names its copies.
  static std::string stamp(std::time_t t) {
    std::tm local{};
    ::localtime_r(&t, &local);
    char texte[32];
    std::strftime(texte, sizeof texte, "%Y-%m-%d_%H-%M-%S", &local);
    return texte;
  }

  const fs::path dossier = tmp / "partage";
  const fs::path planning = dossier / "equipe.ostrel";
  const fs::path sauvegardes = dossier / "equipe.ostrel.sauvegardes";
};

}  // namespace

TEST_F(Partage, des_copies_datees_d_un_an_plus_tard_ne_chassent_pas_les_notres) {
  // A colleague's clock a year ahead left 24 hourly copies.
  for (int h = 0; h < 24; ++h) {
    char nom[64];
    std::snprintf(nom, sizeof nom, "equipe_2026-03-05_%02d.ostrel", h);
    ecrire_fichier(sauvegardes / nom, "copie d'un poste en avance");
  }
  ouvrir_et_confirmer(planning);
  for (int h = 8; h < 14; ++h) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "2025-03-05_%02d", h);
    ASSERT_TRUE(enregistrer("v" + std::to_string(h), stamp)) << stamp;
    EXPECT_TRUE(fs::exists(sauvegardes / ("equipe_" + std::string(stamp) + ".ostrel")))
        << "la copie qui vient d'être faite reste : " << stamp;
  }
  const auto noms = copies();
  EXPECT_EQ(std::count_if(noms.begin(), noms.end(), [](const std::string& n) { return n.starts_with("equipe_2025-03-05_"); }), 6);
  EXPECT_EQ(std::count_if(noms.begin(), noms.end(), [](const std::string& n) { return n.starts_with("equipe_2026-"); }), 24)
      << "celles du poste en avance restent aussi, montrées telles quelles";
  EXPECT_EQ(noms.front(), "equipe_2026-03-05_23.ostrel") << "la liste les montre telles qu'elles sont nommées";
}

TEST_F(Partage, une_version_remplacee_n_est_jamais_elaguee_avant_un_jour) {
  const std::time_t t0 = 1741180000;  // a fixed moment: the test never depends on the day it runs
  for (int h = 1; h <= 12; ++h) ecrire_fichier(sauvegardes / ("equipe_avant-remplacement_" + stamp(t0 - h * 3600) + ".ostrel"), "récente");
  for (int h = 30; h < 33; ++h) ecrire_fichier(sauvegardes / ("equipe_avant-remplacement_" + stamp(t0 - h * 3600) + ".ostrel"), "ancienne");
  ASSERT_TRUE(copie_avant_remplacement(planning, t0));
  int recentes = 0, anciennes = 0;
  const auto liste = lister_copies(planning).value();
  for (const auto& c : liste) {
    ASSERT_EQ(c.sorte, SorteCopie::avant_remplacement);
    const std::string contenu = lire_fichier(sauvegardes / c.nom);
    recentes += contenu == "récente";
    anciennes += contenu == "ancienne";
  }
  EXPECT_EQ(recentes, 12) << "plus de dix, mais toutes de moins d'un jour : aucune ne part";
  EXPECT_EQ(anciennes, 0) << "au-delà des dix plus récentes et d'un jour, elles partent";
  EXPECT_TRUE(fs::exists(sauvegardes / ("equipe_avant-remplacement_" + stamp(t0) + ".ostrel")));
}

TEST_F(Partage, les_fichiers_temporaires_abandonnes_partent_a_l_ouverture_et_seulement_eux) {
  const std::string mort = ".99999999-abcd0123.tmp";  // no process has that number
  const std::string vivant = "." + std::to_string(::getpid()) + "-abcd0123.tmp";
  struct Cas {
    fs::path chemin;
    std::time_t age;
    bool retire;
  };
  const Cas cas[] = {
      {dossier / ("equipe.ostrel" + mort), 7200, true},
      {dossier / ("equipe.ostrel.verrou" + mort), 7200, true},
      {dossier / ("equipe (conflit - version de lea - 2025-03-05 14h00m00).ostrel" + mort), 7200, true},
      {sauvegardes / ("equipe_2025-03-05_14.ostrel" + mort), 7200, true},
      {dossier / ("equipe.ostrel" + std::string(".99999999-abcd0124.tmp")), 60, false},  // a colleague may write it now
      {dossier / ("equipe.ostrel" + vivant), 7200, false},                               // its writer runs
      {dossier / ("autre.ostrel" + mort), 7200, false},                                  // another planning's
      {dossier / "equipe.ostrel.tmp", 7200, false},                                      // not of our naming
      {dossier / ("equipe.ostrel.99999999-ABCD0123.tmp"), 7200, false},
  };
  for (const auto& c : cas) {
    ecrire_fichier(c.chemin, "reste");
    vieillir(c.chemin, c.age);
  }
  dialogues.repondre(planning);
  ASSERT_TRUE(appeler("ouvrir"));
  for (const auto& c : cas) EXPECT_EQ(fs::exists(c.chemin), !c.retire) << c.chemin.filename();
  EXPECT_EQ(processus_du_temporaire("equipe.ostrel.4242-abcdefgh.tmp"), 4242);
  EXPECT_EQ(processus_du_temporaire(".4242-abcdefgh.tmp"), std::nullopt);
}

TEST_F(Partage, le_verrou_est_ecrit_entier_ou_pas_du_tout) {
  MontageTmpfs disque(tmp / "petit", "size=64k");
  if (!disque.monte()) GTEST_SKIP() << "montage refusé ici";
  const fs::path p = tmp / "petit" / "equipe.ostrel";
  ecrire_fichier(p, "v0");
  ecrire_fichier(avec_suffixe(p, ".verrou"), "marc@PC-2 (processus 20)");
  // The disk fills up: the lock cannot be written.
  {
    std::ofstream plein(tmp / "petit" / "plein", std::ios::binary);
    const std::string bloc(4096, 'x');
    for (int i = 0; i < 64 && plein; ++i) plein << bloc;
  }
  EXPECT_EQ(prendre_verrou(p, "lea@PC-1 (processus 10)"), "marc@PC-2 (processus 20)");
  EXPECT_EQ(lire_fichier(avec_suffixe(p, ".verrou")), "marc@PC-2 (processus 20)") << "jamais vidé par une écriture manquée";
  EXPECT_EQ(temporaires_dans(tmp / "petit"), std::vector<std::string>{});
}

TEST_F(Partage, enregistrer_sous_refuse_un_nom_dont_les_copies_depasseraient_255_octets) {
  const std::size_t permis = radical_maximal();
  struct Cas {
    std::string radical;
    std::string refus;  // empty: accepted
  };
  const Cas cas[] = {
      {std::string(permis, 'a'), ""},
      {std::string(permis + 1, 'a'), "retirez-en 1 caractère "},
      {std::string(230, 'b'), "retirez-en " + std::to_string(230 - permis) + " caractères "},
      {[] { std::string s; for (int i = 0; i < 70; ++i) s += "é"; return s; }(), "retirez-en 1 caractère "},
  };
  for (const auto& c : cas) {
    dialogues.repondre(dossier / (c.radical + ".ostrel"));
    const auto r = appeler("enregistrer_sous", {{"contenu", "v1"}, {"nomPropose", "x"}});
    if (c.refus.empty()) {
      ASSERT_TRUE(r) << r.error();
      // Every name made from it can be written: a save, its copies, and a conflict copy.
      ASSERT_TRUE(enregistrer("v2", "2025-03-05_15"));
      ecrire_fichier(dossier / (c.radical + ".ostrel"), "d'un collègue");
      const auto conflit = enregistrer("v3");
      ASSERT_TRUE(conflit && conflit->is_object()) << en_texte(conflit);
      EXPECT_LE((*conflit)["copie"].get<std::string>().size() + 21, 255u);
      EXPECT_EQ(lire_fichier(dossier / (*conflit)["copie"].get<std::string>()), "v3");
    } else {
      ASSERT_FALSE(r) << c.radical.size();
      EXPECT_NE(r.error().find(c.refus), std::string::npos) << r.error();
      EXPECT_FALSE(fs::exists(dossier / (c.radical + ".ostrel")));
    }
  }
}

TEST_F(Partage, un_planning_en_lecture_seule_le_dit_a_l_ouverture_et_n_est_jamais_ecrit) {
  OSTREL_SI_POSSIBLE(droits, "les droits des fichiers ne sont pas gardés");
  // As root, the mode says it; as another user, the system does (0644 owned by root).
  struct Cas {
    mode_t mode;
    std::optional<uid_t> utilisateur;
  };
  const Cas cas[] = {{0444, std::nullopt}, {0644, 65534}};
  fs::permissions(tmp.chemin(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
  for (const auto& c : cas) {
    fs::remove_all(dossier);
    ecrire_fichier(planning, "v0");
    ::chmod(dossier.c_str(), 0777);
    ::chmod(planning.c_str(), c.mode);
    if (c.utilisateur) {
      // A FUSE mount lets no other user in: nothing to see there.
      const pid_t fils = ::fork();
      if (fils == 0) ::_exit(::setuid(*c.utilisateur) == 0 && ::access(planning.c_str(), R_OK) == 0 ? 0 : 1);
      int statut = 0;
      ::waitpid(fils, &statut, 0);
      if (WEXITSTATUS(statut) != 0) {
        std::cout << "cas de l'utilisateur " << *c.utilisateur << " passé : ce dossier lui est fermé\n";
        continue;
      }
    }
    AutreInstance instance(tmp / "utilisateur", c.utilisateur);
    const Json ouvert = Json::parse(instance.ouvrir(planning));
    EXPECT_EQ(ouvert["lectureSeule"], true) << std::oct << c.mode;
    EXPECT_EQ(ouvert["contenu"], "v0");
    const std::string refus = instance.enregistrer("v1");
    EXPECT_NE(refus.find("est en lecture seule ici"), std::string::npos) << refus;
    EXPECT_EQ(lire_fichier(planning), "v0");
    EXPECT_EQ(noms_dans(dossier), std::vector<std::string>{"equipe.ostrel"}) << "rien n'est écrit à côté";
    // Save as stays possible.
    EXPECT_EQ(instance.appeler("enregistrer_sous", {{"contenu", "v1"}, {"nomPropose", "x"}}, dossier / "copie.ostrel"),
              "\"copie.ostrel\"");
    EXPECT_EQ(lire_fichier(dossier / "copie.ostrel"), "v1");
  }
}

TEST_F(Partage, une_lecture_coupee_ou_absente_un_instant_est_reprise_avant_d_etre_montree) {
  // As another client of a share may see a file just replaced: the new bytes cut at the old
  // size, then, a moment later, the whole of it.
  const std::string entier = R"({"format":"ostrel","nom":"Atelier","taches":[]})";
  ecrire_fichier(planning, entier.substr(0, 20));
  EXPECT_TRUE(semble_tronque(lire_fichier(planning)));
  EXPECT_FALSE(semble_tronque(entier));
  EXPECT_FALSE(semble_tronque("version 1")) << "ce qui ne commence pas comme un planning est rendu tel quel";
  std::thread collegue([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ecrire_fichier(planning, entier);
  });
  dialogues.repondre(planning);
  const auto ouvert = appeler("ouvrir");
  collegue.join();
  ASSERT_TRUE(ouvert) << ouvert.error();
  EXPECT_EQ((*ouvert)["contenu"], entier) << "jamais la lecture coupée";
  // What the page got is the base of the next save: the whole version, not the cut one.
  ASSERT_TRUE(appeler("confirmer_ouverture", {{"demonstration", false}}));
  EXPECT_EQ(en_texte(enregistrer("v2")), "\"equipe.ostrel\"");

  // Missing for an instant, as during a rename on an SFTP share.
  fs::rename(planning, dossier / "ailleurs");
  std::thread retour([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    fs::rename(dossier / "ailleurs", planning);
  });
  const auto lu = lire_planning_stable(planning);
  retour.join();
  ASSERT_TRUE(lu) << erreur_systeme(lu.error());
  EXPECT_EQ(*lu, "v2");
}
