#pragma once
// Everything a command may reach: the state record, the folders, and the platform's window and
// dialogs. One per process, built by main; tests build their own with doubles.
#include "dossiers.hpp"
#include "etat.hpp"
#include "plateforme/plateforme.hpp"
#include "pont.hpp"

namespace ostrel {

inline constexpr const char* VERSION = "2.1.0";
inline constexpr const char* EVENEMENT_FERMETURE = "ostrel://fermeture";

struct Hote {
  Etat etat;
  Dossiers dossiers;
  plateforme::Dialogues& dialogues;
  plateforme::Fenetre& fenetre;
};

// version, dossier_demonstrations, quitter, plein_ecran.
void ajouter_commandes_application(Pont& pont, Hote& hote);
// The planning, backup, export, CSV and preference commands.
void ajouter_commandes_fichiers(Pont& pont, Hote& hote);

// The window's close request: true lets the window close now. The first request emits the
// close event to the page and keeps the window; a later one releases the lock and closes, and
// so does the first when no page is there to answer (`page_presente` false).
bool fermeture_acceptee(Hote& hote, bool page_presente = true);

}  // namespace ostrel
