/*
 * Compares the HTML property table of a project with expected markup, character by character. A
 * test fills a Selection with values, calls getPropertiesHtml directly or through
 * Selection::table, and checks the answer against a string put together from header, row,
 * differingRow, groupRow and differingHeader. Values that the selected elements share come first;
 * values that differ follow under a second heading, numbered from 1 again. The project keeps the
 * last comparison between calls, so a test that changes the selection has to ask for a fresh one.
 * Registered property types and the default locale are shared by the whole process and are reset
 * around the tests.
 */
#include <model/domainmask.h>
#include <model/project.h>
#include <model/property.h>
#include <model/propertytable.h>

#include <basic/progress.h>
#include <basic/textutils.h>

#include <modelTestSupport/testdomain.h>
#include <modelTestSupport/testglobalproject.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QLocale>
#include <QRegularExpression>
#include <QtTest>

namespace {

using modelTestSupport::TestElement;
using modelTestSupport::TestGlobalProject;
using modelTestSupport::TestModel;
using modelTestSupport::TestProject;

// Records what reaches the global project's progress sink.
class Progress : public basic::IProgress
{
public:
    // Numeric progress is dropped, so the recorded list doesn't depend on how often a number is
    // reported.
    void setProgress(double) override { }
    // The prefix keeps the two kinds of text apart in one list, so a test can check the order
    // across both.
    void message(const QString& text) override { lines << QStringLiteral("message ") + text; }
    void status(const QString& text) override { lines << QStringLiteral("status ") + text; }

    // Grows until a test clears it, which is how a test sees the texts of a single call.
    QStringList lines;
};

// Four elements of one model; values are stored in the project repository.
struct Selection
{
    // The project gets the address of global here. That works because global is declared before
    // project: it's built first and destroyed last.
    Selection()
        : project(&global)
    {
        global.addProject(&project);
        model = project.createModel(QStringLiteral("model"));
        for (int i = 0; i < 4; ++i)
            elements.append(model->addElement(QStringLiteral("e%1").arg(i)));
    }

    // The same value on the first `count` elements.
    void set(int count, const QString& name, int dataType, const QVariant& value,
        const QString& unit = QString())
    {
        // The count must not exceed 4, since at() doesn't accept an index beyond the list.
        for (int i = 0; i < count; ++i)
            setOn(i, name, dataType, value, unit);
    }

    // Gives one element its own value, so that two elements can be made to differ under the same
    // name.
    void setOn(int index, const QString& name, int dataType, const QVariant& value,
        const QString& unit = QString())
    {
        // The value is stored under the element's ID, not in the element. Making it also registers
        // the type under its key text, for example a##xs:int, so a test can look the type up right
        // afterwards.
        project.getRepository()->setProperty(elements.at(index)->getID(),
            model::PropertyType::createTypedProperty(
                name, dataType, model::DomainAll, unit, true, value));
    }

    // Copies the pointers one by one because a list of TestElement pointers doesn't convert to the
    // list of Element pointers that the table takes.
    QList<model::Element*> first(int count) const
    {
        QList<model::Element*> list;
        for (int i = 0; i < count; ++i)
            list.append(elements.at(i));
        return list;
    }

    // The table of the first `count` elements, compared afresh, by key text, without filter.
    QString table(int count, bool equalLinks = false)
    {
        // In order after the elements: at most 10 of them, names instead of display names, no
        // filter, compare again, link column as asked, and inactive types left out. Tests that
        // need another setting call getPropertiesHtml themselves.
        return project.getPropertiesHtml(
            first(count), 10, false, QString(), true, equalLinks, true);
    }

