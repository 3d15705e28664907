// Backup copies: naming, which files are copies, their order, pruning, and the commands.
#include "banc_fichiers.hpp"
#include "fichiers.hpp"
#include "sauvegardes.hpp"

using namespace ostrel;
using namespace ostrel::essai;

namespace {

// Starts each test with a planning on disk holding "version 0" but not yet opened, so that a test
// can also check the commands with no current file. The constructor body runs once the paths below
// are initialised, which is why it can use them.
class Sauvegardes : public BancFichiers {
 protected:
  Sauvegardes() { ecrire_fichier(atelier, "version 0"); }

  // The caller supplies the timestamp, so a test can move to another hour or day without touching
  // the clock.
  Resultat enregistrer(const std::string& contenu, const std::string& horodatage) {
    return appeler("enregistrer", {{"contenu", contenu}, {"horodatage", horodatage}});
  }
  std::string copie(const std::string& nom) { return lire_fichier(dossier / nom); }
  // Keeps the order in which the command returns the copies, which the ordering and pruning tests
  // rely on.
  std::vector<std::string> noms_listes() {
    std::vector<std::string> noms;
    // The list is held in a variable because a loop directly over value() could refer to a
    // temporary already destroyed.
    const Json liste = appeler("lister_sauvegardes").value();
    for (const auto& e : liste) noms.push_back(e["nom"]);
    return noms;
  }

  const fs::path atelier = tmp / "equipe" / "atelier.ostrel";
  // The folder sits beside the planning and takes its full name, extension included, so two
  // plannings in one directory don't share their copies.
  const fs::path dossier = tmp / "equipe" / "atelier.ostrel.sauvegardes";
};

}  // namespace

TEST(Horodatages, seules_les_positions_des_chiffres_et_des_separateurs_comptent) {
  EXPECT_TRUE(horodatage_horaire("2025-03-05_14"));
  // The calendar is not consulted: month 13, day 45 and hour 99 pass because each digit and
  // separator is in its place.
  EXPECT_TRUE(horodatage_horaire("2025-13-45_99"));
  // The refused values cover missing zero padding, wrong separators, a trailing space, digits
  // outside ASCII and the empty string.
  for (const char* faux : {"2025-3-5_9", "2025-03-05-14", "2025-03-05_14 ", "2025/03/05_14", "٢٠٢٥-03-05_14", ""})
    EXPECT_FALSE(horodatage_horaire(faux)) << faux;
  EXPECT_TRUE(horodatage_precis("2025-03-05_14-22-07"));
  for (const char* faux : {"2025-03-05_14", "2025-03-05_14-22_07", "2025-03-05_14-22-0", "2025-03-05_14:22:07"})
    EXPECT_FALSE(horodatage_precis(faux)) << faux;
}

TEST(Radical, le_nom_sans_sa_derniere_extension) {
  EXPECT_EQ(radical("/a/atelier.ostrel"), "atelier");
  EXPECT_EQ(radical("/a/plan.v2.ostrel"), "plan.v2");
  EXPECT_EQ(radical("/a/sans_extension"), "sans_extension");
  // The bytes E9 are not valid UTF-8 here, so the stem is replaced by the fixed word "planning".
  EXPECT_EQ(radical("/a/\xE9t\xE9.ostrel"), "planning");
}

TEST_F(Sauvegardes, le_premier_enregistrement_d_un_fichier_neuf_ne_copie_rien) {
  ouvrir_et_confirmer(atelier);
  // Removed after opening, the planning is still the current file but has no content on disk to
  // preserve.
  fs::remove(atelier);
  ASSERT_TRUE(enregistrer("version 1", "2025-03-05_09"));
  EXPECT_EQ(lire_fichier(atelier), "version 1");
  EXPECT_FALSE(fs::exists(dossier));
}

