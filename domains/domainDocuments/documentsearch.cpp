/*
 * Finds documents by position or date, working on a flat candidate list that
 * collectSearchCandidates gathers from a container tree. The position searches reduce each pair of
 * places to two metre offsets and leave the decision to squareHit, whose negative result means a
 * miss. Hits are added to the caller's hash or set, which is not emptied first, so several
 * searches can accumulate in one result.
 */
#include "documentsearch.h"

#include "documentelements.h"

#include <domainGeometry3D/gausskrueger.h>

#include <basic/geovalues.h>

#include <model/element.h>

#include <cmath>

namespace domainDocuments {

namespace {

constexpr double MetresPerDegreeLatitude = 111000.0;
constexpr double MetresPerDegreeLongitude = 111325.0;
constexpr int DatumSet = 2;

// The distance when the offsets lie within the square, else a negative number.
double squareHit(double dx, double dy, double distance)
{
    // The negated comparisons also reject NaN offsets, and an offset equal to the distance is a
    // miss. With distance 100, offsets 80 and 90 are a hit reported as about 120.4, so a reported
    // value can exceed the distance.
    if (!(std::abs(dx) < distance) || !(std::abs(dy) < distance))
        return -1.0;
    return std::sqrt(dx * dx + dy * dy);
}

double gpsHit(const basic::GeoLocation& position, const basic::GeoLocation& point, double distance)
{
    // A latitude difference of 0.001 degrees gives 111 m: a miss at distance 100, a possible hit
    // at 150.
    return squareHit((position.longitude - point.longitude) * MetresPerDegreeLongitude,
        (position.latitude - point.latitude) * MetresPerDegreeLatitude, distance);
}

} // namespace

QList<DocumentsBaseElement*> collectSearchCandidates(const model::IContainer* container)
{
    QList<DocumentsBaseElement*> documents;
    if (!container)
        return documents;
    QList<model::IContainerObject*> nodes;
    model::collectChildObjects(container, nodes, 0);
    // Nodes of other types are dropped here.
    for (model::IContainerObject* node : std::as_const(nodes))
        if (auto* element = dynamic_cast<DocumentsBaseElement*>(node))
            documents.append(element);
    return documents;
}

void findDocumentsNearPosition(const basic::GeoLocation& point, double distance,
    const QList<DocumentsBaseElement*>& documents, QHash<DocumentsBaseElement*, double>& hits)
{
    findDocumentsInRange({point}, distance, documents, hits);
}

void findDocumentsNearPositionGk(double rw, double hw, double distance,
    const QList<DocumentsBaseElement*>& documents, QHash<DocumentsBaseElement*, double>& hits)
{
    for (DocumentsBaseElement* document : documents) {
        const basic::GeoLocation& position = document->getLocationMetaData().getGeoLocation();
        if (!position.isValid())
            continue;
        const geometry3D::Point gk = domainGeometry::wgs84ToGaussKrueger(
            position.latitude, position.longitude, 0.0, DatumSet);
        const double d = squareHit(gk.x - rw, gk.y - hw, distance);
        // Zero counts, since a document exactly at the point has distance 0.
        if (d >= 0.0)
            hits.insert(document, d);
    }
}

void findDocumentsInRange(const QList<basic::GeoLocation>& points, double distance,
    const QList<DocumentsBaseElement*>& documents, QHash<DocumentsBaseElement*, double>& hits)
{
    for (DocumentsBaseElement* document : documents) {
        const basic::GeoLocation& position = document->getLocationMetaData().getGeoLocation();
        if (!position.isValid())
            continue;
        for (const basic::GeoLocation& point : points) {
            const double d = gpsHit(position, point, distance);
            if (d >= 0.0) {
                hits.insert(document, d);
                // The first matching point wins, not the nearest: with distance 500 and points 400
                // m and 10 m away in that order, 400 is reported.
                break;
            }
        }
    }
}

void collectDocumentsByDate(const QDateTime& start, const QDateTime& end,
    const QList<DocumentsBaseElement*>& documents, bool useRef, QSet<DocumentsBaseElement*>& found)
{
    const auto within
        = [&](const QDateTime& time) { return time.isValid() && start <= time && time <= end; };
    for (DocumentsBaseElement* document : documents) {
        const model::LocationMetaData& data = document->getLocationMetaData();
        // A reference period must lie wholly inside: 1 to 10 January is not found by a search from
        // 5 to 31 January.
        if (useRef ? within(data.getReferenceDate()) && within(data.getReferenceEndDate())
                   : within(data.getCreated()))
            found.insert(document);
    }
}

} // namespace domainDocuments
