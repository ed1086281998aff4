#include <datamodelREB/datareb.h>
#include <datamodelREB/factory.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/surface.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QTemporaryDir>
#include <QtTest>

using datamodelREB::DataREB;

namespace {

class RecordingProgress : public basic::IProgress
{
public:
    void setProgress(double) override { }
    void message(const QString& text) override { messages.append(text); }
    void error(const QString& text) override { errors.append(text); }
    QStringList messages;
    QStringList errors;
};

// A point record: number in columns 3-9, coordinates in millimetres from column 11.
QString pointRecord(const QString& number, int x, int y, int z)
{
    return QStringLiteral("45%1 %2%3%4").arg(number, 7).arg(x, 10).arg(y, 10).arg(z, 10);
}

QString corner(const QString& number)
{
    return QStringLiteral("   %1").arg(number, 7);
}

} // namespace

class TestDataREB : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString writeFile(const QString& name, const QStringList& lines)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        const QByteArray bytes = lines.join(QLatin1Char('\n')).toLatin1() + '\n';
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QString();
        return path;
    }

    // Each factory leaves its model to the caller.
    struct OwnedFactory : datamodelREB::Factory
    {
        ~OwnedFactory() override { deleteModel(); }
    };

    QList<model::Element*> elementsOf(datamodelREB::Factory& factory)
    {
        QList<model::Element*> elements;
        for (model::Element* element : factory.model->getRepository()->getObjects())
            if (dynamic_cast<domainGeometry3D::Surface*>(element)
                || dynamic_cast<domainGeometry3D::ObjectLines*>(element)
                || dynamic_cast<domainGeometry3D::ObjectPoint*>(element))
                elements.append(element);
        return elements;
    }

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void pointFileGivesPointsInMetres()
    {
        const QString second = QStringLiteral("  %1 %2%3%4")
                                   .arg(QStringLiteral("2"), 7)
                                   .arg(4000, 10)
                                   .arg(5000, 10)
                                   .arg(6000, 10);
        const QString path = writeFile(QStringLiteral("site.d45"),
            {pointRecord(QStringLiteral("1"), 1500, 2000, -250) + second,
                pointRecord(QStringLiteral("3"), 12, 0, 0) + second.left(39),
                pointRecord(QStringLiteral("4"), 1, 1, 1).left(39),
                pointRecord(QStringLiteral("3"), 7000, 0, 0)});
        OwnedFactory factory;
        DataREB reader;
        QCOMPARE(reader.importFile(&factory, path, nullptr), 1);
        QCOMPARE(reader.points().keys(), QStringList({"1", "2", "3"}));
        QCOMPARE(reader.points().value("1").x, 1.5);
        QCOMPARE(reader.points().value("1").z, -0.25);
        QCOMPARE(reader.points().value("2").y, 5.0);
        QCOMPARE(reader.points().value("3").x, 7.0);
        QStringList ids;
        for (model::Element* element : elementsOf(factory)) {
            QVERIFY(dynamic_cast<domainGeometry3D::ObjectPoint*>(element));
            ids.append(element->getID());
        }
        QCOMPARE(ids, QStringList({" 0000001", " 0000002", " 0000003"}));
    }

    void trianglesAndLinesUseThePointFile()
    {
        const QString points = writeFile(QStringLiteral("pts.d45"),
            {pointRecord("1", 0, 0, 0), pointRecord("2", 1000, 0, 0), pointRecord("3", 0, 1000, 0),
                pointRecord("4", 1000, 1000, 0)});
        const QString triangles = writeFile(QStringLiteral("dgm.d58"),
            {QStringLiteral("58     1            ") + corner("1") + corner("2") + corner("3")
                    + corner("4"),
                QStringLiteral("58     2            ") + corner("9") + corner("2") + corner("3")
                    + corner("4")});
        OwnedFactory factory;
        factory.options.pointFile = points;
        RecordingProgress progress;
        DataREB reader;
        QCOMPARE(reader.importFile(&factory, triangles, &progress), 1);
        QVERIFY(progress.messages.contains(QStringLiteral("2 triangles read.")));
        const QList<model::Element*> elements = elementsOf(factory);
        QCOMPARE(elements.size(), 2);
        QCOMPARE(elements.at(0)->getID(), QStringLiteral("::MESH1"));
        QCOMPARE(dynamic_cast<domainGeometry3D::Surface*>(elements.at(0))->getTriangleCount(), 2);
        // Corner 1 is unknown: only the second triangle of the record remains.
        QCOMPARE(dynamic_cast<domainGeometry3D::Surface*>(elements.at(1))->getTriangleCount(), 1);

        const QString lines = writeFile(QStringLiteral("axis.d49"),
            {QStringLiteral("49     5    ") + QStringLiteral(" %1").arg("1", 7) + corner("2")
                + QString(10, QLatin1Char(' ')) + corner("3") + corner("4")});
        OwnedFactory lineFactory;
        lineFactory.options.pointFile = points;
        DataREB lineReader;
        QCOMPARE(lineReader.importFile(&lineFactory, lines, nullptr), 1);
        const QList<model::Element*> lineElements = elementsOf(lineFactory);
        QCOMPARE(lineElements.size(), 1);
        QCOMPARE(lineElements.at(0)->getID(), QStringLiteral("::LINES5"));
    }

    // Without its point file a triangle import has nothing to build and must say so.
    void missingPointFileFailsWithItsMessage()
    {
        const QString triangles = writeFile(QStringLiteral("alone.d58"),
            {QStringLiteral("58     1            ") + corner("1") + corner("2") + corner("3")});
        OwnedFactory factory;
        factory.options.pointFile = m_dir.filePath(QStringLiteral("missing.d45"));
        RecordingProgress progress;
        DataREB reader;
        QVERIFY(reader.importFile(&factory, triangles, &progress) < 0);
        QCOMPARE(progress.errors, QStringList({QStringLiteral("Cannot open file for reading")}));
    }

    void suffixChoosesTheReader()
    {
        const QString points = writeFile(QStringLiteral("a.D45"), {pointRecord("1", 0, 0, 0)});
        const QString other = writeFile(QStringLiteral("a.d46"), {pointRecord("1", 0, 0, 0)});
        OwnedFactory factory;
        DataREB reader;
        QCOMPARE(reader.importFile(&factory, points, nullptr), 1);
        OwnedFactory otherFactory;
        DataREB otherReader;
        QCOMPARE(otherReader.importFile(&otherFactory, other, nullptr), -2);
        DataREB missing;
        OwnedFactory missingFactory;
        QCOMPARE(missing.importFile(&missingFactory, m_dir.filePath("none.d45"), nullptr), -1);
        QVERIFY(!missingFactory.model);
    }

    void materialsAreMadeOnce()
    {
        OwnedFactory factory;
        factory.initModel(QStringLiteral("m"));
        domainGeometry3D::Material* surface = factory.getMaterialSurface();
        QCOMPARE(factory.getMaterialSurface(), surface);
        QVERIFY(factory.getMaterialLines() != surface);
        QCOMPARE(surface->getName(), QStringLiteral("mat-REB-surface"));
    }
};

VELMAR_TEST(TestDataREB)
#include "tst_datareb.moc"
