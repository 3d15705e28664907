// libFuzzer: every host command with arguments of the right types but any values, in any
// order, up to eight in a row, on a fresh host that has a planning open with its copies. The
// dialogs answer a file of the shared folder (named by the input), the planning itself, an
// exports folder, a relative path, a CSV file holding input bytes, or nothing. Beyond the
// answer rules of banc_fuzz.hpp: a saved planning reopens as it was sent and accepted
// preferences read back, a backup read never reaches a file that is not a copy, nothing is
// written outside the folders the dialogs gave, and the bridge accepts every message built
// here.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <vector>

#include "banc_fuzz.hpp"
#include "preferences.hpp"
#include "sauvegardes.hpp"

using namespace ostrel;
using namespace ostrel::fuzz;

namespace {

enum class Sorte { texte, objet, nom_de_copie, horodatage, booleen, pages };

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
    {"enregistrer", {{"contenu", Sorte::objet}, {"horodatage", Sorte::horodatage}}},
    {"enregistrer_sous", {{"contenu", Sorte::objet}, {"nomPropose", Sorte::texte}}},
    {"adopter_leur_version", {}},
    {"garder_notre_version", {{"contenu", Sorte::objet}, {"horodatage", Sorte::horodatage}}},
    {"garder_les_deux", {}},
    {"lister_sauvegardes", {}},
    {"lire_sauvegarde", {{"nom", Sorte::nom_de_copie}}},
    {"copie_avant_restauration", {{"horodatage", Sorte::horodatage}}},
    {"exporter_html", {{"contenu", Sorte::texte}, {"nomPropose", Sorte::texte}}},
    {"exporter_html_dossier", {{"pages", Sorte::pages}}},
    {"exporter_csv", {{"contenu", Sorte::texte}, {"nomPropose", Sorte::texte}}},
    {"importer_csv", {}},
    {"lire_preferences", {}},
    {"ecrire_preferences", {{"contenu", Sorte::objet}}},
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

// Any text, or often the text of a JSON object (what the page sends as a planning or as
// preferences), so that the checks after the bridge's are passed as well as refused.
std::string objet(FuzzedDataProvider& d) {
  if (d.ConsumeBool()) return d.ConsumeRandomLengthString(4000);
  Json o = Json::object();
  const int membres = d.ConsumeIntegralInRange(0, 4);
  for (int i = 0; i < membres; ++i) {
    std::string cle = d.ConsumeRandomLengthString(20);
    switch (d.ConsumeIntegralInRange(0, 3)) {
      case 0: o[cle] = d.ConsumeRandomLengthString(200); break;
      case 1: o[cle] = d.ConsumeFloatingPoint<double>(); break;
      case 2: o[cle] = Json::array({d.ConsumeBool(), nullptr}); break;
      default: o[cle] = Json::object({{d.ConsumeRandomLengthString(10), d.ConsumeIntegral<int>()}}); break;
    }
  }
  const int retrait = d.ConsumeIntegralInRange(-1, 2);
  return (d.ConsumeBool() ? " \n" : "") + o.dump(retrait, ' ', false, Json::error_handler_t::replace);
}

// A copy's name from the listing, a name that reaches for another file, or any text.
std::string nom_de_copie(FuzzedDataProvider& d) {
  static const char* const NOMS[] = {"equipe_2025-03-05_09.ostrel", "equipe_jour_2025-03-05.ostrel", "notes.txt",
                                     "../secret.ostrel", "../../secret.txt", "./equipe_2025-03-05_09.ostrel",
                                     "equipe_2025-03-05_09.ostrel/", ""};
  const std::size_t i = d.ConsumeIntegralInRange<std::size_t>(0, std::size(NOMS));
  return i < std::size(NOMS) ? NOMS[i] : d.ConsumeRandomLengthString(300);
}

// A person's name as a page name: one that reaches out of the folder, one the system
// forbids or cuts, or any text.
std::string nom_de_page(FuzzedDataProvider& d) {
  static const std::string NOMS[] = {"../dehors", "../../dehors", "..", ".", "a/b", "/", "", " ", "nom\\autre",
                                     std::string(300, 'x'), "Zoé", "ZOÉ", "\xf0\x9d\x90\x80"};
  const std::size_t i = d.ConsumeIntegralInRange<std::size_t>(0, std::size(NOMS) + 1);
  if (i < std::size(NOMS)) return NOMS[i];
  if (i == std::size(NOMS)) {
    std::string repete;
    for (int n = 0; n < 70; ++n) repete += "\xf0\xa0\x80\x80";  // 4-byte letters
    return repete;
  }
  return d.ConsumeRandomLengthString(300);
}

// A file name the user could type in the shared folder: no folder separator.
std::string nom_de_fichier(FuzzedDataProvider& d) {
  std::string nom = d.ConsumeRandomLengthString(300);
  std::erase(nom, '/');
  std::erase(nom, '\0');
  if (nom.empty() || nom == "." || nom == "..") nom = "choisi";
  return nom;
}

std::set<fs::path> arborescence(const fs::path& dossier) {
  std::set<fs::path> chemins;
  for (const auto& entree : fs::recursive_directory_iterator(dossier)) chemins.insert(entree.path());
  return chemins;
}

std::string lire(const fs::path& chemin) {
  std::ifstream flux(chemin, std::ios::binary);
  return {std::istreambuf_iterator<char>(flux), {}};
}

std::optional<fs::path> courant_de(HoteAEssayer& banc) {
  std::lock_guard garde(banc.hote.etat.verrou);
  return banc.hote.etat.fichier_courant;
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
  fs::create_directories(racine / "exports" / "dossier");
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
      case 3: banc->dialogues.choix = racine / "exports" / "dossier"; break;
      case 4: banc->dialogues.choix = fs::path("relatif.ostrel"); break;
      default: banc->dialogues.choix = csv; break;
    }
    Json arguments = Json::object();
    for (const auto& [nom, sorte] : e.arguments) {
      switch (sorte) {
        case Sorte::texte: arguments[nom] = d.ConsumeRandomLengthString(4000); break;
        case Sorte::objet: arguments[nom] = objet(d); break;
        case Sorte::nom_de_copie: arguments[nom] = nom_de_copie(d); break;
        case Sorte::horodatage: arguments[nom] = horodatage(d); break;
        case Sorte::booleen: arguments[nom] = d.ConsumeBool(); break;
        case Sorte::pages: {
          Json pages = Json::array();
          const int n = d.ConsumeIntegralInRange(0, 62);
          for (int i = 0; i < n; ++i)
            pages.push_back({{"nom", nom_de_page(d)}, {"contenu", d.ConsumeRandomLengthString(50)}});
          arguments[nom] = std::move(pages);
          break;
        }
      }
    }
    // The page's texts are UTF-8: what the input holds otherwise becomes U+FFFD on the way.
    const auto avant = arborescence(dossier_de_travail());
    const auto courant_avant = courant_de(*banc);
    const Json message = {{"commande", e.nom}, {"arguments", std::move(arguments)}};
    const std::string texte = message.dump(-1, ' ', false, Json::error_handler_t::replace);
    const Resultat r = envoyer(banc->pont, texte);

