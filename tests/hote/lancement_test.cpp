// The planning named on the command line, and where an installed program finds its
// demonstrations.
#include "banc_fichiers.hpp"
#include "fichiers.hpp"
#include "dossiers.hpp"
#include "lancement.hpp"
#include "ligne_de_commande.hpp"

using namespace ostrel;
using namespace ostrel::essai;

namespace {

// Checks how the words of a command line become a planning to open, and which folder the
// demonstrations are looked for in. Two helpers, one for the file alone and one for the options,
// turn lists of strings into the writable character arrays the parsers take. The fixture skips
// that parsing and puts a path straight into the host's state, where "ouvrir_demande" picks it up;
// the planning then waits for "confirmer_ouverture", as after a dialog.
std::optional<fs::path> fichier_de(std::vector<std::string> mots) {
  std::vector<char*> arguments;
  // The pointers lead into the strings of mots, the function's own copy, so mots must not grow or
  // shrink until the parser has returned.
  for (auto& mot : mots) arguments.push_back(mot.data());
  return fichier_en_argument(arguments, "/home/lea/Bureau");
}

class OuvertureDemandee : public BancFichiers {
 protected:
  // Members are initialised before the constructor's body runs, so atelier already has its path
  // here although it is declared below.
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
  // A relative name is joined to the working folder and tidied: "../Équipe/./b.ostrel" from
  // /home/lea/Bureau gives /home/lea/Équipe/b.ostrel. Empty words are passed over, a second file
  // is ignored, and after "--" even a word with a leading dash is a file.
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
    // The brackets keep an empty argument visible when a case fails.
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
  // Reading moves the path from the request to the pending opening. The request is used up, which
  // is why the second call below answers null instead of replacing what is pending.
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
  // Unlike "rouvrir_dernier", which answers null for a file that has gone, a file named by the
  // user and not found is reported as an error. A folder fails the same way.
  const std::pair<fs::path, std::string> cas[] = {
      {tmp / "absent.ostrel", "lecture impossible : "},
      {tmp / "equipe", "lecture impossible : "},
      // Opened, then refused at the first read (the memory of a process, at address 0).
      {"/proc/self/mem", "lecture impossible : Input/output error"},
  };
  for (const auto& [chemin, debut] : cas) {
    demander(chemin);
    const auto fichier = appeler("ouvrir_demande");
    ASSERT_FALSE(fichier) << chemin;
    EXPECT_TRUE(fichier.error().starts_with(debut)) << fichier.error();
    EXPECT_FALSE(hote.etat.ouverture_en_attente) << chemin;
  }
  // Neither byte can occur in UTF-8, so the file is read but its text is refused.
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
  // The share folder counts when it lies beside the program's folder. "construction" has one
  // inside itself instead, so the answer is that folder, as for "opt", which has none.
  EXPECT_EQ(dossier_des_demonstrations(tmp / "usr" / "bin"), tmp / "usr" / "share" / "ostrel" / "demonstrations");
  EXPECT_EQ(dossier_des_demonstrations(tmp / "opt" / "bin"), tmp / "opt" / "bin") << "installé sans ses démonstrations";
  EXPECT_EQ(dossier_des_demonstrations(tmp / "construction"), tmp / "construction") << "l'arbre de construction";
}

TEST(Demonstrations, le_programme_lance_les_cherche_dans_son_propre_dossier) {
  // This test program runs from the build tree, which has no <prefix>/bin layout.
  const auto dossiers = dossiers_du_systeme();
  ASSERT_TRUE(dossiers.executable);
  EXPECT_EQ(*dossiers.executable, fs::canonical(OSTREL_DOSSIER_DES_ESSAIS));
  const fs::path sources = fs::path(OSTREL_RACINE_INTERFACE).parent_path() / "demonstrations";
  // The demonstrations must lie directly beside the program, since a build tree makes the lookup
  // fall back to the program's own folder.
  for (const auto& demonstration : fs::directory_iterator(sources))
    EXPECT_TRUE(fs::is_regular_file(*dossiers.executable / demonstration.path().filename())) << demonstration.path();
}

namespace {

struct Lu {
  LigneDeCommande ligne;
  std::vector<std::string> restants;
};

Lu lire_options(std::vector<std::string> mots) {
  // The program's name goes in first, as main receives it. Inserting after the pointers were taken
  // would leave them dangling.
  mots.insert(mots.begin(), "ostrel");
  std::vector<char*> arguments;
  for (auto& mot : mots) arguments.push_back(mot.data());
  // The closing null follows the convention for argv; argc is counted from mots and leaves it out.
  arguments.push_back(nullptr);
  int argc = static_cast<int>(mots.size());
  char** argv = arguments.data();
  // The parser takes the options it knows out of argc and argv in place, so the loop below must
  // run after it to see what is left.
  Lu lu{lire_ligne_de_commande(argc, argv, nullptr), {}};
  for (int i = 1; i < argc; ++i) lu.restants.emplace_back(argv[i]);
  return lu;
}

}  // namespace

TEST(Lancement, les_options_se_lisent_et_laissent_le_fichier_a_ouvrir) {
  using Action = LigneDeCommande::Action;
  struct Cas {
    std::vector<std::string> arguments;
    Action action;
    bool automatisation;
    std::vector<std::string> restants;
  };
  // "--" stays among the remaining words: the search for the file still needs it to accept
  // "-tiret.ostrel". An option is also recognised after the file, as with "a.ostrel" then
  // "--version".
  const Cas cas[] = {
      {{}, Action::lancer, false, {}},
      {{"Atelier.ostrel"}, Action::lancer, false, {"Atelier.ostrel"}},
      {{"--automation", "/srv/a.ostrel"}, Action::lancer, true, {"/srv/a.ostrel"}},
      {{"--version"}, Action::version, false, {}},
      {{"a.ostrel", "--version"}, Action::version, false, {"a.ostrel"}},
      {{"--", "-tiret.ostrel"}, Action::lancer, false, {"--", "-tiret.ostrel"}},
      {{"--inconnue"}, Action::erreur, false, {"--inconnue"}},
      {{"-z", "a.ostrel"}, Action::erreur, false, {"-z", "a.ostrel"}},
  };
  for (const auto& c : cas) {
    std::string nom;
    for (const auto& a : c.arguments) nom += "[" + a + "]";
    const auto lu = lire_options(c.arguments);
    EXPECT_EQ(lu.ligne.action, c.action) << nom;
    EXPECT_EQ(lu.ligne.automatisation, c.automatisation) << nom;
    // After an error the program has no file to open, so the remaining words are not compared.
    if (c.action != Action::erreur) {
      EXPECT_EQ(lu.restants, c.restants) << nom;
    }
    if (c.action == Action::version) {
      EXPECT_EQ(lu.ligne.texte, "Ostrel' 2.1.0\n") << nom;
    }
    if (c.action == Action::erreur) {
      EXPECT_TRUE(lu.ligne.texte.starts_with("ostrel: ")) << lu.ligne.texte;
      EXPECT_NE(lu.ligne.texte.find(c.arguments.front()), std::string::npos) << lu.ligne.texte;
      // The first line break must also be the last character, which proves there is exactly one
      // line.
      EXPECT_EQ(lu.ligne.texte.find('\n'), lu.ligne.texte.size() - 1) << "une seule ligne : " << lu.ligne.texte;
    }
  }
}
