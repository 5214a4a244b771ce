#pragma once
// What the DAB check dialog holds: the radius, model, left-out region, report choice and the two
// time percentages, with its defaults, and the check's arguments built from them.

#include "core/NumberBox.h"
#include "protection/PdvCheck.h"

#include <array>
#include <string>

namespace nebw {

// The regions of cmbexlude in list order; the region number is the list index + 1.
inline constexpr std::array<const char*, 20> PdvRegion = {
    "Piemonte", "Valle Aosta", "Lombardia", "Trentino AA", "Veneto",   "Friuli VG", "Liguria",
    "Emilia Romagna", "Toscana", "Umbria", "Marche", "Lazio", "Abruzzo", "Molise", "Campania",
    "Puglia", "Basilicata", "Calbria", "Sicilia", "Sardegna"};

// The entries of cmbModel: the model choice is the list index.
inline constexpr std::array<const char*, 3> PdvModelEntries = {"AUTO", "ITU-R1812-6", "ITU-R1546-6"};

struct PdvDialogChoice {
    std::string rdcpdv = "500";  // radius, km
    int cmbModel = 0;            // AUTO
    int cmbexlude = 2;           // Lombardia, region 3
    bool opExcAll = false;       // "Solo PDV non rispettati"
    bool tn1 = false;            // national 10 %
    bool ti1 = true;             // foreign 1 %
};

// The radius box's caption as its refusal names it; the box takes a Quantity::CheckRadius.
inline constexpr const char* kPdvRadiusCaption = "Raggio di Calcolo PDV (Km)";
NumberBoxText PdvRadiusBox(const std::string& text);

// Throws std::invalid_argument with the radius box's refusal when it holds no radius.
PdvDabArgs PdvDabArgsOf(const PdvDialogChoice& choice);

// The PDV panel's model caption: "AUTO", "ITU-R 1812-6", "ITU-R 1546-6"; empty for another choice.
std::string PdvModelCaption(int propmod);

}  // namespace nebw
