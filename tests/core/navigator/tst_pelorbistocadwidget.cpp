#include <navigator/pelorbistocadwidget.h>

#include <testSupport/testregistry.h>

#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

using velmarCoreGui::PelorBisToCadWidget;

class TestPelorBisToCadWidget : public QObject
{
    Q_OBJECT

private slots:
    // Only "OK" writes the names, as typed, an empty CAD name included.
    void okWritesTheNames()
    {
        velmarCore::CadBisMappingSettings settings {
            QStringLiteral("old bis"), QStringLiteral("old cad")};
        PelorBisToCadWidget dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("BIS - CAD"));
        auto* cad = dialog.findChild<QLineEdit*>(QStringLiteral("lineEditCadID"));
        auto* bis = dialog.findChild<QLineEdit*>(QStringLiteral("lineEditBisID"));
        QCOMPARE(cad->text(), QStringLiteral("RevitID"));
        QCOMPARE(bis->text(), QStringLiteral("PelorID"));
        dialog.mappingSettings = &settings;
        cad->clear();
        bis->setText(QStringLiteral(" Bis Key "));

        dialog.show();
        dialog.close();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(settings.cadPropertyName, QStringLiteral("old cad"));

        dialog.show();
        dialog.findChild<QToolButton*>(QStringLiteral("toolButtonOK"))->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(settings.cadPropertyName.isEmpty());
        QCOMPARE(settings.bisPropertyName, QStringLiteral(" Bis Key "));
    }

    void withoutSettingsOkOnlyCloses()
    {
        PelorBisToCadWidget dialog;
        dialog.show();
        dialog.findChild<QToolButton*>(QStringLiteral("toolButtonOK"))->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
    }
};

VELMAR_TEST(TestPelorBisToCadWidget)
#include "tst_pelorbistocadwidget.moc"
