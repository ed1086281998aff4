/*
 * Checks the static schema table that the parser's names and positions come from. A lookup by name
 * gives an entity number, an attribute position or a pointer to a definition, and a miss gives -1
 * or null. The number is then the key to the entity's attributes, supertypes, subtypes and inverse
 * attributes, so most tests first find an entity and then question the table about it.
 */
#include <ifcparse/schema.h>

#include <testSupport/testregistry.h>

#include <QtTest>

using namespace IfcParse;

// The schema table generated from the EXPRESS files at build time.
class TestIfcSchema : public QObject
{
    Q_OBJECT

private slots:
    void attributesComeInFileOrderWithTheSupertypesFirst()
    {
        // Entity names are found in the upper case of STEP files as well as in the mixed case of
        // the schema, as IfcCartesianPointList2D shows below.
        const int wall = Schema::findEntity("IFCWALL");
        QCOMPARE(wall, int(Ifc4x1::Type::IfcWall));
        // Inherited attributes count: four from IfcRoot, one from IfcObject, two from IfcProduct,
        // one from IfcElement and the wall's own PredefinedType make 9. The positions are
        // therefore those of the values in a STEP record.
        QCOMPARE(Schema::entity(wall).attributeCount, 9);
        QCOMPARE(Schema::attributeIndex(wall, "GlobalId"), 0);
        QCOMPARE(Schema::attributeIndex(wall, "Tag"), 7);
        QCOMPARE(Schema::attributeIndex(wall, "PredefinedType"), 8);
        QCOMPARE(Schema::attributeIndex(wall, "LongName"), -1);
        const AttributeDef& predefined = Schema::attribute(wall, 8);
        QCOMPARE(QByteArray(predefined.type), QByteArray("IfcWallTypeEnum"));
        QVERIFY(predefined.optional);
        QCOMPARE(predefined.kind, ValueKind::Enumeration);
        QVERIFY(!Schema::attribute(wall, 0).optional);
        // The kind is that of the basic type beneath the declared one: GlobalId is declared as
        // IfcGloballyUniqueId, which is a string.
        QCOMPARE(Schema::attribute(wall, 0).kind, ValueKind::String);

        const int list = Schema::findEntity("IfcCartesianPointList2D");
        const AttributeDef& coordinates = Schema::attribute(list, 0);
        QCOMPARE(QByteArray(coordinates.type), QByteArray("LIST [1:?] OF LIST [2:2] OF IfcLengthMeasure"));
        // For nested lists the kind describes the innermost value, a length and hence a real,
        // while aggregateDepth counts the two LIST levels around it.
        QCOMPARE(coordinates.kind, ValueKind::Real);
        QCOMPARE(coordinates.aggregateDepth, 2);
    }

