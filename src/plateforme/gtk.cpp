// The Linux shell: one GTK 3 window holding a WebKitGTK view. The page is served from the
// "ostrel" scheme out of the embedded files; the page reaches the host through one script
// message handler that answers each call with a reply, and hears events through a dispatcher
// that the bootstrap script defines.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "plateforme/bureau.hpp"
#include "messages.hpp"
#include "plateforme/plateforme.hpp"

namespace ostrel::plateforme {

namespace {

// Owns one GObject reference.
template <typename T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(T* objet) : objet_(objet) {}
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  Ref(Ref&& autre) noexcept : objet_(std::exchange(autre.objet_, nullptr)) {}
  Ref& operator=(Ref&& autre) noexcept {
    std::swap(objet_, autre.objet_);
    return *this;
  }
  ~Ref() {
    if (objet_) g_object_unref(objet_);
  }
  T* get() const { return objet_; }

 private:
  T* objet_ = nullptr;
};

// Runs `tache` on the window's thread.
void sur_fil_principal(std::function<void()> tache) {
  auto* boite = new std::function<void()>(std::move(tache));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer donnees) -> gboolean {
        (*static_cast<std::function<void()>*>(donnees))();
        return G_SOURCE_REMOVE;
      },
      boite, [](gpointer donnees) { delete static_cast<std::function<void()>*>(donnees); });
}

// ── Reading a message ──
// The page's message arrives as one JSON text, a script string; any other value is refused
// before anything is read of it, and so is a text longer than LIMITE_MESSAGE, whose length is
// known at once. A short text is read at once, a long one (a piece of the planning being
// saved) a slice at a time, a few milliseconds per turn of the main loop, so that the window
// keeps painting and answering while a large planning is read; the text then goes through the
// same reading as the bridge's own (messages.hpp).

using Horloge = std::chrono::steady_clock;
constexpr double TRANCHE = 1 << 16;                        // characters per slice
constexpr auto BUDGET_PAR_TOUR = std::chrono::milliseconds(2);
constexpr auto DELAI_PLEIN_ECRAN = std::chrono::seconds(2);

// Evaluated once in the script context of the messages: the slice of `s` from `debut`, at most
// `n` characters and never ending between the two halves of a pair, with where it ends and the
// length of `s`; null when the slice holds a half alone, which no UTF-8 text can carry.
constexpr const char* LIRE_TRANCHE = R"js((s, debut, n) => {
  let fin = Math.min(s.length, debut + n);
  const c = s.charCodeAt(fin - 1);
  if (fin < s.length && c >= 0xd800 && c <= 0xdbff) fin += 1;
  const tranche = s.substring(debut, fin);
  return tranche.isWellFormed() ? [tranche, fin, s.length] : null;
})js";

// Whether the text is a piece of a long text sent ahead of its call (the page writes it so).
constexpr const char* EST_MORCEAU = R"js((s) => s.startsWith('{"morceau":'))js";

class Lecture {
 public:
  // Reads at once all but the rest of the long texts.
  // `plus_tard`: nothing is read before the first turn of `avancer`.
  Lecture(JSCValue* message, JSCValue* lire_tranche, bool plus_tard = false)
      : lire_tranche_(JSC_VALUE(g_object_ref(lire_tranche))) {
    if (plus_tard) message_ = Ref<JSCValue>(JSC_VALUE(g_object_ref(message)));
    else commencer(message);
  }

  // Reads slices until the message is whole or `limite` has passed; true once whole.
  bool avancer(Horloge::time_point limite) {
    if (message_.get()) {
      const Ref<JSCValue> message = std::move(message_);
      commencer(message.get());
    }
    while (!erreur_ && !longs_.empty()) {
      TexteLong& t = longs_.back();
      if (!lire_tranche(t.valeur.get(), t)) continue;
      if (t.lu == t.longueur) {
        racine_[t.place] = std::move(t.texte);
        longs_.pop_back();
      }
      if (Horloge::now() >= limite) break;
    }
    return erreur_ || longs_.empty();
  }

  std::expected<Json, std::string> resultat() && {
    if (erreur_) return std::unexpected(std::move(*erreur_));
    return std::move(racine_);
  }

 private:
  void commencer(JSCValue* message) {
    auto lu = lire(message, Json::json_pointer{}, 0);
    if (lu) racine_ = std::move(*lu);
    else erreur_ = std::move(lu.error());
  }

  struct TexteLong {
    Json::json_pointer place;
    Ref<JSCValue> valeur;
    double lu = 0, longueur = 0;  // characters
    std::string texte;
  };

