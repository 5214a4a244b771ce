/*
 * Turns the texts of option boxes into checked numbers, or into a refusal to show the user. The
 * readers pair a text with its caption and quantity, ask BoxRefusal first and take BoxValue once
 * nothing was refused. Threshold rows use one numbering for caption, page and stored value, so a
 * new row has to be fitted into all three.
 */
#include "startup/OptionBoxes.h"

#include "core/NumberText.h"
#include "core/Numeric.h"
#include "core/TextFile.h"

#include <cmath>

namespace nebw {

// Classes count from 1 within their group: row 4 is "Terrain class 1", row 15 "Terrain class 12".
// The last return takes whatever is left, so row 34 is "Difference class 1" and callers must pass
// a valid row.
std::string ThresholdBoxCaption(int row) {
    auto numbered = [](const char* page, int n) { return std::string(page) + " class " + std::to_string(n); };
    if (row >= 0 && row <= 3) return numbered("Field", row + 1);
    if (row >= 4 && row <= 15) return numbered("Terrain", row - 3);
    if (row >= 16 && row <= 23) return numbered("Interference", row - 15);
    if (row == 24) return "Demographic threshold (Field)";
    if (row >= 25 && row <= 29) return numbered("Quality", row - 24);
    if (row == 30) return "Study on Sea";
    if (row == 31) return "Demographic threshold (Quality)";
    if (row == 32) return "On same network, consider less interference";
    if (row == 33) return "Demographic threshold (Interfer.)";
    return numbered("Difference", row - 33);
}

// The order of the tests matters, as each relies on the earlier ones having taken their rows: 24
// goes to page 0 and 30 to page 1 before the wider ranges below could claim them.
int ThresholdBoxPage(int row) {
    if (row <= 3 || row == 24) return 0;
    if (row <= 15 || row == 30) return 1;
    if (row <= 23 || row == 32 || row == 33) return 2;
    if (row <= 29 || row == 31) return 3;
    return 4;
}

namespace {

NumberBoxText RxHeightBox(std::string_view text) {
    return {"RX Antenna Height", std::string(text), Quantity::RxAntennaHeight, false, BoxType::Single};
}

}  // namespace

OptionBoxReading ReadOptionBoxes(const OptionBoxTexts& texts) {
    OptionBoxReading reading;
    OptionBoxValues values;
    for (int row = 0; row < kLevelScaleEntries; ++row) {
        const std::string& text = texts.thresholds[static_cast<std::size_t>(row)];
        const NumberBoxText box{ThresholdBoxCaption(row), text, Quantity::ScaleThreshold};
        if (std::optional<std::string> refusal = BoxRefusal(box)) {
            reading.refusal = std::move(*refusal);
            reading.refusedRow = row;
            return reading;
        }
        // Inside the file's 16-bit range every value rounds into it.
        values.thresholds[static_cast<std::size_t>(row)] = static_cast<std::int16_t>(RoundToInteger(*BoxValue(box)));
    }
    const NumberBoxText height = RxHeightBox(texts.rxHeight);
    if (std::optional<std::string> refusal = BoxRefusal(height)) {
        reading.refusal = std::move(*refusal);
        return reading;
    }
    values.rxHeight = static_cast<float>(*BoxValue(height));
    // Set after the last box has passed, so values read before a refusal do not reach the caller
    // as a result.
    reading.values = values;
    return reading;
}

std::optional<std::string> RxHeightLeftText(std::string_view text) {
    const std::optional<double> height = BoxValue(RxHeightBox(text));
    if (!height) return std::nullopt;
    return FormatNumber(*height, "#0.0");
}

PercentReading ReadPercentBox(std::string_view caption, std::string_view text, Quantity quantity) {
    PercentReading reading;
    const NumberBoxText box{std::string(caption), std::string(text), quantity};
    reading.refusal = BoxRefusal(box);
    if (!reading.refusal) {
        reading.percent = static_cast<int>(RoundToInteger(*BoxValue(box)));
    } else {
        // Separates a number that was refused (true) from a text that is no number, such as "abc"
        // (false).
        reading.outOfRange = BoxNumber(text).has_value();
    }
    return reading;
}

ModelBoxReading ReadModelBoxes(const ModelBoxTexts& texts, bool hiddenToo) {
    ModelBoxReading reading;
    reading.model = std::string(TrimBlanks(texts.model));
    if (reading.model.empty() || !IsKnownModelName(reading.model)) {
        reading.refusedBox = "Combo1";
        // Tests the untrimmed text: a box holding just blanks gets the longer message below, which
        // quotes what was typed.
        if (texts.model.empty()) {
            reading.refusal = kNoModelMessage;
            return reading;
        }
        std::string entries;
        // Joins the names as "A, B or C".
        for (std::size_t i = 0; i < kPropagationModelList.size(); ++i)
            entries += (i == 0 ? "" : i + 1 == kPropagationModelList.size() ? " or " : ", ") +
                       std::string(kPropagationModelList[i]);
        reading.refusal = "\"Propagation Model\": " + QuotedTyped(texts.model) + " is no model of the list. Choose " +
                          entries + ".";
        return reading;
    }
    // Boxes the model does not show cannot cause a refusal unless hiddenToo asks for them; their
    // percentages then stay as initialised.
    if (!hiddenToo && !PropModelShowsItuBoxes(reading.model)) return reading;
    const PercentReading time = ReadPercentBox("Time %", texts.time, Quantity::TimePercent);
    const PercentReading location = ReadPercentBox("Loc %", texts.location, Quantity::LocationPercent);
    reading.time = time.percent;
    reading.location = location.percent;
    // Both boxes have been read by now, but one refusal is reported, and time wins when both are
    // bad.
    if (time.refusal) {
        reading.refusal = time.refusal;
        reading.refusedBox = "itu_tim";
    } else if (location.refusal) {
        reading.refusal = location.refusal;
        reading.refusedBox = "itu_loc";
    }
    return reading;
}

}  // namespace nebw