    // A name is found only whole: neither a beginning of an attribute's name nor a name that
    // goes on past it, nor one that goes on past a zero byte, names the attribute.
    void attributeNamesMatchWhole_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("index");
        QTest::newRow("whole") << QByteArray("ObjectPlacement") << 5;
        QTest::newRow("beginning") << QByteArray("ObjectPlace") << -1;
        QTest::newRow("longer") << QByteArray("ObjectPlacements") << -1;
        // The explicit length 5 keeps the zero byte and the "x" behind it; without it the array
        // would end at "Tag", which is a valid name.
        QTest::newRow("zero byte after the name") << QByteArray("Tag\0x", 5) << -1;
        QTest::newRow("empty") << QByteArray() << -1;
    }

    void attributeNamesMatchWhole()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, index);
        // Built from pointer and size, because a view made from the pointer alone would stop at
        // the zero byte and turn that row into a match.
        const std::string_view text(name.constData(), size_t(name.size()));
        QCOMPARE(Schema::attributeIndex(Ifc4x1::Type::IfcWall, text), index);
        // Inverse attributes are looked up apart from the direct ones, so even the valid
        // ObjectPlacement is not found here. The three checks after it apply the whole-name rule
        // to inverses and do not depend on the row.
        QCOMPARE(Schema::findInverse(Ifc4x1::Type::IfcWall, text), nullptr);
        QVERIFY(Schema::findInverse(Ifc4x1::Type::IfcWall, "IsDefinedBy"));
        QVERIFY(!Schema::findInverse(Ifc4x1::Type::IfcWall, "IsDefined"));
        QVERIFY(!Schema::findInverse(Ifc4x1::Type::IfcWall, "IsDefinedByX"));
    }

    void subtypesAndAbstractEntities()
    {
        QVERIFY(Schema::isSubtypeOf(Ifc4x1::Type::IfcWallStandardCase, Ifc4x1::Type::IfcProduct));
        QVERIFY(!Schema::isSubtypeOf(Ifc4x1::Type::IfcProduct, Ifc4x1::Type::IfcWall));
        // IfcRoot has -1 as its supertype, so a walk up from the wall ends at -1; reaching that
        // end must not count as having found a supertype.
        QVERIFY(!Schema::isSubtypeOf(Ifc4x1::Type::IfcWall, -1));
        QVERIFY(Schema::entity(Ifc4x1::Type::IfcRoot).abstract);
        QCOMPARE(Schema::entity(Ifc4x1::Type::IfcRoot).supertype, -1);
        // The entity itself is part of the result and comes first; for the subtypes behind it just
        // their presence is checked, not their order.
        const std::vector<int>& walls = Schema::withSubtypes(Ifc4x1::Type::IfcWall);
        QCOMPARE(walls.front(), int(Ifc4x1::Type::IfcWall));
        QVERIFY(std::find(walls.begin(), walls.end(), int(Ifc4x1::Type::IfcWallStandardCase)) != walls.end());
        QVERIFY(std::find(walls.begin(), walls.end(), int(Ifc4x1::Type::IfcSlab)) == walls.end());
    }

    void inverseAttributesNameTheAttributeTheyInvert()
    {
        const InverseDef* definedBy = Schema::findInverse(Ifc4x1::Type::IfcWall, "IsDefinedBy");
        QVERIFY(definedBy);
        QCOMPARE(definedBy->entity, int(Ifc4x1::Type::IfcRelDefinesByProperties));
        // The position counts within the relationship, not within the wall: RelatedObjects follows
        // the four IfcRoot attributes and so has index 4.
        QCOMPARE(definedBy->attribute, Schema::attributeIndex(definedBy->entity, "RelatedObjects"));
        QVERIFY(!definedBy->single);
        // `single` tells an inverse that yields one entity from one that yields a set, such as
        // IsDefinedBy above.
        const InverseDef* axis = Schema::findInverse(Ifc4x1::Type::IfcAlignmentCurve, "PositioningElement");
        QVERIFY(axis && axis->single);
        QVERIFY(!Schema::findInverse(Ifc4x1::Type::IfcCartesianPoint, "IsDefinedBy"));
    }

    void typesEnumerationsAndSelects()
    {
        const TypeDef* label = Schema::findType("IFCLABEL");
        QVERIFY(label);
        QCOMPARE(label->kind, TypeKind::Simple);
        QCOMPARE(QByteArray(label->underlying), QByteArray("STRING"));
        const TypeDef* wallType = Schema::findType("IfcWallTypeEnum");
        QVERIFY(wallType && wallType->kind == TypeKind::Enumeration);
        const std::vector<std::string_view> literals = Schema::members(*wallType);
        QVERIFY(std::find(literals.begin(), literals.end(), "SOLIDWALL") != literals.end());
        const TypeDef* value = Schema::findType("IfcSimpleValue");
        QVERIFY(value && value->kind == TypeKind::Select);
        // The members are string views, which need not end in a zero byte, so the length is passed
        // along with the data.
        QCOMPARE(QByteArray(Schema::members(*value).front().data(), int(Schema::members(*value).front().size())),
                 QByteArray("IfcBinary"));
        QVERIFY(!Schema::findType("IfcNoSuchType"));
    }

    // The alignment entities of IFC4X1, and the clothoid segment added beside the published file.
    void alignmentEntitiesAreInTheTable()
    {
        for (const char* name : {"IfcAlignment", "IfcAlignmentCurve", "IfcAlignment2DHorizontal",
                                 "IfcTransitionCurveSegment2D", "IfcAlignment2DVerSegParabolicArc"})
            QVERIFY2(Schema::findEntity(name) >= 0, name);
        const int clothoid = Schema::findEntity("IfcClothoidalArcSegment2D");
        QVERIFY(clothoid >= 0);
        QVERIFY(Schema::isSubtypeOf(clothoid, Ifc4x1::Type::IfcCurveSegment2D));
        // The three attributes of IfcCurveSegment2D take positions 0 to 2, so the clothoid's own
        // begin at 3. A change in their order would make existing records read into the wrong
        // attributes.
        QCOMPARE(Schema::attributeIndex(clothoid, "StartPoint"), 0);
        QCOMPARE(Schema::attributeIndex(clothoid, "IsCCW"), 3);
        QCOMPARE(Schema::attributeIndex(clothoid, "IsEntry"), 4);
        QCOMPARE(Schema::attributeIndex(clothoid, "ClothoidConstant"), 5);
    }
};

VELMAR_TEST(TestIfcSchema)
#include "tst_ifcschema.moc"
