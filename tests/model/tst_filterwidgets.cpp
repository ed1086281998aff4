/*
 * Tests the filter popups by driving them as a user would and reading back their texts and the
 * resulting visibility. Storey connects a FilterWidget to the object tree of a project with 25
 * elements; picked values become a pattern, which is applied through the project's FilterModel.
 * FilterSettingsWidget works on that same model, showing its filters as a strip with removal
 * buttons and storing them as bookmarks. One more test checks the layout of the rules window.
 * Slots are invoked by name, so renaming one breaks a test only at run time.
 */
#include <modelGui/filterwidgets.h>

#include <model/bookmark.h>
#include <model/bookmarkmodels.h>
#include <model/domainmask.h>
#include <model/patternlists.h>
#include <model/filtermodel.h>
#include <model/project.h>
#include <model/property.h>

#include <modelTestSupport/testdomain.h>
#include <modelTestSupport/testglobalproject.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

using modelTestSupport::TestElement;
using modelTestSupport::TestProject;

// Column 1 shows Mat and column 2 shows Num, since column 0 is the name; setColumn() in the tests
// uses these positions.
const model::PropertyTypeKey Mat(QStringLiteral("Mat"), model::DataTypeString);
const model::PropertyTypeKey Num(QStringLiteral("Num"), model::DataTypeInt);

// 25 elements with Num 1 .. 25 and Mat "Concrete" or "Wood" by parity, "Dry wall" on n2; the
// tree shows the name column, then Mat and Num.
struct Storey
{
    Storey()
        : project(&global)
    {
        global.addProject(&project);
        auto* model = project.createModel(QStringLiteral("model"));
        // The values give 13 times "Concrete" for the odd numbers, 11 times "Wood" and one "Dry
        // wall". The expected counts below rest on this split.
        for (int i = 1; i <= 25; ++i) {
            TestElement* element = model->addElement(QStringLiteral("n%1").arg(i));
            set(element, Num, i);
            set(element, Mat, i == 2 ? QStringLiteral("Dry wall") : i % 2 ? QStringLiteral("Concrete") : QStringLiteral("Wood"));
            elements << element;
        }
        project.hierarchy()->showColumns({Mat, Num});
        // The popup reads from the project's hierarchy, so the columns are set up before it is
        // attached.
        popup.setObjectHierarchy(project.hierarchy());
    }

    void set(model::Element* element, const model::PropertyTypeKey& key, const QVariant& value)
    {
        project.getRepository()->setProperty(element->getID(),
            model::PropertyType::createTypedProperty(
                key.getName(), key.getDataType(), model::DomainAll, QString(), false, value));
    }
    // Returns the rows as displayed, including a closing "..." row if there is one.
    QStringList listed() const
    {
        QStringList texts;
        for (int i = 0; i < popup.valueList()->count(); ++i)
            texts << popup.valueList()->item(i)->text();
        return texts;
    }
    // Counts containers too, so the unfiltered project gives AllShown and not 25.
    int visibleCount() const
    {
        QSet<model::Element*> shown;
        project.getVisibleObjects(shown);
        return shown.size();
    }
    model::FilterModel* filters() { return project.getFilterModel(); }

    modelTestSupport::TestGlobalProject global;
    TestProject project;
    QList<TestElement*> elements;
    // Declared after project, so the popup is destroyed while the hierarchy it uses still exists.
    modelGui::FilterWidget popup {nullptr, Qt::Window};
};

// Sends only the press, without a release, so the receiver has to react to the press itself.
// sendEvent() delivers at once and does not take ownership, which is why the event can live on the
// stack.
void press(QWidget* widget)
{
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// The 25 elements and the model's root container.
constexpr int AllShown = 26;

} // namespace