  // Appends the next slice of `valeur` to `t`; false (with the error kept) when it cannot.
  bool lire_tranche(JSCValue* valeur, TexteLong& t) {
    Ref<JSCValue> reponse(jsc_value_function_call(lire_tranche_.get(), JSC_TYPE_VALUE, valeur, G_TYPE_DOUBLE, t.lu,
                                                  G_TYPE_DOUBLE, TRANCHE, G_TYPE_NONE));
    if (!reponse.get() || !jsc_value_is_array(reponse.get())) {
      erreur_ = "message mal formé : texte avec un demi-caractère isolé";
      return false;
    }
    Ref<JSCValue> tranche(jsc_value_object_get_property_at_index(reponse.get(), 0));
    Ref<JSCValue> fin(jsc_value_object_get_property_at_index(reponse.get(), 1));
    Ref<JSCValue> longueur(jsc_value_object_get_property_at_index(reponse.get(), 2));
    GBytes* octets = jsc_value_to_string_as_bytes(tranche.get());
    if (!octets) {
      erreur_ = "message mal formé : texte illisible";
      return false;
    }
    gsize taille = 0;
    const auto* donnees = static_cast<const char*>(g_bytes_get_data(octets, &taille));
    const double annoncee = jsc_value_to_double(longueur.get());
    if (t.texte.empty() && annoncee <= static_cast<double>(LIMITE_MESSAGE))
      t.texte.reserve(3 * static_cast<std::size_t>(annoncee));  // untouched pages cost nothing
    t.texte.append(donnees ? donnees : "", taille);
    g_bytes_unref(octets);
    t.lu = jsc_value_to_double(fin.get());
    t.longueur = jsc_value_to_double(longueur.get());
    return true;
  }

  // The message's text: its first slice at once, with its length, the rest later.
  std::expected<Json, std::string> lire(JSCValue* valeur, const Json::json_pointer& place, int) {
    if (!jsc_value_is_string(valeur)) return std::unexpected(TEXTE_JSON_ATTENDU);
    TexteLong t{place, Ref<JSCValue>(JSC_VALUE(g_object_ref(valeur))), 0, 0, {}};
    if (!lire_tranche(valeur, t)) return std::unexpected(*erreur_);
    if (t.longueur > static_cast<double>(LIMITE_MESSAGE))
      return std::unexpected("message trop long (" + std::to_string(LIMITE_MESSAGE >> 20) + " Mi caractères au plus)");
    if (t.lu == t.longueur) return Json(std::move(t.texte));
    longs_.push_back(std::move(t));
    return Json(std::string());
  }

  Ref<JSCValue> lire_tranche_;
  Ref<JSCValue> message_;  // not read yet
  Json racine_;
  std::optional<std::string> erreur_;
  std::vector<TexteLong> longs_;
};

// Defined in the page before any of its scripts: `ostrelHote.invoquer` sends one call and
// settles with the host's value, or rejects with the host's message as a plain string.
constexpr const char* AMORCE = R"js(
(() => {
  'use strict';
  const canal = window.webkit.messageHandlers.ostrel;
  const ecouteurs = new Map();
  const texte = (e) => (e instanceof Error ? e.message : String(e));
  // A long text argument goes ahead in pieces, one message each, that the window reads between
  // two frames; the call then carries what is left of it. No piece ends between the two halves
  // of a pair. At most a few pieces are on their way at once: the next leaves when the window
  // has read an earlier one, so that the window reads while the page sends instead of after, and
  // the page gets its thread back meanwhile. The calls made meanwhile wait behind the long one:
  // the host takes every call in order.
  const MORCEAU = 1 << 18;
  const EN_ROUTE = 4;
  const long = (args) => typeof args === 'object' && args !== null && !Array.isArray(args)
    && Object.values(args).some((v) => typeof v === 'string' && v.length > MORCEAU);
  // Each message is one JSON text: the window reads nothing else.
  const envoyer = (commande, args) => ({ envoi: canal.postMessage(JSON.stringify({ commande, arguments: args })) });
  const envoyerEnMorceaux = async (commande, args) => {
    const reste = {};
    const enRoute = [];
    for (const [nom, valeur] of Object.entries(args)) {
      let debut = 0;
      while (typeof valeur === 'string' && valeur.length - debut > MORCEAU) {
        let fin = debut + MORCEAU;
        const c = valeur.charCodeAt(fin - 1);
        if (c >= 0xd800 && c <= 0xdbff) fin += 1;
        enRoute.push(canal.postMessage(JSON.stringify({ morceau: valeur.slice(debut, fin), argument: nom, longueur: valeur.length }))
          .catch(() => {}));
        debut = fin;
        if (enRoute.length >= EN_ROUTE) await enRoute.shift();
      }
      reste[nom] = debut > 0 ? valeur.slice(debut) : valeur;
    }
    return envoyer(commande, reste);
  };
  let derriere = null;  // settles once the last call in waiting has left
  const hote = Object.freeze({
    invoquer(commande, args = {}) {
      let envoi;
      try {
        if (derriere === null && !long(args)) {
          envoi = envoyer(commande, args).envoi;
        } else {
          const parti = (derriere ?? Promise.resolve())
            .then(() => (long(args) ? envoyerEnMorceaux(commande, args) : envoyer(commande, args)));
          const suite = parti.then(() => {}, () => {});
          derriere = suite;
          suite.then(() => { if (derriere === suite) derriere = null; });
          envoi = parti.then((p) => p.envoi);
        }
      } catch (e) {
        return Promise.reject(texte(e));
      }
      return envoi.catch((e) => { throw texte(e); });
    },
    ecouter(evenement, gestionnaire) {
      if (!ecouteurs.has(evenement)) ecouteurs.set(evenement, []);
      ecouteurs.get(evenement).push(gestionnaire);
    },
  });
  Object.defineProperty(window, 'ostrelHote', { value: hote });
  Object.defineProperty(window, 'ostrelEvenement', {
    value(evenement) {
      for (const gestionnaire of ecouteurs.get(evenement) ?? []) {
        try { gestionnaire(); } catch (e) { console.error(e); }
      }
    },
  });
})();
)js";

