#pragma once
// Saving the current planning when others may write it too. A save replaces the file only
// while it still holds the version this instance last read or wrote and no one else holds
// its lock; otherwise our version goes to a conflict copy beside it, the planning stays as
// the colleague left it, and the page is told so as a value:
//   {"conflit": "modifie" | "verrou", "nom": planning, "copie": conflict copy,
//    "detenteur": the other holder of the lock, or null}
// (a save that went through still answers the planning's name, as text). Until the user
// chooses, every save of ours goes to that same copy: an automatic save never decides.
#include <string>

#include "hote.hpp"
#include "resultat.hpp"

namespace ostrel {

Resultat enregistrer_planning(Hote& hote, const std::string& contenu, const std::string& horodatage);

// The user's three answers to a conflict.
// The colleague's version, {nom, contenu, verrou, lectureSeule} like an opening, becomes the
// version this instance works from; ours stays in its copy.
Resultat adopter_leur_version(Hote& hote);
// Theirs is first kept as a backup copy no pruning removes for a day, then ours is saved.
Resultat garder_notre_version(Hote& hote, const std::string& contenu, const std::string& horodatage);
// Both stay as they are: the conflict copy becomes the current file; its name.
Resultat garder_les_deux(Hote& hote);

// The planning's own message for a read-only file, a rename refused because another program
// holds the file open, and the state of the current file's lock before a save.
std::string message_fichier_occupe();

}  // namespace ostrel
