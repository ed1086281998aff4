/*
 * Checks the values a TypeModel answers for its items and the two-column tree that shows them,
 * numbers in column 0 and names in column 1. The tests share one small catalogue built by
 * TypesSite and read it in two ways: through getProperty of the model and through the item roles
 * of the project's object hierarchy. Writes go the same two ways, and both are expected to mark
 * the model modified only when a value really changes.
 */
#include "domainsite.h"

#include <domainBuildingStructure/typeitem.h>
#include <domainBuildingStructure/typemodel.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/surface.h>

#include <model/metadata.h>
#include <model/objecthierarchy.h>
#include <model/objectlinks.h>
#include <model/property.h>
#include <model/propertytype.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QSignalSpy>
#include <QtTest>

using domainTypes::TypeItem;
using domainTypes::TypeModel;
using domainTypes::TypeProject;

namespace {

// One model "Catalogue" (numbered 1 below the project's root) with the items 1.1 "Walls"
// (prefix W) holding 1.1.1 "Outer" and 1.1.2 "Inner", and 1.2 "Doors".
struct TypesSite : domainFixtures::Site<TypeProject>
{
    // The order of the calls matters: an item's number comes from its position among its siblings,
    // so creating "Doors" before "Walls" would swap 1.1 and 1.2 and upset the expected texts.
    TypesSite()
        : model(project->createModel())
    {
        model->setName(QStringLiteral("Catalogue"));
        walls = project->createTypeItem(model->getRootItem(), "walls", "Walls");
        walls->setPrefix(QStringLiteral("W"));
        outer = project->createTypeItem(walls, "outer", "Outer");
        inner = project->createTypeItem(walls, "inner", "Inner");
        doors = project->createTypeItem(model->getRootItem(), "doors", "Doors");
    }

    QString text(
        TypeItem* item, const QString& name, bool inherit = false, bool* inherited = nullptr)
    {
        const model::IProperty* value
            = model->getProperty(item, name, model::DataTypeString, inherit, inherited);
        return value ? value->toString() : QStringLiteral("<none>");
    }

    TypeModel* model;
    TypeItem* walls;
    TypeItem* outer;
    TypeItem* inner;
    TypeItem* doors;
};

} // namespace

