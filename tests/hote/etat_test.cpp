/*
 * Checks what the host does when its window is asked to close, when the page sends `quitter`, and
 * when the page asks for the demonstrations folder. The first tests drive the decision on a bare
 * Etat, without window or disk; the later ones build an HoteEssai, whose real lock file and
 * recording window show the effects. Requests arrive either through fermeture_acceptee, which
 * answers whether the window may close, or through a command found in the Pont and executed. The
 * state carried between calls is etat: fermeture_demandee makes a second request differ from the
 * first, and fichier_courant decides whether there is a lock to release.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "etat.hpp"
#include "fichiers.hpp"
#include "hote.hpp"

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
  // Called for its effect on the state: without fermeture_demandee set here, the next call would
  // count as a first request and emit the event again.
  demande_de_fermeture(etat);
  const auto deuxieme = demande_de_fermeture(etat);
  EXPECT_EQ(deuxieme.action, Fermeture::fermer);
  // ASSERT and not EXPECT, because the next line dereferences the optional.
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

TEST(Fermeture, sans_page_pour_entendre_l_evenement_la_premiere_demande_ferme_aussitot) {
  struct Cas {
    bool deja_demandee;
    bool page_presente;
    Fermeture attendue;
  };
  // With a request already made or no page present the window closes; the event goes out in the
  // one remaining case, a first request with a page to hear it.
  const Cas cas[] = {
      {false, true, Fermeture::emettre_evenement},
      {false, false, Fermeture::fermer},
      {true, true, Fermeture::fermer},
      {true, false, Fermeture::fermer},
  };
  for (const auto& c : cas) {
    Etat etat;
    etat.fichier_courant = "/tmp/equipe.ostrel";
    etat.fermeture_demandee = c.deja_demandee;
    const auto decision = demande_de_fermeture(etat, c.page_presente);
    // A failure prints the two flags run together: `truefalse` is the row with a request already
    // made and no page.
    EXPECT_EQ(decision.action, c.attendue) << c.deja_demandee << c.page_presente;
    EXPECT_TRUE(etat.fermeture_demandee);
    // The file is held either by the decision or by the state, never by both: closing hands it
    // over, emitting leaves it current.
    EXPECT_EQ(decision.fichier_a_liberer.has_value(), c.attendue == Fermeture::fermer);
    EXPECT_EQ(etat.fichier_courant.has_value(), c.attendue == Fermeture::emettre_evenement);
  }
}

namespace {

// A window that remembers what it was asked to do.
class FenetreTemoin final : public plateforme::Fenetre {
 public:
  std::expected<void, std::string> plein_ecran(bool) override { return {}; }
  void emettre(std::string_view evenement) override { evenements.emplace_back(evenement); }
  // Records the code instead of ending the process, so a test can still look at the lock after
  // `quitter`.
  void terminer(int code) override { codes.push_back(code); }
  void ajouter_aux_fichiers_recents(const std::filesystem::path&, std::string_view) override {}
  std::vector<std::string> evenements;
  std::vector<int> codes;
};

class SansDialogue final : public plateforme::Dialogues {
 public:
  std::optional<std::filesystem::path> demander(const plateforme::DemandeDialogue&) override {
    ADD_FAILURE() << "dialogue inattendu";
    return std::nullopt;
  }
};

// A host holding `planning` as its current file, with this instance's lock beside it.
struct HoteEssai {
  explicit HoteEssai(const std::filesystem::path& dossier) : planning(dossier / "équipe.ostrel") {
    std::ofstream(planning) << "{}";
    // Taken under this process's own identity, the one the host releases with; under another text
    // the lock would stay, as the last block of the `quitter` test shows.
    prendre_verrou(planning, identite_poste());
    hote.etat.fichier_courant = planning;
    ajouter_commandes_application(pont, hote);
  }
  bool verrouille() const { return std::filesystem::exists(planning.string() + ".verrou"); }
  Resultat appeler(const char* commande) {
    auto c = pont.verifier(Json{{"commande", commande}});
    if (!c) return std::unexpected(c.error());
    return (*c)->executer(Json::object());
  }

  std::filesystem::path planning;
  FenetreTemoin fenetre;
  SansDialogue dialogues;
  // Built from dialogues and fenetre, so it is declared after them: members are initialised in
  // order of declaration and destroyed in reverse.
  Hote hote{{}, {}, dialogues, fenetre};
  Pont pont;
};

std::filesystem::path dossier_neuf(const char* nom) {
  const auto dossier = std::filesystem::temp_directory_path() / (std::string("ostrel-etat-") + nom);
  // Removes what an earlier run may have left, for instance when an ASSERT stopped a test before
  // its own clean-up. The name is fixed, so tests that run at once need different values of `nom`.
  std::filesystem::remove_all(dossier);
  std::filesystem::create_directories(dossier);
  return dossier;
}

}  // namespace

TEST(Fermeture, la_premiere_demande_garde_le_verrou_la_deuxieme_le_libere_et_ferme) {
  const auto dossier = dossier_neuf("fermeture");
  HoteEssai essai(dossier);
  EXPECT_FALSE(fermeture_acceptee(essai.hote));
  EXPECT_EQ(essai.fenetre.evenements, std::vector<std::string>{"ostrel://fermeture"});
  EXPECT_TRUE(essai.verrouille());
  EXPECT_TRUE(fermeture_acceptee(essai.hote));
  EXPECT_EQ(essai.fenetre.evenements.size(), 1u) << "la deuxième demande ne repasse pas par la page";
  EXPECT_FALSE(essai.verrouille());
  EXPECT_TRUE(essai.fenetre.codes.empty()) << "c'est la fenêtre qui se ferme, le processus finit avec elle";
  std::filesystem::remove_all(dossier);
}

TEST(Fermeture, une_page_disparue_ne_retient_pas_la_fenetre_et_le_verrou_est_libere) {
  const auto dossier = dossier_neuf("sans-page");
  HoteEssai essai(dossier);
  EXPECT_TRUE(fermeture_acceptee(essai.hote, /*page_presente=*/false));
  EXPECT_TRUE(essai.fenetre.evenements.empty());
  EXPECT_FALSE(essai.verrouille());
  std::filesystem::remove_all(dossier);
}

