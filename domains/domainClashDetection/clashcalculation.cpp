/*
 * Tests the elements of two sets against each other for clashes, inclusions, contacts, equality
 * and distance, and records the findings as result items of a run. checkPairs drives it all: it
 * prepares each element once into m_prepared, narrows the pairs down by their boxes and then runs
 * the tests pair by pair, where a crossing rules out the inclusion and minimum distance tests. A
 * finding that an earlier result already covers refreshes that result and takes it off the
 * caller's unconfirmed set; others become new items. The helpers read m_byElement and
 * m_unconfirmed, which checkPairs sets first.
 */
#include "clashcalculation.h"

#include "clashdetectionmodel.h"
#include "clashdetectionproject.h"
#include "clashdetectionrun.h"
#include "ipostprocess.h"

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometryboundedelement.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/surface.h>

#include <domainQA/resultstatus.h>

#include <basic/errorcode.h>
#include <basic/identifiers.h>
#include <basic/progress.h>
#include <geometry/triangletests.h>
#include <model/fileobjectids.h>
#include <model/metadata.h>
#include <model/objectlinks.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace domainClashDetection {

namespace {

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::GeometryBoundedElement;
using domainGeometry3D::Surface;

QString tr(const char* text)
{
    return QCoreApplication::translate("ClashDetectionRun", text);
}

// 1234 milliseconds give "1.234".
QString seconds(qint64 milliseconds)
{
    return QString::number(double(milliseconds) * 0.001, 'g');
}

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void collectSurfacesBelow(model::IContainer* container, QList<Surface*>& surfaces)
{
    // Both casts are tried for each child, so a surface that is itself a container is taken along
    // with what lies below it.
    for (model::IContainerObject* child : container->getChildren()) {
        if (auto* surface = dynamic_cast<Surface*>(child))
            surfaces.append(surface);
        if (auto* below = dynamic_cast<model::IContainer*>(child))
            collectSurfacesBelow(below, surfaces);
    }
}

// Compares boxes, volumes and areas, not vertices, so a different triangulation of the same body
// still counts as equal. The boxes include the position: the same shape elsewhere is not equal.
// One tolerance serves lengths, areas and volumes alike.
bool isEqualSurface(Surface* a, Surface* b, double tolerance)
{
    return geometry3D::BoundingBox::isEqual(a->getBoundingBox(), b->getBoundingBox(), tolerance)
        && qAbs(a->computeVolume() - b->computeVolume()) < tolerance
        && qAbs(a->computeArea() - b->computeArea()) < tolerance;
}

} // namespace

// The distance up to which two boxes count as neighbours in the candidate search. It has to reach
// as far as the widest check, or pairs would be lost before they are tested: a clash tolerance of
// 0.01, a contact tolerance of 0.02 and a minimum distance of 0.5 give 0.5. A margin of 0.0 counts
// as not set and is replaced, not compared.
double searchMargin(const ClashDetectionRunOptions& options)
{
    double margin = options.checkClashes ? options.epsClash : 0.0;
    if (options.checkInclusionLeft)
        margin = options.epsInclusion;
    if (options.contact)
        margin
            = margin == 0.0 ? options.contact_distTol : std::max(margin, options.contact_distTol);
    if (options.checkDistances && options.checkMinDist)
        margin = margin == 0.0 ? options.minDist : std::max(margin, options.minDist);
    return margin;
}

// A surface is its own only part; a container has parts only when it is composite. Anything else,
// null included, adds nothing, and the tests then see an element without parts.
void collectParts(GeometryBoundedElement* element, QList<Surface*>& parts)
{
    if (auto* surface = dynamic_cast<Surface*>(element)) {
        parts.append(surface);
        return;
    }
    auto* container = dynamic_cast<GeometricContainer*>(element);
    if (!container || !container->isComposite())
        return;
    // Direct surfaces come first, those of nested containers after them in a second pass. Nested
    // containers are searched whether composite or not.
    for (model::IContainerObject* child : container->getChildren()) {
        if (auto* surface = dynamic_cast<Surface*>(child))
            parts.append(surface);
    }
    for (model::IContainerObject* child : container->getChildren()) {
        if (auto* below = dynamic_cast<GeometricContainer*>(child))
            collectSurfacesBelow(below, parts);
    }
}

ClashMesh clashMesh(const Surface* surface)
{
    ClashMesh mesh;
    const int count = surface->getVertexCount();
    mesh.points.reserve(count);
    // Copied in vertex order, because the triangles refer to the points by index.
    for (int i = 0; i < count; ++i)
        mesh.points.append(*surface->getVertex(i));
    mesh.triangles.reserve(surface->getTriangles().size());
    for (const Surface::Triangle& t : surface->getTriangles())
        mesh.triangles.append({t.a, t.b, t.c});
    return mesh;
}

