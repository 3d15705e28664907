#include "fichiers.hpp"

#include "versions.hpp"

#include <fcntl.h>
#include <glib.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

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

// Unicode's Other_Alphabetic (PropList, Unicode 14): vowel signs, Hebrew and Arabic points and
// the like, alphabetic in Unicode though GLib's letter classes leave them out. Sorted ranges.
constexpr std::pair<gunichar, gunichar> AUTRES_ALPHABETIQUES[] = {
    {0x345, 0x345}, {0x5B0, 0x5BD}, {0x5BF, 0x5BF}, {0x5C1, 0x5C2}, {0x5C4, 0x5C5}, {0x5C7, 0x5C7}, {0x610, 0x61A},
    {0x64B, 0x657}, {0x659, 0x65F}, {0x670, 0x670}, {0x6D6, 0x6DC}, {0x6E1, 0x6E4}, {0x6E7, 0x6E8}, {0x6ED, 0x6ED},
    {0x711, 0x711}, {0x730, 0x73F}, {0x7A6, 0x7B0}, {0x816, 0x817}, {0x81B, 0x823}, {0x825, 0x827}, {0x829, 0x82C},
    {0x8D4, 0x8DF}, {0x8E3, 0x8E9}, {0x8F0, 0x903}, {0x93A, 0x93B}, {0x93E, 0x94C}, {0x94E, 0x94F}, {0x955, 0x957},
    {0x962, 0x963}, {0x981, 0x983}, {0x9BE, 0x9C4}, {0x9C7, 0x9C8}, {0x9CB, 0x9CC}, {0x9D7, 0x9D7}, {0x9E2, 0x9E3},
    {0xA01, 0xA03}, {0xA3E, 0xA42}, {0xA47, 0xA48}, {0xA4B, 0xA4C}, {0xA51, 0xA51}, {0xA70, 0xA71}, {0xA75, 0xA75},
    {0xA81, 0xA83}, {0xABE, 0xAC5}, {0xAC7, 0xAC9}, {0xACB, 0xACC}, {0xAE2, 0xAE3}, {0xAFA, 0xAFC}, {0xB01, 0xB03},
    {0xB3E, 0xB44}, {0xB47, 0xB48}, {0xB4B, 0xB4C}, {0xB56, 0xB57}, {0xB62, 0xB63}, {0xB82, 0xB82}, {0xBBE, 0xBC2},
    {0xBC6, 0xBC8}, {0xBCA, 0xBCC}, {0xBD7, 0xBD7}, {0xC00, 0xC03}, {0xC3E, 0xC44}, {0xC46, 0xC48}, {0xC4A, 0xC4C},
    {0xC55, 0xC56}, {0xC62, 0xC63}, {0xC81, 0xC83}, {0xCBE, 0xCC4}, {0xCC6, 0xCC8}, {0xCCA, 0xCCC}, {0xCD5, 0xCD6},
    {0xCE2, 0xCE3}, {0xD00, 0xD03}, {0xD3E, 0xD44}, {0xD46, 0xD48}, {0xD4A, 0xD4C}, {0xD57, 0xD57}, {0xD62, 0xD63},
    {0xD81, 0xD83}, {0xDCF, 0xDD4}, {0xDD6, 0xDD6}, {0xDD8, 0xDDF}, {0xDF2, 0xDF3}, {0xE31, 0xE31}, {0xE34, 0xE3A},
    {0xE4D, 0xE4D}, {0xEB1, 0xEB1}, {0xEB4, 0xEB9}, {0xEBB, 0xEBC}, {0xECD, 0xECD}, {0xF71, 0xF81}, {0xF8D, 0xF97},
    {0xF99, 0xFBC}, {0x102B, 0x1036}, {0x1038, 0x1038}, {0x103B, 0x103E}, {0x1056, 0x1059}, {0x105E, 0x1060},
    {0x1062, 0x1064}, {0x1067, 0x106D}, {0x1071, 0x1074}, {0x1082, 0x108D}, {0x108F, 0x108F}, {0x109A, 0x109D},
    {0x1712, 0x1713}, {0x1732, 0x1733}, {0x1752, 0x1753}, {0x1772, 0x1773}, {0x17B6, 0x17C8}, {0x1885, 0x1886},
    {0x18A9, 0x18A9}, {0x1920, 0x192B}, {0x1930, 0x1938}, {0x1A17, 0x1A1B}, {0x1A55, 0x1A5E}, {0x1A61, 0x1A74},
    {0x1ABF, 0x1AC0}, {0x1ACC, 0x1ACE}, {0x1B00, 0x1B04}, {0x1B35, 0x1B43}, {0x1B80, 0x1B82}, {0x1BA1, 0x1BA9},
    {0x1BAC, 0x1BAD}, {0x1BE7, 0x1BF1}, {0x1C24, 0x1C36}, {0x1DE7, 0x1DF4}, {0x24B6, 0x24E9}, {0x2DE0, 0x2DFF},
    {0xA674, 0xA67B}, {0xA69E, 0xA69F}, {0xA802, 0xA802}, {0xA80B, 0xA80B}, {0xA823, 0xA827}, {0xA880, 0xA881},
    {0xA8B4, 0xA8C3}, {0xA8C5, 0xA8C5}, {0xA8FF, 0xA8FF}, {0xA926, 0xA92A}, {0xA947, 0xA952}, {0xA980, 0xA983},
    {0xA9B4, 0xA9BF}, {0xA9E5, 0xA9E5}, {0xAA29, 0xAA36}, {0xAA43, 0xAA43}, {0xAA4C, 0xAA4D}, {0xAA7B, 0xAA7D},
    {0xAAB0, 0xAAB0}, {0xAAB2, 0xAAB4}, {0xAAB7, 0xAAB8}, {0xAABE, 0xAABE}, {0xAAEB, 0xAAEF}, {0xAAF5, 0xAAF5},
    {0xABE3, 0xABEA}, {0xFB1E, 0xFB1E}, {0x10376, 0x1037A}, {0x10A01, 0x10A03}, {0x10A05, 0x10A06},
    {0x10A0C, 0x10A0F}, {0x10D24, 0x10D27}, {0x10EAB, 0x10EAC}, {0x11000, 0x11002}, {0x11038, 0x11045},
    {0x11073, 0x11074}, {0x11082, 0x11082}, {0x110B0, 0x110B8}, {0x110C2, 0x110C2}, {0x11100, 0x11102},
    {0x11127, 0x11132}, {0x11145, 0x11146}, {0x11180, 0x11182}, {0x111B3, 0x111BF}, {0x111CE, 0x111CF},
    {0x1122C, 0x11234}, {0x11237, 0x11237}, {0x1123E, 0x1123E}, {0x112DF, 0x112E8}, {0x11300, 0x11303},
    {0x1133E, 0x11344}, {0x11347, 0x11348}, {0x1134B, 0x1134C}, {0x11357, 0x11357}, {0x11362, 0x11363},
    {0x11435, 0x11441}, {0x11443, 0x11445}, {0x114B0, 0x114C1}, {0x115AF, 0x115B5}, {0x115B8, 0x115BE},
    {0x115DC, 0x115DD}, {0x11630, 0x1163E}, {0x11640, 0x11640}, {0x116AB, 0x116B5}, {0x1171D, 0x1172A},
    {0x1182C, 0x11838}, {0x11930, 0x11935}, {0x11937, 0x11938}, {0x1193B, 0x1193C}, {0x11940, 0x11940},
    {0x11942, 0x11942}, {0x119D1, 0x119D7}, {0x119DA, 0x119DF}, {0x119E4, 0x119E4}, {0x11A01, 0x11A0A},
    {0x11A35, 0x11A39}, {0x11A3B, 0x11A3E}, {0x11A51, 0x11A5B}, {0x11A8A, 0x11A97}, {0x11C2F, 0x11C36},
    {0x11C38, 0x11C3E}, {0x11C92, 0x11CA7}, {0x11CA9, 0x11CB6}, {0x11D31, 0x11D36}, {0x11D3A, 0x11D3A},
    {0x11D3C, 0x11D3D}, {0x11D3F, 0x11D41}, {0x11D43, 0x11D43}, {0x11D47, 0x11D47}, {0x11D8A, 0x11D8E},
    {0x11D90, 0x11D91}, {0x11D93, 0x11D96}, {0x11EF3, 0x11EF6}, {0x16F4F, 0x16F4F}, {0x16F51, 0x16F87},
    {0x16F8F, 0x16F92}, {0x16FF0, 0x16FF1}, {0x1BC9E, 0x1BC9E}, {0x1E000, 0x1E006}, {0x1E008, 0x1E018},
    {0x1E01B, 0x1E021}, {0x1E023, 0x1E024}, {0x1E026, 0x1E02A}, {0x1E947, 0x1E947}, {0x1F130, 0x1F149},
    {0x1F150, 0x1F169}, {0x1F170, 0x1F189}
};

