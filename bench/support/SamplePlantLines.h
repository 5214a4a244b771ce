#pragma once
// Plants-table lines of one FM station each for the multi-project benches: the five sample
// stations of the Strait of Messina, five moved inland (Etna, Monte Soro, Carbonara, Serra San
// Bruno, Monte Contessa) and two more on the strait (Capo Peloro, Reggio), 1 kW, 88, 89, 90 ...
// 99 MHz, all inside the FM band. The sample terrain ends at 40 N: Monte Contessa's window reaches
// past it, so the runs study that project over missing terrain (a warning, not a failure).

#include <string>
#include <vector>

namespace nebw::bench {

inline std::vector<std::string> SamplePlantLines(int count) {
    static const char* const sites[][4] = {
        {"SAMPLE FM 1", "DINNAMMARE", "152742.0", "380930.0"},  {"SAMPLE FM 2", "DINNAMMARE", "152742.0", "380930.0"},
        {"SAMPLE FM 3", "PEAK MESSINA", "153154.0", "381418.0"}, {"SAMPLE FM 4", "PEAK SCILLA", "154336.0", "381406.0"},
        {"SAMPLE FM 5", "MONTALTO", "155500.0", "380936.0"},    {"SAMPLE FM 6", "ETNA", "150000.0", "374500.0"},
        {"SAMPLE FM 7", "MONTE SORO", "144100.0", "375600.0"},  {"SAMPLE FM 8", "CARBONARA", "140200.0", "375300.0"},
        {"SAMPLE FM 9", "SERRA SAN BRUNO", "161900.0", "383500.0"}, {"SAMPLE FM 10", "MONTE CONTESSA", "162200.0", "385100.0"},
        {"SAMPLE FM 11", "CAPO PELORO", "153900.0", "381600.0"}, {"SAMPLE FM 12", "REGGIO", "154000.0", "380600.0"},
    };
    std::vector<std::string> lines;
    for (int k = 0; k < count && k < 12; ++k) {
        const auto& s = sites[k];
        lines.push_back(std::string("RADIO;") + s[0] + ";" + s[1] + ";" + s[2] + ";" + s[3] + ";1000;100;SAMPLE;" +
                        std::to_string(88 + k) + ".0;FM;0;1000;1.5;1;0;c:\\nebw\\antenne;1-KATH-DIPOLE-FM;4.6;0;0;0;35\r\n");
    }
    return lines;
}

}  // namespace nebw::bench
