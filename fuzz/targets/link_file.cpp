// Radio link files (.trt) of every version: decoded whole or refused, what is decoded is saved as
// the current version and read back to the same values, every number box of a decoded file holds a
// number (a field of letters refuses the file), and its boxes read as a link to run or are
// refused naming a box.
#include "FuzzSupport.h"
#include "core/FileFields.h"
#include "core/TextFile.h"
#include "radiolink/LinkFile.h"
#include "radiolink/LinkInput.h"
#include "radiolink/LinkWindow.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

using namespace nebw;

namespace {

std::array<const std::string*, 19> Texts(const LinkFileContents& c) {
    const LinkParameters& l = c.Link;
    return {&l.TxSiteName,      &l.TxLongitude,     &l.TxLatitude,   &l.FrequencyMHz,    &l.TxPowerW,
            &l.TxAntennaGain,   &l.TxAntennaHeight, &l.TxMiscLoss,   &l.RxSiteName,      &l.RxLongitude,
            &l.RxLatitude,      &l.RxAntennaGain,   &l.RxAntennaHeight, &l.RxMiscLoss,   &c.StudyDate,
            &c.StudyTime,       &l.TxSiteElevation, &l.RxSiteElevation, &l.Polarisation};
}

bool SameTexts(const LinkFileContents& a, const LinkFileContents& b) {
    const auto x = Texts(a), y = Texts(b);
    for (std::size_t i = 0; i < x.size(); ++i)
        if (*x[i] != *y[i]) return false;
    return true;
}

// A text the current version holds on one line: no line break inside.
bool OneLine(const LinkFileContents& c) {
    for (const std::string* t : Texts(c))
        if (t->find_first_of("\r\n") != std::string::npos) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = fuzz::Bytes(data, size);
    const auto first = DecodeLinkFile(bytes);
    // Line ends and a byte-order mark change nothing of what is decoded. The older versions are
    // records of bytes: behind a mark they stay the same bytes.
    const std::string_view plain = std::string_view(bytes).substr(bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0);
    const std::string head(TrimBlanks(plain.substr(0, 3), " "));
    const bool records = head == "*" || head == "**" || head == "**a";
    fuzz::CheckLineEndsAlike(bytes, [](const std::string& text) {
        std::optional<std::vector<std::string>> read;
        if (const auto decoded = DecodeLinkFile(text)) {
            read.emplace();
            for (const std::string* t : Texts(*decoded)) read->push_back(*t);
        }
        return read;
    }, records);
    if (!first) return 0;
    const std::string& pol = first->Link.Polarisation;
    fuzz::Check(pol == "Vertical" || pol == "Horizontal" || pol == "Dual", "the polarisation is one of three words");
    const std::string_view unmarked = std::string_view(bytes).substr(bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0);
    const std::string marker(TrimBlanks(unmarked.substr(0, 3), " "));
    fuzz::Check(marker == "*" || marker == "**" || marker == "**a" || marker == "**b", "a known marker was decoded");
    const LinkParameters& l = first->Link;
    for (const std::string* number : {&l.FrequencyMHz, &l.TxPowerW, &l.TxAntennaGain, &l.TxAntennaHeight, &l.TxMiscLoss,
                                      &l.RxAntennaGain, &l.RxAntennaHeight, &l.RxMiscLoss, &l.TxSiteElevation,
                                      &l.RxSiteElevation})
        fuzz::Check(FieldNumber(*number).has_value(), "a decoded file's number boxes all hold numbers");
    const LinkInputReading reading = ReadLinkInput(first->Link);
    fuzz::Check(reading.Input.has_value() == reading.Refusal.empty(), "a link runs, or a box is named");
    fuzz::Check(reading.Input || reading.Refusal.front() == '"', "a refusal begins with the box's name");
    if (!OneLine(*first)) return 0;

    // Saved as "**b" and read back: the reader's formats are reached after one round and kept. Save
    // writes the coordinates as the boxes show them normalised (an older file's packed forms
    // become coordinate texts) and refuses a box that holds none, or a number outside its
    // quantity (a blank line of an older file read as a power of 0).
    LinkParameters stored = first->Link;
    if (NormaliseLinkCoordinates(stored) || LinkFileRefusal(stored)) return 0;
    const std::string saved = EncodeLinkFile(stored, first->StudyDate, first->StudyTime);
    fuzz::Check(saved.size() >= 4 && saved.compare(saved.size() - 4, 4, "\r\n\r\n") == 0, "a saved file ends with CR LF CR LF");
    const auto second = DecodeLinkFile(saved);
    fuzz::Check(second.has_value(), "a saved file reads back");
    fuzz::Check(second->Link.TxSiteName == std::string(TrimBlanks(first->Link.TxSiteName, " ")) &&
                    second->Link.RxSiteName == std::string(TrimBlanks(first->Link.RxSiteName, " ")),
                "the site names come back");
    fuzz::Check(second->Link.Polarisation == pol, "the polarisation comes back");

    const auto third = DecodeLinkFile(EncodeLinkFile(second->Link, second->StudyDate, second->StudyTime));
    fuzz::Check(third.has_value() && SameTexts(*second, *third), "a file read back and saved again reads the same");
    return 0;
}
