#include <velmarApp/theme.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

class TestTheme : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_startFolder = QDir::currentPath(); }
    void cleanup() { QDir::setCurrent(m_startFolder); }

    void controlStyleWithoutHoverLacksOnlyTheHoverRule()
    {
        const QString hoverRule = QStringLiteral(
            "QToolButton:hover, QDoubleSpinBox:up-button:hover, QDoubleSpinBox:down-button:hover "
            "{ background: #E2BC70; color: #fff; }");
        QString withHover = themeControlStyle(false);
        QCOMPARE(withHover.count(hoverRule), 1);
        QVERIFY(withHover.indexOf(hoverRule) > 0);
        QCOMPARE(withHover.remove(hoverRule), themeControlStyle(true));
        QVERIFY(!themeControlStyle(true).contains(QStringLiteral(":hover")));
    }

    void qmlPagesAreReadBelowTheWorkingDirectory()
    {
        testSupport::TempFolder withPages;
        withPages.writeFile(
            QStringLiteral("Resources/LastProjects - orange.qml"), "import QtQuick 2.0\nItem {}\n");
        withPages.writeFile(QStringLiteral("Resources/viewpointlist - orange.qml"),
            "import QtQuick 2.0\nItem {}\n");
        testSupport::TempFolder elsewhere;

        for (const QString& url : {projectListQmlUrl(), viewpointListQmlUrl()}) {
            QVERIFY(QDir::setCurrent(withPages.path()));
            QQmlEngine engine;
            QQmlComponent found(&engine, QUrl(url));
            QVERIFY2(found.isReady(), qPrintable(found.errorString()));

            QVERIFY(QDir::setCurrent(elsewhere.path()));
            QQmlEngine otherEngine;
            QQmlComponent missing(&otherEngine, QUrl(url));
            QVERIFY(missing.isError());
        }
    }

private:
    QString m_startFolder;
};

VELMAR_TEST(TestTheme)

#include "tst_theme.moc"
