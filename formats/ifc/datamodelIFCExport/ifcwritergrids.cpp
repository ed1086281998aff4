/*
 * Turns a container of grid lines and label texts into an IFC grid. writeGrid collects the line
 * and text objects, pairs each line with a label, sorts the lines into U, V and W axes and hands
 * the lists to the builder. The sorting uses the axis counts stored with the container and falls
 * back on the direction of the lines when there are none. Throughout, a list of lines and its list
 * of tags are filled together, so that an index means the same axis in both.
 */
#include "ifcwriter.h"

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objecttext.h>

#include <basic/filenumbers.h>
#include <geometry/line.h>

#include <cmath>

namespace datamodelIFC {

// Returns false when no lines are left to write; the line and text objects collected until then
// stay marked as processed.
bool IfcWriter::writeGrid(
    domainGeometry3D::GeometricContainer* container, Instance* parent, IfcFileBuilder& builder)
{
    QList<domainGeometry3D::ObjectLines*> linesObjects;
    QList<domainGeometry3D::ObjectText*> textObjects;
    const domainGeometry3D::Material* material = nullptr;
    for (int i = 0; i < container->childCount(); ++i) {
        model::IContainerObject* child = container->childAt(i);
        auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(child);
        // With visibleOnly a child must have the state 1; a state of 0 is skipped as well as a
        // negative one.
        if (!element || (m_options.visibleOnly && isVisible(element) != 1))
            continue;
        if (auto* lines = dynamic_cast<domainGeometry3D::ObjectLines*>(child))
            linesObjects.append(lines);
        else if (auto* texts = dynamic_cast<domainGeometry3D::ObjectText*>(child))
            textObjects.append(texts);
        else
            continue;
        m_processedElements.insert(element);
        // The grid takes the first material found on a collected child, whether lines or text.
        if (!material)
            material = element->getMaterial();
    }
    if (linesObjects.isEmpty()) {
        qDebug("Got no lines object from grid container!");
        return false;
    }
    if (linesObjects.size() > 1)
        qDebug("Got more than one lines object from grid container!");
    // Only the first lines object and the first text object are used, though all that were
    // collected are marked as processed.
    domainGeometry3D::ObjectLines* lines = linesObjects.first();
    if (lines->getLines().isEmpty()) {
        qDebug("Got no lines!");
        return false;
    }
    QList<geometry3D::Line> all;
    QStringList tags;
    // value(0) gives null for an empty list, where first() would require an element, so a grid
    // without texts simply has empty tags.
    const domainGeometry3D::ObjectText* labels = textObjects.value(0);
    int k = 0;
    for (const domainGeometry3D::ObjectLines::Line line : lines->getLines()) {
        const geometry3D::Point* start = lines->getVertex(int(line.first));
        const geometry3D::Point* end = lines->getVertex(int(line.second));
        // A missing vertex is replaced by a default point instead of skipping the line, since the
        // axis counts and the label lookup go by the line's position.
        all.append(geometry3D::Line(
            start ? *start : geometry3D::Point(), end ? *end : geometry3D::Point()));
        tags.append(labels && 2 * k < labels->getItems().size() ? labels->getItems().at(2 * k).text
                                                                : QString());
        ++k;
    }
    // Gives 0 for a missing project and for a value that is not a plain integer, so an unusable
    // count is treated like no count.
    const auto count = [this, container](const char* name) {
        if (!m_geometryProject)
            return 0;
        const QVariant value = m_geometryProject->getPropertyValue(container,
            model::PropertyTypeKey(QString::fromLatin1(name), model::DataTypeInt), false, true,
            nullptr, false, {});
        bool ok = false;
        const int number = basic::plainInteger(value, &ok);
        return ok ? number : 0;
    };
    const int uCount = count("ifcCountUAxes");
    const int vCount = count("ifcCountVAxes");
    QList<geometry3D::Line> u, v, w;
    QStringList uTags, vTags, wTags;
    if (uCount > 0 || vCount > 0) {
        for (int k = 0; k < all.size(); ++k) {
            if (k < uCount) {
                u.append(all.at(k));
                uTags.append(tags.at(k));
            } else if (k < uCount + std::max(0, vCount)) {
                v.append(all.at(k));
                vTags.append(tags.at(k));
            } else {
                w.append(all.at(k));
                wTags.append(tags.at(k));
            }
        }
    } else {
        const geometry3D::Point first = all.first().p2 - all.first().p1;
        const double limit = std::cos(M_PI / 4.0);
        for (int k = 0; k < all.size(); ++k) {
            const geometry3D::Point direction = all.at(k).p2 - all.at(k).p1;
            // A small margin keeps a line at exactly 45 degrees with the U axes.
            if (k == 0 || std::abs(direction.cosAngle(first)) >= limit - 1e-12) {
                u.append(all.at(k));
                uTags.append(tags.at(k));
            } else {
                v.append(all.at(k));
                vTags.append(tags.at(k));
            }
        }
    }
    builder.createGrid(parent, container->getID(), container->getName(), u, uTags, v, vTags, w,
        wTags, material, true);
    return true;
}

} // namespace datamodelIFC
