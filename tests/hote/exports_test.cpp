// Export pages, the folder of pages, CSV files both ways, and the workstation preferences.
#include <glib.h>

#include "banc_fichiers.hpp"
#include "exports.hpp"
#include "fichiers.hpp"
#include "preferences.hpp"

using namespace ostrel;
using namespace ostrel::essai;

namespace {

// Fixture of the command tests: a test prepares the dialog's answer with dialogues.repondre, calls
// a command by name, then looks at `sortie`, at the dialogs recorded and at the folder remembered
// for exports. A call expected to be refused before its dialog gets no answer prepared.
class Exports : public BancFichiers {
 protected:
  Exports() { fs::create_directories(sortie); }
  std::string dossier_retenu() { return lire_fichier(utilisateur() / "dossier_exports.txt"); }
  // The content repeats the proposed name, so a test can tell which page ended up in a file after
  // the names were cleaned and numbered: `Léa` gives `<p>Léa</p>`.
  Json pages(const std::vector<std::string>& noms) {
    Json liste = Json::array();
    for (const auto& nom : noms) liste.push_back({{"nom", nom}, {"contenu", "<p>" + nom + "</p>"}});
    return liste;
  }
  // Initialised before the constructor's body runs, which is why the folder can be created there.
  const fs::path sortie = tmp / "exports";
};

}  // namespace

TEST(NomsDesPages, un_meme_nom_dans_n_importe_quelle_casse_recoit_un_numero) {
  // Names are cleaned first, then compared without regard to case with those before them, and the
  // case given is kept. `Jean/Paul` and `Jean Paul` both clean to `Jean Paul`, so the second
  // becomes `Jean Paul (2)`. Without the number, a file system that ignores case would let
  // `léa.html` overwrite `Léa.html`. The Greek row needs Unicode case rules, since its capital is
  // not an ASCII letter.
  const std::pair<std::vector<std::string>, std::vector<std::string>> cas[] = {
      {{"Léa", "léa", "LÉA"}, {"Léa.html", "léa (2).html", "LÉA (3).html"}},
      {{"", "?!"}, {"planning.html", "planning (2).html"}},
      {{"a", "A", "a"}, {"a.html", "A (2).html", "a (3).html"}},
      {{"a (2)", "a"}, {"a  2.html", "a.html"}},  // parentheses are not kept in a proposed name
      {{"Marc", "Jean/Paul", "Jean Paul"}, {"Marc.html", "Jean Paul.html", "Jean Paul (2).html"}},
      {{"Ὀδυσσεύς", "ὀδυσσεύς"}, {"Ὀδυσσεύς.html", "ὀδυσσεύς (2).html"}},
  };
  for (const auto& [proposes, attendus] : cas) EXPECT_EQ(noms_des_pages(proposes), attendus) << proposes[0];
}

TEST_F(Exports, exporter_html_demande_ou_ecrire_impose_l_extension_et_retient_le_dossier) {
  const std::pair<std::string, std::string> choisis[] = {
      {"plan.html", "plan.html"}, {"plan", "plan.html"}, {"plan.HTML", "plan.html"}, {"plan.htm", "plan.html"}};
  for (const auto& [choisi, ecrit] : choisis) {
    // The four choices all end as `plan.html`. Were the file of the previous row still there,
    // `plan` would be refused, because an added extension may not lead to an existing file.
    fs::remove_all(sortie);
    fs::create_directories(sortie);
    dialogues.repondre(sortie / choisi);
    EXPECT_EQ(appeler("exporter_html", {{"contenu", "<html>é</html>"}, {"nomPropose", "Équipe : mars"}}), Json(ecrit));
    EXPECT_EQ(noms_dans(sortie), std::vector<std::string>{ecrit});
    EXPECT_EQ(lire_fichier(sortie / ecrit), "<html>é</html>");
  }
  const auto& d = dialogues.demandes.front();
  EXPECT_EQ(d.sorte, plateforme::SorteDialogue::enregistrer_fichier);
  EXPECT_EQ(d.titre, "Exporter le planning en page HTML");
  // The colon of `Équipe : mars` becomes a space between the two already there, hence three
  // spaces, and the extension is added to the cleaned name.
  EXPECT_EQ(d.nom_propose, "Équipe   mars.html");
  ASSERT_EQ(d.filtres.size(), 1u);
  EXPECT_EQ(d.filtres[0].nom, "Page HTML");
  EXPECT_EQ(d.filtres[0].extensions, std::vector<std::string>{"html"});
  // The first dialog opened before any export folder was remembered, so it started from the
  // program's folder; the last one, checked below, started from `sortie`.
  EXPECT_EQ(d.dossier_depart, tmp / "programme");
  EXPECT_EQ(dossier_retenu(), sortie.string());
  EXPECT_EQ(dialogues.demandes.back().dossier_depart, sortie) << "l'export suivant part du dossier retenu";
  EXPECT_FALSE(fs::exists(utilisateur() / "dossier_plannings.txt")) << "les plannings gardent leur propre dossier";
}