// Alphabetic or numeric in Unicode: a letter, a number, or one of the marks above.
bool lettre_ou_chiffre(gunichar c) {
  if (g_unichar_isalnum(c)) return true;
  const auto apres = std::upper_bound(std::begin(AUTRES_ALPHABETIQUES), std::end(AUTRES_ALPHABETIQUES), c,
                                      [](gunichar x, const auto& plage) { return x < plage.first; });
  return apres != std::begin(AUTRES_ALPHABETIQUES) && c <= std::prev(apres)->second;
}

// Closes on every path out, retrying a read or write cut short by a signal.
struct Descripteur {
  int fd = -1;
  explicit Descripteur(int f) : fd(f) {}
  Descripteur(Descripteur&& autre) noexcept : fd(std::exchange(autre.fd, -1)) {}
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

// An open regular file and the size the system reports for it.
struct FichierOuvert {
  Descripteur descripteur;
  off_t taille;
};

// Not an errno: what stands at the path is no regular file (a named pipe, a device, a socket).
constexpr int PAS_ORDINAIRE = PAS_UN_FICHIER;

std::string description(int code) {
  return code == PAS_ORDINAIRE ? "ce n'est pas un fichier ordinaire" : erreur_systeme(code);
}

// Opens for reading without ever blocking: a named pipe or a device put in a file's place
// would hold an ordinary open forever. Anything but a regular file is refused: EISDIR for a
// folder, ELOOP for a link when `sans_lien`, PAS_ORDINAIRE for the rest.
std::expected<FichierOuvert, int> ouvrir_fichier_ordinaire(const fs::path& chemin, bool sans_lien) {
  Descripteur f(ouvrir_sans_signal(chemin.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | (sans_lien ? O_NOFOLLOW : 0)));
  if (f.fd < 0) return std::unexpected(errno);
  struct stat etat;
  if (::fstat(f.fd, &etat) != 0) return std::unexpected(errno);
  if (S_ISDIR(etat.st_mode)) return std::unexpected(EISDIR);
  if (!S_ISREG(etat.st_mode)) return std::unexpected(PAS_ORDINAIRE);
  // Reads of a regular file never wait, but the flag is of no use past this point.
  ::fcntl(f.fd, F_SETFL, ::fcntl(f.fd, F_GETFL) & ~O_NONBLOCK);
  const off_t taille = etat.st_size;
  return FichierOuvert{std::move(f), taille};
}

// Everything up to the end of the file, or `plafond` bytes when it comes first. The reported
// size only sizes the first buffer: a file longer than it says (a growing file, a file of
// /proc) is read whole all the same.
std::expected<std::string, int> lire_jusqu_a_la_fin(int fd, std::size_t annoncee, std::size_t plafond) {
  std::string contenu(std::min(annoncee == std::string::npos ? annoncee : annoncee + 1, plafond), '\0');
  if (contenu.empty() && plafond > 0) contenu.resize(1);
  std::size_t lus = 0;
  for (;;) {
    if (lus == contenu.size()) {
      if (contenu.size() >= plafond) break;
      contenu.resize(std::min(plafond, std::max<std::size_t>(contenu.size() * 2, 4096)));
    }
    const ssize_t n = ::read(fd, contenu.data() + lus, contenu.size() - lus);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(errno);
    }
    if (n == 0) break;
    lus += static_cast<std::size_t>(n);
  }
  contenu.resize(lus);
  return contenu;
}

