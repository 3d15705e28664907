/*
 * Passes the window's title, its icon and opened files on to GTK. The title follows a signal of
 * the web view, while the icon and the recent files are set once per call. The functions share no
 * state; what must outlast a call belongs to the signal connection or to GTK.
 */
#include "plateforme/bureau.hpp"

#include <memory>

namespace ostrel::plateforme {

namespace {

// Owned by the signal connection, which deletes it when it goes. `fenetre` is only borrowed and
// must live as long as the connection.
struct Titre {
  GtkWindow* fenetre;
  std::string defaut;
};

void sur_titre(WebKitWebView* vue, GParamSpec*, gpointer donnees) {
  const auto* titre = static_cast<const Titre*>(donnees);
  const char* texte = webkit_web_view_get_title(vue);
  gtk_window_set_title(titre->fenetre, texte && *texte ? texte : titre->defaut.c_str());
}

GdkPixbuf* image_png(std::string_view octets) {
  GdkPixbufLoader* lecteur = gdk_pixbuf_loader_new_with_type("png", nullptr);
  if (!lecteur) return nullptr;
  GdkPixbuf* image = nullptr;
  // The picture is complete only after a successful close, so a truncated PNG ends in the other
  // branch.
  if (gdk_pixbuf_loader_write(lecteur, reinterpret_cast<const guchar*>(octets.data()), octets.size(), nullptr) &&
      gdk_pixbuf_loader_close(lecteur, nullptr)) {
    image = gdk_pixbuf_loader_get_pixbuf(lecteur);
    // The loader owns the picture; this reference keeps it alive past the unref below and passes
    // to the caller.
    if (image) g_object_ref(image);
  } else {
    // A loader must be closed before its last reference goes, even after a failed write.
    gdk_pixbuf_loader_close(lecteur, nullptr);
  }
  g_object_unref(lecteur);
  return image;
}

}  // namespace

void suivre_titre_de_la_page(GtkWindow* fenetre, WebKitWebView* vue, const std::string& defaut) {
  g_signal_connect_data(vue, "notify::title", G_CALLBACK(&sur_titre), new Titre{fenetre, defaut},
                        [](gpointer donnees, GClosure*) { delete static_cast<Titre*>(donnees); }, GConnectFlags{});
}

void poser_icone(GtkWindow* fenetre, const std::string& nom) {
  if (gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), nom.c_str())) {
    gtk_window_set_default_icon_name(nom.c_str());
    gtk_window_set_icon_name(fenetre, nom.c_str());
    return;
  }
  GList* images = nullptr;
  for (const auto png : icones_embarquees())
    if (GdkPixbuf* image = image_png(png)) images = g_list_append(images, image);
  // Pictures that could not be decoded were skipped; with none left, the icon stays unset.
  if (images) {
    gtk_window_set_default_icon_list(images);
    gtk_window_set_icon_list(fenetre, images);
  }
  g_list_free_full(images, g_object_unref);
}

void ajouter_aux_fichiers_recents(const std::filesystem::path& chemin, std::string_view type_mime,
                                  const std::string& application) {
  // Null when the path is not absolute: the file is then silently left out.
  gchar* uri = g_filename_to_uri(chemin.c_str(), nullptr, nullptr);
  if (!uri) return;
  // A string_view need not end in a null byte, which the C field requires.
  const std::string type(type_mime);
  const std::string commande = "ostrel %f";
  GtkRecentData donnees{};
  donnees.mime_type = const_cast<gchar*>(type.c_str());
  donnees.app_name = const_cast<gchar*>(application.c_str());
  donnees.app_exec = const_cast<gchar*>(commande.c_str());
  gtk_recent_manager_add_full(gtk_recent_manager_get_default(), uri, &donnees);
  g_free(uri);
}

}  // namespace ostrel::plateforme