// A copy is taken from the disk just before the write, and only if that hour or day has none yet.
// The 09:10 save stores version 0 twice, as hourly and daily copy. The 09:40 save finds both and
// copies nothing. The 10:05 save starts a new hour and stores version 2, so version 1 survives in
// no copy.
TEST_F(Sauvegardes, chaque_copie_garde_l_etat_d_avant_le_premier_enregistrement_de_son_heure_et_de_son_jour) {
  ouvrir_et_confirmer(atelier);
  ASSERT_TRUE(enregistrer("version 1", "2025-03-05_09"));  // 09:10
  ASSERT_TRUE(enregistrer("version 2", "2025-03-05_09"));  // 09:40
  ASSERT_TRUE(enregistrer("version 3", "2025-03-05_10"));  // 10:05
  EXPECT_EQ(noms_dans(dossier), (std::vector<std::string>{"atelier_2025-03-05_09.ostrel", "atelier_2025-03-05_10.ostrel",
                                                          "atelier_jour_2025-03-05.ostrel"}));
  EXPECT_EQ(copie("atelier_2025-03-05_09.ostrel"), "version 0");
  EXPECT_EQ(copie("atelier_2025-03-05_10.ostrel"), "version 2");
  EXPECT_EQ(copie("atelier_jour_2025-03-05.ostrel"), "version 0");
  EXPECT_EQ(lire_fichier(atelier), "version 3");
  ASSERT_TRUE(enregistrer("version 4", "2025-03-06_08"));
  // The first save of the next day preserves what the previous day ended with.
  EXPECT_EQ(copie("atelier_jour_2025-03-06.ostrel"), "version 3");
}

TEST_F(Sauvegardes, la_copie_avant_restauration_porte_l_horodatage_precis) {
  ouvrir_et_confirmer(atelier);
  EXPECT_EQ(appeler("copie_avant_restauration", {{"horodatage", "2025-03-05_14-22-07"}}), Json(nullptr));
  EXPECT_EQ(copie("atelier_avant-restauration_2025-03-05_14-22-07.ostrel"), "version 0");
  // An hourly timestamp is refused here: this kind of copy needs minutes and seconds.
  EXPECT_EQ(appeler("copie_avant_restauration", {{"horodatage", "2025-03-05_14"}}).error(),
            "copie de sécurité impossible : horodatage invalide");
  fs::remove(atelier);
  // With nothing on disk to copy the command still succeeds, so the caller can't take a null
  // result as proof that a copy was made.
  EXPECT_EQ(appeler("copie_avant_restauration", {{"horodatage", "2025-03-05_15-00-00"}}), Json(nullptr));
  EXPECT_EQ(noms_dans(dossier).size(), 1u) << "rien à copier quand le planning n'est plus sur le disque";
}

TEST_F(Sauvegardes, sans_fichier_courant_les_commandes_de_copies_refusent) {
  EXPECT_EQ(appeler("lister_sauvegardes").error(), "aucun fichier ouvert");
  EXPECT_EQ(appeler("lire_sauvegarde", {{"nom", "atelier_2025-03-05_09.ostrel"}}).error(), "aucun fichier ouvert");
  EXPECT_EQ(appeler("copie_avant_restauration", {{"horodatage", "2025-03-05_14-22-07"}}).error(), "aucun fichier ouvert");
}

