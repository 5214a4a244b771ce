#include "protection/PdvDialog.h"

#include "core/NumberText.h"

namespace nebw {

PdvDabArgs PdvDabArgsOf(const PdvDialogChoice& choice) {
    PdvDabArgs a;
    a.tn = choice.tn1 ? 1 : 10;
    a.ti = choice.ti1 ? 1 : 10;
    a.bacino = choice.cmbexlude + 1;
    a.pdvray = LeadingNumber(choice.rdcpdv);
    a.propmod = choice.cmbModel;
    a.expallpdv = choice.opExcAll;
    return a;
}

std::string PdvModelCaption(int propmod) {
    switch (propmod) {
        case 0: return "AUTO";
        case 1: return "ITU-R 1812-6";
        case 2: return "ITU-R 1546-6";
        default: return {};
    }
}

}  // namespace nebw