    TestGlobalProject global;
    TestProject project;
    TestModel* model;
    QList<TestElement*> elements;
};

// Ends inside the heading row, after four cells, so that header can add the cell for the link
// column before it closes the row.
const QString TableStart = QStringLiteral(
    "<table width=\"100%\" cellpadding=\"3\" cellspacing=\"1\">"
    "<tr bgcolor=\"#428ecc\"><td></td>"
    "<td width=\"30%\"><font color=\"#fff\">Property Name</font></td>"
    "<td width=\"40%\"><font color=\"#fff\">Value</font></td>"
    "<td width=\"25%\" style=\"white-space: nowrap\"><font size=\"-1\" color=\"#fff\">Data "
    "Type</font></td>");

// With links the heading gets a fifth, empty cell, so it matches the link cell at the end of the
// value rows.
QString header(bool equalLinks)
{
    return TableStart + (equalLinks ? QStringLiteral("<td width=\"16\"></td>") : QString())
        + QStringLiteral("</tr>");
}

// The column count leaves out the number cell, which stands in front on its own. That makes 3 for
// name, value and data type, and 4 when the link column is there.
QString differingHeader(int columns)
{
    return QStringLiteral("<tr bgcolor=\"#428ecc\"><td></td><td colspan=\"%1\"><font "
                          "color=\"#fff\">Different property values</font></td></tr>")
        .arg(columns);
}

// A common row without group and equal link; `index` counts from 0.
QString row(int index, const QString& name, const QString& value, const QString& dataType)
{
    // Index 1 gives number 2 and the grey background, index 2 gives number 3 and none. The name
    // fills both the title and the cell, so this fits just rows shown under their own name. The
    // three texts go in with one arg call, so a percent sign followed by a digit in one of them
    // isn't taken as a place marker. Texts must come in already escaped.
    return (index % 2 ? QStringLiteral("<tr bgcolor=\"#eeeeee\">") : QStringLiteral("<tr>"))
        + QStringLiteral("<td style=\"white-space: nowrap\">%1</td><td "
                         "title=\"%2\">%2</td><td>%3</td><td style=\"white-space: "
                         "nowrap\"><font size=\"-1\">%4</font></td></tr>")
              .arg(index + 1)
              .arg(name, value, dataType);
}

QString differingRow(int index, const QString& name, const QString& text, const QString& dataType)
{
    // Unlike a common row, the name cell has no title. The empty cell that closes the row when
    // links are shown isn't included, so tests with links write that row out.
    return (index % 2 ? QStringLiteral("<tr bgcolor=\"#eeeeee\">") : QStringLiteral("<tr>"))
        + QStringLiteral("<td style=\"white-space: nowrap\">%1</td><td>%2</td><td>%3</td><td "
                         "style=\"white-space: nowrap\"><font "
                         "size=\"-1\">%4</font></td></tr>")
              .arg(index + 1)
              .arg(name, text, dataType);
}

QString groupRow(const QString& group, int columns)
{
    // A group row has no number and isn't counted for the striping: the row after it goes on with
    // the next number and colour. The group text goes in last, so nothing in it is replaced again.
    return QStringLiteral("<tr bgcolor=\"#fff\"><td/><td colspan=\"%1\"><b>%2</b></td></tr>")
        .arg(columns)
        .arg(group);
}

// A link is this start, the key text of the type escaped for an attribute, and the end below. It
// names the type, not the value.
const QString EqualLinkStart = QStringLiteral(
    "<td><a title=\"Show equal objects, check visible objects\" href=\"showEqualObjects;");
const QString EqualLinkEnd
    = QStringLiteral("\"> <img src=\":/core/Resources/equal_16x16.png\"/></a></td>");

} // namespace