// A name must match the stem, one of the three patterns and the extension exactly. Near misses are
// left out of the list without an error and are not deleted.
TEST_F(Sauvegardes, la_liste_reconnait_les_trois_sortes_et_ignore_tout_le_reste) {
  OSTREL_SI_POSSIBLE(liens, "pas de liens symboliques");
  OSTREL_SI_POSSIBLE(casse, "les noms ne distinguent pas la casse");
  ouvrir_et_confirmer(atelier);
  EXPECT_EQ(appeler("lister_sauvegardes"), Json::array()) << "pas encore de dossier";
  const std::vector<std::string> copies = {
      "atelier_2025-03-05_14.ostrel",
      "atelier_2025-13-45_99.ostrel",  // positions only: an hourly copy
      "atelier_jour_2025-03-05.ostrel",
      "atelier_avant-restauration_2025-03-05_14-22-07.ostrel",
  };
  const std::vector<std::string> autres = {
      "atelier_jour_2025-03-05_14.ostrel",
      "atelier_avant-restauration_2025-03-05_14.ostrel",
      "atelier_2025-03-05_14.ostrel.tmp",
      "atelier_2025-03-05_14.OSTREL",
      "atelier-2025-03-05_14.ostrel",
      "bureau_2025-03-05_14.ostrel",
      "atelier_.ostrel",
      "atelier_2025-03-05_1.ostrel",
      "lisez-moi.txt",
  };
  // Each copy contains its own name, so the expected size is the length of that name: 8 characters
  // for "atelier_", 13 for the timestamp and 7 for ".ostrel" make the 28 of an hourly copy.
  for (const auto& nom : copies) ecrire_fichier(dossier / nom, nom);
  for (const auto& nom : autres) ecrire_fichier(dossier / nom, nom);
  // The directory and the link both carry valid hourly names, which shows that the name alone is
  // not enough: the entry must also be a regular file.
  fs::create_directories(dossier / "atelier_2025-03-04_10.ostrel");
  fs::create_symlink(atelier, dossier / "atelier_2025-03-04_11.ostrel");
  // A name that is not UTF-8 must be skipped without making the whole listing fail.
  ecrire_fichier(dossier / "atelier_\xE9_2025-03-04_12.ostrel", "");

  const auto liste = appeler("lister_sauvegardes");
  ASSERT_TRUE(liste) << liste.error();
  // The most recent timestamp comes first, compared as text, so the impossible month 13 ranks
  // ahead of month 03.
  const Json attendu = Json::array({
      {{"nom", "atelier_2025-13-45_99.ostrel"}, {"sorte", "heure"}, {"quand", "2025-13-45_99"}, {"taille", 28}},
      {{"nom", "atelier_avant-restauration_2025-03-05_14-22-07.ostrel"},
       {"sorte", "avant_restauration"},
       {"quand", "2025-03-05_14-22-07"},
       {"taille", 53}},
      {{"nom", "atelier_2025-03-05_14.ostrel"}, {"sorte", "heure"}, {"quand", "2025-03-05_14"}, {"taille", 28}},
      {{"nom", "atelier_jour_2025-03-05.ostrel"}, {"sorte", "jour"}, {"quand", "2025-03-05"}, {"taille", 30}},
  });
  EXPECT_EQ(*liste, attendu);
  for (const auto& nom : autres) EXPECT_TRUE(fs::exists(dossier / nom)) << "un fichier étranger reste en place";
}

// The expected order is that of the timestamps compared as text, descending, where a longer one
// beats its own prefix. So 2025-03-05_14-22-07 precedes 2025-03-05_14, then come
// 2025-03-05_09-30-00, 2025-03-05_09 and finally 2025-03-05. The kinds are therefore interleaved
// hour by hour, with the daily copy closing its day.
TEST_F(Sauvegardes, pour_un_jour_viennent_les_copies_avant_restauration_puis_les_heures_puis_le_jour) {
  ouvrir_et_confirmer(atelier);
  for (const char* nom : {"atelier_jour_2025-03-05.ostrel", "atelier_2025-03-05_09.ostrel",
                          "atelier_avant-restauration_2025-03-05_09-30-00.ostrel", "atelier_2025-03-05_14.ostrel",
                          "atelier_avant-restauration_2025-03-05_14-22-07.ostrel", "atelier_jour_2025-03-04.ostrel",
                          "atelier_2025-03-04_17.ostrel", "atelier_2025-03-06_08.ostrel"})
    ecrire_fichier(dossier / nom, "x");
  EXPECT_EQ(noms_listes(), (std::vector<std::string>{
                               "atelier_2025-03-06_08.ostrel",
                               "atelier_avant-restauration_2025-03-05_14-22-07.ostrel",
                               "atelier_2025-03-05_14.ostrel",
                               "atelier_avant-restauration_2025-03-05_09-30-00.ostrel",
                               "atelier_2025-03-05_09.ostrel",
                               "atelier_jour_2025-03-05.ostrel",
                               "atelier_2025-03-04_17.ostrel",
                               "atelier_jour_2025-03-04.ostrel",
                           }));
}

