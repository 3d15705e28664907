// What the window does with the page's message texts once read: one JSON text each, the
// pieces of a long text put back in front of the rest of their argument, and every malformed
// shape refused with a short message, spoiling the call it belonged to and nothing more.
#include <gtest/gtest.h>

#include "messages.hpp"

using namespace ostrel;

namespace {

// Feeds message texts to an AssemblageMessages and compares its answers as short strings: a
// refusal, a piece kept for later, or the whole call. The assembler holds state between texts, so
// the order of calls matters: pieces first, then the call that receives them. Each test ends with
// a plain call to show that nothing was left behind.
std::string en_texte(const std::expected<std::optional<Json>, std::string>& r) {
  if (!r) return "refus : " + r.error();
  return *r ? (**r).dump() : "morceau";
}

}  // namespace

TEST(Messages, un_texte_long_arrive_en_morceaux_et_l_appel_suivant_le_recoit_entier) {
  AssemblageMessages a;
  // The length is that of the whole text in characters, the same in each piece: 6 for "début ", 3
  // for "du " and 5 for "texte" make 14. In UTF-8 bytes it would be 15.
  EXPECT_EQ(en_texte(a.recevoir(R"({"morceau":"début ","argument":"contenu","longueur":14})")), "morceau");
  EXPECT_EQ(en_texte(a.recevoir(R"({"morceau":"du ","argument":"contenu","longueur":14})")), "morceau");
  EXPECT_EQ(en_texte(a.recevoir(R"({"commande":"enregistrer","arguments":{"contenu":"texte","horodatage":"h"}})")),
            R"({"commande":"enregistrer","arguments":{"contenu":"début du texte","horodatage":"h"}})");
  EXPECT_EQ(en_texte(a.recevoir(R"({"commande":"version"})")), R"({"commande":"version"})") << "rien ne reste d'avant";
}

TEST(Messages, chaque_forme_fautive_est_refusee_et_gate_seulement_son_appel) {
  struct Cas {
    std::string morceau;  // sent ahead of the call, when not empty
    std::string appel;
    std::string refus;
  };
  // 1e999999 is well written but too large for a double, so it counts as unreadable. A length of
  // 1e15 gets the same refusal as a missing one.
  const Cas cas[] = {
      {"", "pas du JSON", "message mal formé : JSON illisible"},
      {"", R"({"commande":"version","arguments":{"x":1e999999}})", "message mal formé : JSON illisible"},
      {"", R"({"commande":"version","arguments":{"x":"\ud800"}})", "message mal formé : texte avec un demi-caractère isolé"},
      {"", R"({"commande":"version","commande":"quitter"})", "message mal formé : membre en double « commande »"},
      {R"({"morceau":"x","argument":"autre","longueur":1})", R"({"commande":"version","arguments":{}})",
       "message mal formé : morceaux d'un texte sans l'argument « autre »"},
      {R"({"morceau":"x","argument":"contenu"})", R"({"commande":"version"})",
       "message mal formé : morceau de texte {morceau, argument, longueur} attendu"},
      {R"({"morceau":"x","argument":"contenu","longueur":1e15})", R"({"commande":"version"})",
       "message mal formé : morceau de texte {morceau, argument, longueur} attendu"},
      {R"({"morceau":"\udc00","argument":"contenu","longueur":1})", R"({"commande":"version"})",
       "message mal formé : texte avec un demi-caractère isolé"},
  };
  for (const auto& c : cas) {
    AssemblageMessages a;
    if (!c.morceau.empty()) {
      const auto r = a.recevoir(c.morceau);
      // A faulty piece may be refused at once or kept; either way the call that follows must carry
      // the refusal.
      EXPECT_TRUE(!r || !*r) << c.morceau;
    }
    EXPECT_EQ(en_texte(a.recevoir(c.appel)), "refus : " + c.refus) << c.morceau << " " << c.appel;
    EXPECT_EQ(en_texte(a.recevoir(R"({"commande":"version"})")), R"({"commande":"version"})") << "l'appel suivant passe";
  }
}

TEST(Messages, un_morceau_illisible_pour_la_fenetre_gate_son_appel) {
  AssemblageMessages a;
  // The refusal is returned at once and also remembered, so the next call fails with the same
  // words although it is well formed itself.
  EXPECT_EQ(a.refuser(true, "message mal formé : texte illisible"), "message mal formé : texte illisible");
  EXPECT_EQ(en_texte(a.recevoir(R"({"commande":"enregistrer","arguments":{"contenu":"reste"}})")),
            "refus : message mal formé : texte illisible");
  EXPECT_EQ(en_texte(a.recevoir(R"({"commande":"version"})")), R"({"commande":"version"})");
}
