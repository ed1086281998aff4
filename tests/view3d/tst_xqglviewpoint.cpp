/*
 * Exercises a single viewpoint: change notices, markup with one-step undo and redo, thumbnails,
 * the BCF identifier, stored elements and the two ways of copying. Cases about notices use a
 * viewpoint held by a stub model and count the model's change signals; the others use a viewpoint
 * on the stack that has no model. Markup items are passed as raw pointers that the viewpoint takes
 * over, so a case must not use an item after the viewpoint has dropped it. Helper functions supply
 * cameras, pixmaps and PNG data with known contents, so results can be compared exactly.
 */
#include "stubviewmodel.h"

#include <xqtgl/viewpointdata.h>
#include <xqtgl/viewpointmeasureitems.h>
#include <xqtgl/xqglview.h>

#include <basic/identifiers.h>
#include <xqtglData/redliningitems.h>
#include <xqtglData/viewpointstatus.h>

#include <modelTestSupport/testdomain.h>
#include <modelTestSupport/testglobalproject.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QBuffer>
#include <QSignalSpy>
#include <QtTest>

#include <array>

using geometry3D::Plane;
using geometry3D::Point;
using xqtgl::RedliningItem;
using xqtgl::RedliningLine;
using xqtgl::RedliningText;
using xqtgl::ViewpointData;
using xqtgl::ViewpointStatus;
using xqtgl::xQGLCamera;
using xqtgl::xQGLView;

namespace {

// A viewpoint held by a model, with a spy on the model's change signal.
struct HeldViewpoint
{
    // The spy is attached before the viewpoint is added, so it would count a notice sent by adding
    // as well. Cases that prepare the viewpoint further call changes.clear() before the step they
    // measure.
    HeldViewpoint()
        : viewpoint(new xQGLView(QStringLiteral("vp-1"), QStringLiteral("me"), QDateTime()))
        , changes(&model, &xqtgl::xQGLViewModel::viewpointChanged)
    {
        model.addViewpoint(0, viewpoint);
    }

    // Declared first because the spy is built on it. The model also owns the viewpoint, which is
    // why the pointer below is never deleted here.
    StubViewModel model;
    xQGLView* viewpoint;
    QSignalSpy changes;
};

// A PNG of one pixel whose header claims the given size, with a valid header checksum.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(1, 1, QImage::Format_RGB32).save(&buffer, "PNG");
    // Signature (8), chunk length (4), "IHDR" (4), then width and height.
    for (int i = 0; i < 4; ++i) {
        // PNG stores numbers with the highest byte first: 100000 is 0x000186a0 and becomes 00 01
        // 86 a0. Width takes bytes 16 to 19, height 20 to 23.
        png[16 + i] = char(width >> (24 - 8 * i));
        png[20 + i] = char(height >> (24 - 8 * i));
    }
    // The CRC-32 that PNG prescribes starts with all bits set and is inverted at the end.
    quint32 crc = 0xffffffffu;
    // The checksum covers the chunk type (4 bytes) and the header data (13), so bytes 12 to 28,
    // but not the chunk length. It is stored right behind them, from byte 29.
    for (int i = 12; i < 12 + 4 + 13; ++i) {
        // The cast matters where char is signed: a byte such as 0x86 would otherwise extend to
        // 0xffffff86 and disturb the upper bits.
        crc ^= quint8(png[i]);
        // Works without a branch: 0u minus the lowest bit is all ones when that bit is set, which
        // applies the polynomial, and zero when it is not.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xffffffffu;
    for (int i = 0; i < 4; ++i)
        png[29 + i] = char(crc >> (24 - 8 * i));
    return png;
}

QPixmap filled(int width, int height)
{
    // A new pixmap has undefined contents, so it is filled; otherwise two pixmaps of one size
    // might not encode to the same PNG bytes.
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::darkCyan);
    return pixmap;
}

// Encodes the way the expected previews need it, so that a case can compare bytes and not only
// sizes.
QByteArray png(const QPixmap& pixmap)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pixmap.save(&buffer, "PNG");
    return bytes;
}

// Three items, for the viewpoint to own.
std::array<RedliningItem*, 3> threeLines()
{
    return {new RedliningLine(0, 0, 1, 1), new RedliningLine(0, 0, 2, 2),
        new RedliningLine(0, 0, 3, 3)};
}

