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

    // The pages lie beside the program; the folder it was started from does not matter.
    void qmlPagesAreFoundBesideTheProgram()
    {
        testSupport::TempFolder elsewhere;
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        const QString pages
            = QCoreApplication::applicationDirPath() + QStringLiteral("/Resources/");
        const QStringList names = {QStringLiteral("LastProjects - orange.qml"),
            QStringLiteral("viewpointlist - orange.qml")};
        const QStringList urls = {projectListQmlUrl(), viewpointListQmlUrl()};
        for (int i = 0; i < urls.size(); ++i) {
            QCOMPARE(QUrl(urls.at(i)).toLocalFile(), pages + names.at(i));
            QQmlEngine engine;
            QQmlComponent found(&engine, QUrl(urls.at(i)));
            QVERIFY2(!found.isError(), qPrintable(found.errorString()));
        }
    }

private:
    QString m_startFolder;
};

VELMAR_TEST(TestTheme)

#include "tst_theme.moc"
