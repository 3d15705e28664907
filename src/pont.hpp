#pragma once
// The command bridge: the page sends {"commande": name, "arguments": {...}}; the table says
// which arguments each command takes, and the bridge refuses anything else before any
// command code runs.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "resultat.hpp"

namespace ostrel {

enum class TypeArgument {
  texte,
  booleen,
  pages,  // array of {"nom": text, "contenu": text}, nothing more
};

struct Commande {
  std::string nom;
  std::vector<std::pair<std::string, TypeArgument>> arguments;
  // Opens a native dialog or works on planning files, which may sit on a slow shared drive:
  // runs on a worker so the window keeps painting.
  bool sur_un_fil = false;
  std::function<Resultat(const Json& arguments)> executer;
};

class Pont {
 public:
  void ajouter(Commande commande);

  // The command the message names, when the message matches its entry; else the bridge's text.
  std::expected<const Commande*, std::string> verifier(const Json& message) const;

  // Reads, checks and runs one message. `repondre` is called exactly once: at once for a
  // refusal or an ordinary command, from a worker thread for a dialog command.
  void recevoir(std::string_view texte, std::function<void(Resultat)> repondre) const;
  // The same for a message the window has already read into a value.
  void recevoir_valeur(Json message, std::function<void(Resultat)> repondre) const;

 private:
  std::unordered_map<std::string, Commande> table_;
};

}  // namespace ostrel
