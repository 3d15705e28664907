#pragma once
// What the window shows the desktop: its title as the page names it, the application's icon,
// and the plannings added to the desktop's recent files. Main thread only.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::plateforme {

// The PNG files of the icon embedded in the program (48 and 128 px).
std::vector<std::string_view> icones_embarquees();

// The window's title follows the page's (`document.title`); `defaut` while the page has none.
void suivre_titre_de_la_page(GtkWindow* fenetre, WebKitWebView* vue, const std::string& defaut);

// The icon of the theme under `nom` (that of the launcher) when the theme has it, else the
// embedded pictures: either way the window manager gets it (_NET_WM_ICON).
void poser_icone(GtkWindow* fenetre, const std::string& nom);

// Adds the file to the desktop's recent files, with its type.
void ajouter_aux_fichiers_recents(const std::filesystem::path& chemin, std::string_view type_mime,
                                  const std::string& application);

}  // namespace ostrel::plateforme
