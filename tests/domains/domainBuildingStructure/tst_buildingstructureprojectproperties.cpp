/*
 * Checks the properties a building structure project offers by name, both on its own elements and
 * on geometric objects linked to them. StructureSite builds a fixed structure whose ordinal
 * numbers the tests use as addresses, with helpers that read, write and list properties the way
 * outside callers would. Links carry an element's fields to a geometric object under the prefix
 * valid for that element, while successor and predecessor texts are two views of the same
 * relations. Positions are converted through the location held by the geometry project, so that
 * has to be set before any can be read.
 */
#include "domainsite.h"

#include <domainBuildingStructure/bsrelation.h>
#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/buildingstructuremodel.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/locationdata.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/surface.h>

#include <model/property.h>

#include <basic/platform.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using domainBuildingStructure::BuildingStructureElement;
using domainBuildingStructure::BuildingStructureModel;
using domainBuildingStructure::BuildingStructureProject;

namespace {

// Two models: the first, without prefix, a site with a building of two storeys, the second
// storey holding a section; the second, with the prefix "A", a single space. Wall and floor
// are geometric objects.
//
//   1 root: 1.1 site, 1.1.1 building, 1.1.1.1 storey 0, 1.1.1.2 storey 1, 1.1.1.2.1 section
//   2 root "A": 2.1 space
struct StructureSite : domainFixtures::Site<BuildingStructureProject>
{
    // The order of creation fixes the ordinal numbers: the model created first is 1, and the
    // storey created first is 1.1.1.1. Changing the order here changes the numbers written in the
    // tests. Members with initialisers are ready before this body runs, so geometryModel can
    // already take the surfaces.
    StructureSite()
    {
        first = project->createModel();
        second = project->createModel();
        BuildingStructureElement* root = first->getRootElement();
        site = project->createElement(3, root, QStringLiteral("site"), QStringLiteral("Site"));
        building = project->createElement(4, site, QStringLiteral("b"), QStringLiteral("House"));
        storey0 = project->createElement(5, building, QStringLiteral("s0"), QStringLiteral("EG"));
        storey1 = project->createElement(5, building, QStringLiteral("s1"), QStringLiteral("OG"));
        section = project->createElement(2, storey1, QStringLiteral("sec"), QStringLiteral("Nord"));
        second->getRootElement()->setPrefix(QStringLiteral("A"));
        space = project->createElement(
            8, second->getRootElement(), QStringLiteral("sp"), QStringLiteral("Bad"));
        wall = new domainGeometry3D::Surface(
            geometryModel.getRoot(), QStringLiteral("wall"), QStringLiteral("Wall"));
        floor = new domainGeometry3D::Surface(
            geometryModel.getRoot(), QStringLiteral("floor"), QStringLiteral("Floor"));
    }

    void link(BuildingStructureElement* element, model::IObject* object)
    {
        project->getLinkSet()->addLink(
            element, object, QStringLiteral("test"), QDateTime::currentDateTime());
    }

    // A property that doesn't exist gives an invalid QVariant, while one with empty text gives a
    // valid empty string. Tests use isValid() to tell the two apart.
    QVariant value(model::IContainerObject* node, const QString& name,
        int dataType = model::DataTypeString) const
    {
        model::IProperty* property = project->getProperty(node, name, dataType, true, nullptr);
        return property ? property->getValue() : QVariant();
    }

    // The result is 1 when the text was taken and changed something, and -1 when it was refused or
    // the value was already the same.
    int write(BuildingStructureElement* element, const QString& name, const QString& text)
    {
        return project->setPropertyValue(element->getID(), name, model::DataTypeString, text);
    }

    // A QHash has no dependable order, so the keys are sorted. Each key joins name and data type,
    // as in "bs:SectionID##xs:ID".
    QStringList listed(int mask) const
    {
        QHash<QString, model::PropertyTypeKey> types;
        project->getPropertyTypes(mask, types);
        QStringList keys = types.keys();
        keys.sort();
        return keys;
    }

