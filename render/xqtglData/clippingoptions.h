#pragma once

#include <basic/serializable.h>

#include <QColor>
#include <QObject>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace xqtgl {

// How the cuts of the clip planes are shown: their outline and their fill. A value object
// without parent; every effective change emits changed.
class ClippingOptions : public QObject, public basic::ISerializable
{
    Q_OBJECT

public:
    ClippingOptions();
    ClippingOptions(const ClippingOptions& other);
    // Copies what differs and emits changed once when anything did.
    ClippingOptions& operator=(const ClippingOptions& other);
    bool operator==(const ClippingOptions& other) const;

    bool drawEdges() const { return m_drawEdges; }
    bool drawFaces() const { return m_drawFaces; }
    const QColor& edgeColor() const { return m_edgeColor; }
    int edgeWidth() const { return m_edgeWidth; }
    bool fillOpaqueOnly() const { return m_fillOpaqueOnly; }
    // 0 by default; other modes are kept and passed on.
    int fillColorMode() const { return m_fillColorMode; }
    const QColor& fillColor() const { return m_fillColor; }

    void setDrawEdges(bool draw);
    void setDrawFaces(bool draw);
    void setEdgeColor(const QColor& colour);
    // A negative width is stored as 0.
    void setEdgeWidth(int width);
    void setFillOpaqueOnly(bool opaqueOnly);
    void setFillColorMode(int mode);
    void setFillColor(const QColor& colour);

    // "drawEdges" as the text "true" or "false", "edgeColor" and "fillColor" as "#rrggbbaa",
    // "edgeWidth", "drawFaces", "fillColorMode" and "fillOpaqueOnly".
    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    // Every key present goes through its setter; the older "fillMode" (0 = opaque only) is read
    // last and wins over "fillOpaqueOnly". When any key was present, emits changed once more
    // and returns true.
    bool fromVariantMap(const QVariantMap& map) override;

    // The XML element "clipoptions": the options as attributes, in the forms of the map.
    void writeXml(QXmlStreamWriter* writer) const;
    // Entered on the start tag, left on the end tag. Applies the attributes present (the older
    // "fillMode", 0 = opaque only, before "fillOpaqueOnly", which wins) and assigns the result
    // once the element was read whole; a damaged element changes nothing and leaves an error on
    // the reader. False then.
    bool readXml(QXmlStreamReader* reader);

signals:
    void changed(xqtgl::ClippingOptions* options);

private:
    template <typename T>
    void set(T& member, const T& value);

    bool m_drawEdges = true;
    bool m_drawFaces = true;
    QColor m_edgeColor {255, 170, 0};
    int m_edgeWidth = 2;
    bool m_fillOpaqueOnly = true;
    int m_fillColorMode = 0;
    QColor m_fillColor {100, 120, 130};
};

} // namespace xqtgl