// The column filter popup and the filter settings popup with its strip and bookmarks.
class TestFilterWidgets : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // The rules window shows every column whole, headers included, at any size it can take,
    // the smallest one too.
    void theRulesWindowShowsEveryColumnWhole()
    {
        model::FilterListModel rules;
        rules.addFilter(QStringLiteral("ifcType"), model::DataTypeString, QStringLiteral("IfcWall"));
        // The owner is declared before the window, so the window is destroyed first and detaches
        // itself. In the reverse order the owner would delete a child that lives on the stack.
        QWidget owner;
        modelGui::FilterListWidget window(nullptr, nullptr);
        window.setParent(&owner, Qt::Tool);
        window.setFilterListModel(&rules);
        // setParent() hides a widget, so show() has to come after it.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.resize(window.minimumSizeHint());
        // Lets the pending resize and layout events run; otherwise the header could still have its
        // old section sizes.
        QCoreApplication::processEvents();
        QHeaderView* header = window.view()->horizontalHeader();
        QCOMPARE(header->count(), 3);
        for (int column = 0; column < header->count(); ++column) {
            // Each section has to be at least as wide as its header asks for, and its right edge
            // has to lie inside the viewport, so that nothing is cut off or reached only by
            // scrolling.
            QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column),
                qPrintable(QString::number(column)));
            QVERIFY2(header->sectionViewportPosition(column) + header->sectionSize(column)
                    <= window.view()->viewport()->width(),
                qPrintable(QString::number(column)));
        }
    }

    void thePreviewShowsAtMostTwentyValues()
    {
        Storey s;
        // Num has 25 different values, so the list shows 20 of them and a "..." row, 21 in all.
        // That row has no item flags and cannot be picked as a value.
        s.popup.setColumn(2);
        QStringList numbers = s.listed();
        QCOMPARE(numbers.size(), 21);
        QCOMPARE(numbers.last(), QStringLiteral("..."));
        QCOMPARE(s.popup.valueList()->item(20)->flags(), Qt::NoItemFlags);
        QCOMPARE(s.popup.propertyLabel(), QStringLiteral("Num"));

        // Fewer values, but hidden objects: the grey "..." row tells that more may exist.
        s.project.setVisible(s.elements.at(0), false);
        s.popup.setColumn(1);
        QCOMPARE(s.listed(), QStringList({"Concrete", "Dry wall", "Wood", "..."}));
        QCOMPARE(s.popup.valueList()->item(3)->background().color(), QColor(170, 170, 170));
    }

    void pickedValuesBecomeAPatternThatFilters()
    {
        Storey s;
        s.popup.show();
        s.popup.setColumn(1);
        // Rows 1 and 2 of the preview are "Dry wall" and "Wood".
        s.popup.valueList()->item(1)->setSelected(true);
        s.popup.valueList()->item(2)->setSelected(true);
        // A blank separates alternatives in a pattern, so a value that contains one is put in
        // quotes. The line ends with a blank, which the summary no longer shows.
        QCOMPARE(s.popup.patternLine()->text(), QStringLiteral("\"Dry wall\" Wood "));
        QMetaObject::invokeMethod(&s.popup, "filterReturnPressed");
        QVERIFY(!s.popup.isVisible());
        // One "Dry wall" and 11 "Wood" make 12; the root container has no Mat and is hidden.
        QCOMPARE(s.visibleCount(), 12);
        QCOMPARE(s.filters()->getFilters().size(), 1);
        QCOMPARE(s.popup.summaryText(), QStringLiteral("[Mat][\"Dry wall\" Wood]"));
    }

    void aBlankPatternIsNotApplied()
    {
        Storey s;
        s.popup.show();
        s.popup.setColumn(1);
        s.popup.patternLine()->setText(QStringLiteral("   "));
        QMetaObject::invokeMethod(&s.popup, "filterReturnPressed");
        // The popup stays open, which tells a rejected pattern from an applied one.
        QVERIFY(s.popup.isVisible());
        QVERIFY(s.filters()->getFilters().isEmpty());
    }

    void refreshBeforeAnyColumnShowsNoProperty()
    {
        Storey s;
        QMetaObject::invokeMethod(&s.popup, "refreshPreview");
        // No column has been chosen yet, so the label shows a placeholder instead of a property
        // name.
        QCOMPARE(s.popup.propertyLabel(), QStringLiteral("***"));
    }

    void theSummaryIsShortenedFromTheFront_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("summary");
        // The full text has 23 characters and fits into 80, so it is left as it is.
        QTest::newRow("within the limit") << 80 << "[Mat][Wood] & [Num][>3]";
        QTest::newRow("limit 0") << 0 << "...[Mat][Wood] & [Num][>3]";
    }

    void theSummaryIsShortenedFromTheFront()
    {
        QFETCH(int, limit);
        QFETCH(QString, summary);
        const QList<model::Filter> filters {model::Filter(QStringLiteral("Wood"), Mat),
            model::Filter(QStringLiteral(">3"), Num)};
        QCOMPARE(modelGui::filterSummaryText(filters, limit), summary);
    }

    void theStripShortensFromFiveConditionsAndRemovesOne()
    {
        Storey s;
        modelGui::FilterSettingsWidget settings(nullptr, Qt::Window);
        settings.setFilterModel(s.filters());
        // isHidden() is used because the window has not been shown: isVisible() would be false for
        // the button in any case.
        QVERIFY(settings.smartSetButton()->isHidden());
        const QString longPattern = QStringLiteral("Concrete Wood \"Dry wall\"");
        s.filters()->setFilters({model::Filter(longPattern, Mat), model::Filter(QStringLiteral(">2"), Num)});
        QCOMPARE(settings.stripTexts(),
            QStringList({QStringLiteral("[Mat][%1]").arg(longPattern), QStringLiteral("[Num][>2]")}));
        // The long pattern covers all three materials, so only ">2" narrows the result, to the
        // numbers 3 to 25.
        QCOMPARE(s.visibleCount(), 23);

        QList<model::Filter> five;
        for (int i = 0; i < 5; ++i)
            five << model::Filter(longPattern, model::PropertyTypeKey(QStringLiteral("Material%1").arg(i), model::DataTypeString));
        // This only displays the list; the model keeps its two filters.
        settings.showFilterList(five);
        // The name is cut to 8 characters and the pattern to 20, each counting the 5 of " ... ".
        // "Material0" keeps its first 1 and last 2, the pattern its first 7 and last 8.
        QCOMPARE(settings.stripTexts().first(), QStringLiteral("[M ... l0][Concret ... ry wall\"]"));

        // Removing the first condition applies the rest anew.
        settings.onFilterChanged();
        press(settings.removalButtons().first());
        QCOMPARE(s.filters()->getFilters().size(), 1);
        QCOMPARE(s.visibleCount(), 23);
        QCOMPARE(settings.stripTexts(), QStringList({QStringLiteral("[Num][>2]")}));

        // Removing the last one clears the filter and closes the popup.
        settings.show();
        // The buttons are fetched again because the strip now shows another list.
        press(settings.removalButtons().first());
        QVERIFY(s.filters()->getFilters().isEmpty());
        QCOMPARE(s.visibleCount(), AllShown);
        QVERIFY(!settings.isVisible());
    }

    void bookmarksKeepAndApplyFilters()
    {
        Storey s;
        modelGui::FilterSettingsWidget settings(nullptr, Qt::Window);
        settings.setFilterModel(s.filters());
        s.filters()->setFilters({model::Filter(QStringLiteral("Wood"), Mat)});
        settings.bookmarkBox()->setEditText(QStringLiteral("wooden"));
        // The box decides the kind of the bookmark. Adding the same name once with it checked and
        // once without gives two rows, not a replacement.
        settings.globalBox()->setChecked(true);
        QMetaObject::invokeMethod(&settings, "addFilterBookmark");
        settings.bookmarkBox()->setEditText(QStringLiteral("wooden"));
        settings.globalBox()->setChecked(false);
        QMetaObject::invokeMethod(&settings, "addFilterBookmark");
        QCOMPARE(settings.messageText(), QStringLiteral("Bookmark 'wooden' added."));
        QCOMPARE(s.filters()->getBookmarkModel()->rowCount(), 2);

        s.filters()->clearFilterAndShowAll();
        QCOMPARE(s.visibleCount(), AllShown);
        settings.show();
        // Row 0 is the global bookmark, so applying it checks the box that was cleared above. It
        // also closes the popup and leaves the 11 "Wood" elements.
        QMetaObject::invokeMethod(&settings, "applyFilter", Q_ARG(int, 0));
        QVERIFY(settings.globalBox()->isChecked());
        QVERIFY(!settings.isVisible());
        QCOMPARE(s.visibleCount(), 11);
        // There are only rows 0 and 1; an index beyond them leaves the current filter in place.
        QMetaObject::invokeMethod(&settings, "applyFilter", Q_ARG(int, 5));
        QCOMPARE(s.visibleCount(), 11);
    }
};

VELMAR_TEST(TestFilterWidgets)
#include "tst_filterwidgets.moc"