// The types model's own properties and the types tree over the project.
class TestTypesTree : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void modelAnswersCommentPrefixAndNumber()
    {
        TypesSite s;
        // The mask comes with the project: the same class answers 512 inside one and 0 when it
        // stands alone.
        QCOMPARE(s.model->getDomainMask(), 512);
        QCOMPARE(TypeModel(QStringLiteral("alone")).getDomainMask(), 0);
        // The number is the path of positions: "Catalogue" is 1, "Walls" its first item 1.1, and
        // "Inner" the second below that, hence 1.1.2.
        QCOMPARE(s.text(s.inner, QStringLiteral("OrdinalNumber")), QStringLiteral("1.1.2"));
        QCOMPARE(s.text(s.doors, QStringLiteral("OrdinalNumber")), QStringLiteral("1.2"));
        // A model outside any project numbers its root with the empty text.
        QVERIFY(TypeModel(QStringLiteral("alone")).getRootItem()->getOrdinalNumber().isEmpty());
        QCOMPARE(s.text(s.inner, QStringLiteral("Comment")), QString());
        bool inherited = false;
        // "Inner" has no prefix of its own; with inheritance on, the search goes up to "Walls",
        // finds W and reports through the flag that the value is not the item's own.
        QCOMPARE(s.text(s.inner, QStringLiteral("Prefix"), true, &inherited), QStringLiteral("W"));
        QVERIFY(inherited);
        QCOMPARE(s.text(s.inner, QStringLiteral("Prefix")), QStringLiteral("<none>"));
        // Neither "Doors" nor anything above it has a prefix, so inheritance finds nothing either.
        QCOMPARE(s.text(s.doors, QStringLiteral("Prefix"), true), QStringLiteral("<none>"));

        QHash<QString, model::PropertyTypeKey> types;
        s.model->getPropertyTypes(512, types);
        // The keys of the table join the name and the XML Schema type with "##". A mask of 1 does
        // not share the bit 512, so the second query stays empty.
        QVERIFY(types.contains(QStringLiteral("OrdinalNumber##xs:string")));
        QVERIFY(types.contains(QStringLiteral("Prefix##xs:string")));
        types.clear();
        s.model->getPropertyTypes(1, types);
        QVERIFY(types.isEmpty());

        s.model->getMetaData().clearModified();
        auto write = [&](TypeItem* item, const QString& name, const QString& value) {
            return s.model->setPropertyValue(item->getID(), name, model::DataTypeString, value);
        };
        // The three answers of setPropertyValue: 1 for a changed value, -1 when the value is
        // already there, 0 for a property that cannot be written. Writing an empty comment over an
        // empty one is a -1 and leaves the model unmodified.
        QCOMPARE(write(s.inner, QStringLiteral("Comment"), QString()), -1);
        QCOMPARE(write(s.walls, QStringLiteral("Prefix"), QStringLiteral("W")), -1);
        QVERIFY(!s.model->getMetaData().isModified());
        QCOMPARE(write(s.inner, QStringLiteral("Comment"), QStringLiteral("brick")), 1);
        QCOMPARE(s.inner->getComment(), QStringLiteral("brick"));
        QCOMPARE(write(s.inner, QStringLiteral("Prefix"), QStringLiteral("I")), 1);
        // An own value now hides the inherited W, and the flag must be set back to false, since it
        // still holds true from the earlier call.
        QCOMPARE(s.text(s.inner, QStringLiteral("Prefix"), true, &inherited), QStringLiteral("I"));
        QVERIFY(!inherited);
        QVERIFY(s.model->getMetaData().isModified());
        // The ordinal number follows from the position in the tree, so there is nothing to store.
        QCOMPARE(write(s.inner, QStringLiteral("OrdinalNumber"), QStringLiteral("9")), 0);
    }

    void rowsShowNumbersNamesAndLinks()
    {
        TypesSite s;
        domainGeometry3D::Model geo(QStringLiteral("geo"));
        // Three links on one item, so that the count behind its name reads 3.
        for (const QString& id : {QStringLiteral("w1"), QStringLiteral("w2"), QStringLiteral("w3")})
            s.project->getLinkSet()->addLink(s.outer,
                new domainGeometry3D::Surface(geo.getRoot(), id, id), QStringLiteral("test"),
                QDateTime::currentDateTime());
        model::IObjectHierarchy* tree = s.project->getObjectHierarchy();
        const QModelIndex name = tree->createIndexForObject(1, s.outer);
        QCOMPARE(
            tree->data(tree->createIndexForObject(0, s.outer)).toString(), QStringLiteral("1.1.1"));
        QCOMPARE(tree->data(name).toString(), QStringLiteral("Outer ( %1 3)").arg(QChar(0x00BB)));
        // The edit role gives the bare name. If it gave the display text, the link count would be
        // written into the name when an edit is confirmed.
        QCOMPARE(tree->data(name, Qt::EditRole).toString(), QStringLiteral("Outer"));
        // The tool tip has the prefix on a line of its own above the identifier; "Doors" has no
        // prefix, and its tip is the identifier alone.
        QCOMPARE(tree->data(name, Qt::ToolTipRole).toString(), QStringLiteral("W\nouter"));
        QCOMPARE(tree->data(tree->createIndexForObject(1, s.doors), Qt::ToolTipRole).toString(),
            QStringLiteral("doors"));
        QVERIFY(
            tree->data(tree->createIndexForObject(0, s.model->getRootItem()), Qt::DecorationRole)
                .isValid());
        QVERIFY(!tree->data(tree->createIndexForObject(0, s.outer), Qt::DecorationRole).isValid());
        // The user role carries the identifier in a small XML element whose tag tells an item from
        // the root of a model.
        QCOMPARE(tree->itemData(name).value(Qt::UserRole).toString(),
            QStringLiteral("<type>outer</type>"));
        QCOMPARE(tree->itemData(tree->createIndexForObject(1, s.model->getRootItem()))
                     .value(Qt::UserRole)
                     .toString(),
            QStringLiteral("<typeRoot>%1</typeRoot>").arg(s.model->getRootItem()->getID()));
        QCOMPARE(int(tree->flags(name) & (Qt::ItemIsEditable | Qt::ItemIsDragEnabled)),
            int(Qt::ItemIsEditable | Qt::ItemIsDragEnabled));

        s.model->getMetaData().clearModified();
        // The spy is set up before the refused edit as well, so the single signal counted at the
        // end also proves that setting an unchanged name emits none.
        QSignalSpy changed(tree, &QAbstractItemModel::dataChanged);
        QVERIFY(!tree->setData(name, QStringLiteral("Outer"), Qt::EditRole));
        QVERIFY(!s.model->getMetaData().isModified());
        QVERIFY(tree->setData(name, QStringLiteral("Facade"), Qt::EditRole));
        QCOMPARE(s.outer->getName(), QStringLiteral("Facade"));
        QVERIFY(s.model->getMetaData().isModified());
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex(), name);
    }

    void fixedColumnValuesStopAtTheLimit()
    {
        TypesSite s;
        // An item without a name: it adds the number 1.2.1 to column 0 but no value to column 1,
        // where just the five real names are expected.
        s.project->createTypeItem(s.doors, "blank", QString());
        model::IObjectHierarchy* tree = s.project->getObjectHierarchy();
        QStringList values;
        bool more = false;
        bool hidden = true;
        // Six nodes have a number, and the limit is 2: the collection stops there and says through
        // "more" that values were left out. "hidden" starts as true to show that the call sets it.
        tree->getColumnValues(0, values, 2, more, hidden, false, nullptr);
        QCOMPARE(values.size(), 2);
        QVERIFY(more);
        QVERIFY(!hidden);
        values.clear();
        tree->getColumnValues(1, values, 100, more, hidden, false, nullptr);
        // Sorted first, since the test does not rely on the order of the collected values.
        values.sort();
        QCOMPARE(values, QStringList({"Catalogue", "Doors", "Inner", "Outer", "Walls"}));
        QVERIFY(!more);
    }
};

VELMAR_TEST(TestTypesTree)
#include "tst_typestree.moc"
