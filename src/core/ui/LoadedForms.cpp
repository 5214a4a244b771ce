/*
 * Finds a loaded window by comparing object names over the application's top-level widgets, hidden
 * ones included.
 */
#include "core/ui/LoadedForms.h"

#include <QApplication>
#include <QWidget>

namespace nebw {

bool IsFormLoaded(const std::string& name) {
    const QString wanted = QString::fromStdString(name);
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == wanted) return true;
    return false;
}

}  // namespace nebw
