#pragma once
// What the host needs from the window system, and nothing about plannings. One backend per
// platform implements it (gtk.cpp on Linux); tests use their own doubles.
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::plateforme {

struct Filtre {
  std::string nom;
  std::vector<std::string> extensions;  // without the dot: "ostrel"
};

enum class SorteDialogue { ouvrir_fichier, enregistrer_fichier, choisir_dossier };

struct DemandeDialogue {
  SorteDialogue sorte;
  std::string titre;
  std::vector<Filtre> filtres;
  std::string nom_propose;                              // save dialogs only
  std::optional<std::filesystem::path> dossier_depart;  // none: wherever the system likes
};

// Called from a worker thread; blocks that thread (never the window) until the user answers.
// Nothing means cancelled.
class Dialogues {
 public:
  virtual ~Dialogues() = default;
  virtual std::optional<std::filesystem::path> demander(const DemandeDialogue& demande) = 0;
};

class Fenetre {
 public:
  virtual ~Fenetre() = default;
  // Called from a worker thread: returns once the window system has made the change, or with
  // the reason it did not.
  virtual std::expected<void, std::string> plein_ecran(bool actif) = 0;
  // Sends an event without payload to the page's listeners; callable from any thread.
  virtual void emettre(std::string_view evenement) = 0;
  // Ends the process with this exit code; callable from any thread.
  virtual void terminer(int code) = 0;
  // Adds a file to the desktop's recent files, with its MIME type; callable from any thread.
  virtual void ajouter_aux_fichiers_recents(const std::filesystem::path& chemin, std::string_view type_mime) = 0;
};

}  // namespace ostrel::plateforme

#include <functional>
#include <memory>

#include "resultat.hpp"

typedef struct _GOptionGroup GOptionGroup;

namespace ostrel::plateforme {

struct Ressource {
  std::string contenu;
  std::string type;  // Content-Type, charset included
};

// What the host gives the shell: served files, bridge messages and the close decision.
class Application {
 public:
  virtual ~Application() = default;
  virtual std::optional<Ressource> ressource(std::string_view chemin) = 0;
  // One message of the page, {"commande": name, "arguments": {...}}, read from the script
  // value. `repondre` may be called from any thread; the shell moves the answer to the window's.
  virtual void message(Json message, std::function<void(Resultat)> repondre) = 0;
  // True lets the window close now. `page_presente` is false once the page's web process has
  // died and no page has come back: nobody is left to answer the close event.
  virtual bool fermeture(bool page_presente) = 0;
};

struct ConfigurationFenetre {
  std::string identifiant;   // application identifier
  std::string nom;           // product name
  std::string etiquette;     // window label
  std::string titre;
  int largeur, hauteur, largeur_min, hauteur_min;
  std::string politique;     // Content-Security-Policy of every served file
  std::string page;          // path of the page loaded at start
  bool automatisation = false;
};

struct ErreurDemarrage {};

// The window system's own command-line options (GTK's --display and the like), for the
// host's option parser; read before any window opens.
GOptionGroup* options_de_la_plateforme();

// Opens the window and runs until the process ends; returns the exit code. The shell builds
// its window and dialogs, then asks `construire` for the application that serves them.
using Construction = std::function<std::unique_ptr<Application>(Fenetre&, Dialogues&)>;
std::expected<int, ErreurDemarrage> lancer(const ConfigurationFenetre& configuration, int argc, char** argv,
                                           const Construction& construire);

}  // namespace ostrel::plateforme
