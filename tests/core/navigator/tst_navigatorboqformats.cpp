/*
 * Checks that bill-of-quantities and terrain files become documents of a navigator project once
 * connectBoqFormats has been called on it. A test builds a BoqProject, writes its input into that
 * fixture's temporary folder, calls addDocuments and reads back the document list, the progress
 * messages or the change records. Interactive runs must queue their dialog answers before
 * addDocuments, because the scripted prompts are used up while that call runs. GAEB input is
 * copied from the test data folder, whereas the REB pair is composed in code.
 */
#include <navigator/boqformats.h>
#include <navigator/navigatorproject.h>

#include <domainBim/document.h>
#include <domainBim/documentmodel.h>

#include <domainWorkScope/workscopeitem.h>
#include <domainWorkScope/workscopemodel.h>

#include <domainGeometry3D/geometrymodel.h>

#include <model/changerecord.h>
#include <model/property.h>
#include <model/repository.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QFile>
#include <QtTest>

namespace {

// The destructor body runs before any member is destroyed, so the project closes while the
// progress, the prompts and the folder still exist. The folder is declared first and is therefore
// destroyed last.
struct BoqProject
{
    testSupport::TempFolder root;
    velmarCore::NavigatorProject navigator;
    testSupport::RecordingProgress progress;
    testSupport::ScopedPrompts prompts;