// Under automation only: the page's policy violations and every message of its status line
// (which empties after a few seconds, sooner than a test on a busy machine may read it).
constexpr const char* RELEVE_VIOLATIONS = R"js(
(() => {
  const violations = [];
  const messages = [];
  Object.defineProperty(window, 'ostrelViolations', { value: violations });
  Object.defineProperty(window, 'ostrelMessages', { value: messages });
  document.addEventListener('securitypolicyviolation', (e) => violations.push(`${e.violatedDirective} ${e.blockedURI}`));
  const suivre = () => {
    const zone = document.getElementById('message');
    if (!zone) return false;
    new MutationObserver(() => { if (zone.textContent) messages.push(zone.textContent); })
      .observe(zone, { childList: true, characterData: true, subtree: true });
    return true;
  };
  if (!suivre()) {
    const attente = new MutationObserver(() => { if (suivre()) attente.disconnect(); });
    attente.observe(document, { childList: true, subtree: true });
  }
})();
)js";

class Coquille final : public Fenetre, public Dialogues {
 public:
  Coquille(const ConfigurationFenetre& configuration) : configuration_(configuration) {}
  ~Coquille() {
    if (source_lecture_) g_source_remove(source_lecture_);
  }

  bool construire(const Construction& construire_application);
  int executer() {
    gtk_main();
    return code_de_sortie_;
  }

  // Fenetre
  std::expected<void, std::string> plein_ecran(bool actif) override;
  void emettre(std::string_view evenement) override;
  void terminer(int code) override;
  void ajouter_aux_fichiers_recents(const std::filesystem::path& chemin, std::string_view type_mime) override;

  // Dialogues
  std::optional<std::filesystem::path> demander(const DemandeDialogue& demande) override;

 private:
  using FinDialogue = std::function<void(std::optional<std::filesystem::path>)>;
  // A message being read, with the reply it waits for (one reference, given back once answered).
  struct MessageEnLecture {
    Lecture lecture;
    WebKitScriptMessageReply* reponse;
    JSCContext* contexte;
    bool morceau;  // a piece of a long text, sent ahead of its call
  };

  struct DialogueOuvert {
    Ref<GtkFileChooserNative> dialogue;
    FinDialogue fin;
  };

  static void servir(WebKitURISchemeRequest* requete, gpointer moi);
  static gboolean recevoir(WebKitUserContentManager*, JSCValue* valeur, WebKitScriptMessageReply* reponse, gpointer moi);
  static gboolean sur_fermeture(GtkWidget*, GdkEvent*, gpointer moi);
  static void sur_destruction(GtkWidget*, gpointer moi);
  static void sur_chargement_page(WebKitWebView*, WebKitLoadEvent evenement, gpointer moi);
  static void sur_panne(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer moi);
  static void sur_reponse_dialogue(GtkNativeDialog* dialogue, gint reponse, gpointer moi);
  static gboolean sur_etat(GtkWidget*, GdkEventWindowState* evenement, gpointer moi);
  static gboolean sur_navigation(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer);
  static gboolean sur_menu_contextuel(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer);
  static void sur_chargement(WebKitWebView* vue, WebKitLoadEvent evenement, gpointer);
  static void sur_automatisation(WebKitWebContext*, WebKitAutomationSession* session, gpointer moi);
  bool lire_messages();
  void transmettre(MessageEnLecture message);
  void ouvrir_dialogue(const DemandeDialogue& demande, FinDialogue fin);
  void finir_dialogue(GtkNativeDialog* dialogue, std::optional<std::filesystem::path> chemin);
  void annuler_dialogues();
  void charger_page();
  std::optional<std::optional<std::filesystem::path>> reponse_scriptee();

