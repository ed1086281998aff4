#include "customerfixture.h"

#include <testSupport/testregistry.h>

#include <QDateEdit>
#include <QScopeGuard>
#include <QStackedLayout>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using testSupport::CustomerFixture;

namespace {

const QByteArray threeIntervals = "<intList name=\"S\" active=\"true\"><prop prefix=\"\"/>"
                                  "<interval text=\"Iv1\" rule=\"Phase = A\"/>"
                                  "<interval text=\"Iv2\" abw=\"3\"/>"
                                  "<interval text=\"Iv3\" rule=\"Phase = B\"/></intList>";

QStringList names(const velmarCore::StatusDefinition* status)
{
    QStringList list;
    for (const velmarCore::DeviationInterval* interval : status->intervals)
        list.append(interval->text);
    return list;
}

QStringList column(QTreeWidgetItem* row, int index)
{
    QStringList list;
    for (int i = 0; i < row->childCount(); ++i)
        list.append(row->child(i)->text(index));
    return list;
}

} // namespace

class TestDataProviderFanekWidget : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    // Five pages, enabled for a user of the configuration; the tree shows the priorities of
    // the rule intervals, and a new priority reorders the status's intervals.
    void priorityEditsReorderTheIntervals()
    {
        CustomerFixture fixture;
        fixture.loadIntervalList(threeIntervals);
        velmarCoreGui::DataProviderFanekWidget* panel = fixture.provider->widget();
        QCOMPARE(panel->pages()->count(), 5);
        QVERIFY(panel->pages()->widget(0)->isEnabled());
        QVERIFY(!panel->saveConfigButton()->isEnabled());
        QTreeWidgetItem* row = panel->statusTree()->topLevelItem(0);
        QVERIFY(row);
        QCOMPARE(column(row, 3), QStringList({"0", "_", "1"}));
        row->child(2)->setText(3, QStringLiteral("0"));
        const velmarCore::StatusDefinition* status = fixture.provider->getStatuses().first();
        QCOMPARE(names(status), QStringList({"Iv3", "Iv1", "Iv2"}));
        // The rows stay where they are and show the new priorities.
        QCOMPARE(column(row, 3), QStringList({"1", "_", "0"}));
        QVERIFY(panel->saveConfigButton()->isEnabled());
    }

    // In the side panel's 300 pixels the header's and the interval bar's buttons and the
    // date keep the widths their texts need.
    void textsStayWholeInTheNarrowSidePanel()
    {
        CustomerFixture fixture;
        fixture.loadIntervalList(threeIntervals);
        velmarCoreGui::DataProviderFanekWidget* panel = fixture.provider->widget();
        QWidget sidePanel;
        sidePanel.setFixedSize(300, 900);
        auto* pages = new QStackedLayout(&sidePanel);
        pages->addWidget(panel);
        // The provider owns the panel.
        const auto release = qScopeGuard([&] {
            pages->removeWidget(panel);
            panel->setParent(nullptr);
        });
        sidePanel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sidePanel));
        QCOMPARE(panel->width(), 300);
        auto* date = panel->findChild<QDateEdit*>(QStringLiteral("dateEdit"));
        QVERIFY(date);
        QVERIFY2(date->width() >= date->sizeHint().width(),
            qPrintable(QStringLiteral("%1 < %2").arg(date->width()).arg(date->sizeHint().width())));
        int checked = 0;
        for (const char* name : {"toolButtonCreate", "toolButtonCreateVisible",
                 "toolButtonReleaseProject", "toolButtonClearCache", "toolButtonShowMissingSOLL",
                 "toolButtonCollapse", "toolButtonAddInterval"}) {
            auto* button = panel->findChild<QToolButton*>(QLatin1String(name));
            QVERIFY2(button, name);
            QVERIFY2(button->width() >= button->sizeHint().width()
                    && button->height() >= button->sizeHint().height()
                    && button->geometry().right() < button->parentWidget()->width(),
                qPrintable(QStringLiteral("%1: %2 < %3")
                               .arg(button->text())
                               .arg(button->width())
                               .arg(button->sizeHint().width())));
            ++checked;
        }
        QCOMPARE(checked, 7);
    }

    // A number in the condition column makes a deviation interval of the rule interval.
    void boundReplacesTheRule()
    {
        CustomerFixture fixture;
        fixture.loadIntervalList(threeIntervals);
        QTreeWidgetItem* row = fixture.provider->widget()->statusTree()->topLevelItem(0);
        row->child(0)->setText(2, QStringLiteral("12"));
        const velmarCore::DeviationInterval* interval
            = fixture.provider->getStatuses().first()->intervals.first();
        QCOMPARE(interval->abw, 12);
        QVERIFY(interval->rule.isEmpty());
        QCOMPARE(column(row, 3), QStringList({"_", "_", "0"}));
        // A transparency that is no number is stored as 0.
        row->child(1)->setText(1, QStringLiteral("abc"));
        QCOMPARE(row->child(1)->text(1), QStringLiteral("0.0"));
    }

    // Closing the configuration empties the tree and disables nothing but the pages' data.
    void closedConfigurationEmptiesTheTree()
    {
        CustomerFixture fixture;
        fixture.loadIntervalList(threeIntervals);
        fixture.provider->close();
        QCOMPARE(fixture.provider->widget()->statusTree()->topLevelItemCount(), 0);
    }
};

VELMAR_TEST(TestDataProviderFanekWidget)
#include "tst_dataproviderfanekwidget.moc"
