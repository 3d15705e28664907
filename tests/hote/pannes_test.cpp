// Saving when the system says no: every failure gives its message and leaves the planning
// whole, as it was before or fully replaced.
#include <signal.h>
#include <sys/wait.h>

#include <random>
#include <thread>

#include "banc_fichiers.hpp"
#include "fichiers.hpp"

using namespace ostrel;
using namespace ostrel::essai;

namespace {

// The usual course of a test: open a planning with ouvrir_et_confirmer, break something in the
// file system, call the host through appeler, then compare three things: the exact error text, the
// bytes left on disk and the current planning. courant reads the host's state directly, so a
// failed save that switched or dropped the planning would show.
class Pannes : public BancFichiers {
 protected:
  // Repeated calls with the default stamp fall in the same hour, so only the first needs a backup
  // copy. A test that wants the copy step to run again passes a later stamp.
  Resultat enregistrer(const std::string& contenu, const std::string& horodatage = "2025-03-05_14") {
    return appeler("enregistrer", {{"contenu", contenu}, {"horodatage", horodatage}});
  }
  std::optional<fs::path> courant() { return hote.etat.fichier_courant; }
};

}  // namespace

TEST_F(Pannes, un_dossier_en_lecture_seule_refuse_l_enregistrement_et_laisse_le_planning_entier) {
  OSTREL_SI_POSSIBLE(droits, "les droits des fichiers ne sont pas gardés");
  const fs::path dossier = tmp / "partage";
  const fs::path planning = dossier / "atelier.ostrel";
  // Filled only for root, but declared at test scope so that the mount lasts until the last check.
  std::optional<MontageTmpfs> montage;
  // Root writes through every permission bit: a read-only mount is the only refusal it obeys.
  if (::geteuid() == 0) {
    // Mounted before the planning is written: a tmpfs hides whatever its folder held before.
    montage.emplace(dossier, "size=1m");
    if (!montage->monte()) GTEST_SKIP() << "en root, seul un montage en lecture seule refuse l'écriture, et mount est interdit ici";
  }
  ecrire_fichier(planning, "version 0");
  ouvrir_et_confirmer(planning);
  ASSERT_TRUE(enregistrer("version 1", "2025-03-05_14"));  // the copies of this hour exist now
  std::string erreur;
  if (montage) {
    // Read-only comes only now, since the opening and the first save both had to write here.
    ASSERT_TRUE(montage->en_lecture_seule());
    erreur = "Read-only file system";
  } else {
    // The folder loses its write bit, not the file: a save creates a temporary file and renames
    // it, and both need write permission on the folder. Read and execute stay, so the planning can
    // still be read back.
    fs::permissions(dossier, fs::perms::owner_read | fs::perms::owner_exec);
    erreur = "Permission denied";
  }
  // Same hour as the first save, so no copy is due and the write of the planning itself is what
  // gets refused.
  EXPECT_EQ(enregistrer("version 2", "2025-03-05_14").error(), "enregistrement impossible : " + erreur);
  EXPECT_EQ(lire_fichier(planning), "version 1");
  if (montage) {
    // A new hour needs a new copy first, and that is what fails.
    EXPECT_EQ(enregistrer("version 2", "2025-03-05_15").error(), "copie de sauvegarde impossible : " + erreur);
    EXPECT_EQ(lire_fichier(planning), "version 1");
  } else {
    // Without write permission on the folder, its files could not be removed at the end of the
    // test.
    fs::permissions(dossier, fs::perms::owner_all);
  }
  EXPECT_EQ(courant(), planning);
}

