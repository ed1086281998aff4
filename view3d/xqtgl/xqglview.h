#pragma once

#include <xqtgl/xqglcamera.h>
#include <xqtgl/xqglpainter.h>

#include <basic/serializable.h>
#include <geometry/plane.h>
#include <xqtglData/clippingoptions.h>

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QString>

#include <array>
#include <memory>

// The casts the viewpoint answers besides its own class.
Q_DECLARE_INTERFACE(xqtgl::IPainter, "IPainter")
Q_DECLARE_INTERFACE(basic::ISerializable, "basic::ISerializable")

namespace xqtgl {

class RedliningItem;
class RedliningText;
class ViewpointData;
class ViewpointMeasureItems;
class xQGLViewModel;

// A named, saved state of the 3D view: its camera, six clip planes with their active flags and
// the clipping options, two preview images, a short and a long annotation, the redlining markup
// that the view draws over itself while the viewpoint is its redlining viewpoint (with one step
// of undo and redo), stored measurements, and the stored element sets and status entries.
//
// A viewpoint has no QObject parent; a view that draws it watches its destruction to forget it.
// The list model that holds a viewpoint owns it, and every change that matters to the list
// reaches the model (notifyModel). Setters that compare notify only on a real change.
//
// The BCF viewpoint identifier is the fingerprint of identifier, name and camera, renewed when
// the camera changes, until an identifier from elsewhere (a BCF import, a viewpoint file) is
// set: that one stays whatever the camera does.
class xQGLView : public QObject, public IPainter, public basic::ISerializable
{
    Q_OBJECT
    Q_INTERFACES(xqtgl::IPainter basic::ISerializable)

public:
    static constexpr int ClipPlaneCount = 6;
    // The size into which setThumbnail fits a picture.
    static constexpr int ThumbnailSize = 100;

    xQGLView(const QString& id, const QString& createdBy, const QDateTime& created);
    ~xQGLView() override;

    // Copies identity, name, camera, clip planes, annotation, drawing size, creation stamps,
    // clipping options, the save flags, the images, copies of the element sets and measure items
    // and the BCF identifier, and notifies once when anything but the images differed. The long
    // annotation and the redlining items stay as they are; the undo step is dropped. Assigning
    // a viewpoint to itself does nothing.
    xQGLView& operator=(const xQGLView& other);
    // Takes over the content of another viewpoint: what assignment copies except the
    // identifier; element sets and measure items only when the other has them. No notification.
    void copyContentFrom(const xQGLView& other);

    // The map form: "ID", "name", "created", "createdBy", "saveSel", "saveVis", "annotation",
    // "longAnnotation", "thumb" and "largeThumb" (Base64 PNG), "camera", "clippinglist" (six
    // plane entries), "clipoptions", "redlining" ("sw", "sh", "rlitemlist") and "measureItems"
    // when there are any. The keys to leave out reach every nested form.
    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    // Applies the keys present, older forms included ("clp", the per-kind redlining lists);
    // identifier and creation stamps are the constructor's. True when anything was found.
    bool fromVariantMap(const QVariantMap& map) override;

    // Stores a different name. Renamed to "home" in any letter case it becomes the home
    // viewpoint, which carries no markup: its redlining items are deleted.
    void setName(const QString& name);
    const QString& getAnnotation() const { return m_annotation; }
    void setAnnotation(const QString& annotation);
    const QString& getLongAnnotation() const { return m_longAnnotation; }
    void setLongAnnotation(const QString& annotation);
    void setSw(int width);
    void setSh(int height);
    // Copies a camera that differs from the stored one and renews the fingerprint.
    void setCamera(const xQGLCamera& camera);

    // The BCF viewpoint identifier.
    const QString& getBcfVpID() const { return m_bcfVpID; }
    // An identifier read from elsewhere; camera changes keep it from now on.
    void setBcfVpID(const QString& bcfVpID);
    // The identifier becomes the fingerprint of identifier, name and camera again, and
    // follows the camera from now on.
    void updateFingerprint();
    // The GUID-shaped hash of identifier, name and the camera's identifying text.
    QString fingerprint() const;
    // The same for any identifier, name and camera.
    static QString fingerprintOf(const QString& id, const QString& name, const xQGLCamera& camera);

    // Six zero planes, all inactive.
    void initClipPlanes();
    // An index outside 0 to 5 gives the zero plane and false.
    geometry3D::Plane getClipPlane(int index) const;
    bool isClipPlaneActive(int index) const;
    // Setters ignore an index outside 0 to 5.
    void setClipPlane(const geometry3D::Plane& plane, int index);
    void setClipPlaneActive(bool active, int index);
    // All inactive; notifies (when asked to) only when a plane was active.
    void deactivateClipPlanes(bool notify);
    bool hasActiveClipPlane() const;

