#include "fichiers.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <utility>

namespace ostrel {

namespace fs = std::filesystem;

namespace {

// A variable that is missing or not valid UTF-8 counts as absent.
const char* variable(const char* nom) {
  const char* valeur = std::getenv(nom);
  return valeur && g_utf8_validate(valeur, -1, nullptr) ? valeur : nullptr;
}

// Unicode's White_Space property.
bool espace_unicode(gunichar c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Closes on every path out, retrying a read or write cut short by a signal.
struct Descripteur {
  int fd = -1;
  explicit Descripteur(int f) : fd(f) {}
  Descripteur(const Descripteur&) = delete;
  Descripteur& operator=(const Descripteur&) = delete;
  ~Descripteur() {
    if (fd >= 0) ::close(fd);
  }
  // Closes now, reporting the error a late write-back may give.
  int fermer() {
    const int r = ::close(std::exchange(fd, -1));
    return r == 0 ? 0 : errno;
  }
};

int ouvrir_sans_signal(const char* chemin, int drapeaux, mode_t mode = 0) {
  int fd;
  do fd = ::open(chemin, drapeaux | O_CLOEXEC, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

// 0, or the errno of the write that failed.
int ecrire_tout(int fd, std::string_view octets) {
  while (!octets.empty()) {
    const ssize_t n = ::write(fd, octets.data(), std::min<std::size_t>(octets.size(), 1u << 30));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    octets.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// A plain write, for the lock file: create or truncate, then write. The lock sits on a drive
// others can write to: a link planted in its place is not followed (the write just fails).
void ecrire_simplement(const fs::path& chemin, std::string_view octets) {
  Descripteur f(ouvrir_sans_signal(chemin.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0666));
  if (f.fd >= 0) ecrire_tout(f.fd, octets);
}

const char* fichier_retenu(SorteDossier sorte) {
  return sorte == SorteDossier::plannings ? DOSSIER_PLANNINGS : DOSSIER_EXPORTS;
}

bool dossier_absolu_existant(const fs::path& chemin) {
  std::error_code ignoree;
  return chemin.is_absolute() && fs::is_directory(chemin, ignoree);
}

// The lock file's holder as this instance sees it: the trimmed text, when it reads.
std::optional<std::string> detenteur(const fs::path& planning) {
  auto texte = lire_texte(avec_suffixe(planning, ".verrou"), LIMITE_VERROU);
  if (!texte) return std::nullopt;
  return sans_espaces_autour(*texte);
}

}  // namespace

std::string erreur_systeme(int code) { return std::generic_category().message(code); }

bool utf8_valide(std::string_view octets) {
  // GLib refuses U+0000 inside a length-bounded text: check the pieces between them.
  while (!octets.empty()) {
    const auto nul = octets.find('\0');
    const auto morceau = octets.substr(0, nul);
    if (!g_utf8_validate_len(morceau.data(), morceau.size(), nullptr)) return false;
    if (nul == std::string_view::npos) break;
    octets.remove_prefix(nul + 1);
  }
  return true;
}

std::string sans_espaces_autour(std::string_view texte) {
  if (!utf8_valide(texte)) return std::string(texte);
  const char* debut = texte.data();
  const char* fin = texte.data() + texte.size();
  while (debut < fin && *debut != '\0' && espace_unicode(g_utf8_get_char(debut))) debut = g_utf8_next_char(debut);
  while (fin > debut) {
    const char* precedent = g_utf8_find_prev_char(debut, fin);
    if (!precedent || *precedent == '\0' || !espace_unicode(g_utf8_get_char(precedent))) break;
    fin = precedent;
  }
  return std::string(debut, fin);
}

fs::path avec_suffixe(const fs::path& planning, std::string_view fin) {
  fs::path chemin = planning;
  chemin += fin;
  return chemin;
}

fs::path avec_extension(fs::path chemin, std::string_view extension) {
  const std::string voulue = "." + std::string(extension);
  if (chemin.extension() != voulue) chemin.replace_extension(voulue);
  return chemin;
}

std::string nom_affichable(const fs::path& chemin) {
  const std::string nom = chemin.filename().string();
  if (utf8_valide(nom)) return nom;
  char* valide = g_utf8_make_valid(nom.data(), static_cast<gssize>(nom.size()));
  std::string resultat(valide);
  g_free(valide);
  return resultat;
}

std::expected<std::string, std::string> lire_limite(const fs::path& chemin, std::size_t limite) {
  std::error_code erreur;
  const auto taille = fs::file_size(chemin, erreur);
  if (erreur) return std::unexpected("lecture impossible : " + erreur.message());
  if (taille > limite)
    return std::unexpected("fichier trop volumineux (" + std::to_string(taille / 1024) + " Ko, maximum " +
                           std::to_string(limite / 1024) + " Ko)");
  Descripteur f(ouvrir_sans_signal(chemin.c_str(), O_RDONLY | O_NOCTTY));
  if (f.fd < 0) return std::unexpected("lecture impossible : " + erreur_systeme(errno));
  // Read one byte past the limit to see a file that grew since its size was asked.
  const std::size_t plafond = limite + 1;
  std::string contenu(std::min<std::size_t>(static_cast<std::size_t>(taille) + 1, plafond), '\0');
  std::size_t lus = 0;
  for (;;) {
    if (lus == contenu.size()) {
      if (contenu.size() == plafond) break;
      contenu.resize(std::min(plafond, contenu.size() * 2));
    }
    const ssize_t n = ::read(f.fd, contenu.data() + lus, contenu.size() - lus);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected("lecture impossible : " + erreur_systeme(errno));
    }
    if (n == 0) break;
    lus += static_cast<std::size_t>(n);
  }
  contenu.resize(lus);
  if (contenu.size() > limite) return std::unexpected("fichier trop volumineux");
  return contenu;
}

std::expected<std::string, std::string> lire_texte(const fs::path& chemin, std::size_t limite) {
  auto contenu = lire_limite(chemin, limite);
  if (contenu && !utf8_valide(*contenu)) return std::unexpected("ce n'est pas un fichier texte (UTF-8)");
  return contenu;
}

std::expected<std::string, std::string> lire_entier(const fs::path& chemin) {
  Descripteur f(ouvrir_sans_signal(chemin.c_str(), O_RDONLY | O_NOCTTY));
  if (f.fd < 0) return std::unexpected(erreur_systeme(errno));
  struct stat etat;
  if (::fstat(f.fd, &etat) != 0) return std::unexpected(erreur_systeme(errno));
  if (S_ISDIR(etat.st_mode)) return std::unexpected(erreur_systeme(EISDIR));
  std::string contenu(static_cast<std::size_t>(std::max<off_t>(etat.st_size, 0)) + 1, '\0');
  std::size_t lus = 0;
  for (;;) {
    if (lus == contenu.size()) contenu.resize(contenu.size() * 2);
    const ssize_t n = ::read(f.fd, contenu.data() + lus, contenu.size() - lus);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(erreur_systeme(errno));
    }
    if (n == 0) break;
    lus += static_cast<std::size_t>(n);
  }
  contenu.resize(lus);
  return contenu;
}

std::expected<void, std::string> ecrire_atomique(const fs::path& chemin, std::string_view octets) {
  const fs::path temporaire = avec_suffixe(chemin, ".tmp");
  // Anyone who can write beside the planning may have planted the temporary name as a link
  // to a file of ours: clear whatever is there and create a file of our own, never opening
  // through a link.
  const int reste = ::unlink(temporaire.c_str()) == 0 ? 0 : errno;
  Descripteur f(ouvrir_sans_signal(temporaire.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666));
  if (f.fd < 0) {
    // What stood in the way and could not be removed says more than "File exists".
    const int code = errno == EEXIST && reste != 0 && reste != ENOENT ? reste : errno;
    return std::unexpected(erreur_systeme(code));
  }
  const auto abandonner = [&](int code) -> std::expected<void, std::string> {
    if (f.fd >= 0) f.fermer();
    ::unlink(temporaire.c_str());  // a partial copy would only hold space (a full disk stays full)
    return std::unexpected(erreur_systeme(code));
  };
  // A replaced file keeps its permissions: a private planning must not become readable.
  struct stat cible;
  if (::stat(chemin.c_str(), &cible) == 0 && S_ISREG(cible.st_mode)) ::fchmod(f.fd, cible.st_mode & 07777);
  if (const int code = ecrire_tout(f.fd, octets)) return abandonner(code);
  if (::fsync(f.fd) != 0) return abandonner(errno);
  if (const int code = f.fermer()) return abandonner(code);
  if (::rename(temporaire.c_str(), chemin.c_str()) != 0) return abandonner(errno);
  // The rename lives in the folder: flush it too, or a power cut may bring the old file back.
  const fs::path parent = chemin.has_parent_path() ? chemin.parent_path() : fs::path(".");
  Descripteur dossier(ouvrir_sans_signal(parent.c_str(), O_RDONLY | O_DIRECTORY));
  // A folder that cannot be opened for reading, or a file system without folder flushes,
  // still got the new file: only a real write-back failure is worth reporting.
  if (dossier.fd >= 0 && ::fsync(dossier.fd) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP &&
      errno != EBADF)
    return std::unexpected(erreur_systeme(errno));
  return {};
}

std::string identite_poste() {
  const char* utilisateur = variable("USERNAME");
  if (!utilisateur) utilisateur = variable("USER");
  const char* poste = variable("COMPUTERNAME");
  if (!poste) poste = variable("HOSTNAME");
  // HOSTNAME is rarely exported on Linux: ask the system before giving up.
  char nom_systeme[256] = {};
  if (!poste && gethostname(nom_systeme, sizeof nom_systeme - 1) == 0 && nom_systeme[0] &&
      g_utf8_validate(nom_systeme, -1, nullptr))
    poste = nom_systeme;
  return std::string(utilisateur ? utilisateur : "") + "@" + (poste ? poste : "ce poste") + " (processus " +
         std::to_string(getpid()) + ")";
}

std::optional<std::string> prendre_verrou(const fs::path& planning, const std::string& identite) {
  auto autre = detenteur(planning);
  if (autre && *autre == identite) autre.reset();
  ecrire_simplement(avec_suffixe(planning, ".verrou"), identite);
  return autre;
}

void liberer_verrou(const fs::path& planning, const std::string& identite) {
  if (detenteur(planning) == identite) {
    std::error_code ignoree;
    fs::remove(avec_suffixe(planning, ".verrou"), ignoree);
  }
}

Resultat preparer_ouverture(Etat& etat, const fs::path& chemin) {
  auto contenu = lire_texte(chemin, LIMITE_PLANNING);
  if (!contenu) return std::unexpected(contenu.error());
  Json verrou = nullptr;
  if (auto autre = detenteur(chemin); autre && *autre != identite_poste()) verrou = std::move(*autre);
  {
    std::lock_guard garde(etat.verrou);
    etat.ouverture_en_attente = chemin;
  }
  Json fichier = Json::object();
  fichier["nom"] = nom_affichable(chemin);
  fichier["contenu"] = std::move(*contenu);
  fichier["verrou"] = std::move(verrou);
  return fichier;
}

std::string nom_sur(std::string_view propose) {
  // Text from the page is valid UTF-8; anything else is read byte by byte and replaced.
  const bool valide = utf8_valide(propose);
  std::string resultat;
  std::size_t caracteres = 0;
  const char* p = propose.data();
  const char* fin = propose.data() + propose.size();
  while (p < fin && caracteres < 70) {
    const char* suivant = valide && *p != '\0' ? g_utf8_next_char(p) : p + 1;
    const gunichar c = valide ? g_utf8_get_char(p) : 0;
    const bool garde = c != 0 && (g_unichar_isalnum(c) || c == ' ' || c == '-' || c == '_' || c == '\'');
    if (garde)
      resultat.append(p, suivant);
    else
      resultat += ' ';
    ++caracteres;
    p = suivant;
  }
  const auto debut = resultat.find_first_not_of(' ');
  if (debut == std::string::npos) return "planning";
  return resultat.substr(debut, resultat.find_last_not_of(' ') - debut + 1);
}

std::optional<fs::path> dossier_de_depart(const Dossiers& dossiers, SorteDossier sorte) {
  if (!dossiers.utilisateur.empty()) {
    if (auto texte = lire_texte(dossiers.utilisateur / fichier_retenu(sorte), LIMITE_CHEMIN_RETENU)) {
      const fs::path retenu = sans_espaces_autour(*texte);
      if (dossier_absolu_existant(retenu)) return retenu;
    }
  }
  if (dossiers.executable && dossier_absolu_existant(*dossiers.executable)) return dossiers.executable;
  if (dossiers.documents && dossier_absolu_existant(*dossiers.documents)) return dossiers.documents;
  return std::nullopt;
}

namespace {

void retenir(const Dossiers& dossiers, const char* fichier, const fs::path& chemin) {
  if (dossiers.utilisateur.empty()) return;
  std::error_code ignoree;
  fs::create_directories(dossiers.utilisateur, ignoree);
  (void)ecrire_atomique(dossiers.utilisateur / fichier, chemin.native());
}

}  // namespace

void retenir_dernier(const Dossiers& dossiers, const fs::path& planning) { retenir(dossiers, DERNIER_FICHIER, planning); }

void retenir_dossier(const Dossiers& dossiers, SorteDossier sorte, const fs::path& chemin) {
  std::error_code ignoree;
  retenir(dossiers, fichier_retenu(sorte), fs::is_directory(chemin, ignoree) ? chemin : chemin.parent_path());
}

}  // namespace ostrel