// Each kind is filled to its limit or beyond, then a single save adds one hourly and one daily
// copy. Pruning must touch only the kind just written and only files of the same stem.
TEST_F(Sauvegardes, la_premiere_copie_d_une_nouvelle_heure_efface_la_plus_ancienne_et_rien_d_autre) {
  ouvrir_et_confirmer(atelier);
  std::vector<std::string> heures;
  for (int h = 0; h < 24; ++h) {
    char nom[64];
    // Gives hours 08 to 19 on 4 March, then the same on 5 March: h = 0 is 04_08, the oldest, and h
    // = 23 is 05_19.
    std::snprintf(nom, sizeof nom, "atelier_2025-03-%02d_%02d.ostrel", 4 + h / 12, h % 12 + 8);
    heures.push_back(nom);
    ecrire_fichier(dossier / nom, "ancienne");
  }
  // Days run from 11 to 41, which is accepted since only digit positions count, and two digits
  // throughout keep text order equal to age.
  for (int j = 1; j <= 31; ++j) ecrire_fichier(dossier / ("atelier_jour_2025-01-" + std::to_string(10 + j) + ".ostrel"), "j");
  for (int r = 0; r < 12; ++r)
    ecrire_fichier(dossier / ("atelier_avant-restauration_2025-02-01_10-00-" + std::to_string(10 + r) + ".ostrel"), "r");
  ecrire_fichier(dossier / "bureau_2020-01-01_00.ostrel", "autre radical");
  // The daily copy of 2025-03-06 comes first and prunes the daily copies; then the hourly one.
  ASSERT_TRUE(enregistrer("neuf", "2025-03-06_10"));
  const auto noms = noms_dans(dossier);
  auto compter = [&](const std::string& debut) {
    return std::count_if(noms.begin(), noms.end(), [&](const std::string& n) { return n.starts_with(debut); });
  };
  // The 31 daily copies plus the new one make 32, so the two oldest go, days 11 and 12. One pass
  // can therefore remove several files.
  EXPECT_EQ(compter("atelier_jour_"), 30);
  EXPECT_FALSE(fs::exists(dossier / "atelier_jour_2025-01-11.ostrel"));
  EXPECT_FALSE(fs::exists(dossier / "atelier_jour_2025-01-12.ostrel"));
  EXPECT_TRUE(fs::exists(dossier / "atelier_jour_2025-03-06.ostrel"));
  // Twelve is above the ten kept for this kind, yet they stay, because no copy before restoration
  // was written.
  EXPECT_EQ(compter("atelier_avant-restauration_"), 12) << "seules les copies de la sorte écrite sont élaguées";
  EXPECT_FALSE(fs::exists(dossier / heures.front())) << "la plus ancienne heure s'en va";
  // The 24 hourly copies plus the new one make 25, so only the first is removed.
  for (std::size_t i = 1; i < heures.size(); ++i) EXPECT_TRUE(fs::exists(dossier / heures[i])) << heures[i];
  EXPECT_TRUE(fs::exists(dossier / "atelier_2025-03-06_10.ostrel"));
  EXPECT_TRUE(fs::exists(dossier / "bureau_2020-01-01_00.ostrel"));
  // A second save in the same hour neither copies nor prunes.
  ASSERT_TRUE(enregistrer("plus neuf", "2025-03-06_10"));
  // The hourly copy still holds the state before the first save, not "neuf", which the second save
  // overwrote on disk.
  EXPECT_EQ(copie("atelier_2025-03-06_10.ostrel"), "version 0");
  EXPECT_EQ(noms_dans(dossier).size(), noms.size());
}