    if (!r && (r.error().starts_with("message mal formé") || r.error().starts_with("argument") ||
               r.error().starts_with("commande inconnue")))
      faute("le pont accepte un message bien formé", r.error() + "\n" + texte.substr(0, 500));
    // What was accepted reads back as it was sent: a saved planning reopens whole, the
    // preferences come back.
    const std::string_view commande = e.nom;
    if (r && !r->is_null() &&
        (commande == "enregistrer" || commande == "enregistrer_sous" || commande == "garder_notre_version")) {
      const std::string envoye = Json::parse(texte)["arguments"]["contenu"].get<std::string>();
      const auto courant = courant_de(*banc);
      if (!courant) faute("un planning enregistré devient le fichier courant", texte.substr(0, 500));
      // A conflict: the planning is someone else's, ours is in the copy beside it.
      const bool conflit = r->is_object() && r->contains("copie");
      const auto relu = lire_texte(conflit ? courant->parent_path() / (*r)["copie"].get<std::string>() : *courant, LIMITE_PLANNING);
      if (!relu || *relu != envoye)
        faute("un planning enregistré se rouvre tel quel", (relu ? "autre contenu" : relu.error()) + "\n" + texte.substr(0, 500));
    }
    if (r && commande == "ecrire_preferences" &&
        lire_preferences(banc->hote.dossiers) != Json::parse(texte)["arguments"]["contenu"].get<std::string>())
      faute("des préférences acceptées se relisent", texte.substr(0, 500));
    if (r && r->is_string() && r->get_ref<const std::string&>() == SECRET)
      faute("une sauvegarde lue est une copie de la liste", texte.substr(0, 500));
    // A new file or folder only where this command may write: the folder of the current
    // planning (before or after the command) and its copies, the folder a dialog chose or the
    // one holding the file it chose, and the per-user folder.
    std::set<fs::path> permis;
    for (const auto& f : {courant_avant, courant_de(*banc)})
      if (f) permis.insert({f->parent_path(), dossier_des_copies(*f)});
    if (banc->dialogues.choix && banc->dialogues.choix->is_absolute()) {
      if (commande == "exporter_html_dossier") permis.insert(*banc->dialogues.choix);
      else permis.insert(banc->dialogues.choix->parent_path());
    }
    for (const auto& chemin : arborescence(dossier_de_travail())) {
      if (avant.contains(chemin)) continue;
      const bool utilisateur = chemin.string().starts_with((racine / "config").string());
      if (!utilisateur && !permis.contains(chemin.parent_path()))
        faute("rien n'est écrit hors des dossiers choisis", chemin.string() + "\n" + texte.substr(0, 500));
    }
    if (lire(racine / "secret.txt") != SECRET || lire(copies / "notes.txt") != SECRET)
      faute("un fichier que personne n'a choisi reste intact", texte.substr(0, 500));
  }
  return 0;
}
