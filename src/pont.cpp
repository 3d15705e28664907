/*
 * Turns one JSON message into one command run and hands the result to a callback. Commands are
 * registered by name in a table; a message is parsed, checked against the command's declared
 * arguments, then executed, so a command's code sees only arguments of the declared names and
 * types. Refusals and ordinary commands answer on the calling thread before the call returns;
 * commands marked `sur_un_fil` answer later from their own detached thread.
 */
#include "pont.hpp"

#include "fichiers.hpp"
#include "messages.hpp"

#include <memory>
#include <optional>
#include <thread>
#include <unordered_set>
#include <vector>

namespace ostrel {

namespace {

std::string_view nom_du_type(TypeArgument type) {
  switch (type) {
    case TypeArgument::texte: return "texte";
    case TypeArgument::booleen: return "booléen";
    case TypeArgument::pages: return "liste de pages {nom, contenu}";
  }
  return "";
}

// Exactly two members are required, so a page with an extra one is refused rather than trimmed.
bool est_page(const Json& page) {
  return page.is_object() && page.size() == 2 && page.contains("nom") && page.contains("contenu") &&
         page["nom"].is_string() && page["contenu"].is_string();
}

bool du_type(const Json& valeur, TypeArgument type) {
  switch (type) {
    case TypeArgument::texte: return valeur.is_string();
    case TypeArgument::booleen: return valeur.is_boolean();
    case TypeArgument::pages:
      if (!valeur.is_array()) return false;
      // An empty array passes: a list of no pages is valid.
      for (const auto& page : valeur)
        if (!est_page(page)) return false;
      return true;
  }
  return false;
}

}  // namespace

void Pont::ajouter(Commande commande) {
  // The key is copied first because the command, its own name included, is moved into the table.
  // Adding a name again replaces the earlier command.
  std::string nom = commande.nom;
  table_.insert_or_assign(std::move(nom), std::move(commande));
}

std::expected<const Commande*, std::string> Pont::verifier(const Json& message) const {
  if (!message.is_object() || !message.contains("commande") || !message["commande"].is_string())
    return std::unexpected("message mal formé : objet {commande, arguments} attendu");
  for (const auto& [cle, _] : message.items())
    if (cle != "commande" && cle != "arguments") return std::unexpected("message mal formé : membre inattendu « " + extrait(cle) + " »");
  const std::string& nom = message["commande"].get_ref<const std::string&>();
  const auto trouvee = table_.find(nom);
  if (trouvee == table_.end()) return std::unexpected("commande inconnue : « " + extrait(nom) + " »");
  const Commande& commande = trouvee->second;

  // Static, so the reference below stays valid when the message has no `arguments` member, which
  // counts as an empty object.
  static const Json vide = Json::object();
  const Json& arguments = message.contains("arguments") ? message["arguments"] : vide;
  if (!arguments.is_object()) return std::unexpected("arguments de « " + nom + " » : objet attendu");
  for (const auto& [cle, _] : arguments.items()) {
    bool connu = false;
    for (const auto& [attendu, type] : commande.arguments) connu = connu || attendu == cle;
    if (!connu) return std::unexpected("argument inattendu pour « " + nom + " » : « " + extrait(cle) + " »");
  }
  // The loop above refused extra names; this one refuses missing ones, so none is optional. With
  // `a` (texte) and `b` (booleen) declared, {"a": "x"} passes the first loop and fails here on
  // `b`.
  for (const auto& [attendu, type] : commande.arguments) {
    if (!arguments.contains(attendu)) return std::unexpected("argument manquant pour « " + nom + " » : « " + attendu + " »");
    if (!du_type(arguments[attendu], type))
      return std::unexpected("argument « " + attendu + " » de « " + nom + " » : " + std::string(nom_du_type(type)) +
                             " attendu");
  }
  // Points into `table_`, not into the message, so the caller may move the message's contents
  // afterwards.
  return &commande;
}

// A command that throws is a fault of the host, reported rather than let loose on the window.
static Resultat executer_sans_exception(const Commande& commande, const Json& arguments) {
  try {
    return commande.executer(arguments);
  } catch (const std::exception& e) {
    return std::unexpected(std::string("erreur interne : ") + e.what());
  }
}

void Pont::recevoir(std::string_view texte, std::function<void(Resultat)> repondre) const {
  // The reader keeps one value of a member written twice: such a message is refused instead,
  // whatever its depth, before anything reads it.
  auto message = lire_message_json(texte);
  if (!message) return repondre(std::unexpected(std::move(message.error())));
  recevoir_valeur(std::move(*message), std::move(repondre));
}

void Pont::recevoir_valeur(Json message, std::function<void(Resultat)> repondre) const {
  auto commande = verifier(message);
  if (!commande) return repondre(std::unexpected(commande.error()));
  Json arguments = message.contains("arguments") ? std::move(message["arguments"]) : Json::object();
  // A detached thread keeps this reference, so the table entry must outlive the command's run.
  const Commande& c = **commande;
  if (!c.sur_un_fil) return repondre(executer_sans_exception(c, arguments));
  // Shared with the thread's closure: if the thread cannot start, its closure is lost, but the
  // callback is still here to report the failure.
  auto reponse = std::make_shared<std::function<void(Resultat)>>(std::move(repondre));
  try {
    std::thread([&c, arguments = std::move(arguments), reponse]() { (*reponse)(executer_sans_exception(c, arguments)); })
        .detach();
  } catch (const std::system_error& e) {
    (*reponse)(std::unexpected(std::string("commande impossible : ") + e.what()));
  }
}

}  // namespace ostrel
