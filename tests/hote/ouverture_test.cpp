// Opening in two steps, the lock that goes with the current file, and saving.
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "banc_fichiers.hpp"
#include "fichiers.hpp"

using namespace ostrel;
using namespace ostrel::essai;

namespace {

// Runs the file commands against real files in a temporary folder, with scripted dialogs in place
// of the desktop's. A planning passes through two states: "ouvrir" or "rouvrir_dernier" reads it
// and leaves it pending, then "confirmer_ouverture" makes it current, takes its lock and remembers
// its path, or "abandonner_ouverture" drops it. Saving works on the current file, while saving
// under a name picks a new one and moves the lock there. The tests look at the host's state, the
// files on disk and the dialogs asked for, since a command's answer shows only part of its effect.
class Ouverture : public BancFichiers {
 protected:
  Ouverture() {
    ecrire_fichier(atelier, R"({"format":"ostrel","nom":"Atelier"})");
    ecrire_fichier(bureau, R"({"format":"ostrel","nom":"Bureau"})");
  }
  std::optional<fs::path> courant() { return hote.etat.fichier_courant; }
  std::optional<fs::path> en_attente() { return hote.etat.ouverture_en_attente; }
  std::string verrou_de(const fs::path& p) { return lire_fichier(avec_suffixe(p, ".verrou")); }
  bool a_un_verrou(const fs::path& p) { return fs::exists(avec_suffixe(p, ".verrou")); }
  // A lock just removed can still be seen for a moment on a network share: absent within 3 s.
  bool sans_verrou(const fs::path& p) {
    // Sixty waits of 50 ms make up the 3 s. The first look that finds no lock ends the loop, so
    // nothing is waited for when the removal shows at once.
    for (int i = 0; i < 60 && a_un_verrou(p); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return !a_un_verrou(p);
  }
  Resultat ouvrir(const fs::path& p) {
    // The answer has to be queued before the command runs, because the dialog is answered from the
    // script during the call.
    dialogues.repondre(p);
    return appeler("ouvrir");
  }

  // The two plannings lie in different folders, so the remembered folder and the lock beside each
  // file tell them apart.
  const fs::path atelier = tmp / "equipe" / "atelier.ostrel";
  const fs::path bureau = tmp / "autre" / "bureau.ostrel";
  const std::string moi = identite_poste();
};

}  // namespace

TEST_F(Ouverture, ouvrir_demande_un_planning_et_rend_le_fichier_sans_le_prendre) {
  const auto fichier = ouvrir(atelier);
  ASSERT_TRUE(fichier) << fichier.error();
  EXPECT_EQ(*fichier, Json({{"nom", "atelier.ostrel"}, {"contenu", lire_fichier(atelier)}, {"verrou", nullptr}, {"lectureSeule", false}}));
  ASSERT_EQ(dialogues.demandes.size(), 1u);
  const auto& d = dialogues.demandes[0];
  EXPECT_EQ(d.sorte, plateforme::SorteDialogue::ouvrir_fichier);
  EXPECT_EQ(d.titre, "Ouvrir un planning");
  ASSERT_EQ(d.filtres.size(), 1u);
  EXPECT_EQ(d.filtres[0].nom, "Planning Ostrel'");
  EXPECT_EQ(d.filtres[0].extensions, std::vector<std::string>{"ostrel"});
  EXPECT_EQ(d.dossier_depart, tmp / "programme") << "sans dossier retenu, le dossier du programme";
  EXPECT_EQ(en_attente(), atelier);
  EXPECT_FALSE(courant());
  EXPECT_TRUE(sans_verrou(atelier)) << "lire un fichier ne le réclame pas";
  // Even the per-user folder has not been created: the paths are written at the confirmation, so a
  // planning the page turns down leaves no trace.
  EXPECT_FALSE(fs::exists(utilisateur())) << "rien n'est retenu avant la confirmation";
}

TEST_F(Ouverture, ouvrir_annule_rend_null_sans_toucher_l_etat) {
  ouvrir_et_confirmer(atelier);
  dialogues.repondre(std::nullopt);
  EXPECT_EQ(appeler("ouvrir"), Json(nullptr));
  // A relative path from the dialog is treated as a cancellation, not as an error, and the current
  // file stays as it was.
  dialogues.repondre(fs::path("relatif.ostrel"));
  EXPECT_EQ(appeler("ouvrir"), Json(nullptr)) << "un choix qui n'est pas un chemin utilisable";
  EXPECT_EQ(courant(), atelier);
  EXPECT_FALSE(en_attente());
}

TEST_F(Ouverture, le_verrou_d_un_autre_poste_est_rapporte_et_le_sien_ne_l_est_pas) {
  // The lock's text is trimmed before it is compared with this instance's identity, so our own
  // lock is recognised with blanks around it. An empty lock or one that is not UTF-8 names nobody
  // and gives null; it does not make the opening fail.
  const std::pair<std::string, Json> cas[] = {
      {"  marc@PC-2 (processus 20)\n", "marc@PC-2 (processus 20)"},
      {moi, nullptr},
      {"\n" + moi + "  ", nullptr},
      {"", nullptr},  // a lock cut short by a crash names no one
      {"\xE9t\xE9", nullptr},
  };
  for (const auto& [texte, attendu] : cas) {
    ecrire_fichier(avec_suffixe(atelier, ".verrou"), texte);
    const auto fichier = ouvrir(atelier);
    ASSERT_TRUE(fichier);
    EXPECT_EQ((*fichier)["verrou"], attendu) << texte;
    EXPECT_EQ(verrou_de(atelier), texte) << "l'ouverture n'écrit pas le verrou";
  }
}

TEST_F(Ouverture, un_planning_de_20_mio_s_ouvre_et_un_octet_de_plus_est_refuse) {
  // Growing the file fills it with zero bytes, which are valid UTF-8, so only the size can decide
  // the outcome.
  fs::resize_file(atelier, LIMITE_PLANNING);
  const auto juste = ouvrir(atelier);
  ASSERT_TRUE(juste) << juste.error();
  EXPECT_EQ((*juste)["contenu"].get_ref<const std::string&>().size(), LIMITE_PLANNING);
  // Drops the first opening, so that the last check shows the failed read left nothing pending.
  appeler("abandonner_ouverture");
  fs::resize_file(atelier, LIMITE_PLANNING + 1);
  // One byte over the limit still rounds down to 20480 Ko, which is why the message gives the same
  // figure twice.
  EXPECT_EQ(ouvrir(atelier).error(), "fichier trop volumineux (20480 Ko, maximum 20480 Ko)");
  EXPECT_FALSE(en_attente()) << "un échec de lecture ne change pas l'état";
}

TEST_F(Ouverture, un_fichier_latin_1_n_est_pas_un_fichier_texte) {
  // In UTF-8 the byte C9 announces a second byte of a fixed form, and "q" is not one, so the text
  // is refused instead of being read with wrong letters.
  ecrire_fichier(atelier, "{\"nom\":\"\xC9quipe\"}");
  EXPECT_EQ(ouvrir(atelier).error(), "ce n'est pas un fichier texte (UTF-8)");
}

TEST_F(Ouverture, confirmer_rend_le_fichier_courant_prend_son_verrou_et_le_retient) {
  ecrire_fichier(avec_suffixe(atelier, ".verrou"), "marc@PC-2 (processus 20)");
  ASSERT_TRUE(ouvrir(atelier));
  EXPECT_EQ(appeler("confirmer_ouverture", {{"demonstration", false}}), Json(nullptr));
  EXPECT_EQ(courant(), atelier);
  EXPECT_FALSE(en_attente());
  // The owner is not checked again here: the page was told of the other lock in the answer to
  // "ouvrir", and confirming means going ahead.
  EXPECT_EQ(verrou_de(atelier), moi) << "le verrou est repris même s'il était à un autre";
  EXPECT_EQ(lire_fichier(utilisateur() / "dernier_fichier.txt"), atelier.string());
  EXPECT_EQ(lire_fichier(utilisateur() / "dossier_plannings.txt"), atelier.parent_path().string());
  // The other instance's later release leaves our lock alone.
  liberer_verrou(atelier, "marc@PC-2 (processus 20)");
  EXPECT_EQ(verrou_de(atelier), moi);
  // The next dialog starts in the remembered folder.
  dialogues.repondre(std::nullopt);
  appeler("ouvrir");
  EXPECT_EQ(dialogues.demandes.back().dossier_depart, atelier.parent_path());
}

TEST_F(Ouverture, confirmer_un_autre_fichier_libere_le_verrou_du_precedent) {
  ouvrir_et_confirmer(atelier);
  ouvrir_et_confirmer(bureau);
  EXPECT_EQ(courant(), bureau);
  // There is one current file, hence one lock to hold: the previous one goes when the new file
  // takes its place.
  EXPECT_TRUE(sans_verrou(atelier));
  EXPECT_EQ(verrou_de(bureau), moi);
}

TEST_F(Ouverture, une_demonstration_n_est_ni_courante_ni_verrouillee_ni_retenue_comme_dernier_fichier) {
  ouvrir_et_confirmer(atelier);
  const fs::path demo = tmp / "programme" / "demonstration.ostrel";
  ecrire_fichier(demo, "{}");
  ASSERT_TRUE(ouvrir(demo));
  // Confirmed as a demonstration, the file leaves the host with no current file at all. The
  // previous lock is released, and "enregistrer" is refused, so the demonstration cannot be
  // overwritten by an ordinary save.
  EXPECT_EQ(appeler("confirmer_ouverture", {{"demonstration", true}}), Json(nullptr));
  EXPECT_FALSE(courant());
  EXPECT_FALSE(en_attente());
  EXPECT_TRUE(sans_verrou(atelier)) << "le verrou du fichier précédent est libéré";
  EXPECT_TRUE(sans_verrou(demo));
  // The two memories part here: the last file is still the user's own planning, while the folder
  // for the next dialog is the demonstration's.
  EXPECT_EQ(lire_fichier(utilisateur() / "dernier_fichier.txt"), atelier.string());
  EXPECT_EQ(lire_fichier(utilisateur() / "dossier_plannings.txt"), demo.parent_path().string());
  EXPECT_EQ(appeler("enregistrer", {{"contenu", "x"}, {"horodatage", "2025-03-05_14"}}).error(),
            "aucun fichier ouvert : utilisez « Enregistrer sous… »");
  EXPECT_EQ(lire_fichier(demo), "{}");
}

TEST_F(Ouverture, abandonner_vide_l_attente_et_garde_le_fichier_courant) {
  ouvrir_et_confirmer(atelier);
  ASSERT_TRUE(ouvrir(bureau));
  // Only the pending path is cleared. Opening had taken no lock on bureau, so there is none to
  // release, and atelier keeps its own.
  EXPECT_EQ(appeler("abandonner_ouverture"), Json(nullptr));
  EXPECT_FALSE(en_attente());
  EXPECT_EQ(courant(), atelier);
  EXPECT_EQ(verrou_de(atelier), moi);
  EXPECT_TRUE(sans_verrou(bureau));
  EXPECT_EQ(appeler("abandonner_ouverture"), Json(nullptr)) << "sans attente aussi";
}

TEST_F(Ouverture, une_nouvelle_ouverture_remplace_celle_en_attente) {
  ASSERT_TRUE(ouvrir(atelier));
  ASSERT_TRUE(ouvrir(bureau));
  // There is a single pending place, and the latest opening fills it. The one it replaces needs no
  // clean-up, as reading claimed nothing.
  EXPECT_EQ(en_attente(), bureau);
  appeler("confirmer_ouverture", {{"demonstration", false}});
  EXPECT_EQ(courant(), bureau);
  EXPECT_TRUE(sans_verrou(atelier));
}

TEST_F(Ouverture, confirmer_sans_ouverture_en_cours_echoue_et_ne_change_rien) {
  EXPECT_EQ(appeler("confirmer_ouverture", {{"demonstration", false}}).error(), "aucune ouverture en cours");
  ouvrir_et_confirmer(atelier);
  // The first confirmation used up the pending opening, so a second one has nothing to act on and
  // must leave the current file and its lock alone.
  EXPECT_EQ(appeler("confirmer_ouverture", {{"demonstration", false}}).error(), "aucune ouverture en cours");
  EXPECT_EQ(appeler("confirmer_ouverture", {{"demonstration", true}}).error(), "aucune ouverture en cours");
  EXPECT_EQ(courant(), atelier);
  EXPECT_EQ(verrou_de(atelier), moi);
}

TEST_F(Ouverture, rouvrir_le_dernier_fichier_le_met_en_attente) {
  ouvrir_et_confirmer(atelier);
  hote.etat.fichier_courant.reset();  // as in a new session
  const auto fichier = appeler("rouvrir_dernier");
  ASSERT_TRUE(fichier);
  EXPECT_EQ((*fichier)["nom"], "atelier.ostrel");
  // The lock from the confirmation is still on disk, but it holds our own identity and so is not
  // reported.
  EXPECT_EQ((*fichier)["verrou"], nullptr);
  EXPECT_EQ(en_attente(), atelier);
  EXPECT_TRUE(dialogues.demandes.size() == 1) << "aucun dialogue";
}

TEST_F(Ouverture, rouvrir_rend_null_quand_le_dernier_fichier_n_est_plus_la) {
  // Each way of having no last file to offer gives null, without an error: nothing remembered, the
  // file moved, a folder in its place, or a remembered path that is not UTF-8.
  EXPECT_EQ(appeler("rouvrir_dernier"), Json(nullptr)) << "rien de retenu";
  ouvrir_et_confirmer(atelier);
  fs::rename(atelier, tmp / "equipe" / "deplace.ostrel");
  EXPECT_EQ(appeler("rouvrir_dernier"), Json(nullptr)) << "fichier déplacé";
  fs::create_directories(atelier);
  EXPECT_EQ(appeler("rouvrir_dernier"), Json(nullptr)) << "un dossier à sa place";
  ecrire_fichier(utilisateur() / "dernier_fichier.txt", "\xE9");
  EXPECT_EQ(appeler("rouvrir_dernier"), Json(nullptr)) << "fichier retenu illisible";
  EXPECT_FALSE(en_attente());
}

TEST_F(Ouverture, rouvrir_un_fichier_present_mais_illisible_est_un_echec) {
  ouvrir_et_confirmer(atelier);
  ecrire_fichier(atelier, "\xFF\xFE");
  // Here the file exists, so the failure is reported; null would pass for having nothing to
  // reopen.
  EXPECT_EQ(appeler("rouvrir_dernier").error(), "ce n'est pas un fichier texte (UTF-8)");
  ecrire_fichier(utilisateur() / "dernier_fichier.txt", "  " + atelier.string() + "\r\n");
  ecrire_fichier(atelier, "{}");
  EXPECT_TRUE(appeler("rouvrir_dernier")) << "le chemin retenu est lu sans ses espaces";
}

TEST_F(Ouverture, enregistrer_reecrit_le_fichier_courant_et_rend_son_nom) {
  ouvrir_et_confirmer(atelier);
  // Kept to show that an ordinary save leaves the remembered path as it was.
  const std::string dernier = lire_fichier(utilisateur() / "dernier_fichier.txt");
  EXPECT_EQ(appeler("enregistrer", {{"contenu", "nouveau"}, {"horodatage", "2025-03-05_14"}}), Json("atelier.ostrel"));
  EXPECT_EQ(lire_fichier(atelier), "nouveau");
  EXPECT_EQ(courant(), atelier);
  EXPECT_EQ(verrou_de(atelier), moi);
  EXPECT_EQ(lire_fichier(utilisateur() / "dernier_fichier.txt"), dernier);
  // No temporary file may stay beside the planning once the save is done.
  EXPECT_EQ(temporaires_dans(atelier.parent_path()), std::vector<std::string>{});
}

TEST_F(Ouverture, enregistrer_refuse_sans_fichier_un_horodatage_faux_ou_un_contenu_trop_grand) {
  EXPECT_EQ(appeler("enregistrer", {{"contenu", "x"}, {"horodatage", "2025-03-05_14"}}).error(),
            "aucun fichier ouvert : utilisez « Enregistrer sous… »");
  ouvrir_et_confirmer(atelier);
  const std::string avant = lire_fichier(atelier);
  // The accepted form is the one of "2025-03-05_14", padded date, underscore and two-digit hour.
  // The cases miss it by unpadded numbers, extra minutes and seconds, a space, a letter and an
  // empty text.
  for (const char* faux : {"2025-3-5_9", "2025-03-05_14-00-00", "2025-03-05 14", "2025-03-05_1a", ""})
    EXPECT_EQ(appeler("enregistrer", {{"contenu", "x"}, {"horodatage", faux}}).error(),
              "copie de sauvegarde impossible : horodatage invalide")
        << faux;
  // The timestamp is valid here, so the refusal can come only from the size.
  EXPECT_EQ(appeler("enregistrer", {{"contenu", std::string(LIMITE_PLANNING + 1, ' ')}, {"horodatage", "2025-03-05_14"}})
                .error(),
            "planning trop volumineux (20 Mo au plus)");
  EXPECT_EQ(lire_fichier(atelier), avant);
  // The refusals come before any writing: neither the planning nor its folder of backup copies has
  // been touched.
  EXPECT_FALSE(fs::exists(avec_suffixe(atelier, ".sauvegardes")));
  // Exactly the limit is accepted.
  EXPECT_TRUE(appeler("enregistrer", {{"contenu", std::string(LIMITE_PLANNING, ' ')}, {"horodatage", "2025-03-05_14"}}));
  EXPECT_EQ(fs::file_size(atelier), LIMITE_PLANNING);
}

TEST_F(Ouverture, un_horodatage_faux_est_refuse_meme_quand_le_fichier_n_existe_pas_encore) {
  ouvrir_et_confirmer(atelier);
  // With the file gone there is nothing to copy, yet the timestamp is still checked first, and the
  // refused save does not bring the file back.
  fs::remove(atelier);
  EXPECT_EQ(appeler("enregistrer", {{"contenu", "x"}, {"horodatage", "2025-3-5_9"}}).error(),
            "copie de sauvegarde impossible : horodatage invalide");
  EXPECT_FALSE(fs::exists(atelier));
}

TEST_F(Ouverture, enregistrer_sous_ecrit_le_nouveau_fichier_et_en_fait_le_fichier_courant) {
  ouvrir_et_confirmer(atelier);
  const fs::path nouveau = tmp / "neuf" / "copie.ostrel";
  fs::create_directories(nouveau.parent_path());
  dialogues.repondre(nouveau);
  EXPECT_EQ(appeler("enregistrer_sous", {{"contenu", "contenu neuf"}, {"nomPropose", "Atelier : semaine 12/13"}}),
            Json("copie.ostrel"));
  const auto& d = dialogues.demandes.back();
  EXPECT_EQ(d.sorte, plateforme::SorteDialogue::enregistrer_fichier);
  EXPECT_EQ(d.titre, "Enregistrer le planning");
  // The colon and the slash each become a space. The colon already had one on either side, which
  // makes three in a row.
  EXPECT_EQ(d.nom_propose, "Atelier   semaine 12 13.ostrel");
  EXPECT_EQ(d.filtres[0].nom, "Planning Ostrel'");
  EXPECT_EQ(d.dossier_depart, atelier.parent_path());
  EXPECT_EQ(lire_fichier(nouveau), "contenu neuf");
  EXPECT_EQ(courant(), nouveau);
  EXPECT_TRUE(sans_verrou(atelier));
  // The lock follows the current file: released on atelier, taken on the new planning.
  EXPECT_EQ(verrou_de(nouveau), moi);
  EXPECT_EQ(lire_fichier(utilisateur() / "dernier_fichier.txt"), nouveau.string());
  EXPECT_EQ(lire_fichier(utilisateur() / "dossier_plannings.txt"), nouveau.parent_path().string());
}

TEST_F(Ouverture, enregistrer_sous_propose_un_nom_sur_et_impose_l_extension) {
  OSTREL_SI_POSSIBLE(casse, "les noms ne distinguent pas la casse");
  // Path parts that lead upwards disappear from the proposed name, accents stay, and a name with
  // nothing usable left becomes "planning".
  const std::pair<std::string, std::string> noms_proposes[] = {
      {"../../x", "x.ostrel"}, {"?!*", "planning.ostrel"}, {"Équipe", "Équipe.ostrel"}};
  for (const auto& [propose, attendu] : noms_proposes) {
    dialogues.repondre(std::nullopt);
    EXPECT_EQ(appeler("enregistrer_sous", {{"contenu", "{}"}, {"nomPropose", propose}}), Json(nullptr));
    EXPECT_EQ(dialogues.demandes.back().nom_propose, attendu);
  }
  // Only the last extension is looked at: ".txt" is replaced, a missing one is added, capitals are
  // brought down, and "plan.v2.ostrel" keeps its inner dot.
  const std::pair<std::string, std::string> choisis[] = {
      {"Atelier.txt", "Atelier.ostrel"},
      {"Atelier", "Atelier.ostrel"},
      {"Atelier.OSTREL", "Atelier.ostrel"},
      {"plan.v2.ostrel", "plan.v2.ostrel"},
  };
  for (const auto& [choisi, ecrit] : choisis) {
    fs::remove(tmp / ecrit);  // the previous case wrote it: its extension alone would now be refused
    dialogues.repondre(tmp / choisi);
    EXPECT_EQ(appeler("enregistrer_sous", {{"contenu", "{}"}, {"nomPropose", "a"}}), Json(ecrit)) << choisi;
    // The file must exist under the corrected name, the same one that is answered and made
    // current; the checks after the loop show that two of the typed names were not written as
    // well.
    EXPECT_TRUE(fs::exists(tmp / ecrit));
    EXPECT_EQ(courant(), tmp / ecrit);
  }
  EXPECT_FALSE(fs::exists(tmp / "Atelier.txt"));
  EXPECT_FALSE(fs::exists(tmp / "Atelier"));
}

TEST_F(Ouverture, enregistrer_sous_ne_fait_aucune_copie_de_sauvegarde_et_laisse_l_attente) {
  ASSERT_TRUE(ouvrir(bureau));
  dialogues.repondre(atelier);  // replaces an existing planning
  ASSERT_TRUE(appeler("enregistrer_sous", {{"contenu", "remplacé"}, {"nomPropose", "a"}}));
  EXPECT_EQ(lire_fichier(atelier), "remplacé");
  EXPECT_FALSE(fs::exists(avec_suffixe(atelier, ".sauvegardes")));
  // The pending opening is separate from the current file, so saving under a name leaves it ready
  // to be confirmed or dropped.
  EXPECT_EQ(en_attente(), bureau);
}

TEST_F(Ouverture, enregistrer_sous_trop_grand_est_refuse_avant_le_dialogue_et_l_annulation_ne_change_rien) {
  ouvrir_et_confirmer(atelier);
  const auto demandes = dialogues.demandes.size();
  // No dialog answer is queued for this call: the size is checked first, so the user is not asked
  // for a name that could not be used.
  EXPECT_EQ(appeler("enregistrer_sous", {{"contenu", std::string(LIMITE_PLANNING + 1, 'x')}, {"nomPropose", "a"}}).error(),
            "planning trop volumineux (20 Mo au plus)");
  EXPECT_EQ(dialogues.demandes.size(), demandes) << "aucun dialogue";
  dialogues.repondre(std::nullopt);
  EXPECT_EQ(appeler("enregistrer_sous", {{"contenu", "{}"}, {"nomPropose", "a"}}), Json(nullptr));
  EXPECT_EQ(courant(), atelier);
  EXPECT_EQ(verrou_de(atelier), moi);
  // Exactly the limit is accepted.
  dialogues.repondre(tmp / "juste.ostrel");
  // In this form a text answer keeps its JSON quotes, hence the escaped ones in the expected
  // value.
  EXPECT_EQ(en_texte(appeler("enregistrer_sous", {{"contenu", std::string(LIMITE_PLANNING, 'x')}, {"nomPropose", "a"}})),
            "\"juste.ostrel\"");
  EXPECT_EQ(fs::file_size(tmp / "juste.ostrel"), LIMITE_PLANNING);
}

TEST_F(Ouverture, un_nouveau_planning_a_les_droits_0666_moins_le_masque_de_l_utilisateur) {
  OSTREL_SI_POSSIBLE(masque, "un fichier créé ne suit pas le masque de ce processus");
  // Root reads and writes whatever the mode: the mode itself is read.
  struct MasqueRemis {
    // The mask belongs to the whole process, and a failed ASSERT leaves the function early; the
    // destructor puts the old mask back in both cases.
    const mode_t avant = ::umask(022);
    ~MasqueRemis() { ::umask(avant); }
  } remis;
  // The mask's bits are taken away from 0666: 022 leaves 0644, 002 leaves 0664 and 077 leaves
  // 0600.
  const std::pair<mode_t, mode_t> cas[] = {{022, 0644}, {002, 0664}, {077, 0600}};
  for (const auto& [masque, attendu] : cas) {
    ::umask(masque);
    // The mask is written in decimal, so 022 gives "neuf-18.ostrel". Each case has its own name
    // and therefore creates a file.
    const fs::path neuf = tmp / ("neuf-" + std::to_string(masque) + ".ostrel");
    dialogues.repondre(neuf);
    ASSERT_EQ(en_texte(appeler("enregistrer_sous", {{"contenu", "{}"}, {"nomPropose", "a"}})),
              "\"" + neuf.filename().string() + "\"");
    struct stat etat;
    ASSERT_EQ(::stat(neuf.c_str(), &etat), 0);
    // The and keeps the permission bits and drops those that give the kind of file.
    EXPECT_EQ(etat.st_mode & 07777, attendu) << "masque " << std::oct << masque;
  }
}

// Dialogs and planning-file work leave the window's thread; state-only and tiny per-user
// files stay on it.
TEST_F(Ouverture, les_dialogues_et_les_fichiers_de_planning_tournent_hors_du_fil_de_la_fenetre) {
  const Json texte = "x";
  struct Cas {
    const char* nom;
    Json arguments;
    bool sur_un_fil;
  };
  // The arguments only need the shape each command expects: "x" is no real timestamp, but the
  // commands are looked up here and not run.
  const Cas cas[] = {
      {"ouvrir", Json::object(), true},
      {"rouvrir_dernier", Json::object(), true},
      {"ouvrir_demande", Json::object(), true},
      {"confirmer_ouverture", {{"demonstration", true}}, true},
      {"abandonner_ouverture", Json::object(), false},
      {"enregistrer", {{"contenu", texte}, {"horodatage", texte}}, true},
      {"enregistrer_sous", {{"contenu", texte}, {"nomPropose", texte}}, true},
      {"lister_sauvegardes", Json::object(), true},
      {"lire_sauvegarde", {{"nom", texte}}, true},
      {"copie_avant_restauration", {{"horodatage", texte}}, true},
      {"exporter_html", {{"contenu", texte}, {"nomPropose", texte}}, true},
      {"exporter_html_dossier", {{"pages", Json::array({{{"nom", "a"}, {"contenu", "b"}}})}}, true},
      {"exporter_csv", {{"contenu", texte}, {"nomPropose", texte}}, true},
      {"importer_csv", Json::object(), true},
      {"lire_preferences", Json::object(), false},
      {"ecrire_preferences", {{"contenu", texte}}, false},
  };
  for (const auto& c : cas) {
    auto commande = pont.verifier({{"commande", c.nom}, {"arguments", c.arguments}});
    ASSERT_TRUE(commande) << c.nom << " : " << commande.error();
    // A command that waits for a dialog or a shared folder would freeze the window if it ran on
    // the window's thread.
    EXPECT_EQ((*commande)->sur_un_fil, c.sur_un_fil) << c.nom;
  }
}

TEST_F(Ouverture, enregistrer_sous_ne_remplace_jamais_un_fichier_que_l_extension_ajoutee_designe) {
  // Where case does not count, "atelier.OSTREL" and "atelier.ostrel" are one file, and the cases
  // below could not tell the typed name from the corrected one.
  OSTREL_SI_POSSIBLE(casse, "les noms ne distinguent pas la casse");
  // The dialog asked about "atelier" as typed; "atelier.ostrel" is another team's planning.
  const std::string avant = lire_fichier(atelier);
  ecrire_fichier(avec_suffixe(atelier, ".verrou"), "marc@PC-2 (processus 7)");
  ouvrir_et_confirmer(bureau);
  // A folder that bears the final name blocks the save just as a file does.
  fs::create_directories(tmp / "equipe" / "dossier.ostrel");
  // None of the choices ends exactly in ".ostrel", so each final name differs from the one the
  // user saw in the dialog and already belongs to something else.
  const std::pair<fs::path, std::string> cas[] = {
      {tmp / "equipe" / "atelier", "atelier.ostrel"},
      {tmp / "equipe" / "atelier.txt", "atelier.ostrel"},
      {tmp / "equipe" / "atelier.OSTREL", "atelier.ostrel"},
      {tmp / "equipe" / "dossier", "dossier.ostrel"},
  };
  for (const auto& [choisi, existant] : cas) {
    dialogues.repondre(choisi);
    EXPECT_EQ(en_texte(appeler("enregistrer_sous", {{"contenu", "à moi"}, {"nomPropose", "a"}})),
              "erreur : enregistrement impossible : le fichier « " + existant +
                  " » existe déjà (choisissez-le avec son extension pour le remplacer)")
        << choisi;
    EXPECT_FALSE(fs::exists(choisi)) << choisi;
  }
  EXPECT_EQ(lire_fichier(atelier), avant);
  EXPECT_EQ(verrou_de(atelier), "marc@PC-2 (processus 7)") << "son verrou n'est pas pris";
  EXPECT_FALSE(fs::exists(avec_suffixe(atelier, ".sauvegardes")));
  // A refused save changes no state: bureau stays current, and no temporary file remains in the
  // other team's folder.
  EXPECT_EQ(courant(), bureau);
  EXPECT_EQ(temporaires_dans(tmp / "equipe"), std::vector<std::string>{});
  // Chosen with its extension, the dialog asked: it is replaced.
  dialogues.repondre(atelier);
  EXPECT_EQ(appeler("enregistrer_sous", {{"contenu", "à moi"}, {"nomPropose", "a"}}), Json("atelier.ostrel"));
  EXPECT_EQ(lire_fichier(atelier), "à moi");
}

TEST(EcrireAtomique, sans_remplacement_un_fichier_present_reste_entier) {
  DossierTemporaire tmp;
  const fs::path cible = tmp / "equipe.ostrel";
  ecrire_fichier(cible, "d'un autre");
  const auto ecrit = ecrire_atomique_code(cible, "à moi", Remplacement::interdit);
  ASSERT_FALSE(ecrit);
  // The error is the system's own code, so a caller can tell a name already taken from other
  // failures.
  EXPECT_EQ(ecrit.error(), EEXIST);
  EXPECT_EQ(lire_fichier(cible), "d'un autre");
  // The folder holds the old file alone, so the refused write also removed whatever it had
  // prepared.
  EXPECT_EQ(noms_dans(tmp.chemin()), std::vector<std::string>{"equipe.ostrel"});
  ASSERT_TRUE(ecrire_atomique_code(tmp / "neuf.ostrel", "à moi", Remplacement::interdit));
  EXPECT_EQ(lire_fichier(tmp / "neuf.ostrel"), "à moi");
}

TEST_F(Ouverture, un_planning_ouvert_par_un_lien_est_enregistre_dans_le_fichier_reel_avec_son_verrou_et_ses_copies) {
  OSTREL_SI_POSSIBLE(liens, "pas de liens symboliques");
  // A shortcut on the desktop to the team's planning, and one more link to that shortcut.
  const fs::path liens = tmp / "liens";
  fs::create_directories(liens);
  // A relative link is followed from the folder that holds it, so "../equipe" means the one beside
  // "liens". The second link leads to the first, which makes a chain of two.
  fs::create_symlink("../equipe/atelier.ostrel", liens / "raccourci.ostrel");
  fs::create_symlink("raccourci.ostrel", liens / "raccourci-2.ostrel");
  const std::string avant = lire_fichier(atelier);
  for (const char* lien : {"raccourci.ostrel", "raccourci-2.ostrel"}) {
    const auto fichier = ouvrir(liens / lien);
    ASSERT_TRUE(fichier) << fichier.error();
    EXPECT_EQ((*fichier)["nom"], "atelier.ostrel") << lien;
    // The path is resolved at opening, so the lock, the backup copies and the remembered path all
    // follow from the real file.
    EXPECT_EQ(en_attente(), fs::canonical(atelier)) << lien;
  }
  ecrire_fichier(avec_suffixe(atelier, ".verrou"), "marc@PC-2 (processus 7)");
  EXPECT_EQ(ouvrir(liens / "raccourci.ostrel")->at("verrou"), "marc@PC-2 (processus 7)")
      << "le verrou du vrai fichier avertit qui l'ouvre par un lien";
  // Three openings came before; this confirms the last, which replaced the others as the pending
  // one.
  ASSERT_TRUE(appeler("confirmer_ouverture", {{"demonstration", false}}));
  EXPECT_EQ(verrou_de(atelier), moi);
  EXPECT_EQ(lire_fichier(utilisateur() / "dernier_fichier.txt"), fs::canonical(atelier).string());

  EXPECT_EQ(appeler("enregistrer", {{"contenu", "nouveau"}, {"horodatage", "2025-03-05_14"}}), Json("atelier.ostrel"));
  EXPECT_EQ(lire_fichier(atelier), "nouveau");
  // The copy holds the text from before the save, under the planning's name followed by the
  // timestamp, in a folder beside the real file.
  EXPECT_EQ(lire_fichier(avec_suffixe(atelier, ".sauvegardes") / "atelier_2025-03-05_14.ostrel"), avant);
  EXPECT_TRUE(fs::is_symlink(liens / "raccourci.ostrel"));
  EXPECT_EQ(noms_dans(liens), (std::vector<std::string>{"raccourci-2.ostrel", "raccourci.ostrel"}))
      << "rien ne s'écrit à côté du lien";

  // Save as onto the link: the real file is replaced and becomes current.
  dialogues.repondre(liens / "raccourci-2.ostrel");
  EXPECT_EQ(appeler("enregistrer_sous", {{"contenu", "sous"}, {"nomPropose", "a"}}), Json("atelier.ostrel"));
  EXPECT_EQ(lire_fichier(atelier), "sous");
  EXPECT_EQ(courant(), fs::canonical(atelier));
  // Renaming a new file onto the link would have replaced the link itself. It is still a link, so
  // its target was found before writing.
  EXPECT_TRUE(fs::is_symlink(liens / "raccourci-2.ostrel"));
  EXPECT_EQ(noms_dans(liens), (std::vector<std::string>{"raccourci-2.ostrel", "raccourci.ostrel"}));
}

TEST_F(Ouverture, les_fichiers_recents_du_bureau_recoivent_chaque_planning_ouvert_ou_enregistre_sous_un_nom) {
  using Recent = std::pair<fs::path, std::string>;
  // The desktop's list of recent files must not grow on reading alone, only once the page has
  // confirmed.
  ASSERT_TRUE(ouvrir(atelier));
  EXPECT_TRUE(fenetre.recents.empty()) << "lu sans être confirmé : pas encore ouvert";
  ASSERT_TRUE(appeler("abandonner_ouverture"));
  EXPECT_TRUE(fenetre.recents.empty()) << "refusé par la page";
  ouvrir_et_confirmer(atelier);
  const fs::path demo = tmp / "programme" / "demonstration.ostrel";
  ecrire_fichier(demo, "{}");
  ASSERT_TRUE(ouvrir(demo));
  ASSERT_TRUE(appeler("confirmer_ouverture", {{"demonstration", true}}));
  const fs::path nouveau = tmp / "neuf.ostrel";
  dialogues.repondre(nouveau);
  ASSERT_TRUE(appeler("enregistrer_sous", {{"contenu", "{}"}, {"nomPropose", "Neuf"}}));
  ASSERT_TRUE(appeler("enregistrer", {{"contenu", "{}"}, {"horodatage", "2025-03-05_14"}}));
  // Five steps could have added an entry, and two did: confirming atelier and saving under the new
  // name. The order is that of the actions, and each path comes with the planning's MIME type.
  EXPECT_EQ(fenetre.recents, (std::vector<Recent>{{atelier, "application/x-ostrel"}, {nouveau, "application/x-ostrel"}}))
      << "une démonstration n'est pas un fichier de l'utilisateur ; un enregistrement ordinaire n'ajoute rien";
}
