/*
 * Follows the status configuration through its life: found over a link file beside the project,
 * loaded, written, read again and dropped on closing. The configuration is an interval list plus a
 * config file in one folder, and the provider holds what was read from them. Most checks compare
 * the provider's getters with small XML texts written by the test, so the defaults for absent
 * attributes show up as well. Later tests cover the list of known configuration paths, the
 * progress text after saving and the question asked on closing.
 */
#include "customerfixture.h"

#include <domainBim/projectlifecycleinfo.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/materialmodel.h>

#include <testSupport/testregistry.h>

#include <QLabel>
#include <QToolButton>
#include <QtTest>

using testSupport::CustomerFixture;

class TestStatusConfiguration : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test, so that singleton state from one configuration does not reach the next
    // test.
    void cleanup() { testSupport::resetSingletons(); }

    // The link beside the project file names the folder; "/cfg" lies below the project.
    void projectLinkLoadsTheConfiguration()
    {
        CustomerFixture fixture;
        // The three files must be on disk before projectOpened is emitted, because that signal
        // starts the loading. This one leaves things out on purpose: SOLL has two numbers, the
        // prop has no cadIST and the interval has no abw.
        fixture.root.writeFile(QStringLiteral("cfg/IntervalList.TF.xml"),
            "<config SOLL=\"10 20\"><intList name=\"S\" active=\"1\">"
            "<prop prefix=\"p\" cadSOLL=\"A\"/><interval text=\"x\" "
            "active=\"\"/></intList></config>");
        // Only the service URL is wrapped in CDATA, which makes the difference to the plain desc
        // visible.
        fixture.root.writeFile(QStringLiteral("cfg/Config.TF.xml"),
            "<config><desc>plain</desc><webServiceUrl><![CDATA[http://127.0.0.1:1/s/]]></"
            "webServiceUrl>"
            "</config>");
        // The two cfgBatchUser elements become a list in file order, while owner and path are
        // single values.
        fixture.root.writeFile(QStringLiteral("P.cfgTF.xml"),
            "<config><cfgUser v=\"owner\"/><cfgPath v=\"/cfg\"/><cfgBatchUser v=\"b1\"/>"
            "<cfgBatchUser v=\"b2\"/></config>");
        domainBim::ProjectOpenedInfo info;
        info.fileName = fixture.projectFile();
        // The checks follow at once without an event loop, so the provider must have finished
        // loading when the emit returns.
        emit fixture.navigator.projectOpened(info);

        QCOMPARE(fixture.provider->getCfgUser(), QStringLiteral("owner"));
        QCOMPARE(fixture.provider->getCfgBatchUsers(), QStringList({"b1", "b2"}));
        // The leading slash of "/cfg" does not make it a path from the file system's root: it is
        // appended to the project's folder.
        QCOMPARE(fixture.provider->getIntervalListFile(),
            QDir(fixture.root.path()).absolutePath() + QStringLiteral("/cfg/IntervalList.TF.xml"));
        QCOMPARE(fixture.provider->getWebServiceUrl(), QStringLiteral("http://127.0.0.1:1/s/"));
        // Plain text instead of CDATA reads as empty.
        QCOMPARE(fixture.provider->getDesc(), QString());
        // QList::value gives a null pointer when the list is empty, and QVERIFY then leaves the
        // test before the pointer is used.
        const velmarCore::StatusDefinition* status = fixture.provider->getStatuses().value(0);
        QVERIFY(status);
        QVERIFY(status->active);
        // The attribute holds just the name A; the date type is added while loading.
        QCOMPARE(status->sollKey, model::PropertyTypeKey(QStringLiteral("A"), model::DataTypeDate));
        // Without cadIST the key still exists but has an empty name.
        QCOMPARE(status->istKey.getName(), QString());
        // Missing "abw" reads 0, an empty "active" is active, a colour of two numbers has blue 0.
        QCOMPARE(status->intervals.value(0)->abw, 0);
        QVERIFY(status->intervals.value(0)->active);
        QCOMPARE(fixture.provider->getSollColor(), QColor(10, 20, 0));
        // The special colour reached its material.
        const domainGeometry3D::Material* material
            = fixture.navigator.getDomainGeometry()
                  ->getProject()
                  ->getMaterialModel()
                  .getMaterialByName(QStringLiteral("n.v. (SOLL)"));
        QVERIFY(material);
        // The material keeps its colour as fractions of 1, so 10 is stored as about 10/255.
        // Rounding after the multiplication removes the small floating point error.
        QCOMPARE(qRound(material->getDiffuse().r * 255), 10);
        QCOMPARE(qRound(material->getDiffuse().g * 255), 20);

        // Saving the project writes the link back with the same owner and users.
        QStringList errors;
        // The link is written again from the loaded state, and the folder has to come out as
        // "/cfg" relative to the project, not as the absolute path used for loading.
        QVERIFY(fixture.provider->writeProjectFiles(fixture.projectFile(), errors));
        QCOMPARE(errors, QStringList());
        QFile link(fixture.root.filePath(QStringLiteral("P.cfgTF.xml")));
        QVERIFY(link.open(QIODevice::ReadOnly));
        const QByteArray text = link.readAll();
        QVERIFY(text.contains("<cfgUser v=\"owner\"/>"));
        QVERIFY(text.contains("<cfgPath v=\"/cfg\"/>"));
        QVERIFY(text.indexOf("b1") < text.indexOf("b2"));
    }

    // What is written reads back the same, the invalid colour as black.
    void configurationRoundTrip()
    {
        CustomerFixture fixture;
        // The second argument sets SOLL and EMPTY but not SOLLIST. That colour is therefore
        // invalid in memory, is written as black and comes back as 0, 0, 0.
        fixture.loadIntervalList("<intList name=\"S\" active=\"true\" csv=\"false\"><prop "
                                 "prefix=\"P-\" cadSOLL=\"A\" cadIST=\"B\"/>"
                                 "<interval text=\"r\" abw=\"3\" rule=\"Phase = X\" color=\"1 2 "
                                 "3\" trans=\"0.25\" active=\"false\" "
                                 "remark=\"note\"/></intList>",
            "SOLL=\"1 1 1\" EMPTY=\"9 9 9\"");
        // Quotes and angle brackets have a meaning in XML, so this text comes back unchanged only
        // if writing and reading treat them alike.
        fixture.provider->setDesc(QStringLiteral("a \"described\" <config>"));
        const QString folder = fixture.root.filePath(QStringLiteral("out"));
        // The target folder is created first, so that both files can be written into it.
        QDir().mkpath(folder);
        QVERIFY(
            fixture.provider->writeIntervalList(folder + QStringLiteral("/IntervalList.TF.xml")));
        QVERIFY(fixture.provider->writeConfigFile(folder + QStringLiteral("/Config.TF.xml")));
        // Reads the two files just written; the values compared from here on come from them and no
        // longer from the fixture's text.
        fixture.provider->loadConfiguration(folder, QString(), QStringList());
        QCOMPARE(fixture.provider->getDesc(), QStringLiteral("a \"described\" <config>"));
        QCOMPARE(fixture.provider->getSollIstColor(), QColor(0, 0, 0));
        QCOMPARE(fixture.provider->getEmptyColor(), QColor(9, 9, 9));
        const velmarCore::StatusDefinition* status = fixture.provider->getStatuses().value(0);
        QVERIFY(status);
        QCOMPARE(status->prefix, QStringLiteral("P-"));
        QCOMPARE(status->istKey.getName(), QStringLiteral("B"));
        const velmarCore::DeviationInterval* interval = status->intervals.value(0);
        QVERIFY(interval);
        QCOMPARE(interval->abw, 3);
        QCOMPARE(interval->rule, QStringLiteral("Phase = X"));
        QCOMPARE(interval->color, QColor(1, 2, 3));
        // 0.25 is exact in binary, so it passes through text and float without loss.
        QCOMPARE(interval->trans, 0.25f);
        QVERIFY(!interval->active);
        QCOMPARE(interval->remark, QStringLiteral("note"));
    }

    // The path list holds an entry once however often it is added, and its "-" entry is there from
    // the start and stays when its removal is requested.
    void configPathListKeepsTheDash()
    {
        CustomerFixture fixture;
        QVERIFY(fixture.provider->getConfigPathList().contains(QStringLiteral("-")));
        fixture.provider->addToConfigPathList(QStringLiteral("/a"));
        fixture.provider->addToConfigPathList(QStringLiteral("/a"));
        fixture.provider->removeFromConfigPathList(QStringLiteral("-"));
        QCOMPARE(fixture.provider->getConfigPathList().count(QStringLiteral("/a")), 1);
        QVERIFY(fixture.provider->getConfigPathList().contains(QStringLiteral("-")));
    }

    // Saving reports the files, a long path shortened to its first 15 and last 20 characters.
    void savingReportsShortenedPaths()
    {
        CustomerFixture fixture;
        const QString folder
            = fixture.root.filePath(QStringLiteral("a-folder-name-that-makes-the-path-long"));
        QDir().mkpath(folder);
        // Creates both files with default content, which the load then reads: the current user as
        // the only user and a fixed description. Loading first would find no files.
        fixture.provider->createMissingConfigFiles(folder + QStringLiteral("/Config.TF.xml"),
            folder + QStringLiteral("/IntervalList.TF.xml"));
        fixture.provider->loadConfiguration(folder, QString(), QStringList());
        QCOMPARE(fixture.provider->getUserList(), QStringList(basic::currentUserName()));
        QCOMPARE(fixture.provider->getDesc(), QStringLiteral("Created by VELMAR QUON"));
        fixture.provider->saveConfigFiles();
        const QString config = fixture.provider->getConfigFile();
        // Makes sure the path is long enough to be shortened at all. The short form has 15 + 3 +
        // 20 = 38 characters and ends in "h-long/Config.TF.xml".
        QVERIFY(config.size() > 55);
        const QString shortened = config.left(15) + QStringLiteral("...") + config.right(20);
        QVERIFY2(fixture.provider->widget()->progressLabel()->text().contains(shortened),
            qPrintable(fixture.provider->widget()->progressLabel()->text()));
    }

    // Closing with unsaved changes asks; No keeps the files and drops the statuses.
    void closeAsksAboutUnsavedChanges()
    {
        CustomerFixture fixture;
        fixture.loadIntervalList("<intList name=\"S\"/>");
        // The enabled save button stands for unsaved changes here; nothing in the configuration
        // itself is edited.
        fixture.provider->widget()->saveConfigButton()->setEnabled(true);
        // The answer has to be queued before close(), which asks its question during the call.
        fixture.prompts.enqueue(int(QMessageBox::No));
        fixture.provider->close();
        // Comparing the whole list also proves that the question came up only once.
        QCOMPARE(fixture.prompts.askedTitles(), QStringList("Tor Fanek - Property Provider"));
        QVERIFY(fixture.provider->getStatuses().isEmpty());
        QCOMPARE(fixture.provider->getIntervalListFile(), QString());
    }
};

VELMAR_TEST(TestStatusConfiguration)
#include "tst_statusconfiguration.moc"
