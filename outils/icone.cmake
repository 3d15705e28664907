# Writes a C++ source that holds PNG files as byte arrays, for the window's icon when the
# icon theme does not have it (a program run from its build folder or an unrefreshed prefix).
#   cmake -DSORTIE=icone.cpp -DPNG="a.png|b.png" -P outils/icone.cmake
string(REPLACE "|" ";" PNG "${PNG}")
set(texte "// Built by outils/icone.cmake: do not edit.\n#include <string_view>\n#include <vector>\n\nnamespace ostrel::plateforme {\n\n")
set(liste "")
set(n 0)
foreach(png ${PNG})
  file(READ "${png}" octets HEX)
  string(LENGTH "${octets}" longueur)
  math(EXPR taille "${longueur} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," octets "${octets}")
  string(APPEND texte "static const char ICONE_${n}[] = {${octets}};\n")
  string(APPEND liste "std::string_view(ICONE_${n}, ${taille}), ")
  math(EXPR n "${n} + 1")
endforeach()
string(APPEND texte "\nstd::vector<std::string_view> icones_embarquees() { return {${liste}}; }\n\n}  // namespace ostrel::plateforme\n")
file(WRITE "${SORTIE}.tmp" "${texte}")
file(RENAME "${SORTIE}.tmp" "${SORTIE}")
