// Two instances saving one planning on a shared drive, each having opened it, with a third one
// reading it: every save either goes through or reports a conflict (never a failure), every
// read finds one whole version, the planning's and its copies', and each writer's last
// version is in the planning or in its conflict copy.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <thread>

#include "banc_fichiers.hpp"
#include "fichiers.hpp"
#include "versions.hpp"

using namespace ostrel;
using namespace ostrel::essai;

namespace {

using Horloge = std::chrono::steady_clock;
constexpr int SAUVEGARDES_MINIMUM = 20;

// Stamps that both writers go through in the same order, so that they race for each copy.
std::string horodatage(int n) {
  char texte[16];
  // A month counts 28 days here, so each date made exists. For n = 700: 700 / 24 = 29 days, 29 /
  // 28 = 1 gives month 02, 29 % 28 = 1 gives day 02, 700 % 24 = 4 gives the hour: "2025-02-02_04",
  // 13 characters and the final NUL in the 16 bytes.
  std::snprintf(texte, sizeof texte, "2025-%02d-%02d_%02d", 1 + (n / 24 / 28) % 12, 1 + (n / 24) % 28, n % 24);
  return texte;
}

class DeuxInstances : public BancFichiers {
 protected:
  // A writer process, an instance of its own: opens the planning, saves in a loop until `fin`,
  // then says "<author> <saves> <failures> <conflicts> <last version> <first failure>\t<where it is>".
  pid_t lancer_ecrivain(char auteur, const fs::path& planning, Horloge::time_point fin, int sortie) {
    const pid_t fils = ::fork();
    if (fils != 0) return fils;
    dialogues.repondre(planning);
    if (!appeler("ouvrir") || !appeler("confirmer_ouverture", {{"demonstration", false}})) ::_exit(3);
    int enregistrements = 0, echecs = 0, conflits = 0, occupes = 0, derniere = -1;
    std::string premier_echec, ou = planning.filename().string();
    // At least SAUVEGARDES_MINIMUM saves, however slow the drive.
    for (int n = 0; Horloge::now() < fin || n < SAUVEGARDES_MINIMUM; ++n) {
      const Json arguments = {{"contenu", version_signee(auteur, n)}, {"horodatage", horodatage(n / 3)}};
      const auto r = pont.verifier({{"commande", "enregistrer"}, {"arguments", arguments}}).value()->executer(arguments);
      ++enregistrements;
      // On an SMB share a reader holding the file open makes the rename fail: said as such,
      // nothing written, and tried again at the next save.
      if (!r && r.error().find("utilisé par un autre programme") != std::string::npos) ++occupes;
      else if (!r && echecs++ == 0) premier_echec = r.error();
      if (r) derniere = n;
      if (r && r->is_object()) {
        ++conflits;
        ou = (*r)["copie"].get<std::string>();
      }
    }
    enregistrements -= occupes;
    const std::string bilan = std::string(1, auteur) + " " + std::to_string(enregistrements) + " " + std::to_string(echecs) + " " +
                              std::to_string(conflits) + " " + std::to_string(derniere) + " " + std::to_string(occupes) +
                              " " + premier_echec + "\t" +
                              ou + "\n";
    if (::write(sortie, bilan.data(), bilan.size()) != static_cast<ssize_t>(bilan.size())) ::_exit(2);
    ::_exit(0);
  }
};

}  // namespace

