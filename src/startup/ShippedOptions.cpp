/*
 * Turns the option text built into the program into an OptionSet: the service gives a digit, the
 * digit picks the embedded bytes, and these are parsed by the option file layout over the current
 * values.
 */
#include "startup/ShippedOptions.h"

#include "core/Interaction.h"
#include "core/TextTable.h"

namespace nebw {

std::optional<OptionSet> ShippedOptionSet(const std::string& service, const OptionSet& current) {
    const std::string_view text = ShippedOptionFileText(OptionFileDigit(service));
    if (text.empty()) return std::nullopt;
    return ReadOptionSet(OptionFileLinesOf(ReadTableBytes(text, OptionFileLayout(), "option.txt")), current);
}

bool PutShippedOptionsInForce(OptionSet& set, const std::string& service, UserInteraction& ui) {
    std::optional<OptionSet> shipped = ShippedOptionSet(service, set);
    if (!shipped) return false;
    // Replaced only once a complete set exists, so the failure path above leaves set untouched.
    set = std::move(*shipped);
    ui.Message("NEBW starts with the option set it ships for " +
               (service.empty() ? std::string("this service") : service) +
               ". Option, Save Setting writes it into the option file.");
    return true;
}

}  // namespace nebw
