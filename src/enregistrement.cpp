#include "enregistrement.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "fichiers.hpp"
#include "sauvegardes.hpp"
#include "versions.hpp"

namespace ostrel {

namespace fs = std::filesystem;

namespace {

Resultat echec(std::string message) { return std::unexpected(std::move(message)); }

struct Courant {
  fs::path fichier;
  std::optional<Base> base;
  std::optional<Conflit> conflit;
};

std::optional<Courant> courant(Etat& etat) {
  std::lock_guard garde(etat.verrou);
  if (!etat.fichier_courant) return std::nullopt;
  return Courant{*etat.fichier_courant, etat.base, etat.conflit};
}

// What stands at the planning's path; a file missing for an instant (a rename under way on a
// network share) is looked for again before it counts as deleted.
enum class Present { absent, ordinaire, autre_chose };

Present present(const fs::path& chemin) {
  for (int essai = 0;; ++essai) {
    struct stat etat;
    if (::lstat(chemin.c_str(), &etat) == 0) return S_ISREG(etat.st_mode) ? Present::ordinaire : Present::autre_chose;
    if ((errno != ENOENT && errno != ESTALE) || essai >= 3) return errno == ENOENT ? Present::absent : Present::ordinaire;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

std::string plus_un_fichier(const fs::path& chemin) {
  return "« " + extrait(nom_affichable(chemin)) + " » n'est plus un fichier ordinaire (lien, dossier ou tube mis à sa place)";
}

Json valeur_conflit(const fs::path& planning, const Conflit& conflit) {
  Json v = Json::object();
  v["conflit"] = conflit.detenteur ? "verrou" : "modifie";
  v["nom"] = nom_affichable(planning);
  v["copie"] = nom_affichable(conflit.copie);
  v["detenteur"] = conflit.detenteur ? Json(*conflit.detenteur) : Json(nullptr);
  return v;
}

std::optional<Empreinte> empreinte_sur_disque(const fs::path& planning) {
  auto lu = lire_planning_stable(planning);
  if (!lu) return std::nullopt;
  return empreinte_de(*lu);
}

// Our version goes to a new conflict copy beside the planning; the planning is not touched.
Resultat nouveau_conflit(Hote& hote, const fs::path& planning, const std::string& contenu,
                         std::optional<std::string> detenteur) {
  const std::string nous = nous_pour_un_nom();
  const std::time_t maintenant = std::time(nullptr);
  fs::path copie;
  for (int rang = 1;; ++rang) {
    copie = copie_de_conflit(planning, nous, maintenant, rang);
    auto ecrit = ecrire_atomique_code(copie, contenu, Remplacement::interdit);
    if (ecrit) break;
    if (ecrit.error() != EEXIST || rang >= 99)
      return echec("enregistrement impossible : le planning a changé depuis votre dernière lecture, et votre version "
                   "n'a pas pu être copiée à côté (" + erreur_systeme(ecrit.error()) + ")");
  }
  Conflit conflit{copie, empreinte_sur_disque(planning).value_or(Empreinte{}), std::move(detenteur)};
  std::lock_guard garde(hote.etat.verrou);
  if (hote.etat.fichier_courant != planning) return echec("le fichier courant a changé pendant l'enregistrement");
  hote.etat.conflit = conflit;
  return valeur_conflit(planning, conflit);
}

// The lock before a save: ours; gone or stale, then taken again (read back, since on a share
// two clients may both think they took it); or another's holder.
std::optional<std::string> autre_detenteur(const fs::path& planning, const std::string& identite) {
  auto d = detenteur_du_verrou(planning);
  if (d == identite) return std::nullopt;
  if (d) return d;
  prendre_verrou(planning, identite);
  d = detenteur_du_verrou(planning);
  if (!d || *d == identite) return std::nullopt;  // a lock that cannot be written only warns
  return d;
}

// The few milliseconds from the last look to the rename, held by one instance at a time: a
// file created exclusively beside the planning ("<planning>.ecriture"), removed right after.
// One left by an instance killed meanwhile is taken over: at once when it names a process of
// this machine that is gone, after ten seconds otherwise. Across two SMB
// clients the exclusive creation is not exclusive: the look before the rename is then all.
class TourDEcriture {
 public:
  explicit TourDEcriture(const fs::path& planning) : chemin_(avec_suffixe(planning, ".ecriture")) {}
  ~TourDEcriture() {
    if (pris_) retirer(chemin_);
  }
  TourDEcriture(const TourDEcriture&) = delete;
  TourDEcriture& operator=(const TourDEcriture&) = delete;

  // False when another instance kept it for two seconds. Its writer names itself right after
  // creating it: one still empty 200 ms later was left by an instance killed in between.
  bool prendre() {
    std::optional<std::chrono::steady_clock::time_point> vide_depuis;
    for (int essai = 0; essai < 200; ++essai) {
      const int fd = ::open(chemin_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (fd >= 0) {
        const std::string moi = identite_poste();
        (void)!::write(fd, moi.data(), moi.size());
        ::close(fd);
        return pris_ = true;
      }
      if (errno != EEXIST) return true;  // a folder that refuses it: the look alone
      struct stat etat;
      if (::lstat(chemin_.c_str(), &etat) == 0) {
        const auto maintenant = std::chrono::steady_clock::now();
        if (etat.st_size != 0) vide_depuis.reset();
        else if (!vide_depuis) vide_depuis = maintenant;
        const bool vide_trop_longtemps = vide_depuis && maintenant - *vide_depuis > std::chrono::milliseconds(200);
        if (std::time(nullptr) - etat.st_mtime > 10 || vide_trop_longtemps || abandonne()) ::unlink(chemin_.c_str());
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

 private:
  // Whether it names a process of this machine that no longer runs.
  bool abandonne() const {
    auto texte = lire_limite(chemin_, LIMITE_VERROU);
    if (!texte) return false;
    const std::string moi = identite_poste();
    const auto fin_poste = moi.rfind(" (processus ");
    if (fin_poste == std::string::npos || !texte->starts_with(moi.substr(0, fin_poste + 12))) return false;
    const long pid = std::atol(texte->c_str() + fin_poste + 12);
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
  }

  fs::path chemin_;
  bool pris_ = false;
};

}  // namespace

std::string message_fichier_occupe() {
  return "le fichier est utilisé par un autre programme, qui le garde ouvert (un partage réseau refuse alors de le "
         "remplacer) : rien n'a été écrit, l'enregistrement sera retenté";
}

Resultat enregistrer_planning(Hote& hote, const std::string& contenu, const std::string& horodatage) {
  if (contenu.size() > LIMITE_PLANNING) return echec("planning trop volumineux (20 Mo au plus)");
  const auto c = courant(hote.etat);
  if (!c) return echec("aucun fichier ouvert : utilisez « Enregistrer sous… »");
  if (!horodatage_horaire(horodatage)) return echec("copie de sauvegarde impossible : horodatage invalide");
  const fs::path& fichier = c->fichier;
  if (lecture_seule(fichier)) return echec("enregistrement impossible : " + message_lecture_seule(fichier));
  if (c->conflit) {
    // Still waiting for the user: the copy holds our latest version.
    if (auto ecrit = ecrire_atomique(c->conflit->copie, contenu); !ecrit)
      return echec("copie de votre version impossible : " + ecrit.error());
    return valeur_conflit(fichier, *c->conflit);
  }
  const Present la = present(fichier);
  if (la == Present::autre_chose) return echec("enregistrement impossible : " + plus_un_fichier(fichier));
  const std::string identite = identite_poste();
  if (auto autre = autre_detenteur(fichier, identite)) return nouveau_conflit(hote, fichier, contenu, std::move(autre));

  switch (la) {
    case Present::absent: break;  // deleted meanwhile: nothing to copy or lose, it is written anew
    case Present::autre_chose: break;
    case Present::ordinaire: {
      if (c->base) {
        auto lu = lire_planning_stable(fichier);
        if (lu && empreinte_de(*lu) != c->base->empreinte) return nouveau_conflit(hote, fichier, contenu, std::nullopt);
      }
      auto copies = copies_avant_enregistrement(fichier, horodatage);
      if (!copies) return echec("copie de sauvegarde impossible : " + copies.error());
      // The hour's copy holds an older state: a version we only read (a colleague's) is kept apart.
      if (!*copies && c->base && c->base->origine == Origine::lue)
        if (auto garde = copie_avant_remplacement(fichier, std::time(nullptr)); !garde)
          return echec("copie de sauvegarde impossible : " + garde.error());
    }
  }

  // The last look, as close to the rename as can be: the same version, and still our lock.
  TourDEcriture tour(fichier);
  const auto verifier = [&]() -> int {
    if (!tour.prendre()) return EBUSY;
    if (!c->base) return 0;
    auto lu = lire_entier_code(fichier);
    if (!lu) return lu.error() == ENOENT ? 0 : lu.error();
    if (lu->size() != c->base->empreinte.taille || empreinte_de(*lu) != c->base->empreinte) return CIBLE_CHANGEE;
    if (auto d = detenteur_du_verrou(fichier); d && *d != identite) return CIBLE_CHANGEE;
    return 0;
  };
  if (auto ecrit = ecrire_atomique_code(fichier, contenu, Remplacement::permis, verifier); !ecrit) {
    if (ecrit.error() == CIBLE_CHANGEE) return nouveau_conflit(hote, fichier, contenu, std::nullopt);
    if (ecrit.error() == EBUSY) return echec("enregistrement impossible : " + message_fichier_occupe());
    return echec("enregistrement impossible : " + (ecrit.error() == PAS_UN_FICHIER ? plus_un_fichier(fichier)
                                                                                     : erreur_systeme(ecrit.error())));
  }
  {
    std::lock_guard garde(hote.etat.verrou);
    if (hote.etat.fichier_courant == fichier) hote.etat.base = Base{empreinte_de(contenu), Origine::ecrite};
  }
  return nom_affichable(fichier);
}

Resultat adopter_leur_version(Hote& hote) {
  const auto c = courant(hote.etat);
  if (!c) return echec("aucun fichier ouvert");
  auto lu = lire_planning_stable(c->fichier);
  if (!lu) return echec("lecture impossible : " + (lu.error() == PAS_UN_FICHIER ? plus_un_fichier(c->fichier)
                                                                                 : erreur_systeme(lu.error())));
  if (lu->size() > LIMITE_PLANNING) return echec("planning trop volumineux (20 Mo au plus)");
  if (!utf8_valide(*lu)) return echec("ce n'est pas un fichier texte (UTF-8)");
  const bool seule = lecture_seule(c->fichier);
  if (!seule) prendre_verrou(c->fichier, identite_poste());
  {
    std::lock_guard garde(hote.etat.verrou);
    if (hote.etat.fichier_courant != c->fichier) return echec("le fichier courant a changé pendant la lecture");
    hote.etat.base = Base{empreinte_de(*lu), Origine::lue};
    hote.etat.conflit.reset();
  }
  Json v = Json::object();
  v["nom"] = nom_affichable(c->fichier);
  v["contenu"] = std::move(*lu);
  v["verrou"] = nullptr;
  v["lectureSeule"] = seule;
  return v;
}

Resultat garder_notre_version(Hote& hote, const std::string& contenu, const std::string& horodatage) {
  const auto c = courant(hote.etat);
  if (!c) return echec("aucun fichier ouvert");
  if (!c->conflit) return echec("aucun conflit en cours");
  if (!horodatage_horaire(horodatage)) return echec("copie de sauvegarde impossible : horodatage invalide");
  const auto leur = empreinte_sur_disque(c->fichier);
  if (leur && *leur != c->conflit->leur_version) {
    // Changed again since the user was told: the choice was about another version.
    std::lock_guard garde(hote.etat.verrou);
    if (hote.etat.conflit) hote.etat.conflit->leur_version = *leur;
    if (auto ecrit = ecrire_atomique(c->conflit->copie, contenu); !ecrit)
      return echec("copie de votre version impossible : " + ecrit.error());
    return valeur_conflit(c->fichier, *hote.etat.conflit);
  }
  if (leur)
    if (auto garde = copie_avant_remplacement(c->fichier, std::time(nullptr)); !garde)
      return echec("copie de la version remplacée impossible : " + garde.error());
  prendre_verrou(c->fichier, identite_poste());
  {
    std::lock_guard garde(hote.etat.verrou);
    if (hote.etat.fichier_courant != c->fichier) return echec("le fichier courant a changé");
    hote.etat.base = leur ? std::optional<Base>(Base{*leur, Origine::ecrite}) : std::nullopt;
    hote.etat.conflit.reset();
  }
  auto r = enregistrer_planning(hote, contenu, horodatage);
  // Our copy holds nothing the planning does not now hold: it goes.
  if (r && r->is_string())
    if (auto copie = lire_entier_code(c->conflit->copie); copie && *copie == contenu) retirer(c->conflit->copie);
  return r;
}

Resultat garder_les_deux(Hote& hote) {
  const auto c = courant(hote.etat);
  if (!c) return echec("aucun fichier ouvert");
  if (!c->conflit) return echec("aucun conflit en cours");
  auto lu = lire_entier_code(c->conflit->copie);
  if (!lu) return echec("lecture de votre copie impossible : " + erreur_systeme(lu.error()));
  const std::string identite = identite_poste();
  std::lock_guard garde(hote.etat.verrou);
  if (hote.etat.fichier_courant != c->fichier) return echec("le fichier courant a changé");
  liberer_verrou(c->fichier, identite);
  prendre_verrou(c->conflit->copie, identite);
  retenir_dernier(hote.dossiers, c->conflit->copie);
  hote.etat.fichier_courant = c->conflit->copie;
  hote.etat.base = Base{empreinte_de(*lu), Origine::ecrite};
  hote.etat.conflit.reset();
  return nom_affichable(c->conflit->copie);
}

}  // namespace ostrel