TEST_F(Pannes, un_chemin_dont_le_parent_est_un_fichier_fait_echouer_sans_rien_changer) {
  const fs::path planning = tmp / "atelier.ostrel";
  ecrire_fichier(planning, "version 0");
  ouvrir_et_confirmer(planning);
  ecrire_fichier(tmp / "pas-un-dossier", "texte");
  // The chosen path goes through a regular file, so the system fails with ENOTDIR before anything
  // can be created.
  dialogues.repondre(tmp / "pas-un-dossier" / "neuf.ostrel");
  EXPECT_EQ(appeler("enregistrer_sous", {{"contenu", "x"}, {"nomPropose", "neuf"}}).error(),
            "enregistrement impossible : Not a directory");
  EXPECT_EQ(courant(), planning) << "l'état ne change pas";
  // The lock of the open planning is still held: a failed save-as must not give it up for a target
  // it never got.
  EXPECT_EQ(lire_fichier(tmp / "atelier.ostrel.verrou"), identite_poste());
  EXPECT_EQ(lire_fichier(tmp / "pas-un-dossier"), "texte");
  EXPECT_EQ(lire_fichier(utilisateur() / "dossier_plannings.txt"), tmp.chemin().string()) << "rien n'est retenu";
}

TEST_F(Pannes, un_renommage_impossible_laisse_la_cible_et_retire_le_fichier_temporaire) {
  const fs::path cible = tmp / "occupe.ostrel";
  // Writing a file inside makes the target a folder, and a file cannot be renamed over a folder.
  ecrire_fichier(cible / "dedans.txt", "à garder");
  EXPECT_EQ(ecrire_atomique(cible, "nouveau").error(), "Is a directory");
  EXPECT_EQ(lire_fichier(cible / "dedans.txt"), "à garder");
  // The failure comes at the rename, once the temporary file is complete, so this sees whether the
  // error path removes it.
  EXPECT_EQ(temporaires_dans(tmp.chemin()), std::vector<std::string>{});

  const fs::path planning = tmp / "atelier.ostrel";
  ecrire_fichier(planning, "version 0");
  ouvrir_et_confirmer(planning);
  dialogues.repondre(cible);
  EXPECT_EQ(appeler("enregistrer_sous", {{"contenu", "x"}, {"nomPropose", "a"}}).error(),
            "enregistrement impossible : Is a directory");
  EXPECT_EQ(courant(), planning);
  // The refused target keeps no lock, which colleagues would otherwise take for an open planning.
  EXPECT_FALSE(fs::exists(tmp / "occupe.ostrel.verrou"));
  ecrire_fichier(tmp / "page.html" / "dedans.txt", "à garder");
  dialogues.repondre(tmp / "page.html");
  EXPECT_EQ(appeler("exporter_html", {{"contenu", "x"}, {"nomPropose", "a"}}).error(), "export impossible : Is a directory");
  EXPECT_EQ(lire_fichier(tmp / "page.html" / "dedans.txt"), "à garder");
}

TEST_F(Pannes, un_disque_plein_refuse_l_enregistrement_sans_abimer_le_planning) {
  const fs::path dossier = tmp / "petit";
  MontageTmpfs montage(dossier, "size=256k");
  if (!montage.monte()) GTEST_SKIP() << "mount est interdit ici : pas de petit disque à remplir";
  const fs::path planning = dossier / "atelier.ostrel";
  ecrire_fichier(planning, "version 0");
  ouvrir_et_confirmer(planning);
  // 1 << 20 bytes is 1 MiB, four times the disk, so the write runs out of room partway through the
  // temporary file.
  EXPECT_EQ(enregistrer(std::string(1 << 20, 'x')).error(), "enregistrement impossible : No space left on device");
  EXPECT_EQ(lire_fichier(planning), "version 0");
  EXPECT_EQ(temporaires_dans(dossier), std::vector<std::string>{}) << "la copie partielle ne garde pas la place";
  EXPECT_TRUE(enregistrer("version 1")) << "la place est rendue";
  EXPECT_EQ(lire_fichier(planning), "version 1");

  // A planning that fills half the disk has no room for its copy: the save stops there.
  const std::string gros(150 * 1024, 'g');
  // Still the first hour, so no copy is made: 150 KiB of temporary file fits in 256 KiB beside the
  // tiny planning it replaces.
  ASSERT_TRUE(enregistrer(gros));
  // A new stamp makes a copy due, and 150 KiB of planning plus 150 KiB of copy exceed 256 KiB. The
  // new content is only a few bytes and would have fitted, so the copy must come first and its
  // failure must stop the save.
  EXPECT_EQ(enregistrer("version 2", "2025-03-06_09").error(), "copie de sauvegarde impossible : No space left on device");
  EXPECT_EQ(lire_fichier(planning), gros);
}

