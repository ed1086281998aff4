/*
 * Checks CSV import through DataZri and CSV export through CsvWriter, down to exact bytes, error
 * texts and progress messages. When reading, a fixture or a file from a temporary folder goes
 * through Import::run, and values are then looked up by object ID, property name and data type.
 * When writing, SourceModel builds a small model and a property provider hands the values to the
 * writer. The round-trip test joins both ways, feeding the values it read back into a second
 * export. A table has a line of names, a line of datatypes and then one record per object, keyed
 * by the column zrID.
 */
#include <datamodelZri/datazri.h>
#include <datamodelZri/factorybase.h>
#include <datamodelZri/zricsv.h>

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>

#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>

#include <model/domainmask.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <modelTestSupport/typeprovider.h>

#include "../../bim/testbimproject.h"
#include "../datamodelZr2/zr2testmodel.h"

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QBuffer>
#include <QFile>
#include <QTextCodec>
#include <QTextStream>
#include <QtTest>

#include <memory>

using datamodelZri::CsvWriter;
using datamodelZri::DataZri;
using datamodelZri::FactoryBase;
using testSupport::RecordingProgress;

namespace {

QString fixture(const QString& name)
{
    return testSupport::dataPath(QStringLiteral("formats/csv/") + name);
}

// A file that cannot be opened gives an empty array, the same as an empty file, so callers must
// check by other means that the file was written.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One CSV import through the driver, with prompts answered by the test.
struct Import
{
    // Takes the model out of the factory whatever the result code is. The factory's pointer is
    // cleared at once, so that the unique_ptr is left as the owner. After a failed import the
    // model may be null, so tests check the code or the pointer before they go on.
    void run(const QString& path)
    {
        driver.importFile(result, &factory, path, &progress);
        model.reset(factory.model);
        factory.model = nullptr;
    }
    // An invalid QVariant stands for both "no model" and "no such property". The data type is part
    // of the lookup, so a value stored under another type is not taken for the expected one.
    QVariant value(const QString& id, const QString& name, int dataType) const
    {
        const model::IProperty* property
            = model ? model->getRepository()->getProperty(id, name, dataType) : nullptr;
        return property ? property->getValue() : QVariant();
    }
    // Unlike value(), this needs a model: call it only after a successful import. It counts the
    // properties stored for one ID, which shows that no extra value slipped in, for instance from
    // the key column.
    int valueCount(const QString& id) const
    {
        QVector<model::IProperty*> values;
        model->getRepository()->getProperties(id, values);
        return values.size();
    }

    // Members are destroyed in reverse order, so the model goes first and the prompts last. The
    // prompts are also in place before the driver is constructed.
    testSupport::ScopedPrompts prompts;
    basic::ErrorCode result;
    FactoryBase factory;
    testSupport::RecordingProgress progress;
    DataZri driver {nullptr};
    std::unique_ptr<domainGeometry3D::Model> model;
};

// Answers the property types and values of a repository, as a model does for its own values.
class RepositoryProvider : public modelTestSupport::TypeProvider
{
public:
    explicit RepositoryProvider(model::Repository* values)
        : m_values(values)
    {
    }
    // The domain argument is ignored: the repository's types are given for whichever domain is
    // asked.
    void getPropertyTypes(int, QHash<QString, model::PropertyTypeKey>& types) override
    {
        m_values->getPropertyTypes(types);
    }
    // Looks the value up by the node's ID alone, so the node may belong to a different model than
    // the repository. The round-trip test relies on this: it walks the source model while the
    // values come from the imported one. A node that is not an Element has no ID to look up and
    // gives null.
    model::IProperty* getProperty(
        model::IContainerObject* node, const QString& name, int dataType, bool, bool*) override
    {
        auto* element = dynamic_cast<model::Element*>(node);
        return element ? m_values->getProperty(element->getID(), name, dataType) : nullptr;
    }

private:
    // Not owned; the repository's model must outlive this provider.
    model::Repository* m_values;
};

// A model with the objects "wall", "slab" and "door" below a container "top"; the values are
// set by each test.
struct SourceModel
{
    // initModel() has to run first, as the container and the objects are created in the factory's
    // current model. The creation order wall, slab, door matters too: the exported rows are
    // expected in that order, not sorted by ID.
    SourceModel()
    {
        factory.initModel();
        auto* top = factory.createContainer(nullptr, "top", "Top", false, {});
        for (const char* id : {"wall", "slab", "door"})
            factory.createGenericObject(top, QString::fromLatin1(id), QString::fromLatin1(id));
        model.reset(factory.model);
        factory.model = nullptr;
    }
    void set(const QString& id, const QString& name, int dataType, const QVariant& value)
    {
        model->getRepository()->setProperty(
            id, model::PropertyType::createTypedProperty(name, dataType, 1, {}, true, value));
    }
    // Exports into memory and leaves the writer's return value in ok, so a test can tell an empty
    // but successful export from a failed one. The prepare callback runs after the providers are
    // set and can therefore change any option, the providers included.
    QByteArray write(const QList<model::IPropertyProvider*>& providers,
        const std::function<void(datamodelZri::ExportOptions&)>& prepare = {})
    {
        CsvWriter writer;
        writer.exportOptions.propertyProviders = providers;
        if (prepare)
            prepare(writer.exportOptions);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QTextStream stream(&buffer);
        // Without a fixed codec the stream would encode by the system locale, and the byte
        // comparisons would depend on the machine.
        stream.setCodec(QTextCodec::codecForName("UTF-8"));
        ok = writer.writeDocument(model.get(), stream, &progress);
        return bytes;
    }

