/*
 * Tests how the application configuration gets its defaults, is copied, written to XML and read
 * back, including damaged, missing and unwritable files. Each test works in a fresh temporary
 * folder to which the configuration folder is redirected, so the user's own settings stay out of
 * it. changedConfig() and compareStored() form a pair: one moves the stored values off their
 * defaults, the other compares them one by one, so a value lost on the way shows up. The reading
 * tests instead write a small XML body to a file and check what becomes of a single setting.
 */
#include <navigator/appconfig.h>

#include <basic/language.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <basicGui/editorheight.h>
#include <basicGui/promptservice.h>

#include <model/resourceicons.h>

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QXmlStreamWriter>
#include <QtTest>

using velmarCore::AppConfig;

namespace {

// The body is inserted unchanged between the config tags, so it may hold several elements but must
// be well-formed for the file to be readable.
QByteArray configText(const QByteArray& body)
{
    return "<?xml version=\"1.0\"?>\n<config>" + body + "</config>\n";
}

// A configuration with every stored value away from its default.
AppConfig changedConfig()
{
    AppConfig config(QStringLiteral("velmarZENTA"), QStringLiteral("VELMAR zenta"));
    // Together with the compression level below, this is written as savecpb with v="0" and
    // cmp="9", which saveAndReadBack() looks for in the text.
    config.storageFormat = 0;
    config.compressionLevel = 9;
    config.costingInterface10 = true;
    config.serverDatabaseLogging = true;
    config.language = basic::languageByCode(QStringLiteral("pl"));
    config.emailProgram = QStringLiteral("/usr/bin/mailer");
    // Markup characters and quotes check that the text is escaped on writing and restored on
    // reading.
    config.emailBody = QStringLiteral("Body <&> \"text\"");
    config.emailSubject = QStringLiteral("Subject");
    config.emailArguments = QStringList {QStringLiteral("-s"), QStringLiteral("$SUBJECT")};
    config.screenKeyboardProgram = QStringLiteral("/opt/keyboard/bin/kbd");
    // The second argument contains a space, so it survives only if the arguments are stored one by
    // one and not as a joined line.
    config.screenKeyboardArguments = QStringList {QStringLiteral("--dock"), QStringLiteral("a b")};
    config.selection = 3;
    // Flags that defaults() finds on are turned off in this function, and those it finds off are
    // turned on. A flag left at its default would compare equal even if it were never stored.
    config.directRendering = false;
    config.menuNavigation = false;
    config.menuView = false;
    config.menuData = false;
    config.tools = false;
    config.remoteInterface = true;
    config.remoteControl = true;
    // The two ports differ, so mixing them up would be noticed.
    config.remoteControlPort = 5001;
    config.remoteCompanionPort = 5002;
    config.debug = true;
    config.costingInterface7 = true;
    config.askForTargetPathOther = true;
    config.askForTargetPath = true;
    config.viewpointServiceUrl = QStringLiteral("http://example.org/viewpoint/v1.0/");
    config.multisampling = false;
    config.defaultProjectDir = QStringLiteral("/data/projects");
    config.defaultProjectTemplateDir = QStringLiteral("/data/templates");
    config.gpsTracking = 4;
    config.gps = true;
    config.compass = true;
    config.keyboardLayout = 2;
    return config;
}

// A new stored value has to be added both here and in changedConfig(), or its loss goes unnoticed.
// A failing QCOMPARE leaves only this function: the caller runs on, but the test still counts as
// failed. The edition texts, the version and the extra values are not compared here.
void compareStored(const AppConfig& actual, const AppConfig& expected)
{
    QCOMPARE(actual.storageFormat, expected.storageFormat);
    QCOMPARE(actual.compressionLevel, expected.compressionLevel);
    QCOMPARE(actual.costingInterface10, expected.costingInterface10);
    QCOMPARE(actual.serverDatabaseLogging, expected.serverDatabaseLogging);
    // Languages are compared by their code alone.
    QCOMPARE(actual.language.code, expected.language.code);
    QCOMPARE(actual.emailProgram, expected.emailProgram);
    QCOMPARE(actual.emailBody, expected.emailBody);
    QCOMPARE(actual.emailSubject, expected.emailSubject);
    QCOMPARE(actual.emailArguments, expected.emailArguments);
    QCOMPARE(actual.screenKeyboardProgram, expected.screenKeyboardProgram);
    QCOMPARE(actual.screenKeyboardArguments, expected.screenKeyboardArguments);
    QCOMPARE(actual.selection, expected.selection);
    QCOMPARE(actual.directRendering, expected.directRendering);
    QCOMPARE(actual.menuNavigation, expected.menuNavigation);
    QCOMPARE(actual.menuView, expected.menuView);
    QCOMPARE(actual.menuData, expected.menuData);
    QCOMPARE(actual.tools, expected.tools);
    QCOMPARE(actual.remoteInterface, expected.remoteInterface);
    QCOMPARE(actual.remoteControl, expected.remoteControl);
    QCOMPARE(actual.remoteControlPort, expected.remoteControlPort);
    QCOMPARE(actual.remoteCompanionPort, expected.remoteCompanionPort);
    QCOMPARE(actual.debug, expected.debug);
    QCOMPARE(actual.costingInterface7, expected.costingInterface7);
    QCOMPARE(actual.askForTargetPathOther, expected.askForTargetPathOther);
    QCOMPARE(actual.askForTargetPath, expected.askForTargetPath);
    QCOMPARE(actual.viewpointServiceUrl, expected.viewpointServiceUrl);
    QCOMPARE(actual.multisampling, expected.multisampling);
    QCOMPARE(actual.defaultProjectDir, expected.defaultProjectDir);
    QCOMPARE(actual.defaultProjectTemplateDir, expected.defaultProjectTemplateDir);
    QCOMPARE(actual.gpsTracking, expected.gpsTracking);
    QCOMPARE(actual.gps, expected.gps);
    QCOMPARE(actual.compass, expected.compass);
    QCOMPARE(actual.keyboardLayout, expected.keyboardLayout);
}

} // namespace

