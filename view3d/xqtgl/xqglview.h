#pragma once

#include <xqtgl/xqglcamera.h>
#include <xqtgl/xqglpainter.h>

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

namespace xqtgl {

class RedliningItem;

// A named, saved state of the 3D view: its camera, and the redlining markup that the view
// draws over itself while the viewpoint is its redlining viewpoint. A viewpoint has no QObject
// parent; a view that draws it watches its destruction to forget it.
class xQGLView : public QObject, public IPainter
{
    Q_OBJECT

public:
    xQGLView(const QString& id, const QString& createdBy, const QDateTime& created);
    ~xQGLView() override;

    // Copies identity, name, camera, drawing size and creation stamps when they differ; the
    // redlining items stay as they are. Assigning a viewpoint to itself does nothing.
    xQGLView& operator=(const xQGLView& other);

    // Stores a different name. Renamed to "home" in any letter case it becomes the home
    // viewpoint, which carries no markup: its redlining items are deleted.
    void setName(const QString& name);
    // Copies a camera that differs from the stored one.
    void setCamera(const xQGLCamera& camera);

    // Appends an item the viewpoint owns from now on.
    void addRedliningItem(RedliningItem* item);
    // Deletes every redlining item.
    void clearRedliningItems();

    // Draws the redlining items, scaled from the view size they were drawn on (sw × sh) to the
    // widget's height and centred horizontally. A viewpoint without a drawing size takes the
    // widget's size as its own.
    void paint(xQGLWidget* widget, QPainter* painter) override;

    // Owned, in drawing order.
    QList<RedliningItem*> redliningItems;
    QString name;
    QString id;
    xQGLCamera camera;
    // The pixel size of the view the redlining was drawn on; 0 or less: not known yet.
    int sw = 0;
    int sh = 0;
    QString createdBy;
    QDateTime created;
};

} // namespace xqtgl