TEST_F(Exports, exporter_html_annule_ou_trop_grand_n_ecrit_rien) {
  dialogues.repondre(std::nullopt);
  // Cancelling is not an error: the command succeeds with null, which lets the page tell it from a
  // refusal.
  EXPECT_EQ(appeler("exporter_html", {{"contenu", "x"}, {"nomPropose", "a"}}), Json(nullptr));
  EXPECT_EQ(appeler("exporter_html", {{"contenu", std::string(LIMITE_PAGE_HTML + 1, 'x')}, {"nomPropose", "a"}}).error(),
            "export trop volumineux");
  EXPECT_EQ(dialogues.demandes.size(), 1u) << "le refus de taille vient avant le dialogue";
  EXPECT_TRUE(noms_dans(sortie).empty());
  EXPECT_FALSE(fs::exists(utilisateur() / "dossier_exports.txt"));
}

TEST_F(Exports, exporter_html_dossier_ecrit_une_page_par_personne_et_rend_le_nom_du_dossier) {
  ecrire_fichier(sortie / "Léa.html", "ancienne page");
  dialogues.repondre(sortie);
  // The five names fall into two groups: three spellings of `Léa`, and two names with nothing left
  // after cleaning, which both become `planning`. The answer holds the name of the chosen folder,
  // without its path, and the number of pages written.
  EXPECT_EQ(appeler("exporter_html_dossier", {{"pages", pages({"Léa", "léa", "LÉA", "", "%%"})}}),
            Json::array({"exports", 5}));
  // The expected list is in byte order: É is C3 89 and é is C3 A9, so `LÉA` comes before `Léa`,
  // and the space in `planning (2)` (20) comes before the dot (2E).
  EXPECT_EQ(noms_dans(sortie), (std::vector<std::string>{"LÉA (3).html", "Léa.html", "léa (2).html", "planning (2).html",
                                                         "planning.html"}));
  EXPECT_EQ(lire_fichier(sortie / "Léa.html"), "<p>Léa</p>") << "un fichier déjà là est remplacé";
  EXPECT_EQ(lire_fichier(sortie / "LÉA (3).html"), "<p>LÉA</p>");
  // `%%` was the fifth page and the second to become `planning`, so its content must be under the
  // number 2: pages and computed names stay paired by position.
  EXPECT_EQ(lire_fichier(sortie / "planning (2).html"), "<p>%%</p>");
  const auto& d = dialogues.demandes.back();
  EXPECT_EQ(d.sorte, plateforme::SorteDialogue::choisir_dossier);
  EXPECT_EQ(d.titre, "Dossier où écrire une page par personne");
  EXPECT_TRUE(d.filtres.empty());
  EXPECT_EQ(dossier_retenu(), sortie.string());
}

TEST_F(Exports, le_nombre_de_pages_va_de_1_a_60_et_chaque_page_a_sa_limite) {
  EXPECT_EQ(appeler("exporter_html_dossier", {{"pages", Json::array()}}).error(), "nombre de pages inattendu");
  std::vector<std::string> noms;
  // Counts from 0 to 60, which makes 61 names, one too many; the pop_back further down brings the
  // same list to the 60 allowed.
  for (int i = 0; i < 61; ++i) noms.push_back("p" + std::to_string(i));
  EXPECT_EQ(appeler("exporter_html_dossier", {{"pages", pages(noms)}}).error(), "nombre de pages inattendu");
  Json grande = pages({"a", "b"});
  // The first page is within the limit and the second is one byte over, so checking the first page
  // alone would let this export through.
  grande[1]["contenu"] = std::string(LIMITE_PAGE_HTML + 1, 'x');
  EXPECT_EQ(appeler("exporter_html_dossier", {{"pages", grande}}).error(), "export trop volumineux");
  EXPECT_TRUE(dialogues.demandes.empty()) << "aucun dialogue pour un refus";
  noms.pop_back();
  dialogues.repondre(sortie);
  EXPECT_EQ(appeler("exporter_html_dossier", {{"pages", pages(noms)}}), Json::array({"exports", 60}));
  EXPECT_EQ(noms_dans(sortie).size(), 60u);
  dialogues.repondre(std::nullopt);
  EXPECT_EQ(appeler("exporter_html_dossier", {{"pages", pages({"a"})}}), Json(nullptr));
}