// QtTest runs each private slot as a test, with init() and cleanup() around it and, for tests with
// data, around each row. A slot whose name ends in _data supplies the rows of the test it is named
// after.
class TestAppConfig : public QObject
{
    Q_OBJECT

private slots:
    // The cfg folder is named but not created, so save() has to create it.
    void init()
    {
        m_folder = std::make_unique<testSupport::TempFolder>();
        velmarCore::setConfigurationFolderOverride(m_folder->path() + QStringLiteral("/cfg"));
    }

    // Runs after a failed test as well, so neither the redirected folder nor a test's prompt
    // service carries over to the next one. The folder is deleted last, when the configuration no
    // longer points into it.
    void cleanup()
    {
        velmarCore::setConfigurationFolderOverride(QString());
        basicGui::setPromptService(nullptr);
        m_folder.reset();
    }

    // Other tests lean on these values: a compression of 5 is expected where the file gives none,
    // and a selection of 1 after a damaged file.
    void defaults()
    {
        const AppConfig config(QStringLiteral("key"), QStringLiteral("name"));
        QCOMPARE(config.storageFormat, 2);
        QCOMPARE(config.compressionLevel, 5);
        QCOMPARE(config.language.code, QStringLiteral("en"));
        QCOMPARE(config.selection, 1);
        QVERIFY(config.directRendering && config.multisampling && config.tools);
        QVERIFY(config.menuNavigation && config.menuView && config.menuData);
        QVERIFY(!config.askForTargetPath && !config.gps && !config.debug);
        QVERIFY(!config.remoteControl);
        QVERIFY(config.screenKeyboardProgram.isEmpty() && config.screenKeyboardArguments.isEmpty());
        // Only the beginning and the end of the address are fixed here; the host is left open.
        QVERIFY(config.viewpointServiceUrl.startsWith(QLatin1String("http://")));
        QVERIFY(config.viewpointServiceUrl.endsWith(QLatin1String("/viewpoint/v1.0/")));
        QCOMPARE(config.editionKey, QStringLiteral("key"));
        // The part before the last folder depends on the machine, so only the end is compared.
        QVERIFY(config.getDefaultProjectDir().endsWith(QLatin1String("/velmarProjects")));
    }

    // Covers the copy constructor and the assignment separately, since either could miss a field.
    void copyKeepsEveryValue()
    {
        AppConfig changed = changedConfig();
        // compareStored() leaves these three out, so they are compared directly on the assigned
        // object below.
        changed.extraNumber = 7;
        changed.extraText = QStringLiteral("kept");
        changed.secondLanguage = basic::languageByCode(QStringLiteral("fr"));
        const AppConfig copy(changed);
        compareStored(copy, changed);
        // Starts from defaults, so each changed value found in it later must have come from the
        // assignment.
        AppConfig assigned;
        assigned = changed;
        compareStored(assigned, changed);
        QCOMPARE(assigned.extraNumber, 7);
        QCOMPARE(assigned.extraText, QStringLiteral("kept"));
        QCOMPARE(assigned.secondLanguage.code, QStringLiteral("fr"));
        QCOMPARE(assigned.editionName, QStringLiteral("VELMAR zenta"));
    }