// Eleven copies are made, at seconds 10 to 20. The last one pushes out second 10, leaving 11 to
// 20, listed newest first.
TEST_F(Sauvegardes, l_elagage_des_copies_avant_restauration_en_garde_dix) {
  ouvrir_et_confirmer(atelier);
  for (int s = 10; s < 20; ++s)
    ASSERT_TRUE(appeler("copie_avant_restauration", {{"horodatage", "2025-03-05_14-00-" + std::to_string(s)}}));
  ASSERT_TRUE(appeler("copie_avant_restauration", {{"horodatage", "2025-03-05_14-00-20"}}));
  const auto noms = noms_listes();
  ASSERT_EQ(noms.size(), 10u);
  EXPECT_EQ(noms.front(), "atelier_avant-restauration_2025-03-05_14-00-20.ostrel");
  EXPECT_EQ(noms.back(), "atelier_avant-restauration_2025-03-05_14-00-11.ostrel");
}

TEST_F(Sauvegardes, une_copie_deja_la_n_est_jamais_remplacee) {
  const std::string nom = "atelier_2025-03-05_09.ostrel";
  ecrire_fichier(dossier / nom, "copie d'un autre poste");
  // The result has two levels: the outer one tells success from failure, the inner one holds the
  // path only if a copy was made. An existing copy is thus a success with no path. The last
  // argument is the number of copies to keep for the kind.
  const auto faite = copie_de_sauvegarde(atelier, nom, SorteCopie::heure, 24);
  ASSERT_TRUE(faite);
  EXPECT_FALSE(*faite);
  EXPECT_EQ(copie(nom), "copie d'un autre poste");
  const auto neuve = copie_de_sauvegarde(atelier, "atelier_2025-03-05_10.ostrel", SorteCopie::heure, 24);
  ASSERT_TRUE(neuve && *neuve);
  EXPECT_EQ(**neuve, dossier / "atelier_2025-03-05_10.ostrel");
}

// The requested name is matched against the listed names and not resolved as a path. That is why
// "./" before a valid name is refused too, although it would lead to the same file.
TEST_F(Sauvegardes, lire_une_sauvegarde_ne_lit_que_les_copies_de_la_liste) {
  ouvrir_et_confirmer(atelier);
  ASSERT_TRUE(enregistrer("version 1", "2025-03-05_09"));
  EXPECT_EQ(appeler("lire_sauvegarde", {{"nom", "atelier_2025-03-05_09.ostrel"}}), Json("version 0"));
  ecrire_fichier(dossier / "lisez-moi.txt", "pas une copie");
  // This file really exists, so its refusal below can't be put down to a missing file.
  ecrire_fichier(tmp / "equipe" / "secret.ostrel", "hors du dossier");
  for (const char* nom : {"lisez-moi.txt", "../secret.ostrel", "../atelier.ostrel", "atelier_2025-03-05_10.ostrel",
                          "./atelier_2025-03-05_09.ostrel", ""})
    EXPECT_EQ(appeler("lire_sauvegarde", {{"nom", nom}}).error(), "sauvegarde inconnue") << nom;
}

TEST_F(Sauvegardes, une_copie_de_l_ancien_fichier_courant_est_inconnue_du_nouveau) {
  ouvrir_et_confirmer(atelier);
  ASSERT_TRUE(enregistrer("version 1", "2025-03-05_09"));
  // The name is taken from a real listing, so it was valid until the current file changed.
  const std::string nom = appeler("lister_sauvegardes").value()[0]["nom"];
  const fs::path bureau = tmp / "equipe" / "bureau.ostrel";
  ecrire_fichier(bureau, "bureau");
  ouvrir_et_confirmer(bureau);
  EXPECT_EQ(appeler("lire_sauvegarde", {{"nom", nom}}).error(), "sauvegarde inconnue");
}

