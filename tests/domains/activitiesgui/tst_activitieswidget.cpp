#include "../domainActivities/schedulefixture.h"

#include <domainActivitiesGui/activitieswidget.h>

#include <modelGui/basetreeview.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QFrame>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>

using domainActivitiesGui::ActivitiesWidget;

namespace {

// The schedule panel over a project with one schedule, without geometry or 3D view.
struct PanelSite : ScheduleProjectFixture
{
    PanelSite()
    {
        previous = basicGui::setPromptService(&prompts);
        panel = std::make_unique<ActivitiesWidget>(&project, nullptr, nullptr, nullptr);
    }

    ~PanelSite()
    {
        panel.reset();
        basicGui::setPromptService(previous);
    }

    template <class T> T* child(const char* name) const
    {
        return panel->findChild<T*>(QString::fromLatin1(name));
    }

    testSupport::ScriptedPrompts prompts;
    basicGui::IPromptService* previous = nullptr;
    std::unique_ptr<ActivitiesWidget> panel;
};

} // namespace

class TestActivitiesWidget : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void constructionBuildsTheWidgetTree()
    {
        PanelSite site;
        QCOMPARE(site.panel->objectName(), QStringLiteral("ActivitiesWidget"));
        QVERIFY(site.child<modelGui::BaseTreeView>("_actTreeView"));
        QCOMPARE(site.panel->treeView()->model(), site.project.getObjectHierarchy());
        QVERIFY(site.child<QWidget>("_tlTreeView"));
        QVERIFY(site.child<QWidget>("_tleTreeView"));
        QVERIFY(!site.child<QFrame>("framePlay")->isEnabled());
        QVERIFY(site.child<QFrame>("frameColumns")->isHidden());
        QVERIFY(site.child<QStackedWidget>("stackedWidgetPlayExport")->isHidden());
        QVERIFY(site.child<QFrame>("frameDetails")->isHidden());
        QVERIFY(site.child<QWidget>("checkBoxDrawLegend")->isHidden());
        QCOMPARE(site.panel->pageMode(), 0);
        QVERIFY(!site.panel->isSimulationActive());
        QCOMPARE(site.prompts.unexpectedPrompts(), 0);
    }
};

VELMAR_TEST(TestActivitiesWidget)
#include "tst_activitieswidget.moc"
