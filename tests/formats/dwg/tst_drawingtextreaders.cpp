/*
 * Checks how stored text codes turn into drawn text, first on single strings and then on whole
 * imported drawings. The string tests call the decoder or explode a hand-made entity, with no file
 * involved. The import tests run a drawing through DrawingImport, collect the text records of its
 * model space with textRecords, and follow a record's id to the element made from it. The
 * singletons are reset around every test, so no import sees what an earlier one left.
 */
#include "drawingimport.h"

#include <drawing/drawingdatabase.h>

#include <domainGeometry3D/objecttext.h>

#include <model/propertytype.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QElapsedTimer>
#include <QtTest>

using datamodelDWG::EntityText;
using dxfTest::DrawingImport;

namespace {

QStringList itemTexts(const EntityText* record)
{
    QStringList texts;
    for (const domainGeometry3D::TextItem& item : record->textItems)
        texts << item.text;
    return texts;
}

// Keeps the order of the model space, so the tests can address a record by its place in the
// drawing; entities of other kinds are passed over by the failed cast. The pointers are not copies
// and serve only while the import that holds the records lives.
QList<const EntityText*> textRecords(const DrawingImport& run)
{
    QList<const EntityText*> records;
    for (const datamodelDWG::Entity* record : run.factory->modelSpaceBlock->entities) {
        if (const auto* text = dynamic_cast<const EntityText*>(record))
            records << text;
    }
    return records;
}

} // namespace

