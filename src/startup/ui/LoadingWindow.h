#pragma once
// Form25: the loading window ("LOADING..."), with the status label l2 that the start-up steps write.

#include <QWidget>

#include <string>

class QLabel;

namespace nebw {

class Form25 : public QWidget {
    Q_OBJECT
public:
    explicit Form25(QWidget* parent = nullptr);

    // The loading window while it is loaded, else nullptr: the start-up loader writes its steps
    // into l2 when there is one to write into.
    static Form25* Loaded();
    // What the start is doing now, in l2.
    void ShowStatus(const std::string& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* lblLoading;  // "LOADING..."
    QLabel* l2;          // what the start is doing now
};

}  // namespace nebw
