#include <domainWorkScope/constructionelement.h>
#include <domainWorkScope/qtoproject.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <basic/errorcode.h>
#include <domainGeometry3D/geometricelement.h>
#include <model/objecthierarchy.h>

#include <QtTest>

using domainQto::ConstructionElement;
using domainQto::QtoProject;

class TestQtoProject : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void constructionStartsEmpty()
    {
        QtoProject project(nullptr, nullptr);
        QCOMPARE(project.getType(), 64);
        QVERIFY(project.getModels().isEmpty());
        QCOMPARE(project.getObjectHierarchy()->rowCount(), 0);
        QVERIFY(!project.getSecondObjectHierarchy());
        QVERIFY(!project.createContainer(nullptr, QStringLiteral("x")));
    }

    void createObjectsFromXmlIsNotImplemented()
    {
        QtoProject project(nullptr, nullptr);
        basic::ErrorCode result(1, QStringLiteral("earlier"));
        project.createObjectsFromXml(result, QString(), nullptr, QStringLiteral("<element/>"));
        QCOMPARE(result.code, 0);
        QCOMPARE(result.text, QStringLiteral("Not implemented"));
    }

    // The glue of the take-off connects these signatures by name.
    void geometrySignalsCarryTheElements()
    {
        QtoProject project(nullptr, nullptr);
        const QMetaObject* meta = project.metaObject();
        for (const char* signature :
            {"sigQtoCreateGeometryForConstructionElements(QSet<const "
             "domainQto::ConstructionElement*>,QSet<const domainGeometry3D::GeometricElement*>,"
             "bool)",
                "sigQtoDeleteGeometryForConstructionElements(QSet<const "
                "domainQto::ConstructionElement*>,QSet<const "
                "domainGeometry3D::GeometricElement*>)",
                "sigQtoDeleteGeometryForAllConstructionElements()"}) {
            QVERIFY2(
                meta->indexOfSignal(QMetaObject::normalizedSignature(signature).constData()) >= 0,
                signature);
        }

        const ConstructionElement element(nullptr, QStringLiteral("qto:1"), QStringLiteral("Wall"),
            QStringLiteral("bk"), QStringLiteral("o"), QStringLiteral("oc"), QStringLiteral("ocbk"),
            QStringLiteral("walls"), true);
        const QSet<const ConstructionElement*> elements {&element};
        QSet<const ConstructionElement*> received;
        bool flag = false;
        int removedAll = 0;
        connect(&project, &QtoProject::sigQtoCreateGeometryForConstructionElements, this,
            [&](QSet<const ConstructionElement*> built,
                QSet<const domainGeometry3D::GeometricElement*>, bool on) {
                received = built;
                flag = on;
            });
        connect(&project, &QtoProject::sigQtoDeleteGeometryForAllConstructionElements, this,
            [&] { ++removedAll; });
        emit project.sigQtoCreateGeometryForConstructionElements(elements, {}, true);
        emit project.sigQtoDeleteGeometryForAllConstructionElements();
        QCOMPARE(received, elements);
        QVERIFY(flag);
        QCOMPARE(removedAll, 1);
    }

    void constructionElementFields()
    {
        model::IContainer parent;
        ConstructionElement element(&parent, QStringLiteral("qto:1"), QStringLiteral("Wall"),
            QStringLiteral("bk"), QStringLiteral("o"), QStringLiteral("oc"), QStringLiteral("ocbk"),
            QStringLiteral("walls"), false);
        QCOMPARE(element.getType(), 64);
        QCOMPARE(parent.childCount(), 1);
        QCOMPARE(element.getBusinessKey(), QStringLiteral("bk"));
        QCOMPARE(element.getOriginId(), QStringLiteral("o"));
        QCOMPARE(element.getOriginCatalogId(), QStringLiteral("oc"));
        QCOMPARE(element.getOriginCatalogBusinessKey(), QStringLiteral("ocbk"));
        QCOMPARE(element.getComponentGroupName(), QStringLiteral("walls"));
        QVERIFY(!element.isDynamic());
        QVERIFY(element.getReferencedObjectId().isEmpty());
        element.setReferencedObjectId(QStringLiteral("qto:2"));
        element.setReferencedModelId(QStringLiteral("qto:2#m"));
        QCOMPARE(element.getReferencedObjectId(), QStringLiteral("qto:2"));
        QCOMPARE(element.getReferencedModelId(), QStringLiteral("qto:2#m"));
        parent.removeChild(&element);
    }
};

VELMAR_TEST(TestQtoProject)
#include "tst_qtoproject.moc"
