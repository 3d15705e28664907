// The file functions every command shares: bounded reads, atomic writes, the lock, names.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <set>

#include "banc_fichiers.hpp"
#include "fichiers.hpp"

using namespace ostrel;
using namespace ostrel::essai;

namespace {

// Sets environment variables for one test and puts them back afterwards.
class Environnement {
 public:
  // A null value removes the variable, which differs from setting it to an empty text. The old
  // value is saved before the change, or the destructor would put back the test's own value.
  void mettre(const char* nom, const char* valeur) {
    garder(nom);
    if (valeur)
      ::setenv(nom, valeur, 1);
    else
      ::unsetenv(nom);
  }
  ~Environnement() {
    // Runs even when an assertion leaves the test early, so the next test sees the variables as
    // they were. An empty optional means that the variable did not exist, and it is removed again.
    for (auto& [nom, valeur] : anciens_)
      if (valeur)
        ::setenv(nom.c_str(), valeur->c_str(), 1);
      else
        ::unsetenv(nom.c_str());
  }

 private:
  void garder(const char* nom) {
    // Only the value seen before the first change is kept: a second call for the same name would
    // otherwise record what the test itself had set.
    for (auto& [n, _] : anciens_)
      if (n == nom) return;
    const char* v = std::getenv(nom);
    anciens_.emplace_back(nom, v ? std::optional<std::string>(v) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> anciens_;
};

std::string pid() { return std::to_string(::getpid()); }

// A process that only echoes, started with the environment given: its /proc/<pid>/environ
// is a file that announces 0 bytes and holds exactly that environment. The environment is in
// place once the process has echoed a first byte (a spawn returns as soon as the old program
// is gone, a little before). It ends when its input is closed.
class ProcessusEnAttente {
 public:
  explicit ProcessusEnAttente(std::vector<std::string> environnement) {
    std::vector<char*> env;
    for (auto& v : environnement) env.push_back(v.data());
    env.push_back(nullptr);
    int entree[2], sortie[2];
    if (::pipe2(entree, O_CLOEXEC) != 0 || ::pipe2(sortie, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, entree[0], 0);
    ::posix_spawn_file_actions_adddup2(&actions, sortie[1], 1);
    char programme[] = "cat";
    char* arguments[] = {programme, nullptr};
    if (::posix_spawnp(&pid_, "cat", &actions, nullptr, arguments, env.data()) != 0) pid_ = -1;
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(entree[0]);
    ::close(sortie[1]);
    ecriture_ = entree[1];
    lecture_ = sortie[0];
    char octet = '.';
    if (pid_ > 0 && (::write(ecriture_, &octet, 1) != 1 || ::read(lecture_, &octet, 1) != 1)) pid_ = -1;
  }
  ~ProcessusEnAttente() {
    if (ecriture_ >= 0) ::close(ecriture_);
    if (lecture_ >= 0) ::close(lecture_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  ProcessusEnAttente(const ProcessusEnAttente&) = delete;
  ProcessusEnAttente& operator=(const ProcessusEnAttente&) = delete;
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int ecriture_ = -1;
  int lecture_ = -1;
};

}  // namespace

TEST(LireLimite, accepte_la_limite_a_l_octet_pres_et_refuse_l_octet_de_plus) {
  DossierTemporaire tmp;
  struct Cas {
    std::uintmax_t taille;
    std::size_t limite;
    std::string erreur;  // vide : lu
  };
  const Cas cas[] = {
      {20'971'520, LIMITE_PLANNING, ""},
      {20'971'521, LIMITE_PLANNING, "fichier trop volumineux (20480 Ko, maximum 20480 Ko)"},
      {25'000'000, LIMITE_PLANNING, "fichier trop volumineux (24414 Ko, maximum 20480 Ko)"},
      {1024, 1024, ""},
      {1025, 1024, "fichier trop volumineux (1 Ko, maximum 1 Ko)"},
      {0, 1024, ""},
  };
  for (const auto& c : cas) {
    // The limits are 20 × 1024 × 1024 = 20 971 520 bytes and 1024. Sizes in the messages are whole
    // Ko rounded down, so one byte over the limit shows the same number on both sides: 20 971 521
    // / 1024 gives 20480.
    const fs::path chemin = tmp / ("f" + std::to_string(c.taille));
    ecrire_fichier(chemin, "");
    fs::resize_file(chemin, c.taille);
    const auto lu = lire_limite(chemin, c.limite);
    if (c.erreur.empty()) {
      ASSERT_TRUE(lu) << c.taille << " : " << lu.error();
      EXPECT_EQ(lu->size(), c.taille);
    } else {
      ASSERT_FALSE(lu) << c.taille;
      EXPECT_EQ(lu.error(), c.erreur);
    }
  }
}

TEST(LireLimite, un_fichier_absent_ou_un_dossier_donne_l_erreur_du_systeme) {
  DossierTemporaire tmp;
  EXPECT_EQ(lire_limite(tmp / "absent", 10).error(), "lecture impossible : No such file or directory");
  EXPECT_EQ(lire_limite(tmp.chemin(), 10).error(), "lecture impossible : Is a directory");
}

TEST(LireLimite, un_fichier_plus_long_que_sa_taille_annoncee_est_refuse_a_la_lecture) {
  // /proc files announce 0 bytes and hold more, like a file that grew after its size was asked.
  EXPECT_EQ(lire_limite("/proc/self/status", 16).error(), "fichier trop volumineux");
  const auto entier = lire_limite("/proc/self/status", 1 << 20);
  ASSERT_TRUE(entier) << entier.error();
  EXPECT_TRUE(entier->starts_with("Name:")) << "tout est lu au-delà de la taille annoncée";
}

TEST(LireTexte, refuse_le_latin_1_et_garde_la_marque_d_ordre_des_octets) {
  DossierTemporaire tmp;
  ecrire_fichier(tmp / "latin1.ostrel", "{\"nom\":\"\xE9t\xE9\"}");
  // In Latin-1 é is the single byte 0xE9, which in UTF-8 opens a three-byte sequence; the t that
  // follows breaks it.
  EXPECT_EQ(lire_texte(tmp / "latin1.ostrel", 100).error(), "ce n'est pas un fichier texte (UTF-8)");
  ecrire_fichier(tmp / "bom.ostrel", "\xEF\xBB\xBF{}");
  EXPECT_EQ(lire_texte(tmp / "bom.ostrel", 100).value(), "\xEF\xBB\xBF{}");
  // A surrogate written as UTF-8 and an overlong form are not UTF-8 either.
  ecrire_fichier(tmp / "substitut", "\xED\xA0\x80");
  EXPECT_FALSE(lire_texte(tmp / "substitut", 100));
  ecrire_fichier(tmp / "long", "\xC0\xAF");
  EXPECT_FALSE(lire_texte(tmp / "long", 100));
  // The size refusal comes first, whatever the bytes.
  EXPECT_EQ(lire_texte(tmp / "latin1.ostrel", 4).error(), "fichier trop volumineux (0 Ko, maximum 0 Ko)");
}

TEST(EcrireAtomique, remplace_le_contenu_sans_laisser_de_fichier_temporaire_et_garde_les_droits) {
  OSTREL_SI_POSSIBLE(droits, "les droits des fichiers ne sont pas gardés");
  DossierTemporaire tmp;
  const fs::path cible = tmp / "equipe.ostrel";
  ASSERT_TRUE(ecrire_atomique(cible, "premier"));
  EXPECT_EQ(lire_fichier(cible), "premier");
  ::chmod(cible.c_str(), 0600);
  // A temporary file of another writer may be a save in progress: it is left alone.
  ecrire_fichier(tmp / "equipe.ostrel.tmp", "l'enregistrement d'un autre, plus long");
  ASSERT_TRUE(ecrire_atomique(cible, "second"));
  EXPECT_EQ(lire_fichier(cible), "second");
  EXPECT_EQ(noms_dans(tmp.chemin()), (std::vector<std::string>{"equipe.ostrel", "equipe.ostrel.tmp"}));
  EXPECT_EQ(lire_fichier(tmp / "equipe.ostrel.tmp"), "l'enregistrement d'un autre, plus long");
  struct stat etat;
  ASSERT_EQ(::stat(cible.c_str(), &etat), 0);
  EXPECT_EQ(etat.st_mode & 07777, 0600u) << "un planning privé ne devient pas lisible par tous";
}

TEST(EcrireAtomique, un_lien_pose_a_la_place_du_fichier_temporaire_n_est_jamais_suivi) {
  OSTREL_SI_POSSIBLE(liens, "pas de liens symboliques");
  // On a shared drive anyone may plant "<planning>.tmp" as a link to a file of the writer's.
  DossierTemporaire tmp;
  const fs::path cible = tmp / "equipe.ostrel";
  const fs::path victime = tmp / "ailleurs" / "victime.txt";
  const fs::path absente = tmp / "ailleurs" / "a-creer.txt";
  struct Cas {
    const char* nom;
    fs::path vers;
  };
  const Cas cas[] = {{"lien vers un fichier existant", victime}, {"lien pendant", absente}};
  for (const auto& c : cas) {
    ecrire_fichier(cible, "ancien");
    ecrire_fichier(victime, "à ne pas toucher");
    ASSERT_EQ(retirer(absente), 0);
    fs::create_symlink(c.vers, tmp / "equipe.ostrel.tmp");
    const auto ecrit = ecrire_atomique(cible, "nouveau");
    ASSERT_TRUE(ecrit) << c.nom << " : " << ecrit.error();
    EXPECT_EQ(lire_fichier(victime), "à ne pas toucher") << c.nom;
    EXPECT_FALSE(fs::exists(fs::symlink_status(absente))) << c.nom << " : rien n'est créé au bout du lien";
    EXPECT_FALSE(fs::is_symlink(cible)) << c.nom << " : la cible reste un vrai fichier";
    EXPECT_EQ(lire_fichier(cible), "nouveau") << c.nom;
    EXPECT_TRUE(fs::is_symlink(tmp / "equipe.ostrel.tmp")) << c.nom << " : ce qui n'est pas à lui reste";
    EXPECT_EQ(temporaires_dans(tmp.chemin()), std::vector<std::string>{"equipe.ostrel.tmp"}) << c.nom;
    ASSERT_EQ(retirer(tmp / "equipe.ostrel.tmp"), 0);
  }
  // A folder in the way of the old fixed name is no obstacle either.
  ecrire_fichier(tmp / "equipe.ostrel.tmp" / "dedans.txt", "x");
  EXPECT_TRUE(ecrire_atomique(cible, "autre"));
  EXPECT_EQ(lire_fichier(cible), "autre");
  EXPECT_EQ(lire_fichier(tmp / "equipe.ostrel.tmp" / "dedans.txt"), "x");
}

TEST(EcrireAtomique, deux_processus_de_meme_numero_n_ecrivent_jamais_sous_le_meme_nom_temporaire) {
  // Two machines saving to one shared drive, or two containers, may run the program under
  // the same process number in the same second: only the random part of the temporary
  // name keeps their writes apart. Each writer here is process 1 of a namespace of its own;
  // the folder's watch reports every temporary file created, by name.
  DossierTemporaire tmp;
  const fs::path cible = tmp / "equipe.ostrel";
  const int veille = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  ASSERT_GE(veille, 0);
  ASSERT_GE(::inotify_add_watch(veille, tmp.chemin().c_str(), IN_CREATE), 0);
  constexpr int ECRITURES = 6;
  const auto ecrivain = [&](char auteur) {
    const pid_t fils = ::fork();
    if (fils != 0) return fils;
    if (::unshare(CLONE_NEWPID) != 0) ::_exit(3);
    const pid_t premier = ::fork();
    if (premier == 0) {
      if (::getpid() != 1) ::_exit(4);
      for (int i = 0; i < ECRITURES; ++i)
        if (!ecrire_atomique(cible, std::string(1000 + i, auteur))) ::_exit(5);
      ::_exit(0);
    }
    int statut = 0;
    ::waitpid(premier, &statut, 0);
    ::_exit(WIFEXITED(statut) ? WEXITSTATUS(statut) : 6);
  };
  const pid_t a = ecrivain('a');
  const pid_t b = ecrivain('b');
  for (const pid_t fils : {a, b}) {
    int statut = 0;
    ASSERT_EQ(::waitpid(fils, &statut, 0), fils);
    EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0) << "écrivain : statut " << statut;
  }
  std::vector<std::string> crees;
  alignas(inotify_event) char tampon[64 * 1024];
  for (ssize_t n; (n = ::read(veille, tampon, sizeof tampon)) > 0;)
    for (char* p = tampon; p < tampon + n;) {
      const auto* evenement = reinterpret_cast<const inotify_event*>(p);
      if (evenement->len > 0 && std::string_view(evenement->name).ends_with(".tmp")) crees.emplace_back(evenement->name);
      p += sizeof(inotify_event) + evenement->len;
    }
  ::close(veille);
  EXPECT_GE(crees.size(), 2u * ECRITURES);
  EXPECT_EQ(std::set<std::string>(crees.begin(), crees.end()).size(), crees.size()) << "un nom temporaire repris";
  EXPECT_TRUE(temporaires_dans(tmp.chemin()).empty());
}

TEST(IdentitePoste, suit_l_ordre_des_variables_et_ignore_celles_qui_ne_sont_pas_de_l_unicode) {
  char systeme[256] = {};
  // One byte less than the buffer is offered: a name cut to fit may come without a final NUL, and
  // the zero kept in the last place ends it.
  ASSERT_EQ(::gethostname(systeme, sizeof systeme - 1), 0);
  struct Cas {
    const char *username, *user, *computername, *hostname;
    std::string attendu;
  };
  const Cas cas[] = {
      {"lea", "root", "PC-1", "hote", "lea@PC-1"},
      {nullptr, "marc", nullptr, "hote", "marc@hote"},
      {"\xFF", "marc", "\xFE", "hote", "marc@hote"},
      {nullptr, nullptr, nullptr, nullptr, std::string("@") + systeme},
      {"", "marc", "", "hote", "@"},  // a variable set to the empty text is present
  };
  // USERNAME comes before USER and COMPUTERNAME before HOSTNAME; a value that is not UTF-8 gives
  // way to the next. An empty value counts as present, hence "@" alone. With no variable left, the
  // user part is empty and the host name comes from the system.
  for (const auto& c : cas) {
    // Built inside the loop, so each case starts from the real environment again.
    Environnement env;
    env.mettre("USERNAME", c.username);
    env.mettre("USER", c.user);
    env.mettre("COMPUTERNAME", c.computername);
    env.mettre("HOSTNAME", c.hostname);
    EXPECT_EQ(identite_poste(), c.attendu + " (processus " + pid() + ")");
  }
}

TEST(Verrou, prendre_remplace_un_verrou_etranger_et_le_rapporte_sans_ses_espaces) {
  DossierTemporaire tmp;
  const fs::path planning = tmp / "equipe.ostrel";
  const fs::path verrou = tmp / "equipe.ostrel.verrou";
  const std::string moi = "lea@PC-1 (processus 10)";
  struct Cas {
    std::optional<std::string> avant;  // nothing: no lock file
    std::optional<std::string> rapporte;
  };
  const Cas cas[] = {
      {std::nullopt, std::nullopt},
      {"  marc@PC-2 (processus 20)\r\n", "marc@PC-2 (processus 20)"},
      {moi + "\n", std::nullopt},
      {"", std::nullopt},                     // cut short by a crash: stale, nobody to report
      {" \n", std::nullopt},
      {"\xE9", std::nullopt},                 // unreadable: nobody to report
      {std::string(1025, 'x'), std::nullopt},  // too large to be a lock
  };
  for (const auto& c : cas) {
    ASSERT_EQ(retirer(verrou), 0);
    if (c.avant) ecrire_fichier(verrou, *c.avant);
    EXPECT_EQ(prendre_verrou(planning, moi), c.rapporte) << c.avant.value_or("(aucun)");
    EXPECT_EQ(lire_fichier(verrou), moi) << "le verrou est pris dans tous les cas, sans fin de ligne";
  }
}

TEST(Verrou, liberer_ne_supprime_que_son_propre_verrou) {
  DossierTemporaire tmp;
  const fs::path planning = tmp / "equipe.ostrel";
  const fs::path verrou = tmp / "equipe.ostrel.verrou";
  prendre_verrou(planning, "lea@PC-1 (processus 10)");
  liberer_verrou(planning, "marc@PC-2 (processus 20)");
  EXPECT_TRUE(fs::exists(verrou)) << "un autre poste ne retire pas le verrou";
  liberer_verrou(planning, "lea@PC-1");
  EXPECT_TRUE(fs::exists(verrou)) << "l'identité doit être entière";
  ecrire_fichier(verrou, "\tlea@PC-1 (processus 10) \n");
  liberer_verrou(planning, "lea@PC-1 (processus 10)");
  EXPECT_FALSE(fs::exists(verrou));
  liberer_verrou(planning, "lea@PC-1 (processus 10)");  // nothing left: no error
  // Released right after it was read: an SMB share refuses the removal for a moment then.
  for (int fois = 0; fois < 20; ++fois) {
    prendre_verrou(planning, "lea@PC-1 (processus 10)");
    liberer_verrou(planning, "lea@PC-1 (processus 10)");
    ASSERT_FALSE(fs::exists(verrou)) << "fois " << fois;
  }
}

TEST(Verrou, un_lien_pose_a_la_place_du_verrou_n_est_jamais_suivi) {
  OSTREL_SI_POSSIBLE(liens, "pas de liens symboliques");
  DossierTemporaire tmp;
  const fs::path planning = tmp / "equipe.ostrel";
  const fs::path verrou = tmp / "equipe.ostrel.verrou";
  const fs::path victime = tmp / "ailleurs" / "victime.txt";
  const fs::path absente = tmp / "ailleurs" / "a-creer.txt";
  ecrire_fichier(victime, "à ne pas toucher");
  fs::create_symlink(victime, verrou);
  prendre_verrou(planning, "lea@PC-1 (processus 10)");
  EXPECT_EQ(lire_fichier(victime), "à ne pas toucher");
  fs::remove(verrou);
  fs::create_symlink(absente, verrou);
  prendre_verrou(planning, "lea@PC-1 (processus 10)");
  EXPECT_FALSE(fs::exists(fs::symlink_status(absente))) << "rien n'est créé au bout du lien";
}

TEST(Verrou, un_tube_pose_a_la_place_du_verrou_ne_bloque_pas_la_prise) {
  OSTREL_SI_POSSIBLE(tubes, "pas de tubes nommés");
  // Opening a named pipe for writing waits for a reader that never comes; the state lock
  // would stay held with it. Run in a child so that a hang fails the test instead of the run.
  DossierTemporaire tmp;
  const fs::path planning = tmp / "equipe.ostrel";
  ASSERT_EQ(::mkfifo((tmp / "equipe.ostrel.verrou").c_str(), 0666), 0);
  const pid_t fils = ::fork();
  ASSERT_GE(fils, 0);
  if (fils == 0) {
    prendre_verrou(planning, "lea@PC-1 (processus 10)");
    ::_exit(0);
  }
  int statut = 0;
  pid_t fini = 0;
  for (int i = 0; i < 200 && fini == 0; ++i) {
    fini = ::waitpid(fils, &statut, WNOHANG);
    if (fini == 0) ::usleep(10'000);
  }
  if (fini == 0) {
    ::kill(fils, SIGKILL);
    ::waitpid(fils, &statut, 0);
  }
  EXPECT_EQ(fini, fils) << "prendre le verrou est resté bloqué sur le tube";
}

TEST(NomSur, garde_lettres_chiffres_et_quatre_signes_et_remplace_le_reste_par_des_espaces) {
  const std::pair<std::string, std::string> cas[] = {
      {"Atelier : semaine 12/13", "Atelier   semaine 12 13"},
      {"../../x", "x"},
      {"?!.:;/\\*", "planning"},
      {"", "planning"},
      {"   ", "planning"},
      {"Équipe d'été_2025-β", "Équipe d'été_2025-β"},
      {"年度计划 ٣ Ⅻ²", "年度计划 ٣ Ⅻ²"},  // letters and digits of any script
      {"tab\tligne\nfin", "tab ligne fin"},
      {"café☕🎉", "café"},
      // Vowel signs and other marks that Unicode counts as alphabetic stay; the rest do not.
      {"राज", "राज"},
      {"प्रिया", "प रिया"},  // the virama is not alphabetic
      {"مُحَمَّد", "مُحَمَّد"},
      {"Ⓐtelier", "Ⓐtelier"},
      {"e\u0301te", "e te"},  // a combining accent on its own is not alphabetic
      {"a<b>c|d\"e", "a b c d e"},
      {std::string(69, 'a') + "  bcd", std::string(69, 'a')},  // cut at 70, then trimmed
      {std::string(75, 'z'), std::string(70, 'z')},
      {std::string(35, ' ') + std::string(40, 'e'), std::string(35, 'e')},
  };
  // Each refused character becomes one space, the text is cut at 70 characters, then its ends are
  // trimmed. The order shows with 35 spaces and 40 e: the cut keeps 35 spaces and 35 e, and
  // trimming leaves 35 e, where trimming first would have kept all 40. A result with nothing left
  // becomes "planning".
  for (const auto& [propose, attendu] : cas) EXPECT_EQ(nom_sur(propose), attendu) << propose;
  // 70 characters, not 70 bytes.
  std::string accents;
  for (int i = 0; i < 80; ++i) accents += "é";
  // 80 letters are cut to 70, and each é takes two bytes, hence 140.
  EXPECT_EQ(nom_sur(accents).size(), 140u);
}

TEST(NomSur, garde_au_plus_200_octets_coupes_entre_deux_caracteres) {
  const auto fois = [](int n, const std::string& motif) {
    std::string texte;
    for (int i = 0; i < n; ++i) texte += motif;
    return texte;
  };
  const std::string a4 = "𝐀";  // four bytes of UTF-8
  const std::pair<std::string, std::string> cas[] = {
      {fois(70, a4), fois(50, a4)},
      {fois(70, "𠀀"), fois(50, "𠀀")},
      {fois(49, a4) + "éé", fois(49, a4) + "éé"},  // exactly 200 bytes
      {fois(49, a4) + "éé" + "a", fois(49, a4) + "éé"},
      {fois(49, a4) + "aaa" + "é", fois(49, a4) + "aaa"},  // the é would make 201
      {fois(49, a4) + "aaa" + "?" + "b", fois(49, a4) + "aaa"},  // its space is trimmed
      {fois(49, a4) + "aa" + "☕" + "b", fois(49, a4) + "aa b"},  // replaced, it counts its space's byte
      {fois(60, "a") + fois(10, a4), fois(60, "a") + fois(10, a4)},  // 100 bytes, 70 characters
  };
  for (const auto& [propose, attendu] : cas) {
    const std::string sur = nom_sur(propose);
    EXPECT_EQ(sur, attendu) << propose;
    EXPECT_LE(sur.size(), 200u);
    EXPECT_TRUE(utf8_valide(sur));
  }
}

TEST(Extrait, cite_au_plus_80_caracteres_puis_des_points_de_suspension) {
  std::string lettres;
  for (int i = 0; i < 100; ++i) lettres += "𝐀";
  std::string quatre_vingts;
  for (int i = 0; i < 80; ++i) quatre_vingts += "𝐀";
  const std::pair<std::string, std::string> cas[] = {
      {"", ""},
      {std::string(80, 'x'), std::string(80, 'x')},
      {std::string(81, 'x'), std::string(80, 'x') + "…"},
      {std::string(19u << 20, 'x'), std::string(80, 'x') + "…"},
      {lettres, quatre_vingts + "…"},
      // A NUL would end the message where the window reads it as a C string.
      {std::string("version\0a", 9), "version\uFFFDa"},
      {std::string(79, 'x') + std::string(2, '\0'), std::string(79, 'x') + "\uFFFD…"},
  };
  // The count is in characters: 80 four-byte letters, 320 bytes, still fit. An ellipsis appears
  // from the 81st on. A NUL counts as one character and is shown as U+FFFD, so 79 x and two NULs
  // give 79 x, one U+FFFD and the ellipsis.
  for (const auto& [texte, attendu] : cas) EXPECT_EQ(extrait(texte), attendu) << texte.size();
}

TEST(DossierDeDepart, prend_le_dossier_retenu_puis_celui_du_programme_puis_documents) {
  DossierTemporaire tmp;
  const fs::path retenu = tmp / "partage" / "equipe";
  fs::create_directories(retenu);
  fs::create_directories(tmp / "programme");
  fs::create_directories(tmp / "documents");
  const Dossiers d{tmp / "config", tmp / "programme", tmp / "documents"};
  struct Cas {
    const char* nom;
    std::optional<std::string> fichier_retenu;
    Dossiers dossiers;
    std::optional<fs::path> attendu;
  };
  const Cas cas[] = {
      {"retenu valable", retenu.string(), d, retenu},
      {"retenu entouré d'espaces", "  " + retenu.string() + "\n", d, retenu},
      {"sans retenu, le programme", std::nullopt, d, tmp / "programme"},
      {"retenu disparu", (tmp / "parti").string(), d, tmp / "programme"},
      {"retenu relatif", "partage", d, tmp / "programme"},
      {"retenu qui est un fichier", (tmp / "config" / "dossier_plannings.txt").string(), d, tmp / "programme"},
      {"programme absent", std::nullopt, {tmp / "config", tmp / "absent", tmp / "documents"}, tmp / "documents"},
      {"rien d'utilisable", std::nullopt, {tmp / "config", std::nullopt, tmp / "absent"}, std::nullopt},
  };
  for (const auto& c : cas) {
    // The remembered folder lives in a file under config: cleared for each case, it cannot carry
    // over to one that expects none. A value that is missing, relative or not an existing folder
    // is passed over for the program's folder, then documents, and with none of them usable the
    // result is empty.
    fs::remove_all(tmp / "config");
    if (c.fichier_retenu) ecrire_fichier(tmp / "config" / "dossier_plannings.txt", *c.fichier_retenu);
    EXPECT_EQ(dossier_de_depart(c.dossiers, SorteDossier::plannings), c.attendu) << c.nom;
  }
  // Each kind has its own remembered folder.
  ecrire_fichier(tmp / "config" / "dossier_exports.txt", retenu.string());
  // Without a file of its own, the plannings kind goes back to the program's folder although a
  // folder is remembered for exports.
  fs::remove(tmp / "config" / "dossier_plannings.txt");
  EXPECT_EQ(dossier_de_depart(d, SorteDossier::exports), retenu);
  EXPECT_EQ(dossier_de_depart(d, SorteDossier::plannings), tmp / "programme");
}

TEST(Retenir, le_dossier_d_un_fichier_est_son_parent_et_un_dossier_reste_lui_meme) {
  DossierTemporaire tmp;
  const Dossiers d{tmp / "config" / "fr.brindavel.ostrel", std::nullopt, std::nullopt};
  fs::create_directories(tmp / "equipe");
  ecrire_fichier(tmp / "equipe" / "a.ostrel", "{}");
  // The path is looked up on the disk: an existing folder is kept as it is, and anything else,
  // even a file not there yet, gives its parent. The per-user folder does not exist before this
  // call and is created by it.
  retenir_dossier(d, SorteDossier::plannings, tmp / "equipe" / "a.ostrel");
  EXPECT_EQ(lire_fichier(d.utilisateur / "dossier_plannings.txt"), (tmp / "equipe").string());
  retenir_dossier(d, SorteDossier::exports, tmp / "equipe");
  EXPECT_EQ(lire_fichier(d.utilisateur / "dossier_exports.txt"), (tmp / "equipe").string());
  // A file not written yet still names its folder.
  retenir_dossier(d, SorteDossier::exports, tmp / "ailleurs" / "plan.html");
  EXPECT_EQ(lire_fichier(d.utilisateur / "dossier_exports.txt"), (tmp / "ailleurs").string());
  retenir_dernier(d, tmp / "equipe" / "a.ostrel");
  EXPECT_EQ(lire_fichier(d.utilisateur / "dernier_fichier.txt"), (tmp / "equipe" / "a.ostrel").string());
}

TEST(Retenir, un_dossier_par_utilisateur_impossible_a_creer_ne_fait_pas_echouer) {
  DossierTemporaire tmp;
  ecrire_fichier(tmp / "config", "un fichier à la place du dossier");
  const Dossiers d{tmp / "config" / "fr.brindavel.ostrel", std::nullopt, std::nullopt};
  // Remembering is a convenience: neither call reports or throws anything when the per-user folder
  // cannot be made, and the file in the way keeps its content.
  retenir_dernier(d, tmp / "a.ostrel");
  retenir_dossier(d, SorteDossier::plannings, tmp / "a.ostrel");
  EXPECT_EQ(lire_fichier(tmp / "config"), "un fichier à la place du dossier");
}

TEST(LireEntier, un_fichier_plus_long_que_sa_taille_annoncee_est_lu_en_entier) {
  // The backup copy reads the planning with this reader: a cut copy would be a lost version.
  // /proc files announce 0 bytes and hold more; the last one is longer than the read buffer
  // at its first growth (4 KiB), and known in advance.
  const std::string grande = "OSTREL_ESSAI=" + std::string(10'000, 'e');
  const ProcessusEnAttente attente({grande, "SUITE=fin"});
  ASSERT_GT(attente.pid(), 0) << "cat introuvable";
  const std::string environ_connu = grande + std::string(1, '\0') + "SUITE=fin" + std::string(1, '\0');
  const std::pair<std::string, std::optional<std::string>> cas[] = {
      {"/proc/self/cmdline", std::nullopt},
      {"/proc/self/environ", std::nullopt},
      {"/proc/" + std::to_string(attente.pid()) + "/environ", environ_connu},
  };
  for (const auto& [chemin, connu] : cas) {
    std::ifstream flux(chemin, std::ios::binary);
    const std::string attendu = connu.value_or(std::string{std::istreambuf_iterator<char>(flux), {}});
    ASSERT_FALSE(attendu.empty()) << chemin;
    const auto lu = lire_entier(chemin);
    ASSERT_TRUE(lu) << chemin << " : " << lu.error();
    EXPECT_EQ(*lu, attendu) << chemin;
    // Bounded, it is refused rather than cut at the limit.
    const auto borne = lire_limite(chemin, attendu.size() - 1);
    ASSERT_FALSE(borne) << chemin;
    EXPECT_EQ(borne.error(), "fichier trop volumineux");
    EXPECT_EQ(lire_limite(chemin, attendu.size()).value_or(""), attendu) << chemin;
  }
}

TEST(LireEntier, une_lecture_interrompue_ou_ecourtee_est_reprise) {
  DossierTemporaire tmp;
  std::string contenu;
  for (int i = 0; contenu.size() < 300 * 1024; ++i) contenu += "ligne " + std::to_string(i) + "\n";
  ecrire_fichier(tmp / "equipe.ostrel", contenu);
  for (const std::size_t morceau : {std::size_t{0}, std::size_t{4096}, std::size_t{1}}) {
    // One byte at a time over 300 KiB would take long: a shorter file for that case.
    const fs::path chemin = morceau == 1 ? tmp / "court.ostrel" : tmp / "equipe.ostrel";
    if (morceau == 1) ecrire_fichier(chemin, contenu.substr(0, 3000));
    // The expected text is read before an Entrave exists, so it comes from an ordinary read.
    const std::string attendu = lire_fichier(chemin);
    {
      Entrave entrave(5, morceau);
      const auto lu = lire_entier(chemin);
      // All five obstacles must have been met: with fewer, the comparison could succeed without
      // the resuming having been tested.
      EXPECT_EQ(entrave.faites(), 5) << morceau;
      ASSERT_TRUE(lu) << morceau << " : " << lu.error();
      EXPECT_EQ(*lu, attendu) << morceau;
    }
    {
      Entrave entrave(5, morceau);
      // The bounded reader goes through the same obstacles, so pieces read after a resumption must
      // neither be lost nor counted twice.
      const auto lu = lire_limite(chemin, LIMITE_PLANNING);
      EXPECT_EQ(entrave.faites(), 5) << morceau;
      ASSERT_TRUE(lu) << morceau << " : " << lu.error();
      EXPECT_EQ(*lu, attendu) << morceau;
    }
  }
}

TEST(EcrireAtomique, une_ecriture_interrompue_ou_ecourtee_est_reprise) {
  DossierTemporaire tmp;
  const fs::path cible = tmp / "equipe.ostrel";
  const std::string contenu(200 * 1024, 'e');
  {
    // The content is 200 KiB, far more than one piece of 4096 bytes, so the write has to continue
    // from where it stopped several times before the file is complete.
    Entrave entrave(5, 4096);
    const auto ecrit = ecrire_atomique(cible, contenu);
    EXPECT_EQ(entrave.faites(), 5);
    ASSERT_TRUE(ecrit) << ecrit.error();
  }
  EXPECT_EQ(lire_fichier(cible), contenu);
}