    BoqProject()
    {
        velmarCore::connectBoqFormats(navigator);
        navigator.setProgress(&progress);
    }
    ~BoqProject()
    {
        // The progress is detached after the close, so that whatever the close reports still has a
        // live receiver.
        navigator.closeProject(false);
        navigator.removeProgress(&progress);
    }
    QList<domainBim::Document*> documents() const
    {
        return navigator.getDocumentModel()->getDocuments();
    }
    QStringList changeTexts() const
    {
        QStringList texts;
        for (const model::ChangeRecord& record : navigator.getChangeRecords())
            texts << record.getText();
        return texts;
    }
};

// A sample that cannot be opened gives an empty array and no failure here; the caller would then
// write an empty file and fail at a later check.
QByteArray sample(const QString& name)
{
    QFile file(testSupport::dataPath(QStringLiteral("formats/gaeb/samples/") + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A point record: number in columns 3-9, coordinates in millimetres from column 11.
QByteArray pointRecord(int number, int x, int y)
{
    // The widths produce the columns: "45" fills 1-2, the number 3-9, a blank 10, x 11-20, y 21-30
    // and a zero height 31-40. Number 2 with x 1000 is padded on the left to seven and ten
    // characters.
    return QStringLiteral("45%1 %2%3%4\n")
        .arg(number, 7)
        .arg(x, 10)
        .arg(y, 10)
        .arg(0, 10)
        .toLatin1();
}

} // namespace

// GAEB and REB files added to the project through the formats the program connects: the bill
// or the geometry model joins with its document, in a batch run and through the dialogs.
class TestNavigatorBoqFormats : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this after each data row too, so no row sees the singletons of the one before.
    void cleanup() { testSupport::resetSingletons(); }

    // Every phase of the sample files, the invoice phase X89 among them, adds its bill: the
    // items with their quantities as "Quantity" values (an invoice bills its quantities, which
    // are not the bill's own).
    void gaebSamplesJoinTheProject_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("quantified");
        QTest::newRow("GAEB 90 D83") << "Sample-2024-06-30_Result.d83" << true;
        QTest::newRow("X84 bid") << "realistic_3.3.x84" << true;
        QTest::newRow("X86 contract") << "contract_3.3.x86" << true;
        QTest::newRow("X89 invoice") << "invoice_3.3.x89" << false;
    }
    void gaebSamplesJoinTheProject()
    {
        QFETCH(QString, name);
        QFETCH(bool, quantified);
        BoqProject project;
        const QString path = project.root.writeFile(name, sample(name));
        project.navigator.addDocuments({path}, false, domainBim::ImportOptions());

        // This check comes first because first() below needs a list that is not empty; a failed
        // QCOMPARE leaves the function.
        QCOMPARE(project.documents().size(), 1);
        auto* bill
            = dynamic_cast<domainWorkScope::WorkScopeModel*>(project.documents().first()->model);
        QVERIFY(bill);
        int items = 0;
        int quantities = 0;
        for (model::Element* element : bill->getRepository()->getObjects()) {
            auto* item = dynamic_cast<domainWorkScope::WorkScopeItem*>(element);
            // Elements of another type or kind are passed over, so the count can be compared with
            // the number of items in the progress line.
            if (!item || item->getKind() != domainWorkScope::WorkScopeItem::Item)
                continue;
            ++items;
            // An item adds at most 1, whatever the quantity's value; the lookup returns null when
            // the item has no such double property.
            quantities += bill->getRepository()->getProperty(
                              item->getID(), QStringLiteral("Quantity"), model::DataTypeDouble)
                ? 1
                : 0;
        }
        QVERIFY(items > 1);
        // Compares only whether some item has a quantity, not how many do: 0 fits the invoice row,
        // 1 or more the others.
        QCOMPARE(quantities > 0, quantified);
        // The add names the bill and its items.
        const QString line = QStringLiteral("Bill of quantities imported: %1, %2 items.")
                                 .arg(bill->getName())
                                 .arg(items);
        // The line must match exactly, name and count included; on failure all messages are
        // printed.
        QVERIFY2(project.progress.messages.contains(line),
            qPrintable(project.progress.messages.join(QLatin1Char('\n'))));
        QVERIFY(!project.progress.messages.contains(QStringLiteral("Model imported.")));
        // Comparing the whole list also proves that one add leaves one change record.
        QCOMPARE(project.changeTexts(),
            QStringList({QStringLiteral("Bill of Quantity added: [%1]").arg(path)}));
    }

    // An interactive add runs the format's dialog, which reads the file when Open is pressed.
    void interactiveAddRunsTheDialog_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::newRow("GAEB") << "contract_3.3.x86"
                              << "Import GAEB file";
        QTest::newRow("REB") << "terrain.d58"
                             << "Import REB-DA file";
    }
    void interactiveAddRunsTheDialog()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        BoqProject project;
        QString path;
        if (name.endsWith(QLatin1String("d58"))) {
            // The d58 record names its corners by point number only, so the points go into a d45
            // file of the same base name beside it. Points 1, 2 and 3 form a right triangle with
            // legs of 1000 mm. Only the d58 file is added to the project.
            project.root.writeFile(QStringLiteral("terrain.d45"),
                pointRecord(1, 0, 0) + pointRecord(2, 1000, 0) + pointRecord(3, 0, 1000));
            path = project.root.writeFile(name,
                QStringLiteral("58     1               %1   %2   %3\n")
                    .arg(QStringLiteral("1"), 7)
                    .arg(QStringLiteral("2"), 7)
                    .arg(QStringLiteral("3"), 7)
                    .toLatin1());
        } else {
            path = project.root.writeFile(name, sample(name));
        }
        project.prompts.enqueue(QVariantMap {{QStringLiteral("pushButtonOpen"), true}});
        project.navigator.addDocuments({path}, true, domainBim::ImportOptions());

        QCOMPARE(project.prompts.askedTitles(), QStringList({title}));
        QCOMPARE(project.documents().size(), 1);
        QVERIFY(project.documents().first()->model);
    }

    // A dialog closed without an import adds nothing.
    void rejectedDialogAddsNothing()
    {
        BoqProject project;
        const QString path = project.root.writeFile(
            QStringLiteral("contract_3.3.x86"), sample(QStringLiteral("contract_3.3.x86")));
        // The answer false stands for the cancelled dialog.
        project.prompts.enqueue(false);
        project.navigator.addDocuments({path}, true, domainBim::ImportOptions());

        QCOMPARE(project.documents().size(), 0);
        // A refused add still leaves a change record, with a text of its own.
        QCOMPARE(project.changeTexts(),
            QStringList({QStringLiteral("Bill of Quantity [%1] could not be added").arg(path)}));
    }
};

VELMAR_TEST(TestNavigatorBoqFormats)
#include "tst_navigatorboqformats.moc"
