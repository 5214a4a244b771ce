#pragma once
// A text listing drawn as printed pages: every line's texts measured and placed in the printer's
// default face (DejaVu Sans), the rules drawn across the block.

#include "core/Interaction.h"
#include "core/TextListing.h"

#include <vector>

namespace nebw {

// One picture per page of the listing, at `dotsPerInch`, white, in black ink.
std::vector<PrintedPage> RenderTextListing(const TextListing& listing, int dotsPerInch = 150);

}  // namespace nebw
