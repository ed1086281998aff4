#include <datamodelZri/zriwriter.h>

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/objecttext.h>
#include <domainGeometry3D/surface.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamWriter>
#include <QtTest>

#include <memory>

using datamodelZri::ExportOptions;
using datamodelZri::ZriWriter;
using domainGeometry3D::GeometricContainer;
using domainGeometry3D::GeometricProxy;
using domainGeometry3D::Material;
using domainGeometry3D::Model;
using domainGeometry3D::ObjectPoint;
using domainGeometry3D::Surface;

namespace {

class RecordedProgress : public basic::IProgress
{
public:
    void setProgress(double) override { }
    void message(const QString& text) override { lines << text; }
    bool isCanceled() const override { return cancel; }

    QStringList lines;
    bool cancel = false;
};

Material* addMaterial(Model& model, const QString& id, const QString& name)
{
    auto* material = new Material(nullptr, id, name);
    model.addMaterial(material);
    return material;
}

// One model with one container holding one surface with a material of the model.
std::unique_ptr<Model> surfaceModel()
{
    auto model = std::make_unique<Model>(QStringLiteral("model-1"));
    model->setName(QStringLiteral("Surface model"));
    model->getMetaData().setSourceModelID(QStringLiteral("source-1"));
    model->getMetaData().setExportCreatedBy(QStringLiteral("tester"));
    model->getMetaData().setSourceApp(QStringLiteral("App"));
    model->getMetaData().setSourceFormat(QStringLiteral("zrixml"));
    model->getMetaData().setExportFormatVersion(QStringLiteral("1.4"));
    model->getMetaData().setSourceFileName(QStringLiteral("wall.zrixml"));
    Material* concrete
        = addMaterial(*model, QStringLiteral("mat-concrete"), QStringLiteral("Concrete"));
    auto* walls = new GeometricContainer(
        model->getRoot(), QStringLiteral("c-walls"), QStringLiteral("Walls"));
    auto* wall = new Surface(walls, QStringLiteral("s-wall"), QStringLiteral("Wall"));
    wall->setMaterial(concrete);
    return model;
}

// Containers, a proxy, a point and a text.
std::unique_ptr<Model> mixedModel()
{
    auto model = std::make_unique<Model>(QStringLiteral("model-2"));
    Material* red = addMaterial(*model, QStringLiteral("mat-red"), QStringLiteral("Red"));
    auto* site = new GeometricContainer(
        model->getRoot(), QStringLiteral("c-site"), QStringLiteral("Site"));
    auto* points
        = new GeometricContainer(site, QStringLiteral("c-points"), QStringLiteral("Points"));
    points->setComposite(true);
    auto* point = new ObjectPoint(points, QStringLiteral("p-1"), QStringLiteral("Survey point"));
    point->setPoint(geometry3D::Point(1.5, -2.25, 3));
    point->setMaterial(red);
    auto* label
        = new domainGeometry3D::ObjectText(site, QStringLiteral("t-1"), QStringLiteral("Label"));
    label->setMaterial(red);
    auto* proxy = new GeometricProxy(site, QStringLiteral("x-1"), QStringLiteral("Point proxy"));
    proxy->setReferencedObject(point);
    return model;
}

// Writes the model document as the callers do: automatic formatting, indentation 2.
QByteArray writeModel(
    ZriWriter& writer, Model* model, basic::IProgress* progress, bool* ok = nullptr)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter xml(&buffer);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    const bool written = writer.writeModel(model, xml, progress);
    if (ok)
        *ok = written;
    return bytes;
}

QByteArray writeProject(ZriWriter& writer, const QList<Model*>& models, bool* ok = nullptr)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter xml(&buffer);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    RecordedProgress progress;
    const bool written = writer.writeProject(models, xml, &progress);
    if (ok)
        *ok = written;
    return bytes;
}

// The written document against its golden file, byte for byte but for the time of writing.
// With VELMAR_UPDATE_GOLDEN=1 the golden file is written instead.
void compareWithGolden(const QByteArray& written, const QString& name)
{
    const QString text = QString::fromUtf8(written).replace(
        QRegularExpression(QStringLiteral(" created=\"[0-9T:-]*\"")),
        QStringLiteral(" created=\"\""));
    const QString path = testSupport::dataPath(QStringLiteral("formats/zrixml/") + name);
    if (qgetenv("VELMAR_UPDATE_GOLDEN") == "1") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return;
    }
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    QCOMPARE(text, QString::fromUtf8(file.readAll()));
}

// The value of the attribute on the first element of the name, or a null text.
QString attribute(const QByteArray& document, const QString& element, const QString& name)
{
    QXmlStreamReader reader(document);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == element)
            return reader.attributes().value(name).toString();
    }
    return QString();
}

} // namespace

class TestZriWriter : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void surfaceModelMatchesGoldenFile()
    {
        auto model = surfaceModel();
        ZriWriter writer(nullptr);
        RecordedProgress progress;
        bool ok = false;
        const QByteArray document = writeModel(writer, model.get(), &progress, &ok);
        QVERIFY(ok);
        QCOMPARE(writer.result().code, 1);
        compareWithGolden(document, QStringLiteral("golden-surface.zrixml"));
    }

    void containersProxyPointAndTextMatchGoldenFile()
    {
        auto model = mixedModel();
        ZriWriter writer(nullptr);
        RecordedProgress progress;
        const QByteArray document = writeModel(writer, model.get(), &progress);
        compareWithGolden(document, QStringLiteral("golden-mixed.zrixml"));
    }

    void projectDocumentWithoutModelsWritesNothing()
    {
        ZriWriter writer(nullptr);
        bool ok = true;
        QVERIFY(writeProject(writer, {}, &ok).isEmpty());
        QVERIFY(!ok);
        QCOMPARE(writer.result().code, 0);
        QCOMPARE(writer.result().text, QStringLiteral("No models"));
    }

    void projectDocumentCarriesTheProjectAttributes()
    {
        auto first = surfaceModel();
        auto second = mixedModel();
        ZriWriter writer(nullptr);
        bool ok = false;
        const QByteArray document = writeProject(writer, {first.get(), second.get()}, &ok);
        QVERIFY(ok);
        QCOMPARE(attribute(document, "objects", "sourceApp"), QStringLiteral("VELMAR QUON"));
        QCOMPARE(attribute(document, "objects", "zriversion"), QStringLiteral("1.4"));
        QVERIFY(attribute(document, "objects", "sourceFormat").isNull());
        QVERIFY(!document.contains("extendedObjectSection version"));
        QCOMPARE(document.count("<rootContainer "), 2);
    }
};

VELMAR_TEST(TestZriWriter)
#include "tst_zriwriter.moc"
