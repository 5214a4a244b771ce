#pragma once
// The texts of a printed page, as the printer receives them: the page's recorded drawing played
// on a device that keeps every text it is asked to write, in the order written.

#include "core/Interaction.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPicture>
#include <QTextItem>

#include <algorithm>
#include <string>
#include <vector>

namespace nebw::test {

class TextCatchingEngine : public QPaintEngine {
public:
    TextCatchingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override { texts.push_back(item.text().toStdString()); }
    Type type() const override { return QPaintEngine::User; }

    std::vector<std::string> texts;
};

class TextCatchingDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine_; }
    const std::vector<std::string>& Texts() const { return engine_.texts; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
        case PdmHeight: return 4000;
        case PdmWidthMM:
        case PdmHeightMM: return 1000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmNumColors: return 0x7FFFFFFF;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    mutable TextCatchingEngine engine_;
};

inline std::vector<std::string> PrintedTexts(const PrintedPage& page) {
    QPicture drawing;
    drawing.setData(page.drawing.data(), static_cast<uint>(page.drawing.size()));
    TextCatchingDevice device;
    QPainter painter(&device);
    drawing.play(&painter);
    painter.end();
    return device.Texts();
}

inline bool Printed(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

}  // namespace nebw::test
