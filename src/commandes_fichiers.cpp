#include "hote.hpp"

namespace ostrel {

// Filled as the file commands land.
void ajouter_commandes_fichiers(Pont&, Hote&) {}

}  // namespace ostrel