// Texts as the drawing means them: special characters and multi-line formatting decoded, and
// texts too long or too tall to draw bounded.
class TestDrawingTextReaders : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every data row as well as before every plain test, and cleanup
    // after each.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void specialCharacters_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("drawn");
        QTest::newRow("degree") << "45%%d" << QStringLiteral("45\u00b0");
        QTest::newRow("diameter, upper case") << "%%C20" << QStringLiteral("\u00d820");
        QTest::newRow("plus-minus") << "%%p0.5" << QStringLiteral("\u00b10.5");
        // All three signs make up the code: "100" stays and "%%%" becomes one "%".
        QTest::newRow("percent") << "100%%%"
                                 << "100%";
        // A character code takes exactly three digits: "%%065" is A and "%%048" is 0, so the last
        // 9 is ordinary text.
        QTest::newRow("character code") << "%%065%%0489"
                                        << "A09";
        // Switches vanish in either case and leave nothing behind; only the blank between the two
        // words remains.
        QTest::newRow("underline and overline switches") << "%%uA%%u %%OB%%k"
                                                         << "A B";
        // A code with an unknown letter keeps its percent signs, and so does a lone "%".
        QTest::newRow("unknown code stays") << "50%%x 5%"
                                            << "50%%x 5%";
        // The two signs have no letter after them, so the decoder must stop at the end of the
        // string and keep them.
        QTest::newRow("cut off at the end") << "a%%"
                                            << "a%%";
    }
    void specialCharacters()
    {
        QFETCH(QString, stored);
        QFETCH(QString, drawn);
        QCOMPARE(drawing::decodeSpecialCharacters(stored), drawn);
    }

    void multiLineTextLines_data()
    {
        QTest::addColumn<QString>("formatted");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("paragraphs and columns")
            << "One\\PTwo\\NThree" << QStringList {"One", "Two", "Three"};
        QTest::newRow("dimension text break") << "12.5\\X+0.1" << QStringList {"12.5", "+0.1"};
        // A font or height switch runs to its semicolon and goes with it, the braces go too, but
        // the blanks between the words stay.
        QTest::newRow("fonts, heights and groups")
            << "{\\fArial|b1|i0;bold} \\H2.5x;big \\C1;red" << QStringList {"bold big red"};
        // The fraction loses its "\S" and semicolon and keeps the slash; an escaped backslash or
        // brace stands for itself, and "\~" becomes a blank.
        QTest::newRow("stacked fraction and escapes")
            << "\\S1/2; \\\\ \\{x\\} a\\~b" << QStringList {"1/2 \\ {x} a b"};
        // The percent codes are decoded in multi-line text too, on both sides of a paragraph
        // break.
        QTest::newRow("special characters")
            << "%%c8\\P%%p1 %%d"
            << QStringList {QStringLiteral("\u00d88"), QStringLiteral("\u00b11 \u00b0")};
    }
    void multiLineTextLines()
    {
        QFETCH(QString, formatted);
        QFETCH(QStringList, lines);
        drawing::Entity mtext;
        mtext.type = drawing::EntityType::MText;
        mtext.className = QStringLiteral("AcDbMText");
        mtext.text = formatted;
        mtext.height = 1.0;
        // Owns the parts; explode gives one for each line of the text.
        std::vector<std::unique_ptr<drawing::Entity>> parts;
        QCOMPARE(mtext.explode(parts), int(drawing::eOk));
        QStringList texts;
        for (const std::unique_ptr<drawing::Entity>& part : parts)
            texts << part->text;
        QCOMPARE(texts, lines);
    }

    // The texts of a drawing as ezdxf's plain texts give them (which keep "%%%" and
    // "%%065" as stored, where the DXF reference draws "%" and "A").
    void textsOfADrawing()
    {
        DrawingImport run;
        // Has to be set before the import runs, since textRecords reads the records afterwards.
        run.keepRecords = true;
        dxfTest::runImport(run, dxfTest::fixturePath(QStringLiteral("text_codes.dxf")));
        QCOMPARE(run.status, 1);
        const QList<const EntityText*> records = textRecords(run);
        // A failed comparison leaves the test here, before at() is called with an index out of
        // range.
        QCOMPARE(records.size(), 2);
        QCOMPARE(itemTexts(records.at(0)),
            QStringList(QStringLiteral("45\u00b0 \u00d820 \u00b10.5 100% A A")));
        // Each paragraph is an item of its own. The fraction follows "big" without a blank, as
        // none is stored between them.
        QCOMPARE(itemTexts(records.at(1)),
            QStringList({QStringLiteral("First \u00d88"), QStringLiteral("Second bold"),
                QStringLiteral("Third big1/2")}));
        // The cast gives null for an element of another kind, which the next line catches before
        // it is used.
        auto* element = dynamic_cast<domainGeometry3D::ObjectText*>(run.object(records.at(0)->id));
        QVERIFY(element);
        QCOMPARE(
            element->getItems().at(0).text, QStringLiteral("45\u00b0 \u00d820 \u00b10.5 100% A A"));
    }

    // The text of an element takes no more room than its characters, and a text of one line is
    // held once for the element's item and its "AcText" value: a drawing may hold very many.
    void textsAreHeldOnceInNoMoreRoomThanTheirCharacters()
    {
        const QByteArray line(300, 'a');
        // Two texts: the first has a line of 300 characters and one of 301, the second a single
        // line of 301. Their differing ends, b and c, tell them apart.
        const QByteArray dxf = dxfTest::shortDxf(QByteArray(),
            "0\nMTEXT\n8\n0\n10\n0\n20\n0\n30\n0\n40\n1\n1\n" + line + "\\P" + line
                + "b\n0\nMTEXT\n8\n0\n10\n0\n20\n9\n30\n0\n40\n1\n1\n" + line + "c\n");
        testSupport::TempFolder folder;
        DrawingImport run;
        run.keepRecords = true;
        dxfTest::runImport(run, folder.writeFile(QStringLiteral("texts.dxf"), dxf));
        QCOMPARE(run.status, 1);
        const QList<const EntityText*> records = textRecords(run);
        QCOMPARE(records.size(), 2);
        for (const EntityText* record : records) {
            auto* element = dynamic_cast<domainGeometry3D::ObjectText*>(run.object(record->id));
            QVERIFY(element);
            // Equal capacity and size mean that no spare room from building the string is kept.
            for (const domainGeometry3D::TextItem& item : element->getItems())
                QCOMPARE(item.text.capacity(), item.text.size());
        }
        // Needs no null check, as the loop above has already verified the element of this record.
        auto* single = dynamic_cast<domainGeometry3D::ObjectText*>(run.object(records.at(1)->id));
        QCOMPARE(single->getItems().size(), 1);
        const QString summary
            = run.value(records.at(1)->id, QStringLiteral("AcText"), model::DataTypeString)
                  .toString();
        QCOMPARE(summary, QString::fromLatin1(line + "c"));
        // Equal addresses prove that both strings share one buffer; a deep copy would pass the
        // comparison of the texts but fail here. constData is used because it never detaches a
        // shared string.
        QCOMPARE(summary.constData(), single->getItems().at(0).text.constData());
        // Two lines are joined by a blank into 300 + 1 + 301 = 602 characters, a text that none of
        // the items holds.
        QCOMPARE(run.value(records.at(0)->id, QStringLiteral("AcText"), model::DataTypeString)
                     .toString(),
            QString::fromLatin1(line + ' ' + line + 'b'));
    }

    // A text of 100,000 characters is cut to what can be drawn, one a thousand million
    // million times higher than any drawing is left out; each with an error line, and the
    // rest of the drawing is imported.
    void textsTooLongOrTooTallAreBounded()
    {
        DrawingImport run;
        run.keepRecords = true;
        QElapsedTimer timer;
        timer.start();
        dxfTest::runImport(run, testSupport::dataPath(QStringLiteral("fuzz/dxf/long_text.dxf")));
        QVERIFY2(timer.elapsed() < 60000, qPrintable(QString::number(timer.elapsed())));
        // The status is the same as for a drawing without errors: bounding a text does not fail
        // the import.
        QCOMPARE(run.status, 1);
        const QList<const EntityText*> records = textRecords(run);
        QCOMPARE(records.size(), 3);
        // A text left out still has its record, only without items, so the three records keep
        // their places.
        QVERIFY(records.at(0)->textItems.isEmpty());
        QCOMPARE(records.at(1)->textItems.size(), 1);
        // Built from the limit itself, so the test follows when the limit is changed.
        QCOMPARE(records.at(1)->textItems.at(0).text,
            QString(datamodelDWG::DataDWG::maxTextLength, QLatin1Char('M')));
        QVERIFY(records.at(2)->textItems.isEmpty());
        QCOMPARE(run.progress.errors.filter(QStringLiteral("is not imported")).size(), 2);
        QCOMPARE(run.progress.errors.filter(QStringLiteral("longer than")).size(), 1);
        // A text left out must not widen the model's box either.
        QVERIFY(run.factory->model->getBoundingBox().diagonal() < 1e6);
    }
};

VELMAR_TEST(TestDrawingTextReaders)
#include "tst_drawingtextreaders.moc"
