#pragma once
// The colour dialog, as every window opens it: with the normal pointer over any hourglass.

#include "core/ui/QtColour.h"
#include "core/ui/WaitCursor.h"

#include <QColorDialog>

#include <cstdint>
#include <optional>

class QWidget;

namespace nebw {

// The colour chosen, starting from `initial`; none when the dialog is cancelled.
inline std::optional<std::int32_t> ChooseColour(std::int32_t initial, QWidget* parent = nullptr) {
    const NormalPointer pointer;
    const QColor chosen = QColorDialog::getColor(ToQColor(initial), parent);
    if (!chosen.isValid()) return std::nullopt;
    return FromQColor(chosen);
}

}  // namespace nebw
