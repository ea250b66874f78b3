#pragma once

#include <array>
#include <cstddef>

// The country table in its six languages: one name per country index, the same order in every
// language. Generated (TablePays.cpp); read it through the reference lists.
namespace tablepays {

inline constexpr std::size_t NOMBRE_PAYS = 227;

extern const std::array<const char16_t *, NOMBRE_PAYS> FRANCAIS;
extern const std::array<const char16_t *, NOMBRE_PAYS> ANGLAIS;
extern const std::array<const char16_t *, NOMBRE_PAYS> ALLEMAND;
extern const std::array<const char16_t *, NOMBRE_PAYS> NEERLANDAIS;
extern const std::array<const char16_t *, NOMBRE_PAYS> ESPAGNOL;
extern const std::array<const char16_t *, NOMBRE_PAYS> ITALIEN;

} // namespace tablepays
