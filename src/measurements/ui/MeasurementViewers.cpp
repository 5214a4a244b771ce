// Form13 and FormQirx: the measurement viewers.

#include "measurements/ui/MeasurementViewers.h"

namespace nebw {

Form13::Form13(QWidget* parent) : QWidget(parent) {
    setObjectName("Form13");
    setWindowTitle("FM Measurements");
    setWindowFlags(Qt::Tool);
}

FormQirx::FormQirx(QWidget* parent) : QWidget(parent) {
    setObjectName("FormQirx");
    setWindowTitle("DAB Measurements");
    setWindowFlags(Qt::Tool);
}

}  // namespace nebw
