/*
 * Turns the DAB check dialog's choices into the check's arguments and a model index into its panel
 * caption.
 */
#include "protection/PdvDialog.h"

#include <stdexcept>

namespace nebw {

NumberBoxText PdvRadiusBox(const std::string& text) {
    return {kPdvRadiusCaption, text, Quantity::CheckRadius};
}

PdvDabArgs PdvDabArgsOf(const PdvDialogChoice& choice) {
    const NumberBoxText radius = PdvRadiusBox(choice.rdcpdv);
    // Must precede BoxValue: its fallback of 0 km would leave every point without a transmitter in
    // range.
    if (std::optional<std::string> refusal = BoxRefusal(radius)) throw std::invalid_argument(*refusal);
    PdvDabArgs a;
    // The defaults, tn1 off and ti1 on, give 10 and 1.
    a.tn = choice.tn1 ? 1 : 10;
    a.ti = choice.ti1 ? 1 : 10;
    a.bacino = choice.cmbexlude + 1;
    a.pdvray = BoxValue(radius).value_or(0);
    a.propmod = choice.cmbModel;
    a.expallpdv = choice.opExcAll;
    return a;
}

std::string PdvModelCaption(int propmod) {
    // These cases must keep the order of PdvModelEntries, whose index is passed on unchanged.
    switch (propmod) {
        case 0: return "AUTO";
        case 1: return "ITU-R 1812-6";
        case 2: return "ITU-R 1546-6";
        default: return {};
    }
}

}  // namespace nebw
