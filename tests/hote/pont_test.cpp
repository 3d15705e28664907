/*
 * Sends raw JSON text to a Pont and checks the Resultat that comes back, success or refusal.
 * envoyer turns the callback reply of recevoir into a blocking call, so a test reads the same way
 * whether the command answers on this thread or on another. The table from pont_d_essai echoes the
 * arguments it receives and bumps a counter owned by the test, which shows both what reached a
 * command and whether one ran at all.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "pont.hpp"

using namespace ostrel;

namespace {

// A table like the real one: one command of each argument type, and one dialog command.
Pont pont_d_essai(std::atomic<int>& executions) {
  Pont pont;
  // Keeps a reference to the caller's counter, so the counter must be declared before the Pont and
  // outlive it. It is atomic because the dialog command increments it from another thread.
  // Returning the arguments unchanged lets a test compare what the command received.
  const auto compter = [&executions](const Json& a) -> Resultat {
    ++executions;
    return a;
  };
  pont.ajouter({"version", {}, false, compter});
  pont.ajouter({"plein_ecran", {{"actif", TypeArgument::booleen}}, false, compter});
  pont.ajouter({"enregistrer", {{"contenu", TypeArgument::texte}, {"horodatage", TypeArgument::texte}}, false, compter});
  pont.ajouter({"exporter_html_dossier", {{"pages", TypeArgument::pages}}, true, compter});
  return pont;
}

// There is no time limit: a message whose callback is not called hangs the test instead of failing
// it.
Resultat envoyer(const Pont& pont, const std::string& texte) {
  std::mutex verrou;
  std::condition_variable signal;
  std::optional<Resultat> reponse;
  pont.recevoir(texte, [&](Resultat r) {
    // Notifying while the lock is held keeps signal alive during the call: envoyer cannot return
    // and destroy its locals before it has taken verrou back.
    std::lock_guard garde(verrou);
    reponse = std::move(r);
    signal.notify_one();
  });
  // Locked only after recevoir returns, because a callback run on this thread would otherwise
  // block on a mutex it already holds. The predicate covers a reply that arrived before the wait,
  // and spurious wakeups.
  std::unique_lock attente(verrou);
  signal.wait(attente, [&] { return reponse.has_value(); });
  return *reponse;
}

}  // namespace

TEST(Pont, un_message_conforme_atteint_sa_commande_avec_ses_arguments) {
  std::atomic<int> executions = 0;
  const Pont pont = pont_d_essai(executions);
  // Leaving out the arguments member amounts to an empty object: both forms give the command {}.
  EXPECT_EQ(envoyer(pont, R"({"commande":"version"})"), Json::object());
  EXPECT_EQ(envoyer(pont, R"({"commande":"version","arguments":{}})"), Json::object());
  EXPECT_EQ(envoyer(pont, R"({"commande":"plein_ecran","arguments":{"actif":true}})"), Json({{"actif", true}}));
  const auto pages = envoyer(pont, R"({"commande":"exporter_html_dossier","arguments":{"pages":[{"nom":"a","contenu":"b"}]}})");
  ASSERT_TRUE(pages);
  EXPECT_EQ((*pages)["pages"][0]["contenu"], "b");
  EXPECT_EQ(executions, 4);
}

TEST(Pont, refuse_tout_message_non_conforme_avant_d_executer_la_commande) {
  struct Cas {
    const char* message;
    // Only a fragment of the error, so several cases with the same cause can share a short text;
    // the check is a search, not an equality.
    const char* texte_attendu;
  };
  const Cas cas[] = {
      {"", "JSON illisible"},
      {"{", "JSON illisible"},
      {"[1,2]", "objet {commande, arguments} attendu"},
      {"\"version\"", "objet {commande, arguments} attendu"},
      {"null", "objet {commande, arguments} attendu"},
      {R"({"arguments":{}})", "objet {commande, arguments} attendu"},
      {R"({"commande":12})", "objet {commande, arguments} attendu"},
      {R"({"commande":"version","autre":1})", "membre inattendu « autre »"},
      {R"({"commande":"effacer_tout"})", "commande inconnue : « effacer_tout »"},
      {R"({"commande":"version","arguments":[]})", "arguments de « version » : objet attendu"},
      {R"({"commande":"version","arguments":"x"})", "arguments de « version » : objet attendu"},
      {R"({"commande":"version","arguments":{"x":1}})", "argument inattendu pour « version » : « x »"},
      {R"({"commande":"plein_ecran","arguments":{}})", "argument manquant pour « plein_ecran » : « actif »"},
      {R"({"commande":"plein_ecran","arguments":{"actif":"vrai"}})", "« actif » de « plein_ecran » : booléen attendu"},
      {R"({"commande":"plein_ecran","arguments":{"actif":1}})", "booléen attendu"},
      {R"({"commande":"enregistrer","arguments":{"contenu":"x"}})", "argument manquant pour « enregistrer » : « horodatage »"},
      {R"({"commande":"enregistrer","arguments":{"contenu":null,"horodatage":"h"}})", "« contenu » de « enregistrer » : texte attendu"},
      {R"({"commande":"enregistrer","arguments":{"contenu":["x"],"horodatage":"h"}})", "texte attendu"},
      {R"({"commande":"exporter_html_dossier","arguments":{"pages":{}}})", "liste de pages"},
      {R"({"commande":"exporter_html_dossier","arguments":{"pages":[{"nom":"a"}]}})", "liste de pages"},
      {R"({"commande":"exporter_html_dossier","arguments":{"pages":[{"nom":"a","contenu":"b","x":1}]}})", "liste de pages"},
      {R"({"commande":"exporter_html_dossier","arguments":{"pages":[{"nom":"a","contenu":3}]}})", "liste de pages"},
      {R"({"commande":"exporter_html_dossier","arguments":{"pages":[{"nom":"a","contenu":"b"},7]}})", "liste de pages"},
      // A member written twice would silently be read as one of its values.
      {R"({"commande":"exporter_html_dossier","arguments":{"pages":[{"nom":"a","nom":"b","contenu":"c"}]}})", "membre en double « nom »"},
      {R"({"commande":"exporter_html_dossier","arguments":{"pages":[{"nom":"a","contenu":"b","contenu":"c"}]}})", "membre en double « contenu »"},
      {R"({"commande":"plein_ecran","arguments":{"actif":true,"actif":false}})", "membre en double « actif »"},
      {R"({"commande":"version","commande":"version"})", "membre en double « commande »"},
      {R"({"commande":"version","arguments":{},"arguments":{}})", "membre en double « arguments »"},
  };
  std::atomic<int> executions = 0;
  const Pont pont = pont_d_essai(executions);
  for (const auto& c : cas) {
    const auto r = envoyer(pont, c.message);
    ASSERT_FALSE(r) << c.message;
    EXPECT_NE(r.error().find(c.texte_attendu), std::string::npos) << c.message << " → " << r.error();
  }
  EXPECT_EQ(executions, 0);
}

TEST(Pont, un_refus_cite_au_plus_80_caracteres_de_ce_qu_il_a_recu) {
  // A 19 MiB member name once made a 19-million-character status line.
  std::string long_;
  // Each pair is two characters but 6 bytes in UTF-8 and 3 units in UTF-16. The 40 pairs expected
  // below are therefore 80 characters, 240 bytes; a cut counted in bytes or UTF-16 units would
  // give another text.
  for (int i = 0; i < 5000; ++i) long_ += "é𝐀";
  std::string cite;
  for (int i = 0; i < 40; ++i) cite += "é𝐀";
  cite += "…";
  const std::pair<std::string, std::string> cas[] = {
      {R"({"commande":")" + long_ + R"("})", "commande inconnue : « " + cite + " »"},
      {R"({"commande":"version",")" + long_ + R"(":1})", "message mal formé : membre inattendu « " + cite + " »"},
      {R"({"commande":"version","arguments":{")" + long_ + R"(":1}})",
       "argument inattendu pour « version » : « " + cite + " »"},
      {R"({"commande":"version","arguments":{")" + long_ + R"(":1,")" + long_ + R"(":2}})",
       "message mal formé : membre en double « " + cite + " »"},
      {R"({"commande":")" + std::string(19u << 20, 'x') + R"("})",
       "commande inconnue : « " + std::string(80, 'x') + "… »"},
      {R"({"commande":"version\u0000"})", "commande inconnue : « version\uFFFD »"},
      {R"({"commande":"version","arguments":{"\u0000":1}})", "argument inattendu pour « version » : « \uFFFD »"},
  };
  std::atomic<int> executions = 0;
  const Pont pont = pont_d_essai(executions);
  for (const auto& [message, attendu] : cas) {
    const auto r = envoyer(pont, message);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), attendu);
  }
  EXPECT_EQ(executions, 0);
}

TEST(Pont, une_chaine_de_50_mo_recoit_une_reponse_et_non_un_plantage) {
  std::atomic<int> executions = 0;
  const Pont pont = pont_d_essai(executions);
  const std::string gros(50u << 20, 'x');
  const auto refuse = envoyer(pont, R"({"commande":"version","arguments":{"x":")" + gros + "\"}}");
  ASSERT_FALSE(refuse);
  EXPECT_NE(refuse.error().find("argument inattendu"), std::string::npos);
  // The text ends inside the string, with no closing quote or brace, so the whole 50 MiB is read
  // before the end shows. Only the refusal is checked, not its wording.
  const auto tronque = envoyer(pont, R"({"commande":"enregistrer","arguments":{"contenu":")" + gros);
  ASSERT_FALSE(tronque);
  const auto accepte = envoyer(pont, R"({"commande":"enregistrer","arguments":{"horodatage":"h","contenu":")" + gros + "\"}}");
  ASSERT_TRUE(accepte);
  EXPECT_EQ((*accepte)["contenu"].get_ref<const std::string&>().size(), gros.size());
}

TEST(Pont, une_commande_qui_leve_une_exception_repond_par_un_message) {
  Pont pont;
  // The two entries differ only in name and dialog flag. An exception that left a std::thread
  // function would end the process, so it has to become a reply on both paths.
  pont.ajouter({"casse", {}, false, [](const Json&) -> Resultat { throw std::runtime_error("boum"); }});
  pont.ajouter({"casse_dialogue", {}, true, [](const Json&) -> Resultat { throw std::runtime_error("boum"); }});
  for (const char* nom : {"casse", "casse_dialogue"}) {
    const auto r = envoyer(pont, std::string(R"({"commande":")") + nom + "\"}");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "erreur interne : boum");
  }
}

TEST(Pont, une_commande_de_dialogue_repond_depuis_un_autre_fil) {
  Pont pont;
  // A thread id has no JSON form, so its hash travels as the result and is compared with the hash
  // of the waiting thread.
  pont.ajouter({"ouvrir", {}, true, [](const Json&) -> Resultat { return std::hash<std::thread::id>{}(std::this_thread::get_id()); }});
  const auto r = envoyer(pont, R"({"commande":"ouvrir"})");
  ASSERT_TRUE(r);
  EXPECT_NE(r->get<std::size_t>(), std::hash<std::thread::id>{}(std::this_thread::get_id()));
}
