// The yardstick of the start-up benchmark: a bare GTK + WebKitGTK window on an empty page.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* fenetre = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(fenetre), 1280, 800);
  GtkWidget* vue = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(fenetre), vue);
  g_signal_connect(fenetre, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  // The page reports its first render through its title, as the application's page does.
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(vue),
                            "<html><body><script>requestAnimationFrame(()=>requestAnimationFrame(()=>"
                            "{document.title='rendu'}))</script></body></html>",
                            "about:blank");
  g_signal_connect(vue, "notify::title", G_CALLBACK(+[](WebKitWebView* v, GParamSpec*, gpointer) {
                     const char* titre = webkit_web_view_get_title(v);
                     if (titre && g_str_equal(titre, "rendu")) {
                       g_print("rendu\n");
                       gtk_main_quit();
                     }
                   }),
                   nullptr);
  gtk_widget_show_all(fenetre);
  gtk_main();
  return 0;
}