// Temporary files this instance could not remove after a failed write: retried at each write.
std::mutex restes_verrou;
std::vector<fs::path> restes;

void retenir_reste(const fs::path& chemin) {
  std::lock_guard garde(restes_verrou);
  restes.push_back(chemin);
}

void retirer_restes() {
  std::lock_guard garde(restes_verrou);
  std::erase_if(restes, [](const fs::path& p) { return ::unlink(p.c_str()) == 0 || errno == ENOENT; });
}

// "<planning>.<pid>-<8 random letters or digits>.tmp", beside the target.
fs::path nom_temporaire(const fs::path& chemin) {
  constexpr std::string_view SIGNES = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char hasard[8] = {};
  if (::getrandom(hasard, sizeof hasard, 0) != static_cast<ssize_t>(sizeof hasard)) {
    // Without the system's random source, a counter keeps the names of this instance apart.
    static std::atomic<unsigned long long> compteur{0};
    const auto n = compteur.fetch_add(1) ^ static_cast<unsigned long long>(::time(nullptr));
    std::memcpy(hasard, &n, sizeof hasard);
  }
  std::string fin = "." + std::to_string(::getpid()) + "-";
  for (const unsigned char c : hasard) fin += SIGNES[c % SIGNES.size()];
  fin += ".tmp";
  return avec_suffixe(chemin, fin);
}

