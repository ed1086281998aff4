/*
 * Checks the scripted object iterator, the locks and the tooltip lists, partly by the text a
 * script returns and partly by looking at the fixture's objects afterwards. The iterator is state
 * kept in the API between calls: a list or filter fills it, further filters narrow it, and the
 * material, colour and bounding box calls act on what it holds. Each test or row therefore builds
 * its own project and API, and the order of calls inside a script matters.
 */
#include "scriptharness.h"

#include <domainBim/automationapi.h>

#include <domainGeometry3D/material.h>
#include <domainGeometry3D/materialmodel.h>
#include <domainGeometry3D/objecttooltipmodel.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

// The object iterator, locks and tooltip lists of the automation level of "velmarAPI".
class TestAutomationApiObjects : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    void iteratorAndLocks_data()
    {
        bimTestSupport::addScriptColumns();
        const auto row = [](const char* name, const QString& script, const QString& expected) {
            QTest::newRow(name) << script << expected;
        };
        // Each filter works on what the one before left. 'Conc*' leaves four objects, Height 3
        // narrows them to w1 and w2, and no Brick object is among those two, so the last count is
        // 0 although w3 is made of brick.
        row("a second filter narrows the first",
            "[velmarAPI.itByFilter('Material', 'xs:string', 'Conc*'), velmarAPI.itGetObjectList(),"
            " velmarAPI.itByFilter('Height', 'xs:double', '3', false, 'geometry'),"
            " velmarAPI.itGetObjectList(),"
            " velmarAPI.itByFilter('Material', 'xs:string', 'Brick'), velmarAPI.itCount()]",
            "[4,\"w1;w2;w2-a;w2-b;\",2,\"w1;w2;\",0,0]");
        row("a filter over no domain",
            "[velmarAPI.itByFilter('Material', 'xs:string', '*', true, 'xyz'), velmarAPI.itCount(),"
            " velmarAPI.itGetObjectList()]",
            "[0,0,\"\"]");
        // The word is trimmed and read without regard to case. An unknown domain answers -1 here,
        // whereas itByFilter answers 0 for it.
        row("status words",
            "[velmarAPI.itFilterByStatus(' Visible ') > 10, velmarAPI.itFilterByStatus('hidden'),"
            " velmarAPI.itFilterByStatus('visible', true, 'xyz')]",
            "[true,-1,-1]");
        // With false as second argument the test is inverted: the locked w2 drops out and the
        // other two stay in their order.
        row("status narrows a list",
            "velmarAPI.lockObjects('w2;');"
            "velmarAPI.itByObjectList('w1;w2;w3;');"
            "[velmarAPI.itFilterByStatus('locked', false), velmarAPI.itGetObjectList()]",
            "[2,\"w1;w3;\"]");
        // No list has been set, so the filter starts from all objects rather than from none.
        row("status of all objects not set",
            "velmarAPI.lockObjects('w2;s1;');"
            "[velmarAPI.itFilterByStatus('locked'), velmarAPI.itGetObjectList()]",
            "[2,\"s1;w2;\"]");
        // A blank list answers 0 but does not empty the iterator, which still holds its two
        // objects. Emptying it takes itClear.
        row("an empty list keeps the iterator",
            "velmarAPI.itByObjectList('w1;w2;');"
            "[velmarAPI.itByObjectList('  '), velmarAPI.itCount()]",
            "[0,2]");
        // The unknown identifier is left out when the list is set. Past the end itNext keeps
        // answering an empty text without failing, and itToFront starts again at w3.
        row("walking a list of two",
            "velmarAPI.itByObjectList('w3;nothing;w1;');"
            "var seen = [velmarAPI.itHasNext(), velmarAPI.itNext(), velmarAPI.itHasNext(),"
            " velmarAPI.itNext(), velmarAPI.itHasNext(), velmarAPI.itNext(), velmarAPI.itNext()];"
            "velmarAPI.itToFront(); seen.concat([velmarAPI.itNext()])",
            "[true,\"w3\",true,\"w1\",false,\"\",\"\",\"w3\"]");
        // Duplicates stay in the iterator, so the count is of entries, not of distinct objects.
        row("an identifier named twice", "velmarAPI.itByObjectList('w1;w1;')", "2");
        row("unset iterator",
            "velmarAPI.itClear(); [velmarAPI.itNext(), velmarAPI.itHasNext(), velmarAPI.itCount(),"
            " velmarAPI.itGetAvailablePropertyValues('Height', 'xs:double', 0)]",
            "[\"\",false,0,[]]");
        // A limit of 0 or -1 means no limit, while 2 stops after two values. The Ratio values
        // 1.23456 and 1.23459 are cut, not rounded, to four decimals; both become 1.2345 and count
        // as one.
        row("distinct texts and numbers",
            "velmarAPI.itByObjectList('w1;w2;w3;w4;s1;');"
            "[velmarAPI.itGetAvailablePropertyValues('Material', 'xs:string', 0).sort(),"
            " velmarAPI.itGetAvailablePropertyValues('Height', 'xs:double', -1).sort(),"
            " velmarAPI.itGetAvailablePropertyValues('Ratio', 'xs:double', 0),"
            " velmarAPI.itGetAvailablePropertyValues('Material', 'xs:string', 2).length]",
            "[[\"Brick\",\"Concrete\",\"Wood\"],[2.5,3,4],[1.2345],2]");
        // getLocked ends its text with a semicolon, so split yields an empty last part, which
        // sorting moves to the front. Sorting also keeps the row independent of the order in which
        // locks are listed.
        row("locks trim their identifiers",
            "velmarAPI.lockObjects('w1 ;w2;;nothing;');"
            "var first = [velmarAPI.isLocked('w1'), velmarAPI.countLocked(),"
            " velmarAPI.getLocked().split(';').sort()];"
            "velmarAPI.unlockObjects(' w2;');"
            "first.concat([velmarAPI.countLocked()])",
            "[true,2,[\"\",\"w1\",\"w2\"],1]");
        row("unlock all",
            "velmarAPI.lockObjects('w1;s3;'); velmarAPI.unlockAllObjects();"
            "[velmarAPI.getLocked(), velmarAPI.countLocked(), velmarAPI.isLocked('s3')]",
            "[\"\",0,false]");
    }

    void iteratorAndLocks()
    {
        QFETCH(QString, script);
        QFETCH(QString, expected);
        bimTestSupport::ScriptProject scripted;
        // The two ratios differ only in the fifth decimal, which the row on distinct numbers needs
        // to show them merging.
        scripted.fixture.setValue(
            QStringLiteral("w3"), QStringLiteral("Ratio"), model::DataTypeDouble, 1.23456);
        scripted.fixture.setValue(
            QStringLiteral("w4"), QStringLiteral("Ratio"), model::DataTypeDouble, 1.23459);
        // The status word of geometric objects is read while a view shows them.
        static char view;
        // Only the address of view serves here, as a pointer that is not null. There is no widget
        // behind it, so no row may trigger drawing or any other call on the view.
        scripted.fixture.geometry->setView(reinterpret_cast<xqtgl::xQGLWidget*>(&view), nullptr);
        domainBim::AutomationAPI api(&scripted.project);
        bimTestSupport::ScriptHarness harness(&api);
        QCOMPARE(harness.evaluate(script), expected);
        // The view is detached before scripted is destroyed, so that the project's teardown does
        // not run with that pointer.
        scripted.fixture.geometry->setView(nullptr, nullptr);
    }

    void iteratorShapesItsObjects()
    {
        bimTestSupport::ScriptProject scripted;
        bimTestSupport::ScriptFixture& fixture = scripted.fixture;
        domainGeometry3D::Material* grey
            = fixture.model->getOrCreateMaterial(QStringLiteral("grey"), Qt::gray, 0);
        // itSetMaterial looks a material up by its identifier, so grey has to be in the material
        // model before the script names it.
        fixture.geometry->getMaterialModel().addMaterial(grey);
        fixture.setValue(QStringLiteral("s1"), QStringLiteral("Height"), model::DataTypeDouble, 12);
        fixture.setValue(QStringLiteral("s2"), QStringLiteral("Height"), model::DataTypeDouble, -3);
        domainBim::AutomationAPI api(&scripted.project);
        bimTestSupport::ScriptHarness harness(&api);

        // The first call meets an unset iterator and an unknown material and must pass without
        // effect. The task t1 has no geometry and is passed over, while w1 gets both the material
        // and its bounding box. w2 is not listed and shows that nothing else is touched.
        harness.evaluate(QStringLiteral("velmarAPI.itSetMaterial('no such material');"
                                        "velmarAPI.itByObjectList('w1;t1;');"
                                        "velmarAPI.itSetMaterial('%1');"
                                        "velmarAPI.itCalcOOBB(0.01)")
                             .arg(grey->getID()));
        QCOMPARE(fixture.w1->getMaterial(), grey);
        QVERIFY(fixture.w2->getMaterial() != grey);
        QVERIFY(fixture.w1->hasOBB());
        QVERIFY(!fixture.w2->hasOBB());

        // Heights 3, 3, 2.5, 4 on the walls, 12 and -3 on two slabs, none on the third.
        harness.evaluate(QStringLiteral("velmarAPI.itByObjectList('w1;w3;w4;s1;s2;s3;');"
                                        "velmarAPI.itColorCodeNumber('Height', 'xs:double', 10)"));
        // An element without a material gives an empty name, so a missing assignment shows up as a
        // failed comparison instead of a crash.
        const auto name = [](domainGeometry3D::GeometricElement* element) {
            return element->getMaterial() ? element->getMaterial()->getName() : QString();
        };
        // Classes are 10 wide and start at multiples of 10: the heights 3 and 4 fall into 0 to 10,
        // and 12 falls into 10 to 20.
        QCOMPARE(name(fixture.w1), QStringLiteral("[0.000/10.000]"));
        QCOMPARE(name(fixture.w4), QStringLiteral("[0.000/10.000]"));
        QCOMPARE(name(fixture.roof), QStringLiteral("[10.000/20.000]"));
        // The class of a negative value lies below zero.
        QCOMPARE(name(dynamic_cast<domainGeometry3D::GeometricElement*>(
                     fixture.model->getRepository()->getObject(QStringLiteral("s2")))),
            QStringLiteral("[-10.000/0.000]"));
        // An object without the property is not skipped but gets a material of its own, which sets
        // it apart from a height of 0.
        QCOMPARE(name(dynamic_cast<domainGeometry3D::GeometricElement*>(
                     fixture.model->getRepository()->getObject(QStringLiteral("s3")))),
            QStringLiteral("(empty)"));
        // The wall outside the list keeps its material.
        QCOMPARE(name(fixture.w2).startsWith(QLatin1Char('[')), false);
        // The pointer is kept to show by identity, not just by name, that the second coding finds
        // the same material.
        domainGeometry3D::Material* interval = fixture.w1->getMaterial();

        // Coding by text names each material after the value itself. w1 is then coded again with
        // the same property and width.
        harness.evaluate(QStringLiteral("velmarAPI.itByObjectList('w3;w2;');"
                                        "velmarAPI.itColorCode('Material', 'xs:string');"
                                        "velmarAPI.itByObjectList('w1;');"
                                        "velmarAPI.itColorCodeNumber('Height', 'xs:double', 10)"));
        QCOMPARE(name(fixture.w3), QStringLiteral("Brick"));
        QCOMPARE(name(fixture.w2), QStringLiteral("Concrete"));
        // Repeated coding reuses the material of the class.
        QCOMPARE(fixture.w1->getMaterial(), interval);
    }

    void tooltipListsByExactName()
    {
        bimTestSupport::ScriptProject scripted;
        domainGeometry3D::ObjectTooltipModel& tooltips = scripted.fixture.geometry->getTooltipModel();
        domainBim::AutomationAPI api(&scripted.project);
        bimTestSupport::ScriptHarness harness(&api);
        const QString names = harness.evaluate(QStringLiteral("velmarAPI.getListOfObjTooltips()"));
        QCOMPARE(names,
            QStringLiteral("[\"%1\"]").arg(tooltips.getTemplateNames().join(QStringLiteral("\",\""))));
        const QString first = tooltips.getTemplateNames().value(0);
        QVERIFY(!first.isEmpty());
        // The template's name and identifier are both taken at index 0, so they belong to the same
        // template.
        const QString id = tooltips.getTemplateId(0);

        // Neither call may add anything: 'w1 ;' is not trimmed here, unlike in the lock calls, and
        // the template name is matched with its case.
        harness.evaluate(QStringLiteral("velmarAPI.addObjectListToTooltip('w1 ;', '%1');"
                                        "velmarAPI.addObjectListToTooltip('w1;', '%2')")
                             .arg(first, first.toUpper()));
        QVERIFY(tooltips.getObjectList(id).isEmpty());
        // The list behaves as a set. Naming w1 twice and adding it once more still leaves two
        // entries, w1 and the task t1.
        harness.evaluate(QStringLiteral("velmarAPI.addObjectListToTooltip('w1;w1;t1;', '%1');"
                                        "velmarAPI.addObjectListToTooltip('w1;', '%1')")
                             .arg(first));
        QCOMPARE(tooltips.getObjectList(id).size(), 2);
        harness.evaluate(
            QStringLiteral("velmarAPI.removeObjectListFromTooltip('w1;', '%1')").arg(first));
        // The cast to the base class gives the initialiser the set's element type; the comparison
        // then shows that only w1 was removed.
        QCOMPARE(tooltips.getObjectList(id),
            QSet<model::Element*> {static_cast<model::Element*>(scripted.fixture.t1)});
    }
};

VELMAR_TEST(TestAutomationApiObjects)
#include "tst_automationapiobjects.moc"
