/*
 * Lets painting code run against a target that rasterises nothing. A QPainter opened on the device
 * is given the nested engine, whose text callback appends to the vector the device owns; a test
 * then reads that vector, or just its strings. Records from successive painters pile up, as
 * nothing here empties it.
 */
#pragma once

// A paint device that keeps each text drawn on it, in the order drawn, with where it lies: the
// rectangle from its start to its advance, from its ascent to its descent, on the device. Nothing
// else drawn is kept.

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTextItem>

#include <vector>

namespace guitest {

class TextRecorder : public QPaintDevice {
public:
    explicit TextRecorder(QSize size, int dpi = 96)
        : m_size(size)
        , m_dpi(dpi)
    {
    }

    struct Drawn {
        QString text;
        QRectF place;
    };
    std::vector<Drawn> drawn;

    QStringList texts() const
    {
        QStringList t;
        for (const Drawn &d : drawn)
            t << d.text;
        return t;
    }

    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        // Derived from pixels and dpi so that size and resolution agree: 960 pixels at 96 dpi give
        // 254 mm.
        case PdmWidthMM:
            return qRound(m_size.width() * 25.4 / m_dpi);
        case PdmHeightMM:
            return qRound(m_size.height() * 25.4 / m_dpi);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_dpi;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine {
    public:
        // Claiming every feature leaves QPainter none to emulate, so transforms stay unapplied
        // until drawTextItem().
        explicit Engine(std::vector<Drawn> &drawn)
            : QPaintEngine(AllFeatures)
            , m_drawn(drawn)
        {
        }
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawTextItem(const QPointF &at, const QTextItem &item) override
        {
            // The point lies on the baseline: at y 20 with ascent 12 and descent 3, the rectangle
            // runs from 8 to 23.
            const QRectF place(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
            // Under a rotation mapRect() gives the upright bounding rectangle, larger than the
            // text itself.
            m_drawn.push_back({item.text(), painter()->combinedTransform().mapRect(place)});
        }
        // The base class reduces lines, rectangles and ellipses to paths or polygons, so these
        // empty bodies swallow them too.
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
        Type type() const override { return User; }

    private:
        std::vector<Drawn> &m_drawn;
    };

    QSize m_size;
    int m_dpi;
    // Mutable because the const paintEngine() hands out a non-const pointer.
    mutable Engine m_engine{drawn};
};

} // namespace guitest
