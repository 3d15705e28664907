// libFuzzer: every host command with arguments of the right types but any values, in any
// order, up to eight in a row, on a fresh host that has a planning open with its copies. The
// dialogs answer a file of the shared folder (named by the input), the planning itself, a
// folder inside it, a relative path, a CSV file holding input bytes, or nothing. Beyond the
// answer rules of banc_fuzz.hpp: a backup read never reaches a file that is not a copy,
// nothing is written outside the folders the dialogs gave, and the bridge accepts every
// message built here.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <set>
#include <vector>

#include "banc_fuzz.hpp"

using namespace ostrel;
using namespace ostrel::fuzz;

namespace {

enum class Sorte { texte, horodatage, booleen, pages };

struct Entree {
  const char* nom;
  std::vector<std::pair<const char*, Sorte>> arguments;
};

// The bridge's table as the page sees it: a message built from it is never refused by the
// bridge, only by the command.
const std::vector<Entree> COMMANDES = {
    {"version", {}},
    {"quitter", {}},
    {"plein_ecran", {{"actif", Sorte::booleen}}},
    {"ouvrir", {}},
    {"rouvrir_dernier", {}},
    {"confirmer_ouverture", {{"demonstration", Sorte::booleen}}},
    {"abandonner_ouverture", {}},
    {"enregistrer", {{"contenu", Sorte::texte}, {"horodatage", Sorte::horodatage}}},
    {"enregistrer_sous", {{"contenu", Sorte::texte}, {"nomPropose", Sorte::texte}}},
    {"lister_sauvegardes", {}},
    {"lire_sauvegarde", {{"nom", Sorte::texte}}},
    {"copie_avant_restauration", {{"horodatage", Sorte::horodatage}}},
    {"exporter_html", {{"contenu", Sorte::texte}, {"nomPropose", Sorte::texte}}},
    {"exporter_html_dossier", {{"pages", Sorte::pages}}},
    {"exporter_csv", {{"contenu", Sorte::texte}, {"nomPropose", Sorte::texte}}},
    {"importer_csv", {}},
    {"lire_preferences", {}},
    {"ecrire_preferences", {{"contenu", Sorte::texte}}},
};

const std::string SECRET = "contenu d'un fichier qui n'est pas une copie";

void ecrire(const fs::path& chemin, std::string_view contenu) {
  fs::create_directories(chemin.parent_path());
  std::ofstream(chemin, std::ios::binary) << contenu;
}

// A stamp shaped like the real ones, digits anywhere (month 99 included), or any text.
std::string horodatage(FuzzedDataProvider& d) {
  const int forme = d.ConsumeIntegralInRange(0, 2);
  if (forme == 2) return d.ConsumeRandomLengthString(40);
  std::string modele = forme == 0 ? "9999-99-99_99" : "9999-99-99_99-99-99";
  for (char& c : modele)
    if (c == '9') c = static_cast<char>('0' + d.ConsumeIntegralInRange(0, 9));
  return modele;
}

// A file name the user could type in the shared folder: no folder separator.
std::string nom_de_fichier(FuzzedDataProvider& d) {
  std::string nom = d.ConsumeRandomLengthString(300);
  std::erase(nom, '/');
  std::erase(nom, '\0');
  if (nom.empty() || nom == "." || nom == "..") nom = "choisi";
  return nom;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  FuzzedDataProvider d(donnees, taille);
  const fs::path racine = dossier_de_travail() / "essai";
  const fs::path partage = racine / "partage";
  const fs::path planning = partage / "equipe.ostrel";
  const fs::path copies = partage / "equipe.ostrel.sauvegardes";
  const fs::path csv = partage / "import.csv";
  std::error_code ignoree;
  fs::remove_all(racine, ignoree);
  ecrire(planning, "planning de départ");
  ecrire(copies / "equipe_2025-03-05_09.ostrel", "copie de 9 h");
  ecrire(copies / "equipe_jour_2025-03-05.ostrel", "copie du jour");
  ecrire(copies / "notes.txt", SECRET);
  ecrire(partage / "secret.ostrel", SECRET);
  ecrire(racine / "secret.txt", SECRET);
  fs::create_directories(partage / "dossier");
  fs::create_directories(racine / "programme");
  fs::create_directories(racine / "documents");
  ecrire(csv, d.ConsumeRandomLengthString(2000));

  auto banc = std::make_unique<HoteAEssayer>(racine);
  if (d.ConsumeBool()) {
    banc->dialogues.choix = planning;
    if (!envoyer(banc->pont, R"({"commande":"ouvrir","arguments":{}})")) faute("le planning de départ s'ouvre");
    if (!envoyer(banc->pont, R"({"commande":"confirmer_ouverture","arguments":{"demonstration":false}})"))
      faute("le planning de départ se confirme");
  }

  for (int pas = 0; pas < 8 && d.remaining_bytes() > 0; ++pas) {
    const Entree& e = COMMANDES[d.ConsumeIntegralInRange<std::size_t>(0, COMMANDES.size() - 1)];
    switch (d.ConsumeIntegralInRange(0, 5)) {
      case 0: banc->dialogues.choix.reset(); break;
      case 1: banc->dialogues.choix = partage / nom_de_fichier(d); break;
      case 2: banc->dialogues.choix = planning; break;
      case 3: banc->dialogues.choix = partage / "dossier"; break;
      case 4: banc->dialogues.choix = fs::path("relatif.ostrel"); break;
      default: banc->dialogues.choix = csv; break;
    }
    Json arguments = Json::object();
    for (const auto& [nom, sorte] : e.arguments) {
      switch (sorte) {
        case Sorte::texte: arguments[nom] = d.ConsumeRandomLengthString(4000); break;
        case Sorte::horodatage: arguments[nom] = horodatage(d); break;
        case Sorte::booleen: arguments[nom] = d.ConsumeBool(); break;
        case Sorte::pages: {
          Json pages = Json::array();
          const int n = d.ConsumeIntegralInRange(0, 62);
          for (int i = 0; i < n; ++i)
            pages.push_back({{"nom", d.ConsumeRandomLengthString(300)}, {"contenu", d.ConsumeRandomLengthString(50)}});
          arguments[nom] = std::move(pages);
          break;
        }
      }
    }
    // The page's texts are UTF-8: what the input holds otherwise becomes U+FFFD on the way.
    const Json message = {{"commande", e.nom}, {"arguments", std::move(arguments)}};
    const std::string texte = message.dump(-1, ' ', false, Json::error_handler_t::replace);
    const Resultat r = envoyer(banc->pont, texte);

    if (!r && (r.error().starts_with("message mal formé") || r.error().starts_with("argument") ||
               r.error().starts_with("commande inconnue")))
      faute("le pont accepte un message bien formé", r.error() + "\n" + texte.substr(0, 500));
    if (r && r->is_string() && r->get_ref<const std::string&>() == SECRET)
      faute("une sauvegarde lue est une copie de la liste", texte.substr(0, 500));
    // Nothing appears beside the shared folder: the dialogs never chose there.
    for (const auto& entree : fs::directory_iterator(racine)) {
      static const std::set<std::string> permis = {"partage", "secret.txt", "config", "programme", "documents"};
      if (!permis.contains(entree.path().filename().string()))
        faute("rien n'est écrit hors des dossiers choisis", entree.path().string() + "\n" + texte.substr(0, 500));
    }
    for (const auto& entree : fs::directory_iterator(dossier_de_travail()))
      if (entree.path().filename() != "essai") faute("rien n'est écrit hors des dossiers choisis", entree.path().string());
  }
  return 0;
}
