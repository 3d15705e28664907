// What a save of a 20 MiB planning costs, against a bare write + fsync + rename of the same
// bytes in the same folder:
//   1. the command alone (backup checks, temporary file, flush, rename, folder flush);
//   2. the whole path through the real window and bridge: a page calls `enregistrer` and waits
//      for its reply, while a main-loop tick measures the longest stretch the window's thread
//      stays busy (and a timer in the page, the page's own thread). Rounds interleave the bare
//      write, the command, the same text sent to a command that does nothing (what the bridge
//      alone costs) and the page's call.
//
//   bench_enregistrer [folder]     (default: a fresh folder under the temporary directory)
// Part 2 needs a display (outils/lancer-bench.sh gives it a virtual one).
#include <fcntl.h>
#include <glib.h>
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
using Horloge = std::chrono::steady_clock;

class SansDialogue final : public plateforme::Dialogues {
 public:
  std::optional<fs::path> demander(const plateforme::DemandeDialogue&) override { return std::nullopt; }
};
class SansFenetre final : public plateforme::Fenetre {
 public:
  std::expected<void, std::string> plein_ecran(bool) override { return {}; }
  void emettre(std::string_view) override {}
  void terminer(int) override {}  void ajouter_aux_fichiers_recents(const fs::path&, std::string_view) override {}
};

// A planning-like JSON text of exactly `taille` bytes of valid UTF-8, with the accents and the
// typographic apostrophe of French titles (the page then holds it as a two-byte string).
std::string planning_de(std::size_t taille) {
  std::string texte = R"({"format":"ostrel","version":3,"nom":"Banc","taches":[)";
  const std::string fin = "]}";
  for (int i = 0;; ++i) {
    const std::string tache = std::string(i ? "," : "") + R"({"id":"t-)" + std::to_string(1000000 + i) +
                              R"(","titre":"Tâche d’essai « démonstration »","duree_h":2.5})";
    if (texte.size() + tache.size() + fin.size() > taille) break;
    texte += tache;
  }
  texte.append(taille - fin.size() - texte.size(), ' ');
  return texte + fin;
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
  const auto debut = Horloge::now();
  tache();
  return std::chrono::duration<double, std::milli>(Horloge::now() - debut).count();
}

double mediane(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::string etendue(const std::vector<double>& v) {
  char texte[64];
  std::snprintf(texte, sizeof texte, "%.2f–%.2f", *std::ranges::min_element(v), *std::ranges::max_element(v));
  return texte;
}

std::vector<double> rapports(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> r;
  for (std::size_t i = 0; i < a.size(); ++i) r.push_back(a[i] / b[i]);
  return r;
}

// ── Through the real window ──

constexpr const char* POLITIQUE =
    "default-src 'self'; style-src 'self'; font-src 'self'; img-src 'self' data:; connect-src 'none'";

constexpr const char* PAGE = R"(<!DOCTYPE html>
<html lang="fr"><head><meta charset="utf-8"><title>Banc</title>
<script type="module" src="/banc.js"></script></head><body></body></html>
)";

// Each round: the bare write and the command alone (timed by the host), then the page's call,
// timed from the call to the reply, with the host's tick watching the window's thread.
constexpr const char* SCRIPT = R"js(
const hote = window.ostrelHote;
const contenu = await hote.invoquer('banc_contenu');
const tours = Number(await hote.invoquer('banc_tours'));
for (let i = 0; i < tours; i++) {
  await hote.invoquer('banc_ecriture_nue');
  await hote.invoquer('banc_commande');
  const avantTexte = performance.now();
  await hote.invoquer('banc_texte', { contenu });
  const texte = performance.now() - avantTexte;
  await hote.invoquer('banc_debut');
  // The page's own thread, seen from its task queue.
  let actif = true, pire = 0, dernier = performance.now();
  const tic = () => {
    const maintenant = performance.now();
    pire = Math.max(pire, maintenant - dernier);
    dernier = maintenant;
    if (actif) setTimeout(tic, 0);
  };
  setTimeout(tic, 0);
  const debut = performance.now();
  await hote.invoquer('enregistrer', { contenu, horodatage: '2025-03-05_09' });
  const duree = performance.now() - debut;
  actif = false;
  await hote.invoquer('banc_fin', { ms: String(duree), page: String(pire), texte: String(texte) });
}
await hote.invoquer('quitter');
)js";

