#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QStringList>
#include <QTextItem>

// The texts a painter drew, with the positions they were drawn at.
struct RecordedTexts
{
    QStringList texts;
    QList<QPointF> positions;
};

// A paint device of size x size pixels that keeps the texts painted on it, one entry per
// laid-out line with the position it was drawn at, and draws nothing. A line that Qt hands
// over in several runs (a sign the font lacks comes from another font) is kept as one entry.
class TextRecorder : public QPaintDevice
{
public:
    explicit TextRecorder(int size = 256)
        : m_size(size)
    {
    }

    QStringList texts;
    QList<QPointF> positions;

    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return m_size;
        case PdmWidthMM:
        case PdmHeightMM:
            return m_size * 254 / 960;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        Engine(QStringList* texts, QList<QPointF>* positions)
            : QPaintEngine(AllFeatures)
            , m_texts(texts)
            , m_positions(positions)
        {
        }
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override { }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
        void drawPath(const QPainterPath&) override { }
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override { }
        void drawLines(const QLineF*, int) override { }
        void drawRects(const QRectF*, int) override { }
        void drawEllipse(const QRectF&) override { }
        void drawTextItem(const QPointF& position, const QTextItem& item) override
        {
            const bool continuesLine = !m_texts->isEmpty()
                && qAbs(position.y() - m_lineEnd.y()) < 0.01
                && qAbs(position.x() - m_lineEnd.x()) < 0.5;
            if (continuesLine) {
                m_line += item.text();
                m_texts->last() = m_line.trimmed();
            } else {
                m_line = item.text();
                m_texts->append(m_line.trimmed());
                m_positions->append(position);
            }
            m_lineEnd = position + QPointF(item.width(), 0);
        }
        Type type() const override { return User; }

    private:
        QStringList* m_texts;
        QList<QPointF>* m_positions;
        QString m_line;
        QPointF m_lineEnd;
    };

    int m_size;
    mutable Engine m_engine {&texts, &positions};
};
