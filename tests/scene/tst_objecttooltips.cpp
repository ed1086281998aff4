/*
 * Checks ObjectTooltipModel, which holds tooltip templates and, for each template, a list of the
 * objects that show it. The tests reach a list by template index, identifier or name, and read it
 * back mostly through the active template. Lists go to a file and return through a second model on
 * the same project, where stored IDs are turned into objects again. Templates from a folder follow
 * the two built-in ones, so the first of them has index 2. Singletons are reset around each test.
 */
#include "projectfixtures.h"

#include <domainGeometry3D/objecttooltipmodel.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using domainGeometry3D::ObjectTooltipModel;
using projectFixtures::Site;

namespace {

// A model "m" with the cubes m0, m1 and m2, and the project's tooltip model.
struct TipSite : Site
{
    // The model needs the project before lists are read or scripts name objects, because IDs are
    // looked up there.
    TipSite()
    {
        model = addModel(QStringLiteral("m"), 3);
        tips.setProject(project.get());
    }

    model::Element* cube(int i) const
    {
        return model->getRepository()->getObject(QStringLiteral("m%1").arg(i));
    }

    domainGeometry3D::Model* model = nullptr;
    ObjectTooltipModel tips;
};

// Keeps the order of the list, so comparisons with the result also check the order of the objects.
QStringList namesOf(const QList<model::Element*>& objects)
{
    QStringList names;
    for (const model::Element* object : objects)
        names << object->getName();
    return names;
}

class TestObjectTooltips : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void aNewModelHasTheBuiltInTemplates()
    {
        ObjectTooltipModel tips;
        QCOMPARE(tips.getTemplateNames(), QStringList({"Name, ID", "Volume, Area, ..."}));
        QCOMPARE(tips.getActiveIndex(), 0);
        QCOMPARE(tips.getTemplateId(0), QStringLiteral("name_id"));
        QCOMPARE(tips.getTemplateStylesheet(0),
            QStringLiteral("padding: 5px; border: 1px solid #aaaaaa;"));
        QCOMPARE(tips.getTemplateStylesheet(1), model::TooltipTemplate::defaultStylesheet());
        const QString volume = tips.getTemplateText(1);
        // Placeholders have the form [[key##type]]. Only the start, one table row and the end are
        // compared, so rows in between can change without touching the test.
        QVERIFY(volume.startsWith(
            "<b>[[zrName##xs:string]]</b><br>[[zrID##xs:ID]]<hr><table cellpadding=\"2\">"));
        QVERIFY(volume.contains(
            "<tr><td>Top Area</td><td><tt>[[zrTopArea##xs:double]]</tt></td></tr>"));
        QVERIFY(volume.endsWith("[[zrBaseArea##xs:double]]</tt></td></tr></table>"));
        QVERIFY(tips.getObjectsOfActiveTemplate().isEmpty());
    }

    void objectListsPerTemplate()
    {
        TipSite site;
        ObjectTooltipModel& tips = site.tips;
        // Adding m1, m0 and m1 again must give m0, m1: a repeated object counts once, and the
        // result does not follow the order of adding.
        tips.addObjectList(0, {site.cube(1), site.cube(0), site.cube(1)});
        tips.addObjectList(1, {site.cube(1)});
        // With two templates the valid indexes are 0 and 1, so 2 and -1 add nothing, and m2 turns
        // up in neither list checked below.
        tips.addObjectList(2, {site.cube(2)});
        tips.addObjectList(-1, {site.cube(2)});
        QCOMPARE(namesOf(tips.getObjectsOfActiveTemplate()), QStringList({"m0", "m1"}));
        QCOMPARE(tips.getObjectList("vol_area").size(), 1);

        tips.removeObjectList(0, {site.cube(0)});
        // An index without a template is ignored, so m1 stays in the active list.
        tips.removeObjectList(5, {site.cube(1)});
        QCOMPARE(namesOf(tips.getObjectsOfActiveTemplate()), QStringList({"m1"}));
        // Works across templates: m1 disappears from the lists of both in one call.
        tips.removeObjects({site.cube(1)});
        QVERIFY(tips.getObjectsOfActiveTemplate().isEmpty());
        QVERIFY(tips.getObjectList("vol_area").isEmpty());

        tips.addObjectList(1, {site.cube(2)});
        // With -1 no template is active, so there are no objects to return, although the second
        // list still holds m2.
        tips.setActiveIndex(-1);
        QVERIFY(tips.getObjectsOfActiveTemplate().isEmpty());
        // Clearing empties the lists and brings the active index back from -1 to 0, but keeps the
        // two built-in templates.
        tips.clear();
        QCOMPARE(tips.rowCount(), 2);
        QCOMPARE(tips.getActiveIndex(), 0);
        QVERIFY(tips.getObjectList("vol_area").isEmpty());
    }

