#pragma once

#include "clashgeometry.h"
#include "clashsetresolution.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace basic {
class IProgress;
}

namespace domainGeometry3D {
class Surface;
}

namespace model {
class IObject;
}

namespace domainClashDetection {

class ClashDetectionModel;
class ClashDetectionResultItem;
class ClashDetectionRun;
struct ClashDetectionRunOptions;

using ResultsByElement = QHash<model::IObject*, QList<ClashDetectionResultItem*>>;

// What one calculation found, per test.
struct ClashCounters
{
    int clashes = 0;
    int inclusionsLeft = 0;
    int inclusionsRight = 0;
    int contacts = 0;
    int equalObjects = 0;
    int distanceFails = 0;
};

// The box tolerance of the candidate search for the options' tests.
double searchMargin(const ClashDetectionRunOptions& options);
// The surfaces the tests compare: a surface itself; the surfaces of a composite container, its
// own first, then those below each child container; nothing for any other element.
void collectParts(
    domainGeometry3D::GeometryBoundedElement* element, QList<domainGeometry3D::Surface*>& parts);
// The surface's vertices and triangles.
ClashMesh clashMesh(const domainGeometry3D::Surface* surface);

// The pair checks of one calculation of a run: every element of both sets prepared once, the
// candidate pairs from a box tree over the right set's boxes (the same pairs, in the same
// order, as testing every left box against every right box), then the run's tests per pair.
// Results found again are refreshed and leave `unconfirmed`; new ones are created under the
// run, numbered, linked to both elements and handed to the run's post-process.
class ClashPairChecks
{
public:
    ClashPairChecks(ClashDetectionRun* run, ClashDetectionModel* model, const QString& user,
        basic::IProgress* progress);

    // 1 when every candidate was tested, -1 when the progress reported a cancel.
    int checkPairs(const ElementSet& left, const ElementSet& right, ClashCounters& counters,
        const ResultsByElement& byElement, QSet<ClashDetectionResultItem*>& unconfirmed);

private:
    struct PreparedElement
    {
        domainGeometry3D::GeometryBoundedElement* element = nullptr;
        QList<domainGeometry3D::Surface*> parts;
        PreparedGeometry geometry;
        // The box of the candidate search: the clearance space's when there is one.
        geometry3D::BoundingBox candidateBox;
        geometry3D::OBB clearanceBox;
        std::shared_ptr<domainGeometry3D::Surface> clearanceSurface;
        PreparedGeometry clearanceGeometry;
    };

    // Prepares the elements not prepared yet, each with a clearance space when `clearance`
    // says so.
    void prepare(const QList<domainGeometry3D::GeometryBoundedElement*>& elements,
        const std::function<bool(domainGeometry3D::GeometryBoundedElement*)>& clearance, int& count,
        int total);
    // The element's parts and buckets, and with clearance its clearance space.
    PreparedElement prepareElement(
        domainGeometry3D::GeometryBoundedElement* element, bool clearance) const;
    // The element's clearance space: its box, a surface over it and its buckets.
    void prepareClearance(PreparedElement& prepared) const;
    // The tests of one pair; true when triangles crossed.
    bool checkClash(const PreparedElement& left, const PreparedElement& right);
    bool checkInclusion(const PreparedElement& outer, const PreparedElement& inner) const;
    bool checkEqualObjects(const PreparedElement& left, const PreparedElement& right) const;
    // Whether faces of the parts lie against each other within the contact tolerances.
    bool checkContact(const PreparedElement& left, const PreparedElement& right) const;
    void recordContact(
        const PreparedElement& left, const PreparedElement& right, ClashCounters& counters);
    bool checkDistance(const PreparedElement& left, const PreparedElement& right) const;

    // Refreshes the matching results of kind among those of the left element whose other
    // element is the right one; the refreshed ones.
    QList<ClashDetectionResultItem*> refreshMatches(
        int kind, const PreparedElement& left, const PreparedElement& right);
    // Refreshes one inclusion result with exactly these left and right elements, preferring
    // one whose name starts as the test's `name` pattern does; the refreshed one or null.
    ClashDetectionResultItem* refreshInclusion(
        const PreparedElement& left, const PreparedElement& right, const QString& name);
    void refresh(ClashDetectionResultItem* result);
    // Whether the two elements, in either order, have no finding of this kind yet in this
    // call; records it. An element in both sets meets its partner twice, as (A, B) and (B, A):
    // a clash, contact, equal pair or distance failure is one finding, counted and reported
    // once.
    bool firstFinding(int kind, const PreparedElement& left, const PreparedElement& right);
    // The contact faces (may be null) and what `complete` fills in, once the result has its
    // number, are the result's before its post-process runs.
    ClashDetectionResultItem* createResult(int kind, const QString& name,
        domainGeometry3D::GeometryBoundedElement* left,
        domainGeometry3D::GeometryBoundedElement* right,
        const geometry3D::Mesh* contactFaces = nullptr,
        const std::function<void(ClashDetectionResultItem*)>& complete = {});
    // The contact faces of a new contact result as an object of the run's contact container,
    // linked both ways with the two elements.
    void createContactObject(ClashDetectionResultItem* result);
    void postProcess(ClashDetectionResultItem* result);

    ClashDetectionRun* m_run;
    ClashDetectionModel* m_model;
    QString m_user;
    basic::IProgress* m_progress;
    QHash<domainGeometry3D::GeometryBoundedElement*, PreparedElement> m_prepared;
    const ResultsByElement* m_byElement = nullptr;
    // Clashes counted so far, by the triangles or by the inside test of a clearance space.
    int m_clashes = 0;
    QSet<ClashDetectionResultItem*>* m_unconfirmed = nullptr;
    using Finding = QPair<int,
        QPair<domainGeometry3D::GeometryBoundedElement*,
            domainGeometry3D::GeometryBoundedElement*>>;
    QSet<Finding> m_findings;
    QSet<ClashDetectionResultItem*> m_inclusionsFound;
};

} // namespace domainClashDetection
