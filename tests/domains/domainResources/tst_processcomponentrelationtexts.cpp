/*
 * Tests the texts, counts and expressions that process components offer through their project. A
 * small tree with fixed ordinal numbers is built once per test, and order links are then written
 * and read as texts made of those numbers. A wall from a geometry model serves as the partner for
 * links and as the element against which a quantity is evaluated. The calls go to the project and
 * not to a model, so it has to find the element itself.
 */
#include <domainResources/processcomponentmodel.h>
#include <domainResources/processcomponentproject.h>
#include <domainResources/processcomponents.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/surface.h>

#include <model/property.h>

#include <modelTestSupport/testglobalproject.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <memory>

using domainProcessComponents::Container;
using domainProcessComponents::ProcessComponent;
using domainProcessComponents::ProcessComponentProject;

namespace {

// 1 root: 1.1 a, 1.2 group { 1.2.1 b, 1.2.2 c }
struct ComponentSite
{
    // The order of creation fixes the ordinal numbers, and the tests write these numbers in their
    // texts. Adding or moving an element here changes what the texts refer to.
    ComponentSite()
        : geometry(std::make_unique<domainGeometry3D::Project>(&global))
        , components(std::make_unique<ProcessComponentProject>(&global, geometry.get()))
    {
        global.addProject(geometry.get());
        global.addProject(components.get());
        ProcessComponent* root = components->createModel()->getRootItem();
        a = components->createProcessComponent(root, QStringLiteral("a"), QStringLiteral("A"));
        group = components->createContainer(root, QStringLiteral("g"), QStringLiteral("G"));
        b = components->createProcessComponent(group, QStringLiteral("b"), QStringLiteral("B"));
        c = components->createProcessComponent(group, QStringLiteral("c"), QStringLiteral("C"));
        // The members are complete before the constructor body runs, so geometryModel can already
        // supply a root for the wall.
        wall = new domainGeometry3D::Surface(
            geometryModel.getRoot(), QStringLiteral("wall"), QStringLiteral("Wall"));
    }

    // Reads the element's own value with inheritance off. An invalid QVariant means there is no
    // such property, which differs from a property holding an empty text.
    QVariant value(model::IContainerObject* node, const QString& name,
        int dataType = model::DataTypeString) const
    {
        model::IProperty* property = components->getProperty(node, name, dataType, false, nullptr);
        return property ? property->getValue() : QVariant();
    }

    int write(model::Element* element, const QString& name, const QString& text)
    {
        return components->setPropertyValue(element->getID(), name, model::DataTypeString, text);
    }

    modelTestSupport::TestGlobalProject global;
    std::unique_ptr<domainGeometry3D::Project> geometry;
    std::unique_ptr<ProcessComponentProject> components;
    // This model stands alone. The fixture does not add it to the geometry project.
    domainGeometry3D::Model geometryModel {QStringLiteral("geo")};
    // These are plain pointers into the tree, so one becomes invalid as soon as a test deletes its
    // component.
    ProcessComponent* a;
    Container* group;
    ProcessComponent* b;
    ProcessComponent* c;
    domainGeometry3D::Surface* wall;
};

} // namespace

