#pragma once
// What the host's libFuzzer targets share: a real host on folders of its own, dialogs that
// answer a scripted choice, and a bridge call that must answer exactly once, quickly, with a
// value or a short readable message. A broken rule stops the run (abort) with its reason, and
// libFuzzer keeps the input that broke it.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "fichiers.hpp"
#include "hote.hpp"
#include "pont.hpp"

namespace ostrel::fuzz {

namespace fs = std::filesystem;

[[noreturn]] inline void faute(std::string_view regle, std::string_view detail = {}) {
  std::fprintf(stderr, "\n*** règle enfreinte : %.*s\n%.*s\n", static_cast<int>(regle.size()), regle.data(),
               static_cast<int>(std::min<std::size_t>(detail.size(), 2000)), detail.data());
  std::abort();
}

// A folder of this run's own under $TMPDIR, emptied for each input.
inline const fs::path& dossier_de_travail() {
  static const fs::path dossier = [] {
    std::string modele = (fs::temp_directory_path() / "ostrel-fuzz-XXXXXX").string();
    if (!::mkdtemp(modele.data())) faute("mkdtemp");
    return fs::path(modele);
  }();
  return dossier;
}

class DialoguesFixes final : public plateforme::Dialogues {
 public:
  std::optional<fs::path> choix;
  std::optional<fs::path> demander(const plateforme::DemandeDialogue&) override { return choix; }
};

class FenetreInerte final : public plateforme::Fenetre {
 public:
  std::expected<void, std::string> plein_ecran(bool) override { return {}; }
  void emettre(std::string_view) override {}
  void terminer(int) override {}
  void ajouter_aux_fichiers_recents(const fs::path&, std::string_view) override {}
};

// The whole host behind its bridge, as main builds it.
struct HoteAEssayer {
  explicit HoteAEssayer(const fs::path& racine)
      : hote{{}, Dossiers{racine / "config" / IDENTIFIANT_APPLICATION, racine / "programme", racine / "documents"},
             dialogues, fenetre} {
    ajouter_commandes_application(pont, hote);
    ajouter_commandes_fichiers(pont, hote);
  }
  DialoguesFixes dialogues;
  FenetreInerte fenetre;
  Hote hote;
  Pont pont;
};

// Longest refusal the status line may get: the bridge quotes at most 80 characters of what it
// received, a file name at most 200 bytes.
inline constexpr std::size_t MESSAGE_MAXIMUM = 1024;

// Checks a short answer's rules: readable and short, no internal error.
inline void verifier_message(const std::string& message) {
  if (!utf8_valide(message) || message.find('\0') != std::string::npos) faute("un message se lit (UTF-8, sans NUL)", message);
  if (message.size() > MESSAGE_MAXIMUM) faute("un message reste court", message.substr(0, 300));
  if (message.starts_with("erreur interne")) faute("aucune commande ne lève d'exception", message);
}

// Sends one message text (or, with `valeur`, a message already read) and checks the answer's
// rules; the answer itself.
inline Resultat envoyer(const Pont& pont, std::string_view texte, const Json* valeur = nullptr) {
  std::mutex m;
  std::condition_variable cv;
  int reponses = 0;
  std::optional<Resultat> recue;
  auto repondre = [&](Resultat r) {
    std::lock_guard garde(m);
    if (++reponses == 1) recue = std::move(r);
    cv.notify_all();
  };
  if (valeur) pont.recevoir_valeur(*valeur, repondre);
  else pont.recevoir(texte, repondre);
  {
    std::unique_lock garde(m);
    if (!cv.wait_for(garde, std::chrono::seconds(20), [&] { return reponses > 0; }))
      faute("une commande répond en moins de 20 s", texte);
  }
  // A dialog command answers from its worker: give a second answer the time to show.
  std::this_thread::yield();
  std::lock_guard garde(m);
  if (reponses != 1) faute("une seule réponse par message", texte);
  const Resultat& r = *recue;
  if (r) {
    try {
      (void)r->dump();  // strict: the page gets text that is UTF-8 throughout
    } catch (const std::exception& e) {
      faute("une réponse s'écrit en JSON", std::string(e.what()) + "\n" + std::string(texte.substr(0, 500)));
    }
  } else {
    verifier_message(r.error());
  }
  return r;
}

}  // namespace ostrel::fuzz