struct Mesures {
  std::vector<double> nue, commande, texte, chemin, blocage, page;
  bool actif = false;
  double pire = 0;
  Horloge::time_point dernier = Horloge::now();
};

// The shell's application: the real bridge and file commands, and the bench's own commands.
class Banc final : public plateforme::Application {
 public:
  Banc(plateforme::Fenetre& fenetre, plateforme::Dialogues& dialogues, const fs::path& dossier, const std::string& contenu,
       Mesures& mesures)
      : hote_{{}, Dossiers{dossier / "config", std::nullopt, std::nullopt}, dialogues, fenetre} {
    hote_.etat.fichier_courant = dossier / "banc.ostrel";
    ajouter_commandes_application(pont_, hote_);
    ajouter_commandes_fichiers(pont_, hote_);
    const Commande* enregistrer = *pont_.verifier(
        {{"commande", "enregistrer"}, {"arguments", {{"contenu", ""}, {"horodatage", "2025-03-05_09"}}}});
    const auto temoin = dossier / "temoin.ostrel";
    auto arguments = std::make_shared<Json>(Json{{"contenu", contenu}, {"horodatage", "2025-03-05_09"}});
    const auto rien = [](auto f) { return [f](const Json&) -> Resultat { f(); return nullptr; }; };
    pont_.ajouter({"banc_contenu", {}, false, [&contenu](const Json&) -> Resultat { return contenu; }});
    pont_.ajouter({"banc_tours", {}, false, [](const Json&) -> Resultat { return std::to_string(ESSAIS + 1); }});
    pont_.ajouter({"banc_ecriture_nue", {}, false, rien([&mesures, temoin, &contenu] {
                     mesures.nue.push_back(millisecondes([&] { ecriture_nue(temoin, contenu); }));
                   })});
    pont_.ajouter({"banc_commande", {}, false, rien([&mesures, enregistrer, arguments] {
                     mesures.commande.push_back(millisecondes([&] {
                       if (!enregistrer->executer(*arguments)) std::exit(1);
                     }));
                   })});
    pont_.ajouter({"banc_texte", {{"contenu", TypeArgument::texte}}, false, [](const Json&) -> Resultat { return nullptr; }});
    pont_.ajouter({"banc_debut", {}, false, rien([&mesures] {
                     mesures.actif = true;
                     mesures.pire = 0;
                   })});
    pont_.ajouter({"banc_fin", {{"ms", TypeArgument::texte}, {"page", TypeArgument::texte}, {"texte", TypeArgument::texte}}, false,
                   [&mesures](const Json& a) -> Resultat {
                     mesures.actif = false;
                     mesures.texte.push_back(std::stod(a["texte"].get<std::string>()));
                     mesures.chemin.push_back(std::stod(a["ms"].get<std::string>()));
                     mesures.page.push_back(std::stod(a["page"].get<std::string>()));
                     mesures.blocage.push_back(mesures.pire);
                     return nullptr;
                   }});
  }

  std::optional<plateforme::Ressource> ressource(std::string_view chemin) override {
    if (chemin == "/index.html") return plateforme::Ressource{PAGE, "text/html; charset=utf-8"};
    if (chemin == "/banc.js") return plateforme::Ressource{SCRIPT, "text/javascript; charset=utf-8"};
    return std::nullopt;
  }
  void message(Json message, std::function<void(Resultat)> repondre) override {
    pont_.recevoir_valeur(std::move(message), std::move(repondre));
  }
  bool fermeture(bool) override { return true; }

 private:
  Hote hote_;
  Pont pont_;
};