// The run is needed throughout, while model and progress may be null: results are then not
// registered, and nothing is reported.
ClashPairChecks::ClashPairChecks(ClashDetectionRun* run, ClashDetectionModel* model,
    const QString& user, basic::IProgress* progress)
    : m_run(run)
    , m_model(model)
    , m_user(user)
    , m_progress(progress)
{
}

// Builds the space that has to stay free around an element, as box, surface and mesh geometry.
// Mode 0 starts from the upright box over the plan rectangle, mode 1 from the oriented box in
// space; in other modes the element gets no space.
void ClashPairChecks::prepareClearance(PreparedElement& prepared) const
{
    const ClashDetectionRunOptions& options = m_run->getOptions();
    GeometryBoundedElement* element = prepared.element;
    const geometry3D::BoundingBox box = element->getBoundingBox();
    geometry3D::OBB base;
    if (options.clspCreationMode == 0) {
        const geometry2D::OBB plan
            = element->hasOBB2D() ? element->getOBB2D() : element->computeOBB2D(0.01);
        // The plan rectangle is raised to the height of the element: with minZ 3 and maxZ 6 the
        // origin lies at 3 and the third axis is (0, 0, 3). The axes carry the lengths of the
        // sides.
        base.setOrigin(plan.origin.x, plan.origin.y, box.minZ);
        base.setAxis(0, plan.axis(0).x, plan.axis(0).y, 0.0);
        base.setAxis(1, plan.axis(1).x, plan.axis(1).y, 0.0);
        base.setAxis(2, 0.0, 0.0, box.maxZ - box.minZ);
    } else if (options.clspCreationMode == 1) {
        base = element->hasOBB() ? element->getOBB() : element->computeOBB(0.01);
    } else {
        return;
    }
    // Leaves clearanceSurface null, by which checkClash sees that it has to use the element's own
    // geometry.
    if (!base.isValid())
        return;
    prepared.clearanceBox = sizeClearanceSpace(base, options.clspAutosize, options.clspExtrusion);
    // Enlarged after the sizing, so the tolerance comes on top of the wanted extent; surface,
    // geometry and candidate box below are all built from the enlarged box.
    prepared.clearanceBox.enlarge(options.epsClash);
    prepared.clearanceSurface
        = std::make_shared<Surface>(nullptr, QString(), QStringLiteral("WS:") + element->getName());
    prepared.clearanceSurface->setBox(prepared.clearanceBox.corners());
    prepared.clearanceGeometry = prepareGeometry({boxMesh(prepared.clearanceBox)});
    // Replaces the element's own box, so that the candidate search also finds neighbours that only
    // the clearance space reaches.
    prepared.candidateBox = prepared.clearanceGeometry.box;
}

// The counter runs on over both calls, so progress covers left and right together, and elements
// skipped as already prepared count as well.
void ClashPairChecks::prepare(const QList<GeometryBoundedElement*>& elements,
    const std::function<bool(GeometryBoundedElement*)>& clearance, int& count, int total)
{
    for (GeometryBoundedElement* element : elements) {
        ++count;
        if (m_prepared.contains(element))
            continue;
        if (m_progress && count % 50 == 0) {
            m_progress->setProgress(double(count) / total);
            m_progress->isCanceled();
        }
        m_prepared.insert(element, prepareElement(element, clearance(element)));
    }
}

ClashPairChecks::PreparedElement ClashPairChecks::prepareElement(
    GeometryBoundedElement* element, bool clearance) const
{
    PreparedElement prepared;
    prepared.element = element;
    collectParts(element, prepared.parts);
    QVector<ClashMesh> meshes;
    for (const Surface* part : qAsConst(prepared.parts))
        meshes.append(clashMesh(part));
    const geometry3D::BoundingBox box = element->getBoundingBox();
    // The parts' meshes are gathered in the order of prepared.parts; the element's own bounding
    // box is passed along with them.
    prepared.geometry = prepareGeometry(meshes, &box);
    // The plain box is the default; prepareClearance replaces it when a clearance space comes
    // about.
    prepared.candidateBox = box;
    if (clearance)
        prepareClearance(prepared);
    return prepared;
}