TEST_F(DeuxInstances, enregistrent_le_meme_planning_en_boucle_sans_echec_ni_lecture_dechiree) {
  const fs::path planning = tmp / "partage" / "equipe.ostrel";
  ecrire_fichier(planning, version_signee('0', 0));

  int tuyau[2];
  ASSERT_EQ(::pipe(tuyau), 0);
  // OSTREL_DEUX_INSTANCES_S sets how long they race (the bench runs a minute).
  const char* secondes = std::getenv("OSTREL_DEUX_INSTANCES_S");
  const int duree_ms = secondes && std::atoi(secondes) > 0 ? std::atoi(secondes) * 1000 : 2500;
  const auto fin = Horloge::now() + std::chrono::milliseconds(duree_ms);
  const pid_t ecrivains[] = {lancer_ecrivain('A', planning, fin, tuyau[1]), lancer_ecrivain('B', planning, fin, tuyau[1])};
  ::close(tuyau[1]);
  for (const pid_t e : ecrivains) ASSERT_GT(e, 0);

  // The reader: this process, while the writers run, reading as the host reads a planning
  // (a file missing for an instant during a rename on a share is looked for again).
  int lectures = 0, dechirees = 0, illisibles = 0;
  std::string exemple;
  while (Horloge::now() < fin) {
    auto lu = lire_planning_stable(planning, {4, std::chrono::milliseconds(50)});
    ++lectures;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (!lu) {
      if (illisibles++ == 0) exemple = erreur_systeme(lu.error());
    } else if (!version_entiere(*lu)) {
      if (dechirees++ == 0) exemple = lu->substr(0, 40) + "… (" + std::to_string(lu->size()) + " octets)";
    }
  }
  std::string bilans;
  char morceau[512];
  for (ssize_t n; (n = ::read(tuyau[0], morceau, sizeof morceau)) > 0;) bilans.append(morceau, static_cast<std::size_t>(n));
  ::close(tuyau[0]);
  for (const pid_t e : ecrivains) {
    int statut = 0;
    ASSERT_EQ(::waitpid(e, &statut, 0), e);
    EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0);
  }

  EXPECT_EQ(dechirees, 0) << "sur " << lectures << " lectures ; " << exemple;
  EXPECT_EQ(illisibles, 0) << "sur " << lectures << " lectures ; " << exemple;
  int ecrivains_vus = 0, enregistrements_en_tout = 0, echecs_en_tout = 0, conflits_en_tout = 0, occupes_en_tout = 0;
  for (std::size_t debut = 0, fin_ligne; (fin_ligne = bilans.find('\n', debut)) != std::string::npos; debut = fin_ligne + 1) {
    int enregistrements = 0, echecs = 0, conflits = 0, derniere = 0, occupes = 0, lus = 0;
    char auteur = 0;
    ASSERT_EQ(std::sscanf(bilans.c_str() + debut, "%c %d %d %d %d %d %n", &auteur, &enregistrements, &echecs, &conflits,
                          &derniere, &occupes, &lus),
              6);
    occupes_en_tout += occupes;
    const std::string ligne = bilans.substr(debut, fin_ligne - debut);
    const std::string ou = ligne.substr(ligne.find('\t') + 1);
    enregistrements_en_tout += enregistrements;
    echecs_en_tout += echecs;
    conflits_en_tout += conflits;
    EXPECT_EQ(echecs, 0) << "sur " << enregistrements << " : " << ligne.substr(lus, ligne.find('\t') - lus);
    EXPECT_GE(enregistrements + occupes, SAUVEGARDES_MINIMUM);
    // Nothing of a writer is lost: its last version is where its last save said.
    EXPECT_TRUE(lire_fichier(planning.parent_path() / ou) == version_signee(auteur, derniere)) << auteur << " : " << ou;
    ++ecrivains_vus;
  }
  EXPECT_EQ(ecrivains_vus, 2);
  std::cout << "deux instances pendant " << duree_ms / 1000.0 << " s : " << enregistrements_en_tout << " enregistrements, "
            << conflits_en_tout << " en conflit, " << occupes_en_tout << " refusés (fichier utilisé), " << echecs_en_tout
            << " échecs ; " << lectures << " lectures, " << dechirees << " déchirées\n";
  EXPECT_GT(lectures, 10);

  ASSERT_TRUE(version_entiere(lire_fichier(planning)));
  const fs::path copies = tmp / "partage" / "equipe.ostrel.sauvegardes";
  std::size_t vues = 0;
  for (const auto& nom : noms_dans(copies)) {
    EXPECT_TRUE(version_entiere(lire_fichier(copies / nom))) << nom;
    ++vues;
  }
  EXPECT_GE(vues, 2u) << "au moins la copie du jour et celle de l'heure du premier enregistrement";
  EXPECT_GT(conflits_en_tout, 0) << "deux instances qui écrivent en même temps se voient";
  EXPECT_EQ(temporaires_dans(tmp / "partage"), std::vector<std::string>{});
  EXPECT_EQ(temporaires_dans(copies), std::vector<std::string>{});
}
