/*
 * Runs the importer's grid and annotation passes over one small IFC text and compares the
 * resulting lines and texts with values worked out by hand. A test builds a fresh Drawings, which
 * parses the text, connects importer, factory and progress recorder, and registers entities in
 * importedEntities under container ids such as "E40". The test then calls a create pass and looks
 * up its results by container id plus ":L" for lines or ":T" for texts. The font test runs no
 * pass: it asks getTextStyleFont directly about styled items of the same text.
 */
#include "ifcprobefile.h"

#include <datamodelIFC/dataifc.h>
#include <datamodelIFC/factory.h>

#include <basic/unitcatalog.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objecttext.h>

#include <model/repository.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <cmath>

using datamodelIFC::DataIFC;
using datamodelIFC::Factory;
using domainGeometry3D::ObjectLines;
using domainGeometry3D::ObjectText;
using geometry3D::Point;

namespace {

// Placed 100 m along x:
//   grid #40: U axes A (x = 0) and B (x = 10) running up y; untagged V axes along x at y = 0,
//   y = 5 (an indexed poly curve, SameSense false) and y = 15 (three points); one untagged
//   W axis of no length;
//   annotation #60: the text "0123456789" turned to +y in a 2 m x 1 m extent, font size 0.5;
//   annotation #61: a polyline of three points; annotation #62: nothing to draw;
//   grid #70: outside the spatial structure.
const QByteArray drawingsFile = R"(
#1=IFCCARTESIANPOINT((0.,0.));
#2=IFCCARTESIANPOINT((0.,20.));
#3=IFCPOLYLINE((#1,#2));
#4=IFCCARTESIANPOINT((10.,0.));
#5=IFCCARTESIANPOINT((10.,20.));
#6=IFCPOLYLINE((#4,#5));
#7=IFCPOLYLINE((#1,#4));
#8=IFCCARTESIANPOINTLIST2D(((0.,5.),(10.,5.)),$);
#9=IFCINDEXEDPOLYCURVE(#8,$,.F.);
#10=IFCCARTESIANPOINT((0.,15.));
#11=IFCCARTESIANPOINT((5.,15.));
#12=IFCCARTESIANPOINT((10.,15.));
#13=IFCPOLYLINE((#10,#11,#12));
#14=IFCCARTESIANPOINT((3.,3.));
#15=IFCPOLYLINE((#14,#14));
#20=IFCGRIDAXIS('A',#3,.T.);
#21=IFCGRIDAXIS('B',#6,.T.);
#22=IFCGRIDAXIS($,#7,.T.);
#23=IFCGRIDAXIS($,#9,.F.);
#24=IFCGRIDAXIS($,#13,.T.);
#25=IFCGRIDAXIS($,#15,.T.);
#30=IFCCARTESIANPOINT((100.,0.,0.));
#31=IFCAXIS2PLACEMENT3D(#30,$,$);
#32=IFCLOCALPLACEMENT($,#31);
#40=IFCGRID('1aaaaaaaaaaaaaaaaaaaa1',$,'Grid',$,$,#32,$,(#20,#21),(#22,#23,#24),(#25),$);
#41=IFCAXIS2PLACEMENT3D(#1,$,$);
#42=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Plan',2,1.E-5,#41,$);
#43=IFCDIRECTION((0.,1.));
#44=IFCCARTESIANPOINT((1.,2.));
#45=IFCAXIS2PLACEMENT2D(#44,#43);
#46=IFCPLANAREXTENT(2.,1.);
#47=IFCTEXTLITERALWITHEXTENT('0123456789',#45,.LEFT.,#46,'bottom-left');
#48=IFCTEXTSTYLEFONTMODEL('Arial',('Arial'),$,$,$,IFCLENGTHMEASURE(0.5));
#49=IFCTEXTSTYLE($,$,$,#48,$);
#50=IFCSTYLEDITEM(#47,(#49),$);
#51=IFCSHAPEREPRESENTATION(#42,'Annotation','Annotation2D',(#47));
#52=IFCPRODUCTDEFINITIONSHAPE($,$,(#51));
#53=IFCSHAPEREPRESENTATION(#42,'Annotation','Annotation2D',(#13));
#54=IFCPRODUCTDEFINITIONSHAPE($,$,(#53));
#55=IFCTEXTSTYLEFONTMODEL('Mono',('Mono'),$,$,$,IFCDESCRIPTIVEMEASURE('12pt'));
#56=IFCTEXTSTYLE($,$,$,#55,$);
#57=IFCSTYLEDITEM($,(#56),$);
#58=IFCPRESENTATIONSTYLEASSIGNMENT((#49));
#59=IFCSTYLEDITEM($,(#58),$);
#60=IFCANNOTATION('1aaaaaaaaaaaaaaaaaaaa2',$,'Note',$,$,#32,#52);
#61=IFCANNOTATION('1aaaaaaaaaaaaaaaaaaaa3',$,'Sketch',$,$,#32,#54);
#62=IFCANNOTATION('1aaaaaaaaaaaaaaaaaaaa4',$,'Empty',$,$,#32,$);
#70=IFCGRID('1aaaaaaaaaaaaaaaaaaaa5',$,'Loose',$,$,$,$,(#20),(#22),$,$);
)";