TEST_F(Pannes, un_planning_efface_entre_l_ouverture_et_l_enregistrement_est_ecrit_de_nouveau) {
  const fs::path planning = tmp / "equipe" / "atelier.ostrel";
  ecrire_fichier(planning, "version 0");
  ouvrir_et_confirmer(planning);
  fs::remove(planning);
  EXPECT_EQ(enregistrer("version 1"), Json("atelier.ostrel"));
  EXPECT_EQ(lire_fichier(planning), "version 1");
  EXPECT_FALSE(fs::exists(tmp / "equipe" / "atelier.ostrel.sauvegardes")) << "rien à copier";
  // Its whole folder gone: the system's error, and the planning stays current for a retry.
  fs::remove_all(tmp / "equipe");
  EXPECT_EQ(enregistrer("version 2").error(), "enregistrement impossible : No such file or directory");
  EXPECT_EQ(courant(), planning);
  // A save does not recreate the planning's folder. Once it is back, the same current path works
  // again without reopening.
  fs::create_directories(tmp / "equipe");
  EXPECT_TRUE(enregistrer("version 3"));
  EXPECT_EQ(lire_fichier(planning), "version 3");
}

TEST_F(Pannes, des_liens_poses_a_la_place_du_verrou_et_du_fichier_temporaire_n_empechent_pas_l_enregistrement) {
  OSTREL_SI_POSSIBLE(liens, "pas de liens symboliques");
  const fs::path planning = tmp / "partage" / "atelier.ostrel";
  const fs::path victime = tmp / "maison" / "notes.txt";
  ecrire_fichier(planning, "version 0");
  ecrire_fichier(victime, "à ne pas toucher");
  // Placed before the opening, because opening takes the lock.
  fs::create_symlink(victime, tmp / "partage" / "atelier.ostrel.verrou");
  ouvrir_et_confirmer(planning);
  EXPECT_EQ(lire_fichier(victime), "à ne pas toucher") << "prendre le verrou ne suit pas le lien";
  fs::create_symlink(victime, tmp / "partage" / "atelier.ostrel.tmp");
  EXPECT_EQ(enregistrer("version 1"), Json("atelier.ostrel"));
  EXPECT_EQ(lire_fichier(planning), "version 1");
  // The rename puts a regular file in place; had the link been used as the temporary file, the
  // planning would now be a link to the victim.
  EXPECT_FALSE(fs::is_symlink(planning));
  EXPECT_EQ(lire_fichier(victime), "à ne pas toucher");
  EXPECT_EQ(temporaires_dans(tmp / "partage"), std::vector<std::string>{"atelier.ostrel.tmp"}) << "le lien posé reste seul";
}

