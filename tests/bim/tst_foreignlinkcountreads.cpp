#include "testbimproject.h"

#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/surface.h>

#include <model/domainmask.h>
#include <model/objectlinks.h>
#include <model/project.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

namespace {

// A geometry model of two surfaces: `element`, whose values are read, and `linking`, an object
// that the projects may link to it.
class LinkedElement
{
public:
    LinkedElement()
    {
        project.deletesDocuments = true;
        model = project.getDomainGeometry()->createModel(
            QStringLiteral("M"), true, QString(), QStringLiteral("top"));
        domainGeometry3D::GeometricContainer* top = model->getContainers().first();
        element = new domainGeometry3D::Surface(top, QStringLiteral("element"), QString());
        model->getRepository()->addObject(element);
        linking = new domainGeometry3D::Surface(top, QStringLiteral("linking"), QString());
        model->getRepository()->addObject(linking);
    }
    ~LinkedElement() { project.getDocumentModel()->clear(); }

    // The projects of other domains that the geometry project reads, and their keys with a
    // prepared read.
    QList<model::IProject*> projects()
    {
        QList<model::IProject*> found;
        for (model::IPropertyProvider* provider :
            project.getDomainGeometry()->getProject()->getPropertyProviders()) {
            if (auto* other = dynamic_cast<model::IProject*>(provider))
                found.append(other);
        }
        return found;
    }

    static QList<model::PropertyTypeKey> keysOf(model::IProject* other)
    {
        QHash<QString, model::PropertyTypeKey> types;
        other->getPropertyTypes(model::DomainGeometry, types);
        QStringList texts = types.keys();
        texts.sort();
        QList<model::PropertyTypeKey> keys;
        for (const QString& text : qAsConst(texts))
            keys.append(types.value(text));
        return keys;
    }

    // The prepared keys of the project whose prepared read differs from a single read; with
    // the number of prepared keys and of prepared link counts.
    QStringList compare(model::IProject* other, int& prepared, int& counts)
    {
        const QList<model::PropertyTypeKey> keys = keysOf(other);
        QVector<int> handles;
        other->prepareValueReads(keys, handles);
        QStringList differences;
        prepared = 0;
        counts = 0;
        for (int i = 0; i < keys.size(); ++i) {
            if (handles.value(i, -1) < 0)
                continue;
            ++prepared;
            counts += keys.at(i).getName().startsWith(QLatin1String("zrCountLinked")) ? 1 : 0;
            QVariant read;
            other->readPreparedValues(element, &handles[i], 1, &read);
            const model::IProperty* single = other->getProperty(
                element, keys.at(i).getName(), keys.at(i).getDataType(), false, nullptr);
            const QVariant expected = single ? single->getValue() : QVariant();
            if (read != expected || read.userType() != expected.userType())
                differences.append(
                    QStringLiteral("%1: %2 against %3")
                        .arg(keys.at(i).toString(), read.toString(), expected.toString()));
        }
        return differences;
    }

    bimTestSupport::TestBimProject project;
    domainGeometry3D::Model* model = nullptr;
    domainGeometry3D::Surface* element = nullptr;
    domainGeometry3D::Surface* linking = nullptr;
};

} // namespace

class TestForeignLinkCountReads : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    // Each project that counts its objects linking a geometry object reads that count alone,
    // and the schedule, the process components and the documents their other keys too, which
    // they compute nothing of for geometry objects; each with the value of a single read:
    // without links, and with a link that only some of them count (the schedule counts tasks
    // only).
    void preparedReadsAreTheSingleReads()
    {
        LinkedElement fixture;
        const QList<model::IProject*> projects = fixture.projects();
        QVERIFY(projects.size() >= 6);
        int counting = 0;
        int withOthers = 0;
        for (model::IProject* other : projects) {
            int prepared = 0;
            int counts = 0;
            QStringList differences = fixture.compare(other, prepared, counts);
            QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1String("; "))));
            counting += counts;
            withOthers += prepared > counts ? 1 : 0;
            other->getLinkSet()->addLink(
                fixture.linking, fixture.element, QStringLiteral("user"), QDateTime());
            differences = fixture.compare(other, prepared, counts);
            QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1String("; "))));
        }
        QCOMPARE(counting, 6);
        QCOMPARE(withOthers, 3);
    }

    // A project that stores a value of its count's type may give it for a geometry object:
    // the count is then not read alone.
    void storedCountTypeIsAskedAsUsual()
    {
        LinkedElement fixture;
        for (model::IProject* other : fixture.projects()) {
            const QList<model::PropertyTypeKey> keys = LinkedElement::keysOf(other);
            QVector<int> handles;
            other->prepareValueReads(keys, handles);
            const int counted = handles.indexOf(0);
            if (counted < 0)
                continue;
            model::PropertyType* type = model::PropertyType::lookupByKey(keys.at(counted));
            QVERIFY(type);
            other->getRepository()->setProperty(
                fixture.element->getID(), type->createProperty(QVariant(7)));
            other->prepareValueReads(keys, handles);
            QCOMPARE(handles.value(counted), -1);
            const model::IProperty* single = other->getProperty(fixture.element,
                keys.at(counted).getName(), keys.at(counted).getDataType(), false, nullptr);
            QVERIFY(single);
            QCOMPARE(single->getValue().toInt(), 7);
        }
    }
};

VELMAR_TEST(TestForeignLinkCountReads)

#include "tst_foreignlinkcountreads.moc"