// The window's thread, seen from its own main loop: the longest gap between two ticks while a
// save runs is the longest time the window could not paint or answer.
gboolean tic(gpointer donnees) {
  auto& m = *static_cast<Mesures*>(donnees);
  const auto maintenant = Horloge::now();
  if (m.actif) m.pire = std::max(m.pire, std::chrono::duration<double, std::milli>(maintenant - m.dernier).count());
  m.dernier = maintenant;
  return G_SOURCE_CONTINUE;
}

bool par_la_fenetre(int argc, char** argv, const fs::path& dossier, const std::string& contenu, Mesures& mesures) {
  const plateforme::ConfigurationFenetre configuration{.identifiant = "fr.brindavel.ostrel.banc",
                                                       .nom = "Banc",
                                                       .etiquette = "main",
                                                       .titre = "Banc",
                                                       .largeur = 800,
                                                       .hauteur = 500,
                                                       .largeur_min = 800,
                                                       .hauteur_min = 500,
                                                       .politique = POLITIQUE,
                                                       .page = "index.html"};
  g_timeout_add_full(G_PRIORITY_HIGH, 1, &tic, &mesures, nullptr);
  const auto code = plateforme::lancer(configuration, argc, argv, [&](plateforme::Fenetre& f, plateforme::Dialogues& d) {
    return std::make_unique<Banc>(f, d, dossier, contenu, mesures);
  });
  return code && *code == 0 && mesures.chemin.size() >= ESSAIS + 1;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path dossier;
  if (argc > 1 && argv[1][0] != '-') {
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
  std::printf("  commande seule, copies de l'heure déjà faites  %8.1f ms   rapport %.2f (%s)\n", m_courant,
              m_courant / m_nue, etendue(rapports(courant, nue)).c_str());
  std::printf("  commande seule, première fois de l'heure       %8.1f ms   rapport %.2f (%s)\n", m_heure, m_heure / m_nue,
              etendue(rapports(nouvelle_heure, nue)).c_str());
  std::fflush(stdout);

  Mesures mesures;
  const bool fait = par_la_fenetre(argc, argv, dossier, contenu, mesures);
  if (argc <= 1 || argv[1][0] == '-') fs::remove_all(dossier);
  if (!fait) {
    std::puts("enregistrer par le pont : la fenêtre n'a pas pu mesurer (un écran est nécessaire)");
    return 1;
  }
  // The first round creates the copies of the hour and warms the page: left out.
  for (auto* v : {&mesures.nue, &mesures.commande, &mesures.texte, &mesures.chemin, &mesures.blocage, &mesures.page})
    v->erase(v->begin());
  const auto chemin = rapports(mesures.chemin, mesures.nue);
  std::printf("par la vraie fenêtre, %d tours entrelacés (médiane, min–max)\n", ESSAIS);
  std::printf("  écriture nue                                   %8.1f ms  (%s)\n", mediane(mesures.nue),
              etendue(mesures.nue).c_str());
  std::printf("  commande seule                                 %8.1f ms  (%s)\n", mediane(mesures.commande),
              etendue(mesures.commande).c_str());
  const auto texte = rapports(mesures.texte, mesures.nue);
  std::printf("  le texte seul par le pont (commande vide)      %8.1f ms  (%s)   rapport %.2f (%s)\n", mediane(mesures.texte),
              etendue(mesures.texte).c_str(), mediane(texte), etendue(texte).c_str());
  std::printf("  appel de la page → réponse                     %8.1f ms  (%s)\n", mediane(mesures.chemin),
              etendue(mesures.chemin).c_str());
  std::printf("  fil de la fenêtre, plus long blocage           %8.1f ms  (%s)\n", mediane(mesures.blocage),
              etendue(mesures.blocage).c_str());
  std::printf("  fil de la page, plus long blocage              %8.1f ms  (%s)\n", mediane(mesures.page),
              etendue(mesures.page).c_str());
  std::printf("enregistrer par le pont : rapport %.2f (%s) à l'écriture nue, objectif ≤ 2 ; fenêtre bloquée au plus %.1f ms, "
              "objectif ≤ 16\n",
              mediane(chemin), etendue(chemin).c_str(), *std::ranges::max_element(mesures.blocage));
  return 0;
}
