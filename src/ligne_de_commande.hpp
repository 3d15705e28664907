#pragma once
// The command line: `--help` and `--version` answer and end the program before any window;
// an option nobody knows ends it with one line on stderr and status 2. What is left (the
// planning to open) stays in argv for `fichier_en_argument`.
#include <string>

typedef struct _GOptionGroup GOptionGroup;

namespace ostrel {

inline constexpr int SORTIE_ERREUR_D_USAGE = 2;

struct LigneDeCommande {
  enum class Action { lancer, version, erreur };
  Action action = Action::lancer;
  std::string texte;  // the version line, or the error line, each ending in "\n"
  bool automatisation = false;
};

// Reads and removes the options of `argv` (GLib's parser: "--help" prints the help and ends
// the process with status 0, as GLib does); `autres` (the window system's options, may be
// null) is taken. The texts are French, or English when the first language of the
// environment is English.
LigneDeCommande lire_ligne_de_commande(int& argc, char**& argv, GOptionGroup* autres);

}  // namespace ostrel