// Returns 1 when all pairs were tested and -1 when the user cancelled; results and counters
// gathered up to then remain.
int ClashPairChecks::checkPairs(const ElementSet& leftSet, const ElementSet& rightSet,
    ClashCounters& counters, const ResultsByElement& byElement,
    QSet<ClashDetectionResultItem*>& unconfirmed)
{
    const ClashDetectionRunOptions& options = m_run->getOptions();
    // These point to the caller's arguments and hold only during this call.
    m_byElement = &byElement;
    m_unconfirmed = &unconfirmed;
    QElapsedTimer total;
    total.start();
    QElapsedTimer phase;
    phase.start();
    auto message = [this](const QString& text) {
        if (m_progress)
            m_progress->message(text);
    };
    // Emptied on each call, so a pair is reported once per kind within a call and can be found
    // again in the next.
    m_findings.clear();
    m_inclusionsFound.clear();
    message(tr("Preparing data ... "));
    // The candidates are pairs of indices into these two lists, so both must stay unchanged until
    // the last loop is done.
    const QList<GeometryBoundedElement*> left = leftSet.values();
    const QList<GeometryBoundedElement*> right = rightSet.values();
    int count = 0;
    const int all = left.size() + right.size();
    // An element of both sets is prepared once, with the clearance space that either side
    // asks for.
    prepare(
        left,
        [&](GeometryBoundedElement* element) {
            return options.clspCheckLeft || (options.clspCheckRight && rightSet.contains(element));
        },
        count, all);
    prepare(
        right, [&](GeometryBoundedElement*) { return options.clspCheckRight; }, count, all);
    message(QStringLiteral("&nbsp;") + tr("%1 secs").arg(seconds(phase.elapsed()))
        + QStringLiteral("<br/>"));
    phase.restart();

    const double margin = searchMargin(options);
    QVector<QPair<int, int>> candidates;
    // The maximum check fails pairs however far apart they are: every pair is a candidate.
    if (options.checkDistances && options.checkMaxDist) {
        // The number of pairs grows with the product of the sets: 200 elements against 300 give up
        // to 60000. An element in both sets is not paired with itself.
        for (int i = 0; i < left.size(); ++i) {
            for (int j = 0; j < right.size(); ++j) {
                if (left.at(i) != right.at(j))
                    candidates.append(qMakePair(i, j));
            }
        }
    } else {
        QVector<geometry3D::BoundingBox> leftBoxes;
        QVector<geometry3D::BoundingBox> rightBoxes;
        // Clearance spaces widen the boxes only for the clash test.
        const bool clashBoxes = options.checkClashes;
        for (GeometryBoundedElement* element : left) {
            const PreparedElement& p = m_prepared[element];
            leftBoxes.append(clashBoxes ? p.candidateBox : p.geometry.box);
        }
        for (GeometryBoundedElement* element : right) {
            const PreparedElement& p = m_prepared[element];
            rightBoxes.append(clashBoxes ? p.candidateBox : p.geometry.box);
        }
        // With horizontal distances only, a difference in height must not rule a pair out, so the
        // search is told. The last argument drops pairs of an element with itself; when both
        // elements are in both sets, the pair may still come in either order, which firstFinding
        // sorts out.
        candidates = findCandidatePairs(leftBoxes, rightBoxes, margin,
            options.checkDistances && options.horizontalOnly,
            [&](int i, int j) { return left.at(i) == right.at(j); });
    }

    const int n = candidates.size();
    const bool inclusions = options.checkInclusionLeft || options.checkInclusionRight;
    // Contacts share the main loop only when both tolerances are practically equal: 0.01 and 0.01
    // do, while 0.01 and 0.02 lead to the separate loop further down.
    const bool contactsInMainLoop
        = options.contact && qAbs(options.epsClash - options.contact_distTol) < 0.0001;
    // With a minimum, pairs that cross or include each other are left out of the distance test;
    // with the maximum alone each candidate is measured.
    const bool distanceMin = options.checkDistances && options.checkMinDist;
    const bool distanceMaxOnly = options.checkDistances && !options.checkMinDist;
    QString kinds;
    if (options.checkClashes && inclusions && contactsInMainLoop)
        kinds = tr("%1 pairs to be checked (clashes, inclusions, contacts) ...");
    else if (options.checkClashes && contactsInMainLoop)
        kinds = tr("%1 pairs to be checked (clashes, contacts) ...");
    else if (options.checkClashes && inclusions)
        kinds = tr("%1 pairs to be checked (clashes, inclusions) ...");
    else if (options.checkClashes)
        kinds = tr("%1 pairs to be checked (clashes) ...");
    else if (inclusions && contactsInMainLoop)
        kinds = tr("%1 pairs to be checked (inclusions, contacts) ...");
    else if (inclusions)
        kinds = tr("%1 pairs to be checked (inclusions) ...");
    else
        kinds = tr("%1 pairs to be checked ...");
    message(kinds.arg(n));

    for (int k = 0; k < n; ++k) {
        // Reports about fifty times at most: 1000 pairs give a step of 21. The added 1 keeps the
        // divisor above zero for fewer than 50 pairs, which then report each time.
        if (m_progress && k % (n / 50 + 1) == 0) {
            if (m_progress->isCanceled()) {
                m_progress->setProgress(0.0);
                m_prepared.clear();
                return -1;
            }
            m_progress->setProgress(double(k) / n);
            m_progress->status(tr("Checking Pair (%1/%2) ...").arg(k + 1).arg(n));
        }
        // The references stay valid because nothing is added to m_prepared once both sets are
        // prepared.
        const PreparedElement& l = m_prepared[left.at(candidates.at(k).first)];
        const PreparedElement& r = m_prepared[right.at(candidates.at(k).second)];
        bool crossed = false;
        if (options.checkClashes) {
            // checkClash returns only whether the meshes cross. A clash found by containment is
            // seen through the changed count, and a pair that was already recorded does not raise
            // the counter again.
            const int before = m_clashes;
            crossed = checkClash(l, r);
            if (m_clashes != before)
                ++counters.clashes;
        }
        bool included = false;
        if (!crossed) {
            // The left element is the outer one here, the right one lies inside.
            if (options.checkInclusionLeft && checkInclusion(l, r)) {
                included = true;
                ++counters.inclusionsLeft;
                const QString name = tr("INCLUSION - LEFT includes RIGHT: %1 includes %2");
                if (!refreshInclusion(l, r, name))
                    createResult(domainQA::TypeInclusion,
                        name.arg(l.element->getName(), r.element->getName()), l.element, r.element);
            }
            if (options.checkInclusionRight) {
                // The left element counts as the outer one when both are in both sets.
                const bool exchange = rightSet.contains(l.element) && leftSet.contains(r.element);
                // x is the outer element and w the inner one. Normally right is tested for holding
                // left; for a and b that are both in both sets, the roles swap and a is tested for
                // holding b. The result keeps w as its left object and x as its right one.
                const PreparedElement& w = exchange ? r : l;
                const PreparedElement& x = exchange ? l : r;
                if (checkInclusion(x, w)) {
                    included = true;
                    ++counters.inclusionsRight;
                    const QString name = tr("INCLUSION - RIGHT includes LEFT: %1 includes %2");
                    if (!refreshInclusion(w, x, name))
                        createResult(domainQA::TypeInclusion,
                            name.arg(x.element->getName(), w.element->getName()), w.element,
                            x.element);
                }
            }
        }
        // Runs for crossing pairs too; a contact does not depend on the clash outcome.
        if (contactsInMainLoop)
            recordContact(l, r, counters);
        // firstFinding has to be asked last, since asking enters the pair: placed earlier, it
        // would mark pairs that are not equal.
        if (options.checkEqualObjects && checkEqualObjects(l, r)
            && firstFinding(domainQA::TypeEqualObjects, l, r)) {
            ++counters.equalObjects;
            const QList<ClashDetectionResultItem*> matches
                = refreshMatches(domainQA::TypeEqualObjects, l, r);
            // A new result is post-processed by createResult itself, a refreshed one has to be
            // sent there here.
            if (matches.isEmpty())
                createResult(domainQA::TypeEqualObjects,
                    tr("EQUAL OBJECTS - %1 / %2").arg(l.element->getName(), r.element->getName()),
                    l.element, r.element);
            else
                postProcess(matches.last());
        }
        // Bodies that cross or lie in one another are already reported as such, so the minimum
        // distance says nothing more about them.
        if ((distanceMin && !crossed && !included) || distanceMaxOnly) {
            if (checkDistance(l, r) && firstFinding(domainQA::TypeDistanceFail, l, r)) {
                ++counters.distanceFails;
                const QList<ClashDetectionResultItem*> matches
                    = refreshMatches(domainQA::TypeDistanceFail, l, r);
                if (matches.isEmpty())
                    createResult(domainQA::TypeDistanceFail,
                        tr("DISTANCE FAIL - %1 / %2")
                            .arg(l.element->getName(), r.element->getName()),
                        l.element, r.element);
                else
                    postProcess(matches.last());
            }
        }
    }
    if (options.contact && !contactsInMainLoop) {
        message(tr("%1 pairs to be checked (contacts) ...").arg(n) + QStringLiteral("<br/>"));
        QSet<QPair<GeometryBoundedElement*, GeometryBoundedElement*>> handled;
        for (const auto& candidate : qAsConst(candidates)) {
            GeometryBoundedElement* a = left.at(candidate.first);
            GeometryBoundedElement* b = right.at(candidate.second);
            // Pairs that come in both orders are tested once, in the order met first.
            if (handled.contains(qMakePair(a, b)) || handled.contains(qMakePair(b, a)))
                continue;
            handled.insert(qMakePair(a, b));
            const PreparedElement& l = m_prepared[a];
            const PreparedElement& r = m_prepared[b];
            // The candidates were gathered with the widest margin. With a margin of 0.5 and a
            // contact tolerance of 0.01, boxes 0.2 apart are dropped here before the costly face
            // test.
            if (margin > options.contact_distTol
                && !l.geometry.box.overlapsWithin(r.geometry.box, options.contact_distTol))
                continue;
            recordContact(l, r, counters);
        }
    }
    message(QStringLiteral("&nbsp;") + tr("%1 secs").arg(seconds(phase.elapsed()))
        + QStringLiteral("<br/>"));
    m_prepared.clear();
    if (m_progress)
        m_progress->status(QString());
    message(tr("Total: %1 secs").arg(seconds(total.elapsed())) + QStringLiteral("<br/>"));
    return 1;
}

