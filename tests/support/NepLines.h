#pragma once
// A municipality line of a population file in its fixed columns, numbers printed in print zones
// (a sign blank, then the digits), for the tests of every reader of such files.

#include <string>

namespace nebw::test {

inline std::string NepMunicipalityLine(const std::string& name, const std::string& residents, const std::string& area) {
    std::string l(127, ' ');
    l.replace(0, 5, "98.50");
    l.replace(14, name.size(), name);
    l.replace(42, 5, "Lazio");
    l.replace(56, 2, "RM");
    l.replace(71, residents.size(), residents);
    l.replace(85, area.size(), area);
    l.replace(99, 4, "66.5");
    l.replace(113, 2, "20");
    return l;
}

}  // namespace nebw::test