TEST_F(Exports, une_page_impossible_a_ecrire_arrete_l_export_et_garde_les_precedentes) {
  fs::create_directories(sortie / "Marc.html" / "occupé");  // a folder in the way: the rename fails
  dialogues.repondre(sortie);
  // The pages are written in the order given: Léa succeeds, Marc meets the folder, and Zoé is not
  // attempted.
  const auto r = appeler("exporter_html_dossier", {{"pages", pages({"Léa", "Marc", "Zoé"})}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "export impossible (Marc.html) : Is a directory");
  EXPECT_EQ(lire_fichier(sortie / "Léa.html"), "<p>Léa</p>");
  EXPECT_TRUE(fs::exists(sortie / "Marc.html" / "occupé"));
  EXPECT_FALSE(fs::exists(sortie / "Zoé.html"));
  // The content meant for `Marc.html` had gone to a temporary file first; the failed rename must
  // not leave it behind.
  EXPECT_EQ(temporaires_dans(sortie), std::vector<std::string>{});
  // An export stopped halfway does not have its folder remembered, even though one page was
  // written there.
  EXPECT_FALSE(fs::exists(utilisateur() / "dossier_exports.txt"));
}

TEST_F(Exports, exporter_csv_ecrit_le_texte_tel_quel_jusqu_a_8_mio) {
  // Starts with the UTF-8 byte-order mark and ends its lines with CR LF; both must reach the file
  // unchanged.
  const std::string csv = "\xEF\xBB\xBFtitre;projet\r\nÉtude;Atelier\r\n";
  dialogues.repondre(sortie / "taches");
  EXPECT_EQ(appeler("exporter_csv", {{"contenu", csv}, {"nomPropose", "Tâches"}}), Json("taches.csv"));
  EXPECT_EQ(lire_fichier(sortie / "taches.csv"), csv);
  const auto& d = dialogues.demandes.back();
  EXPECT_EQ(d.titre, "Enregistrer le fichier CSV");
  EXPECT_EQ(d.nom_propose, "Tâches.csv");
  EXPECT_EQ(d.filtres[0].nom, "Fichier CSV (Excel, LibreOffice)");
  EXPECT_EQ(d.filtres[0].extensions, std::vector<std::string>{"csv"});
  EXPECT_EQ(dossier_retenu(), sortie.string());

  dialogues.repondre(sortie / "juste.csv");
  // Exactly the limit is accepted and one byte more is refused. The second call has no dialog
  // answer prepared, since the size is checked first.
  EXPECT_EQ(appeler("exporter_csv", {{"contenu", std::string(LIMITE_CSV_ECRIT, 'x')}, {"nomPropose", "a"}}),
            Json("juste.csv"));
  EXPECT_EQ(fs::file_size(sortie / "juste.csv"), LIMITE_CSV_ECRIT);
  EXPECT_EQ(appeler("exporter_csv", {{"contenu", std::string(LIMITE_CSV_ECRIT + 1, 'x')}, {"nomPropose", "a"}}).error(),
            "fichier CSV trop volumineux");
}

TEST_F(Exports, exporter_csv_qui_echoue_le_dit_comme_un_enregistrement) {
  // A folder that is not empty stands under the final name, so the write cannot finish. The prefix
  // of the message differs from the one `exporter_html` uses.
  fs::create_directories(sortie / "taches.csv" / "occupé");
  dialogues.repondre(sortie / "taches.csv");
  EXPECT_EQ(appeler("exporter_csv", {{"contenu", "a;b"}, {"nomPropose", "a"}}).error(),
            "enregistrement impossible : Is a directory");
}

TEST(DecoderCsv, windows_1252_suit_la_table_du_web_octet_par_octet) {
  for (int b = 0; b < 256; ++b) {
    const std::string octet(1, static_cast<char>(b));
    // 0xFF alone is never UTF-8; the "x" in front keeps 0xFE 0xFF from being UTF-16's mark.
    const std::string texte = decoder_csv("x" + octet + "\xFF");
    // Outside 80 to 9F, Windows-1252 gives a byte the character of the same number: E9 is U+00E9,
    // é. The byte itself is then the expected value.
    gunichar attendu = static_cast<gunichar>(b);
    if (b >= 0x80 && b <= 0x9F) {
      // The five bytes the code page leaves out stand for the control of the same value.
      if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) {
        attendu = static_cast<gunichar>(b);
      } else {
        gsize lus = 0, ecrits = 0;
        // For the other 27 bytes of this range GLib's converter serves as a reference independent
        // of the decoder: 80 must give U+20AC, the euro sign.
        char* utf8 = g_convert(octet.data(), 1, "UTF-8", "WINDOWS-1252", &lus, &ecrits, nullptr);
        ASSERT_NE(utf8, nullptr) << b;
        attendu = g_utf8_get_char(utf8);
        g_free(utf8);
      }
    }
    char utf8[6];
    // g_unichar_to_utf8 writes no terminator and returns the length, so the string is built from
    // that length. It also keeps the NUL of byte 0, which a C string would lose.
    const std::string caractere(utf8, static_cast<std::size_t>(g_unichar_to_utf8(attendu, utf8)));
    EXPECT_EQ(texte, "x" + caractere + "ÿ") << "octet " << b;
  }
  EXPECT_EQ(decoder_csv("\x80"), "€");
  EXPECT_EQ(decoder_csv("caf\xE9;\x9C" "uvre"), "café;œuvre");
  // The literals are split after BF because `c`, `a` and `f` are hexadecimal digits and would be
  // read as part of the escape.
  EXPECT_EQ(decoder_csv("\xEF\xBB\xBF" "café"), "\xEF\xBB\xBF" "café") << "l'UTF-8 reste tel quel";
}

