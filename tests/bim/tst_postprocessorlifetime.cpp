/*
 * Lets post-processors go out of scope to check that ending one takes its model back from the
 * geometry project, unless another model has been set there in the meantime.
 */
#include <domainBim/postprocessor.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>

#include <modelTestSupport/testglobalproject.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

// The post-processor lends its model to the geometry project only while it lives.
class TestPostProcessorLifetime : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void anEndedImportLeavesNoModelBehind()
    {
        // Declaration order fixes the teardown: both processors end in their inner scopes, while
        // the project and the models they were given still exist.
        modelTestSupport::TestGlobalProject global;
        domainGeometry3D::Model model(QStringLiteral("M"));
        domainGeometry3D::Model other(QStringLiteral("N"));
        domainGeometry3D::Project project(&global);
        global.addProject(&project);
        {
            domainBim::PostProcessor processor(&project, QStringLiteral("none"), QStringList());
            processor.setModel(&model);
            QCOMPARE(project.getPostProcessModel(), &model);
        }
        // The processor's end alone must have cleared the pointer, as nothing else touched the
        // project since.
        QVERIFY(!project.getPostProcessModel());

        // A model lent by someone else since stays lent.
        {
            domainBim::PostProcessor processor(&project, QStringLiteral("none"), QStringList());
            processor.setModel(&model);
            project.setPostProcessModel(&other);
        }
        QCOMPARE(project.getPostProcessModel(), &other);
        // Leaves the project without a pointer to a local model when the locals are destroyed.
        project.setPostProcessModel(nullptr);
    }
};

VELMAR_TEST(TestPostProcessorLifetime)
#include "tst_postprocessorlifetime.moc"
