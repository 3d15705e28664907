#pragma once
// Another instance of the host in a process of its own, on its own per-user folder, driven
// from the test one command at a time: the interleavings of two users on one shared folder.
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "banc_fichiers.hpp"

namespace ostrel::essai {

class AutreInstance {
 public:
  // `utilisateur`: the process drops to that user id first (the tests run as root, for whom
  // permission bits mean nothing).
  explicit AutreInstance(const fs::path& dossier_utilisateur, std::optional<uid_t> utilisateur = std::nullopt) {
    int vers_fils[2], vers_pere[2];
    if (::pipe(vers_fils) != 0 || ::pipe(vers_pere) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      ::close(vers_fils[1]);
      ::close(vers_pere[0]);
      if (utilisateur && (::setgid(*utilisateur) != 0 || ::setuid(*utilisateur) != 0)) ::_exit(4);
      servir(dossier_utilisateur, vers_fils[0], vers_pere[1]);
      ::_exit(0);
    }
    ::close(vers_fils[0]);
    ::close(vers_pere[1]);
    ecriture_ = vers_fils[1];
    lecture_ = ::fdopen(vers_pere[0], "r");
  }
  ~AutreInstance() {
    ::close(ecriture_);
    if (lecture_) std::fclose(lecture_);
    int statut = 0;
    ::waitpid(pid_, &statut, 0);
  }
  AutreInstance(const AutreInstance&) = delete;
  AutreInstance& operator=(const AutreInstance&) = delete;

  // The command's answer as en_texte gives it; `dialogue` answers a dialog it opens.
  std::string appeler(const std::string& nom, const Json& arguments = Json::object(),
                      const std::optional<fs::path>& dialogue = std::nullopt) {
    const Json demande = {{"commande", nom}, {"arguments", arguments},
                          {"dialogue", dialogue ? Json(dialogue->string()) : Json(nullptr)}};
    const std::string ligne = demande.dump() + "\n";
    if (::write(ecriture_, ligne.data(), ligne.size()) != static_cast<ssize_t>(ligne.size()))
      throw std::runtime_error("écriture vers l'instance");
    std::string reponse;
    for (int c; (c = std::fgetc(lecture_)) != EOF && c != '\n';) reponse += static_cast<char>(c);
    return Json::parse(reponse).get<std::string>();
  }
  // Opens and confirms, as a user choosing the planning; the opening's answer.
  std::string ouvrir(const fs::path& planning) {
    const std::string ouvert = appeler("ouvrir", Json::object(), planning);
    appeler("confirmer_ouverture", {{"demonstration", false}});
    return ouvert;
  }
  std::string enregistrer(const std::string& contenu, const std::string& horodatage = "2025-03-05_14") {
    return appeler("enregistrer", {{"contenu", contenu}, {"horodatage", horodatage}});
  }
  pid_t pid() const { return pid_; }

 private:
  static void servir(const fs::path& dossier_utilisateur, int entree, int sortie) {
    DialoguesScriptes dialogues;
    FenetreInerte fenetre;
    Hote hote{{}, Dossiers{dossier_utilisateur, std::nullopt, std::nullopt}, dialogues, fenetre};
    Pont pont;
    ajouter_commandes_application(pont, hote);
    ajouter_commandes_fichiers(pont, hote);
    FILE* flux = ::fdopen(entree, "r");
    std::string ligne;
    for (int c; (c = std::fgetc(flux)) != EOF;) {
      if (c != '\n') {
        ligne += static_cast<char>(c);
        continue;
      }
      const Json demande = Json::parse(ligne);
      ligne.clear();
      if (demande["dialogue"].is_string()) dialogues.repondre(fs::path(demande["dialogue"].get<std::string>()));
      const Json message = {{"commande", demande["commande"]}, {"arguments", demande["arguments"]}};
      auto commande = pont.verifier(message);
      const std::string reponse =
          commande ? en_texte((*commande)->executer(demande["arguments"])) : "refusé : " + commande.error();
      const std::string sortie_ligne = Json(reponse).dump() + "\n";
      if (::write(sortie, sortie_ligne.data(), sortie_ligne.size()) != static_cast<ssize_t>(sortie_ligne.size())) ::_exit(2);
    }
    std::fclose(flux);
  }

  pid_t pid_ = -1;
  int ecriture_ = -1;
  FILE* lecture_ = nullptr;
};

}  // namespace ostrel::essai