// UTF-16 bytes of a text given as UTF-16 code units, after the byte-order mark of the order.
std::string en_utf16(std::u16string_view unites, bool petit_boutiste) {
  std::string octets = petit_boutiste ? "\xFF\xFE" : "\xFE\xFF";
  for (const char16_t u : unites) {
    const char fort = static_cast<char>(u >> 8), faible = static_cast<char>(u & 0xFF);
    // The braces make a string of exactly two characters, zero bytes included: `T` (0054) gives 54
    // 00 in little-endian order and 00 54 in big-endian order.
    octets += petit_boutiste ? std::string{faible, fort} : std::string{fort, faible};
  }
  return octets;
}

TEST(DecoderCsv, l_utf16_d_un_tableur_se_lit_dans_les_deux_ordres_avec_sa_marque) {
  // The UTF-16 mark comes out as the UTF-8 one, EF BB BF, whatever the order read. The emoji takes
  // two UTF-16 units, D83D DE42, which must be joined into one character of four UTF-8 bytes.
  const std::string attendu = "\xEF\xBB\xBF" "Titre\tÉchéance\r\nCâbler 🙂\t30/12/26\r\n";
  for (const bool petit : {true, false}) {
    EXPECT_EQ(decoder_csv(en_utf16(u"Titre\tÉchéance\r\nCâbler 🙂\t30/12/26\r\n", petit)), attendu) << petit;
    // A surrogate left alone and an odd last byte become U+FFFD; nothing else is lost.
    EXPECT_EQ(decoder_csv(en_utf16(u"a\xD83D" "b\xDE42", petit)), "\xEF\xBB\xBF" "a\uFFFDb\uFFFD") << petit;
    // The text ends on the first half of a pair: with no unit after it to look at, that half still
    // gives one U+FFFD.
    EXPECT_EQ(decoder_csv(en_utf16(u"a\xD83D", petit)), "\xEF\xBB\xBF" "a\uFFFD") << petit;
    EXPECT_EQ(decoder_csv(en_utf16(u"ab", petit) + "x"), "\xEF\xBB\xBF" "ab\uFFFD") << petit;
    EXPECT_EQ(decoder_csv(en_utf16(u"", petit)), "\xEF\xBB\xBF") << petit;
  }
  // Without its mark, UTF-16 is not recognised: the bytes are read as before.
  EXPECT_EQ(decoder_csv(std::string("T\0i", 3)), std::string("T\0i", 3));
}

