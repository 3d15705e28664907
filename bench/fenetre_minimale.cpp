// The yardstick of the start-up benchmark: a bare GTK + WebKitGTK window on an empty page,
// reporting its first painted frame exactly as the application does.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* fenetre = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(fenetre), 1280, 800);
  GtkWidget* vue = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(fenetre), vue);
  g_signal_connect(fenetre, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  g_signal_connect(vue, "load-changed", G_CALLBACK(+[](WebKitWebView* v, WebKitLoadEvent e, gpointer) {
                     if (e != WEBKIT_LOAD_FINISHED) return;
                     webkit_web_view_evaluate_javascript(
                         v, "new Promise((f) => requestAnimationFrame(() => requestAnimationFrame(() => f(true))))", -1,
                         nullptr, nullptr, nullptr,
                         [](GObject*, GAsyncResult*, gpointer) {
                           std::puts("rendu");
                           std::fflush(stdout);
                         },
                         nullptr);
                   }),
                   nullptr);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(vue), "<!DOCTYPE html><html><body></body></html>", "about:blank");
  gtk_widget_show_all(fenetre);
  gtk_main();
  return 0;
}
