#pragma once

#include "clashdetectionelements.h"

#include <QList>
#include <QSet>
#include <QString>

namespace domainClashDetection {

class ClashDetectionProject;

// One configured check between the left and the right set of a clash model. Each set is a
// root check item without parent, owned by the run, whose children stand for the objects the
// user put into the set. The run's own children are its results and their groups.
class ClashDetectionRun : public ClashDetectionBaseElement, public model::IContainer
{
public:
    ClashDetectionRun(ClashDetectionProject* project, model::IContainer* parent, const QString& id,
        const QString& name);
    // Deletes both sets with their check items; the run's children are the model's.
    ~ClashDetectionRun() override;

    bool acceptsChildType(const QString& type) const override;

    ClashDetectionProject* getProject() const { return m_project; }
    ClashDetectionCheckItem* getLeftRoot() const { return m_leftRoot; }
    ClashDetectionCheckItem* getRightRoot() const { return m_rightRoot; }
    // An inactive run is not calculated.
    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }

    // The check items of both sets forget the removed objects they point to; each such object
    // joins `found`. A loaded or saved run is then marked changed.
    void releaseRemovedObjects(const QList<model::Element*>& objects, QSet<model::Element*>& found);

private:
    ClashDetectionProject* m_project;
    ClashDetectionCheckItem* m_leftRoot;
    ClashDetectionCheckItem* m_rightRoot;
    bool m_active = true;
};

} // namespace domainClashDetection
