/*
 * Tests how the quick-info model picks the HTML text for a selection, and how its templates and
 * rules are written to disk and read back. A test builds an InfoSite, gives the cubes a "kind"
 * value, adds templates and rule groups, and compares the text that comes out. Marker texts tell
 * the sources apart: a template chosen by a rule yields "T:" and the value, while the general
 * template yields "H". The singletons are reset before and after each test, so none starts with
 * what another left.
 */
#include "projectfixtures.h"

#include <domainGeometry3D/quickinfomodel.h>

#include <model/property.h>
#include <model/propertytype.h>
#include <model/propertytypemodel.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using domainGeometry3D::QuickInfoModel;
using domainGeometry3D::QuickInfoRule;
using domainGeometry3D::QuickInfoRuleGroup;
using projectFixtures::Site;

namespace {

// The placeholder holds a property name, "##" and a data type; for an object whose kind is "WallA"
// the text becomes "T:WallA".
const QString WallTemplate = QStringLiteral("T:[[kind##xs:string]]");

// A model "m" with the cubes m0 and m1, and a quick-info model of the project that knows the
// template "wallInfo".
struct InfoSite : Site
{
    InfoSite()
    {
        model = addModel(QStringLiteral("m"), 2);
        info.setProject(project.get());
        model::TooltipTemplate wall;
        wall.name = QStringLiteral("wallInfo");
        wall.templateText = WallTemplate;
        info.appendTemplate(wall);
    }

    model::IContainerObject* cube(int i) const
    {
        return model->getRepository()->getObject(QStringLiteral("m%1").arg(i));
    }

    void setKind(int i, const QString& value)
    {
        model->getRepository()->setProperty(QStringLiteral("m%1").arg(i),
            model::PropertyType::createTypedProperty(
                QStringLiteral("kind"), model::DataTypeString, 1, QString(), false, value));
    }

    // Builds a group with a single rule: the pattern is matched against the string property
    // "kind", and a match names the template in quickInfo. The group comes from new, and the
    // callers pass it straight to appendRuleGroup.
    static QuickInfoRuleGroup* group(
        const QString& name, const QString& pattern, const QString& quickInfo)
    {
        auto* group = new QuickInfoRuleGroup;
        group->name = name;
        QuickInfoRule rule;
        rule.propName = QStringLiteral("kind");
        rule.dataType = model::DataTypeString;
        rule.pattern = pattern;
        rule.quickInfo = quickInfo;
        group->rules.append(rule);
        return group;
    }

    domainGeometry3D::Model* model = nullptr;
    // As a member of the derived struct this is destroyed before the base's project, to which it
    // was given a pointer.
    QuickInfoModel info;
};

// A file that can't be opened gives a null string, which compares equal to an empty one.
QString readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class TestQuickInfo : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void theFirstGroupsRulesChooseTheTemplate_data()
    {
        QTest::addColumn<QString>("kind0");
        QTest::addColumn<QString>("kind1");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("quickInfo");
        QTest::addColumn<QString>("expected");
        QTest::newRow("shared match") << "WallStandard"
                                      << "WallStandard" << 2 << "wallInfo"
                                      << "T:WallStandard";
        // Case counts, so "Wall*" does not match here. The second group's "*" would match, yet "H"
        // is expected: a later group is not tried.
        QTest::newRow("case differs") << "wallStandard"
                                      << "wallStandard" << 2 << "wallInfo"
                                      << "H";
        // Both values match "Wall*", but the selected objects must share one value for the rule to
        // apply.
        QTest::newRow("values differ") << "WallStandard"
                                       << "WallThin" << 2 << "wallInfo"
                                       << "H";
        QTest::newRow("one lacks it") << "WallStandard" << QString() << 2 << "wallInfo"
                                      << "H";
        // The rule matches, but no template is called "missing", so the general template is used.
        QTest::newRow("no template") << "WallStandard"
                                     << "WallStandard" << 2 << "missing"
                                     << "H";
        QTest::newRow("one object") << "WallA" << QString() << 1 << "wallInfo"
                                    << "T:WallA";
    }