// The parsed drawings with a container for each entity the hierarchy reached.
struct Drawings
{
    // The model must exist before containers are created in it, and the entity numbers must be in
    // importedEntities before a pass runs. #70 is left out of the list on purpose, so that it
    // stands for a grid the hierarchy did not reach.
    Drawings()
    {
        // A QVERIFY here would leave just the constructor and not the test, so the result is kept
        // in a field.
        parsed = testSupport::parseIfcData(data, dir, drawingsFile);
        factory.initModel(QStringLiteral("test"));
        data.factory = &factory;
        data.setProgress(&progress);
        for (unsigned int id : {40u, 60u, 61u, 62u}) {
            const QString name = QString("E%1").arg(id);
            factory.createContainer(nullptr, name, name, true);
            data.importedEntities.insert(id, name);
        }
    }
    ~Drawings() { delete factory.model; }

    template <typename T> T* object(const QString& id) const
    {
        // The cast gives null for an unknown id as well as for an object of another type, so one
        // check on the pointer covers both.
        return dynamic_cast<T*>(factory.model->getRepository()->getObject(id));
    }

    // Members are destroyed in reverse order: factory outlives data, which holds a pointer to it.
    QTemporaryDir dir;
    Factory factory;
    DataIFC data;
    testSupport::RecordingProgress progress;
    bool parsed = false;
};

// Makes angles comparable inside a QVector, whose elements are compared exactly: pi/2 becomes
// 1.571. Adding 0.0 turns a negative zero, as left by rounding -0.0001, into a plain zero.
double round3(double v)
{
    return std::round(v * 1000.0) / 1000.0 + 0.0;
}

} // namespace

