/*
 * Checks the two kinds of document search, by distance from given positions and by date range. The
 * position test gathers candidates from a tree and passes them to the search, which fills a hash
 * from element to distance in metres; the date test passes its documents directly and gets a set
 * back. Both work on free-standing elements without a project.
 */
#include <domainDocuments/documentelements.h>
#include <domainDocuments/documentsearch.h>

#include <basic/geovalues.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using domainDocuments::Container;
using domainDocuments::Document;
using domainDocuments::DocumentsBaseElement;

class TestDocumentSearch : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    // A square of half-width 100 m: 90 m north and east is in (about 127 m away), 100 m north
    // is out; a container's own position counts, an inherited one does not.
    void positionSearchesTheTree()
    {
        Container root(nullptr, "root", "root");
        auto* site = new Container(&root, "site", "site");
        site->getLocationMetaData().setGeoLocation(basic::GeoLocation(48.0, 11.0));
        auto* corner = new Document(site, "corner", "corner");
        // Metres become degrees with 111000 per degree of latitude and 111325 per degree of
        // longitude. The expected distance, the root of 90² + 90² or about 127.28 m, holds only
        // while the search uses the same two factors.
        corner->getLocationMetaData().setGeoLocation(
            basic::GeoLocation(48.0 + 90.0 / 111000.0, 11.0 + 90.0 / 111325.0));
        auto* north = new Document(site, "north", "north");
        north->getLocationMetaData().setGeoLocation(
            basic::GeoLocation(48.0 + 100.0 / 111000.0, 11.0));
        new Document(site, "inherits", "inherits");
        const QList<DocumentsBaseElement*> candidates
            = domainDocuments::collectSearchCandidates(&root);
        // Four matches the elements below root: the site and its three documents.
        QCOMPARE(candidates.size(), 4);
        QHash<DocumentsBaseElement*, double> hits;
        domainDocuments::findDocumentsNearPosition(
            basic::GeoLocation(48.0, 11.0), 100.0, candidates, hits);
        QCOMPARE(hits.size(), 2);
        QVERIFY(hits.contains(site));
        QVERIFY(qAbs(hits.value(corner) - std::sqrt(2.0) * 90.0) < 1e-6);

        // Near two points: the first in the list gives the distance.
        hits.clear();
        // The second point is the corner itself, at distance 0, yet 127.28 m is expected, because
        // the first point already lies within 200 m.
        domainDocuments::findDocumentsInRange(
            {basic::GeoLocation(48.0, 11.0), corner->getLocationMetaData().getGeoLocation()}, 200.0,
            {corner}, hits);
        QVERIFY(qAbs(hits.value(corner) - std::sqrt(2.0) * 90.0) < 1e-6);
        root.deleteChildren();
    }

    // The flag chooses the dates compared: true takes the reference dates, false the creation
    // date. Both ends of the range are inclusive, as atStart lies exactly on from and created
    // exactly on to. The document endsLate starts on 3 January but ends on 1 February, one day
    // past the range, and is left out.
    void dateSearches()
    {
        const QDateTime from(QDate(2021, 1, 1), QTime(0, 0));
        const QDateTime to(QDate(2021, 1, 31), QTime(0, 0));
        Document atStart(nullptr, "a", "a");
        atStart.getLocationMetaData().setReferenceDate(from);
        Document endsLate(nullptr, "b", "b");
        endsLate.getLocationMetaData().setReferenceDate(from.addDays(2));
        endsLate.getLocationMetaData().setReferenceEndDate(to.addDays(1));
        Document created(nullptr, "c", "c");
        created.getLocationMetaData().setCreated(to);
        QSet<DocumentsBaseElement*> found;
        domainDocuments::collectDocumentsByDate(
            from, to, {&atStart, &endsLate, &created}, true, found);
        QCOMPARE(found, QSet<DocumentsBaseElement*> {&atStart});
        found.clear();
        domainDocuments::collectDocumentsByDate(
            from, to, {&atStart, &endsLate, &created}, false, found);
        QCOMPARE(found, QSet<DocumentsBaseElement*> {&created});
    }
};

VELMAR_TEST(TestDocumentSearch)
#include "tst_documentsearch.moc"
