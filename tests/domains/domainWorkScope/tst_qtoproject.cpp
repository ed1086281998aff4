/*
 * Exercises the take-off project, its models, their elements and the catalogue identifiers that
 * give models their ids. Two helpers build the data: one fills an identifier, the other puts an
 * element into both the tree and the repository of a model. The later tests add models to a
 * project, name one of them current and follow the links between elements as models are replaced
 * or removed. Catalogues come from a lambda set as the reader, and the answers to questions are
 * queued before the call that asks them. Singletons are reset before every test, so none may count
 * on state left by another.
 */
#include <domainWorkScope/catalogloading.h>
#include <domainWorkScope/constructionelement.h>
#include <domainWorkScope/container.h>
#include <domainWorkScope/qtomodel.h>
#include <domainWorkScope/qtoproject.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <basic/errorcode.h>
#include <db/connectiondata.h>
#include <domainGeometry3D/geometricelement.h>
#include <model/objecthierarchy.h>

#include <QMessageBox>
#include <QtTest>

using domainQto::ConstructionElement;
using domainQto::QtoModel;
using domainQto::QtoProject;
using domainQto::QuilletCatalogIdentifier;

namespace {

// Only the key and the type vary, so identifiers of one type differ just in the last part of their
// model id: key "a" with type 2 gives "qto:2#lic#org#a".
QuilletCatalogIdentifier catalog(const QString& key, int type)
{
    QuilletCatalogIdentifier identifier;
    identifier.catalogBusinessKey = key;
    identifier.licenseeBusinessKey = QStringLiteral("lic");
    identifier.organizationBusinessKey = QStringLiteral("org");
    identifier.name = QStringLiteral("Catalogue ") + key;
    identifier.type = type;
    return identifier;
}

// The id serves as the name too. The constructor hangs the element below the root item, but the
// repository has to be told separately; an element that is to be deleted must therefore be taken
// out of both.
ConstructionElement* addElement(QtoModel& model, const QString& id, const QString& reference)
{
    auto* element = new ConstructionElement(
        model.getRootItem(), id, id, QString(), QString(), QString(), QString(), QString(), false);
    element->setReferencedObjectId(reference);
    model.getRepository()->addObject(element);
    return element;
}

} // namespace