// Each side takes part with its clearance space if its option is on and a space exists, else with
// its own geometry. A clash is a crossing of the meshes or, where a space is involved, a body
// lying wholly inside. Returns true for a crossing only.
bool ClashPairChecks::checkClash(const PreparedElement& left, const PreparedElement& right)
{
    const ClashDetectionRunOptions& options = m_run->getOptions();
    const bool leftSpace = options.clspCheckLeft && left.clearanceSurface;
    const bool rightSpace = options.clspCheckRight && right.clearanceSurface;
    const ClashTolerance tolerance {options.epsClash, options.cutLines};
    QList<geometry3D::Line> segments;
    // Null tells the mesh test that no cut lines are wanted.
    QList<geometry3D::Line>* collected = options.cutLines ? &segments : nullptr;
    auto allInside = [](const QList<Surface*>& parts, Surface* space) {
        // all_of answers true for an empty list, so an element without parts would otherwise count
        // as lying inside.
        return !parts.isEmpty() && std::all_of(parts.begin(), parts.end(), [space](Surface* part) {
            return part->isInside(space, false, false, 0.00001);
        });
    };
    bool crossed = false;
    bool inside = false;
    if (leftSpace && rightSpace) {
        crossed
            = meshesClash(left.clearanceGeometry, right.clearanceGeometry, tolerance, collected);
        // A body wholly inside another has no crossing triangles, so the mesh test alone would
        // miss it. With two spaces either may be the inner one.
        inside = !crossed
            && (left.clearanceSurface->isInside(right.clearanceSurface.get(), false, false, 0.00001)
                || right.clearanceSurface->isInside(
                    left.clearanceSurface.get(), false, false, 0.00001));
    } else if (rightSpace) {
        crossed = meshesClash(left.geometry, right.clearanceGeometry, tolerance, collected);
        inside = !crossed && allInside(left.parts, right.clearanceSurface.get());
    } else if (leftSpace) {
        crossed = meshesClash(left.clearanceGeometry, right.geometry, tolerance, collected);
        inside = !crossed && allInside(right.parts, left.clearanceSurface.get());
    } else {
        // Without spaces containment is no clash; finding it is left to the inclusion tests.
        crossed = meshesClash(left.geometry, right.geometry, tolerance, collected);
    }
    if (!crossed && !inside)
        return false;
    // The pair was recorded before in the other order; the caller still needs the crossing to skip
    // the later tests.
    if (!firstFinding(domainQA::TypeClash, left, right))
        return crossed;
    ++m_clashes;
    const QList<ClashDetectionResultItem*> matches
        = refreshMatches(domainQA::TypeClash, left, right);
    if (matches.isEmpty()) {
        // The name contains the result's number, which is given out during creation, so it is set
        // in the callback and left empty here.
        createResult(domainQA::TypeClash, QString(), left.element, right.element, nullptr,
            [&](ClashDetectionResultItem* result) {
                result->setName(tr("CLASH [%1]: %2 - %3")
                                    .arg(result->number)
                                    .arg(left.element->getName(), right.element->getName()));
                result->setLines(segments);
                QList<geometry3D::OBB> spaces;
                if (options.clspCheckLeft && left.clearanceBox.isValid())
                    spaces.append(left.clearanceBox);
                if (options.clspCheckRight && right.clearanceBox.isValid())
                    spaces.append(right.clearanceBox);
                result->setClearanceSpaces(spaces);
            });
    } else {
        // Without new cut lines the result keeps those it has.
        if (!segments.isEmpty())
            matches.first()->setLines(segments);
        postProcess(matches.last());
    }
    // A clash found only by the inside test lets the inclusion tests run.
    return crossed;
}