// The name is a valid copy and passes the list check, so the error comes from reading the content,
// whose bytes are not UTF-8.
TEST_F(Sauvegardes, une_copie_illisible_donne_le_message_de_lecture) {
  ouvrir_et_confirmer(atelier);
  ecrire_fichier(dossier / "atelier_2025-03-05_09.ostrel", "\xE9t\xE9");
  EXPECT_EQ(appeler("lire_sauvegarde", {{"nom", "atelier_2025-03-05_09.ostrel"}}).error(),
            "ce n'est pas un fichier texte (UTF-8)");
}

// The copy comes before the write, and its failure stops the save, so the planning is never
// overwritten without the copy it was due.
TEST_F(Sauvegardes, un_dossier_de_copies_impossible_a_creer_empeche_l_enregistrement) {
  ouvrir_et_confirmer(atelier);
  ecrire_fichier(dossier, "un fichier à la place du dossier");
  const auto r = enregistrer("version 1", "2025-03-05_09");
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().starts_with("copie de sauvegarde impossible : ")) << r.error();
  EXPECT_GT(r.error().size(), std::string("copie de sauvegarde impossible : ").size()) << "l'erreur du système suit";
  EXPECT_EQ(lire_fichier(atelier), "version 0") << "rien n'est écrit";
  EXPECT_EQ(appeler("lister_sauvegardes"), Json::array()) << "un fichier à la place du dossier : liste vide";
}

TEST_F(Sauvegardes, un_dossier_de_copies_illisible_pour_une_autre_raison_que_son_absence_est_signale) {
  OSTREL_SI_POSSIBLE(liens, "pas de liens symboliques");
  // A link to itself cannot be read, even by root: the list must not claim there are no copies.
  ouvrir_et_confirmer(atelier);
  // The link's target is relative and resolved from the link's own directory, so it points back to
  // itself.
  fs::create_symlink(dossier.filename(), dossier);
  const std::string boucle = "Too many levels of symbolic links";
  EXPECT_EQ(en_texte(appeler("lister_sauvegardes")), "erreur : sauvegardes illisibles : " + boucle);
  EXPECT_EQ(en_texte(appeler("lire_sauvegarde", {{"nom", "atelier_2025-03-05_09.ostrel"}})),
            "erreur : sauvegardes illisibles : " + boucle);
  EXPECT_EQ(en_texte(enregistrer("version 1", "2025-03-05_09")), "erreur : copie de sauvegarde impossible : " + boucle);
  EXPECT_EQ(lire_fichier(atelier), "version 0");
  // The function returns the bare system error, and the commands put their own prefix before it.
  const auto liste = lister_copies(atelier);
  ASSERT_FALSE(liste);
  EXPECT_EQ(liste.error(), boucle);
  // Missing, or a file in its place: no copies, and that is no failure.
  fs::remove(dossier);
  EXPECT_EQ(appeler("lister_sauvegardes"), Json::array());
}

TEST_F(Sauvegardes, des_lectures_et_des_ecritures_interrompues_donnent_des_copies_entieres) {
  std::string gros;
  // Numbered lines make each part of the text different, so a lost, repeated or misplaced piece
  // would show in the comparison.
  for (int i = 0; gros.size() < 200 * 1024; ++i) gros += "tâche " + std::to_string(i) + "\n";
  ecrire_fichier(atelier, gros);
  ouvrir_et_confirmer(atelier);
  {
    // Lives only in this block, so the files are read back for checking after it has been
    // destroyed.
    Entrave entrave(20, 4096);
    const auto r = enregistrer("version 1", "2025-03-05_09");
    // Proves that the save really met all the interruptions and did not pass simply because none
    // took place.
    EXPECT_EQ(entrave.faites(), 20);
    ASSERT_TRUE(r) << r.error();
  }
  EXPECT_EQ(copie("atelier_2025-03-05_09.ostrel"), gros);
  EXPECT_EQ(copie("atelier_jour_2025-03-05.ostrel"), gros);
  EXPECT_EQ(lire_fichier(atelier), "version 1");
}
