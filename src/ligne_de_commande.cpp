/*
 * Turns the process arguments into a LigneDeCommande, with messages in French or English chosen
 * from the user's locale. GLib does the parsing, and the result carries an action, its text and
 * the automation flag. Nothing is printed here for a version request or an error: the caller gets
 * the text.
 */
#include "ligne_de_commande.hpp"

#include <glib.h>

#include <string_view>

#include "hote.hpp"

namespace ostrel {

namespace {

// Both tables below fill this by position, so a reordered or added field must be changed in each
// of them.
struct Textes {
  const char* parametres;
  const char* resume;
  const char* description;
  const char* version;
  const char* aide_option;
};

constexpr Textes FRANCAIS{
    "[PLANNING.ostrel]",
    "Ostrel' : planning visuel des microtâches d'une équipe. Sans argument, rouvre le dernier\n"
    "planning ; avec un fichier, ouvre celui-là.",
    "Statut de sortie : 0 une fois la fenêtre fermée, 1 si la fenêtre ne peut pas s'ouvrir,\n"
    "2 pour une option inconnue. Voir ostrel(1).",
    "Affiche la version et termine",
    "voir ostrel --help",
};

constexpr Textes ANGLAIS{
    "[PLANNING.ostrel]",
    "Ostrel': visual planning of a team's short tasks. Without an argument, reopens the last\n"
    "planning; with a file, opens that one.",
    "Exit status: 0 once the window is closed, 1 if the window cannot open, 2 for an unknown\n"
    "option. See ostrel(1).",
    "Show the version and exit",
    "see ostrel --help",
};

// Only the first preferred language counts: "en_GB.UTF-8" gives English, while "de_DE" or "C"
// falls back to French.
const Textes& textes() {
  const char* const* langues = g_get_language_names();
  const std::string_view premiere = langues && langues[0] ? langues[0] : "";
  return premiere.starts_with("en") ? ANGLAIS : FRANCAIS;
}

}  // namespace

LigneDeCommande lire_ligne_de_commande(int& argc, char**& argv, GOptionGroup* autres) {
  const Textes& t = textes();
  // GLib writes through pointers to these, so they must be gboolean (an int), not bool, and
  // outlive the parse.
  gboolean version = FALSE, automatisation = FALSE;
  const GOptionEntry options[] = {
      {"version", 0, 0, G_OPTION_ARG_NONE, &version, t.version, nullptr},
      // Started by the whole-app tests through WebKitWebDriver; not for users.
      {"automation", 0, G_OPTION_FLAG_HIDDEN, G_OPTION_ARG_NONE, &automatisation, nullptr, nullptr},
      {nullptr, 0, 0, G_OPTION_ARG_NONE, nullptr, nullptr, nullptr},
  };
  GOptionContext* contexte = g_option_context_new(t.parametres);
  g_option_context_set_summary(contexte, t.resume);
  g_option_context_set_description(contexte, t.description);
  g_option_context_add_main_entries(contexte, options, nullptr);
  // The context takes ownership of `autres` and frees it below; the caller must not use it
  // afterwards.
  if (autres) g_option_context_add_group(contexte, autres);
  GError* erreur = nullptr;
  LigneDeCommande ligne;
  // Recognised options are removed from the caller's argc and argv, leaving the file arguments.
  // `--help` prints and exits the process inside this call. An error wins over `--version`.
  if (!g_option_context_parse(contexte, &argc, &argv, &erreur)) {
    ligne.action = LigneDeCommande::Action::erreur;
    ligne.texte = std::string("ostrel: ") + (erreur ? erreur->message : "?") + " (" + t.aide_option + ")\n";
    g_clear_error(&erreur);
  } else if (version) {
    ligne.action = LigneDeCommande::Action::version;
    ligne.texte = std::string("Ostrel' ") + VERSION + "\n";
  }
  ligne.automatisation = automatisation != FALSE;
  g_option_context_free(contexte);
  return ligne;
}

}  // namespace ostrel