TEST(Fermeture, quitter_libere_le_verrou_du_poste_et_termine_avec_le_code_0) {
  const auto dossier = dossier_neuf("quitter");
  {
    HoteEssai essai(dossier);
    ASSERT_TRUE(essai.appeler("quitter"));
    EXPECT_FALSE(essai.verrouille());
    EXPECT_EQ(essai.fenetre.codes, std::vector<int>{0});
    EXPECT_FALSE(essai.hote.etat.fichier_courant);
  }
  {
    // Sans fichier courant, aucun verrou n'est touché, pas même celui d'un planning ouvert avant.
    HoteEssai essai(dossier);
    essai.hote.etat.fichier_courant.reset();
    ASSERT_TRUE(essai.appeler("quitter"));
    EXPECT_TRUE(essai.verrouille());
    EXPECT_EQ(essai.fenetre.codes, std::vector<int>{0});
  }
  {
    // Un verrou repris entre-temps par un autre poste reste le sien.
    HoteEssai essai(dossier);
    prendre_verrou(essai.planning, "claire@atelier (processus 7)");
    ASSERT_TRUE(essai.appeler("quitter"));
    EXPECT_TRUE(essai.verrouille());
  }
  std::filesystem::remove_all(dossier);
}

TEST(Demonstrations, la_page_apprend_le_dossier_des_demonstrations_ou_null_quand_il_est_inconnu) {
  const auto dossier = dossier_neuf("demonstrations");
  HoteEssai essai(dossier);
  EXPECT_EQ(essai.appeler("dossier_demonstrations"), Json(nullptr));
  // Changed after the commands were registered, and the answer follows: the command looks at the
  // host's folders when it is called.
  essai.hote.dossiers.executable = dossier / "démos";
  EXPECT_EQ(essai.appeler("dossier_demonstrations"), Json((dossier / "démos").string()));
  // A folder name that is not UTF-8 still reaches the page as text.
  essai.hote.dossiers.executable = dossier / "d\xe9mos";
  EXPECT_EQ(essai.appeler("dossier_demonstrations"), Json((dossier / "d\xef\xbf\xbdmos").string()));
  std::filesystem::remove_all(dossier);
}