    const QPixmap& getThumbnail() const { return m_thumbnail; }
    // With fit, a picture larger than ThumbnailSize either way is scaled down into it.
    void setThumbnail(const QPixmap& thumbnail, bool fit);
    const QPixmap& getLargeThumbnail() const { return m_largeThumbnail; }
    void setLargeThumbnail(const QPixmap& thumbnail);
    // The large thumbnail, else the thumbnail.
    QPixmap getPreview() const;
    // Empty for a null picture.
    QByteArray getThumbnailAsPng() const;
    QByteArray getPreviewAsPng() const;
    // Bytes that are no PNG leave a null picture.
    void setThumbnailFromPng(const QByteArray& png);
    void setLargeThumbnailFromPng(const QByteArray& png);

    // Appends an item the viewpoint owns from now on; it becomes the item that undo removes,
    // and an item kept for redo is deleted.
    void addRedliningItem(RedliningItem* item);
    // The same at a position; a negative one or one beyond the list appends.
    void insertRedliningItem(RedliningItem* item, int position);
    // Takes every occurrence of the item out and keeps it for redo at its old position;
    // false when it is not listed.
    bool removeRedliningItem(RedliningItem* item);
    // Removes the last added item, if any.
    void undoRedlining();
    // Puts the removed item back where it was, if there is one.
    void redoRedlining();
    // Deletes every item and the one kept for redo, without notification.
    void clearRedliningItems();
    // Appends copies of the other's items and takes its drawing size.
    void copyRedliningFrom(const xQGLView& other);
    // A new item of the type code (RedliningItem::Type) read from the map; nothing for an
    // empty map or an unknown code.
    void addRedliningItemFromMap(int type, const QVariantMap& map);
    QList<RedliningText*> getRedliningTextItems() const;
    // Every text item's text after a blank, in list order.
    QString getRedliningText() const;
    const RedliningItem* getLastAddedItem() const { return m_lastAddedItem; }
    const RedliningItem* getUndoneItem() const { return m_undoneItem.get(); }

    // Created on request when create is set; otherwise null while there is none.
    ViewpointData* getViewpointData(bool create);
    ViewpointMeasureItems* getMeasureItems(bool create);
    // Null while there is none.
    const ViewpointData* getViewpointData() const { return m_viewpointData.get(); }
    const ViewpointMeasureItems* getMeasureItems() const { return m_measureItems.get(); }
    void deleteMeasureItems();

    // The list model that holds the viewpoint, set by the model; not owned.
    xQGLViewModel* getModel() const { return m_model; }
    void setModel(xQGLViewModel* model) { m_model = model; }
    // Tells the model, if any, that the viewpoint changed.
    void notifyModel();

    // Draws the redlining items, scaled from the view size they were drawn on (sw × sh) to the
    // widget's height and centred horizontally. A viewpoint without a drawing size takes the
    // widget's size as its own.
    void paint(xQGLWidget* widget, QPainter* painter) override;

    // Owned, in drawing order.
    QList<RedliningItem*> redliningItems;
    // "home" in any letter case marks the home viewpoint.
    QString name;
    QString id;
    xQGLCamera camera;
    ClippingOptions clipOptions;
    // The pixel size of the view the redlining was drawn on; 0 or less: not known yet.
    int sw = 0;
    int sh = 0;
    QString createdBy;
    QDateTime created;
    // Whether the viewpoint stores the visible and the selected elements.
    bool saveVis = true;
    bool saveSel = false;

private:
    // The kept undone item is deleted, unless it is the given item, which is handed back.
    void dropUndoneItem(const RedliningItem* keep);
    // Replaces own element sets and measure items by copies of the other's; false when
    // neither side had any.
    bool copyExtrasFrom(const xQGLView& other, bool keepOwnWhenOtherHasNone);
    // The map reading of the clip-plane list and of the redlining map; true when they
    // applied anything.
    bool readClipPlanes(const QVariantList& entries);
    bool readRedlining(const QVariantMap& map);

    RedliningItem* m_lastAddedItem = nullptr;
    std::unique_ptr<RedliningItem> m_undoneItem;
    int m_redoPosition = 0;
    std::array<geometry3D::Plane, ClipPlaneCount> m_clipPlanes;
    std::array<bool, ClipPlaneCount> m_clipPlaneActive {};
    QPixmap m_thumbnail;
    QPixmap m_largeThumbnail;
    QString m_annotation;
    QString m_longAnnotation;
    std::unique_ptr<ViewpointData> m_viewpointData;
    xQGLViewModel* m_model = nullptr;
    std::unique_ptr<ViewpointMeasureItems> m_measureItems;
    QString m_bcfVpID;
    bool m_bcfVpIDFollowsCamera = true;
};

} // namespace xqtgl