    void fileKeepsListsOfAllTemplates()
    {
        testSupport::TempFolder folder;
        const QString path = folder.filePath("p.tip.xml");
        TipSite site;
        site.tips.addObjectList(0, {site.cube(0), site.cube(2)});
        site.tips.addObjectList(1, {site.cube(1)});
        // The second list is filled and emptied again, so that the file can be checked for leaving
        // out a template without objects.
        site.tips.removeObjectList(1, {site.cube(1)});
        QVERIFY(site.tips.writeObjectLists(path));

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("<pTooltips xmlns:xsi="));
        QVERIFY(text.contains("<pTip ID=\"name_id\">"));
        // The set holds numbers and not IDs: m0 and m2 were given 1 and 2, and the mapping in the
        // same file leads back to the IDs.
        QVERIFY(text.contains("<set>1 2</set>"));
        QVERIFY(!text.contains("vol_area"));

        // Numbers are valid within one file only: here 4 stands for m1. The 9 has no mapping and
        // is dropped, so the list for "user" ends up with one object.
        folder.writeFile("other.tip.xml",
            "<pTooltips><IDMapping><ID k=\"4\" v=\"m1\"/></IDMapping>"
            "<pTip ID=\"user\"><set>4 9</set></pTip></pTooltips>");
        // Removed after writing, so the file still names m2 while the project no longer has it;
        // reading must skip it and keep m0.
        site.model->getRepository()->removeObject(site.cube(2));
        ObjectTooltipModel read;
        read.setProject(site.project.get());
        QVERIFY(read.readObjectLists(path));
        // A second read adds to the first instead of replacing it. The list for "user" is kept
        // although the model has no template with that identifier.
        QVERIFY(read.readObjectLists(folder.filePath("other.tip.xml")));
        QCOMPARE(namesOf(read.getObjectsOfActiveTemplate()), QStringList({"m0"}));
        QCOMPARE(read.getObjectList("user").size(), 1);
    }

    void unreadableFilesAddNothing()
    {
        testSupport::TempFolder folder;
        TipSite site;
        // The text breaks off inside the set element. Its mapping and number are readable, yet
        // nothing may be taken over.
        const QString damaged = folder.writeFile("d.tip.xml",
            "<pTooltips><IDMapping><ID k=\"1\" v=\"m0\"/></IDMapping><pTip ID=\"name_id\"><set>1");
        QVERIFY(!site.tips.readObjectLists(damaged));
        QVERIFY(!site.tips.readObjectLists(folder.filePath("none.tip.xml")));
        // An element inside "set" stops the reader: nothing of the file is taken.
        const QString nested = folder.writeFile("n.tip.xml",
            "<pTooltips><IDMapping><ID k=\"1\" v=\"m0\"/></IDMapping><pTip ID=\"name_id\">"
            "<set>1</set></pTip><pTip ID=\"vol_area\"><set>1<x/></set></pTip></pTooltips>");
        QVERIFY(!site.tips.readObjectLists(nested));
        QVERIFY(site.tips.getObjectsOfActiveTemplate().isEmpty());
    }

    void listsOfATemplateWithoutIdentifierSurviveAReopen()
    {
        testSupport::TempFolder folder;
        // The template has a name but no identifier, so the list must be matched after reopening
        // by something both models derive alike. In the CDATA text, the inner brackets belong to
        // the placeholder [[zrName##xs:string]].
        folder.writeFile("walls.tooltip.xml",
            "<tooltip "
            "name=\"Walls\"><template><![CDATA[[[zrName##xs:string]]]]></template></tooltip>");
        const QString lists = folder.filePath("p.tip.xml");
        TipSite site;
        site.tips.readTemplateFolder(folder.path());
        site.tips.setActiveIndex(2);
        site.tips.addObjectList(2, {site.cube(1)});
        QVERIFY(site.tips.writeObjectLists(lists));

        ObjectTooltipModel reopened;
        reopened.setProject(site.project.get());
        reopened.readTemplateFolder(folder.path());
        QVERIFY(reopened.readObjectLists(lists));
        QCOMPARE(reopened.activateObjTooltip(QStringLiteral("Walls")), 2);
        QCOMPARE(namesOf(reopened.getObjectsOfActiveTemplate()), QStringList({"m1"}));
    }

    void scriptsListObjectsByIdentifiersAndTemplateNames()
    {
        TipSite site;
        // Parts are taken as they are: " m1" names nothing.
        site.tips.addObjectListToTooltip(
            QStringLiteral("m0;; m1;m2;m0;gone"), QStringLiteral("Name, ID"));
        QCOMPARE(namesOf(site.tips.getObjectsOfActiveTemplate()), QStringList({"m0", "m2"}));
        // Template names are compared with case, so "name, id" matches none and m1 is not added.
        site.tips.addObjectListToTooltip(QStringLiteral("m1"), QStringLiteral("name, id"));
        site.tips.removeObjectListFromTooltip(QStringLiteral("m2"), QStringLiteral("Name, ID"));
        QCOMPARE(namesOf(site.tips.getObjectsOfActiveTemplate()), QStringList({"m0"}));
        // Removing m0 from the other template leaves the first list alone, and the second never
        // held it.
        site.tips.removeObjectListFromTooltip(
            QStringLiteral("m0"), QStringLiteral("Volume, Area, ..."));
        QCOMPARE(site.tips.getObjectList(QStringLiteral("vol_area")).size(), 0);

        // An unknown name returns -1 and leaves the active template as it was.
        QCOMPARE(site.tips.activateObjTooltip(QStringLiteral("nothing")), -1);
        QCOMPARE(site.tips.getActiveIndex(), 0);
        QCOMPARE(site.tips.activateObjTooltip(QStringLiteral("Volume, Area, ...")), 1);
        QVERIFY(site.tips.getObjectsOfActiveTemplate().isEmpty());
    }

    void userTemplatesFollowTheBuiltInOnes()
    {
        testSupport::TempFolder folder;
        model::TooltipTemplate user(QStringLiteral("user"));
        user.name = QStringLiteral("Mine");
        user.templateText = QStringLiteral("<i>[[zrName##xs:string]]</i>");
        ObjectTooltipModel tips;
        QVERIFY(tips.writeTemplateFile(folder.filePath("mine.tooltip.xml"), user));
        // Ends in .quickinfo.xml and not in .tooltip.xml, so the folder scan must pass over it;
        // otherwise a fourth name would appear.
        folder.writeFile("ignored.quickinfo.xml", "<tooltip name=\"No\"/>");
        tips.readTemplateFolder(folder.path());
        QCOMPARE(tips.getTemplateNames(), QStringList({"Name, ID", "Volume, Area, ...", "Mine"}));
        QCOMPARE(tips.getTemplateId(2), QStringLiteral("user"));
    }
};

} // namespace

// The moc output is included after the class because a class with Q_OBJECT in a .cpp has no header
// from which its meta-object code could be built separately.
VELMAR_TEST(TestObjectTooltips)
#include "tst_objecttooltips.moc"