  ConfigurationFenetre configuration_;
  std::unique_ptr<Application> application_;
  Ref<WebKitWebContext> contexte_;
  Ref<WebKitUserContentManager> contenus_;
  GtkWidget* fenetre_ = nullptr;  // owned by GTK once shown; null once destroyed
  WebKitWebView* vue_ = nullptr;  // owned by the window; null once destroyed
  // The messages not yet whole, in their order of arrival, and the turn of the main loop that
  // reads them (main thread only).
  std::deque<MessageEnLecture> messages_en_lecture_;
  // The pieces of long texts received ahead of their call.
  AssemblageMessages assemblage_;
  guint source_lecture_ = 0;
  Ref<JSCContext> contexte_lecture_;
  Ref<JSCValue> lire_tranche_;
  Ref<JSCValue> est_morceau_;
  // The native dialogs on screen, each with the worker waiting for its answer (main thread only).
  std::vector<DialogueOuvert> dialogues_ouverts_;
  // False from the death of the page's web process until a new page has loaded.
  bool page_presente_ = true;
  bool rechargee_apres_panne_ = false;
  // The window's full-screen state as its last window-state event told it, guarded for the
  // worker waiting on a change.
  std::mutex verrou_etat_;
  std::condition_variable changement_etat_;
  bool plein_ecran_ = false;
  unsigned evenements_etat_ = 0;
  int code_de_sortie_ = 0;
};