    void theFirstGroupsRulesChooseTheTemplate()
    {
        QFETCH(QString, kind0);
        QFETCH(QString, kind1);
        QFETCH(int, selected);
        QFETCH(QString, quickInfo);
        QFETCH(QString, expected);
        testSupport::TempFolder folder;
        InfoSite site;
        site.setKind(0, kind0);
        // An empty kind1 leaves the property out instead of storing an empty value.
        if (!kind1.isEmpty())
            site.setKind(1, kind1);
        QVERIFY(site.info.saveText(folder.filePath("QuickInfo.html"), "H", false));
        // Makes "H" the general template. The rules are appended after this call because reading a
        // folder also loads the rules kept in it; the template "wallInfo" from the constructor
        // stays.
        site.info.readTemplateFolder(folder.path());
        site.info.appendRuleGroup(InfoSite::group("first", "Wall*", quickInfo));
        // This group matches any value and names an existing template, so "T:" in place of "H"
        // would reveal that it had been consulted.
        site.info.appendRuleGroup(InfoSite::group("second", "*", "wallInfo"));
        QList<model::IContainerObject*> nodes;
        for (int i = 0; i < selected; ++i)
            nodes << site.cube(i);
        QCOMPARE(site.info.getInfoText(nodes, "#111111", "#222222"), expected);
    }

    void withoutTemplatesTheGeneralTableIsShown()
    {
        // No template folder is read here, so there is no general template to fall back on and the
        // text must equal the table from buildInfoHtml.
        InfoSite site;
        site.setKind(0, QStringLiteral("WallStandard"));
        site.info.appendRuleGroup(InfoSite::group("first", "Wall*", "wallInfo"));
        const QList<model::IContainerObject*> none;
        QCOMPARE(
            site.info.getInfoText(none, "#1", "#2"), site.info.buildInfoHtml(none, "#1", "#2"));
        // The list holds pointers, so this changes the stored rule in place; "Wall*" still
        // matches, but its template can't be found.
        site.info.getRuleGroups().first()->rules.first().quickInfo = QStringLiteral("missing");
        const QList<model::IContainerObject*> one {site.cube(0)};
        QCOMPARE(site.info.getInfoText(one, "#1", "#2"), site.info.buildInfoHtml(one, "#1", "#2"));
    }

    void rulesAndTemplateAreSavedAndLoadedWithTheProject()
    {
        testSupport::TempFolder folder;
        const QString templates = folder.filePath("p.templates");
        {
            // The saving site ends with this block, so what is checked after it must come from the
            // files.
            InfoSite site;
            QVERIFY(site.info.saveText(folder.filePath("seed/QuickInfo.html"), "<b>ä</b>", false));
            site.info.readTemplateFolder(folder.filePath("seed"));
            site.info.appendRuleGroup(InfoSite::group("first", "Wall*", "wallInfo"));
            site.info.appendRuleGroup(InfoSite::group("second <&>", "[AB]?", "other"));
            QVERIFY(site.info.saveTemplates(templates));
            // One message comes from saveText, the other from saveTemplates, which writes the
            // general template into the new folder too.
            QCOMPARE(site.messages.lines.count(QStringLiteral("'QuickInfo.html' saved.")), 2);
        }
        QVERIFY(readFile(templates + "/QuickInfo.rules.xml").contains("propDt=\"xs:string\""));

        InfoSite site;
        site.info.readTemplateFolder(templates);
        QCOMPARE(site.info.getHtmlTemplate(), QStringLiteral("<b>ä</b>"));
        const QList<QuickInfoRuleGroup*>& groups = site.info.getRuleGroups();
        QCOMPARE(groups.size(), 2);
        // The name returns unchanged only if <, & and > are escaped in the XML.
        QCOMPARE(groups[1]->name, QStringLiteral("second <&>"));
        QCOMPARE(groups[1]->rules.size(), 1);
        QCOMPARE(groups[1]->rules[0].pattern, QStringLiteral("[AB]?"));
        QCOMPARE(groups[1]->rules[0].quickInfo, QStringLiteral("other"));
        QCOMPARE(groups[1]->rules[0].dataType, int(model::DataTypeString));

        // A damaged rule file keeps the rules, a missing one means none.
        QFile::remove(templates + "/QuickInfo.rules.xml");
        // Both elements are left open, so parsing fails, and the two groups loaded before have to
        // stay.
        folder.writeFile("p.templates/QuickInfo.rules.xml", "<quickInfoRules><ruleGroup>");
        site.info.readRules(templates);
        QCOMPARE(site.info.getRuleGroups().size(), 2);
        QFile::remove(templates + "/QuickInfo.rules.xml");
        site.info.readRules(templates);
        QVERIFY(site.info.getRuleGroups().isEmpty());

        // Clearing empties the rows of the model but leaves the general template loaded.
        site.info.clear();
        QCOMPARE(site.info.rowCount(), 0);
        QCOMPARE(site.info.getHtmlTemplate(), QStringLiteral("<b>ä</b>"));
    }

