#pragma once

#include <xqtgl/overlaylabels.h>
#include <xqtgl/xqglpainter.h>

#include <geometry/point3d.h>

#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

namespace domainDocuments {
class Document;
class DocumentProject;
} // namespace domainDocuments

namespace model {
class Element;
} // namespace model

namespace modelGui {
class OpenLinkWidget;
} // namespace modelGui

namespace domainDocumentsGL {

// An overlay of the 3D view that shows the documents with a position in space: near ones
// (closer than 2000 units, or any in an orthographic view) as labels with their name, far ones
// as 16-pixel pins (their kind's pin for ".json" and ".jpg" locations), selected ones
// highlighted. Hidden documents are not drawn. Beyond the overlay options' maxItems near
// documents the warning "More than %1 documents!" is drawn and every document is pinned. A
// left click on a label or pin selects or deselects its document, a right click shows its link
// in a popup from which it can be opened. While it lives, the
// painter is the documents project's tooltip painter; the project and the view are not owned.
class DocumentsTooltipPainter : public QObject, public xqtgl::IPainter
{
    Q_OBJECT

public:
    // One document drawn in a paint.
    struct Entry
    {
        QString name;
        geometry3D::Point position;
        bool selected = false;
        domainDocuments::Document* document = nullptr;
        // The resource paths of its pins; empty for the default pins.
        QString icon;
        QString selectedIcon;
        // The document's picture as its label shows it (scaled to the thumbnail width); null
        // where the label shows the name.
        QImage thumbnail;
    };
    // What a paint draws, each list by identifier.
    struct Layout
    {
        QList<Entry> labels;
        QList<Entry> pins;
        QList<Entry> selectedPins;
        // More near documents than maxItems: they are pinned.
        bool tooMany = false;
    };

    DocumentsTooltipPainter(domainDocuments::DocumentProject* project, xqtgl::xQGLWidget* view,
        QObject* parent = nullptr);
    ~DocumentsTooltipPainter() override;

    // The place of a document in model coordinates: its model reference point when set;
    // otherwise its GPS position (the "GpsLocation" value of its model, else its own) through
    // the view's location, the height being the altitude above the local origin (0 without
    // altitude). False for a document without a valid position.
    bool documentPosition(
        const domainDocuments::Document* document, geometry3D::Point& position) const;
    // The documents in view sorted into labels and pins.
    Layout layout() const;
    // The clickable places of the last paint.
    const QList<xqtgl::TooltipHitArea>& hitAreas() const { return m_hitAreas; }

    void paint(xqtgl::xQGLWidget* widget, QPainter* painter) override;
    int clickAt(int& result, int x, int y, int width, int height, int mode, bool shift,
        bool single) override;
    // A right click on a label or pin shows the document's link in the popup at the cursor
    // (result -1); elsewhere the click is left to the view (result 1).
    int secondaryClickAt(int& result, int x, int y) override;
    // The one link popup of the process, made on the first right click; null before.
    static modelGui::OpenLinkWidget* linkPopup();

    // Called by the documents project.
    void onDocumentCreated(model::Element* element);
    void onObjectsDeleted(const QSet<model::Element*>& elements);

private slots:
    void onSelectionChanged();
    void onVisibilityChanged();

private:
    void paintPins(QPainter* painter, const QList<Entry>& entries, bool selected);

    domainDocuments::DocumentProject* m_project;
    xqtgl::xQGLWidget* m_view;
    QList<model::Element*> m_selected;
    QList<model::Element*> m_visible;
    QList<xqtgl::TooltipHitArea> m_hitAreas;
};

} // namespace domainDocumentsGL