bool Coquille::construire(const Construction& construire_application) {
  application_ = construire_application(*this, *this);

  contexte_ = Ref<WebKitWebContext>(webkit_web_context_new_ephemeral());
  webkit_web_context_set_sandbox_enabled(contexte_.get(), TRUE);
  webkit_web_context_set_cache_model(contexte_.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  webkit_web_context_register_uri_scheme(contexte_.get(), "ostrel", &Coquille::servir, this, nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(contexte_.get()), "ostrel");
  if (configuration_.automatisation) {
    webkit_web_context_set_automation_allowed(contexte_.get(), TRUE);
    g_signal_connect(contexte_.get(), "automation-started", G_CALLBACK(&Coquille::sur_automatisation), this);
  }

  contenus_ = Ref<WebKitUserContentManager>(webkit_user_content_manager_new());
  webkit_user_content_manager_register_script_message_handler_with_reply(contenus_.get(), "ostrel", nullptr);
  g_signal_connect(contenus_.get(), "script-message-with-reply-received::ostrel", G_CALLBACK(&Coquille::recevoir), this);
  WebKitUserScript* amorce = webkit_user_script_new(AMORCE, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(contenus_.get(), amorce);
  webkit_user_script_unref(amorce);
  if (configuration_.automatisation) {
    WebKitUserScript* releve = webkit_user_script_new(RELEVE_VIOLATIONS, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(contenus_.get(), releve);
    webkit_user_script_unref(releve);
  }

  vue_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", contexte_.get(), "user-content-manager",
                                      contenus_.get(), "is-controlled-by-automation",
                                      configuration_.automatisation ? TRUE : FALSE, nullptr));
  if (!vue_) return false;
  WebKitSettings* reglages = webkit_web_view_get_settings(vue_);
  webkit_settings_set_enable_developer_extras(reglages, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(reglages, FALSE);
  webkit_settings_set_javascript_can_access_clipboard(reglages, TRUE);
  g_signal_connect(vue_, "decide-policy", G_CALLBACK(&Coquille::sur_navigation), nullptr);
  g_signal_connect(vue_, "context-menu", G_CALLBACK(&Coquille::sur_menu_contextuel), nullptr);
  g_signal_connect(vue_, "load-changed", G_CALLBACK(&Coquille::sur_chargement_page), this);
  g_signal_connect(vue_, "web-process-terminated", G_CALLBACK(&Coquille::sur_panne), this);

  fenetre_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_set_name(fenetre_, configuration_.etiquette.c_str());
  gtk_window_set_role(GTK_WINDOW(fenetre_), configuration_.etiquette.c_str());
  gtk_window_set_title(GTK_WINDOW(fenetre_), configuration_.titre.c_str());
  suivre_titre_de_la_page(GTK_WINDOW(fenetre_), vue_, configuration_.titre);
  poser_icone(GTK_WINDOW(fenetre_), configuration_.identifiant);
  gtk_window_set_default_size(GTK_WINDOW(fenetre_), configuration_.largeur, configuration_.hauteur);
  GdkGeometry minimum{};
  minimum.min_width = configuration_.largeur_min;
  minimum.min_height = configuration_.hauteur_min;
  gtk_window_set_geometry_hints(GTK_WINDOW(fenetre_), nullptr, &minimum, GDK_HINT_MIN_SIZE);
  g_signal_connect_swapped(vue_, "close", G_CALLBACK(gtk_widget_destroy), fenetre_);
  g_signal_connect(fenetre_, "delete-event", G_CALLBACK(&Coquille::sur_fermeture), this);
  g_signal_connect(fenetre_, "window-state-event", G_CALLBACK(&Coquille::sur_etat), this);
  g_signal_connect(fenetre_, "destroy", G_CALLBACK(&Coquille::sur_destruction), this);
  gtk_container_add(GTK_CONTAINER(fenetre_), GTK_WIDGET(vue_));

  // For the start-up benchmark: say on stdout when the page has painted its first frame.
  if (const char* mesure = std::getenv("OSTREL_MESURE_DEMARRAGE"); mesure && *mesure)
    g_signal_connect(vue_, "load-changed", G_CALLBACK(&Coquille::sur_chargement), nullptr);

  charger_page();
  gtk_widget_show_all(fenetre_);
  gtk_widget_grab_focus(GTK_WIDGET(vue_));
  return true;
}

void Coquille::charger_page() {
  const std::string adresse = "ostrel://app/" + configuration_.page;
  webkit_web_view_load_uri(vue_, adresse.c_str());
}

void Coquille::servir(WebKitURISchemeRequest* requete, gpointer moi) {
  auto* coquille = static_cast<Coquille*>(moi);
  // Only ostrel://app/… belongs to the application.
  const char* adresse = webkit_uri_scheme_request_get_uri(requete);
  const std::string_view uri = adresse ? adresse : "";
  std::string chemin = webkit_uri_scheme_request_get_path(requete);
  if (chemin.empty() || chemin == "/") chemin = "/index.html";
  auto ressource = uri.starts_with("ostrel://app/") ? coquille->application_->ressource(chemin) : std::nullopt;
  if (!ressource) {
    GError* erreur = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "introuvable : %s", chemin.c_str());
    webkit_uri_scheme_request_finish_error(requete, erreur);
    g_error_free(erreur);
    return;
  }
  auto* contenu = new std::string(std::move(ressource->contenu));
  Ref<GInputStream> flux(g_memory_input_stream_new_from_data(contenu->data(), static_cast<gssize>(contenu->size()),
                                                             [](gpointer) {}));
  g_object_set_data_full(G_OBJECT(flux.get()), "contenu", contenu,
                         [](gpointer donnees) { delete static_cast<std::string*>(donnees); });
  Ref<WebKitURISchemeResponse> reponse(webkit_uri_scheme_response_new(flux.get(), static_cast<gint64>(contenu->size())));
  // The content type must travel in the headers: once headers are set, WebKit ignores the
  // separate setter, and scripts and styles without it are refused.
  SoupMessageHeaders* entetes = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(entetes, "Content-Type", ressource->type.c_str());
  soup_message_headers_append(entetes, "Content-Security-Policy", coquille->configuration_.politique.c_str());
  soup_message_headers_append(entetes, "X-Content-Type-Options", "nosniff");
  soup_message_headers_append(entetes, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(reponse.get(), entetes);  // takes ownership
  webkit_uri_scheme_response_set_content_type(reponse.get(), ressource->type.c_str());
  webkit_uri_scheme_response_set_status(reponse.get(), 200, "OK");
  webkit_uri_scheme_request_finish_with_response(requete, reponse.get());
}

// The reply is kept (one reference, given back once answered) and answered later, on the
// window's thread, whatever thread the command finishes on. Messages reach the application in
// their order of arrival: one that arrives while a long one is being read waits behind it.
gboolean Coquille::recevoir(WebKitUserContentManager*, JSCValue* valeur, WebKitScriptMessageReply* reponse, gpointer moi) {
  auto* coquille = static_cast<Coquille*>(moi);
  JSCContext* contexte = jsc_value_get_context(valeur);
  if (coquille->contexte_lecture_.get() != contexte) {
    coquille->contexte_lecture_ = Ref<JSCContext>(JSC_CONTEXT(g_object_ref(contexte)));
    coquille->lire_tranche_ = Ref<JSCValue>(jsc_context_evaluate(contexte, LIRE_TRANCHE, -1));
    coquille->est_morceau_ = Ref<JSCValue>(jsc_context_evaluate(contexte, EST_MORCEAU, -1));
  }
  // Anything but a text is refused at once, before any work proportional to it.
  if (!jsc_value_is_string(valeur)) {
    webkit_script_message_reply_return_error_message(reponse, TEXTE_JSON_ATTENDU);
    return TRUE;
  }
  webkit_script_message_reply_ref(reponse);
  Ref<JSCValue> piece(jsc_value_function_call(coquille->est_morceau_.get(), JSC_TYPE_VALUE, valeur, G_TYPE_NONE));
  const bool morceau = piece.get() && jsc_value_to_boolean(piece.get());
  // WebKit may hand over many pieces in one turn of the loop: each is only queued here.
  MessageEnLecture message{Lecture(valeur, coquille->lire_tranche_.get(), morceau), reponse,
                           JSC_CONTEXT(g_object_ref(contexte)), morceau};
  if (!morceau && coquille->messages_en_lecture_.empty() && message.lecture.avancer(Horloge::now())) {
    coquille->transmettre(std::move(message));
    return TRUE;
  }
  coquille->messages_en_lecture_.push_back(std::move(message));
  if (!coquille->source_lecture_)
    coquille->source_lecture_ = g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        [](gpointer moi) -> gboolean { return static_cast<Coquille*>(moi)->lire_messages() ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE; },
        coquille, nullptr);
  return TRUE;
}

// One turn of the main loop: reads for a few milliseconds, passes on what is whole; false once
// nothing is left to read.
bool Coquille::lire_messages() {
  const auto limite = Horloge::now() + BUDGET_PAR_TOUR;
  while (!messages_en_lecture_.empty() && messages_en_lecture_.front().lecture.avancer(limite)) {
    MessageEnLecture message = std::move(messages_en_lecture_.front());
    messages_en_lecture_.pop_front();
    transmettre(std::move(message));
    if (Horloge::now() >= limite) break;
  }
  if (!messages_en_lecture_.empty()) return true;
  source_lecture_ = 0;
  return false;
}

void Coquille::transmettre(MessageEnLecture message) {
  auto repondre = [reponse = message.reponse, contexte = message.contexte](Resultat resultat) {
    std::string json_reponse;
    if (resultat) json_reponse = resultat->dump(-1, ' ', false, Json::error_handler_t::replace);
    sur_fil_principal([reponse, contexte, resultat = std::move(resultat), json_reponse = std::move(json_reponse)]() {
      if (resultat) {
        JSCValue* valeur_reponse = jsc_value_new_from_json(contexte, json_reponse.c_str());
        webkit_script_message_reply_return_value(reponse, valeur_reponse);
        g_object_unref(valeur_reponse);
      } else {
        webkit_script_message_reply_return_error_message(reponse, resultat.error().c_str());
      }
      webkit_script_message_reply_unref(reponse);
      g_object_unref(contexte);
    });
  };
  auto lu = std::move(message.lecture).resultat();
  if (!lu) return repondre(std::unexpected(assemblage_.refuser(message.morceau, std::move(lu.error()))));
  auto entier = assemblage_.recevoir(lu->get_ref<const std::string&>());
  if (!entier) return repondre(std::unexpected(std::move(entier.error())));
  if (!*entier) return repondre(Json(nullptr));  // a piece, kept for its call
  application_->message(std::move(**entier), std::move(repondre));
}

gboolean Coquille::sur_fermeture(GtkWidget*, GdkEvent*, gpointer moi) {
  auto* coquille = static_cast<Coquille*>(moi);
  return coquille->application_->fermeture(coquille->page_presente_) ? FALSE : TRUE;
}

// From here on nothing may touch the window or the view: work already queued for the window's
// thread checks for them. Workers still waiting on a dialog are left to end with the process.
void Coquille::sur_destruction(GtkWidget*, gpointer moi) {
  auto* coquille = static_cast<Coquille*>(moi);
  coquille->fenetre_ = nullptr;
  coquille->vue_ = nullptr;
  gtk_main_quit();
}

// A new document (a reload) cannot receive what the previous one asked for: its open dialogs
// are cancelled, so that a late choice never changes the host's state behind the new page.
void Coquille::sur_chargement_page(WebKitWebView*, WebKitLoadEvent evenement, gpointer moi) {
  auto* coquille = static_cast<Coquille*>(moi);
  if (evenement == WEBKIT_LOAD_STARTED) {
    coquille->annuler_dialogues();
    coquille->assemblage_.oublier();  // a call the old page never finished sending
  }
  if (evenement == WEBKIT_LOAD_FINISHED) coquille->page_presente_ = true;
}

// The page's web process has died: the window would stay blank and deaf to the close event.
// The page is loaded once more, and the interface reopens the last planning; should that page
// die too, it is left, and the window closes at the first request.
void Coquille::sur_panne(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer moi) {
  auto* coquille = static_cast<Coquille*>(moi);
  if (!coquille->vue_) return;
  coquille->page_presente_ = false;
  coquille->annuler_dialogues();
  if (std::exchange(coquille->rechargee_apres_panne_, true)) return;
  sur_fil_principal([coquille]() {
    if (coquille->vue_) coquille->charger_page();
  });
}

gboolean Coquille::sur_etat(GtkWidget*, GdkEventWindowState* evenement, gpointer moi) {
  auto* coquille = static_cast<Coquille*>(moi);
  {
    std::lock_guard garde(coquille->verrou_etat_);
    coquille->plein_ecran_ = (evenement->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    ++coquille->evenements_etat_;
  }
  coquille->changement_etat_.notify_all();
  return FALSE;
}

// The page is the application, not a document: the view's own menu keeps copy and paste but
// loses Reload, Back, Forward and Stop, which would throw away a planning never saved.
gboolean Coquille::sur_menu_contextuel(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer) {
  for (GList* element = webkit_context_menu_get_items(menu); element;) {
    auto* entree = WEBKIT_CONTEXT_MENU_ITEM(element->data);
    element = element->next;
    switch (webkit_context_menu_item_get_stock_action(entree)) {
      case WEBKIT_CONTEXT_MENU_ACTION_RELOAD:
      case WEBKIT_CONTEXT_MENU_ACTION_GO_BACK:
      case WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD:
      case WEBKIT_CONTEXT_MENU_ACTION_STOP:
        webkit_context_menu_remove(menu, entree);
        break;
      default:
        break;
    }
  }
  return webkit_context_menu_get_n_items(menu) == 0;  // nothing left: show no empty menu
}

// The view shows the embedded interface and nothing else: other addresses are refused.
gboolean Coquille::sur_navigation(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string_view adresse = uri ? uri : "";
  if (adresse.starts_with("ostrel://app/") || adresse == "about:blank") return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

void Coquille::sur_chargement(WebKitWebView* vue, WebKitLoadEvent evenement, gpointer) {
  if (evenement != WEBKIT_LOAD_FINISHED) return;
  webkit_web_view_evaluate_javascript(
      vue, "new Promise((f) => requestAnimationFrame(() => requestAnimationFrame(() => f(true))))", -1, nullptr, nullptr,
      nullptr,
      [](GObject*, GAsyncResult*, gpointer) {
        std::puts("rendu");
        std::fflush(stdout);
      },
      nullptr);
}

void Coquille::sur_automatisation(WebKitWebContext*, WebKitAutomationSession* session, gpointer moi) {
  auto* coquille = static_cast<Coquille*>(moi);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, coquille->configuration_.identifiant.c_str());
  webkit_application_info_set_version(info, 2, 1, 0);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view",
                   G_CALLBACK(+[](WebKitAutomationSession*, gpointer moi) -> WebKitWebView* {
                     return static_cast<Coquille*>(moi)->vue_;
                   }),
                   coquille);
}

// Called on a worker: asks the window system, then waits for the window-state event that says
// the window has changed. A window system that leaves the window as it was (no window manager,
// or one that refuses) is reported after a short wait rather than taken for a success.
std::expected<void, std::string> Coquille::plein_ecran(bool actif) {
  std::unique_lock attente(verrou_etat_);
  if (plein_ecran_ == actif) return {};
  const unsigned avant = evenements_etat_;
  attente.unlock();
  sur_fil_principal([this, actif]() {
    if (!fenetre_) return;
    if (actif) gtk_window_fullscreen(GTK_WINDOW(fenetre_));
    else gtk_window_unfullscreen(GTK_WINDOW(fenetre_));
  });
  attente.lock();
  // A first event may be some other change (focus, maximised…): the wait goes on until the
  // state asked for, or the delay.
  const bool fait = changement_etat_.wait_for(attente, DELAI_PLEIN_ECRAN, [&] { return plein_ecran_ == actif; });
  if (fait) return {};
  const std::string quoi = actif ? "la mise en plein écran" : "la sortie du plein écran";
  if (evenements_etat_ == avant)
    return std::unexpected(quoi + " n'a pas eu lieu : le système de fenêtres n'a pas répondu en " +
                           std::to_string(DELAI_PLEIN_ECRAN.count()) + " s (aucun gestionnaire de fenêtres ?)");
  return std::unexpected(quoi + " a été refusée par le gestionnaire de fenêtres");
}

void Coquille::emettre(std::string_view evenement) {
  const std::string script = "window.ostrelEvenement && window.ostrelEvenement(" + Json(evenement).dump() + ")";
  sur_fil_principal([this, script]() {
    if (vue_) webkit_web_view_evaluate_javascript(vue_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  });
}

void Coquille::terminer(int code) {
  sur_fil_principal([this, code]() {
    code_de_sortie_ = code;
    gtk_main_quit();
  });
}

void Coquille::ajouter_aux_fichiers_recents(const std::filesystem::path& chemin, std::string_view type_mime) {
  sur_fil_principal([chemin, type = std::string(type_mime), nom = configuration_.nom]() {
    plateforme::ajouter_aux_fichiers_recents(chemin, type, nom);
  });
}

// Under automation only, a test may answer the dialogs: each request takes the first line of
// the file named by OSTREL_DIALOGUES (a path, or "-" for cancel) and leaves the rest.
std::optional<std::optional<std::filesystem::path>> Coquille::reponse_scriptee() {
  const char* fichier = configuration_.automatisation ? std::getenv("OSTREL_DIALOGUES") : nullptr;
  if (!fichier || !*fichier) return std::nullopt;
  std::ifstream entree(fichier);
  std::string premiere, reste, ligne;
  if (!std::getline(entree, premiere)) return std::optional<std::filesystem::path>{};
  while (std::getline(entree, ligne)) reste += ligne + "\n";
  entree.close();
  std::ofstream(fichier, std::ios::trunc) << reste;
  if (premiere == "-") return std::optional<std::filesystem::path>{};
  return std::optional<std::filesystem::path>{premiere};
}

void Coquille::ouvrir_dialogue(const DemandeDialogue& demande, FinDialogue fin) {
  if (!fenetre_) return;  // the process is ending: the worker waits for it
  const GtkFileChooserAction action = demande.sorte == SorteDialogue::ouvrir_fichier ? GTK_FILE_CHOOSER_ACTION_OPEN
                                      : demande.sorte == SorteDialogue::enregistrer_fichier
                                          ? GTK_FILE_CHOOSER_ACTION_SAVE
                                          : GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
  GtkFileChooserNative* dialogue =
      gtk_file_chooser_native_new(demande.titre.c_str(), GTK_WINDOW(fenetre_), action, nullptr, nullptr);
  // Modal, as file dialogs are on every desktop: an edit made behind the dialog would belong to
  // the planning the answer may replace (a new planning, another file opened) and be lost.
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialogue), TRUE);
  GtkFileChooser* choix = GTK_FILE_CHOOSER(dialogue);
  gtk_file_chooser_set_local_only(choix, TRUE);
  if (action == GTK_FILE_CHOOSER_ACTION_SAVE) {
    gtk_file_chooser_set_do_overwrite_confirmation(choix, TRUE);
    gtk_file_chooser_set_current_name(choix, demande.nom_propose.c_str());
  }
  if (demande.dossier_depart) gtk_file_chooser_set_current_folder(choix, demande.dossier_depart->c_str());
  for (const auto& filtre : demande.filtres) {
    GtkFileFilter* f = gtk_file_filter_new();
    gtk_file_filter_set_name(f, filtre.nom.c_str());
    for (const auto& extension : filtre.extensions) {
      // Case-blind, as Windows users expect: "*.[oO][sS]…".
      std::string motif = "*.";
      for (char c : extension) {
        const char bas = g_ascii_tolower(c), haut = g_ascii_toupper(c);
        motif += bas == haut ? std::string(1, c) : std::string{'[', bas, haut, ']'};
      }
      gtk_file_filter_add_pattern(f, motif.c_str());
    }
    gtk_file_chooser_add_filter(choix, f);  // takes the floating reference
  }
  dialogues_ouverts_.push_back({Ref<GtkFileChooserNative>(dialogue), std::move(fin)});
  g_signal_connect(dialogue, "response", G_CALLBACK(&Coquille::sur_reponse_dialogue), this);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialogue));
}

