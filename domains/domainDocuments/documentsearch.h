#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>

namespace basic {
class GeoLocation;
} // namespace basic
namespace model {
class IContainer;
} // namespace model

namespace domainDocuments {

class DocumentsBaseElement;

// Searches of documents by the location metadata they carry. Distances are in metres with
// fixed factors (111.0 km per degree of latitude, 111.325 km per degree of longitude, no
// cosine of the latitude); a document is a hit when both differences to the point are below
// the distance (a square around it), and is reported with its Euclidean distance. Documents
// without a valid position are never hits.

// The documents and containers below the container at any depth, in tree order; each takes
// part in the searches by its own metadata.
QList<DocumentsBaseElement*> collectSearchCandidates(const model::IContainer* container);

// The hits around the WGS84 point.
void findDocumentsNearPosition(const basic::GeoLocation& point, double distance,
    const QList<DocumentsBaseElement*>& documents, QHash<DocumentsBaseElement*, double>& hits);
// The hits around the Gauss-Krueger point (right and high value), each document's position
// converted with the datum set "Deutschland 2001" at height 0.
void findDocumentsNearPositionGk(double rw, double hw, double distance,
    const QList<DocumentsBaseElement*>& documents, QHash<DocumentsBaseElement*, double>& hits);
// Each document's first hit among the points, in their order, with that point's distance.
void findDocumentsInRange(const QList<basic::GeoLocation>& points, double distance,
    const QList<DocumentsBaseElement*>& documents, QHash<DocumentsBaseElement*, double>& hits);
// The documents created within [start, end], or with useRef those whose reference start and
// end both lie within it.
void collectDocumentsByDate(const QDateTime& start, const QDateTime& end,
    const QList<DocumentsBaseElement*>& documents, bool useRef, QSet<DocumentsBaseElement*>& found);

} // namespace domainDocuments