// Only the eye differs from a default camera. Two calls with the same x give equal cameras with
// the same text, on which the fingerprint checks rely.
xQGLCamera movedCamera(double x)
{
    xQGLCamera camera;
    camera.setEye(Point(x, -20, 7));
    return camera;
}

} // namespace

class TestViewpoint : public QObject
{
    Q_OBJECT

private slots:
    // The test project registers its property types in the process-wide registry.
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void newViewpointHasTheDefaults()
    {
        const QDateTime when(QDate(2025, 1, 2), QTime(3, 4, 5));
        xQGLView viewpoint(QStringLiteral("id"), QStringLiteral("anna"), when);
        QCOMPARE(viewpoint.created, when);
        QCOMPARE(viewpoint.createdBy, QStringLiteral("anna"));
        QVERIFY(viewpoint.saveVis);
        QVERIFY(!viewpoint.saveSel);
        QVERIFY(!viewpoint.hasActiveClipPlane());
        // A plane that was never set has a zero normal, and index 5 is the last of the six.
        QCOMPARE(viewpoint.getClipPlane(5).normal, Point(0, 0, 0));
        // Passing false only asks for the data. It is created on the first call with true, so a
        // new viewpoint has none.
        QVERIFY(!viewpoint.getViewpointData(false));
        QVERIFY(!viewpoint.getMeasureItems(false));
        QVERIFY(!viewpoint.getModel());
        // The name is still empty here, so the identifier is the hash of the id and the default
        // camera's text alone.
        QCOMPARE(viewpoint.getBcfVpID(),
            basic::hashToGuid(QStringLiteral("id") + xQGLCamera().toString()));
        // qobject_cast finds an interface only if the class declares it to Qt's meta-object
        // system; plain inheritance would give null here.
        QVERIFY(qobject_cast<xqtgl::IPainter*>(&viewpoint));
        QVERIFY(qobject_cast<basic::ISerializable*>(&viewpoint));
    }

    void settersNotifyTheModelOnlyOnChange()
    {
        HeldViewpoint held;
        xQGLView* v = held.viewpoint;
        QCOMPARE(v->getModel(), &held.model);
        held.model.setModified(false);
        v->setAnnotation(QStringLiteral("a"));
        v->setAnnotation(QStringLiteral("a"));
        v->setLongAnnotation(QStringLiteral("long"));
        v->setSw(640);
        v->setSw(640);
        v->setSh(480);
        v->setClipPlane(Plane(Point(0, 0, 1), 2.0), 1);
        v->setClipPlane(Plane(Point(0, 0, 1), 2.0), 1);
        v->setClipPlaneActive(true, 1);
        v->setClipPlaneActive(true, 1);
        // One notice each for the annotation, the long annotation, setSw, setSh, the plane and its
        // activation. The four repeated calls add none.
        QCOMPARE(held.changes.count(), 6);
        QCOMPARE(held.changes.first().first().value<xQGLView*>(), v);
        QVERIFY(held.model.isModified());

        // Indexes outside the six planes change nothing.
        v->setClipPlaneActive(true, 6);
        v->setClipPlane(Plane(Point(1, 0, 0), 1.0), -1);
        QVERIFY(!v->isClipPlaneActive(6));
        QCOMPARE(held.changes.count(), 6);

        // The argument decides whether the model is told. With true, a second call finds no active
        // plane and stays silent.
        v->deactivateClipPlanes(true);
        QCOMPARE(held.changes.count(), 7);
        v->deactivateClipPlanes(true);
        QCOMPARE(held.changes.count(), 7);
        v->setClipPlaneActive(true, 3);
        v->deactivateClipPlanes(false);
        // Only the activation of plane 3 added a notice: 7 + 1 = 8. Deactivating with false
        // changes the plane without telling the model.
        QCOMPARE(held.changes.count(), 8);
        QVERIFY(!v->hasActiveClipPlane());
    }

