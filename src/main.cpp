// Start-up: the configuration and the table of embedded files are built on a short helper
// thread with an 8 MiB stack, then the window shell runs the application until it ends.
#include <pthread.h>

#include <clocale>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "hote.hpp"
#include "lancement.hpp"
#include "ligne_de_commande.hpp"
#include "ressources.hpp"

namespace {

using namespace ostrel;

// The shell sends this as the Content-Security-Policy header of the embedded files it serves.
// Images may also be data: URLs; connect-src 'none' blocks fetch and the like, which the page does
// not need since it reaches the host through the script message handler.
constexpr const char* POLITIQUE =
    "default-src 'self'; style-src 'self'; font-src 'self'; img-src 'self' data:; connect-src 'none'";

// Must outlive the Application, which keeps a reference into `ressources`. The optional starts
// empty so that main can own the object before the helper thread fills it.
struct Configuration {
  plateforme::ConfigurationFenetre fenetre;
  std::optional<Ressources> ressources;
  Dossiers dossiers;
  std::optional<std::filesystem::path> fichier_demande;
};

Configuration construire_configuration(bool automatisation) {
  Configuration c;
  c.fenetre = {.identifiant = IDENTIFIANT_APPLICATION,
               .nom = "Ostrel'",
               .etiquette = "main",
               .titre = "Ostrel'",
               .largeur = 1280,
               .hauteur = 800,
               .largeur_min = 800,
               .hauteur_min = 500,
               .politique = POLITIQUE,
               .page = "index.html",
               .automatisation = automatisation};
  c.ressources.emplace(FICHIERS_EMBARQUES(), DONNEES_EMBARQUEES());
  c.dossiers = dossiers_du_systeme();
  return c;
}

// Runs `tache` on a new thread with an 8 MiB stack and waits for it; false if the thread
// cannot be made.
bool sur_fil_de_8_mio(const std::function<void()>& tache) {
  pthread_attr_t attributs;
  if (pthread_attr_init(&attributs) != 0) return false;
  pthread_t fil;
  // 8u << 20 is 8 × 1,048,576 = 8,388,608 bytes. The && leaves the thread unmade when that size is
  // refused, so the task does not run on a smaller stack.
  const bool cree = pthread_attr_setstacksize(&attributs, 8u << 20) == 0 &&
                    pthread_create(
                        &fil, &attributs,
                        [](void* t) -> void* {
                          (*static_cast<const std::function<void()>*>(t))();
                          return nullptr;
                        },
                        const_cast<std::function<void()>*>(&tache)) == 0;
  pthread_attr_destroy(&attributs);
  // `fil` has no value when creation failed, so `cree` is tested before the join. Waiting here
  // keeps the caller's `tache` alive while it runs and makes its writes visible to the caller.
  return cree && pthread_join(fil, nullptr) == 0;
}

// Joins the window shell to the bridge: page messages go to `pont_`, whose commands were
// registered with `hote_`. `pont_` is declared last and so destroyed first, while `hote_` still
// exists.
class Application final : public plateforme::Application {
 public:
  Application(Configuration& configuration, plateforme::Fenetre& fenetre, plateforme::Dialogues& dialogues)
      : ressources_(*configuration.ressources), hote_{{}, configuration.dossiers, dialogues, fenetre} {
    hote_.etat.fichier_demande = configuration.fichier_demande;
    ajouter_commandes_application(pont_, hote_);
    ajouter_commandes_fichiers(pont_, hote_);
  }

  std::optional<plateforme::Ressource> ressource(std::string_view chemin) override {
    auto contenu = ressources_.lire(chemin);
    if (!contenu) return std::nullopt;
    return plateforme::Ressource{std::move(*contenu), Ressources::type_de(chemin)};
  }
  void message(Json message, std::function<void(Resultat)> repondre) override {
    pont_.recevoir_valeur(std::move(message), std::move(repondre));
  }
  // True lets the window close; false makes the shell stop the delete event.
  bool fermeture(bool page_presente) override { return fermeture_acceptee(hote_, page_presente); }

 private:
  const Ressources& ressources_;
  Hote hote_;
  Pont pont_;
};

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  const auto ligne = lire_ligne_de_commande(argc, argv, plateforme::options_de_la_plateforme());
  if (ligne.action == LigneDeCommande::Action::version) {
    std::fputs(ligne.texte.c_str(), stdout);
    return 0;
  }
  if (ligne.action == LigneDeCommande::Action::erreur) {
    std::fputs(ligne.texte.c_str(), stderr);
    return SORTIE_ERREUR_D_USAGE;
  }

  Configuration configuration;
  if (!sur_fil_de_8_mio([&] { configuration = construire_configuration(ligne.automatisation); })) {
    std::fputs("unable to create thread with 8MiB stack\n", stderr);
    return 1;
  }
  std::error_code sans_dossier;
  // The options are already gone from argv, so a lone program name gives an empty range. With an
  // error_code, an unreadable current directory gives an empty path instead of an exception.
  configuration.fichier_demande =
      fichier_en_argument({argv + 1, argv + argc}, std::filesystem::current_path(sans_dossier));
  // Blocks until the main loop ends. The shell, and the Application it owns, are destroyed before
  // this returns, while `configuration` still exists.
  auto code = plateforme::lancer(configuration.fenetre, argc, argv,
                                 [&](plateforme::Fenetre& fenetre, plateforme::Dialogues& dialogues) {
                                   return std::make_unique<Application>(configuration, fenetre, dialogues);
                                 });
  if (!code) {
    std::fputs("impossible de démarrer Ostrel'\n", stderr);
    return 1;
  }
  return *code;
}