bool ClashPairChecks::checkInclusion(
    const PreparedElement& outer, const PreparedElement& inner) const
{
    // Without parts on either side nothing lies inside anything.
    if (outer.parts.isEmpty() || inner.parts.isEmpty())
        return false;
    const double tolerance = m_run->getOptions().epsInclusion;
    // Each inner part has to fit into one single outer part, though different parts may sit in
    // different ones. A part that reaches across two outer parts fails, even if both together
    // cover it.
    for (Surface* part : inner.parts) {
        const bool inside = std::any_of(outer.parts.begin(), outer.parts.end(),
            [&](Surface* container) { return part->isInside(container, false, true, tolerance); });
        if (!inside)
            return false;
    }
    return true;
}

bool ClashPairChecks::checkEqualObjects(
    const PreparedElement& left, const PreparedElement& right) const
{
    // Without this check an element without parts on the left would pass the loop below untested
    // and count as equal.
    if (left.parts.isEmpty() || right.parts.isEmpty())
        return false;
    const double tolerance = m_run->getOptions().epsEqualObjects;
    for (Surface* part : left.parts) {
        // One left part without an equal part on the right settles the answer.
        if (std::none_of(right.parts.begin(), right.parts.end(),
                [&](Surface* other) { return isEqualSurface(part, other, tolerance); }))
            return false;
    }
    return true;
}

