#pragma once
// What the file tests share: a fresh folder per test, dialogs answered from a script, a
// window that does nothing, and the host's real command table.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "hote.hpp"
#include "pont.hpp"

namespace ostrel::essai {

namespace fs = std::filesystem;

class DossierTemporaire {
 public:
  DossierTemporaire() {
    std::string modele = (fs::temp_directory_path() / "ostrel-essai-XXXXXX").string();
    if (!::mkdtemp(modele.data())) throw std::runtime_error("mkdtemp");
    chemin_ = modele;
  }
  ~DossierTemporaire() {
    std::error_code ignoree;
    fs::remove_all(chemin_, ignoree);
  }
  DossierTemporaire(const DossierTemporaire&) = delete;
  DossierTemporaire& operator=(const DossierTemporaire&) = delete;
  const fs::path& chemin() const { return chemin_; }
  fs::path operator/(const fs::path& nom) const { return chemin_ / nom; }

 private:
  fs::path chemin_;
};

inline void ecrire_fichier(const fs::path& chemin, const std::string& contenu) {
  fs::create_directories(chemin.parent_path());
  std::ofstream flux(chemin, std::ios::binary | std::ios::trunc);
  flux << contenu;
  if (!flux) throw std::runtime_error("écriture de " + chemin.string());
}

inline std::string lire_fichier(const fs::path& chemin) {
  std::ifstream flux(chemin, std::ios::binary);
  if (!flux) throw std::runtime_error("lecture de " + chemin.string());
  return {std::istreambuf_iterator<char>(flux), {}};
}

inline std::vector<std::string> noms_dans(const fs::path& dossier) {
  std::vector<std::string> noms;
  for (const auto& e : fs::directory_iterator(dossier)) noms.push_back(e.path().filename().string());
  std::sort(noms.begin(), noms.end());
  return noms;
}

// The temporary files left in a folder (every write names its own).
inline std::vector<std::string> temporaires_dans(const fs::path& dossier) {
  std::vector<std::string> noms;
  for (const auto& nom : noms_dans(dossier))
    if (nom.ends_with(".tmp")) noms.push_back(nom);
  return noms;
}

// What the system calls of this thread do next (tests/hote/appels_systeme.cpp): the next
// `interruptions` reads or writes fail with EINTR, and each one moves at most `morceau` bytes
// (0: as many as asked).
struct Entraves {
  int interruptions = 0;
  int interruptions_faites = 0;
  std::size_t morceau = 0;
};
extern thread_local Entraves entraves;

// Puts the system calls in the way for one scope.
class Entrave {
 public:
  Entrave(int interruptions, std::size_t morceau) { entraves = {interruptions, 0, morceau}; }
  ~Entrave() { entraves = {}; }
  Entrave(const Entrave&) = delete;
  Entrave& operator=(const Entrave&) = delete;
  int faites() const { return entraves.interruptions_faites; }
};

// A command's answer as one line of text: the JSON value, or "erreur : " and the message.
inline std::string en_texte(const Resultat& r) { return r ? r->dump() : "erreur : " + r.error(); }

// Runs `appel` in a child process and hands back what it answered, or nothing when it was
// still running after `delai` (it is then killed): a hang fails its test, not the whole run.
// What the child changed on disk stays; what it changed in memory does not come back.
inline std::optional<std::string> sans_blocage(const std::function<std::string()>& appel,
                                               std::chrono::milliseconds delai = std::chrono::seconds(5)) {
  int tuyau[2];
  if (::pipe(tuyau) != 0) throw std::runtime_error("pipe");
  const pid_t fils = ::fork();
  if (fils < 0) throw std::runtime_error("fork");
  if (fils == 0) {
    ::close(tuyau[0]);
    const std::string reponse = appel();
    for (std::size_t ecrits = 0; ecrits < reponse.size();) {
      const ssize_t n = ::write(tuyau[1], reponse.data() + ecrits, reponse.size() - ecrits);
      if (n <= 0) ::_exit(2);
      ecrits += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(tuyau[1]);
  const auto fin = std::chrono::steady_clock::now() + delai;
  std::string recu;
  bool termine = false;
  while (!termine) {
    const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(fin - std::chrono::steady_clock::now());
    if (reste.count() <= 0) break;
    pollfd attente{tuyau[0], POLLIN, 0};
    if (::poll(&attente, 1, static_cast<int>(reste.count())) <= 0) continue;
    char morceau[4096];
    const ssize_t n = ::read(tuyau[0], morceau, sizeof morceau);
    if (n > 0) recu.append(morceau, static_cast<std::size_t>(n));
    termine = n == 0;
  }
  ::close(tuyau[0]);
  if (!termine) ::kill(fils, SIGKILL);
  int statut = 0;
  ::waitpid(fils, &statut, 0);
  if (!termine) return std::nullopt;
  return recu;
}

// A child process that runs `travail` and says, with one byte on a pipe, each time it has
// finished a step (`etape()`): the parent waits for steps and kills it where it wants, at a
// moment measured on the child's own pace rather than on the clock of a loaded machine.
class FilsAEtapes {
 public:
  explicit FilsAEtapes(const std::function<void(const std::function<void()>& etape)>& travail) {
    int tuyau[2];
    if (::pipe(tuyau) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      ::close(tuyau[0]);
      const int sortie = tuyau[1];
      travail([sortie] {
        if (::write(sortie, ".", 1) != 1) ::_exit(2);
      });
      ::_exit(0);
    }
    ::close(tuyau[1]);
    lecture_ = tuyau[0];
    debut_ = std::chrono::steady_clock::now();
  }
  ~FilsAEtapes() {
    if (pid_ > 0 && !fini_) tuer();
    if (lecture_ >= 0) ::close(lecture_);
  }
  FilsAEtapes(const FilsAEtapes&) = delete;
  FilsAEtapes& operator=(const FilsAEtapes&) = delete;

  // The next step, waited for at most `delai`; false when it did not come (the child is stuck,
  // or ended).
  bool attendre_etape(std::chrono::milliseconds delai) {
    pollfd attente{lecture_, POLLIN, 0};
    if (::poll(&attente, 1, static_cast<int>(delai.count())) <= 0) return false;
    char octet;
    if (::read(lecture_, &octet, 1) != 1) return false;
    ++etapes_;
    const auto maintenant = std::chrono::steady_clock::now();
    derniere_ = maintenant - debut_;
    debut_ = maintenant;
    return true;
  }
  // How long the last step waited for took.
  std::chrono::steady_clock::duration derniere_etape() const { return derniere_; }

  // SIGKILL, then the wait status; the steps finished before the kill are counted as well.
  int tuer() {
    ::kill(pid_, SIGKILL);
    int statut = 0;
    ::waitpid(pid_, &statut, 0);
    fini_ = true;
    char octets[256];
    for (ssize_t n; (n = ::read(lecture_, octets, sizeof octets)) > 0;) etapes_ += static_cast<int>(n);
    return statut;
  }
  int etapes() const { return etapes_; }

 private:
  pid_t pid_ = -1;
  int lecture_ = -1;
  bool fini_ = false;
  int etapes_ = 0;
  std::chrono::steady_clock::time_point debut_;
  std::chrono::steady_clock::duration derniere_{};
};

// "debut <auteur> <n> <taille>\n", filler, "\nfin <auteur> <n>": a version that says how long
// it is and who wrote it, so that a mixture or a cut shows. Sizes vary from one save to the next.
inline std::string version_signee(char auteur, int n, std::size_t corps_minimal = 256 * 1024) {
  const std::string fin = std::string("\nfin ") + auteur + " " + std::to_string(n);
  const std::size_t corps = corps_minimal + static_cast<std::size_t>(n % 13) * 1531;
  std::string debut = std::string("debut ") + auteur + " " + std::to_string(n) + " ";
  const std::size_t taille = debut.size() + 8 + 1 + corps + fin.size();
  char nombre[16];
  std::snprintf(nombre, sizeof nombre, "%08zu", taille);
  return debut + nombre + "\n" + std::string(corps, auteur) + fin;
}

// Whether `texte` is one whole version_signee.
inline bool version_entiere(const std::string& texte) {
  char auteur = 0;
  int n = -1;
  std::size_t taille = 0;
  if (std::sscanf(texte.c_str(), "debut %c %d %zu", &auteur, &n, &taille) != 3) return false;
  return taille == texte.size() && texte.ends_with(std::string("\nfin ") + auteur + " " + std::to_string(n));
}

// Answers each dialog with the next scripted choice (nothing = cancelled) and keeps the requests.
class DialoguesScriptes final : public plateforme::Dialogues {
 public:
  void repondre(std::optional<fs::path> choix) { reponses_.push_back(std::move(choix)); }
  std::optional<fs::path> demander(const plateforme::DemandeDialogue& demande) override {
    demandes.push_back(demande);
    if (reponses_.empty()) {
      ADD_FAILURE() << "dialogue inattendu : " << demande.titre;
      return std::nullopt;
    }
    auto choix = std::move(reponses_.front());
    reponses_.pop_front();
    return choix;
  }
  std::vector<plateforme::DemandeDialogue> demandes;

 private:
  std::deque<std::optional<fs::path>> reponses_;
};

// Does nothing but keep the files given to the desktop's recent files, with their type.
class FenetreInerte final : public plateforme::Fenetre {
 public:
  std::expected<void, std::string> plein_ecran(bool) override { return {}; }
  void emettre(std::string_view) override {}
  void terminer(int) override {}
  void ajouter_aux_fichiers_recents(const fs::path& chemin, std::string_view type) override {
    recents.emplace_back(chemin, type);
  }
  std::vector<std::pair<fs::path, std::string>> recents;
};

// A host on its own folders: per-user files in <tmp>/config/fr.brindavel.ostrel, the program
// in <tmp>/programme, Documents in <tmp>/documents, plannings wherever a test puts them.
class BancFichiers : public ::testing::Test {
 protected:
  BancFichiers()
      : hote{{}, Dossiers{tmp / "config" / IDENTIFIANT_APPLICATION, tmp / "programme", tmp / "documents"}, dialogues,
             fenetre} {
    fs::create_directories(tmp / "programme");
    fs::create_directories(tmp / "documents");
    ajouter_commandes_application(pont, hote);
    ajouter_commandes_fichiers(pont, hote);
  }

  // Runs a command through the bridge's checks, on this thread even for a dialog command.
  Resultat appeler(const std::string& nom, Json arguments = Json::object()) {
    const Json message = {{"commande", nom}, {"arguments", arguments}};
    auto commande = pont.verifier(message);
    if (!commande) {
      ADD_FAILURE() << "refusé par le pont : " << commande.error();
      return std::unexpected(commande.error());
    }
    return (*commande)->executer(arguments);
  }

  // A planning already open and confirmed, as after the user chose it.
  void ouvrir_et_confirmer(const fs::path& planning) {
    dialogues.repondre(planning);
    ASSERT_TRUE(appeler("ouvrir"));
    ASSERT_TRUE(appeler("confirmer_ouverture", {{"demonstration", false}}));
  }

  fs::path utilisateur() const { return hote.dossiers.utilisateur; }

  DossierTemporaire tmp;
  DialoguesScriptes dialogues;
  FenetreInerte fenetre;
  Hote hote;
  Pont pont;
};

// Enters a mount namespace of this process's own before its first mount: whatever ends the
// process (a failed assertion, a crash, the runner's kill at its time limit), the system drops
// its mounts with it, and no other process ever sees them. A child process that mounts gets
// its own in turn. False where the system refuses (mounting is then refused as well).
inline bool espace_de_montage_prive() {
  static pid_t entre_par = 0;
  if (entre_par == ::getpid()) return true;
  if (::unshare(CLONE_NEWNS) != 0) return false;
  // Mounts made here must not travel back to the namespace this one was copied from.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  entre_par = ::getpid();
  return true;
}

// A small tmpfs, for a disk that fills up or a folder the system refuses to write (root
// writes through every permission). `monte` is false where mounting is not allowed. Unmounted
// when the test ends, even by a failure; by a crash, with the process's namespace.
class MontageTmpfs {
 public:
  MontageTmpfs(const fs::path& point, const std::string& options) : point_(point) {
    fs::create_directories(point_);
    monte_ = espace_de_montage_prive() &&
             ::mount("tmpfs", point_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
  }
  ~MontageTmpfs() {
    if (monte_ && ::umount2(point_.c_str(), MNT_DETACH) != 0)
      ADD_FAILURE() << "démontage de " << point_ << " : " << std::strerror(errno);
  }
  MontageTmpfs(const MontageTmpfs&) = delete;
  MontageTmpfs& operator=(const MontageTmpfs&) = delete;
  bool monte() const { return monte_; }
  bool en_lecture_seule() {
    return monte_ && ::mount("tmpfs", point_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
  }

 private:
  fs::path point_;
  bool monte_ = false;
};

// What the file system the tests write to ($TMPDIR) supports: a network share may have no
// symbolic links nor named pipes, keep no permission bits, fold case, or create files with the
// server's own mask rather than ours (`masque`). Tried once.
struct CapacitesDuDossier {
  bool liens = false, tubes = false, droits = false, casse = false, masque = false;
};
inline const CapacitesDuDossier& capacites() {
  static const CapacitesDuDossier c = [] {
    CapacitesDuDossier r;
    DossierTemporaire d;
    std::error_code e;
    // Links that can be followed, into a parent folder and to another link.
    ecrire_fichier(d / "cible", "x");
    fs::create_directories(d / "sous");
    fs::create_symlink("../cible", d / "sous" / "lien", e);
    if (!e) fs::create_symlink("lien", d / "sous" / "lien-2", e);
    r.liens = !e && std::ifstream(d / "sous" / "lien-2").get() == 'x';
    r.tubes = ::mkfifo((d / "tube").c_str(), 0600) == 0;
    ecrire_fichier(d / "Fichier", "x");
    r.casse = !fs::exists(d / "fICHIER", e);
    struct stat etat;
    r.droits = ::chmod((d / "Fichier").c_str(), 0640) == 0 && ::stat((d / "Fichier").c_str(), &etat) == 0 &&
               (etat.st_mode & 07777) == 0640;
    const mode_t avant = ::umask(0);
    const int fd = ::open((d / "masque").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    ::umask(avant);
    if (fd >= 0) ::close(fd);
    r.masque = fd >= 0 && ::stat((d / "masque").c_str(), &etat) == 0 && (etat.st_mode & 07777) == 0666;
    return r;
  }();
  return c;
}
#define OSTREL_SI_POSSIBLE(capacite, raison) \
  if (!::ostrel::essai::capacites().capacite) GTEST_SKIP() << "sur ce système de fichiers : " raison

// Whether something is mounted at `point`, as this process sees it.
inline bool monte_sur(const fs::path& point) {
  std::ifstream table("/proc/self/mountinfo");
  std::string ligne;
  while (std::getline(table, ligne)) {
    std::istringstream champs(ligne);
    std::string id, parent, numeros, racine, lieu;
    champs >> id >> parent >> numeros >> racine >> lieu;
    if (lieu == point.string()) return true;
  }
  return false;
}

}  // namespace ostrel::essai