void Coquille::sur_reponse_dialogue(GtkNativeDialog* dialogue, gint reponse, gpointer moi) {
  std::optional<std::filesystem::path> chemin;
  if (reponse == GTK_RESPONSE_ACCEPT) {
    if (gchar* nom = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialogue))) {
      chemin = nom;
      g_free(nom);
    }
  }
  static_cast<Coquille*>(moi)->finir_dialogue(dialogue, std::move(chemin));
}

// Answers the worker waiting on `dialogue` and lets the dialog go.
void Coquille::finir_dialogue(GtkNativeDialog* dialogue, std::optional<std::filesystem::path> chemin) {
  const auto trouve = std::ranges::find_if(dialogues_ouverts_, [dialogue](const DialogueOuvert& d) {
    return GTK_NATIVE_DIALOG(d.dialogue.get()) == dialogue;
  });
  if (trouve == dialogues_ouverts_.end()) return;
  DialogueOuvert fini = std::move(*trouve);
  dialogues_ouverts_.erase(trouve);
  g_signal_handlers_disconnect_by_data(dialogue, this);
  gtk_native_dialog_hide(dialogue);
  fini.fin(std::move(chemin));
}  // the last reference to the dialog goes here

void Coquille::annuler_dialogues() {
  while (!dialogues_ouverts_.empty())
    finir_dialogue(GTK_NATIVE_DIALOG(dialogues_ouverts_.front().dialogue.get()), std::nullopt);
}

