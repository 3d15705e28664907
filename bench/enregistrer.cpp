// What a save costs beyond the write itself: `enregistrer` of a 20 MiB planning (backup
// checks, temporary file, flush, rename, folder flush) against a bare write + fsync + rename
// of the same bytes in the same folder. Medians of interleaved runs.
//
//   bench_enregistrer [folder]     (default: a fresh folder under the temporary directory)
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fichiers.hpp"
#include "hote.hpp"

namespace fs = std::filesystem;
using namespace ostrel;

namespace {

constexpr int ESSAIS = 11;

class SansDialogue final : public plateforme::Dialogues {
 public:
  std::optional<fs::path> demander(const plateforme::DemandeDialogue&) override { return std::nullopt; }
};
class SansFenetre final : public plateforme::Fenetre {
 public:
  std::expected<void, std::string> plein_ecran(bool) override { return {}; }
  void emettre(std::string_view) override {}
  void terminer(int) override {}
};

// A planning-like text of exactly `taille` bytes.
std::string planning_de(std::size_t taille) {
  std::string texte = R"({"format":"ostrel","version":3,"nom":"Banc","taches":[)";
  for (int i = 0; texte.size() < taille; ++i)
    texte += R"({"id":"t-)" + std::to_string(1000000 + i) + R"(","titre":"Tâche de démonstration","duree_h":2.5},)";
  texte.resize(taille - 2);
  return texte + "]}";
}

void ecriture_nue(const fs::path& chemin, const std::string& octets) {
  const fs::path tmp = fs::path(chemin) += ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) std::exit(1);
  for (std::size_t fait = 0; fait < octets.size();) {
    const ssize_t n = ::write(fd, octets.data() + fait, octets.size() - fait);
    if (n <= 0) std::exit(1);
    fait += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(tmp.c_str(), chemin.c_str()) != 0) std::exit(1);
}

double millisecondes(const std::function<void()>& tache) {
  const auto debut = std::chrono::steady_clock::now();
  tache();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut).count();
}

double mediane(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  fs::path dossier;
  if (argc > 1) {
    dossier = argv[1];
  } else {
    std::string modele = (fs::temp_directory_path() / "ostrel-bench-XXXXXX").string();
    if (!::mkdtemp(modele.data())) return 1;
    dossier = modele;
  }
  const fs::path planning = dossier / "banc.ostrel";
  const fs::path temoin = dossier / "temoin.ostrel";
  const std::string contenu = planning_de(LIMITE_PLANNING);
  ecriture_nue(planning, contenu);
  ecriture_nue(temoin, contenu);

  SansDialogue dialogues;
  SansFenetre fenetre;
  Hote hote{{}, Dossiers{dossier / "config", std::nullopt, std::nullopt}, dialogues, fenetre};
  hote.etat.fichier_courant = planning;
  Pont pont;
  ajouter_commandes_fichiers(pont, hote);
  const Commande* enregistrer = *pont.verifier({{"commande", "enregistrer"},
                                                {"arguments", {{"contenu", ""}, {"horodatage", "2025-03-05_09"}}}});
  Json meme_heure = {{"contenu", contenu}, {"horodatage", "2025-03-05_09"}};
  const auto lancer = [&](const Json& arguments) {
    if (auto r = enregistrer->executer(arguments); !r) {
      std::fprintf(stderr, "enregistrer : %s\n", r.error().c_str());
      std::exit(1);
    }
  };
  lancer(meme_heure);  // the copies of this hour and day now exist, as for every save but the first

  std::vector<double> nue, courant, nouvelle_heure;
  for (int i = 0; i < ESSAIS; ++i) {
    nue.push_back(millisecondes([&] { ecriture_nue(temoin, contenu); }));
    courant.push_back(millisecondes([&] { lancer(meme_heure); }));
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "2025-03-05_%02d", 10 + i);
    const Json heure = {{"contenu", contenu}, {"horodatage", stamp}};
    nouvelle_heure.push_back(millisecondes([&] { lancer(heure); }));
  }

  const double m_nue = mediane(nue), m_courant = mediane(courant), m_heure = mediane(nouvelle_heure);
  std::printf("enregistrer d'un planning de 20 Mio dans %s, médianes de %d essais\n", dossier.c_str(), ESSAIS);
  std::printf("  écriture nue (write + fsync + rename)          %8.1f ms\n", m_nue);
  std::printf("  enregistrer, copies de l'heure déjà faites     %8.1f ms   rapport %.2f (objectif ≤ 2)\n", m_courant,
              m_courant / m_nue);
  std::printf("  enregistrer, première fois de l'heure (copie)  %8.1f ms   rapport %.2f\n", m_heure, m_heure / m_nue);

  if (argc <= 1) fs::remove_all(dossier);
  return 0;
}
