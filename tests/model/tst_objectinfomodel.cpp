/*
 * Checks how tooltip templates are kept in a list, read from and written to files, and turned into
 * HTML for the selected elements. The tests of the list and of the files use a bare
 * ObjectInfoModel and temporary folders. The rendering tests build a Selection, put property
 * values into the repository of its project with set() and compare the text that the info model
 * makes of them. Expected numbers are formatted with QLocale, so the results do not depend on the
 * language of the machine.
 */
#include <model/domainmask.h>
#include <model/objectinfomodel.h>
#include <model/project.h>
#include <model/property.h>
#include <model/propertytable.h>

#include <modelTestSupport/testdomain.h>
#include <modelTestSupport/testglobalproject.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAbstractItemModelTester>
#include <QLocale>
#include <QtTest>

namespace {

using model::ObjectInfoModel;
using model::TooltipTemplate;
using modelTestSupport::TestElement;
using modelTestSupport::TestGlobalProject;
using modelTestSupport::TestModel;
using modelTestSupport::TestProject;

// An unreadable file gives the same empty array as an empty one, so a comparison with expected
// bytes fails and the test ends in an ordinary failure.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets just the name and the text. The identifier and the stylesheet stay as the default
// constructor leaves them: a new identifier for each object and the default stylesheet, both
// checked in templateTable().
TooltipTemplate makeTemplate(const QString& name, const QString& text)
{
    TooltipTemplate tooltip;
    tooltip.name = name;
    tooltip.templateText = text;
    return tooltip;
}

// Two elements of one model with values in the project repository, and the info model of the
// project.
struct Selection
{
    // The project is tied to the global project twice, by pointer at construction and by
    // addProject() in the body. The info model gets the project last, when both elements exist.
    Selection()
        : project(&global)
    {
        global.addProject(&project);
        // The angle brackets here and the ampersand in the name of the first element let the tests
        // see whether names are escaped before they reach the HTML.
        global.projectName = QStringLiteral("Tower <B>");
        TestModel* model = project.createModel(QStringLiteral("model"));
        first = model->addElement(QStringLiteral("first & one"));
        second = model->addElement(QStringLiteral("second"));
        info.setProject(&project);
    }

    // Stores the value under the identifier of the element, then fetches the type by its key, the
    // pair of name and data type. The result is the type and not the value: a display name or unit
    // set on it applies to both elements when they use the same key. Some callers dereference the
    // result at once, so the lookup has to find a type here.
    model::PropertyType* set(
        model::Element* element, const QString& name, int dataType, const QVariant& value)
    {
        project.getRepository()->setProperty(element->getID(),
            model::PropertyType::createTypedProperty(
                name, dataType, model::DomainAll, QString(), true, value));
        return model::PropertyType::lookupByKey(model::PropertyTypeKey(name, dataType));
    }
    QList<model::IContainerObject*> both() const { return {first, second}; }

    // Members are destroyed in reverse order of declaration: the info model goes first, then the
    // project it was given, then the global project whose address the project holds. Moving a
    // member changes this order and that of construction.
    TestGlobalProject global;
    TestProject project;
    TestElement* first;
    TestElement* second;
    ObjectInfoModel info;
};

} // namespace