    FactoryBase factory;
    std::unique_ptr<domainGeometry3D::Model> model;
    testSupport::RecordingProgress progress;
    bool ok = false;
};

} // namespace

// Tests with a _data companion run once per row of its table; QFETCH takes the columns by name, so
// those names and types must agree in both methods.
class TestZriCsv : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row; the reset in cleanupTestCase covers what the last
    // one leaves behind.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void readsValuesKeyedByTheKeyColumnWhereverItStands()
    {
        Import import;
        import.run(fixture("csv-movedkey.csv"));
        QCOMPARE(import.result.code, 1);
        QCOMPARE(import.result.text, QStringLiteral("OK"));
        QVERIFY(import.model);
        QCOMPARE(import.value("wall", "Name", model::DataTypeString), QVariant("Wall"));
        QCOMPARE(import.value("wall", "Height", model::DataTypeDouble).toDouble(), 2.5);
        QCOMPARE(import.value("wall", "Count", model::DataTypeInt).toInt(), 3);
        // The line is trimmed; the empty line before it is passed over.
        QCOMPARE(import.value("slab", "Name", model::DataTypeString), QVariant("Slab"));
        QCOMPARE(import.value("slab", "Height", model::DataTypeDouble).toDouble(), 0.25);
        QCOMPARE(import.value("slab", "Count", model::DataTypeInt).toInt(), 0);
        // Name, Height and Count make three: the key column itself is not stored as a property.
        QCOMPARE(import.valueCount("slab"), 3);
        // Values only: nothing below the root container, no warning.
        QCOMPARE(import.model->getRootContainer()->getChildren().size(), 0);
        QCOMPARE(import.prompts.askedTitles(), QStringList());
        const model::MetaData& metaData = import.model->getMetaData();
        QCOMPARE(metaData.getExportFormatName(), QStringLiteral("ZRI CSV"));
        QCOMPARE(metaData.getExportFormatVersion(), QStringLiteral("1.0"));
        QCOMPARE(metaData.getSourceModelID(), QStringLiteral("ZRI CSV Model [csv-movedkey.csv]"));
        QCOMPARE(metaData.getExportFileName(), fixture("csv-movedkey.csv"));
        QCOMPARE(import.progress.messages.first(), QStringLiteral("Reading ZRI CSV file ..."));
        QCOMPARE(import.progress.messages.last(), QStringLiteral("Reading CSV. Ok."));
        QVERIFY(!import.factory.objectProvider());
    }

    // The column "code" is the data type under which the value must be stored, and "encoding"
    // names the codec used to write the file. A number that cannot be read, such as "7m" or "1,5",
    // is expected as a stored zero, not as a missing value.
    void readsCellsByTheirDatatype_data()
    {
        QTest::addColumn<QString>("dataType");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("code");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<QByteArray>("encoding");
        const auto row
            = [](const char* name, const QString& dataType, const QString& cell, int code,
                  const QVariant& expected, const QByteArray& encoding = "UTF-8") {
                  QTest::newRow(name) << dataType << cell << code << expected << encoding;
              };
        row("int", "xs:int", "-42", model::DataTypeInt, -42);
        row("int with letters", "xs:int", "7m", model::DataTypeInt, 0);
        // 5000000000 does not fit into 32 bits; cut to them it would come back as 705032704.
        row("long beyond 32 bits", "xs:long", "5000000000", model::DataTypeLong,
            qlonglong(5000000000));
        row("double", "xs:double", "1e-3", model::DataTypeDouble, 0.001);
        row("double unreadable", "xs:double", "1,5", model::DataTypeDouble, 0.0);
        row("boolean", "xs:boolean", "true", model::DataTypeBoolean, true);
        row("date", "xs:date", "2026-12-18", model::DataTypeDate, QDate(2026, 12, 18));
        row("text UTF-8", "xs:string", QStringLiteral("W\u00e4nde \u20ac"), model::DataTypeString,
            QStringLiteral("W\u00e4nde \u20ac"));
        row("text Windows-1252", "xs:string", QStringLiteral("W\u00e4nde \u20ac"),
            model::DataTypeString, QStringLiteral("W\u00e4nde \u20ac"), "Windows-1252");
        row("text UTF-16 with byte-order mark", "xs:string", QStringLiteral("W\u00e4nde \u20ac"),
            model::DataTypeString, QStringLiteral("W\u00e4nde \u20ac"), "UTF-16");
    }
    void readsCellsByTheirDatatype()
    {
        QFETCH(QString, dataType);
        QFETCH(QString, cell);
        QFETCH(int, code);
        QFETCH(QVariant, expected);
        QFETCH(QByteArray, encoding);
        const testSupport::TempFolder folder;
        // For the first row the file reads "zrID;V", "xs:ID;xs:int", "wall;-42". Both placeholders
        // are filled by one arg() call, so a percent sign in a datatype could not be mistaken for
        // the second one.
        const QString path = folder.writeFile("values.csv",
            QTextCodec::codecForName(encoding)->fromUnicode(
                QStringLiteral("zrID;V\nxs:ID;%1\nwall;%2\n").arg(dataType, cell)));
        Import import;
        import.run(path);
        QCOMPARE(import.result.code, 1);
        const QVariant value = import.value("wall", "V", code);
        // Needed before the comparisons: an invalid QVariant converts to 0, so the rows that
        // expect zero would also pass if no value had been stored.
        QVERIFY2(value.isValid(), "no value");
        // Numbers are compared after conversion, so the QVariant may hold another numeric type
        // than the expected one. Text, dates and booleans are compared as they are.
        if (expected.type() == QVariant::Double)
            QCOMPARE(value.toDouble(), expected.toDouble());
        else if (expected.type() == QVariant::LongLong || expected.type() == QVariant::Int)
            QCOMPARE(value.toLongLong(), expected.toLongLong());
        else
            QCOMPARE(value, expected);
    }

    // A line with the wrong number of cells is dropped as a whole, hence no values for slab and
    // door, while the lines around it are kept. The import still ends with code 1; the errors show
    // up as one progress message and one prompt per line.
    void reportsEachLineWithAWrongCellCountAndReadsOn()
    {
        Import import;
        import.run(fixture("csv-cellcount.csv"));
        QCOMPARE(import.result.code, 1);
        QVERIFY(import.progress.messages.contains("Error reading line 2."));
        QVERIFY(import.progress.messages.contains("Error reading line 3."));
        QCOMPARE(import.prompts.askedTitles(), QStringList({"Error", "Error"}));
        QCOMPARE(import.prompts.askedTexts().at(0),
            QStringLiteral("Error reading file [csv-cellcount.csv].\nNumber of columns in line 2 "
                           "does not match number of columns in second line (datatypes)."));
        QCOMPARE(import.valueCount("slab"), 0);
        QCOMPARE(import.valueCount("door"), 0);
        QCOMPARE(import.value("wall", "Name", model::DataTypeString), QVariant("Wall"));
        QCOMPARE(import.value("roof", "Height", model::DataTypeDouble).toDouble(), 7.0);
    }

    // An empty cell leaves the property unset, in contrast to an unreadable number, which is
    // stored as zero. That is why wall and slab end up with one value each, and not the same one.
    void passesOverColumnsWithoutDatatypeAndEmptyCells()
    {
        Import import;
        import.run(fixture("csv-emptydatatype.csv"));
        QCOMPARE(import.result.code, 1);
        QCOMPARE(import.valueCount("wall"), 1);
        QCOMPARE(import.value("wall", "Name", model::DataTypeString), QVariant("Wall"));
        QCOMPARE(import.valueCount("slab"), 1);
        QCOMPARE(import.value("slab", "Height", model::DataTypeDouble).toDouble(), 0.3);
    }

    // Here each record has as many cells as the datatype line, or ends too early to be split, so
    // the plain cell count check does not explain the outcome. "values" is the number of
    // properties in the whole repository.
    void reportsLinesWhoseHeaderCellsAreMissing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("values");
        // The key column stands beyond the datatype cells: no line has a key.
        QTest::newRow("key beyond datatypes") << QByteArray("Name;zrID\nxs:string\nWall\n")
                                              << "Line 1 has no cell in the column 'zrID'." << 0;
        // A datatype without a name names no property; the other columns are read.
        QTest::newRow("column without name")
            << QByteArray("zrID;Name\nxs:ID;xs:string;xs:int\nwall;Wall;3\n") << QString() << 1;
        QTest::newRow("unclosed quote") << QByteArray("zrID;Name\nxs:ID;xs:string\nwall;\"Wall\n")
                                        << "Line 1 ends inside a quoted value." << 0;
    }
    void reportsLinesWhoseHeaderCellsAreMissing()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QFETCH(int, values);
        const testSupport::TempFolder folder;
        const QString path = folder.writeFile("short.csv", content);
        Import import;
        import.run(path);
        QCOMPARE(import.result.code, 1);
        QCOMPARE(import.model->getRepository()->propertyCount(), values);
        // An empty reason means that no prompt may appear at all; otherwise exactly one is
        // expected, with the file name in front of the reason.
        if (reason.isEmpty()) {
            QCOMPARE(import.prompts.askedTexts(), QStringList());
        } else {
            QCOMPARE(import.prompts.askedTexts(),
                QStringList(QStringLiteral("Error reading file [short.csv].\n") + reason));
        }
    }

    // The key name must match exactly: neither a leading blank nor lower case is forgiven. The row
    // with header lines only marks the other side, as a table without records is a valid import
    // that gives an empty model.
    void failsWithoutAKeyColumnOrFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("blank before the key name")
            << QByteArray(" zrID;Name\nxs:ID;xs:string\nwall;Wall\n") << -1
            << "No column 'zrID' found.";
        QTest::newRow("key in lower case")
            << QByteArray("zrid;Name\nxs:ID;xs:string\n") << -1 << "No column 'zrID' found.";
        QTest::newRow("header lines only")
            << QByteArray("zrID;Name\nxs:ID;xs:string\n") << 1 << "OK";
        QTest::newRow("missing file") << QByteArray() << -1 << "File [%1] does not exist.";
    }
    void failsWithoutAKeyColumnOrFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, code);
        QFETCH(QString, text);
        const testSupport::TempFolder folder;
        // Empty content stands for "do not create the file", so this table cannot describe an
        // existing file of zero bytes.
        const QString path = content.isEmpty() ? folder.filePath("list.csv")
                                               : folder.writeFile("list.csv", content);
        Import import;
        import.run(path);
        QCOMPARE(import.result.code, code);
        // The path fills %1 in the missing-file text; texts without the placeholder pass through
        // arg() unchanged.
        QCOMPARE(import.result.text, text.arg(path));
        QCOMPARE(bool(import.model), code == 1);
        if (code == 1)
            QCOMPARE(import.model->getRepository()->propertyCount(), 0);
    }

    // Cells holding a semicolon, a line break or a quote are quoted, with inner quotes doubled. In
    // a column name the semicolon is removed instead, so "Co;unt" becomes "P_Count". The prefix is
    // put before property names but not before zrID, and a property that an object lacks leaves
    // its cell empty.
    void writesTheTableWithQuotedCells()
    {
        SourceModel source;
        source.set("wall", "Name", model::DataTypeString, "Wall; outer");
        source.set("wall", "Height", model::DataTypeDouble, 2.5);
        source.set("slab", "Name", model::DataTypeString, "Line one\nline \"two\"");
        source.set("slab", "Co;unt", model::DataTypeInt, 4);
        RepositoryProvider values(source.model->getRepository());
        const QByteArray bytes = source.write({&values},
            [](datamodelZri::ExportOptions& options) { options.columnNamePrefix = "P_"; });
        QVERIFY(source.ok);
        // Columns in key-text order; the door has no value and gets no row.
        QCOMPARE(bytes,
            QByteArray("zrID;P_Count;P_Height;P_Name\n"
                       "xs:ID;xs:int;xs:double;xs:string\n"
                       "wall;;2.5;\"Wall; outer\"\n"
                       "slab;4;;\"Line one\nline \"\"two\"\"\"\n"));
        QCOMPARE(source.progress.messages,
            QStringList({"Writing properties ...", "- Writing property types ...",
                "- Writing values ..."}));
        QCOMPARE(source.progress.fractions.last(), 1.0);
    }

    // The order of the providers decides the order of the columns, and inheritedValues turns it
    // round: with providers A and B the header is B;A without it and A;B with it. The expected
    // bytes end after the two header lines, so objects without values get no row here either.
    void ordersTheColumnsOfSeveralProviders_data()
    {
        QTest::addColumn<bool>("inherited");
        QTest::addColumn<QByteArray>("header");
        QTest::newRow("last provider first") << false << QByteArray("zrID;B;A\n");
        QTest::newRow("inherited values") << true << QByteArray("zrID;A;B\n");
    }
    void ordersTheColumnsOfSeveralProviders()
    {
        QFETCH(bool, inherited);
        QFETCH(QByteArray, header);
        SourceModel source;
        modelTestSupport::TypeProvider first({model::PropertyTypeKey("A", model::DataTypeString)});
        modelTestSupport::TypeProvider second({model::PropertyTypeKey("B", model::DataTypeString)});
        const QByteArray bytes
            = source.write({&first, &second}, [inherited](datamodelZri::ExportOptions& options) {
                  options.inheritedValues = inherited;
              });
        QCOMPARE(bytes, header + "xs:ID;xs:string;xs:string\n");
    }

    // Uses a whole project as provider, so that formulas are evaluated and the project's choice of
    // active property types applies. The text "=1+1" is stored in the model but must be exported
    // as 2.
    void projectValuesWithoutInactiveTypes()
    {
        bimTestSupport::TestBimProject project;
        domainGeometry3D::Project* geometry = project.getDomainGeometry()->getProject();
        domainGeometry3D::Model* model
            = project.getDomainGeometry()->createModel("M", true, QString(), QString());
        auto* top = dynamic_cast<model::IContainer*>(model->getRootContainer()->childAt(0));
        model->getRepository()->addObject(
            new domainGeometry3D::GenericElement(top, "wall", "Wall"));
        for (const auto& value : {qMakePair(QStringLiteral("Note"), QVariant("=1+1")),
                 qMakePair(QStringLiteral("Kind"), QVariant("outer"))}) {
            model->getRepository()->setProperty("wall",
                model::PropertyType::createTypedProperty(
                    value.first, model::DataTypeString, 1, {}, true, value.second));
        }
        CsvWriter writer;
        writer.exportOptions.propertyProviders = {geometry};
        writer.exportOptions.activePropertyTypesOnly = true;
        // The same writer is used for both exports, into a fresh string each time, so a change to
        // the active types between the calls must show in the second result.
        const auto write = [&writer, model]() {
            QString text;
            QTextStream stream(&text);
            writer.writeDocument(model, stream, nullptr);
            return text;
        };
        // The project gives the values, formulas evaluated.
        geometry->getPropertyTypeModel()->setActive("Kind##xs:string", false);
        const QStringList lines = write().split(QLatin1Char('\n'));
        const QStringList names = lines.value(0).split(QLatin1Char(';'));
        QVERIFY(!names.contains("Kind"));
        // The project may bring columns of its own, so the position is looked up and not assumed.
        // Index 0 is the key column and -1 means not found; both fail the check below.
        const int note = names.indexOf("Note");
        QVERIFY(note > 0);
        QCOMPARE(lines.value(1).split(QLatin1Char(';')).value(note), QStringLiteral("xs:string"));
        // Splitting at each semicolon is enough here because none of the values set above contains
        // one.
        const QStringList wall = lines.filter(QRegularExpression("^wall;"));
        QCOMPARE(wall.size(), 1);
        QCOMPARE(wall.at(0).split(QLatin1Char(';')).value(note), QStringLiteral("2"));

        // With every type inactive only the two header lines are left.
        QHash<QString, model::PropertyTypeKey> types;
        geometry->getPropertyTypes(model::DomainGeometry, types);
        for (const QString& keyText : types.keys())
            geometry->getPropertyTypeModel()->setActive(keyText, false);
        QCOMPARE(write(), QStringLiteral("zrID\nxs:ID\n"));

        // The flag is set before clear() so that it is in force while the documents are removed.
        // The geometry and model pointers are not used after this.
        project.deletesDocuments = true;
        project.getDocumentModel()->clear();
    }

    // Without providers not even the header lines are written, yet the export counts as a success.
    // It stops after the first progress message, before property types or values are announced.
    void writesNothingWithoutProviders()
    {
        SourceModel source;
        source.set("wall", "Name", model::DataTypeString, "Wall");
        QCOMPARE(source.write({}), QByteArray());
        QVERIFY(source.ok);
        QCOMPARE(source.progress.messages, QStringList("Writing properties ..."));
    }

    // Covers two kinds of failure: a stream whose device takes no bytes, and a path that cannot be
    // opened. The first must come back as false, the second as an error code whose text names the
    // path.
    void reportsAFailedWrite()
    {
        SourceModel source;
        source.set("wall", "Name", model::DataTypeString, "Wall");
        RepositoryProvider values(source.model->getRepository());
        CsvWriter writer;
        writer.exportOptions.propertyProviders = {&values};

        QByteArray bytes;
        QBuffer readOnly(&bytes);
        readOnly.open(QIODevice::ReadOnly);
        QTextStream stream(&readOnly);
        QVERIFY(!writer.writeDocument(source.model.get(), stream, nullptr));

        const testSupport::TempFolder folder;
        // The folder "missing" is never created, and the writer is not expected to create it, so
        // no file may exist afterwards.
        const QString path = folder.filePath("missing/list.csv");
        const basic::ErrorCode written = writer.writeFile(source.model.get(), path, nullptr);
        QCOMPARE(written.code, -1);
        QVERIFY(written.text.contains(path));
        QVERIFY(!QFile::exists(path));
    }

    // The bytes are the contract: the second export, from the values read back, is the first.
    void roundTripGivesTheSameBytes()
    {
        // The values are picked to be easily damaged: outer blanks, quotes and a CR LF inside a
        // cell, a number beyond 32 bits and a negative one. The sum 0.1 + 0.2 is
        // 0.30000000000000004 as a double; written with fewer digits, as 0.3, it would read back
        // as a different number.
        SourceModel source;
        source.set("wall", "Name", model::DataTypeString, "  Wall; \"outer\"\r\nsecond line ");
        source.set("wall", "Height", model::DataTypeDouble, 0.1 + 0.2);
        source.set("wall", "Length", model::DataTypeLong, qlonglong(5000000000));
        source.set("slab", "Loaded", model::DataTypeBoolean, true);
        source.set("slab", "Built", model::DataTypeDate, QDate(2026, 12, 18));
        source.set("slab", "Count", model::DataTypeInt, -3);
        source.set("door", "Name", model::DataTypeString, "x");
        RepositoryProvider original(source.model->getRepository());
        const testSupport::TempFolder folder;
        const QString path = folder.filePath("roundtrip.csv");
        CsvWriter writer;
        writer.exportOptions.propertyProviders = {&original};
        QCOMPARE(writer.writeFile(source.model.get(), path, nullptr).code, 1);
        // Kept in memory because the second export overwrites the same file.
        const QByteArray first = readBytes(path);

        Import import;
        import.run(path);
        QCOMPARE(import.result.code, 1);
        QCOMPARE(import.value("wall", "Name", model::DataTypeString),
            QVariant("  Wall; \"outer\"\r\nsecond line "));
        QCOMPARE(import.value("wall", "Height", model::DataTypeDouble).toDouble(), 0.1 + 0.2);
        QCOMPARE(import.value("wall", "Length", model::DataTypeLong).toLongLong(),
            qlonglong(5000000000));

        // The import gives values but no objects, so the source model still supplies the rows and
        // their order while the imported repository supplies the values. Boolean, date and integer
        // are not compared one by one; a change in them would show in the bytes.
        RepositoryProvider readBack(import.model->getRepository());
        writer.exportOptions.propertyProviders = {&readBack};
        QCOMPARE(writer.writeFile(source.model.get(), path, nullptr).code, 1);
        QCOMPARE(readBytes(path), first);
    }
};

// The .moc file is included at the end because the Q_OBJECT class is defined in this source file
// and not in a header.
VELMAR_TEST(TestZriCsv)
#include "tst_zricsv.moc"