class TestProcessComponentRelationTexts : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // Order links are edited as text; containers, unknown numbers and, outside the location
    // relation, the component itself are skipped.
    void linksAsTexts()
    {
        ComponentSite s;
        // The lookup returns the base type, and QCOMPARE needs both sides to have the same type,
        // hence the cast.
        QCOMPARE(s.components->findByOrdinalNumber(QStringLiteral("1.2.2")),
            static_cast<domainProcessComponents::ProcessComponentBaseElement*>(s.c));
        // Of the five entries, 1.2.1 and 1.2.2 become links to b and c. The skipped entries do not
        // make the write fail: the result is still 1.
        QCOMPARE(s.write(s.a, QStringLiteral("Successors"),
                     QStringLiteral("FS 1.2.1; 1.2; 7.7; 1.1; 1.2.2")),
            1);
        // An entry written without a link type comes back with FS, and each entry is followed by a
        // semicolon and a space, including the last.
        QCOMPARE(s.value(s.a, QStringLiteral("Successors")), QVariant("FS 1.2.1; FS 1.2.2; "));
        // The same link seen from its other end: b names its predecessor a by the number 1.1.
        QCOMPARE(s.value(s.b, QStringLiteral("Predecessors")), QVariant("FS 1.1; "));
        QCOMPARE(s.components->getRelation().getAllLinks().size(), 2);

        // Here c is linked to itself, which this relation allows. Written as a predecessor, the
        // link is read back as a successor, so both properties share one set of links.
        QCOMPARE(s.write(s.c, QStringLiteral("PredecessorsLocation"), QStringLiteral("1.2.2")), 1);
        QCOMPARE(s.value(s.c, QStringLiteral("SuccessorsLocation")), QVariant("FS 1.2.2; "));
        QCOMPARE(s.write(s.group, QStringLiteral("Successors"), QStringLiteral("1.1")), -1);

        QSet<model::Element*> removed;
        QHash<QString, QSet<model::IProperty*>> taken;
        s.components->deleteObjects({s.b}, removed, taken);
        // The removed elements are handed back in the set, and the caller deletes them.
        qDeleteAll(removed);
        // The remaining link leads to c. With b gone, c has moved up from 1.2.2 to 1.2.1, and the
        // text shows the new number because it is made from the current tree.
        QCOMPARE(s.value(s.a, QStringLiteral("Successors")), QVariant("FS 1.2.1; "));
        QCOMPARE(s.write(s.a, QStringLiteral("Successors"), QString()), 1);
        // An empty text removes the links, but the property still exists and gives an empty
        // string.
        QCOMPARE(s.value(s.a, QStringLiteral("Successors")), QVariant(""));
        QVERIFY(s.components->getRelation().getAllLinks().isEmpty());
    }

    // The count is asked of the component project although it belongs to the geometry element.
    // Three components linked to one wall give 3.
    void linkedComponentsAreCounted()
    {
        ComponentSite s;
        for (ProcessComponent* component : {s.a, s.b, s.c})
            s.components->getLinkSet()->addLink(
                component, s.wall, QStringLiteral("test"), QDateTime::currentDateTime());
        QCOMPARE(
            s.value(s.wall, QStringLiteral("zrCountLinkedProcessComponents"), model::DataTypeInt),
            QVariant(3));
        // The number results from the links, so writing it to a component is refused with -1.
        QCOMPARE(s.components->setPropertyValue(s.a->getID(),
                     QStringLiteral("zrCountLinkedProcessComponents"), model::DataTypeInt, 2),
            -1);
        QHash<QString, model::PropertyTypeKey> types;
        s.components->getPropertyTypes(1, types);
        QVERIFY(types.contains(QStringLiteral("zrCountLinkedProcessComponents##xs:int")));
    }

    // The second argument supplies the formula and the first the element it is evaluated for. A
    // leading equals sign marks an expression, so =2 * 21 gives 42, while 12.5 without the sign is
    // read as a plain number.
    void expressionsOfAComponent()
    {
        ComponentSite s;
        s.a->setQuantityFormula(QStringLiteral("=2 * 21"));
        QCOMPARE(s.components
                     ->evaluateExpression(s.wall, s.a, QStringLiteral("Quantity"),
                         model::DataTypeDouble, false, nullptr)
                     .toDouble(),
            42.0);
        s.a->setQuantityFormula(QStringLiteral("12.5"));
        QCOMPARE(s.components
                     ->evaluateExpression(s.wall, s.a, QStringLiteral("Quantity"),
                         model::DataTypeDouble, false, nullptr)
                     .toDouble(),
            12.5);
        s.a->setQuantityFormula(QStringLiteral("=nothing.here"));
        // A failing script yields a text and no exception. A caller that only converts the result
        // to double would get 0, so the text has to be checked.
        QVERIFY(s.components
                    ->evaluateExpression(s.wall, s.a, QStringLiteral("Quantity"),
                        model::DataTypeDouble, false, nullptr)
                    .toString()
                    .startsWith(QLatin1String("ERROR: ReferenceError")));
    }
};

VELMAR_TEST(TestProcessComponentRelationTexts)
#include "tst_processcomponentrelationtexts.moc"
