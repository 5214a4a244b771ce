/*
 * Turns the texts typed for a ring of azimuths into an antenna pattern file. WriteDavPatternFile
 * drives the rest: it wraps the texts with DavBox, checks them first as numbers and then through
 * GainRefusal, asks for a file name, and only then computes and formats the pattern. No state is
 * kept between calls, and each stage that stops the work returns its own DavWriteResult.
 */
#include "dav/DavPattern.h"

#include "core/NumberText.h"
#include "core/SaveNames.h"
#include "core/TextFile.h"
#include "stations/PatternFileText.h"

#include <cmath>

namespace nebw::dav {

// Only 11 selects the 30-degree step; any other campi counts in tens, so box 3 is "90°" for 11 and
// "30°" for 35.
NumberBoxText DavBox(int campi, int i, const std::string& text) {
    const int step = campi == kLast30Degrees ? 30 : 10;
    return {std::to_string(step * i) + "\u00B0", text, Quantity::PatternAttenuation, true, BoxType::Double};
}

DavPattern ComputeDavPattern(const std::vector<double>& values) {
    const std::size_t count = values.size();
    if (count != kLast30Degrees + 1 && count != kLast10Degrees + 1)
        throw std::invalid_argument("dav takes 12 or 36 values");
    DavPattern p;
    for (double v : values)
        if (v > p.maximum) p.maximum = v;
    // The divisor 20 turns decibels into a field ratio, not a power ratio: with a maximum of 20, a
    // value of 0 becomes 1 / 10 = 0.1 and the maximum itself becomes 1.
    const double top = std::pow(10.0, p.maximum / 20);
    std::vector<double> r(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double field = std::pow(10.0, values[i] / 20);
        r[i] = field / top;
        // The ratio needs its own test: when all values are around -8000 both fields underflow to
        // 0, and 0 / 0 is not a number.
        if (!std::isfinite(field) || !std::isfinite(r[i]))
            throw DavValueError("Overflow: the value " + NumberText(values[i]) + " dAv gives no finite field");
    }
    // Both tables fill the same 72 samples: 12 * 6 or 36 * 2.
    const std::size_t steps = count == kLast30Degrees + 1 ? 6 : 2;  // 5-degree steps between inputs
    for (std::size_t i = 0; i < count; ++i) {
        // The modulo closes the circle, so the last input runs towards the one at 0 degrees.
        const double next = r[(i + 1) % count];
        // From 1 to 0.4 in six steps this writes 1, 0.9, 0.8, 0.7, 0.6, 0.5; the 0.4 itself comes
        // from the next i.
        for (std::size_t j = 0; j < steps; ++j)
            p.field[i * steps + j] = r[i] + static_cast<double>(j) * (next - r[i]) / static_cast<double>(steps);
    }
    return p;
}

std::string DavPatternText(const DavPattern& pattern) {
    PatternFileLines lines;
    lines.name = "File_daV";
    lines.gain = FormatNumber(pattern.maximum, "#0.00");
    lines.azimuthSeparator = ", ";
    for (int k = 0; k < kPatternSamples; ++k)
        lines.field[static_cast<std::size_t>(k)] = FormatNumber(pattern.field[static_cast<std::size_t>(k)], "#0.000");
    return WritePatternFileText(lines);
}

std::optional<std::string> GainRefusal(const std::vector<NumberBoxText>& boxes) {
    const NumberBoxText* largest = nullptr;
    double maximum = -9999;
    for (const NumberBoxText& box : boxes) {
        const double v = BoxValue(box).value_or(0);  // empty is 0
        // On a tie the first box stays the one named. Empty boxes compete too: -3, -5 and an empty
        // box give a maximum of 0.
        if (v > maximum) {
            maximum = v;
            largest = &box;
        }
    }
    if (!largest || InRange(Quantity::AntennaGain, maximum)) return std::nullopt;
    return "\"" + largest->caption + "\": " + QuotedTyped(largest->text.empty() ? "0" : largest->text) +
           " is the largest value, the pattern's gain, which must run " + RangeText(RangeOf(Quantity::AntennaGain)) + ".";
}

DavWriteResult WriteDavPatternFile(int campi, const std::vector<std::string>& boxTexts,
                                   const std::string& antennaFolder, UserInteraction& ui) {
    if (campi < 10) return DavWriteResult::NoTable;
    std::vector<NumberBoxText> boxes;
    // Texts missing at the end count as empty boxes, and those past campi are ignored.
    for (int i = 0; i <= campi; ++i)
        boxes.push_back(DavBox(campi, i, i < static_cast<int>(boxTexts.size()) ? boxTexts[static_cast<std::size_t>(i)] : ""));
    if (std::optional<std::string> refusal = NotANumberMessage(boxes)) {
        ui.Message(*refusal, "dAv");
        return DavWriteResult::NotNumbers;
    }
    if (std::optional<std::string> refusal = GainRefusal(boxes)) {
        ui.Message(*refusal, "dAv");
        return DavWriteResult::GainOutOfRange;
    }
    // The program finds a pattern by its antenna name and ".pat": a name typed with another
    // extension keeps it in the antenna name ("ant 2.5dB" is ant 2.5dB.pat).
    const std::optional<std::string> path = ChooseSaveFileWithExtension(
        ui, "Crea file PAT", antennaFolder + "/", {FileFilter{"File pat", {"*.pat"}}}, ".pat");
    if (!path) return DavWriteResult::Cancelled;
    if (FileExists(*path) && ui.AskYesNo("File già esistente. Vuoi sovrascrivere?", "dAv") != Answer::Yes)
        return DavWriteResult::KeptOldFile;
    // A campi of 10 or more other than 11 and 35 also ends here as Failed, because
    // ComputeDavPattern throws on its count.
    try {
        std::vector<double> values;
        for (const NumberBoxText& box : boxes) values.push_back(BoxValue(box).value_or(0));  // empty is 0
        // The old file goes only when the new one is complete.
        ReplaceFileContents(*path, DavPatternText(ComputeDavPattern(values)));
    } catch (const std::exception& e) {
        ui.Message(std::string("Errore su creazione file PAT...") + e.what(), "dAv");
        return DavWriteResult::Failed;
    }
    return DavWriteResult::Written;
}

}  // namespace nebw::dav