// 0 or the errno. Without replacement the name is never taken from a file that appeared in
// the meantime (another instance's backup copy, a file the user did not choose).
int renommer_une_fois(const fs::path& de, const fs::path& vers, Remplacement remplacement) {
  if (remplacement == Remplacement::permis) return ::rename(de.c_str(), vers.c_str()) == 0 ? 0 : errno;
  if (::renameat2(AT_FDCWD, de.c_str(), AT_FDCWD, vers.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
  // A file system without that rename (some network shares): a hard link refuses a taken
  // name as well; failing that, a last look before the plain rename.
  if (::link(de.c_str(), vers.c_str()) == 0) {
    if (retirer(de) != 0) retenir_reste(de);
    return 0;
  }
  if (errno == EEXIST) return EEXIST;
  struct stat etat;
  if (::lstat(vers.c_str(), &etat) == 0) return EEXIST;
  return ::rename(de.c_str(), vers.c_str()) == 0 ? 0 : errno;
}

// An SMB share refuses to replace a file another program holds open (EBUSY from this
// machine, EEXIST from another): tried again for a while, then said as EBUSY.
int renommer(const fs::path& de, const fs::path& vers, Remplacement remplacement) {
  for (int essai = 0;; ++essai) {
    const int code = renommer_une_fois(de, vers, remplacement);
    const bool occupe = code == EBUSY || code == ETXTBSY || (code == EEXIST && remplacement == Remplacement::permis);
    if (!occupe) return code;
    if (essai + 1 >= ESSAIS_RENOMMAGE) return EBUSY;
    ::usleep(100'000);
  }
}

const char* fichier_retenu(SorteDossier sorte) {
  return sorte == SorteDossier::plannings ? DOSSIER_PLANNINGS : DOSSIER_EXPORTS;
}

bool dossier_absolu_existant(const fs::path& chemin) {
  std::error_code ignoree;
  return chemin.is_absolute() && fs::is_directory(chemin, ignoree);
}

// The lock file's holder as this instance sees it: the trimmed text, when it reads and
// names someone.
std::optional<std::string> detenteur(const fs::path& planning) {
  auto texte = lire_texte(avec_suffixe(planning, ".verrou"), LIMITE_VERROU);
  if (!texte) return std::nullopt;
  auto nom = sans_espaces_autour(*texte);
  if (nom.empty() || nom.find('\0') != std::string::npos) return std::nullopt;
  return nom;
}

}  // namespace

int retirer(const fs::path& chemin) {
  for (int essai = 0;; ++essai) {
    if (::unlink(chemin.c_str()) == 0 || errno == ENOENT) return 0;
    if ((errno != EBUSY && errno != ETXTBSY) || essai + 1 >= ESSAIS_RENOMMAGE) return errno;
    ::usleep(100'000);
  }
}

std::string erreur_systeme(int code) { return std::generic_category().message(code); }

std::string extrait(std::string_view texte) {
  constexpr std::size_t CARACTERES = 80;
  const bool valide = utf8_valide(texte);
  const char* p = texte.data();
  const char* fin = texte.data() + texte.size();
  for (std::size_t n = 0; n < CARACTERES && p < fin; ++n) p = valide && *p != '\0' ? g_utf8_next_char(p) : p + 1;
  std::string cite;
  // The window hands messages on as C strings: a NUL would cut the message there.
  for (const char c : std::string_view(texte.data(), static_cast<std::size_t>(p - texte.data())))
    if (c == '\0')
      cite += "\uFFFD";
    else
      cite += c;
  return p >= fin ? cite : cite + "…";
}

fs::path fichier_reel(const fs::path& chemin) {
  std::error_code erreur;
  if (!fs::is_symlink(chemin, erreur)) return chemin;
  const fs::path reel = fs::canonical(chemin, erreur);
  return erreur ? chemin : reel;
}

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

std::string chemin_affichable(const fs::path& chemin) {
  const std::string texte = chemin.string();
  if (utf8_valide(texte)) return texte;
  char* valide = g_utf8_make_valid(texte.data(), static_cast<gssize>(texte.size()));
  std::string resultat(valide);
  g_free(valide);
  return resultat;
}

std::string nom_affichable(const fs::path& chemin) { return chemin_affichable(chemin.filename()); }

std::expected<std::string, std::string> lire_limite(const fs::path& chemin, std::size_t limite) {
  auto f = ouvrir_fichier_ordinaire(chemin, false);
  if (!f) return std::unexpected("lecture impossible : " + description(f.error()));
  const auto taille = static_cast<std::uintmax_t>(std::max<off_t>(f->taille, 0));
  if (taille > limite)
    return std::unexpected("fichier trop volumineux (" + std::to_string(taille / 1024) + " Ko, maximum " +
                           std::to_string(limite / 1024) + " Ko)");
  // Read one byte past the limit to see a file that grew since its size was asked, or one
  // whose reported size is short of its content.
  auto contenu = lire_jusqu_a_la_fin(f->descripteur.fd, static_cast<std::size_t>(taille), limite + 1);
  if (!contenu) return std::unexpected("lecture impossible : " + erreur_systeme(contenu.error()));
  if (contenu->size() > limite) return std::unexpected("fichier trop volumineux");
  return std::move(*contenu);
}

std::expected<std::string, std::string> lire_texte(const fs::path& chemin, std::size_t limite) {
  auto contenu = lire_limite(chemin, limite);
  if (contenu && !utf8_valide(*contenu)) return std::unexpected("ce n'est pas un fichier texte (UTF-8)");
  return contenu;
}

std::expected<std::string, int> lire_entier_code(const fs::path& chemin) {
  auto f = ouvrir_fichier_ordinaire(chemin, true);
  // The planning's own path: a link put in its place is not followed.
  if (!f) return std::unexpected(f.error() == ELOOP ? PAS_ORDINAIRE : f.error());
  return lire_jusqu_a_la_fin(f->descripteur.fd, static_cast<std::size_t>(std::max<off_t>(f->taille, 0)),
                             std::string::npos);
}

std::expected<std::string, std::string> lire_entier(const fs::path& chemin) {
  auto contenu = lire_entier_code(chemin);
  if (!contenu) return std::unexpected(description(contenu.error()));
  return std::move(*contenu);
}

std::expected<void, int> ecrire_atomique_code(const fs::path& chemin, std::string_view octets,
                                              Remplacement remplacement, const std::function<int()>& avant_renommage) {
  retirer_restes();
  // A name of this write's own: two instances saving one planning never share a temporary
  // file, and one planted in advance as a link cannot be ours (created exclusively, never
  // through a link).
  fs::path temporaire;
  int ouvert = -1;
  for (int essai = 0; essai < 8 && ouvert < 0; ++essai) {
    temporaire = nom_temporaire(chemin);
    ouvert = ouvrir_sans_signal(temporaire.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    if (ouvert < 0 && errno != EEXIST) break;
  }
  Descripteur f(ouvert);
  if (f.fd < 0) return std::unexpected(errno);
  const auto abandonner = [&](int code) -> std::expected<void, int> {
    if (f.fd >= 0) f.fermer();
    // A partial copy would only hold space (a full disk stays full); one that cannot be
    // removed now is tried again at the next write.
    if (::unlink(temporaire.c_str()) != 0 && errno != ENOENT) retenir_reste(temporaire);
    return std::unexpected(code);
  };
  // A replaced file keeps its permissions: a private planning must not become readable.
  struct stat cible;
  if (::stat(chemin.c_str(), &cible) == 0 && S_ISREG(cible.st_mode)) ::fchmod(f.fd, cible.st_mode & 07777);
  if (const int code = ecrire_tout(f.fd, octets)) return abandonner(code);
  if (::fsync(f.fd) != 0) return abandonner(errno);
  if (const int code = f.fermer()) return abandonner(code);
  if (avant_renommage)
    if (const int code = avant_renommage()) return abandonner(code);
  if (const int code = renommer(temporaire, chemin, remplacement)) return abandonner(code);
  // The rename lives in the folder: flush it too, or a power cut may bring the old file back.
  const fs::path parent = chemin.has_parent_path() ? chemin.parent_path() : fs::path(".");
  Descripteur dossier(ouvrir_sans_signal(parent.c_str(), O_RDONLY | O_DIRECTORY));
  // A folder that cannot be opened for reading, or a file system without folder flushes,
  // still got the new file: only a real write-back failure is worth reporting.
  if (dossier.fd >= 0 && ::fsync(dossier.fd) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP &&
      errno != EBADF)
    return std::unexpected(errno);
  return {};
}

std::expected<void, std::string> ecrire_atomique(const fs::path& chemin, std::string_view octets,
                                                 Remplacement remplacement) {
  auto ecrit = ecrire_atomique_code(chemin, octets, remplacement);
  if (!ecrit) return std::unexpected(erreur_systeme(ecrit.error()));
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

std::optional<std::string> detenteur_du_verrou(const fs::path& planning) { return detenteur(planning); }

std::optional<std::string> prendre_verrou(const fs::path& planning, const std::string& identite) {
  auto autre = detenteur(planning);
  if (autre && *autre == identite) autre.reset();
  // Whole or not at all: a lock cut short by a crash would name no one.
  (void)ecrire_atomique_code(avec_suffixe(planning, ".verrou"), identite);
  return autre;
}

std::optional<long> processus_du_temporaire(std::string_view nom) {
  constexpr std::string_view FIN = ".tmp";
  if (!nom.ends_with(FIN)) return std::nullopt;
  nom.remove_suffix(FIN.size());
  if (nom.size() < 10) return std::nullopt;
  const std::string_view hasard = nom.substr(nom.size() - 8);
  for (const char c : hasard)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return std::nullopt;
  nom.remove_suffix(8);
  if (nom.back() != '-') return std::nullopt;
  nom.remove_suffix(1);
  const auto point = nom.rfind('.');
  if (point == std::string_view::npos || point + 1 == nom.size() || nom.size() - point - 1 > 10) return std::nullopt;
  long pid = 0;
  for (const char c : nom.substr(point + 1)) {
    if (c < '0' || c > '9') return std::nullopt;
    pid = pid * 10 + (c - '0');
  }
  if (point == 0) return std::nullopt;
  return pid;
}

void retirer_temporaires_abandonnes(const fs::path& planning, std::chrono::seconds delai) {
  const std::string tige = planning.filename().stem().string();
  const auto maintenant = ::time(nullptr);
  const auto balayer = [&](const fs::path& dossier, bool tous) {
    std::error_code erreur;
    for (fs::directory_iterator e(dossier, erreur), fin; !erreur && e != fin; e.increment(erreur)) {
      const std::string nom = e->path().filename().string();
      // Beside the planning, only those of its own names (itself, its lock, its copies).
      if (!tous && !nom.starts_with(tige)) continue;
      const auto pid = processus_du_temporaire(nom);
      if (!pid) continue;
      struct stat etat;
      if (::lstat(e->path().c_str(), &etat) != 0 || !S_ISREG(etat.st_mode)) continue;
      if (maintenant - etat.st_mtime < delai.count()) continue;
      if (*pid > 0 && *pid <= 0x7fffffff && (::kill(static_cast<pid_t>(*pid), 0) == 0 || errno != ESRCH)) continue;
      ::unlink(e->path().c_str());
    }
  };
  const fs::path dossier = planning.has_parent_path() ? planning.parent_path() : fs::path(".");
  balayer(dossier, false);
  balayer(avec_suffixe(planning, ".sauvegardes"), true);
}

void liberer_verrou(const fs::path& planning, const std::string& identite) {
  if (detenteur(planning) == identite) {
    retirer(avec_suffixe(planning, ".verrou"));
  }
}

Resultat preparer_ouverture(Etat& etat, const fs::path& choisi) {
  // Opened through a link, the planning is the file the link leads to: a save must replace
  // that file, not the link, and the lock must warn those who open the file itself.
  const fs::path chemin = fichier_reel(choisi);
  auto contenu = lire_texte(chemin, LIMITE_PLANNING);
  // On a network share, a file being replaced by another client may be missing for an
  // instant, or read as its new bytes cut at the old size: read again before refusing.
  for (int essai = 0; essai < 12; ++essai) {
    if (contenu ? !semble_tronque(*contenu)
                : essai >= 3 || ::access(chemin.c_str(), F_OK) == 0 || (errno != ENOENT && errno != ESTALE))
      break;
    ::usleep(250'000);
    contenu = lire_texte(chemin, LIMITE_PLANNING);
  }
  if (!contenu) return std::unexpected(contenu.error());
  retirer_temporaires_abandonnes(chemin);
  const bool seule = lecture_seule(chemin);
  Json verrou = nullptr;
  if (auto autre = detenteur(chemin); autre && *autre != identite_poste()) verrou = std::move(*autre);
  {
    std::lock_guard garde(etat.verrou);
    etat.ouverture_en_attente = chemin;
    etat.base_en_attente = Base{empreinte_de(*contenu), Origine::lue};
    etat.en_attente_lecture_seule = seule;
  }
  Json fichier = Json::object();
  fichier["nom"] = nom_affichable(chemin);
  fichier["contenu"] = std::move(*contenu);
  fichier["verrou"] = std::move(verrou);
  fichier["lectureSeule"] = seule;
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
    const bool garde = c != 0 && (lettre_ou_chiffre(c) || c == ' ' || c == '-' || c == '_' || c == '\'');
    // File names hold 255 bytes: 200 leave room for " (60).html" and the ".tmp" of a write.
    const std::size_t place = garde ? static_cast<std::size_t>(suivant - p) : 1;
    if (resultat.size() + place > 200) break;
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