    void renamingToHomeInAnyCaseDropsTheMarkupOnce_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("itemsLeft");
        QTest::addColumn<int>("changes");
        QTest::newRow("to HoMe") << "North"
                                 << "HoMe" << 0 << 1;
        // Setting the name already there is no change, so the markup stays, even when that name is
        // "home".
        QTest::newRow("same name") << "North"
                                   << "North" << 2 << 0;
        QTest::newRow("same home name") << "home"
                                        << "home" << 2 << 0;
    }

    void renamingToHomeInAnyCaseDropsTheMarkupOnce()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, itemsLeft);
        QFETCH(int, changes);
        HeldViewpoint held;
        // Written directly, since setName() is the call under test and could drop markup or send a
        // notice itself.
        held.viewpoint->name = first;
        held.viewpoint->addRedliningItem(new RedliningLine(0, 0, 1, 1));
        held.viewpoint->addRedliningItem(new RedliningLine(0, 0, 2, 2));
        // Discards what adding the two lines may have reported, so that the count belongs to the
        // renaming alone.
        held.changes.clear();
        held.viewpoint->setName(second);
        QCOMPARE(held.viewpoint->redliningItems.size(), itemsLeft);
        QCOMPARE(held.changes.count(), changes);
    }

    void undoAndRedoTakeOneStep()
    {
        HeldViewpoint held;
        xQGLView* v = held.viewpoint;
        // The names are bound to the pointers, so the comparisons below check that the very same
        // items return, not equal copies.
        const auto [a, b, c] = threeLines();
        v->addRedliningItem(a);
        v->addRedliningItem(b);
        v->addRedliningItem(c);
        QCOMPARE(v->getLastAddedItem(), c);

        v->undoRedlining();
        QCOMPARE(v->redliningItems, QList<RedliningItem*>({a, b}));
        QCOMPARE(v->getUndoneItem(), c);
        // One item is already waiting for redo, so a second undo in a row does nothing and a and b
        // stay.
        v->undoRedlining();
        QCOMPARE(v->redliningItems.size(), 2);

        v->redoRedlining();
        QCOMPARE(v->redliningItems, QList<RedliningItem*>({a, b, c}));
        QVERIFY(!v->getUndoneItem());
        // Nothing is waiting any more, so the item must not be inserted twice.
        v->redoRedlining();
        QCOMPARE(v->redliningItems.size(), 3);
        // A redo makes the item undoable again, so undo and redo can alternate without end.
        v->undoRedlining();
        QCOMPARE(v->redliningItems, QList<RedliningItem*>({a, b}));

        // A new item after an undo ends the chance of a redo.
        RedliningItem* d = new RedliningLine(0, 0, 4, 4);
        // From here on c must not be used, because the viewpoint no longer keeps it.
        v->addRedliningItem(d);
        QVERIFY(!v->getUndoneItem());
        v->redoRedlining();
        QCOMPARE(v->redliningItems, QList<RedliningItem*>({a, b, d}));
    }

    void removalPutsBackAtTheOldPlace()
    {
        HeldViewpoint held;
        xQGLView* v = held.viewpoint;
        const auto [a, b, c] = threeLines();
        // Positions outside the list are accepted: -1 into the empty list gives a, 7 appends b,
        // and 0 puts c in front, so the order is c, a, b.
        v->insertRedliningItem(a, -1);
        v->insertRedliningItem(b, 7);
        v->insertRedliningItem(c, 0);
        QCOMPARE(v->redliningItems, QList<RedliningItem*>({c, a, b}));

        // A removed item waits for redo just like an undone one. No item counts as the last added
        // after that, so there is nothing for undo to take.
        QVERIFY(v->removeRedliningItem(a));
        QCOMPARE(v->getUndoneItem(), a);
        QVERIFY(!v->getLastAddedItem());
        held.changes.clear();
        // Not owned by the viewpoint and on the stack. A failed removal must neither touch it nor
        // displace the item waiting for redo.
        RedliningLine stranger(0, 0, 9, 9);
        QVERIFY(!v->removeRedliningItem(&stranger));
        QVERIFY(!v->removeRedliningItem(nullptr));
        QCOMPARE(v->getUndoneItem(), a);
        QCOMPARE(held.changes.count(), 0);

        v->redoRedlining();
        QCOMPARE(v->redliningItems, QList<RedliningItem*>({c, a, b}));
        QCOMPARE(v->getLastAddedItem(), a);

        // An item listed twice goes back once, behind the items that stood before its last place.
        v->insertRedliningItem(a, 3);
        QVERIFY(v->removeRedliningItem(a));
        v->redoRedlining();
        QCOMPARE(v->redliningItems, QList<RedliningItem*>({c, b, a}));
    }

    void insertingWhileAnItemWaitsForRedoDeletesTheWaitingOne()
    {
        xQGLView v(QStringLiteral("id"), QString(), QDateTime());
        v.addRedliningItem(new RedliningLine(0, 0, 1, 1));
        v.undoRedlining();
        QVERIFY(v.getUndoneItem());
        // The undone item is not leaked (the leak check of the test run would report it).
        v.insertRedliningItem(new RedliningLine(0, 0, 2, 2), 0);
        QVERIFY(!v.getUndoneItem());
        QCOMPARE(v.redliningItems.size(), 1);
    }

    void copiedMarkupIsIndependent()
    {
        xQGLView source(QStringLiteral("a"), QString(), QDateTime());
        source.addRedliningItem(new RedliningText(1, 2, QStringLiteral("one")));
        source.addRedliningItem(new RedliningLine(0, 0, 1, 1));
        source.addRedliningItem(new RedliningText(3, 4, QStringLiteral("two")));
        source.sw = 300;
        source.sh = 200;
        xQGLView target(QStringLiteral("b"), QString(), QDateTime());
        // The items are cloned, because each viewpoint deletes its own and shared pointers would
        // be deleted twice.
        target.copyRedliningFrom(source);
        QCOMPARE(target.redliningItems.size(), 3);
        QVERIFY(target.redliningItems.first() != source.redliningItems.first());
        QCOMPARE(target.sw, 300);
        QCOMPARE(target.sh, 200);
        QCOMPARE(target.getRedliningTextItems().size(), 2);
        // Each text is preceded by a space, including the first, and the line between the two adds
        // nothing.
        QCOMPARE(target.getRedliningText(), QStringLiteral(" one two"));
        // Copying appends, so copying from itself doubles the three items. The copy must stop at
        // the original count, as the list grows while it is read.
        target.copyRedliningFrom(target);
        QCOMPARE(target.redliningItems.size(), 6);
    }

    void itemsFromTheirMaps_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariantMap>("map");
        QTest::addColumn<int>("made");
        const QVariantMap corners {{"x1", 1}, {"y1", 2}, {"x2", 3}, {"y2", 4}};
        // Each known type has to yield an item that reports the same number, so the type is also
        // the expected result. Zero stands for no item made.
        for (int type = 1; type <= 6; ++type)
            QTest::addRow("type %d", type) << type << corners << type;
        QTest::newRow("unknown type") << 7 << corners << 0;
        // Type 3 is valid, so it is the missing coordinates that prevent the item.
        QTest::newRow("empty map") << 3 << QVariantMap() << 0;
    }

    void itemsFromTheirMaps()
    {
        QFETCH(int, type);
        QFETCH(QVariantMap, map);
        QFETCH(int, made);
        xQGLView v(QStringLiteral("id"), QString(), QDateTime());
        v.addRedliningItemFromMap(type, map);
        QCOMPARE(v.redliningItems.size(), made ? 1 : 0);
        if (made)
            QCOMPARE(v.redliningItems.first()->type(), made);
        // The map gives no arrow head, so this checks the value used when it is absent.
        if (made == RedliningItem::ArrowType)
            QCOMPARE(
                static_cast<xqtgl::RedliningArrow*>(v.redliningItems.first())->arrowHeadType, 2);
    }

    void thumbnailsOfHugeClaimedSizeAreRefusedUndecoded()
    {
        xQGLView v(QStringLiteral("id"), QString(), QDateTime());
        // Proves that the helper's output can be decoded, so that the next refusal is due to the
        // size and not to a broken file.
        v.setThumbnailFromPng(pngClaiming(1, 1));
        QCOMPARE(v.getThumbnail().size(), QSize(1, 1));
        // Decoded at four bytes a pixel this would take 40 GB, so the size must be judged from the
        // header. The refusal also clears the thumbnail set before.
        v.setThumbnailFromPng(pngClaiming(100000, 100000));
        QVERIFY(v.getThumbnail().isNull());
        QByteArray wide;
        QBuffer buffer(&wide);
        buffer.open(QIODevice::WriteOnly);
        // A genuine image with few pixels but one very long side: the limit applies to the width,
        // not just to the area.
        QImage(4097, 1, QImage::Format_RGB32).save(&buffer, "PNG");
        v.setLargeThumbnailFromPng(wide);
        QVERIFY(v.getLargeThumbnail().isNull());
    }

    void thumbnails()
    {
        xQGLView v(QStringLiteral("id"), QString(), QDateTime());
        QVERIFY(v.getThumbnailAsPng().isEmpty());
        QVERIFY(v.getPreviewAsPng().isEmpty());
        // With true the picture is shrunk to fit and keeps its proportions, so 400 x 200 becomes
        // 100 x 50. One that already fits keeps its size, and false stores any size as it is.
        v.setThumbnail(filled(400, 200), true);
        QCOMPARE(v.getThumbnail().size(), QSize(100, 50));
        v.setThumbnail(filled(100, 100), true);
        QCOMPARE(v.getThumbnail().size(), QSize(100, 100));
        v.setThumbnail(filled(400, 200), false);
        QCOMPARE(v.getThumbnail().size(), QSize(400, 200));

        // Without a large thumbnail the preview falls back to the ordinary one. Once a large one
        // is set, it takes precedence.
        QCOMPARE(v.getPreview().size(), QSize(400, 200));
        QCOMPARE(v.getPreviewAsPng(), v.getThumbnailAsPng());
        v.setLargeThumbnail(filled(300, 300));
        QCOMPARE(v.getPreview().size(), QSize(300, 300));
        QCOMPARE(v.getPreviewAsPng(), png(filled(300, 300)));

        v.setThumbnailFromPng(png(filled(20, 10)));
        QCOMPARE(v.getThumbnail().size(), QSize(20, 10));
        // Data that cannot be decoded leaves a null picture and does not keep the 300 x 300 one
        // set before.
        v.setLargeThumbnailFromPng("no picture");
        QVERIFY(v.getLargeThumbnail().isNull());
    }

    void fingerprintFollowsTheCamera()
    {
        HeldViewpoint held;
        xQGLView* v = held.viewpoint;
        const QString first = v->getBcfVpID();
        // Renaming alone does not recompute the identifier. The new name enters it only with the
        // next change of camera.
        v->setName(QStringLiteral("North"));
        QCOMPARE(v->getBcfVpID(), first);

        held.changes.clear();
        // An equal camera is no change: neither the identifier is renewed nor the model told.
        v->setCamera(xQGLCamera());
        QCOMPARE(v->getBcfVpID(), first);
        QCOMPARE(held.changes.count(), 0);

        v->setCamera(movedCamera(10));
        QCOMPARE(held.changes.count(), 1);
        const QString moved = v->getBcfVpID();
        QCOMPARE(moved, basic::hashToGuid(v->id + v->name + movedCamera(10).toString()));
        QVERIFY(moved != first);

        // The same identity, name and camera give the same fingerprint anywhere.
        xQGLView twin(v->id, QStringLiteral("someone else"), QDateTime::currentDateTime());
        twin.name = v->name;
        twin.setCamera(movedCamera(10));
        QCOMPARE(twin.getBcfVpID(), moved);
        twin.setCamera(movedCamera(11));
        QVERIFY(twin.getBcfVpID() != moved);
    }

    // A BCF viewpoint read from a file keeps its GUID when the camera read after it is set.
    void bcfIdentifierReadFromElsewhereSurvivesCameraChanges()
    {
        xQGLView v(QStringLiteral("id"), QString(), QDateTime());
        const QString read = QStringLiteral("0b8b6f1c-1d59-4c7e-9a56-2f3c4d5e6f70");
        // An identifier set from outside is pinned: later camera changes leave it alone, where a
        // computed one would be replaced.
        v.setBcfVpID(read);
        v.setCamera(movedCamera(3));
        QCOMPARE(v.getBcfVpID(), read);

        xQGLView copy(QStringLiteral("other"), QString(), QDateTime());
        // Assignment has to copy the pinning along with the identifier, or the next camera change
        // would replace it in the copy.
        copy = v;
        copy.setCamera(movedCamera(4));
        QCOMPARE(copy.getBcfVpID(), read);

        // Ends the pinning. The identifier is computed again, and from now on follows the camera.
        v.updateFingerprint();
        QCOMPARE(v.getBcfVpID(), v.fingerprint());
        v.setCamera(movedCamera(5));
        QCOMPARE(v.getBcfVpID(), basic::hashToGuid(v.id + v.name + movedCamera(5).toString()));
    }

    void statusEntries()
    {
        xQGLView v(QStringLiteral("id"), QString(), QDateTime());
        ViewpointData* data = v.getViewpointData(true);
        QCOMPARE(v.getViewpointData(false), data);
        ViewpointStatus status;
        status.comment = QStringLiteral("first");
        data->addStatus(status, true);
        status.comment = QStringLiteral("again");
        // With true, a second status leaves the list at one entry; with false, the status is
        // always appended.
        data->addStatus(status, true);
        QCOMPARE(data->statuses.size(), 1);
        data->addStatus(status, false);
        QCOMPARE(data->statuses.size(), 2);
        QCOMPARE(data->statuses.last()->comment, QStringLiteral("again"));

        // The copy must own its status entries. They are held by pointer, so copying the list
        // alone would let the later change show through.
        const ViewpointData copy(*data);
        data->statuses.first()->comment = QStringLiteral("changed");
        QCOMPARE(copy.statuses.first()->comment, QStringLiteral("first"));
    }

    // Elements deleted after a viewpoint stored them are not reached when it is applied.
    void storedElementsOutliveNoDeletion()
    {
        modelTestSupport::TestGlobalProject global;
        modelTestSupport::TestProject project(&global);
        global.addProject(&project);
        modelTestSupport::TestModel* model = project.createModel(QStringLiteral("m"));
        model::Element* kept = model->addElement(QStringLiteral("kept"));
        model::Element* doomed = model->addElement(QStringLiteral("doomed"));
        model::Element* picked = model->addElement(QStringLiteral("picked"));

        xQGLView v(QStringLiteral("id"), QString(), QDateTime());
        ViewpointData* data = v.getViewpointData(true);
        data->addVisible(kept);
        data->addVisible(doomed);
        // A null element is ignored, which leaves two entries.
        data->addVisible(nullptr);
        data->addSelected(doomed);
        data->addSelected(picked);
        QCOMPARE(data->visible.size(), 2);

        QList<model::Element*> deletion {doomed};
        // The pointer doomed is invalid after this and must not be used.
        global.deleteElements(deletion, false);
        QCOMPARE(global.deletedNames, QStringList {QStringLiteral("doomed")});

        // The viewpoint data stores element ids, not pointers. They are turned into elements
        // through this function each time it is asked, and an id that no longer resolves is left
        // out of the result.
        const ViewpointData::ElementLookup lookup = [&global](const QString& id) {
            return global.findObject(id, modelTestSupport::TestDomain, nullptr);
        };
        const QList<model::Element*> visible = data->visibleElements(lookup);
        QCOMPARE(visible, QList<model::Element*> {kept});
        const QList<model::Element*> selected = data->selectedElements(lookup);
        QCOMPARE(selected, QList<model::Element*> {picked});
        // Writes to each returned element, so a stale pointer among them would show up as an
        // access to freed memory.
        for (model::Element* element : selected)
            element->setSelected(true);

        // Without a lookup function there is no way to resolve ids, so the result is empty and the
        // missing function is not called.
        QVERIFY(data->visibleElements(nullptr).isEmpty());
        data->clearVisible();
        QVERIFY(data->visibleElements(lookup).isEmpty());
        data->clearSelected();
        QVERIFY(data->selected.isEmpty());
    }

    void assignmentCopiesWhatDiffersAndNotifiesOnce()
    {
        HeldViewpoint held;
        xQGLView* target = held.viewpoint;
        // Shares id, creator and creation time with the target and has defaults otherwise, so the
        // assignment finds no difference and sends no notice.
        xQGLView same(target->id, target->createdBy, target->created);
        held.changes.clear();
        *target = same;
        QCOMPARE(held.changes.count(), 0);

        xQGLView source(QStringLiteral("src"), QStringLiteral("bob"), QDateTime::currentDateTime());
        source.setName(QStringLiteral("South"));
        source.setCamera(movedCamera(2));
        source.setClipPlane(Plane(Point(1, 0, 0), 4.0), 2);
        source.setClipPlaneActive(true, 2);
        source.setAnnotation(QStringLiteral("short"));
        source.setLongAnnotation(QStringLiteral("long"));
        source.clipOptions.setEdgeWidth(7);
        source.saveSel = true;
        source.setThumbnail(filled(10, 10), false);
        source.getViewpointData(true)->selected.insert(QStringLiteral("e1"));
        source.getMeasureItems(true)->items().appendPoint(Point(1, 2, 3));
        source.addRedliningItem(new RedliningLine(0, 0, 1, 1));
        // Leaves the target with an item waiting for redo, which the assignment must drop.
        target->addRedliningItem(new RedliningLine(0, 0, 5, 5));
        target->undoRedlining();
        // Shows that stored elements are replaced, not merged: "old" has to be gone afterwards.
        target->getViewpointData(true)->visible.insert(QStringLiteral("old"));

        held.changes.clear();
        *target = source;
        // Many fields differ, yet listeners hear of the assignment once.
        QCOMPARE(held.changes.count(), 1);
        QCOMPARE(target->id, QStringLiteral("src"));
        QCOMPARE(target->name, QStringLiteral("South"));
        QVERIFY(target->camera == source.camera);
        QVERIFY(target->isClipPlaneActive(2));
        QCOMPARE(target->getClipPlane(2).d, 4.0);
        QCOMPARE(target->getAnnotation(), QStringLiteral("short"));
        // The long annotation is not part of an assignment, although the source has one.
        QVERIFY(target->getLongAnnotation().isEmpty());
        QCOMPARE(target->clipOptions.edgeWidth(), 7);
        QVERIFY(target->saveSel);
        QCOMPARE(target->getThumbnail().size(), QSize(10, 10));
        QCOMPARE(target->getViewpointData(false)->selected, QSet<QString> {"e1"});
        QVERIFY(target->getViewpointData(false)->visible.isEmpty());
        // The measure items are a separate object with the same point, so each viewpoint can
        // delete its own.
        QVERIFY(target->getMeasureItems(false) != source.getMeasureItems(false));
        QCOMPARE(target->getMeasureItems(false)->items().points().size(), 1);
        QCOMPARE(target->getBcfVpID(), source.getBcfVpID());
        // Markup is not assigned either: the source's line does not arrive. copyRedliningFrom() is
        // the call for that.
        QVERIFY(target->redliningItems.isEmpty());
        QVERIFY(!target->getUndoneItem());
    }

    void contentCopyKeepsIdentityAndOwnExtras()
    {
        xQGLView source(QStringLiteral("src"), QStringLiteral("bob"), QDateTime::currentDateTime());
        source.setName(QStringLiteral("West"));
        source.setLongAnnotation(QStringLiteral("long"));
        source.setClipPlane(Plane(Point(0, 1, 0), 1.0), 0);
        source.setClipPlaneActive(true, 0);
        HeldViewpoint held;
        xQGLView* target = held.viewpoint;
        target->getViewpointData(true)->visible.insert(QStringLiteral("mine"));
        target->getMeasureItems(true);
        held.changes.clear();
        target->copyContentFrom(source);
        // Unlike assignment, this copy does not tell the model; a caller who wants listeners to
        // know has to see to it.
        QCOMPARE(held.changes.count(), 0);
        QCOMPARE(target->id, QStringLiteral("vp-1"));
        QCOMPARE(target->name, QStringLiteral("West"));
        QCOMPARE(target->createdBy, QStringLiteral("bob"));
        QVERIFY(target->getLongAnnotation().isEmpty());
        QVERIFY(target->isClipPlaneActive(0));
        // The identifier is taken over as it is. The target keeps the id "vp-1", so computing it
        // afresh would give a different value.
        QCOMPARE(target->getBcfVpID(), source.getBcfVpID());
        // Stored elements and measure items stay the target's own, where an assignment would
        // replace the stored elements.
        QCOMPARE(target->getViewpointData(false)->visible, QSet<QString> {"mine"});
        QVERIFY(target->getMeasureItems(false));
        target->deleteMeasureItems();
        QVERIFY(!target->getMeasureItems(false));
    }
};

VELMAR_TEST(TestViewpoint)

#include "tst_xqglviewpoint.moc"