TEST_F(Exports, importer_csv_lit_le_fichier_choisi_et_retient_son_dossier) {
  // FB, E9 and 80 do not form valid UTF-8 where they stand, so the file is read as Windows-1252,
  // where they are û, é and €.
  ecrire_fichier(sortie / "taches.csv", "titre;co\xFBt\r\nR\xE9union;10\x80\r\n");
  dialogues.repondre(sortie / "taches.csv");
  EXPECT_EQ(appeler("importer_csv"), Json({{"nom", "taches.csv"}, {"contenu", "titre;coût\r\nRéunion;10€\r\n"}}));
  const auto& d = dialogues.demandes.back();
  EXPECT_EQ(d.sorte, plateforme::SorteDialogue::ouvrir_fichier);
  EXPECT_EQ(d.titre, "Importer des tâches depuis un fichier CSV");
  EXPECT_EQ(d.filtres[0].nom, "Fichier CSV");
  EXPECT_EQ(d.filtres[0].extensions, (std::vector<std::string>{"csv", "txt"}));
  EXPECT_EQ(dossier_retenu(), sortie.string());

  // A file that is already UTF-8 keeps its mark in the content handed to the page.
  ecrire_fichier(sortie / "bom.csv", "\xEF\xBB\xBFtitre\r\n");
  dialogues.repondre(sortie / "bom.csv");
  EXPECT_EQ(appeler("importer_csv").value()["contenu"], "\xEF\xBB\xBFtitre\r\n");
  dialogues.repondre(std::nullopt);
  EXPECT_EQ(appeler("importer_csv"), Json(nullptr));
}

TEST_F(Exports, importer_csv_lit_le_texte_unicode_qu_enregistre_libreoffice) {
  // Saved by LibreOffice Calc as "Unicode text" (tests/fixtures/tableur/, outils/tableur.js).
  const auto fixture = fs::path(OSTREL_RACINE_INTERFACE).parent_path() / "tests/fixtures/tableur/atelier-fr_FR-tabulation-utf16.txt";
  const std::string octets = lire_fichier(fixture);
  // Checked first because the conversion below skips two bytes, which must be the little-endian
  // mark.
  ASSERT_TRUE(octets.starts_with("\xFF\xFE"));
  gsize lus = 0, ecrits = 0;
  // The expected text comes from GLib and not from decoder_csv, so the two can disagree. The order
  // is named in the encoding since the mark is skipped, and the UTF-8 mark is put in front
  // afterwards, as the decoder does.
  char* utf8 = g_convert(octets.data() + 2, static_cast<gssize>(octets.size() - 2), "UTF-8", "UTF-16LE", &lus, &ecrits, nullptr);
  ASSERT_NE(utf8, nullptr);
  const std::string attendu = "\xEF\xBB\xBF" + std::string(utf8, ecrits);
  g_free(utf8);
  ecrire_fichier(sortie / "taches.txt", octets);
  dialogues.repondre(sortie / "taches.txt");
  const std::string contenu = appeler("importer_csv").value()["contenu"].get<std::string>();
  EXPECT_EQ(contenu, attendu);
  EXPECT_TRUE(contenu.starts_with("\xEF\xBB\xBF\"Réf\"\t\"Projet\"\t\"Titre\"\t")) << contenu.substr(0, 60);
  EXPECT_NE(contenu.find("🙂"), std::string::npos);
}

TEST_F(Exports, importer_csv_prefixe_les_messages_de_lecture) {
  ecrire_fichier(sortie / "gros.csv", "");
  // Gives the file its size without writing the content. The message rounds down: 3,000,000 / 1024
  // is 2929.7, shown as 2929 Ko.
  fs::resize_file(sortie / "gros.csv", 3'000'000);
  dialogues.repondre(sortie / "gros.csv");
  EXPECT_EQ(appeler("importer_csv").error(), "lecture impossible : fichier trop volumineux (2929 Ko, maximum 2048 Ko)");
  ecrire_fichier(sortie / "juste.csv", std::string(LIMITE_CSV_LU, 'a'));
  dialogues.repondre(sortie / "juste.csv");
  EXPECT_TRUE(appeler("importer_csv"));
  dialogues.repondre(sortie / "absent.csv");
  // The words appear twice because the reader's own message already begins with them and the
  // command puts its prefix in front.
  EXPECT_EQ(appeler("importer_csv").error(), "lecture impossible : lecture impossible : No such file or directory");
}

