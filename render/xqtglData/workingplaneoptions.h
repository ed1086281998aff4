#pragma once

#include <QColor>
#include <QObject>

namespace xqtgl {

// The look of the view's working plane: its grid spacing and offset, a translucent fill and
// the colour of its lines. The view keeps one; its tools read and change it.
class WorkingPlaneOptions : public QObject
{
    Q_OBJECT

public:
    WorkingPlaneOptions();

    double gridSpacing() const { return m_gridSpacing; }
    double offset() const { return m_offset; }
    const QColor& planeColor() const { return m_planeColor; }
    const QColor& lineColor() const { return m_lineColor; }

signals:
    void changed(xqtgl::WorkingPlaneOptions* options);

private:
    double m_gridSpacing = 1.0;
    double m_offset = 0.0;
    QColor m_planeColor {200, 200, 200, 128};
    QColor m_lineColor {128, 224, 128};
};

} // namespace xqtgl