TEST(EcrireAtomique, un_processus_tue_au_hasard_laisse_toujours_l_ancien_ou_le_nouveau_contenu) {
  DossierTemporaire tmp;
  const fs::path cible = tmp / "equipe.ostrel";
  // The two contents differ in letter, length and ending: 524,296 bytes against 307,208. A
  // truncated file or a mixture of both therefore equals neither.
  const std::string a = std::string(512 * 1024, 'a') + "fin de a";
  const std::string b = std::string(300 * 1024, 'b') + "fin de b";
  ecrire_fichier(cible, a);
  // Printed with failures so that the same delays can be drawn again, though the scheduling of the
  // processes still varies.
  const unsigned graine = std::random_device{}();
  std::mt19937 hasard(graine);
  // A factor of the child's last step. If that took 10 ms, the wait lies between 0 and 15 ms: when
  // the next write takes as long, a kill before 10 ms interrupts it and a later one finds it done.
  std::uniform_real_distribution<double> part(0.0, 1.5);
  int vus_a = 0, vus_b = 0;
  for (int tour = 0; tour < 150; ++tour) {
    // The child writes b, then a, then b…: once b is written, a kill within the next write
    // leaves b, one after it leaves a. The delay follows the child's own pace.
    FilsAEtapes fils([&](const std::function<void()>& etape) {
      for (unsigned n = 0;; ++n) {
        // Even n writes b, odd n writes a. A failed write exits by itself, which the parent tells
        // from a kill through WIFSIGNALED; _exit also skips the destructors and exit handlers
        // inherited from the test process.
        if (!ecrire_atomique(cible, n % 2 ? a : b)) ::_exit(1);
        etape();
      }
    });
    // Waiting for the first step guarantees that b is in place, whatever the previous round left,
    // and gives a measured duration for the delay.
    ASSERT_TRUE(fils.attendre_etape(std::chrono::seconds(30))) << "l'écriture a échoué ou bloque dans le fils";
    const auto pas = fils.derniere_etape();
    std::this_thread::sleep_for(std::chrono::duration_cast<std::chrono::microseconds>(pas * part(hasard)));
    const int statut = fils.tuer();
    ASSERT_TRUE(WIFSIGNALED(statut)) << "l'écriture a échoué dans le fils";
    const std::string vu = lire_fichier(cible);
    ASSERT_TRUE(vu == a || vu == b) << "tour " << tour << " (graine " << graine << ") : " << vu.size() << " octets mêlés";
    (vu == a ? vus_a : vus_b)++;
  }
  // Both outcomes happened, so kills did land before and after renames.
  EXPECT_GT(vus_a, 0) << "graine " << graine;
  EXPECT_GT(vus_b, 0) << "graine " << graine;
}

TEST_F(Pannes, un_tube_un_lien_ou_un_dossier_mis_a_la_place_du_planning_ouvert_est_refuse_sans_bloquer) {
  OSTREL_SI_POSSIBLE(liens, "pas de liens symboliques");
  OSTREL_SI_POSSIBLE(tubes, "pas de tubes nommés");
  // Someone replaced the open planning on the shared drive. A named pipe would hold a read
  // (the backup copy) forever; a link or a folder is not the planning any more.
  const fs::path planning = tmp / "partage" / "atelier.ostrel";
  const fs::path ailleurs = tmp / "ailleurs" / "notes.txt";
  const fs::path copies = tmp / "partage" / "atelier.ostrel.sauvegardes";
  struct Cas {
    const char* nom;
    // Returns void because ASSERT_EQ needs it; a failed assertion leaves only this function, not
    // the test.
    std::function<void()> remplacer;
    std::function<bool()> intact;
  };
  const Cas cas[] = {
      {"tube", [&] { ASSERT_EQ(::mkfifo(planning.c_str(), 0666), 0); }, [&] { return fs::is_fifo(planning); }},
      {"lien", [&] { fs::create_symlink(ailleurs, planning); },
       [&] { return fs::is_symlink(planning) && lire_fichier(ailleurs) == "à ne pas toucher"; }},
      {"dossier", [&] { ecrire_fichier(planning / "dedans.txt", "à garder"); },
       [&] { return lire_fichier(planning / "dedans.txt") == "à garder"; }},
  };
  const std::string refus = "« atelier.ostrel » n'est plus un fichier ordinaire (lien, dossier ou tube mis à sa place)";
  for (const auto& c : cas) {
    // Each case starts from an empty folder: copies left by the previous one would make the backup
    // step skip hours already covered.
    fs::remove_all(tmp / "partage");
    ecrire_fichier(planning, "version 0");
    ecrire_fichier(ailleurs, "à ne pas toucher");
    ouvrir_et_confirmer(planning);
    // Leaves an hourly and a daily copy, both made before the write and so holding "version 0".
    // They are the reference for the checks below.
    ASSERT_TRUE(enregistrer("version 1", "2025-03-05_14"));
    fs::remove(planning);
    c.remplacer();
    // A new hour: without the check, its copy would read what stands there.
    EXPECT_EQ(sans_blocage([&] { return en_texte(enregistrer("version 2", "2025-03-05_15")); }),
              "erreur : enregistrement impossible : " + refus)
        << c.nom;
    // The safety copy reads the planning by another command, so it needs the same refusal, under
    // its own prefix.
    EXPECT_EQ(sans_blocage([&] {
                return en_texte(appeler("copie_avant_restauration", {{"horodatage", "2025-03-05_15-10-00"}}));
              }),
              "erreur : copie de sécurité impossible : " + refus)
        << c.nom;
    EXPECT_TRUE(c.intact()) << c.nom;
    // The exact list proves that neither refused call added a copy for 15 h or removed an older
    // one.
    EXPECT_EQ(noms_dans(copies), (std::vector<std::string>{"atelier_2025-03-05_14.ostrel", "atelier_jour_2025-03-05.ostrel"}))
        << c.nom;
    EXPECT_EQ(lire_fichier(copies / "atelier_2025-03-05_14.ostrel"), "version 0") << c.nom;
    EXPECT_EQ(temporaires_dans(tmp / "partage"), std::vector<std::string>{}) << c.nom;
    EXPECT_EQ(courant(), planning) << c.nom << " : le planning reste courant, pour réessayer";
  }
}