bool ClashPairChecks::checkContact(const PreparedElement& left, const PreparedElement& right) const
{
    const ClashDetectionRunOptions& options = m_run->getOptions();
    // One bit per kind of face: top 1, bottom 2, lateral 4, so top and lateral give 5. With none
    // chosen there is no contact to find.
    const int faces = (options.contact_ckTop ? 1 : 0) | (options.contact_ckBottom ? 2 : 0)
        | (options.contact_ckLateral ? 4 : 0);
    if (faces == 0)
        return false;
    for (Surface* a : left.parts) {
        for (Surface* b : right.parts) {
            // The first touching pair of parts is enough; the full contact area is gathered later
            // by recordContact.
            if (a->hasContact(
                    b, faces, false, options.contact_distTol, options.contact_angleDev, true))
                return true;
        }
    }
    return false;
}

void ClashPairChecks::recordContact(
    const PreparedElement& left, const PreparedElement& right, ClashCounters& counters)
{
    // The pair is entered only after a contact is confirmed, since firstFinding records whatever
    // it is asked about.
    if (!checkContact(left, right) || !firstFinding(domainQA::TypeContact, left, right))
        return;
    ++counters.contacts;
    // A contact known from an earlier run keeps its faces and gets no second contact object.
    if (!refreshMatches(domainQA::TypeContact, left, right).isEmpty())
        return;
    const ClashDetectionRunOptions& options = m_run->getOptions();
    // The same bits as in checkContact, so that the faces gathered are of the kinds that were
    // tested.
    const int faces = (options.contact_ckTop ? 1 : 0) | (options.contact_ckBottom ? 2 : 0)
        | (options.contact_ckLateral ? 4 : 0);
    const geometry3D::Mesh mesh = contactFaces(
        left.geometry, right.geometry, faces, options.contact_distTol, options.contact_angleDev);
    ClashDetectionResultItem* result = createResult(domainQA::TypeContact,
        tr("CONTACT - %1 / %2").arg(left.element->getName(), right.element->getName()),
        left.element, right.element, &mesh);
    // The result is null when no new items are wanted. Post-processing has already run inside
    // createResult at this point, before the contact object exists.
    if (result && options.contact_asObj && m_run->contactModel() && m_run->contactContainer())
        createContactObject(result);
}