class TestObjectInfoModel : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and before each row of a data-driven one, so
    // that no test starts with singletons another one has changed.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // Takes one model through append, activate, swap and clear. The tester follows the signals of
    // the model meanwhile and reports inconsistent rows or indexes as a failure of this test.
    void templateTable()
    {
        ObjectInfoModel info;
        QAbstractItemModelTester tester(
            &info, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(info.getActiveIndex(), -1);
        info.appendTemplate(makeTemplate(QStringLiteral("Short"), QStringLiteral("s")));
        info.appendTemplate(makeTemplate(QStringLiteral("Long"), QStringLiteral("l")));
        QCOMPARE(info.rowCount(), 2);
        QCOMPARE(info.columnCount(), 1);
        QCOMPARE(info.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
        QCOMPARE(info.index(1, 0).data().toString(), QStringLiteral("Long"));
        // The name is given for the display role, which is the default of data(), but not for the
        // edit role.
        QVERIFY(!info.index(1, 0).data(Qt::EditRole).isValid());
        QCOMPARE(info.getTemplateNames(), QStringList({"Short", "Long"}));
        QCOMPARE(info.indexOfItem(QStringLiteral("Long")), 1);
        // An unknown name gives -1, and a row past the end gives an empty text, so a caller can
        // test the result and need not check the argument first.
        QCOMPARE(info.indexOfItem(QStringLiteral("None")), -1);
        QCOMPARE(info.getTemplateText(1), QStringLiteral("l"));
        QVERIFY(info.getTemplateText(2).isEmpty());
        QCOMPARE(info.getTemplateStylesheet(0), TooltipTemplate::defaultStylesheet());
        // Appending activates nothing: the active index is still -1, and the active name stays
        // empty until setActiveIndex() is called.
        QVERIFY(info.getActiveTemplateName().isEmpty());
        info.setActiveIndex(1);
        QCOMPARE(info.getActiveTemplateName(), QStringLiteral("Long"));
        info.swapItems(0, 1);
        QCOMPARE(info.getTemplateNames(), QStringList({"Long", "Short"}));
        QVERIFY(info.itemText(0).isEmpty());

        // Clearing has to reset the active row as well. Row 1 was made active above and would
        // otherwise point past the end of an empty list.
        info.clear();
        QCOMPARE(info.rowCount(), 0);
        QCOMPARE(info.getActiveIndex(), -1);
        // Default construction makes a new identifier each time, while the constructor with a text
        // takes that text as the identifier.
        QVERIFY(TooltipTemplate().id != TooltipTemplate().id);
        QCOMPARE(TooltipTemplate(QStringLiteral("fixed")).id, QStringLiteral("fixed"));
    }

    // Writes a template that is awkward for XML and reads it back: the name holds an ampersand,
    // the text holds markup and the characters that end a CDATA section. The file name is not
    // stored in the object beforehand; the reader takes it from the path.
    void templateFilesRoundTrip()
    {
        testSupport::TempFolder folder;
        ObjectInfoModel info;
        TooltipTemplate tooltip = makeTemplate(
            QStringLiteral("Walls & more"), QStringLiteral("<b>[[Name##xs:string]]</b> ]]> end"));
        // Differs from the default on purpose: a missing file is read with the default stylesheet,
        // so a default value here could not show that the text was really stored.
        tooltip.stylesheet = QStringLiteral("padding: 2px;");
        const QString path = folder.filePath(QStringLiteral("walls.tooltip.xml"));
        QVERIFY(info.writeTemplateFile(path, tooltip));

        const TooltipTemplate read = ObjectInfoModel::readTemplateFile(path);
        QCOMPARE(read.id, tooltip.id);
        QCOMPARE(read.name, tooltip.name);
        QCOMPARE(read.fileName, QStringLiteral("walls.tooltip.xml"));
        // The writer splits the text at "]]>" into two sections; both are read.
        QCOMPARE(read.templateText, tooltip.templateText);
        QCOMPARE(read.stylesheet, tooltip.stylesheet);
        QVERIFY(contentOf(path).contains("xmlns:xsi"));

        // A file that does not exist still gives an object with file name, identifier and default
        // stylesheet; the name stays empty.
        const TooltipTemplate missing
            = ObjectInfoModel::readTemplateFile(folder.filePath(QStringLiteral("none.xml")));
        QCOMPARE(missing.fileName, QStringLiteral("none.xml"));
        QVERIFY(missing.name.isEmpty());
        QVERIFY(!missing.id.isEmpty());
        QCOMPARE(missing.stylesheet, TooltipTemplate::defaultStylesheet());
    }

    // Reading must leave the file untouched, even though it has no identifier. The bytes, with
    // their XML comment and line breaks, are therefore compared after each read.
    void handWrittenFileIsOnlyRead()
    {
        testSupport::TempFolder folder;
        // The two adjacent CDATA sections are joined without a separator. The one blank between
        // the parts comes from the end of the first section.
        const QByteArray handWritten
            = "<?xml version=\"1.0\"?>\n<tooltip name=\"Mine\">\n"
              "<template><![CDATA[<p>first part ]]><![CDATA[second part</p>]]></template>\n"
              "<!-- kept as written -->\n</tooltip>\n";
        const QString path = folder.writeFile(QStringLiteral("mine.quickinfo.xml"), handWritten);

        const TooltipTemplate first = ObjectInfoModel::readTemplateFile(path);
        QCOMPARE(first.name, QStringLiteral("Mine"));
        QCOMPARE(first.templateText, QStringLiteral("<p>first part second part</p>"));
        QVERIFY(!first.id.isEmpty());
        QCOMPARE(contentOf(path), handWritten);
        const TooltipTemplate again = ObjectInfoModel::readTemplateFile(path);
        QCOMPARE(again.templateText, first.templateText);
        QCOMPARE(contentOf(path), handWritten);
        // Without an "id" the identifier comes from the file name: the same at every read, so
        // that what is stored by it is found again.
        QCOMPARE(again.id, first.id);
        // The same bytes under another name must give another identifier, which shows that the
        // name decides and not the content.
        const QString other = folder.writeFile(QStringLiteral("other.quickinfo.xml"), handWritten);
        QVERIFY(ObjectInfoModel::readTemplateFile(other).id != first.id);
    }

    // Loads a folder by file suffix, then writes the loaded templates to a second folder that
    // already holds one of the files.
    void loadAndWriteFolders()
    {
        testSupport::TempFolder folder;
        folder.writeFile(QStringLiteral("b.tooltip.xml"),
            "<tooltip name=\"Beta\" id=\"id-b\"><template><![CDATA[B]]></template></tooltip>");
        // Without a name attribute the template is called after the part of the file name before
        // the first dot, so a.first.tooltip.xml gives "a".
        folder.writeFile(QStringLiteral("a.first.tooltip.xml"),
            "<tooltip id=\"id-a\"><template><![CDATA[A]]></template></tooltip>");
        // This suffix differs from the one passed to loadTemplates(), so two rows are expected and
        // not three.
        folder.writeFile(QStringLiteral("c.quickinfo.xml"), "<tooltip name=\"Other\"/>");

        ObjectInfoModel info;
        QAbstractItemModelTester tester(
            &info, QAbstractItemModelTester::FailureReportingMode::QtTest);
        info.loadTemplates(QDir(folder.path()), QStringLiteral(".tooltip.xml"));
        QCOMPARE(info.getTemplateNames(), QStringList({"a", "Beta"}));
        QCOMPARE(info.rowCount(), 2);
        QCOMPARE(info.getTemplateText(0), QStringLiteral("A"));

        // Missing files are written, existing ones stay as they are.
        testSupport::TempFolder target;
        // The content is not a template at all, so a write over it could not go unnoticed.
        const QString existing = target.writeFile(QStringLiteral("b.tooltip.xml"), "mine");
        const QString folderPath = target.filePath(QStringLiteral("sub/templates"));
        // QFile::copy() does not create folders, so the path must exist first. The two levels also
        // matter for the last check: from sub/templates a leading "../" ends in sub, still inside
        // the temporary folder, where the test can look for the file.
        QDir().mkpath(folderPath);
        QFile::copy(existing, folderPath + QStringLiteral("/b.tooltip.xml"));
        QVERIFY(info.writeTemplateFiles(folderPath));
        QCOMPARE(contentOf(folderPath + QStringLiteral("/b.tooltip.xml")), QByteArray("mine"));
        const TooltipTemplate written = ObjectInfoModel::readTemplateFile(
            folderPath + QStringLiteral("/a.first.tooltip.xml"));
        // The identifier that was loaded is written out again and not replaced by one made from
        // the file name.
        QCOMPARE(written.id, QStringLiteral("id-a"));
        QCOMPARE(written.templateText, QStringLiteral("A"));

        // A file name that would leave the folder is refused.
        TooltipTemplate escaping = makeTemplate(QStringLiteral("x"), QStringLiteral("x"));
        escaping.fileName = QStringLiteral("../escaped.tooltip.xml");
        info.appendTemplate(escaping);
        QVERIFY(!info.writeTemplateFiles(folderPath));
        QVERIFY(!QFile::exists(target.filePath(QStringLiteral("sub/escaped.tooltip.xml"))));
    }

    // A placeholder has the form [[name##datatype]]. Values are escaped as they go in, while the
    // markup of the template itself is kept, and a placeholder that occurs twice is filled twice.
    void fillPlaceholdersOfOneObject()
    {
        Selection s;
        s.set(s.first, QStringLiteral("Note"), model::DataTypeString, QStringLiteral("<i>a&b</i>"));
        s.set(s.first, QStringLiteral("Height"), model::DataTypeDouble, 2.5);
        // The value has the form of a placeholder that could be filled. A second pass over the
        // finished text would turn it into the height.
        s.set(s.first, QStringLiteral("Echo"), model::DataTypeString,
            QStringLiteral("[[Height##xs:double]]"));
        // Numbers appear with four decimals in the default locale: 2.5 becomes 2.5000, or 2,5000
        // where the comma is the decimal sign.
        const QString height = QLocale().toString(2.5, 'f', 4);

        QCOMPARE(s.info.fillPlaceholders(s.first,
                     QStringLiteral("<p>[[Note##xs:string]]|[[Height##xs:double]]|"
                                    "[[Note##xs:string]]</p>")),
            QStringLiteral("<p>&lt;i&gt;a&amp;b&lt;/i&gt;|%1|&lt;i&gt;a&amp;b&lt;/i&gt;</p>")
                .arg(height));
        // No "##": stays; an unknown datatype or a missing value: empty.
        QCOMPARE(s.info.fillPlaceholders(s.first,
                     QStringLiteral("[[Note]]-[[Note##xs:nothing]]-[[Missing##xs:string]]")),
            QStringLiteral("[[Note]]--"));
        // A value that looks like a placeholder is shown, not filled.
        QCOMPARE(s.info.fillPlaceholders(s.first, QStringLiteral("[[Echo##xs:string]]")),
            QStringLiteral("[[Height##xs:double]]"));
        QCOMPARE(s.info.fillPlaceholders(s.first, QStringLiteral("<b>plain</b>")),
            QStringLiteral("<b>plain</b>"));
    }

    // Both elements hold equal values at first, so a placeholder gives the one shared value. Later
    // the address of the second element is changed to show what differing values give.
    void renderTemplateOfSeveralObjects()
    {
        Selection s;
        const QString longText = QStringLiteral("0123456789abcdefghij0123456789abcdefghij");
        for (model::Element* element : {s.first, s.second}) {
            s.set(element, QStringLiteral("Note"), model::DataTypeString, QStringLiteral("x<y"));
            s.set(element, QStringLiteral("Long"), model::DataTypeString, longText);
        }
        s.set(s.first, QStringLiteral("Web"), model::DataTypeAnyURI,
            QStringLiteral("http://example.org/a?b=1&c=\"2\"/0123456789abcdefghij"));
        s.set(s.second, QStringLiteral("Web"), model::DataTypeAnyURI,
            QStringLiteral("http://example.org/a?b=1&c=\"2\"/0123456789abcdefghij"));

        QCOMPARE(s.info.renderTemplate({}, QStringLiteral("[[Note##xs:string]]")),
            QStringLiteral("No elements selected!"));
        QCOMPARE(s.info.renderTemplate(s.both(), QStringLiteral("<b>[[Note##xs:string]]</b>")),
            QStringLiteral("<b>x&lt;y</b>"));
        // The third part of the placeholder is the length of the result, dots included: 2
        // characters, 5 for the dots with their blanks and 2 more make 9. A third part that is not
        // a number, such as "wide", shortens nothing.
        QCOMPARE(s.info.renderTemplate(s.both(), QStringLiteral("[[Long##xs:string##9]]")),
            QStringLiteral("01 ... ij"));
        QCOMPARE(
            s.info.renderTemplate(s.both(), QStringLiteral("[[Long##xs:string##wide]]")), longText);
        // This placeholder reads the global project and not the elements. The name is escaped like
        // any property value.
        QCOMPARE(s.info.renderTemplate(s.both(), QStringLiteral("[[GlobalProject##ProjectName]]")),
            QStringLiteral("Tower &lt;B&gt;"));
        // The link keeps the whole escaped address in href and title, while the visible text is
        // cut to 30 characters: 12 from the front, 5 for the dots and 13 from the end.
        const QString address
            = QStringLiteral("http://example.org/a?b=1&amp;c=&quot;2&quot;/0123456789abcdefghij");
        QCOMPARE(s.info.renderTemplate(s.both(), QStringLiteral("[[Web##xs:anyURI]]")),
            QStringLiteral("<a href=\"%1\" title=\"%1\"><font color=\"#62ed62\">"
                           "http://examp ... 789abcdefghij</font></a>")
                .arg(address));

        // Different addresses give the range text, escaped, without a link.
        s.set(s.second, QStringLiteral("Web"), model::DataTypeAnyURI, QStringLiteral("b<c"));
        const QString range = s.info.renderTemplate(s.both(), QStringLiteral("[[Web##xs:anyURI]]"));
        QVERIFY(range.startsWith(QLatin1Char('[')));
        QVERIFY(range.contains(QStringLiteral("b&lt;c")));
        QVERIFY(!range.contains(QStringLiteral("<a ")));

        s.info.appendTemplate(
            makeTemplate(QStringLiteral("t"), QStringLiteral("[[Note##xs:string]]")));
        QCOMPARE(s.info.renderTemplateAt(s.both(), 0), QStringLiteral("x&lt;y"));
        // One template is in the list, so index 1 is past the end and gives an empty text.
        QCOMPARE(s.info.renderTemplateAt(s.both(), 1), QString());
    }

    // Rows for the test function of the same name without "_data". The scheme decides and its case
    // does not matter. Text without a scheme makes no link, even if it looks like a web address.
    void onlyWebFileAndMailAddressesBecomeLinks_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("link");
        QTest::newRow("http") << "http://example.org/a" << true;
        QTest::newRow("https in capitals") << "HTTPS://example.org" << true;
        QTest::newRow("ftp") << "ftp://example.org/f" << true;
        QTest::newRow("file") << "file:///tmp/plan.pdf" << true;
        QTest::newRow("mailto") << "mailto:site@example.org" << true;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("script in mixed case") << " JavaScript:alert(1)" << false;
        QTest::newRow("data") << "data:text/html,<b>x</b>" << false;
        QTest::newRow("no scheme") << "www.example.org" << false;
    }

    // The same rule must hold wherever an address becomes HTML, so each row goes through the
    // tooltip, the info table and the property table of the project as well as through
    // isLinkAddress() itself.
    void onlyWebFileAndMailAddressesBecomeLinks()
    {
        QFETCH(QString, address);
        QFETCH(bool, link);
        QCOMPARE(model::isLinkAddress(address), link);
        Selection s;
        s.set(s.first, QStringLiteral("Web"), model::DataTypeAnyURI, address);
        s.set(s.second, QStringLiteral("Web"), model::DataTypeAnyURI, address);
        const QString tooltip
            = s.info.renderTemplate(s.both(), QStringLiteral("[[Web##xs:anyURI]]"));
        const QString info
            = s.info.buildInfoHtml({s.first}, QStringLiteral("A"), QStringLiteral("B"));
        const QString table
            = s.project.getPropertiesHtml({s.first}, 10, false, QString(), true, false, true);
        for (const QString& html : {tooltip, info, table}) {
            // The link tag must be there exactly when the row says so. The second check matters
            // for the row with markup in its address: shown as plain text, it must not arrive as
            // tags.
            QCOMPARE(html.contains(QStringLiteral("<a ")), link);
            QVERIFY2(!html.contains(QStringLiteral("<b>x")), qPrintable(html));
        }
    }

    // Compares the whole table as one text, so a change of a tag, a colour or the order shows
    // here. The part of a display name before the colon becomes a heading row; "Geo" and "geo"
    // differ in case and get one each. The two colour arguments alternate over the property rows,
    // and headings do not count: Area A, Volume B, Note A, Web B.
    void infoTableOfOneObject()
    {
        Selection s;
        model::PropertyType* area
            = s.set(s.first, QStringLiteral("Area"), model::DataTypeDouble, 12.5);
        // Display name and unit belong to the type, so they can still be set after the value has
        // been stored.
        area->setDisplayName(QStringLiteral("Geo:Area"));
        area->setUnit(QStringLiteral("m<2>"));
        s.set(s.first, QStringLiteral("Volume"), model::DataTypeString, QStringLiteral("n/a"))
            ->setDisplayName(QStringLiteral("geo:Volume"));
        s.set(
            s.first, QStringLiteral("Note"), model::DataTypeString, QStringLiteral("a<b>\nline 2"));
        s.set(
            s.first, QStringLiteral("Web"), model::DataTypeAnyURI, QStringLiteral("http://x?a&b"));

        const QString html
            = s.info.buildInfoHtml({s.first}, QStringLiteral("A"), QStringLiteral("B"));
        // The text is a pattern for arg(). The percent sign of the table width is left alone
        // because no digit follows it.
        const QString expected = QStringLiteral(
            "<font color=\"#eeeeee\"><table width=\"100%\" cellpadding=\"2\" cellspacing=\"1\">"
            "<tr bgcolor=\"#555555\"><td><b>Name</b></td><td><b>first &amp; one</b></td></tr>"
            "<tr height=\"1.5em\" bgcolor=\"A\"><td colspan=\"2\"><b>Geo</b></td></tr>"
            "<tr bgcolor=\"A\"><td title=\"Area\"> : Area</td><td>%1 [m&lt;2&gt;]</td></tr>"
            "<tr height=\"1.5em\" bgcolor=\"A\"><td colspan=\"2\"><b>geo</b></td></tr>"
            "<tr bgcolor=\"B\"><td title=\"Volume\"> : Volume</td><td>n/a</td></tr>"
            "<tr bgcolor=\"A\"><td title=\"Note\">Note</td><td>a&lt;b&gt;<br>line 2</td></tr>"
            "<tr bgcolor=\"B\"><td title=\"Web\">Web</td><td><a href=\"http://x?a&amp;b\">"
            "<font color=\"#62ed62\">http://x?a&amp;b</font></a></td></tr>"
            "</table></font>")
                                     .arg(QLocale().toString(12.5, 'f', 4));
        QCOMPARE(html, expected);
        QCOMPARE(s.info.buildInfoHtml({}, QStringLiteral("A"), QStringLiteral("B")),
            QStringLiteral("No elements selected!"));
    }

    // With several elements the table has two parts: first the values they share, then, under a
    // heading of its own, the values that differ.
    void infoTableOfSeveralObjects()
    {
        Selection s;
        for (const QString& name : {QStringLiteral("Kind:A"), QStringLiteral("Kind:B")}) {
            // The prefix "Kind:" has five characters, so the property names are A and B.
            const QString key = name.mid(5);
            // Setting the display name through the first element is enough, because the second one
            // uses the same key and so the same type.
            s.set(s.first, key, model::DataTypeString, QStringLiteral("same"))
                ->setDisplayName(name);
            s.set(s.second, key, model::DataTypeString, QStringLiteral("same"));
        }
        s.set(s.first, QStringLiteral("Note"), model::DataTypeString, QStringLiteral("x"));
        s.set(s.second, QStringLiteral("Note"), model::DataTypeString, QStringLiteral("y>z"));
        s.set(s.first, QStringLiteral("Hidden"), model::DataTypeString, QStringLiteral("h"));
        s.set(s.second, QStringLiteral("Hidden"), model::DataTypeString, QStringLiteral("i"));
        // The key text joins name and data type with "##". The values of Hidden differ, so it
        // would appear in the second part of the table if its type were still active.
        s.project.getPropertyTypeModel()->setActive(QStringLiteral("Hidden##xs:string"), false);

        const QString html
            = s.info.buildInfoHtml(s.both(), QStringLiteral("A"), QStringLiteral("B"));
        QVERIFY(html.contains(QStringLiteral("<td><b></b></td><td><b>2 Elements/Parts</b></td>")));
        // Two keys of one group: one group row.
        QCOMPARE(html.count(QStringLiteral("<b>Kind</b>")), 1);
        QVERIFY(html.contains(
            QStringLiteral("<tr bgcolor=\"A\"><td title=\"A\"> : A</td><td>same</td></tr>"
                           "<tr bgcolor=\"B\"><td title=\"B\"> : B</td>")));
        // Comparing the end of the text also fixes the place of the differing values: nothing but
        // the closing tags may follow them.
        QVERIFY(html.endsWith(
            QStringLiteral("<tr bgcolor=\"#555555\"><td colspan=\"2\"><b>Different property values"
                           "</b></td></tr><tr bgcolor=\"A\"><td>Note</td><td>[x/y&gt;z]</td></tr>"
                           "</table></font>")));
        QVERIFY(!html.contains(QStringLiteral("Hidden")));
    }
};

VELMAR_TEST(TestObjectInfoModel)
#include "tst_objectinfomodel.moc"