std::optional<std::filesystem::path> Coquille::demander(const DemandeDialogue& demande) {
  if (auto scriptee = reponse_scriptee()) return *scriptee;
  std::mutex verrou;
  std::condition_variable signal;
  bool fini = false;
  std::optional<std::filesystem::path> choisi;
  sur_fil_principal([&]() {
    ouvrir_dialogue(demande, [&](std::optional<std::filesystem::path> chemin) {
      std::lock_guard garde(verrou);
      choisi = std::move(chemin);
      fini = true;
      signal.notify_one();
    });
  });
  std::unique_lock attente(verrou);
  signal.wait(attente, [&] { return fini; });
  return choisi;
}

}  // namespace

GOptionGroup* options_de_la_plateforme() { return gtk_get_option_group(FALSE); }

std::expected<int, ErreurDemarrage> lancer(const ConfigurationFenetre& configuration, int argc, char** argv,
                                           const Construction& construire) {
  if (!gtk_init_check(&argc, &argv)) return std::unexpected(ErreurDemarrage{});
  g_set_prgname(configuration.identifiant.c_str());
  g_set_application_name(configuration.nom.c_str());
  Coquille coquille(configuration);
  if (!coquille.construire(construire)) return std::unexpected(ErreurDemarrage{});
  return coquille.executer();
}

}  // namespace ostrel::plateforme
