// An instance killed (kill -9) at any moment of its automatic saves of a 5 MiB planning: the
// planning and every backup copy read back as one whole version, and the next instance takes
// the lock over. OSTREL_COUPURES sets the number of kills (the bench runs 1 000).
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <set>
#include <thread>

#include "banc_fichiers.hpp"
#include "fichiers.hpp"

using namespace ostrel;
using namespace ostrel::essai;

namespace {

constexpr std::size_t CINQ_MIO = 5u * 1024 * 1024;

// One stamp per save, an hour apart: each save makes its hourly copy, a new day its daily
// one, and the oldest hourly copies are pruned.
std::string horodatage(int n) {
  char texte[32];
  std::snprintf(texte, sizeof texte, "2025-%02d-%02d_%02d", 1 + (n / 24 / 28) % 12, 1 + (n / 24) % 28, n % 24);
  return texte;
}

int coupures_demandees(int par_defaut) {
  const char* texte = std::getenv("OSTREL_COUPURES");
  const int n = texte ? std::atoi(texte) : 0;
  return n > 0 ? n : par_defaut;
}

class Coupures : public BancFichiers {
 protected:
  // In the child: runs a command, or leaves with `code` (a failure the parent reports).
  Json executer_ou_sortir(const std::string& nom, const Json& arguments, int code) {
    auto commande = pont.verifier({{"commande", nom}, {"arguments", arguments}});
    if (!commande) ::_exit(code);
    auto r = (*commande)->executer(arguments);
    if (!r) ::_exit(code);
    return *r;
  }

  // What the parent finds after a kill, checked on every file: the planning always, each copy
  // once (a copy is never rewritten).
  void verifier_fichiers(int essai) {
    const std::string contenu = lire_fichier(planning);
    ASSERT_TRUE(version_entiere(contenu)) << "essai " << essai << " : planning de " << contenu.size() << " octets mêlés";
    for (const auto& nom : fs::exists(copies) ? noms_dans(copies) : std::vector<std::string>{}) {
      if (nom.ends_with(".tmp")) {
        // What the killed instance was writing: it never has a copy's name. Removed here, or
        // a thousand of them would fill the drive.
        ASSERT_EQ(retirer(copies / nom), 0);
        ++temporaires_laisses;
        continue;
      }
      if (!deja_vues.insert(nom).second) continue;
      const std::string copie = lire_fichier(copies / nom);
      ASSERT_TRUE(version_entiere(copie)) << "essai " << essai << " : copie " << nom << " de " << copie.size() << " octets";
    }
    for (const auto& nom : temporaires_dans(planning.parent_path())) {
      ASSERT_EQ(retirer(planning.parent_path() / nom), 0);
      ++temporaires_laisses;
    }
  }

  fs::path planning = tmp / "partage" / "equipe.ostrel";
  fs::path copies = tmp / "partage" / "equipe.ostrel.sauvegardes";
  std::set<std::string> deja_vues;
  int temporaires_laisses = 0;
};

}  // namespace

TEST_F(Coupures, une_instance_tuee_pendant_ses_enregistrements_laisse_des_fichiers_entiers_et_un_verrou_a_reprendre) {
  const int essais = coupures_demandees(40);
  ecrire_fichier(planning, version_signee('0', 0, CINQ_MIO));
  const unsigned graine = std::random_device{}();
  std::mt19937 hasard(graine);
  std::uniform_int_distribution<int> avant(0, 2);
  std::uniform_real_distribution<double> part(0.0, 1.0);
  int enregistrements = 0;  // saves finished by all the killed instances
  int verrous_d_un_mort = 0;
  auto pas = std::chrono::steady_clock::duration::zero();

  for (int essai = 0; essai < essais; ++essai) {
    const int premier = enregistrements + 1;
    // 'o': opened, lock taken and checked; '.': one save finished.
    FilsAEtapes fils([&](const std::function<void()>& etape) {
      dialogues.repondre(planning);
      executer_ou_sortir("ouvrir", Json::object(), 3);
      executer_ou_sortir("confirmer_ouverture", {{"demonstration", false}}, 4);
      // The lock is this instance's, whoever held it: the killed one, or nobody when it died
      // while writing the lock itself.
      if (lire_texte(avec_suffixe(planning, ".verrou"), LIMITE_VERROU).value_or("") != identite_poste()) ::_exit(5);
      etape();
      for (int n = premier;; ++n) {
        executer_ou_sortir("enregistrer", {{"contenu", version_signee('a' + n % 26, n, CINQ_MIO)}, {"horodatage", horodatage(n)}}, 6);
        etape();
      }
    });
    ASSERT_TRUE(fils.attendre_etape(std::chrono::seconds(60))) << "essai " << essai << " : l'ouverture a échoué ou bloque";
    // Kill within the opening's last moments, within a save, or between two.
    const int attendus = avant(hasard);
    for (int i = 0; i < attendus; ++i) {
      ASSERT_TRUE(fils.attendre_etape(std::chrono::seconds(60))) << "essai " << essai << " : un enregistrement a échoué ou bloque";
      pas = fils.derniere_etape();
    }
    const double f = part(hasard);
    if (pas != pas.zero())
      std::this_thread::sleep_for(std::chrono::duration_cast<std::chrono::microseconds>(pas * f));
    const int statut = fils.tuer();
    ASSERT_TRUE(WIFSIGNALED(statut)) << "essai " << essai << " : le fils est sorti avec " << WEXITSTATUS(statut);
    enregistrements += fils.etapes() - 1;

    std::error_code ignoree;
    verrous_d_un_mort += fs::file_size(avec_suffixe(planning, ".verrou"), ignoree) > 0 ? 1 : 0;
    verifier_fichiers(essai);
    if (HasFatalFailure()) return;
  }

  // This process takes the lock over from the last killed instance and saves.
  ouvrir_et_confirmer(planning);
  EXPECT_EQ(lire_fichier(avec_suffixe(planning, ".verrou")), identite_poste());
  const std::string finale = version_signee('z', enregistrements + 1, CINQ_MIO);
  EXPECT_TRUE(appeler("enregistrer", {{"contenu", finale}, {"horodatage", horodatage(enregistrements + 1)}}));
  EXPECT_EQ(lire_fichier(planning), finale);
  verifier_fichiers(essais);

  std::cout << essais << " instances tuées (graine " << graine << ") après " << enregistrements
            << " enregistrements finis de 5 Mio ; " << temporaires_laisses << " fichiers temporaires laissés par une écriture coupée ; "
            << deja_vues.size() << " copies vérifiées ; " << verrous_d_un_mort << " verrous laissés par un mort repris\n";
  // Kills did land inside writes, and saves did complete between them.
  EXPECT_GT(temporaires_laisses, 0) << "graine " << graine;
  EXPECT_GT(enregistrements, 0) << "graine " << graine;
}