// Qt Test runs the private slots as test functions, and a slot whose name ends in _data supplies
// the rows for the function of the same name. The four set-up and clean-up names below are called
// around them, and a failed QCOMPARE leaves its function at once.
class TestPropertyTable : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and every data row. A display name or unit left on a
    // registered type, such as zeta on a##xs:int, would otherwise show up in a later table.
    void init() { testSupport::resetSingletons(); }
    // Runs after a failed comparison too, when the test function has already returned, so a German
    // number format doesn't reach the next row.
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // In these cases the answer is a plain sentence instead of a table, so the whole result is
    // compared without any markup.
    void shortAnswers_data()
    {
        QTest::addColumn<int>("maxCount");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one more than the maximum")
            << 1000 << 1001 << "More than 1000 elements selected!";
        QTest::newRow("no elements") << 1000 << 0 << "No elements selected!";
        // One element against a maximum of 0 is refused, so 0 is a real limit and doesn't mean
        // unlimited.
        QTest::newRow("the maximum is checked first") << 0 << 1 << "More than 0 elements selected!";
    }

    void shortAnswers()
    {
        QFETCH(int, maxCount);
        QFETCH(int, count);
        QFETCH(QString, expected);
        Selection s;
        s.set(1, QStringLiteral("A"), model::DataTypeInt, 1);
        // The same element is repeated to reach the count, which spares making 1001 elements. It
        // also shows that entries are counted as they stand: repeated ones aren't merged before
        // the check against the maximum.
        const QList<model::Element*> elements(count > 0
                ? QVector<model::Element*>(count, s.elements.first()).toList()
                : QList<model::Element*>());
        QCOMPARE(
            s.project.getPropertiesHtml(elements, maxCount, false, QString(), true, true, true),
            expected);
    }

    // Area and Storey are equal on both elements and become common rows 1 and 2. Name is north on
    // one and south on the other, so it moves below the second heading as one row with both texts,
    // and numbering starts again at 1.
    void commonAndDifferingValues()
    {
        Selection s;
        s.set(2, QStringLiteral("Area"), model::DataTypeDouble, 2.5, QStringLiteral("m2"));
        s.setOn(0, QStringLiteral("Name"), model::DataTypeString, QStringLiteral("north"));
        s.setOn(1, QStringLiteral("Name"), model::DataTypeString, QStringLiteral("south"));
        s.set(2, QStringLiteral("Storey"), model::DataTypeInt, 3);

        // With links, the common rows end in a link that carries the key text, such as
        // Area##xs:double. The differing row has an empty cell there instead, which keeps the
        // columns aligned. The double shows four decimals, with its unit in square brackets behind
        // it.
        QCOMPARE(s.table(2, true),
            header(true)
                + QStringLiteral(
                    "<tr><td style=\"white-space: nowrap\">1</td><td "
                    "title=\"Area\">Area</td><td>2.5000 [m2]</td>"
                    "<td style=\"white-space: nowrap\"><font size=\"-1\">xs:double</font></td>")
                + EqualLinkStart + QStringLiteral("Area##xs:double") + EqualLinkEnd
                + QStringLiteral("</tr><tr bgcolor=\"#eeeeee\"><td style=\"white-space: "
                                 "nowrap\">2</td><td title=\"Storey\">"
                                 "Storey</td><td>3</td><td style=\"white-space: nowrap\"><font "
                                 "size=\"-1\">xs:int</font></td>")
                + EqualLinkStart + QStringLiteral("Storey##xs:int") + EqualLinkEnd
                + QStringLiteral("</tr>") + differingHeader(4)
                + QStringLiteral("<tr><td style=\"white-space: "
                                 "nowrap\">1</td><td>Name</td><td>[north/south]</td>"
                                 "<td style=\"white-space: nowrap\"><font "
                                 "size=\"-1\">xs:string</font></td><td></td></tr></table>"));

        // The same values without links: the last cell of each row goes, and the second heading
        // spans 3 columns instead of 4.
        QCOMPARE(s.table(2),
            header(false) + row(0, "Area", "2.5000 [m2]", "xs:double")
                + row(1, "Storey", "3", "xs:int") + differingHeader(3)
                + differingRow(0, "Name", "[north/south]", "xs:string")
                + QStringLiteral("</table>"));
    }

    // The part before the colon becomes a group row, and the name cell keeps the rest behind a
    // colon, while the title holds the full name. Numbers run through the groups: 1 for :lead, 2
    // and 3 inside Geometry, 4 for Zone, which has no group and needs no row to end the one
    // before.
    void groupsByTheShownName()
    {
        Selection s;
        s.set(1, QStringLiteral("Geometry:Area"), model::DataTypeInt, 1);
        s.set(1, QStringLiteral("Geometry:Volume"), model::DataTypeInt, 2);
        s.set(1, QStringLiteral("Zone"), model::DataTypeInt, 3);
        // Nothing stands before this colon, so there is no group to name and the row shows the
        // whole text. It sorts first because a colon comes before the letters.
        s.set(1, QStringLiteral(":lead"), model::DataTypeInt, 4);

        // The start of the row stays outside this pattern because the number and the background
        // differ between the two rows in the group.
        const QString cells
            = QStringLiteral("<td title=\"%1\"> : %2</td><td>%3</td><td style=\"white-space: "
                             "nowrap\"><font size=\"-1\">xs:int</font></td>");
        QCOMPARE(s.table(1),
            header(false) + row(0, ":lead", "4", "xs:int") + groupRow("Geometry", 3)
                + QStringLiteral("<tr bgcolor=\"#eeeeee\"><td style=\"white-space: nowrap\">2</td>")
                + cells.arg("Geometry:Area", "Area", "1")
                + QStringLiteral("</tr><tr><td style=\"white-space: nowrap\">3</td>")
                + cells.arg("Geometry:Volume", "Volume", "2") + QStringLiteral("</tr>")
                + row(3, "Zone", "3", "xs:int") + QStringLiteral("</table>"));
    }

    // Display names decide the order, the group and the shown text, while the title still holds
    // the real name. The order is alpha, Dims:Width, zeta, so case is ignored: by plain character
    // codes the capital D would come before the small a.
    void displayNamesSortGroupAndShow()
    {
        Selection s;
        s.set(1, QStringLiteral("a"), model::DataTypeInt, 1);
        s.set(1, QStringLiteral("b"), model::DataTypeInt, 2);
        s.set(1, QStringLiteral("c"), model::DataTypeInt, 3);
        // The lookup finds the type because setting the value above has registered it; before that
        // there would be nothing to rename.
        model::PropertyType::lookup("a##xs:int")->setDisplayName(QStringLiteral("zeta"));
        model::PropertyType::lookup("b##xs:int")->setDisplayName(QStringLiteral("Dims:Width"));
        model::PropertyType::lookup("c##xs:int")->setDisplayName(QStringLiteral("alpha"));

        const QString html
            = s.project.getPropertiesHtml(s.first(1), 10, true, QString(), true, false, true);
        QCOMPARE(html,
            header(false)
                + QStringLiteral(
                    "<tr><td style=\"white-space: nowrap\">1</td><td "
                    "title=\"c\">alpha</td><td>3</td>"
                    "<td style=\"white-space: nowrap\"><font size=\"-1\">xs:int</font></td></tr>")
                + groupRow("Dims", 3)
                + QStringLiteral("<tr bgcolor=\"#eeeeee\"><td style=\"white-space: "
                                 "nowrap\">2</td><td title=\"b\"> : Width</td>"
                                 "<td>2</td><td style=\"white-space: nowrap\"><font "
                                 "size=\"-1\">xs:int</font></td></tr>"
                                 "<tr><td style=\"white-space: nowrap\">3</td><td "
                                 "title=\"a\">zeta</td><td>1</td>"
                                 "<td style=\"white-space: nowrap\"><font "
                                 "size=\"-1\">xs:int</font></td></tr></table>"));
    }

    // Filtering hides rows without numbering again. Unfiltered, the common rows are Colour 1,
    // Height 2 and Material 3, and the differing rows are Mark 1 and Tag 2. A row that passes
    // keeps its number and background, and the second heading stays even when no row is left below
    // it.
    void filterKeepsTheNumbers()
    {
        Selection s;
        s.set(2, QStringLiteral("Colour"), model::DataTypeString, QStringLiteral("red"));
        s.set(2, QStringLiteral("Height"), model::DataTypeDouble, 3.0);
        s.set(2, QStringLiteral("Material"), model::DataTypeString, QStringLiteral("Brick"));
        s.setOn(0, QStringLiteral("Mark"), model::DataTypeString, QStringLiteral("A"));
        s.setOn(1, QStringLiteral("Mark"), model::DataTypeString, QStringLiteral("B"));
        s.setOn(0, QStringLiteral("Tag"), model::DataTypeString, QStringLiteral("x"));
        s.setOn(1, QStringLiteral("Tag"), model::DataTypeString, QStringLiteral("y"));
        // Does the comparison once. The calls below pass false for a fresh one, so they filter the
        // result kept from here. The pattern ri*k is found inside Brick, which shows that it
        // needn't match from the start of the text.
        s.table(2);

        // By the name, in any case.
        QCOMPARE(s.project.getPropertiesHtml(s.first(2), 10, false, "HEIGHT", false, false, true),
            header(false) + row(1, "Height", "3.0000", "xs:double") + differingHeader(3)
                + QStringLiteral("</table>"));
        // By the value text and with a wildcard; the differing rows by name and text.
        QCOMPARE(s.project.getPropertiesHtml(s.first(2), 10, false, "ri*k", false, false, true),
            header(false) + row(2, "Material", "Brick", "xs:string") + differingHeader(3)
                + QStringLiteral("</table>"));
        // The match is against the joined text [x/y], which belongs to neither element alone. Tag
        // is the second differing row and so keeps number 2.
        QCOMPARE(s.project.getPropertiesHtml(s.first(2), 10, false, "x/y", false, false, true),
            header(false) + differingHeader(3) + differingRow(1, "Tag", "[x/y]", "xs:string")
                + QStringLiteral("</table>"));
    }

    // The first column holds datatype codes as dataTypeToString reads them, for instance 2 for
    // xs:string, 5 for xs:double, 8 for xs:date and 12 for xs:anyURI. The third names the default
    // locale that applies while the table is built.
    void valueTexts_data()
    {
        QTest::addColumn<int>("dataType");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");

        // The address has 19 characters plus 60, so 79 in all. That is over the 50 allowed for the
        // visible text, which is shortened in the middle, while the link target and its title keep
        // the full address.
        const QString link = QStringLiteral("http://example.org/") + QString(60, QLatin1Char('p'));
        const QString long400 = QString(200, QLatin1Char('a')) + QString(200, QLatin1Char('b'));
        QTest::newRow("double") << 5 << QVariant(2.5) << "C"
                                << "2.5000";
        // Shows both German signs at once: a point between the thousands and a comma before the
        // four decimals.
        QTest::newRow("double in the system locale") << 5 << QVariant(1234.5) << "de_DE"
                                                     << "1.234,5000";
        QTest::newRow("float") << 6 << QVariant(-0.125) << "C"
                               << "-0.1250";
        // Nine thousand million doesn't fit into 32 bits, so the row fails if the value passes
        // through an int on its way.
        QTest::newRow("long") << 3 << QVariant(Q_INT64_C(9000000000)) << "C"
                              << "9000000000";
        QTest::newRow("link") << 12 << QVariant(link) << "C"
                              << "<a href=\"" + link + "\" title=\"" + link + "\">"
                + basic::elideMiddle(link, 50) + "</a>";
        QTest::newRow("lines") << 2 << QVariant("one\ntwo\nthree") << "C"
                               << "one<br>two<br>three";
        // The limit is 300 characters including the mark in the middle: 147 in front, 5 for the
        // dots with their blanks, and 148 behind. The odd character goes to the end part.
        QTest::newRow("long text")
            << 2 << QVariant(long400) << "C"
            << QString(147, QLatin1Char('a')) + " ... " + QString(148, QLatin1Char('b'));
        QTest::newRow("boolean") << 7 << QVariant(true) << "C"
                                 << "true";
        QTest::newRow("date") << 8 << QVariant(QDate(2024, 3, 1)) << "C"
                              << "2024-03-01";
        // Inner lists turn into round brackets and the outer brackets go. Numbers are rounded
        // enough to drop the noise in the last digits, yet 12345678.9 keeps its nine digits and
        // isn't written with an exponent. Minus zero shows as 0, and the four decimals of a double
        // property aren't applied here.
        QTest::newRow("JSON list of points")
            << 2 << QVariant("[[0.30000000000000004,1.2,-0.0],[12345678.900000001,2,3]]") << "C"
            << "(0.3, 1.2, 0), (12345678.9, 2, 3)";
        // Blanks around the list don't stop it from being read. The quotes go, and the text inside
        // is escaped after reading, so its angle bracket shows as a character.
        QTest::newRow("JSON list of names") << 2 << QVariant(" [\"a<b\", true] ") << "C"
                                            << "a&lt;b, true";
        // Looks like a list from outside but can't be read as JSON, so the text is shown
        // unchanged, brackets included.
        QTest::newRow("brackets that are no JSON") << 2 << QVariant("[north/south]") << "C"
                                                   << "[north/south]";
    }

    // What an object is comes before the rest, whatever the sorting.
    void identityComesFirst_data()
    {
        QTest::addColumn<bool>("byDisplayName");
        QTest::newRow("by key") << false;
        QTest::newRow("by display name") << true;
    }

    // The names are set in mixed order and come out as ifcType, Name, Description, followed by
    // Area and Colour in alphabetical order. Both sortings must give the same result, as no
    // display name is set.
    void identityComesFirst()
    {
        QFETCH(bool, byDisplayName);
        Selection s;
        for (const char* name : {"Area", "Name", "Colour", "ifcType", "Description"})
            s.set(1, QString::fromLatin1(name), model::DataTypeString, QStringLiteral("x"));
        const QString html = s.project.getPropertiesHtml(
            s.first(1), 10, byDisplayName, QString(), true, false, true);
        // Reads the order of the rows from the title attributes of the name cells. Equal links
        // carry a title too, so the call above leaves them out; otherwise their texts would end up
        // in this list.
        QStringList order;
        QRegularExpression title(QStringLiteral("title=\"([^\"]*)\""));
        for (auto it = title.globalMatch(html); it.hasNext();)
            order << it.next().captured(1);
        QCOMPARE(order, (QStringList {"ifcType", "Name", "Description", "Area", "Colour"}));
    }

    // The value is put on two elements, so the row also proves that two equal values are
    // recognised as common, whatever their datatype.
    void valueTexts()
    {
        QFETCH(int, dataType);
        QFETCH(QVariant, value);
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        // Has to happen before the table is built, as the numbers are formatted during that call.
        QLocale::setDefault(QLocale(locale));
        Selection s;
        s.set(2, QStringLiteral("P"), dataType, value);
        QCOMPARE(s.table(2),
            header(false) + row(0, "P", expected, model::dataTypeToString(dataType))
                + QStringLiteral("</table>"));
    }

    // With one element there is nothing to differ from, so all three values are common rows. With
    // two, Count and Length exist on the first element alone and Width is 1 and 5, so all three
    // move to the differing part.
    void unitsFromTheRegisteredType()
    {
        Selection s;
        s.set(1, QStringLiteral("Length"), model::DataTypeDouble, 1.0, QStringLiteral("m"));
        s.set(1, QStringLiteral("Count"), model::DataTypeInt, 2);
        s.setOn(0, QStringLiteral("Width"), model::DataTypeInt, 1, QStringLiteral("mm"));
        s.setOn(1, QStringLiteral("Width"), model::DataTypeInt, 5, QStringLiteral("mm"));
        QCOMPARE(s.table(1),
            header(false) + row(0, "Count", "2", "xs:int")
                + row(1, "Length", "1.0000 [m]", "xs:double") + row(2, "Width", "1 [mm]", "xs:int")
                + QStringLiteral("</table>"));
        // A missing value appears as a point between blanks, and it stands first although it's the
        // second element that lacks it. The unit follows once, behind the closing bracket. Doubles
        // have three decimals in this list, against four in a common row.
        QCOMPARE(s.table(2),
            header(false) + differingHeader(3) + differingRow(0, "Count", "[ . /2]", "xs:int")
                + differingRow(1, "Length", "[ . /1.000] [m]", "xs:double")
                + differingRow(2, "Width", "[1/5] [mm]", "xs:int") + QStringLiteral("</table>"));
    }

    // A text of numbers with a unit (the thicknesses of a wall's layers) shows its numbers in
    // the form of a number with that unit; without a unit, or not all numbers, as it stands.
    void measuredTextsShowAsNumbers_data()
    {
        // The unit is what decides whether a text is read as numbers; the datatype stays xs:string
        // in all rows.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one layer") << "0.36" << "m" << "C" << "0.3600 [m]";
        QTest::newRow("three layers") << "0.2;0.1;0.123" << "m" << "C" << "0.2000;0.1000;0.1230 [m]";
        // The stored text uses a decimal point whatever the locale; the comma appears when the
        // number is formatted.
        QTest::newRow("in the user's locale") << "0.36" << "m" << "de_DE" << "0,3600 [m]";
        QTest::newRow("no unit") << "0.36" << "" << "C" << "0.36";
        // One part that isn't a number leaves the whole text as it is, so 0.36 isn't padded to
        // four decimals. The unit is still added.
        QTest::newRow("not only numbers") << "0.36;thick" << "m" << "C" << "0.36;thick [m]";
        // An empty part doesn't count as a number either, so the other two parts keep their form
        // as well.
        QTest::newRow("empty part") << "0.2;;0.1" << "m" << "C" << "0.2;;0.1 [m]";
    }
    void measuredTextsShowAsNumbers()
    {
        QFETCH(QString, text);
        QFETCH(QString, unit);
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        QLocale::setDefault(QLocale(locale));
        Selection s;
        s.set(1, QStringLiteral("Thickness"), model::DataTypeString, text, unit);
        QCOMPARE(s.table(1),
            header(false) + row(0, "Thickness", expected, "xs:string") + QStringLiteral("</table>"));
    }

    // Texts of imported models go into the table as text, never as markup.
    void hostileTextsAreEscaped()
    {
        // Element content and attributes are escaped differently: in content the quotes stay as
        // they are, in attributes both kinds become entities. Names appear in both places, so the
        // same name is expected in two forms. The rows sort by the raw names: an angle bracket
        // comes before D, and of the two names starting with one, the character after the i
        // decides.
        Selection s;
        const QString image = QStringLiteral("<img src=x onerror=alert(1)>");
        s.set(2, image, model::DataTypeString, QStringLiteral("Tom & Jerry <b>"));
        // The address appears three times, as link target, as title and as visible text. It has 31
        // characters, below the 50 where shortening begins, so all three hold it whole.
        s.set(2, QStringLiteral("Doc"), model::DataTypeAnyURI,
            QStringLiteral("http://x/?a=1&b=\"2\"' onclick='y"));
        // Covers group, name and unit in one row. The name is split at its colon, and each part is
        // escaped for the place where it lands.
        s.set(2, QStringLiteral("<i>G</i>:Area\"'"), model::DataTypeInt, 7, QStringLiteral("<u>"));
        s.setOn(0, QStringLiteral("Note&"), model::DataTypeString, QStringLiteral("<script>"));
        s.setOn(1, QStringLiteral("Note&"), model::DataTypeString, QStringLiteral("a&b"));

        const QString escapedImage = QStringLiteral("&lt;img src=x onerror=alert(1)&gt;");
        QCOMPARE(s.table(2, true),
            header(true) + groupRow("&lt;i&gt;G&lt;/i&gt;", 4)
                + QStringLiteral("<tr><td style=\"white-space: nowrap\">1</td><td "
                                 "title=\"&lt;i&gt;G&lt;/i&gt;:Area&quot;&#39;\">"
                                 " : Area\"'</td><td>7 [&lt;u&gt;]</td><td style=\"white-space: "
                                 "nowrap\"><font size=\"-1\">xs:int</font></td>")
                + EqualLinkStart + QStringLiteral("&lt;i&gt;G&lt;/i&gt;:Area&quot;&#39;##xs:int")
                + EqualLinkEnd
                + QStringLiteral("</tr><tr bgcolor=\"#eeeeee\"><td style=\"white-space: "
                                 "nowrap\">2</td><td title=\"")
                + escapedImage + QStringLiteral("\">") + escapedImage
                + QStringLiteral("</td><td>Tom &amp; Jerry &lt;b&gt;</td><td style=\"white-space: "
                                 "nowrap\"><font size=\"-1\">xs:string</font></td>")
                + EqualLinkStart + escapedImage + QStringLiteral("##xs:string") + EqualLinkEnd
                + QStringLiteral("</tr><tr><td style=\"white-space: nowrap\">3</td><td "
                                 "title=\"Doc\">Doc</td><td>"
                                 "<a href=\"http://x/?a=1&amp;b=&quot;2&quot;&#39; "
                                 "onclick=&#39;y\" title=\"http://x/?a=1&amp;b=&quot;2&quot;&#39; "
                                 "onclick=&#39;y\">http://x/?a=1&amp;b=\"2\"' onclick='y</a>"
                                 "</td><td style=\"white-space: nowrap\"><font "
                                 "size=\"-1\">xs:anyURI</font></td>")
                + EqualLinkStart + QStringLiteral("Doc##xs:anyURI") + EqualLinkEnd
                + QStringLiteral("</tr>") + differingHeader(4)
                + QStringLiteral("<tr><td style=\"white-space: "
                                 "nowrap\">1</td><td>Note&amp;</td><td>[&lt;script&gt;/a&amp;b]"
                                 "</td><td style=\"white-space: nowrap\"><font "
                                 "size=\"-1\">xs:string</font></td><td></td></tr></table>"));
    }

    // Shortening comes first, so the cut never splits an entity or a line break.
    void shorteningKeepsMarkupWhole()
    {
        // The text is cut to 147 ampersands, the dots and 148 line ends. Splitting gives 149
        // parts, where the first holds all ampersands and the rest are empty, and joining puts 148
        // line breaks back. Escaped first, the 200 ampersands alone would be 1000 characters long
        // and the cut could land inside an entity.
        Selection s;
        const QString text = QString(200, QLatin1Char('&')) + QString(200, QLatin1Char('\n'));
        s.set(1, QStringLiteral("T"), model::DataTypeString, text);
        QStringList lines = basic::elideMiddle(text, 300).split(QLatin1Char('\n'));
        for (QString& line : lines)
            line.replace(QLatin1Char('&'), QLatin1String("&amp;"));
        QCOMPARE(s.table(1),
            header(false) + row(0, "T", lines.join("<br>"), "xs:string")
                + QStringLiteral("</table>"));
    }

    void comparisonIsCachedUntilFresh()
    {
        // Declared before the Selection, so the sink outlives the global project that holds its
        // address.
        Progress progress;
        Selection s;
        s.global.setProgress(&progress);
        s.setOn(0, QStringLiteral("A"), model::DataTypeInt, 1);
        s.setOn(1, QStringLiteral("A"), model::DataTypeInt, 2);
        const QString first = row(0, "A", "1", "xs:int");
        const QString second = row(0, "A", "2", "xs:int");

        QVERIFY(s.table(1).contains(first));
        // A fresh call announces the comparison and then the output; a call that reuses the
        // comparison reports just the last two texts.
        QCOMPARE(progress.lines,
            QStringList({"message Get properties ...", "status Show properties ...",
                "message Show properties. Done."}));
        progress.lines.clear();

        // The second element holds 2, yet the call without a fresh comparison still shows the 1 of
        // the first element: the kept result isn't tied to the selection passed in. The caller has
        // to ask for a fresh one after a change, as the last call here does.
        const QList<model::Element*> other {s.elements.at(1)};
        QVERIFY(s.project.getPropertiesHtml(other, 10, false, QString(), false, false, true)
                    .contains(first));
        QCOMPARE(progress.lines,
            QStringList({"status Show properties ...", "message Show properties. Done."}));
        QVERIFY(s.project.getPropertiesHtml(other, 10, false, QString(), true, false, true)
                    .contains(second));
    }

    // Without common values every call compares again, and nothing of an earlier selection stays.
    void recomparingReplacesDifferingValues()
    {
        // The first two elements share just A, with different values, and the other two just B, so
        // neither comparison finds a common value.
        Selection s;
        s.setOn(0, QStringLiteral("A"), model::DataTypeInt, 1);
        s.setOn(1, QStringLiteral("A"), model::DataTypeInt, 2);
        s.setOn(2, QStringLiteral("B"), model::DataTypeInt, 1);
        s.setOn(3, QStringLiteral("B"), model::DataTypeInt, 2);
        QCOMPARE(s.table(2),
            header(false) + differingHeader(3) + differingRow(0, "A", "[1/2]", "xs:int")
                + QStringLiteral("</table>"));
        const QList<model::Element*> other {s.elements.at(2), s.elements.at(3)};
        // Asks for no fresh comparison and still gets B, in contrast to
        // comparisonIsCachedUntilFresh, where a common value existed. A must be gone, or it would
        // appear as a second differing row.
        QCOMPARE(s.project.getPropertiesHtml(other, 10, false, QString(), false, false, true),
            header(false) + differingHeader(3) + differingRow(0, "B", "[1/2]", "xs:int")
                + QStringLiteral("</table>"));
    }

    void inactiveTypesOnlyWhenAsked()
    {
        Selection s;
        s.set(1, QStringLiteral("A"), model::DataTypeInt, 1);
        s.set(1, QStringLiteral("B"), model::DataTypeInt, 2);
        // Types are switched by their key text, so the name alone wouldn't identify the type.
        s.project.getPropertyTypeModel()->setActive(QStringLiteral("A##xs:int"), false);
        // The last argument leaves inactive types out. B then gets number 1, so these rows aren't
        // counted, unlike rows hidden by a filter.
        QCOMPARE(s.project.getPropertiesHtml(s.first(1), 10, false, QString(), true, false, true),
            header(false) + row(0, "B", "2", "xs:int") + QStringLiteral("</table>"));
        QCOMPARE(s.project.getPropertiesHtml(s.first(1), 10, false, QString(), true, false, false),
            header(false) + row(0, "A", "1", "xs:int") + row(1, "B", "2", "xs:int")
                + QStringLiteral("</table>"));
    }

    // The same input goes through both helpers, and just the quotes come out differently. The
    // ampersands of the new entities aren't escaped a second time.
    void escapingHelpers()
    {
        QCOMPARE(
            model::htmlText(QStringLiteral("a&b<c>\"d'")), QStringLiteral("a&amp;b&lt;c&gt;\"d'"));
        QCOMPARE(model::htmlAttribute(QStringLiteral("a&b<c>\"d'")),
            QStringLiteral("a&amp;b&lt;c&gt;&quot;d&#39;"));
    }
};

VELMAR_TEST(TestPropertyTable)
#include "tst_propertytable.moc"
