#pragma once

#include <QObject>

namespace xqtgl {

// Settings of the overlay painters that list items over the view: how many items they show,
// the border width of a selected one and the width of the thumbnails. Projects own them, store
// them and hand them to their painters. Every effective change emits changed.
class OverlayPainterOptions : public QObject
{
    Q_OBJECT

public:
    OverlayPainterOptions();
    OverlayPainterOptions(const OverlayPainterOptions& other);

    int maxItems() const { return m_maxItems; }
    int borderWidthSelected() const { return m_borderWidthSelected; }
    int widthThumbs() const { return m_widthThumbs; }

    void setMaxItems(int count);
    void setBorderWidthSelected(int width);
    void setWidthThumbs(int width);

signals:
    void changed(xqtgl::OverlayPainterOptions* options);

private:
    void set(int& member, int value);

    int m_maxItems = 25;
    int m_borderWidthSelected = 5;
    int m_widthThumbs = 100;
};

} // namespace xqtgl
