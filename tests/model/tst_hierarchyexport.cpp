#include <model/domainmask.h>
#include <model/hierarchyexport.h>
#include <model/objecthierarchy.h>
#include <model/project.h>
#include <model/property.h>

#include <basic/progress.h>

#include <modelTestSupport/testdomain.h>
#include <modelTestSupport/testglobalproject.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QTextStream>
#include <QtTest>

namespace {

using model::ExportOptions;
using model::PropertyTypeKey;
using modelTestSupport::TestContainer;
using modelTestSupport::TestElement;
using modelTestSupport::TestGlobalProject;
using modelTestSupport::TestHierarchy;
using modelTestSupport::TestModel;
using modelTestSupport::TestProject;

const PropertyTypeKey NameColumn(QStringLiteral("_OBJECT_NAME_"), model::DataTypeString);
const PropertyTypeKey Note(QStringLiteral("Note"), model::DataTypeString);
const PropertyTypeKey Height(QStringLiteral("Height"), model::DataTypeDouble);
const QList<PropertyTypeKey> Columns {NameColumn, Note, Height};

// Records the status lines; optionally raises the cancel flag at the first row status.
class StatusLines : public basic::IProgress
{
public:
    void setProgress(double) override { }
    void message(const QString&) override { }
    void status(const QString& text) override
    {
        lines << text;
        if (cancelAtRows && text.endsWith(QLatin1String(" ...")) && text.at(0).isDigit())
            *cancelAtRows = true;
    }

    QStringList lines;
    bool* cancelAtRows = nullptr;
};

// One model "m" under the hierarchy root:
//   m / wall (Note "a;b<c>", Height 2.5)
//   m / storey (hidden) / door (Note with a line break and quotes), ghost (hidden)
//   m / attic (hidden) / phantom (hidden)
//   m / roof (Height 1)
// Every object has its name as "zrName", as the domains answer it.
struct Tree
{
    Tree()
        : project(&global)
    {
        global.addProject(&project);
        model = project.createModel(QStringLiteral("m"));
        name(model->getRootContainer(), QStringLiteral("m"));
        wall = element(QStringLiteral("wall"));
        storey = container(QStringLiteral("storey"));
        door = element(QStringLiteral("door"), storey);
        ghost = element(QStringLiteral("ghost"), storey);
        attic = container(QStringLiteral("attic"));
        phantom = element(QStringLiteral("phantom"), attic);
        roof = element(QStringLiteral("roof"));
        set(wall, Note, QStringLiteral("a;b<c>"));
        set(wall, Height, 2.5);
        set(door, Note, QStringLiteral("line1\nline2 \"q\""));
        set(roof, Height, 1.0);
        for (model::Element* hidden :
            {static_cast<model::Element*>(storey), static_cast<model::Element*>(ghost),
                static_cast<model::Element*>(attic), static_cast<model::Element*>(phantom)})
            project.setVisible(hidden, false);
    }

    void set(model::Element* element, const PropertyTypeKey& key, const QVariant& value)
    {
        project.getRepository()->setProperty(element->getID(),
            model::PropertyType::createTypedProperty(
                key.getName(), key.getDataType(), model::DomainAll, QString(), false, value));
    }
    void name(model::IContainer* node, const QString& text)
    {
        set(dynamic_cast<model::Element*>(node),
            PropertyTypeKey(QStringLiteral("zrName"), model::DataTypeString), text);
    }
    TestElement* element(const QString& text, model::IContainer* parent = nullptr)
    {
        TestElement* element = model->addElement(text, parent);
        set(element, PropertyTypeKey(QStringLiteral("zrName"), model::DataTypeString), text);
        return element;
    }
    TestContainer* container(const QString& text)
    {
        TestContainer* container = model->addContainer(text);
        name(container, text);
        return container;
    }
    TestHierarchy* hierarchy() const { return project.hierarchy(); }
    model::IContainerObject* modelRoot() const { return model->getRootContainer(); }