    void saveAndReadBack()
    {
        const AppConfig original = changedConfig();
        const QString path = original.save();
        QCOMPARE(path, m_folder->path() + QStringLiteral("/cfg/Config.velmar.xml"));
        AppConfig read;
        read.read(path);
        compareStored(read, original);

        // The text is checked too, because a writer and a reader with the same mistake would still
        // agree with each other.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // A size of 0 sets no font: the "zero" row of fontSize() shows that reading it leaves the
        // application's font alone.
        QVERIFY(text.contains("<fontPointSize v=\"0\"/>"));
        QVERIFY(text.contains("<enableGPS v=\"true\"/>"));
        QVERIFY(text.contains("<savecpb v=\"0\" cmp=\"9\"/>"));
        QVERIFY(text.contains("<arg>-s</arg>"));
    }

    // Each row gives an XML body, the key of one entry in the map of reading(), and the value
    // expected there as text.
    void reading_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");

        // Format 1 is turned into 2 on reading, while the next row shows that 0 stays 0.
        QTest::newRow("zrb read as zr2") << QByteArray("<savecpb v=\"1\"/>") << "storage"
                                         << "2";
        QTest::newRow("own xml kept") << QByteArray("<savecpb v=\"0\"/>") << "storage"
                                      << "0";
        // Without the cmp attribute the level stays at its default of 5.
        QTest::newRow("compression kept without cmp")
            << QByteArray("<savecpb v=\"2\"/>") << "compression"
            << "5";
        QTest::newRow("language in capitals") << QByteArray("<lang v=\"DE\"/>") << "lang"
                                              << "de";
        // An unknown code becomes "na" and does not fall back to the default "en".
        QTest::newRow("unknown language") << QByteArray("<lang v=\"xx\"/>") << "lang"
                                          << "na";
        // The setting is found inside a location element and in capitals, so neither the nesting
        // nor the case of this name matters.
        QTest::newRow("element name in any case")
            << QByteArray("<location><ENABLEGPS v=\"true\"/></location>") << "gps"
            << "true";
        // Here the case does matter: the lower-case name is ignored and the folder stays empty, as
        // the row after it confirms.
        QTest::newRow("project folder needs its spelling")
            << QByteArray("<dftprjdir v=\"/x\"/>") << "projectDir"
            << "";
        QTest::newRow("project folder") << QByteArray("<dftPrjDir v=\"/x\"/>") << "projectDir"
                                        << "/x";
        QTest::newRow("two arguments in file order")
            << QByteArray("<emailconfig prg=\"m\"><arg>a</arg><arg>b</arg></emailconfig>")
            << "arguments"
            << "a|b";
        // The expected text has the keyboard's program and arguments before the slash and the
        // mail's arguments after it. The second emailconfig adds "d" to the earlier "a" and does
        // not replace it, and the keyboard's arguments in between stay out of the mail's list.
        QTest::newRow("keyboard arguments apart from the mail's")
            << QByteArray("<emailconfig prg=\"m\"><arg>a</arg></emailconfig>"
                          "<screenKeyboard prg=\"kbd\"><arg>-x</arg><arg>b c</arg></screenKeyboard>"
                          "<emailconfig prg=\"m\"><arg>d</arg></emailconfig>")
            << "keyboard"
            << "kbd|-x|b c/a|d";
        // redQ="1" alone switches multisampling off, although v is 1.
        QTest::newRow("multisampling off by redQ")
            << QByteArray("<directrendering v=\"1\" redQ=\"1\"/>") << "multisampling"
            << "false";
        QTest::newRow("flag only for exactly 1")
            << QByteArray("<configGUI><enableDebug v=\"2\"/></configGUI>") << "debug"
            << "false";
    }

    void reading()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        AppConfig config;
        config.read(m_folder->writeFile(QStringLiteral("c.xml"), configText(body)));
        // All settings are turned into text for each row, and only the one named by the row is
        // compared. The name must be a key of this map: value() returns an empty text for an
        // unknown one, which would equal an expected empty value.
        const QMap<QString, QString> values {
            {QStringLiteral("storage"), QString::number(config.storageFormat)},
            {QStringLiteral("compression"), QString::number(config.compressionLevel)},
            {QStringLiteral("lang"), config.language.code},
            {QStringLiteral("gps"), config.gps ? "true" : "false"},
            {QStringLiteral("projectDir"), config.defaultProjectDir},
            {QStringLiteral("arguments"), config.emailArguments.join(QLatin1Char('|'))},
            {QStringLiteral("multisampling"), config.multisampling ? "true" : "false"},
            {QStringLiteral("debug"), config.debug ? "true" : "false"},
            {QStringLiteral("keyboard"),
                (QStringList(config.screenKeyboardProgram) + config.screenKeyboardArguments)
                        .join(QLatin1Char('|'))
                    + QLatin1Char('/') + config.emailArguments.join(QLatin1Char('|'))},
        };
        QCOMPARE(values.value(field), expected);
    }

    void fontSize_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("applied");
        QTest::newRow("size") << QByteArray("<gui><fontPointSize v=\"17\"/></gui>") << true;
        QTest::newRow("zero") << QByteArray("<gui><fontPointSize v=\"0\"/></gui>") << false;
        QTest::newRow("missing") << QByteArray("<gui/>") << false;
    }

    // Reading a configuration with a positive font size changes the application's font, the row
    // height of items and the minimum height of editors. These belong to the whole process, so the
    // old font and row height are noted before reading.
    void fontSize()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, applied);
        const QFont font = QGuiApplication::font();
        const int rowHeight = model::itemRowHeight();
        AppConfig config;
        config.read(m_folder->writeFile(QStringLiteral("c.xml"), configText(body)));
        const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
        if (applied) {
            QCOMPARE(QGuiApplication::font().pointSize(), 17);
            // The font height in pixels is cut to a whole number before it is multiplied. At 96
            // dpi, 96 * 17 / 72 is 22.67 and becomes 22, and 22 * 1.8 is 39.6 and becomes 39;
            // without the first cut the result would be 40.
            QCOMPARE(model::itemRowHeight(), int(int(dpi * 17 / 72.0) * 1.8));
            QCOMPARE(basicGui::editorMinimumHeight(), model::itemRowHeight());
        } else {
            QCOMPARE(QGuiApplication::font(), font);
            QCOMPARE(model::itemRowHeight(), rowHeight);
        }
        // Puts the process-wide values back for the tests that follow.
        QGuiApplication::setFont(font);
        model::setItemRowHeight(rowHeight);
        basicGui::setEditorMinimumHeight(0);
    }

    // The code "xx" is replaced when it is read, so writing the configuration again does not bring
    // it back. The output goes straight into a string, without a file.
    void unknownLanguageIsWrittenAsUndefined()
    {
        AppConfig config;
        config.read(m_folder->writeFile(QStringLiteral("c.xml"), configText("<lang v=\"xx\"/>")));
        QString text;
        QXmlStreamWriter writer(&text);
        config.write(writer);
        QVERIFY(text.contains(QStringLiteral("<lang v=\"na\"/>")));
    }

    void damagedOrMissingFileFallsBackToBackup_data()
    {
        QTest::addColumn<bool>("writeMain");
        QTest::newRow("damaged") << true;
        QTest::newRow("missing") << false;
    }

    // The damaged file breaks off after two complete values, a selection of 9 and a layout of 5,
    // while the backup holds only a layout of 3. Ending with layout 3 and the default selection
    // means that values read before the break must not reach the configuration.
    void damagedOrMissingFileFallsBackToBackup()
    {
        QFETCH(bool, writeMain);
        const QString path = m_folder->filePath(QStringLiteral("Config.velmar.xml"));
        if (writeMain)
            m_folder->writeFile(QStringLiteral("Config.velmar.xml"),
                "<config><selection v=\"9\"/><keyboardlayout v=\"5\"><broken");
        // The backup lies beside the main file under the same name with a tilde at the end.
        m_folder->writeFile(
            QStringLiteral("Config.velmar.xml~"), configText("<keyboardlayout v=\"3\"/>"));
        AppConfig config;
        config.read(path);
        QCOMPARE(config.keyboardLayout, 3);
        // Nothing of the damaged file is taken over.
        QCOMPARE(config.selection, 1);
    }

    void damagedFileWithoutBackupKeepsValues()
    {
        AppConfig config;
        // Set before reading, so the checks show that a failed read leaves existing values as they
        // are and does not return to the defaults.
        config.keyboardLayout = 6;
        config.read(
            m_folder->writeFile(QStringLiteral("c.xml"), "<config><keyboardlayout v=\"5\"><x"));
        QCOMPARE(config.keyboardLayout, 6);
        // No such file and no backup exist, which must have the same effect as the damaged file.
        config.read(m_folder->filePath(QStringLiteral("none.xml")));
        QCOMPARE(config.keyboardLayout, 6);
    }

    void savingTwiceKeepsThePreviousFileAsBackup()
    {
        AppConfig config;
        config.keyboardLayout = 1;
        const QString path = config.save();
        QVERIFY(!path.isEmpty());
        // The first save finds no earlier file, so there is nothing to keep as a backup.
        QVERIFY(!QFile::exists(path + QLatin1Char('~')));
        config.keyboardLayout = 2;
        QCOMPARE(config.save(), path);
        AppConfig backup;
        backup.read(path + QLatin1Char('~'));
        // The backup holds the state of the first save, layout 1, and the main file that of the
        // second, layout 2.
        QCOMPARE(backup.keyboardLayout, 1);
        AppConfig current;
        current.read(path);
        QCOMPARE(current.keyboardLayout, 2);
        // Exactly the file and its backup remain, so saving must not leave a temporary file
        // behind.
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files).size(), 2);
    }

    void unwritableFolderIsReported()
    {
        testSupport::ScriptedPrompts prompts;
        basicGui::setPromptService(&prompts);
        // A plain file takes the place of the configuration folder, so no file can be created
        // below it and save() returns an empty path.
        const QString blocker
            = m_folder->writeFile(QStringLiteral("blocker"), QByteArray("file, not a folder"));
        velmarCore::setConfigurationFolderOverride(blocker);
        QCOMPARE(AppConfig().save(), QString());

        // A target that is a folder cannot be written: the user is told.
        velmarCore::setConfigurationFolderOverride(m_folder->path());
        QVERIFY(QDir().mkpath(m_folder->filePath(QStringLiteral("Config.velmar.xml"))));
        QCOMPARE(AppConfig().save(), QString());
        // One title for both failed saves: the unusable folder above raises no prompt, only the
        // target that cannot be written does.
        QCOMPARE(prompts.askedTitles(), QStringList {QStringLiteral("Writing config file")});
    }

    // The layout comes from the stored file, but the version comes from the program. The four
    // numbers below have to change along with the version that readApplicationConfig() sets.
    void readApplicationConfigSetsVersionAndReadsTheFolder()
    {
        AppConfig stored;
        stored.keyboardLayout = 4;
        QVERIFY(!stored.save().isEmpty());
        const AppConfig config = velmarCore::readApplicationConfig(
            QStringLiteral("velmarZENTA"), QStringLiteral("VELMAR zenta"));
        QCOMPARE(config.keyboardLayout, 4);
        QCOMPARE(config.versionMajor, 2);
        QCOMPARE(config.versionMinor, 6);
        QCOMPARE(config.versionPatch, 1);
        QCOMPARE(config.versionBuild, 992);
        QCOMPARE(config.editionName, QStringLiteral("VELMAR zenta"));
    }

    void earlierReleaseFolderIsReadAndSavingMovesToTheCurrentOne()
    {
        velmarCore::setConfigurationFolderOverride(
            m_folder->filePath(QStringLiteral("CorvanDeLink/velmarZENTA")));
        // The file is written only under the earlier folder name, and nothing exists yet in the
        // folder set above, so a layout of 8 can come only from here.
        m_folder->writeFile(QStringLiteral("corvanlink/velmarZENTA/Config.velmar.xml"),
            configText("<keyboardlayout v=\"8\"/>"));
        const AppConfig config = velmarCore::readApplicationConfig(
            QStringLiteral("velmarZENTA"), QStringLiteral("VELMAR zenta"));
        QCOMPARE(config.keyboardLayout, 8);
        // Saving goes to the current folder, which has to be created for it, and not back to the
        // place the values were read from.
        QCOMPARE(config.save(),
            m_folder->filePath(QStringLiteral("CorvanDeLink/velmarZENTA/Config.velmar.xml")));
    }

private:
    // Held by pointer so that init() can make a new folder for each test and cleanup() can delete
    // it at a chosen moment.
    std::unique_ptr<testSupport::TempFolder> m_folder;
};

// Registers the class with the test runner. The .moc include after it is needed because a class
// with Q_OBJECT is defined in this source file and not in a header.
VELMAR_TEST(TestAppConfig)
#include "tst_appconfig.moc"
