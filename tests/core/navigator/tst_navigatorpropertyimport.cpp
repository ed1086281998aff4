/*
 * Writes small IFC texts to a temporary file, imports their property values onto a navigator with
 * test elements, and checks three things: the result code, the absence of unscripted prompts, and
 * the value found on the object e1. The rows pair each text with its code and fire rating, so a
 * new case is a new row.
 */
#include "testnavigator.h"

#include <domainBim/documentmodel.h>
#include <domainBim/propertylistoptions.h>
#include <domainGeometry3D/geometryproject.h>
#include <model/property.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

namespace {

const QByteArray header = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
                          "FILE_NAME('p.ifc','',(''),(''),'','','');\nFILE_SCHEMA(('IFC4'));\n"
                          "ENDSEC;\nDATA;\n";

// A wall of the GlobalId "e1" with a fire rating.
const QByteArray wall = header
    + "#1=IFCWALL('e1',$,'Wall',$,$,$,$,$,$);\n"
      "#2=IFCPROPERTYSINGLEVALUE('FireRating',$,IFCLABEL('F90'),$);\n"
      "#3=IFCPROPERTYSET('ps',$,'Pset_WallCommon',$,(#2));\n"
      "#4=IFCRELDEFINESBYPROPERTIES('r',$,$,$,(#1),#3);\n"
      "ENDSEC;\nEND-ISO-10303-21;\n";

} // namespace

// The navigator's import of an IFC file's property values onto the open project.
class TestNavigatorPropertyImport : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    void resultOfTheImport_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("fireRating");
        QTest::newRow("complete run") << wall << 1 << "F90";
        QTest::newRow("not an exchange file: the parser's -1")
            << QByteArray("nothing") << -1 << QString();
        // Behind a valid header the statement opens two parentheses and ends before it closes
        // either.
        QTest::newRow("broken statement: the parser's -2 maps to 0")
            << QByteArray(header + "#1=IFCWALL(('e1';\nENDSEC;\nEND-ISO-10303-21;\n") << 0
            << QString();
    }

    void resultOfTheImport()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, expected);
        QFETCH(QString, fireRating);
        testSupport::ScopedPrompts prompts;
        // A run with a code below 1 may ask for a confirmation; the queued Ok answers it, which
        // keeps the count of unexpected prompts at 0.
        if (expected < 1)
            prompts.enqueue(int(QMessageBox::Ok));
        QTemporaryDir dir;
        domainBim::ImportOptionsProperties options;
        options.fileName = dir.filePath(QStringLiteral("p.ifc"));
        QFile file(options.fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing flushes the buffered text; the import opens the file by name and could otherwise
        // find it empty.
        file.close();

        velmarCore::NavigatorProject navigator;
        testSupport::addTestElements(navigator);
        QString log;
        QTextStream stream(&log);
        // No row expects -99, so an import that leaves the result unset fails the comparison.
        int result = -99;
        navigator.importIfcProperties(result, options, nullptr, &stream);
        QCOMPARE(result, expected);
        QCOMPARE(prompts.unexpectedPrompts(), 0);

        domainGeometry3D::Project* geometry = navigator.getDomainGeometry()->getProject();
        // The key joins set and property name with a colon: #4 ties the wall #1 to the set #3,
        // which holds #2 with F90.
        const model::IProperty* value = geometry->getProperty(
            geometry->findObject(QStringLiteral("e1"), nullptr),
            QStringLiteral("Pset_WallCommon:FireRating"), model::DataTypeString, false, nullptr);
        // A missing property counts as an empty string, which is what the two failing rows expect.
        QCOMPARE(value ? value->getValue().toString() : QString(), fireRating);
        navigator.getDocumentModel()->clear();
    }
};

VELMAR_TEST(TestNavigatorPropertyImport)
#include "tst_navigatorpropertyimport.moc"
