#pragma once
// What the export and CSV commands compute before touching any file.
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

inline constexpr std::size_t LIMITE_PAGE_HTML = 20u * 1024 * 1024;
inline constexpr std::size_t PAGES_MAXIMUM = 60;
inline constexpr std::size_t LIMITE_CSV_ECRIT = 8u * 1024 * 1024;
inline constexpr std::size_t LIMITE_CSV_LU = 2u * 1024 * 1024;

// One file name per page, in order: the safe name + ".html", then " (2).html", " (3).html"…
// while an earlier page of the same list took that name in any case.
std::vector<std::string> noms_des_pages(const std::vector<std::string>& noms_proposes);

// A CSV file's bytes as text: UTF-16 when they begin with its byte-order mark (the mark kept),
// UTF-8 when they are UTF-8, else Windows-1252 as browsers read it.
std::string decoder_csv(std::string_view octets);

}  // namespace ostrel
