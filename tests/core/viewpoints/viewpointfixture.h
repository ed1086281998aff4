/*
 * Gives viewpoint tests a navigator with an open project on disk and short access to its viewpoint
 * model and geometry elements. The constructor first sets the project file and then adds the
 * elements, which the lookups by id read back later. Viewpoints enter the list through one helper,
 * so a test states just a name.
 */
#pragma once

#include "../navigator/testnavigator.h"

#include <viewpoints/viewpointmodel.h>

#include <domainBim/domaingeometry.h>
#include <domainBim/navigatorprojectinfo.h>

#include <xqtgl/xqglview.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>

#include <model/element.h>

#include <testSupport/testsupport.h>

#include <QDateTime>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace testSupport {

// A project "P.pfs" in a temporary folder with the elements e1 to e3 in its geometry project,
// and the navigator's viewpoint list.
struct ViewpointFixture
{
    // Declared before the navigator, so the folder is destroyed after it: members go in reverse
    // order.
    TempFolder folder;
    velmarCore::NavigatorProject navigator;

    ViewpointFixture()
    {
        domainBim::NavigatorProjectInfo info;
        info.setFileName(folder.filePath(QStringLiteral("P.pfs")));
        navigator.setProjectInfo(info);
        addTestElements(navigator);
    }
    // Closes the project while navigator and folder both still exist.
    ~ViewpointFixture() { navigator.closeProject(false); }

    velmarCore::ViewPointModel& model() const { return *navigator.getViewPointModel(); }
    domainGeometry3D::Project* geometry() const
    {
        return navigator.getDomainGeometry()->getProject();
    }
    model::Element* element(const QString& id) const { return geometry()->findObject(id, nullptr); }
    // Gives one entry per id in the order asked, duplicates included.
    QList<model::Element*> elements(const QStringList& ids) const
    {
        QList<model::Element*> found;
        for (const QString& id : ids)
            found.append(element(id));
        return found;
    }
    // A new viewpoint of the name in the list.
    xqtgl::xQGLView* add(const QString& name, const QString& id = QString())
    {
        // Without an id, the name "A" gives the id "A-id". The fixed date keeps results the same
        // on each run.
        auto* viewpoint = new xqtgl::xQGLView(id.isEmpty() ? name + QStringLiteral("-id") : id,
            QStringLiteral("me"), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
        viewpoint->setName(name);
        model().addViewpoint(0, viewpoint);
        model().resetModel();
        return viewpoint;
    }
};

inline QStringList sorted(const QSet<QString>& ids)
{
    // A QSet has no defined order, so a comparison with a list needs sorting.
    QStringList list(ids.cbegin(), ids.cend());
    list.sort();
    return list;
}

} // namespace testSupport