    void propertiesTemplateAlternatesRowsAndEscapesNames()
    {
        QStringList keys;
        for (int i = 0; i < 6; ++i)
            keys << QStringLiteral("p%1##xs:string").arg(i);
        // The part of a key before "##" becomes the label, the whole key the placeholder. Six keys
        // give three plain and three shaded rows, starting with a plain one.
        const QString html = QuickInfoModel::propertiesHtmlTemplate(keys);
        QVERIFY(
            html.startsWith("<font color=\"#ffffff\"><table cellpadding=\"2\" width=\"100%\">"));
        QVERIFY(html.endsWith("</table></font>"));
        QCOMPARE(html.count("<tr>"), 3);
        QCOMPARE(html.count("<tr bgcolor=\"#555555\">"), 3);
        QVERIFY(html.indexOf("<tr>") < html.indexOf("<tr bgcolor"));
        QVERIFY(html.contains("<td>p1</td><td>[[p1##xs:string]]</td></tr>"));

        const QString escaped = QuickInfoModel::propertiesHtmlTemplate({"a<b>##xs:string"});
        QVERIFY(escaped.contains("<td>a&lt;b&gt;</td>"));
    }

    void activePropertiesBecomeATemplate()
    {
        testSupport::ScopedPrompts prompts;
        testSupport::TempFolder folder;
        InfoSite site;
        // With no project directory or name set yet, the call ends with this message and asks for
        // no path.
        site.info.saveActivePropertiesAsHtmlTemplate();
        QCOMPARE(prompts.askedTexts(),
            QStringList({"Before saving a template the project must be saved first."}));

        prompts.clear();
        site.global.projectDirectory = folder.path();
        site.global.projectName = QStringLiteral("p");
        const QString elsewhere = folder.filePath("other/QuickInfo.html");
        // A save takes two answers from the queue, first the path and then the Ok, so they must be
        // enqueued in this order.
        prompts.enqueue(elsewhere);
        prompts.enqueue(int(QMessageBox::Ok));
        site.info.saveActivePropertiesAsHtmlTemplate();
        QVERIFY(QFileInfo::exists(elsewhere));
        // A file outside the project's template folder is written but does not become the general
        // template.
        QVERIFY(site.info.getHtmlTemplate().isEmpty());

        // The template folder is the project name plus ".templates"; a file saved there becomes
        // the current template at once.
        const QString own = folder.filePath("p.templates/QuickInfo.html");
        prompts.enqueue(own);
        prompts.enqueue(int(QMessageBox::Ok));
        site.info.saveActivePropertiesAsHtmlTemplate();
        QCOMPARE(site.info.getHtmlTemplate(), readFile(own));
        // Rules out that the comparison above held because both texts were empty.
        QVERIFY(site.info.getHtmlTemplate().startsWith("<font"));
        QCOMPARE(prompts.askedTitles(),
            QStringList({"Save HTML Template", "Save QuickInfo Template", "Save HTML Template",
                "Save QuickInfo Template"}));
        QCOMPARE(prompts.unexpectedPrompts(), 0);
    }
};

} // namespace

VELMAR_TEST(TestQuickInfo)
#include "tst_quickinfo.moc"
