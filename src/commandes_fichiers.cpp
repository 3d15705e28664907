// The planning, backup, export, CSV and preference commands. Each locks the state only for
// its bookkeeping, never across a dialog or while a planning, a copy or an export is written.
#include <sys/stat.h>

#include <cerrno>
#include <mutex>
#include <utility>

#include "enregistrement.hpp"
#include "exports.hpp"
#include "fichiers.hpp"
#include "hote.hpp"
#include "preferences.hpp"
#include "sauvegardes.hpp"
#include "versions.hpp"

namespace ostrel {

namespace fs = std::filesystem;
using plateforme::DemandeDialogue;
using plateforme::SorteDialogue;

namespace {

constexpr const char* AUCUN_FICHIER = "aucun fichier ouvert";
constexpr const char* PLANNING_TROP_GRAND = "planning trop volumineux (20 Mo au plus)";
const plateforme::Filtre FILTRE_PLANNING{"Planning Ostrel'", {"ostrel"}};
constexpr const char* TYPE_MIME_PLANNING = "application/x-ostrel";

Resultat echec(std::string message) { return std::unexpected(std::move(message)); }

const std::string& chaine(const Json& arguments, const char* nom) { return arguments[nom].get_ref<const std::string&>(); }

// A dialog's answer that names a file or folder the host can use.
std::optional<fs::path> demander(Hote& hote, DemandeDialogue demande) {
  auto choix = hote.dialogues.demander(demande);
  if (!choix || choix->empty() || !choix->is_absolute()) return std::nullopt;
  return choix;
}

std::optional<fs::path> fichier_courant(Etat& etat) {
  std::lock_guard garde(etat.verrou);
  return etat.fichier_courant;
}

// What stands at the planning's path before a save or a copy.
enum class EtatPlanning { absent, ordinaire, autre_chose, illisible };

EtatPlanning etat_du_planning(const fs::path& chemin) {
  struct stat etat;
  if (::lstat(chemin.c_str(), &etat) != 0)
    // A state that cannot be read counts as present: the copy will then say what is wrong.
    return errno == ENOENT || errno == ENOTDIR ? EtatPlanning::absent : EtatPlanning::illisible;
  return S_ISREG(etat.st_mode) ? EtatPlanning::ordinaire : EtatPlanning::autre_chose;
}

// A link, a folder or a named pipe put in the planning's place while it was open: neither
// read (a pipe would hold the save forever) nor replaced (it is someone else's now).
std::string plus_un_fichier(const fs::path& chemin) {
  return "« " + extrait(nom_affichable(chemin)) + " » n'est plus un fichier ordinaire (lien, dossier ou tube mis à sa place)";
}

// The dialog asked about the name as typed; the one with its extension added is another file.
std::string deja_la(const fs::path& chemin) {
  return "le fichier « " + extrait(nom_affichable(chemin)) +
         " » existe déjà (choisissez-le avec son extension pour le remplacer)";
}

bool existe(const fs::path& chemin) {
  struct stat etat;
  return ::lstat(chemin.c_str(), &etat) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

// Where a save dialog's answer is written: with the extension imposed, through a link to the
// real file, or nothing with the message when adding the extension would replace a file the
// user never chose.
std::expected<std::pair<fs::path, Remplacement>, std::string> cible_choisie(const fs::path& choix,
                                                                            std::string_view extension) {
  const fs::path chemin = avec_extension(choix, extension);
  if (chemin == choix) return std::pair{fichier_reel(chemin), Remplacement::permis};
  if (existe(chemin)) return std::unexpected(deja_la(chemin));
  return std::pair{chemin, Remplacement::interdit};
}

// The write's error as the command says it; EEXIST only comes from a file that appeared at a
// name the user did not choose.
std::string erreur_d_ecriture(int code, const fs::path& chemin) {
  return code == EEXIST ? deja_la(chemin) : erreur_systeme(code);
}

// Makes `chemin` the current file, holding `base`: the previous one's lock goes, this one's is
// taken (unless it is read-only here: nothing is written beside it) and it is remembered, here
// and in the desktop's recent files. Under the state lock, so that the current file and its
// lock change together.
void devenir_courant(Hote& hote, const fs::path& chemin, std::optional<Base> base, bool seule = false) {
  const std::string identite = identite_poste();
  if (auto precedent = std::exchange(hote.etat.fichier_courant, std::nullopt)) liberer_verrou(*precedent, identite);
  if (!seule) prendre_verrou(chemin, identite);
  retenir_dernier(hote.dossiers, chemin);
  hote.fenetre.ajouter_aux_fichiers_recents(chemin, TYPE_MIME_PLANNING);
  hote.etat.fichier_courant = chemin;
  hote.etat.base = std::move(base);
  hote.etat.conflit.reset();
}

Json entree(const Copie& copie) {
  Json e = Json::object();
  e["nom"] = copie.nom;
  e["sorte"] = nom_de_sorte(copie.sorte);
  e["quand"] = copie.quand;
  e["taille"] = copie.taille;
  return e;
}

// ── Planning files ──

Resultat ouvrir(Hote& hote) {
  auto choix = demander(hote, {SorteDialogue::ouvrir_fichier, "Ouvrir un planning", {FILTRE_PLANNING}, "",
                               dossier_de_depart(hote.dossiers, SorteDossier::plannings)});
  if (!choix) return nullptr;
  return preparer_ouverture(hote.etat, *choix);
}

Resultat rouvrir_dernier(Hote& hote) {
  if (hote.dossiers.utilisateur.empty()) return nullptr;
  auto texte = lire_texte(hote.dossiers.utilisateur / DERNIER_FICHIER, LIMITE_CHEMIN_RETENU);
  if (!texte) return nullptr;
  const fs::path chemin = sans_espaces_autour(*texte);
  std::error_code ignoree;
  if (chemin.empty() || !fs::is_regular_file(chemin, ignoree)) return nullptr;
  return preparer_ouverture(hote.etat, chemin);
}

// The planning named on the command line, read once like a file chosen in the open dialog.
Resultat ouvrir_demande(Hote& hote) {
  std::optional<fs::path> chemin;
  {
    std::lock_guard garde(hote.etat.verrou);
    chemin = std::exchange(hote.etat.fichier_demande, std::nullopt);
  }
  if (!chemin) return nullptr;
  return preparer_ouverture(hote.etat, *chemin);
}

Resultat confirmer_ouverture(Hote& hote, bool demonstration) {
  std::lock_guard garde(hote.etat.verrou);
  auto attente = std::exchange(hote.etat.ouverture_en_attente, std::nullopt);
  auto base = std::exchange(hote.etat.base_en_attente, std::nullopt);
  if (!attente) return echec("aucune ouverture en cours");
  retenir_dossier(hote.dossiers, SorteDossier::plannings, *attente);
  if (!demonstration) {
    devenir_courant(hote, *attente, std::move(base), hote.etat.en_attente_lecture_seule);
  } else if (auto precedent = std::exchange(hote.etat.fichier_courant, std::nullopt)) {
    // A demonstration is never written to: it gets no lock and is not remembered.
    liberer_verrou(*precedent, identite_poste());
    hote.etat.base.reset();
    hote.etat.conflit.reset();
  }
  return nullptr;
}

Resultat abandonner_ouverture(Hote& hote) {
  std::lock_guard garde(hote.etat.verrou);
  hote.etat.ouverture_en_attente.reset();
  hote.etat.base_en_attente.reset();
  return nullptr;
}

Resultat enregistrer_sous(Hote& hote, const std::string& contenu, const std::string& nom_propose) {
  if (contenu.size() > LIMITE_PLANNING) return echec(PLANNING_TROP_GRAND);
  auto choix = demander(hote, {SorteDialogue::enregistrer_fichier, "Enregistrer le planning", {FILTRE_PLANNING},
                               nom_sur(nom_propose) + ".ostrel", dossier_de_depart(hote.dossiers, SorteDossier::plannings)});
  if (!choix || !choix->has_filename()) return nullptr;
  auto cible = cible_choisie(*choix, "ostrel");
  if (!cible) return echec("enregistrement impossible : " + cible.error());
  const auto& [chemin, remplacement] = *cible;
  // A name whose backup, lock or conflict copies could not be written would fail every save.
  if (const auto en_trop = caracteres_en_trop(chemin))
    return echec("nom de fichier trop long : retirez-en " + std::to_string(en_trop) + " caractère" +
                 (en_trop > 1 ? "s" : "") + " (les copies de sauvegarde et de conflit y ajoutent jusqu'à " +
                 std::to_string(OCTETS_PAR_NOM - radical_maximal()) + " octets, 255 au plus en tout)");
  if (remplacement == Remplacement::permis && lecture_seule(chemin))
    return echec("enregistrement impossible : " + message_lecture_seule(chemin));
  if (auto ecrit = ecrire_atomique_code(chemin, contenu, remplacement); !ecrit)
    return echec("enregistrement impossible : " +
                 (ecrit.error() == EBUSY ? message_fichier_occupe() : erreur_d_ecriture(ecrit.error(), chemin)));
  {
    std::lock_guard garde(hote.etat.verrou);
    devenir_courant(hote, chemin, Base{empreinte_de(contenu), Origine::ecrite});
    retenir_dossier(hote.dossiers, SorteDossier::plannings, chemin);
  }
  return nom_affichable(chemin);
}

// ── Backup copies ──

Resultat lister_sauvegardes(Hote& hote) {
  const auto fichier = fichier_courant(hote.etat);
  if (!fichier) return echec(AUCUN_FICHIER);
  auto copies = lister_copies(*fichier);
  if (!copies) return echec("sauvegardes illisibles : " + copies.error());
  Json liste = Json::array();
  for (const auto& copie : *copies) liste.push_back(entree(copie));
  return liste;
}

Resultat lire_sauvegarde(Hote& hote, const std::string& nom) {
  const auto fichier = fichier_courant(hote.etat);
  if (!fichier) return echec(AUCUN_FICHIER);
  auto copies = lister_copies(*fichier);
  if (!copies) return echec("sauvegardes illisibles : " + copies.error());
  // Only a name the listing recognises: nothing else of the folder, nothing outside it.
  const bool connue = std::any_of(copies->begin(), copies->end(), [&](const Copie& c) { return c.nom == nom; });
  if (!connue) return echec("sauvegarde inconnue");
  auto contenu = lire_texte(dossier_des_copies(*fichier) / nom, LIMITE_PLANNING);
  if (!contenu) return echec(contenu.error());
  return std::move(*contenu);
}

Resultat copie_avant_restauration(Hote& hote, const std::string& horodatage) {
  const auto fichier = fichier_courant(hote.etat);
  if (!fichier) return echec(AUCUN_FICHIER);
  if (!horodatage_precis(horodatage)) return echec("copie de sécurité impossible : horodatage invalide");
  switch (etat_du_planning(*fichier)) {
    case EtatPlanning::absent: return nullptr;
    case EtatPlanning::autre_chose: return echec("copie de sécurité impossible : " + plus_un_fichier(*fichier));
    case EtatPlanning::ordinaire:
    case EtatPlanning::illisible: break;
  }
  auto copie = copie_de_sauvegarde(*fichier, radical(*fichier) + "_avant-restauration_" + horodatage + ".ostrel",
                                   SorteCopie::avant_restauration, COPIES_AVANT_RESTAURATION);
  if (!copie) return echec("copie de sécurité impossible : " + copie.error());
  return nullptr;
}

// ── Exports and CSV ──

struct Ecriture {
  std::size_t limite;
  const char* trop_grand;
  const char* titre;
  plateforme::Filtre filtre;
  const char* extension;
  const char* impossible;
};

const Ecriture PAGE_HTML{LIMITE_PAGE_HTML, "export trop volumineux", "Exporter le planning en page HTML",
                         {"Page HTML", {"html"}}, "html", "export impossible : "};
const Ecriture FICHIER_CSV{LIMITE_CSV_ECRIT, "fichier CSV trop volumineux", "Enregistrer le fichier CSV",
                           {"Fichier CSV (Excel, LibreOffice)", {"csv"}}, "csv", "enregistrement impossible : "};

Resultat exporter(Hote& hote, const Ecriture& e, const std::string& contenu, const std::string& nom_propose) {
  if (contenu.size() > e.limite) return echec(e.trop_grand);
  auto choix = demander(hote, {SorteDialogue::enregistrer_fichier, e.titre, {e.filtre},
                               nom_sur(nom_propose) + "." + e.extension,
                               dossier_de_depart(hote.dossiers, SorteDossier::exports)});
  if (!choix || !choix->has_filename()) return nullptr;
  auto cible = cible_choisie(*choix, e.extension);
  if (!cible) return echec(e.impossible + cible.error());
  const auto& [chemin, remplacement] = *cible;
  if (auto ecrit = ecrire_atomique_code(chemin, contenu, remplacement); !ecrit)
    return echec(e.impossible + erreur_d_ecriture(ecrit.error(), chemin));
  retenir_dossier(hote.dossiers, SorteDossier::exports, chemin);
  return nom_affichable(chemin);
}

Resultat exporter_html_dossier(Hote& hote, const Json& pages) {
  if (pages.empty() || pages.size() > PAGES_MAXIMUM) return echec("nombre de pages inattendu");
  std::vector<std::string> noms;
  for (const auto& page : pages) {
    if (chaine(page, "contenu").size() > LIMITE_PAGE_HTML) return echec("export trop volumineux");
    noms.push_back(chaine(page, "nom"));
  }
  auto dossier = demander(hote, {SorteDialogue::choisir_dossier, "Dossier où écrire une page par personne", {}, "",
                                 dossier_de_depart(hote.dossiers, SorteDossier::exports)});
  if (!dossier) return nullptr;
  // Every name is settled before the first write, so that a page never takes another's name.
  const auto fichiers = noms_des_pages(noms);
  for (std::size_t i = 0; i < fichiers.size(); ++i) {
    if (auto ecrit = ecrire_atomique(*dossier / fichiers[i], chaine(pages[i], "contenu")); !ecrit)
      return echec("export impossible (" + fichiers[i] + ") : " + ecrit.error());
  }
  retenir_dossier(hote.dossiers, SorteDossier::exports, *dossier);
  fs::path nom = dossier->filename();
  if (nom.empty() && dossier->has_relative_path()) nom = dossier->parent_path().filename();  // ".../equipe/"
  return Json::array({nom_affichable(nom), fichiers.size()});
}

Resultat importer_csv(Hote& hote) {
  auto choix = demander(hote, {SorteDialogue::ouvrir_fichier, "Importer des tâches depuis un fichier CSV",
                               {{"Fichier CSV", {"csv", "txt"}}}, "",
                               dossier_de_depart(hote.dossiers, SorteDossier::exports)});
  if (!choix) return nullptr;
  auto octets = lire_limite(*choix, LIMITE_CSV_LU);
  if (!octets) return echec("lecture impossible : " + octets.error());
  retenir_dossier(hote.dossiers, SorteDossier::exports, *choix);
  Json resultat = Json::object();
  resultat["nom"] = nom_affichable(*choix);
  resultat["contenu"] = decoder_csv(*octets);
  return resultat;
}

}  // namespace

void ajouter_commandes_fichiers(Pont& pont, Hote& hote) {
  using enum TypeArgument;
  Hote* h = &hote;
  pont.ajouter({"ouvrir", {}, true, [h](const Json&) { return ouvrir(*h); }});
  pont.ajouter({"rouvrir_dernier", {}, true, [h](const Json&) { return rouvrir_dernier(*h); }});
  pont.ajouter({"ouvrir_demande", {}, true, [h](const Json&) { return ouvrir_demande(*h); }});
  pont.ajouter({"confirmer_ouverture", {{"demonstration", booleen}}, true,
                [h](const Json& a) { return confirmer_ouverture(*h, a["demonstration"].get<bool>()); }});
  pont.ajouter({"abandonner_ouverture", {}, false, [h](const Json&) { return abandonner_ouverture(*h); }});
  pont.ajouter({"enregistrer", {{"contenu", texte}, {"horodatage", texte}}, true,
                [h](const Json& a) { return enregistrer_planning(*h, chaine(a, "contenu"), chaine(a, "horodatage")); }});
  pont.ajouter({"adopter_leur_version", {}, true, [h](const Json&) { return adopter_leur_version(*h); }});
  pont.ajouter({"garder_notre_version", {{"contenu", texte}, {"horodatage", texte}}, true, [h](const Json& a) {
                  return garder_notre_version(*h, chaine(a, "contenu"), chaine(a, "horodatage"));
                }});
  pont.ajouter({"garder_les_deux", {}, true, [h](const Json&) { return garder_les_deux(*h); }});
  pont.ajouter({"enregistrer_sous", {{"contenu", texte}, {"nomPropose", texte}}, true, [h](const Json& a) {
                  return enregistrer_sous(*h, chaine(a, "contenu"), chaine(a, "nomPropose"));
                }});
  pont.ajouter({"lister_sauvegardes", {}, true, [h](const Json&) { return lister_sauvegardes(*h); }});
  pont.ajouter({"lire_sauvegarde", {{"nom", texte}}, true,
                [h](const Json& a) { return lire_sauvegarde(*h, chaine(a, "nom")); }});
  pont.ajouter({"copie_avant_restauration", {{"horodatage", texte}}, true,
                [h](const Json& a) { return copie_avant_restauration(*h, chaine(a, "horodatage")); }});
  pont.ajouter({"exporter_html", {{"contenu", texte}, {"nomPropose", texte}}, true, [h](const Json& a) {
                  return exporter(*h, PAGE_HTML, chaine(a, "contenu"), chaine(a, "nomPropose"));
                }});
  pont.ajouter({"exporter_html_dossier", {{"pages", pages}}, true,
                [h](const Json& a) { return exporter_html_dossier(*h, a["pages"]); }});
  pont.ajouter({"exporter_csv", {{"contenu", texte}, {"nomPropose", texte}}, true, [h](const Json& a) {
                  return exporter(*h, FICHIER_CSV, chaine(a, "contenu"), chaine(a, "nomPropose"));
                }});
  pont.ajouter({"importer_csv", {}, true, [h](const Json&) { return importer_csv(*h); }});
  pont.ajouter({"lire_preferences", {}, false,
                [h](const Json&) -> Resultat { return ostrel::lire_preferences(h->dossiers); }});
  pont.ajouter({"ecrire_preferences", {{"contenu", texte}}, false, [h](const Json& a) -> Resultat {
                  auto ecrit = ostrel::ecrire_preferences(h->dossiers, chaine(a, "contenu"));
                  if (!ecrit) return echec(ecrit.error());
                  return nullptr;
                }});
}

}  // namespace ostrel