class TestQtoProject : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before each test function and each data row, while cleanupTestCase runs
    // once after the last one.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void constructionStartsEmpty()
    {
        QtoProject project(nullptr, nullptr);
        QCOMPARE(project.getType(), 64);
        QVERIFY(project.getModels().isEmpty());
        QCOMPARE(project.getObjectHierarchy()->rowCount(), 0);
        QVERIFY(!project.getSecondObjectHierarchy());
        // Without a parent nothing is created and the call returns null.
        QVERIFY(!project.createContainer(nullptr, QStringLiteral("x")));
    }

    void createObjectsFromXmlIsNotImplemented()
    {
        QtoProject project(nullptr, nullptr);
        // The result starts with a code and a text of its own, so the comparisons below prove that
        // the call overwrites both.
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
        // A connection by name is looked up at run time, so a renamed signal or a changed
        // parameter type would still compile and fail only when connecting. moc records types as
        // the header spells them, which is why the namespaces are part of these strings.
        for (const char* signature :
            {"sigQtoCreateGeometryForConstructionElements(QSet<const "
             "domainQto::ConstructionElement*>,QSet<const domainGeometry3D::GeometricElement*>,"
             "bool)",
                "sigQtoDeleteGeometryForConstructionElements(QSet<const "
                "domainQto::ConstructionElement*>,QSet<const "
                "domainGeometry3D::GeometricElement*>)",
                "sigQtoDeleteGeometryForAllConstructionElements()"}) {
            // indexOfSignal gives -1 for an unknown signature and 0 is a valid index, hence the
            // comparison with >= 0. The signature is the failure message, to tell which of the
            // loop's strings was missing.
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
        // Sender and receiver live in the same thread, so the lambdas run before emit returns. The
        // locals they capture by reference can be checked directly after the emits, without an
        // event loop.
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
        // The constructor enters the element in the parent it is given, which the child count of 1
        // shows; no separate add call is needed.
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
        // Both objects are on the stack and the element, declared later, is destroyed first.
        // Taking it out here keeps the parent from holding a child that no longer exists.
        parent.removeChild(&element);
    }

    // The expected id is "qto:", then the type, licensee, organisation and catalogue key,
    // separated by "#". The rows vary the licensee and the type; the other two parts come from the
    // helper.
    void catalogIdentifier_data()
    {
        QTest::addColumn<QString>("licensee");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("modelId");
        QTest::newRow("catalogue") << "lic" << 2 << true << "qto:2#lic#org#cat";
        // The licensee looks like a QString::arg place marker. If the id were put together by
        // chained arg calls, a later argument such as "org" could replace it; the expected id
        // keeps "%2" as it is.
        QTest::newRow("project") << "%2" << 1 << true << "qto:1#%2#org#cat";
        // An empty licensee makes the identifier invalid, yet the id is still formed and keeps the
        // empty part between two "#".
        QTest::newRow("no licensee") << "" << 2 << false << "qto:2##org#cat";
        // The number 3 is no known type: getCatalogType turns it into one that appears as 0 in the
        // id, and the identifier is invalid.
        QTest::newRow("unknown type") << "lic" << 3 << false << "qto:0#lic#org#cat";
    }

    void catalogIdentifier()
    {
        QFETCH(QString, licensee);
        QFETCH(int, type);
        QuilletCatalogIdentifier identifier
            = catalog(QStringLiteral("cat"), domainQto::getCatalogType(type));
        identifier.licenseeBusinessKey = licensee;
        // QTEST compares with the column of that name in the current data row.
        QTEST(identifier.isValid(), "valid");
        QTEST(identifier.getModelId(), "modelId");

        // This part runs for the invalid rows as well, so a model can be built from any of these
        // identifiers and takes over its id unchanged.
        const QtoModel model(identifier, 0);
        QCOMPARE(model.getID(), identifier.getModelId());
        // The root item needs an id different from the model's, because it is registered in the
        // repository under its own id; the suffix "-oh" provides it.
        QCOMPARE(model.getRootItem()->getID(), identifier.getModelId() + "-oh");
        QCOMPARE(model.getName(), QStringLiteral("Catalogue cat"));
        QCOMPARE(
            model.getRepository()->getObject(model.getRootItem()->getID()), model.getRootItem());
    }

    void currentModelAndReferences()
    {
        QtoProject project(nullptr, nullptr);
        auto* current = new QtoModel(catalog(QStringLiteral("a"), 2), 0);
        auto* other = new QtoModel(catalog(QStringLiteral("b"), 2), 2);
        project.addModel(current);
        project.addModel(other);
        // The reference is only an id here: "t" belongs to an element of the other model, so
        // resolving has to look beyond the current one. The second element names an id that no
        // model has.
        ConstructionElement* source
            = addElement(*current, QStringLiteral("s"), QStringLiteral("t"));
        ConstructionElement* dangling
            = addElement(*current, QStringLiteral("d"), QStringLiteral("nowhere"));
        ConstructionElement* target = addElement(*other, QStringLiteral("t"), QString());

        // Nothing is linked without a current model.
        project.resolveElementReferences();
        QVERIFY(!source->getReferencedElement());

        // Becoming current changes the storage type of the model to 1, whatever it was built with.
        project.setQtoModel(current);
        QCOMPARE(current->getStorageType(), 1);
        project.resolveElementReferences();
        QCOMPARE(source->getReferencedElement(), target);
        // Linking works both ways. The target was created without a reference and now holds the
        // source, its id and the id of the model it lives in.
        QCOMPARE(target->getReferencedElement(), source);
        QCOMPARE(target->getReferencedObjectId(), QStringLiteral("s"));
        QCOMPARE(target->getReferencedModelId(), current->getID());
        QVERIFY(!dangling->getReferencedElement());

        // An element that goes unlinks its partner; the current model stops being current when
        // it leaves the project.
        current->getRepository()->removeObject(source);
        // The tree and the repository each hold the element, so it has to leave both before the
        // delete, or one of them would keep a dangling pointer.
        current->getRootItem()->removeChild(source);
        delete source;
        QVERIFY(!target->getReferencedElement());
        // A model taken out is no longer the project's to delete, so the test does it once the
        // project has let go of it.
        project.removeModel(current);
        QVERIFY(!project.getQtoModel());
        delete current;
    }

    // A catalogue becomes the current model only once it is read: a catalogue that cannot be
    // read leaves the current model. The model that goes takes the references to it along; a
    // catalogue loaded already is reloaded only when the user says so.
    void catalogueLoading()
    {
        testSupport::ScopedPrompts prompts;
        QtoProject project(nullptr, nullptr);
        auto* current = new QtoModel(catalog(QStringLiteral("a"), 2), 0);
        auto* other = new QtoModel(catalog(QStringLiteral("b"), 2), 0);
        project.addModel(current);
        project.addModel(other);
        project.setQtoModel(current);
        // The link is made by hand, with object id, model id and partner all set, so that the
        // later checks can show each of the three being cleared.
        ConstructionElement* pointing
            = addElement(*other, QStringLiteral("o"), QStringLiteral("c"));
        pointing->setReferencedModelId(current->getID());
        pointing->linkElement(addElement(*current, QStringLiteral("c"), QString()));

        const db::ConnectionData connection;
        // This test has set no reader yet, so the load fails. The project must keep its current
        // model and both entries in its list.
        QVERIFY(!project.loadCatalog(catalog(QStringLiteral("n"), 2), connection));
        QCOMPARE(project.getQtoModel(), current);
        QCOMPARE(project.getModels().size(), 2);

        int reads = 0;
        // The counter tells a real read from a model handed back as it is. Each read returns a new
        // model on the heap.
        domainQto::setCatalogReader(
            [&reads](const QuilletCatalogIdentifier& identifier, const db::ConnectionData&) {
                ++reads;
                return new QtoModel(identifier, 0);
            });
        QtoModel* fresh = project.loadCatalog(catalog(QStringLiteral("n"), 2), connection);
        QVERIFY(fresh);
        QCOMPARE(project.getQtoModel(), fresh);
        QCOMPARE(fresh->getStorageType(), 1);
        // The list held a and b. The new model replaced a, the current one, and stands at the end,
        // which leaves b and n; the old pointer must not be used from here on.
        QCOMPARE(project.getModelIDs(), QStringList({other->getID(), fresh->getID()}));
        QVERIFY(!pointing->getReferencedElement());
        QVERIFY(pointing->getReferencedObjectId().isEmpty());
        QVERIFY(pointing->getReferencedModelId().isEmpty());

        // A further catalogue model; loading it again asks first.
        prompts.enqueue(int(QMessageBox::No));
        QCOMPARE(domainQto::loadCatalogElements(project, other->getCatalogIdentifier(), connection),
            other);
        QCOMPARE(prompts.askedTitles(), QStringList({"Catalog already loaded"}));
        prompts.enqueue(int(QMessageBox::Yes));
        QtoModel* reloaded
            = domainQto::loadCatalogElements(project, other->getCatalogIdentifier(), connection);
        QVERIFY(reloaded && reloaded != other);
        // A model loaded this way gets storage type 2, unlike the current model with 1.
        QCOMPARE(reloaded->getStorageType(), 2);
        // One read was for n and one for the reload of b; the answer No caused none.
        QCOMPARE(reads, 2);
        // The current model's catalogue is given as it is.
        QCOMPARE(domainQto::loadCatalogElements(project, fresh->getCatalogIdentifier(), connection),
            fresh);
        // The count is still 2 and no prompt was queued for this call, so the current model came
        // back without a read or a question.
        QCOMPARE(reads, 2);
        QCOMPARE(prompts.unexpectedPrompts(), 0);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included here, after the
// complete class.
VELMAR_TEST(TestQtoProject)
#include "tst_qtoproject.moc"