TEST_F(Pannes, ouvrir_un_tube_le_refuse_sans_bloquer) {
  OSTREL_SI_POSSIBLE(tubes, "pas de tubes nommés");
  const fs::path tube = tmp / "tube.ostrel";
  ASSERT_EQ(::mkfifo(tube.c_str(), 0666), 0);
  dialogues.repondre(tube);
  // Opening a pipe for reading normally waits for a writer, and none ever comes here.
  EXPECT_EQ(sans_blocage([&] { return en_texte(appeler("ouvrir")); }),
            "erreur : lecture impossible : ce n'est pas un fichier ordinaire");
  // The reader alone gives the bare reason; "lecture impossible" is added by the command. On
  // failure lire_entier runs twice, so the pipe must be refused both times.
  EXPECT_EQ(sans_blocage([&] { return en_texte(lire_entier(tube) ? Resultat(nullptr) : std::unexpected(lire_entier(tube).error())); }),
            "erreur : ce n'est pas un fichier ordinaire");
}

TEST(MontageTmpfs, un_processus_qui_meurt_sans_demonter_ne_laisse_aucun_montage) {
  // A test killed at the runner's limit, or crashed, never reaches its destructors.
  DossierTemporaire tmp;
  const fs::path point = tmp / "petit";
  const pid_t fils = ::fork();
  ASSERT_GE(fils, 0);
  // The child must leave through _exit: a normal return would run its copy of tmp's destructor on
  // the folder the parent still uses.
  if (fils == 0) {
    auto* montage = new MontageTmpfs(point, "size=64k");  // never destroyed, as in a crash
    ::_exit(montage->monte() && monte_sur(point) ? 0 : 3);
  }
  int statut = 0;
  ASSERT_EQ(::waitpid(fils, &statut, 0), fils);
  ASSERT_TRUE(WIFEXITED(statut));
  if (WEXITSTATUS(statut) == 3) GTEST_SKIP() << "mount est interdit ici";
  // Noted before the clean-up, so a leftover mount is both reported and detached; MNT_DETACH works
  // even if it is busy.
  const bool reste = monte_sur(point);
  if (reste) ::umount2(point.c_str(), MNT_DETACH);
  EXPECT_FALSE(reste) << "le tmpfs du processus mort est resté monté";
  // Within the test, the mount is seen, and gone at the end of its scope.
  {
    MontageTmpfs montage(point, "size=64k");
    // An assertion rather than a skip: the child has just shown that mounting is allowed here.
    ASSERT_TRUE(montage.monte());
    EXPECT_TRUE(monte_sur(point));
  }
  EXPECT_FALSE(monte_sur(point));
}
