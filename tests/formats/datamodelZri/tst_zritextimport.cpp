#include <datamodelZri/datazri.h>
#include <datamodelZri/factorybase.h>
#include <datamodelZri/zriactivitysectionreader.h>

#include <domainGeometry3D/geometrymodel.h>

#include <domainActivities/activityproject.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>

#include <datamodelZriGui/importzridialog.h>

#include <model/property.h>
#include <model/repository.h>

#include "../datamodelZriGui/importdialogfixture.h"

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QMessageBox>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using datamodelZri::ZriActivitySectionReader;
using domainActivities::ActivityProject;
using domainActivities::TaskModel;

// The text imports of the native format: nested tasks, CSV from spreadsheet programs and a
// dialog closed during the import.
class TestZriTextImport : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // A forged schedule nests its tasks far deeper than any plan does: the reader refuses the
    // nesting with a parse error instead of running out of stack, and keeps the tasks it read.
    void deeplyNestedTasksAreRefused()
    {
        constexpr int nesting = 200000;
        QByteArray xml = "<objects><activitySection>";
        xml.reserve(nesting * 30);
        for (int i = 0; i < nesting; ++i)
            xml += "<task ID=\"t" + QByteArray::number(i) + "\" name=\"T\">";
        const testSupport::TempFolder folder;
        const QString path = folder.writeFile("deep.tsxml", xml);

        ActivityProject project {nullptr};
        ZriActivitySectionReader reader;
        testSupport::RecordingProgress progress;
        testSupport::ScopedPrompts prompts;
        std::unique_ptr<TaskModel> model(reader.importScheduleFile(path, &project, &progress));
        QVERIFY(model);
        QVERIFY(!reader.readToEnd());
        // The tasks above the refused depth (512 levels) are the schedule read before it.
        const int tasks = model->getRepository()->objectCount();
        QVERIFY2(tasks > 400 && tasks <= 512, qPrintable(QString::number(tasks)));
        QCOMPARE(prompts.askedTitles(), QStringList {QStringLiteral("XML parse error")});
        QVERIFY2(prompts.askedTexts().first().contains(QLatin1String("nested more than 512 levels")),
            qPrintable(prompts.askedTexts().first()));
    }

    // A spreadsheet program saves the list with a byte-order mark and carriage returns; the
    // key column is still found and the values keep no line-end character.
    void csvSavedBySpreadsheetProgramsReads()
    {
        const testSupport::TempFolder folder;
        const QString path = folder.writeFile("excel.csv",
            "\xEF\xBB\xBFzrID;Name;Count\r\nxs:ID;xs:string;xs:int\r\nwall;W\xC3\xA4nde;3\r\n"
            "\r\nslab;Deck;4\r\n");
        datamodelZri::FactoryBase factory;
        datamodelZri::DataZri driver {nullptr};
        basic::ErrorCode result;
        testSupport::ScopedPrompts prompts;
        driver.importFile(result, &factory, path, nullptr);
        const std::unique_ptr<domainGeometry3D::Model> model(factory.model);
        factory.model = nullptr;
        QCOMPARE(result.code, 1);
        QVERIFY(prompts.askedTitles().isEmpty());
        const auto value = [&model](const char* id, const char* name, int dataType) {
            const model::IProperty* property
                = model->getRepository()->getProperty(id, name, dataType);
            return property ? property->getValue() : QVariant();
        };
        QCOMPARE(
            value("wall", "Name", model::DataTypeString), QVariant(QStringLiteral("W\u00e4nde")));
        QCOMPARE(value("slab", "Count", model::DataTypeInt).toInt(), 4);
    }

    // Escape or the window's close button during the import is a Cancel: the import stops and
    // the dialog closes rejected, instead of vanishing while the import runs on.
    void closingTheDialogDuringTheImportAbortsIt()
    {
        testSupport::ScopedPrompts prompts;
        prompts.enqueue(int(QMessageBox::Ok));
        zriGuiTest::ImportDialogFixture<datamodelZriGui::ImportZriDialog, datamodelZri::FactoryBase>
            fixture(testSupport::dataPath(QStringLiteral("formats/zrixml/frame.zrixml")), {});
        QSignalSpy finished(fixture.dialog.get(), &QDialog::finished);
        QMetaObject::invokeMethod(fixture.dialog.get(), "reject", Qt::QueuedConnection);
        fixture.invoke("open");
        QCOMPARE(prompts.askedTexts(), QStringList {QStringLiteral("Import aborted by user.")});
        QVERIFY(!fixture.factory.model);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Rejected));
    }
};

VELMAR_TEST(TestZriTextImport)
#include "tst_zritextimport.moc"