    TestGlobalProject global;
    TestProject project;
    TestModel* model;
    TestElement* wall;
    TestContainer* storey;
    TestElement* door;
    TestElement* ghost;
    TestContainer* attic;
    TestElement* phantom;
    TestElement* roof;
};

// Fields of a CSV text with ";" separators: quoted fields may hold separators, doubled quotes
// and line breaks. Every field ends with the separator, every line with a line feed.
QList<QStringList> parseCsv(const QString& text)
{
    QList<QStringList> lines;
    QStringList fields;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < text.size()
                && text.at(i + 1) == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(';')) {
            fields << field;
            field.clear();
        } else if (c == QLatin1Char('\n')) {
            lines << fields;
            fields.clear();
        } else {
            field += c;
        }
    }
    return lines;
}

QString number(double value)
{
    return model::formatFormulaNumber(value);
}

} // namespace

class TestHierarchyExport : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void htmlTable()
    {
        Tree t;
        StatusLines progress;
        QString html;
        QTextStream stream(&html);
        QVERIFY(t.hierarchy()->exportHtml(
            ExportOptions(), stream, Columns, {t.modelRoot()}, nullptr, &progress));
        stream.flush();
        const QString text = QStringLiteral("<td class='xlText'>");
        const QString expected = QStringLiteral(
            "<html><head><style> .xlText {mso-number-format:'\\@';} </style>"
            "<style><!--table .xlText {mso-number-format:'\\@'; } --></style></head><body>"
            "<table cellspacing=\"2\" cellpadding=\"4\">\n"
            "<tr bgcolor=\"#d0d0d0\"><td>OZ</td><td>Name</td><td>Note</td><td>Height</td>"
            "</tr>\n"
            "<tr bgcolor=\"#b3b3b3\"><td></td>%1m</td>%1</td><td></td></tr>"
            "<tr bgcolor=\"#f3f3f3\"><td>1</td>%1wall</td>%1a;b&lt;c&gt;</td><td>%2</td>"
            "</tr>"
            "<tr bgcolor=\"#d1d1d1\"><td>[2]</td>%1storey</td>%1</td><td></td></tr>"
            "<tr><td>2.1</td>%1door</td>%1line1\nline2 &quot;q&quot;</td><td></td></tr>"
            "<tr bgcolor=\"#f3f3f3\"><td>3</td>%1roof</td>%1</td><td>%3</td></tr>"
            "</body></table>\n")
                                     .arg(text, number(2.5), number(1.0));
        QCOMPARE(html, expected);
        QCOMPARE(progress.lines.first(), QStringLiteral("Start export to HTML ..."));
        QVERIFY(progress.lines.contains(QStringLiteral("0 wall ...")));
        QCOMPARE(progress.lines.last(), QStringLiteral("Export to HTML finished."));
    }

    void htmlRootsAndNumbering()
    {
        Tree t;
        ExportOptions options;
        options.numbering = false;
        QString html;
        QTextStream stream(&html);
        const PropertyTypeKey unknown(QStringLiteral("Unknown"), model::DataTypeInt);
        QVERIFY(t.hierarchy()->exportHtml(
            options, stream, {NameColumn, unknown}, {}, nullptr, nullptr));
        stream.flush();
        QVERIFY(!html.contains(QStringLiteral("OZ")));
        QVERIFY(
            html.contains(QStringLiteral("<tr bgcolor=\"#d0d0d0\"><td>Name</td><td>--</td></tr>")));
        // The hierarchy's root has no row; the model's root is its first row.
        QVERIFY(html.contains(
            QStringLiteral("<tr bgcolor=\"#d1d1d1\"><td class='xlText'>m</td><td></td></tr>")));

        QString two;
        QTextStream twoStream(&two);
        QVERIFY(t.hierarchy()->exportHtml(
            ExportOptions(), twoStream, {NameColumn}, {t.wall, t.storey}, nullptr, nullptr));
        twoStream.flush();
        QVERIFY(two.contains(QStringLiteral(
            "<tr bgcolor=\"#b3b3b3\"><td>[1]</td><td class='xlText'>wall</td></tr>"
            "<tr bgcolor=\"#b3b3b3\"><td>[2]</td><td class='xlText'>storey</td></tr>"
            "<tr bgcolor=\"#f3f3f3\"><td>2.1</td><td class='xlText'>door</td></tr>")));
    }

    void csvReadsBackUnchanged()
    {
        Tree t;
        QString csv;
        QTextStream stream(&csv);
        QVERIFY(t.hierarchy()->exportCsv(ExportOptions(), stream, Columns, {}, nullptr, nullptr));
        stream.flush();

        const QList<QStringList> lines = parseCsv(csv);
        const QList<QStringList> expected {
            {"OZ", "Name", "Note", "Height"},
            {"xs:string", "xs:string", "xs:string", "xs:double"},
            {"' 1", "m", "", ""},
            {"' 1.1", "wall", "a;b<c>", number(2.5)},
            {"' 1.2", "storey", "", ""},
            {"' 1.2.1", "door", "line1\nline2 \"q\"", ""},
            {"' 1.3", "roof", "", number(1.0)},
        };
        QCOMPARE(lines, expected);
        QVERIFY(csv.contains(QStringLiteral(";\"a;b<c>\";")));

        ExportOptions options;
        options.numbering = false;
        QString plain;
        QTextStream plainStream(&plain);
        QVERIFY(
            t.hierarchy()->exportCsv(options, plainStream, {Height}, {t.roof}, nullptr, nullptr));
        plainStream.flush();
        QCOMPARE(plain, QStringLiteral("Height;\nxs:double;\n%1;\n").arg(number(1.0)));
    }

    void csvFieldsNeverRunAsFormulas_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("field");
        QTest::newRow("formula") << "=HYPERLINK(\"http://x\",\"y\")"
                                 << "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"";
        QTest::newRow("plus") << "+A1" << "'+A1";
        QTest::newRow("minus sum") << "-2+3" << "'-2+3";
        QTest::newRow("at") << "@SUM(A1:A9)" << "'@SUM(A1:A9)";
        QTest::newRow("tab") << "\t=1" << "'\t=1";
        QTest::newRow("carriage return") << "\r=1" << "\"'\r=1\"";
        QTest::newRow("negative number") << "-3.5" << "-3.5";
        QTest::newRow("signed number") << "+2" << "+2";
        QTest::newRow("equals inside") << "a=b" << "a=b";
        QTest::newRow("empty") << "" << "";
    }

    void csvFieldsNeverRunAsFormulas()
    {
        QFETCH(QString, value);
        QFETCH(QString, field);
        QCOMPARE(model::csvField(value, QLatin1Char(';')), field);
    }

    void reportOfContainers()
    {
        Tree t;
        TestContainer* floor = t.model->addContainer(QStringLiteral("floor <1>"));
        t.name(floor, QStringLiteral("floor <1>"));
        TestContainer* room = t.model->addContainer(QStringLiteral("room"), floor);
        t.name(room, QStringLiteral("room"));
        t.element(QStringLiteral("chair"), room);
        t.set(t.element(QStringLiteral("lamp"), floor), Height, 2.0);
        t.set(t.element(QStringLiteral("desk"), floor), Height, 3.0);
        t.set(floor, Height, QStringLiteral("=SUM"));
        t.hierarchy()->setEvaluateFormulas(true, false);

        // Depth 1: the root's header and one green row per visible child container.
        ExportOptions options;
        options.depth = 1;
        StatusLines progress;
        QString report;
        QTextStream stream(&report);
        QVERIFY(t.hierarchy()->exportReport(
            stream, options, {NameColumn, Height}, {}, -1, nullptr, &progress));
        stream.flush();
        const QString symbolCell = QStringLiteral("<td align=\"center\" width=\"20\">%1</td>");
        const QString expected = QStringLiteral(
            "<table width=\"100%\" cellspacing=\"2\" cellpadding=\"4\">\n"
            "<tr bgcolor=\"#888\"><td colspan=\"2\"><font color=\"#ffffff\">m</font></td>"
            "<td colspan=\"2\"><font color=\"#ffffff\">_OBJECT_NAME_</font></td>"
            "<td colspan=\"2\"><font color=\"#ffffff\">Height</font></td>"
            "<tr bgcolor=\"#8cb450\"><td>storey</td><td/><td>storey</td>%1<td></td>%1</tr>"
            "<tr bgcolor=\"#8cb450\"><td>floor &lt;1&gt;</td><td/><td>floor &lt;1&gt;</td>"
            "%1<td>%3</td>%2</tr>"
            "</table>")
                                     .arg(symbolCell.arg(QString()),
                                         symbolCell.arg(QStringLiteral("&#931;")), number(5.0));
        QCOMPARE(report, expected);
        QVERIFY(progress.lines.contains(QStringLiteral("Generate Report 1 ...")));
        QVERIFY(progress.lines.last().isEmpty());

        // Depth 2: a container with children at the last level is numbered when its parent
        // holds two visible leaves (the lamp, the desk and the chair below the room).
        options.depth = 2;
        QString deeper;
        QTextStream deeperStream(&deeper);
        QVERIFY(t.hierarchy()->exportReport(
            deeperStream, options, {NameColumn}, {t.modelRoot()}, 0, nullptr, nullptr));
        deeperStream.flush();
        QVERIFY(deeper.contains(QStringLiteral(
            "<tr bgcolor=\"#f3f3f3\"><td>1.</td><td>room</td><td>(1)</td><td>room</td>")));
        QVERIFY(deeper.startsWith(QStringLiteral(
            "<table width=\"100%\" cellspacing=\"2\" cellpadding=\"4\">\n<tr bgcolor=\"#888\">"
            "<td colspan=\"3\"><font color=\"#ffffff\">m</font></td>")));
    }

    void cancelAndMissingProject()
    {
        Tree t;
        bool cancel = false;
        StatusLines progress;
        progress.cancelAtRows = &cancel;
        QString html;
        QTextStream stream(&html);
        QVERIFY(!t.hierarchy()->exportHtml(
            ExportOptions(), stream, Columns, {t.modelRoot()}, &cancel, &progress));
        stream.flush();
        QVERIFY(html.startsWith(QStringLiteral("<html>")));
        QVERIFY(!html.contains(QStringLiteral("</body>")));
        QString csv;
        QTextStream csvStream(&csv);
        QVERIFY(
            !t.hierarchy()->exportCsv(ExportOptions(), csvStream, Columns, {}, &cancel, nullptr));
        QString report;
        QTextStream reportStream(&report);
        QVERIFY(!t.hierarchy()->exportReport(
            reportStream, ExportOptions(), Columns, {}, -1, &cancel, nullptr));

        TestHierarchy orphan(t.project.root(), nullptr);
        QString nothing;
        QTextStream nothingStream(&nothing);
        QVERIFY(!orphan.exportHtml(ExportOptions(), nothingStream, Columns, {}, nullptr, nullptr));
        QVERIFY(!orphan.exportCsv(ExportOptions(), nothingStream, Columns, {}, nullptr, nullptr));
        QVERIFY(!orphan.exportReport(
            nothingStream, ExportOptions(), Columns, {}, -1, nullptr, nullptr));
        nothingStream.flush();
        QVERIFY(nothing.isEmpty());
    }

    void filesAreWrittenWhole()
    {
        Tree t;
        testSupport::TempFolder folder;
        const QString path = folder.writeFile(QStringLiteral("tree.csv"), "former");
        bool cancel = true;
        QVERIFY(!model::saveExportFile(path, [&](QTextStream& stream) {
            return t.hierarchy()->exportCsv(ExportOptions(), stream, Columns, {}, &cancel, nullptr);
        }));
        QFile former(path);
        QVERIFY(former.open(QIODevice::ReadOnly));
        QCOMPARE(former.readAll(), QByteArray("former"));
        former.close();

        cancel = false;
        QVERIFY(model::saveExportFile(path, [&](QTextStream& stream) {
            return t.hierarchy()->exportCsv(ExportOptions(), stream, Columns, {}, &cancel, nullptr);
        }));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(written.readAll());
        QCOMPARE(parseCsv(text).at(3).at(2), QStringLiteral("a;b<c>"));
        QVERIFY(!model::saveExportFile(folder.filePath(QStringLiteral("missing/tree.csv")),
            [](QTextStream&) { return true; }));
    }
};

VELMAR_TEST(TestHierarchyExport)
#include "tst_hierarchyexport.moc"