// Turns the contact faces of a result into a surface of the run's contact model, ties it to both
// elements and notes its identifier in the result. The caller has checked that contact model and
// container exist.
void ClashPairChecks::createContactObject(ClashDetectionResultItem* result)
{
    const geometry3D::Mesh& mesh = result->getContactFaces();
    // No surface is made for a contact that left no triangles.
    if (mesh.triangles.isEmpty())
        return;
    QVector<quint32> indices;
    // Three indices for each triangle in a flat list, so two triangles give six entries.
    for (const geometry3D::IndexTriangle& triangle : mesh.triangles)
        indices << quint32(triangle.a) << quint32(triangle.b) << quint32(triangle.c);
    auto* face = new Surface(m_run->contactContainer(), basic::createId(),
        tr("Contact <%1>-<%2>")
            .arg(result->getLeftObject()->getName(), result->getRightObject()->getName()));
    // The triangles come first, because faces and edges are worked out from them.
    face->setTriangles(mesh.points, indices, {}, 1e-5);
    face->computeFaces(15.0);
    face->computeEdges();
    if (m_run->contactMaterial())
        face->setMaterial(m_run->contactMaterial());
    domainGeometry3D::Model* model = m_run->contactModel();
    // Registered before the links and property values below, which refer to the face or its
    // identifier.
    model::addOwnObject(*model->getRepository(), face);
    model->getMetaData().addModification();
    domainGeometry3D::Project* geometry
        = m_run->getProject() ? m_run->getProject()->getGeometryProject() : nullptr;
    if (geometry) {
        model::ObjectToObjectSet* links = geometry->getLinkSet();
        const QDateTime now = QDateTime::currentDateTime();
        // Linked in both directions, so the elements can be reached from the contact and the
        // contact from each element.
        links->addLink(face, result->getLeftObject(), m_user, now);
        links->addLink(face, result->getRightObject(), m_user, now);
        links->addLink(result->getLeftObject(), face, m_user, now);
        links->addLink(result->getRightObject(), face, m_user, now);
        geometry->setObjectPropertyValue(face->getID(), QStringLiteral("Result:LeftElement"),
            model::DataTypeIDREF, result->getLeftID(), true);
        geometry->setObjectPropertyValue(face->getID(), QStringLiteral("Result:RightElement"),
            model::DataTypeIDREF, result->getRightID(), true);
        geometry->setObjectPropertyValue(face->getID(), QStringLiteral("Result:Type"),
            model::DataTypeString, QStringLiteral("Contact"), true);
    }
    // Set even without a geometry project; the surface exists in the contact model either way.
    result->setGeoElementId(face->getID());
}

// True means that the pair fails: it is closer than the minimum or further apart than the maximum.
// The distance of the boxes settles what it can, and triangles are measured only for the rest.
bool ClashPairChecks::checkDistance(const PreparedElement& left, const PreparedElement& right) const
{
    const ClashDetectionRunOptions& options = m_run->getOptions();
    // A negative limit stands for a check that is switched off; the conditions below test for it.
    const double minimum = options.checkMinDist ? options.minDist : -1.0;
    const double maximum = options.checkMaxDist ? options.maxDist : -1.0;
    // Without a triangle an element has no distance to anything.
    if (left.geometry.buckets.isEmpty() || right.geometry.buckets.isEmpty())
        return false;
    const double boxDistance = options.horizontalOnly
        ? left.geometry.box.distance2D(right.geometry.box)
        : left.geometry.box.distance(right.geometry.box);
    // Boxes at least the minimum apart keep the parts from being too close; the maximum
    // check still applies.
    const bool tooClosePossible = minimum >= 0.0 && boxDistance < minimum;
    // With a minimum of 0.5 alone and boxes 0.8 apart the pair passes without any measuring, since
    // bodies are never closer than their boxes.
    if (!tooClosePossible && maximum < 0.0)
        return false;
    // With a maximum of 2 and boxes 2.5 apart the bodies are at least 2.5 apart, so the pair fails
    // unmeasured.
    if (maximum >= 0.0 && boxDistance >= maximum)
        return true;
    // The search may stop early once the answer is known: below the minimum the pair fails,
    // at or below the maximum alone it does not.
    const double enough = tooClosePossible
        ? minimum
        : std::nextafter(maximum, std::numeric_limits<double>::infinity());
    // Nor need triangles be measured that lie further apart than the distance asked: beyond
    // the maximum a pair fails whatever the distance, and with the minimum alone, beyond it
    // the pair passes.
    const double beyond = maximum >= 0.0 ? maximum : minimum;
    // Each pair of parts is judged by itself, and the first one outside the limits fails the
    // elements. With a minimum of 0.5, parts 0.3 apart fail and parts 0.6 apart pass.
    for (int a = 0; a < left.geometry.parts.size(); ++a) {
        for (int b = 0; b < right.geometry.parts.size(); ++b) {
            const double distance = meshDistance(
                left.geometry, a, right.geometry, b, options.horizontalOnly, enough, beyond);
            // The largest double stands for no distance found; passed on, it would exceed whatever
            // maximum is set and fail the pair.
            if (distance == std::numeric_limits<double>::max())
                continue;
            if ((tooClosePossible && distance < minimum) || (maximum >= 0.0 && distance > maximum))
                return true;
        }
    }
    return false;
}

