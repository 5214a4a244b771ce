#pragma once
// The report's second page (Form19, "Page2") apart from its window: the texts of one block of
// fourteen labelled values per transmitter taking part in the study, seven blocks across and three
// down on a landscape page in twips, under a header with the project name, the study date and time
// and the version line.

#include "core/MapContentKind.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace nebw {

struct StationRecord;

inline constexpr int kStationBlockRows = 15;  // labels k = 0..14 of a block
inline constexpr int kStationBlockColumns = 7;
inline constexpr int kStationBlockSlots = 21;  // room on the page; at most 20 used
inline constexpr int kStationBlockWidth = 2300;   // twips between columns
inline constexpr int kStationBlockHeight = 3160;  // twips between rows

// One block: the caption desc(k) and value valori(k) of each row k, for the transmitter of a slot.
struct StationBlock {
    int slot = 0;
    std::array<std::string, kStationBlockRows> desc;
    std::array<std::string, kStationBlockRows> valori;
};

// What the fill writes on the page.
struct StationTableTexts {
    std::vector<StationBlock> blocks;  // in the order of the slots, without gaps
    std::string lblNEBW;               // "NEBW [Ver. 5-04-015]"
    std::string Label3;                // project name
    std::string Label7;                // study date
    std::string Label8;                // study time
};

// What the fill reads of the program: the map's content, the slots 0..TxLast with their use and
// interferer boxes of the study settings, the project and the study's date and time.
struct StationTableInput {
    MapContentKind mapContent = MapContentKind::Nothing;
    std::vector<const StationRecord*> stations;  // slots 0..TxLast
    std::array<bool, 20> txEnable{};
    std::array<bool, 20> txInterf{};
    std::string PrjService;
    std::string PrjName;
    std::string StudyDate;
    std::string StudyTime;
};

// The page's texts; nullopt when there is nothing worth printing: an elevation, multi-project or
// measurement map, or fewer than two ticked transmitters. At most 20 blocks. Texts are UTF-8.
std::optional<StationTableTexts> StationTableContents(const StationTableInput& in);

// The captions and values of one slot's block (the frequency rule, the number formats, "INTERF").
StationBlock StationBlockTexts(int slot, const StationRecord& station, bool interferer, const std::string& PrjService);

// Where block b (0..20) lies: its offset from block 0 in twips, column b mod 7 and row b div 7.
struct TwipOffset {
    int x = 0;
    int y = 0;
};
TwipOffset StationBlockOffset(int b);

}  // namespace nebw