// ── Preferences ──

TEST(ObjetJson, un_seul_objet_entoure_au_plus_d_espaces_json) {
  for (const char* oui : {"{}", " \n\t{\"langue\":\"fr\"}\r\n", "{\"a\":[1,{\"b\":null}]}"})
    EXPECT_TRUE(objet_json(oui)) << oui;
  // JSON allows only space, tab, line feed and carriage return around a value, so a vertical tab
  // or a byte-order mark in front is refused, and so is a comma before the closing brace.
  for (const char* non : {"", "[]", "null", "\"{}\"", "{} {}", "{}x", "{", "\xEF\xBB\xBF{}", "\v{}", "{\"a\":1,}"})
    EXPECT_FALSE(objet_json(non)) << non;
  // A raw NUL is never JSON, not even as the end of the text.
  using namespace std::string_view_literals;
  // The `sv` suffix keeps the whole length. As a plain C string, the first text would stop at its
  // NUL, look like `{}` and be accepted.
  for (const auto non : {"{}\0"sv, "{}\0 et la suite"sv, "{\"a\":1}\0{\"b\":2}"sv})
    EXPECT_FALSE(objet_json(non)) << non.substr(0, non.find('\0'));
}

TEST_F(Exports, lire_preferences_rend_le_texte_stocke_ou_un_objet_vide) {
  const fs::path fichier = utilisateur() / "affichage.json";
  EXPECT_EQ(appeler("lire_preferences"), Json("{}")) << "pas de fichier";
  // A valid text comes back byte for byte, outer spaces included; anything else reads as `{}`. In
  // the last two rows the text around the x's takes 8 bytes, so LIMITE_PREFERENCES - 8 of them
  // reach the limit exactly and - 7 pass it by one.
  const std::pair<std::string, std::string> cas[] = {
      {"  {\"echelle\": \"semaine\"}\n", "  {\"echelle\": \"semaine\"}\n"},
      {"[1, 2]", "{}"},
      {"null", "{}"},
      {"{\"a\": 1} trailing", "{}"},
      {std::string("{\"a\": 1}\0x", 10), "{}"},
      {"{\"nom\": \"\xE9\"}", "{}"},
      {"{\"x\":\"" + std::string(LIMITE_PREFERENCES - 7, 'x') + "\"}", "{}"},  // one byte too many
      {"{\"x\":\"" + std::string(LIMITE_PREFERENCES - 8, 'x') + "\"}", "{\"x\":\"" + std::string(LIMITE_PREFERENCES - 8, 'x') + "\"}"},
  };
  for (const auto& [stocke, rendu] : cas) {
    ecrire_fichier(fichier, stocke);
    EXPECT_EQ(appeler("lire_preferences"), Json(rendu)) << stocke.substr(0, 40);
  }
}

TEST_F(Exports, ecrire_preferences_garde_le_texte_et_refuse_ce_qui_n_est_pas_un_objet) {
  EXPECT_EQ(appeler("ecrire_preferences", {{"contenu", "{\"langue\": \"en\"}"}}), Json(nullptr));
  EXPECT_EQ(lire_fichier(utilisateur() / "affichage.json"), "{\"langue\": \"en\"}");
  EXPECT_EQ(appeler("ecrire_preferences", {{"contenu", "[]"}}).error(), "préférences : objet JSON attendu");
  EXPECT_EQ(appeler("ecrire_preferences", {{"contenu", "null"}}).error(), "préférences : objet JSON attendu");
  // The explicit length carries the text past its NUL; cut there, it would be `{}` and would be
  // stored.
  EXPECT_EQ(appeler("ecrire_preferences", {{"contenu", std::string("{}\0[]", 4)}}).error(),
            "préférences : objet JSON attendu");
  const std::string juste = "{\"x\":\"" + std::string(LIMITE_PREFERENCES - 8, 'x') + "\"}";
  ASSERT_EQ(juste.size(), LIMITE_PREFERENCES);
  EXPECT_EQ(appeler("ecrire_preferences", {{"contenu", juste}}), Json(nullptr));
  // The added space would still be valid JSON, so the size alone causes this refusal.
  EXPECT_EQ(appeler("ecrire_preferences", {{"contenu", juste + " "}}).error(), "préférences trop volumineuses");
  // The refused text has not touched the file: the last accepted one is still there.
  EXPECT_EQ(lire_fichier(utilisateur() / "affichage.json"), juste);
  EXPECT_EQ(temporaires_dans(utilisateur()), std::vector<std::string>{});
}