// Finds the earlier results of this kind between the two elements, in either order, and refreshes
// each. An empty list tells the caller that a new result is due.
QList<ClashDetectionResultItem*> ClashPairChecks::refreshMatches(
    int kind, const PreparedElement& left, const PreparedElement& right)
{
    QList<ClashDetectionResultItem*> matches;
    for (ClashDetectionResultItem* result : m_byElement->value(left.element)) {
        if (result->resultType != kind)
            continue;
        const bool matching
            = result->getLeftObject() == right.element || result->getRightObject() == right.element;
        // The same result may be listed more than once for an element; it is taken up once.
        if (!matching || matches.contains(result))
            continue;
        refresh(result);
        matches.append(result);
    }
    return matches;
}

ClashDetectionResultItem* ClashPairChecks::refreshInclusion(
    const PreparedElement& left, const PreparedElement& right, const QString& name)
{
    // Both inclusion tests give results with the same elements: each takes its own by the
    // start of the name, else another one that the other test did not take in this call.
    const QString prefix = name.left(name.indexOf(QLatin1String("%1")));
    ClashDetectionResultItem* chosen = nullptr;
    for (ClashDetectionResultItem* result : m_byElement->value(left.element)) {
        // Unlike in refreshMatches the order of the elements counts here, as it tells the inner
        // from the outer one.
        if (result->resultType != domainQA::TypeInclusion || result->getLeftObject() != left.element
            || result->getRightObject() != right.element || m_inclusionsFound.contains(result))
            continue;
        if (result->getName().startsWith(prefix)) {
            chosen = result;
            break;
        }
        // The first result with another name, such as a renamed one, is kept in reserve while the
        // search for the fitting name goes on.
        if (!chosen)
            chosen = result;
    }
    if (chosen) {
        refresh(chosen);
        m_inclusionsFound.insert(chosen);
    }
    return chosen;
}

// Not a mere question: the first call for a pair and kind records it and answers true, later ones
// answer false. The kind is part of the key, so one pair can have both a clash and a contact.
bool ClashPairChecks::firstFinding(
    int kind, const PreparedElement& left, const PreparedElement& right)
{
    // The pointers are put in order, so a with b and b with a give the same key. std::less orders
    // pointers to unrelated objects too, which the plain operator does not guarantee.
    const auto pair = std::minmax(left.element, right.element, std::less<>());
    const Finding finding(kind, qMakePair(pair.first, pair.second));
    if (m_findings.contains(finding))
        return false;
    m_findings.insert(finding);
    return true;
}

// A resolved result that is found again becomes open, as does one with a status below open; other
// states are kept.
void ClashPairChecks::refresh(ClashDetectionResultItem* result)
{
    if (result->status < domainQA::StatusOpen || result->status == domainQA::StatusResolved)
        result->status = domainQA::StatusOpen;
    result->updated = m_run->getRunStart();
    result->updatedBy = m_user;
    // What is left in the caller's set at the end are the results that this call did not find
    // again.
    m_unconfirmed->remove(result);
}

ClashDetectionResultItem* ClashPairChecks::createResult(int kind, const QString& name,
    GeometryBoundedElement* left, GeometryBoundedElement* right,
    const geometry3D::Mesh* contactFaces,
    const std::function<void(ClashDetectionResultItem*)>& complete)
{
    // Findings are still counted and earlier results refreshed in this mode, but no new item
    // appears, so callers have to cope with null.
    if (m_run->getOptions().cReportInverseOnly)
        return nullptr;
    auto* result = new ClashDetectionResultItem(m_run);
    result->number = m_run->takeNextNr();
    result->setName(name);
    result->status = domainQA::StatusNew;
    result->resultType = kind;
    result->setLeftObject(left);
    result->setRightObject(right);
    result->created = m_run->getRunStart();
    result->createdBy = m_user;
    if (contactFaces)
        result->setContactFaces(*contactFaces);
    // Called when number, elements and status are set, but before registration, links and
    // post-processing, so these see the completed item.
    if (complete)
        complete(result);
    if (m_model)
        model::addOwnObject(*m_model->getRepository(), result);
    if (ClashDetectionProject* project = m_run->getProject()) {
        // One link to each element, so the result can be found from either side.
        project->getLinkSet()->addLink(result, left, m_user, m_run->getRunStart());
        project->getLinkSet()->addLink(result, right, m_user, m_run->getRunStart());
    }
    // Comes last, so the post process gets a result that is filled in, registered and linked.
    postProcess(result);
    return result;
}

void ClashPairChecks::postProcess(ClashDetectionResultItem* result)
{
    IPostProcess* process = m_run->postProcess();
    // Needs both a process and a code text from the run; without either the result stays as it is.
    if (!process || m_run->getCode().isEmpty())
        return;
    basic::ErrorCode code;
    process->process(code, result, m_run->getCode(), nullptr);
}

} // namespace domainClashDetection