    domainGeometry3D::Model geometryModel {QStringLiteral("geo")};
    BuildingStructureModel* first;
    BuildingStructureModel* second;
    BuildingStructureElement* site;
    BuildingStructureElement* building;
    BuildingStructureElement* storey0;
    BuildingStructureElement* storey1;
    BuildingStructureElement* section;
    BuildingStructureElement* space;
    domainGeometry3D::Surface* wall;
    domainGeometry3D::Surface* floor;
};

} // namespace

class TestBuildingStructureProjectProperties : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // Numbers run from the model down, so a model's root is found by a single number such as "2".
    // A number without an element and an empty text both give null.
    void ordinalNumbersFindTheirElements()
    {
        StructureSite s;
        QCOMPARE(s.section->getOrdinalNumber(), QStringLiteral("1.1.1.2.1"));
        QCOMPARE(s.project->findByOrdinalNumber(QStringLiteral("1.1.1.2")), s.storey1);
        QCOMPARE(s.project->findByOrdinalNumber(QStringLiteral("2.1")), s.space);
        QCOMPARE(s.project->findByOrdinalNumber(QStringLiteral("2")), s.second->getRootElement());
        QVERIFY(!s.project->findByOrdinalNumber(QStringLiteral("1.1.1.3")));
        QVERIFY(!s.project->findByOrdinalNumber(QString()));
        // Even when the search is limited to the building's subtree, the number is the full one
        // and not one relative to the building.
        QCOMPARE(
            s.project->findByOrdinalNumber(QStringLiteral("1.1.1.2.1"), s.building), s.section);
    }

    // The fields of the linked element under its prefix: the nearest enclosing building,
    // storey and the like; "undef" in white on red when two elements of one prefix link.
    void linkedElementsLendTheirFields()
    {
        StructureSite s;
        // The section's model root has no prefix, so its fields appear under the default "bs"; the
        // space belongs to the model with prefix "A". One wall can thus carry both links without a
        // conflict.
        s.link(s.section, s.wall);
        s.link(s.space, s.wall);
        // The returned list is dropped: the call is made for its effect, ahead of reading the
        // prefixed fields. It is repeated below once a prefix has changed.
        s.listed(1);
        QCOMPARE(s.value(s.wall, QStringLiteral("bs:SectionName")), QVariant("Nord"));
        QCOMPARE(
            s.value(s.wall, QStringLiteral("bs:SectionID"), model::DataTypeID), QVariant("sec"));
        QCOMPARE(s.value(s.wall, QStringLiteral("bs:SectionType")), QVariant("typeBsSection"));
        // The link points to the section, yet building and storey are filled too, by walking up
        // from it: "Nord" lies in storey "OG", which lies in "House".
        QCOMPARE(s.value(s.wall, QStringLiteral("bs:BuildingName")), QVariant("House"));
        QCOMPARE(s.value(s.wall, QStringLiteral("bs:BuildingStoreyName")), QVariant("OG"));
        QCOMPARE(s.value(s.wall, QStringLiteral("bs:BuildingStoreyID"), model::DataTypeID),
            QVariant("s1"));
        // No space encloses the section, so this field is absent under "bs", although the wall is
        // linked to a space under the other prefix.
        QVERIFY(!s.value(s.wall, QStringLiteral("bs:BuildingSpaceName")).isValid());
        QCOMPARE(s.value(s.wall, QStringLiteral("A:BuildingSpaceName")), QVariant("Bad"));
        QVERIFY(!s.value(s.floor, QStringLiteral("bs:SectionName")).isValid());
        // The count ignores prefixes, so both links are included. An object without links gets a
        // real 0 and not a missing value.
        QCOMPARE(s.value(s.wall, QStringLiteral("zrCountLinkedBuildingStructureElements"),
                     model::DataTypeInt),
            QVariant(2));
        QCOMPARE(s.value(s.floor, QStringLiteral("zrCountLinkedBuildingStructureElements"),
                     model::DataTypeInt),
            QVariant(0));

        // The storey shares the default prefix with the section, so "bs" now has two candidates,
        // "Nord" and "EG", and neither may win silently.
        s.link(s.storey0, s.wall);
        model::IProperty* conflict = s.project->getProperty(
            s.wall, QStringLiteral("bs:SectionName"), model::DataTypeString, true, nullptr);
        QVERIFY(conflict);
        QCOMPARE(conflict->getValue(), QVariant("undef"));
        QCOMPARE(conflict->getColor(), QColor(QStringLiteral("#f00")));
        QCOMPARE(conflict->getColor2(), QColor(QStringLiteral("#fff")));
        // An own prefix below an element takes its part out of the default prefix.
        s.storey0->setPrefix(QStringLiteral("P1"));
        s.listed(1);
        QCOMPARE(s.value(s.wall, QStringLiteral("bs:SectionName")), QVariant("Nord"));
        // SectionName is the name of the linked element itself whatever its type, here the storey
        // "EG". With the storey moved to "P1", the section is again the only candidate for "bs".
        QCOMPARE(s.value(s.wall, QStringLiteral("P1:SectionName")), QVariant("EG"));
        // Borrowed fields can't be written through the geometric object; the result 0 differs from
        // the -1 given for refused values on the elements themselves.
        QCOMPARE(s.project->setPropertyValue(s.wall->getID(), QStringLiteral("bs:SectionName"),
                     model::DataTypeString, QStringLiteral("x")),
            0);
    }

    // Each prefix of the current structure gives its eleven fields; "bs" only while a model
    // root has no prefix.
    void prefixesListTheirFields()
    {
        StructureSite s;
        const QStringList geometry = s.listed(1);
        QVERIFY(geometry.contains(QStringLiteral("A:BuildingSpaceName##xs:string")));
        QVERIFY(geometry.contains(QStringLiteral("bs:SectionID##xs:ID")));
        QVERIFY(
            geometry.contains(QStringLiteral("zrCountLinkedBuildingStructureElements##xs:int")));
        QCOMPARE(geometry.filter(QRegularExpression(QStringLiteral("^A:"))).size(), 11);
        // The prefixed fields belong to geometric objects, listed with mask 1. Under mask 8 come
        // the elements' own properties, where no prefix may appear.
        QVERIFY(s.listed(8).filter(QRegularExpression(QStringLiteral("^(A|bs):"))).isEmpty());
        QVERIFY(s.listed(8).contains(QStringLiteral("Successors##xs:string")));
        QVERIFY(s.listed(8).contains(QStringLiteral("GpsLocation##xs:string")));

        // The second model already has a prefix, so giving one to the first leaves no root
        // without, and "bs" has to vanish from the next listing.
        s.first->getRootElement()->setPrefix(QStringLiteral("B"));
        QVERIFY(s.listed(1).filter(QRegularExpression(QStringLiteral("^bs:"))).isEmpty());
        QCOMPARE(s.listed(1).filter(QRegularExpression(QStringLiteral("^B:"))).size(), 11);
        QCOMPARE(s.project->getAccessRights(model::PropertyTypeKey(
                     QStringLiteral("B:SectionName"), model::DataTypeString)),
            2);
        // The link count is derived, so writing it is refused, even with a value of the right
        // type.
        QCOMPARE(
            s.project->setPropertyValue(s.site->getID(),
                QStringLiteral("zrCountLinkedBuildingStructureElements"), model::DataTypeInt, 3),
            -1);
    }

    void successorsAndPredecessorsAsTexts()
    {
        StructureSite s;
        // The text may be written without a closing separator, but it is read back with "; " after
        // each entry. Writing that form again is recognised as no change and gives -1. The
        // relation shows up at once on the other storey as a predecessor.
        QCOMPARE(s.write(s.storey0, QStringLiteral("Successors"), QStringLiteral("FS 1.1.1.2")), 1);
        QCOMPARE(s.value(s.storey0, QStringLiteral("Successors")), QVariant("FS 1.1.1.2; "));
        QCOMPARE(s.value(s.storey1, QStringLiteral("Predecessors")), QVariant("FS 1.1.1.1; "));
        QCOMPARE(
            s.write(s.storey0, QStringLiteral("Successors"), QStringLiteral("FS 1.1.1.2; ")), -1);
        // Entries that name nothing are skipped; a plain number links finish-start.
        QCOMPARE(s.write(s.space, QStringLiteral("Predecessors"),
                     QStringLiteral("2d SS 1.1.1.1;9.9; 1.1.1.2.1")),
            1);
        QCOMPARE(s.value(s.space, QStringLiteral("Predecessors")),
            QVariant("2.0 d SS 1.1.1.1; FS 1.1.1.2.1; "));
        // Writing predecessors of the space adds to the storey's successors and keeps the one set
        // before. The lag and link type are the same seen from either end.
        QCOMPARE(s.value(s.storey0, QStringLiteral("Successors")),
            QVariant("FS 1.1.1.2; 2.0 d SS 2.1; "));

        // Deleting an element takes the links on both of its sides.
        QSet<model::Element*> removed;
        QHash<QString, QSet<model::IProperty*>> taken;
        // deleteObjects() takes the elements out and hands them back in the set; deleting them is
        // left to the caller, which the next line does.
        s.project->deleteObjects({s.storey1, s.section}, removed, taken);
        qDeleteAll(removed);
        QCOMPARE(s.value(s.storey0, QStringLiteral("Successors")), QVariant("2.0 d SS 2.1; "));
        QCOMPARE(s.write(s.storey0, QStringLiteral("Successors"), QString()), 1);
        QCOMPARE(s.value(s.space, QStringLiteral("Predecessors")), QVariant(""));
    }

    // Positions go through the geometry project's location; text that gives no position is
    // refused and changes nothing.
    void gpsLocations()
    {
        StructureSite s;
        domainGeometry::LocationData& location = s.geometry->getLocationData();
        // Without a GPS position in the geometry project there is nothing to convert from, so the
        // property has no value at all.
        QVERIFY(!s.value(s.space, QStringLiteral("GpsLocation")).isValid());
        // The GPS position and the global reference point together tie model coordinates to the
        // earth; both are set before the first write.
        location.setGpsPosition(48.137, 11.575);
        location.setGlobalRefPoint(691000.0, 5334000.0, 0.0);
        QCOMPARE(
            s.write(s.space, QStringLiteral("GpsLocation"), QStringLiteral("48.2;11.6;500")), 1);
        // The third number of the text, 500, does not reach the reference point's z, which stays
        // at 0.
        QCOMPARE(s.space->getReferencePoint()->z, 0.0);
        const basic::GeoLocation back = s.project->getGpsLocation(s.space);
        // The position is stored as a point in the model and converted back, so it is compared
        // with a tolerance. A latitude difference of 1e-7 degrees is about one centimetre.
        QVERIFY(qAbs(back.latitude - 48.2) < 1e-7 && qAbs(back.longitude - 11.6) < 1e-7);
        QVERIFY(s.value(s.space, QStringLiteral("GpsLocationJSON"))
                    .toString()
                    .contains(QLatin1String("\"Latitude\"")));
        // A copy of the point, not its pointer, so that it still shows the old position after the
        // writes that have to be refused.
        const geometry3D::Point before = *s.space->getReferencePoint();
        QCOMPARE(s.write(s.space, QStringLiteral("GpsLocation"), QStringLiteral("abc")), -1);
        QCOMPARE(s.write(s.space, QStringLiteral("GpsLocationJSON"), QStringLiteral("{")), -1);
        QCOMPARE(*s.space->getReferencePoint(), before);
        // Latitude and longitude are enough in the JSON form; a height isn't required.
        QCOMPARE(s.write(s.space, QStringLiteral("GpsLocationJSON"),
                     QStringLiteral("{\"Latitude\": 48.1, \"Longitude\": 11.5}")),
            1);
        QVERIFY(qAbs(s.project->getGpsLocation(s.space).latitude - 48.1) < 1e-7);
    }
};

VELMAR_TEST(TestBuildingStructureProjectProperties)
#include "tst_buildingstructureprojectproperties.moc"
