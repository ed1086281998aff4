#include <basicGui/fonts.h>

#include <testSupport/testregistry.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QtTest>

// The program's texts are drawn in one installed family that has every sign they use, and the
// families that the forms name lead to it.
class TestFonts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { basicGui::installFontFamilies(); }

    void drawingFamilyIsInstalledWithTheMeasureSigns()
    {
        const QFont font(basicGui::drawingFontFamily(), 8);
        QCOMPARE(QFontInfo(font).family(), basicGui::drawingFontFamily());
        const QFontMetrics metrics(font);
        // Angle, degree and square of the measure labels.
        for (const QChar sign : {QChar(0x2222), QChar(0x00b0), QChar(0x00b2)})
            QVERIFY2(metrics.inFont(sign), qPrintable(QString::number(sign.unicode(), 16)));
    }

    void formFamiliesLeadToTheDrawingFamily_data()
    {
        QTest::addColumn<QString>("family");
        for (const char* family : {"Swis721 Lt BT", "Swiss721 Lt BT", "MS Shell Dlg 2", "Segoe UI",
                 "Segoe UI Light", "Arial"})
            QTest::newRow(family) << QString::fromLatin1(family);
    }

    void formFamiliesLeadToTheDrawingFamily()
    {
        QFETCH(QString, family);
        QCOMPARE(QFontInfo(QFont(family, 12)).family(), basicGui::drawingFontFamily());
        // A second call keeps one substitute, not two.
        basicGui::installFontFamilies();
        const QStringList substitutes = QFont::substitutes(family);
        QCOMPARE(substitutes.size(), 1);
        QCOMPARE(substitutes.first().toLower(), basicGui::drawingFontFamily().toLower());
    }
};

VELMAR_TEST(TestFonts)

#include "tst_fonts.moc"
