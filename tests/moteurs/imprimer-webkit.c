// Prints a page to PDF with WebKitGTK as a user's "Print to File" does: the address is loaded
// in a web view, its own script is given a moment to draw, then the page is printed on A4 in
// landscape through GTK's file printer. A third argument, a moment in milliseconds since the
// epoch, holds the page's clock there. Usage: imprimer-webkit ADDRESS OUTPUT.pdf [MOMENT]
#include <webkit2/webkit2.h>

// Points into argv, which lasts as long as the process, so it is not copied or freed.
static const char *sortie;
// Exit status, 3 until an outcome is known: 0 for printed, 2 for a printing error, 4 for the time
// limit. Wrong usage returns 1 directly.
static int code = 3;

// WebKit emits "finished" after "failed" as well, so only an untouched 3 becomes 0 and an error
// keeps its 2.
static void fini(WebKitPrintOperation *operation, gpointer donnees) {
  (void)operation; (void)donnees;
  if (code == 3) code = 0;
  gtk_main_quit();
}

// Doesn't leave the main loop itself, since the "finished" signal that follows does so.
static void echec(WebKitPrintOperation *operation, GError *erreur, gpointer donnees) {
  (void)operation; (void)donnees;
  g_printerr("impression : %s\n", erreur->message);
  code = 2;
}

static gboolean imprimer(gpointer vue) {
  GtkPrintSettings *reglages = gtk_print_settings_new();
  // No dialog is shown, so the printer has to be chosen by name in the settings.
  gtk_print_settings_set_printer(reglages, "Print to File");
  gtk_print_settings_set(reglages, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  // g_filename_to_uri accepts only absolute paths, so a relative output is first resolved against
  // the current directory.
  gchar *absolu = g_canonicalize_filename(sortie, NULL);
  gchar *adresse = g_filename_to_uri(absolu, NULL, NULL);
  g_free(absolu);
  gtk_print_settings_set(reglages, GTK_PRINT_SETTINGS_OUTPUT_URI, adresse);
  g_free(adresse);
  GtkPaperSize *a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
  GtkPageSetup *mise = gtk_page_setup_new();
  gtk_page_setup_set_paper_size_and_default_margins(mise, a4);
  gtk_page_setup_set_orientation(mise, GTK_PAGE_ORIENTATION_LANDSCAPE);
  gtk_print_settings_set_paper_size(reglages, a4);
  gtk_print_settings_set_orientation(reglages, GTK_PAGE_ORIENTATION_LANDSCAPE);
  WebKitPrintOperation *operation = webkit_print_operation_new(WEBKIT_WEB_VIEW(vue));
  webkit_print_operation_set_print_settings(operation, reglages);
  webkit_print_operation_set_page_setup(operation, mise);
  g_signal_connect(operation, "finished", G_CALLBACK(fini), NULL);
  g_signal_connect(operation, "failed", G_CALLBACK(echec), NULL);
  // Returns before the printing is done; the outcome arrives through the two signals connected
  // above.
  webkit_print_operation_print(operation);
  gtk_paper_size_free(a4);
  // Makes the timer fire once, so the page is printed a single time.
  return G_SOURCE_REMOVE;
}

static void charge(WebKitWebView *vue, WebKitLoadEvent evenement, gpointer donnees) {
  (void)donnees;
  // The signal fires at several stages of a load, and only the last starts the 800 ms wait.
  if (evenement == WEBKIT_LOAD_FINISHED) g_timeout_add(800, imprimer, vue);
}

static gboolean trop_long(gpointer donnees) {
  (void)donnees;
  g_printerr("impression : délai dépassé\n");
  code = 4;
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

int main(int argc, char **argv) {
  if (argc != 3 && argc != 4) {
    g_printerr("usage : imprimer-webkit ADRESSE SORTIE.pdf [MOMENT]\n");
    return 1;
  }
  sortie = argv[2];
  gtk_init(&argc, &argv);
  // Gives the view a real window to lay itself out in, without showing one on screen.
  GtkWidget *fenetre = gtk_offscreen_window_new();
  gtk_window_set_default_size(GTK_WINDOW(fenetre), 1440, 900);
  WebKitUserContentManager *contenus = webkit_user_content_manager_new();
  if (argc == 4) {
    // MOMENT is pasted in as a JavaScript expression. With 0, new Date() and Date.now() both give
    // the epoch, while new Date(5) keeps its argument. Timers are unaffected and still run.
    gchar *source = g_strdup_printf(
        "(() => { const Vraie = Date; const fixe = %s;"
        " globalThis.Date = class extends Vraie {"
        " constructor(...v) { super(...(v.length > 0 ? v : [fixe])); } static now() { return fixe; } }; })();",
        argv[3]);
    // Injected at document start so that the page's own scripts find the clock already replaced.
    WebKitUserScript *script = webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, NULL, NULL);
    webkit_user_content_manager_add_script(contenus, script);
    webkit_user_script_unref(script);
    g_free(source);
  }
  // The view receives its content manager at construction, so the script has to be added before
  // the page loads.
  GtkWidget *vue = webkit_web_view_new_with_user_content_manager(contenus);
  gtk_container_add(GTK_CONTAINER(fenetre), vue);
  g_signal_connect(vue, "load-changed", G_CALLBACK(charge), NULL);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(vue), argv[1]);
  gtk_widget_show_all(fenetre);
  // Bounds the whole run, loading included, so a page that never finishes can't block the caller.
  g_timeout_add_seconds(60, trop_long, NULL);
  gtk_main();
  return code;
}