// The grid and annotation passes of the IFC importer.
class TestIfcAnnotations : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around every test function and data row, so singleton state
    // does not carry over from one to the next.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void gridAxesAndTags()
    {
        Drawings f;
        QVERIFY(f.parsed);
        f.data.createGrids();
        auto* lines = f.object<ObjectLines>("E40:L");
        auto* tags = f.object<ObjectText>("E40:T");
        QVERIFY(lines && tags);
        QCOMPARE(lines->getName(), QString("Lines 'E40'"));
        QCOMPARE(tags->getName(), QString("Tags 'E40'"));
        // The W axis has no length: its line falls away, its tags stay.
        QCOMPARE(lines->getLineCount(), 5);
        QCOMPARE(lines->getMaterial(), f.factory.getDefaultLinesMaterial());
        QCOMPARE(tags->getMaterial(), f.factory.getDefaultLinesMaterial());

        // Tags come in pairs, one for each end of an axis, in the order U, V, W. An axis without a
        // tag is named by its index within its own direction and the direction's letter, so
        // counting restarts at "0W".
        QStringList texts;
        QVector<double> rotations;
        for (const domainGeometry3D::TextItem& item : tags->getItems()) {
            texts << item.text;
            rotations << round3(item.rz);
            QCOMPARE(item.height, 0.5);
        }
        QCOMPARE(texts,
            (QStringList {"A", "A", "B", "B", "0V", "0V", "1V", "1V", "2V", "2V", "0W", "0W"}));
        // A and B run up y, which gives pi/2. The second V axis runs along +x, but its SameSense
        // is false, so it is turned to pi. The W axis has no direction and gets 0.
        const double quarter = round3(M_PI / 2);
        const double half = round3(M_PI);
        QCOMPARE(rotations,
            (QVector<double> {quarter, quarter, quarter, quarter, 0, 0, half, half, 0, 0, 0, 0}));
        // Both ends of axis A, moved by the grid's placement.
        const QVector<domainGeometry3D::TextItem>& items = tags->getItems();
        // Axis n, counted from 0 over all directions, owns items 2n and 2n + 1. Item 9 is
        // therefore the far end of the fifth axis: (10, 15) moved by 100 along x.
        QCOMPARE(*tags->getVertex(items.at(0).position), Point(100, 0, 0));
        QCOMPARE(*tags->getVertex(items.at(1).position), Point(100, 20, 0));
        // The three-point axis is drawn from its first to its last point.
        QCOMPARE(*tags->getVertex(items.at(9).position), Point(110, 15, 0));

        // The announced count includes #70, although just #40 is processed and reported.
        QCOMPARE(f.progress.messages,
            (QStringList {"Creating 2 Grids ...", "... done."}));
        QCOMPARE(f.progress.statuses, QStringList {"1: #40 IfcGrid('Lines 'E40'') processed."});
        QVERIFY(!f.factory.model->getRepository()->getObject("1aaaaaaaaaaaaaaaaaaaa5:L"));
    }

    void annotationTextLineAndEmpty()
    {
        Drawings f;
        f.data.createAnnotations();

        auto* note = f.object<ObjectText>("E60:T");
        QVERIFY(note);
        QCOMPARE(note->getName(), QString("Text 'E60'"));
        QCOMPARE(note->getItems().size(), 1);
        const domainGeometry3D::TextItem& text = note->getItems().first();
        // Ten characters in a 2 m wide extent leave 0.2 m for each, less than the font size 0.5
        // and the extent's height 1.
        QCOMPARE(text.text, QString("0123456789"));
        // The smallest of the font size, the extent's height and its width per character.
        QCOMPARE(round3(text.height), 0.2);
        QCOMPARE(round3(text.rz), round3(M_PI / 2));
        // The literal's own position (1, 2) plus the annotation's placement at x = 100.
        QCOMPARE(*note->getVertex(text.position), Point(101, 2, 0));
        QCOMPARE(note->getMaterial(), f.factory.getDefaultTextMaterial());
        QVERIFY(!f.object<ObjectLines>("E60:L"));

        auto* sketch = f.object<ObjectLines>("E61:L");
        QVERIFY(sketch);
        // Three points give two lines here, whereas a grid axis of three points is drawn as one.
        QCOMPARE(sketch->getLineCount(), 2);
        QCOMPARE(sketch->getMaterial(), f.factory.getDefaultLinesMaterial());
        // An annotation with lines but no literal still gets a text object. Its single empty item
        // sits at the placement's origin, not at the polyline's start (0, 15).
        auto* sketchText = f.object<ObjectText>("E61:T");
        QVERIFY(sketchText);
        QCOMPARE(sketchText->getItems().size(), 1);
        QVERIFY(sketchText->getItems().first().text.isEmpty());
        QCOMPARE(*sketchText->getVertex(sketchText->getItems().first().position), Point(100, 0, 0));

        // With nothing to draw, the text object exists without items, and the pass reports it but
        // still counts the annotation as processed.
        QVERIFY(f.object<ObjectText>("E62:T"));
        QVERIFY(f.object<ObjectText>("E62:T")->getItems().isEmpty());
        QVERIFY(!f.object<ObjectLines>("E62:L"));
        QVERIFY(f.progress.messages.contains("No text literals or lines found!"));
        QCOMPARE(f.progress.statuses.last(), QString("3: #62 IfcAnnotation('Text 'E62'') processed."));
    }

    void fontOfTextStyle_data()
    {
        QTest::addColumn<unsigned int>("styledItem");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("size");
        // 0.5 in a millimetre file is 0.5 * 0.001 = 0.0005 m.
        QTest::newRow("font model in millimetres") << 50u << true << "Arial" << 0.0005;
        QTest::newRow("inside a style assignment") << 59u << true << "Arial" << 0.0005;
        // '12pt' is no length measure, so the family is taken while the size keeps the caller's
        // value.
        QTest::newRow("size given as text") << 57u << true << "Mono" << 7.0;
        // #47 is the text literal itself, not its styled item: the call returns false and leaves
        // both outputs alone.
        QTest::newRow("no styled item") << 47u << false << "" << 7.0;
    }
    void fontOfTextStyle()
    {
        QFETCH(unsigned int, styledItem);
        QFETCH(bool, found);
        QFETCH(QString, family);
        QFETCH(double, size);
        Drawings f;
        f.factory.lengthUnit = basic::UnitCatalog::findUnit(QStringLiteral("mm"));
        QString gotFamily;
        // The starting value differs from the sizes the styles yield, so an expected 7.0 means
        // that the size was not written.
        double gotSize = 7.0;
        QCOMPARE(f.data.getTextStyleFont(f.data.getEntity(styledItem), gotFamily, gotSize), found);
        QCOMPARE(gotFamily, family);
        QCOMPARE(gotSize, size);
    }
};

VELMAR_TEST(TestIfcAnnotations)

#include "tst_ifcannotations.moc"
