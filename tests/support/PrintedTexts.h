#pragma once
// The texts and pictures of a printed page, as the printer receives them: the page's recorded
// drawing played on a device that keeps every text and picture it is asked to draw, in order.

#include "core/Interaction.h"

#include <QPaintDevice>
#include <QImage>
#include <QPaintEngine>
#include <QPixmap>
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
    void drawPixmap(const QRectF&, const QPixmap& pixmap, const QRectF&) override { pictures.push_back(pixmap.toImage()); }
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override { texts.push_back(item.text().toStdString()); }
    Type type() const override { return QPaintEngine::User; }

    std::vector<std::string> texts;
    std::vector<QImage> pictures;
};

class TextCatchingDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine_; }
    const std::vector<std::string>& Texts() const { return engine_.texts; }
    const std::vector<QImage>& Pictures() const { return engine_.pictures; }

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

// The page played on `device`, which then holds its texts and its pictures (the map, the legend,
// the logo) in the order drawn.
inline void PlayPage(const PrintedPage& page, TextCatchingDevice& device) {
    QPicture drawing;
    drawing.setData(page.drawing.data(), static_cast<uint>(page.drawing.size()));
    QPainter painter(&device);
    drawing.play(&painter);
    painter.end();
}

inline std::vector<std::string> PrintedTexts(const PrintedPage& page) {
    TextCatchingDevice device;
    PlayPage(page, device);
    return device.Texts();
}


inline bool Printed(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

}  // namespace nebw::test