TEST_F(Exports, un_dossier_par_utilisateur_impossible_donne_l_erreur_du_systeme_seule) {
  // With a plain file under this name the per-user folder cannot be created. Writing reports the
  // system's error without a prefix, while reading treats it like missing preferences.
  ecrire_fichier(tmp / "config", "un fichier à la place du dossier");
  EXPECT_EQ(appeler("ecrire_preferences", {{"contenu", "{}"}}).error(), "Not a directory");
  EXPECT_EQ(appeler("lire_preferences"), Json("{}"));
}

TEST_F(Exports, un_export_ne_remplace_jamais_un_fichier_que_l_extension_ajoutee_designe) {
  struct Cas {
    const char* commande;
    const char* choisi;
    const char* existant;
    const char* prefixe;
  };
  // In these rows the extension is added or changed after the choice, so the dialog asked about a
  // name other than the one to be written. Choosing `equipe` leads to `equipe.html`, which the
  // user never agreed to replace.
  const Cas cas[] = {
      {"exporter_html", "equipe", "equipe.html", "export impossible : "},
      {"exporter_html", "equipe.htm", "equipe.html", "export impossible : "},
      {"exporter_csv", "taches", "taches.csv", "enregistrement impossible : "},
      {"exporter_csv", "taches.CSV", "taches.csv", "enregistrement impossible : "},
  };
  for (const auto& c : cas) {
    ecrire_fichier(sortie / c.existant, "d'un autre");
    dialogues.repondre(sortie / c.choisi);
    EXPECT_EQ(en_texte(appeler(c.commande, {{"contenu", "à moi"}, {"nomPropose", "a"}})),
              "erreur : " + std::string(c.prefixe) + "le fichier « " + c.existant +
                  " » existe déjà (choisissez-le avec son extension pour le remplacer)")
        << c.commande << " " << c.choisi;
    EXPECT_EQ(lire_fichier(sortie / c.existant), "d'un autre") << c.choisi;
    // Chosen with its extension, the dialog asked: it is replaced.
    dialogues.repondre(sortie / c.existant);
    EXPECT_EQ(appeler(c.commande, {{"contenu", "à moi"}, {"nomPropose", "a"}}), Json(c.existant));
    EXPECT_EQ(lire_fichier(sortie / c.existant), "à moi");
    // Two rows share `equipe.html` and two share `taches.csv`; the file is removed so that the
    // next row starts from the one it writes itself.
    ASSERT_EQ(retirer(sortie / c.existant), 0);
  }
  EXPECT_EQ(temporaires_dans(sortie), std::vector<std::string>{});
}

TEST_F(Exports, des_noms_de_lettres_sur_quatre_octets_donnent_des_pages_qui_s_ecrivent) {
  // 70 such letters would make a 280-byte name, past the 255 bytes a file name may hold.
  std::string mathematique, han;
  for (int i = 0; i < 70; ++i) mathematique += "𝐀", han += "𠀀";
  dialogues.repondre(sortie);
  // The first and third names are the same, so the third page takes the number 2, while the second
  // name is different and takes none.
  const auto r = appeler("exporter_html_dossier", {{"pages", pages({mathematique, han, mathematique})}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)[1], 3);
  const auto noms = noms_dans(sortie);
  ASSERT_EQ(noms.size(), 3u);
  for (const auto& nom : noms) {
    // nom_sur keeps at most 200 bytes, here 50 letters of four bytes; ` (2).html` adds 9, so the
    // longest name is 209 bytes.
    EXPECT_LE(nom.size(), 255u) << nom;
    EXPECT_TRUE(g_utf8_validate(nom.data(), static_cast<gssize>(nom.size()), nullptr)) << "coupé entre deux lettres";
  }
  // The number is added after the cut. Were it added before, the cut would remove it and the two
  // equal names would end in the same file.
  EXPECT_EQ(lire_fichier(sortie / (nom_sur(mathematique) + " (2).html")), "<p>" + mathematique + "</p>");
}
