#include <velmarApp/aboutwidget.h>
#include <velmarApp/addressbarwidget.h>
#include <velmarApp/closeprojectwidget.h>

#include <domainBim/applicationconfig.h>

#include <testSupport/testregistry.h>

#include <QSignalSpy>
#include <QtTest>

class TestSmallPanels : public QObject
{
    Q_OBJECT

private slots:
    void aboutShowsTheVersion_data()
    {
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("patch");
        QTest::addColumn<QString>("expected");
        QTest::newRow("release") << 6 << 1 << "Version: 2.6.1, Sep  1 2020";
        QTest::newRow("odd minor")
            << 7 << 0 << "Version: 2.7.0, Sep  1 2020\nPre-Release evaluation version";
    }
    void aboutShowsTheVersion()
    {
        QFETCH(int, minor);
        QFETCH(int, patch);
        QFETCH(QString, expected);
        domainBim::ApplicationConfig config;
        config.versionMajor = 2;
        config.versionMinor = minor;
        config.versionPatch = patch;
        config.versionBuild = 1234;
        AboutWidget about(config, QStringLiteral("Sep  1 2020"));
        QCOMPARE(about.ui.labelVersion->text(), expected);
        QVERIFY(about.width() >= about.ui.labelVersion->sizeHint().width());
    }

    void closeQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("result");
        QTest::newRow("close project") << 0 << int(QDialog::Accepted);
        QTest::newRow("cancel") << 1 << int(QDialog::Rejected);
        QTest::newRow("escape") << 2 << int(QDialog::Rejected);
    }
    void closeQuestion()
    {
        QFETCH(int, answer);
        QFETCH(int, result);
        CloseProjectWidget question;
        QSignalSpy finished(&question, &QDialog::finished);
        question.open();
        if (answer == 0)
            QTest::mouseClick(question.ui.toolButtonClose, Qt::LeftButton);
        else if (answer == 1)
            QTest::mouseClick(question.ui.toolButtonCancel, Qt::LeftButton);
        else
            QTest::keyClick(&question, Qt::Key_Escape);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), result);
        QVERIFY(!question.isVisible());
    }

    void addressBarStaysOneHeight()
    {
        AddressBarWidget bar;
        bar.show();
        bar.resize(2000, 600);
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QCOMPARE(bar.height(), 140);
        QCOMPARE(bar.ui.lineEditProjectFileName->text(), QStringLiteral("http://"));
        QVERIFY(bar.ui.frameURL->width() > 1900);
    }

    // The arrow beside the address says what it does with what stands there: an address
    // without a server (the bare "http://") opens the window that downloads a project.
    void theArrowSaysWhereItLeads_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("name");
        QTest::newRow("bare address") << "http://" << "Open a project from a web address ...";
        QTest::newRow("empty") << "" << "Load Project";
        QTest::newRow("web address") << "https://host/p.zra" << "Load Project";
        QTest::newRow("file") << "/p/A.pfs" << "Load Project";
    }
    void theArrowSaysWhereItLeads()
    {
        QFETCH(QString, address);
        QFETCH(QString, name);
        AddressBarWidget bar;
        bar.ui.lineEditProjectFileName->setText(address);
        QCOMPARE(bar.ui.toolButtonReturn->toolTip(), name);
        QCOMPARE(bar.ui.toolButtonReturn->accessibleName(), name);
    }
};

VELMAR_TEST(TestSmallPanels)

#include "tst_smallpanels.moc"
