/*
 * Keeps the program's settings in an XML file and hands some of them to the user interface.
 * readApplicationConfig picks a folder, and read() parses the file there into the settings object,
 * which is its own SAX handler: startElement and characters fill the fields, with two flags
 * telling where argument text belongs. write() produces the elements that startElement recognises,
 * so the two have to change together. save() leaves a copy of the previous file, which read()
 * falls back on. setupApplicationInfo has to run before the folder is looked up, because the
 * platform builds the configuration path from those names.
 */
#include "appconfig.h"

#include <basicGui/editorheight.h>
#include <basicGui/promptservice.h>
#include <basicGui/screenkeyboard.h>

#include <model/resourceicons.h>

#include <basic/filenumbers.h>
#include <basic/fileutils.h>
#include <basic/language.h>
#include <basic/platform.h>
#include <basic/textutils.h>
#include <basic/wholefile.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QXmlSimpleReader>
#include <QXmlStreamWriter>

namespace velmarCore {

namespace {

// This name ends up in the configuration path through setupApplicationInfo, and
// readApplicationConfig searches that path for it. Changing it moves the folder where settings are
// looked for.
const QString OrganisationName = QStringLiteral("corvandelink");
// The organisation under which earlier releases kept their configuration.
const QString EarlierOrganisationName = QStringLiteral("corvanlink");

// A local static handed out by reference, so that setConfigurationFolderOverride and
// configurationFolder work on the same string. It is constructed on first use and is therefore
// ready even for a caller that runs during static initialisation.
QString& folderOverride()
{
    static QString folder;
    return folder;
}

// Both save() and read() take the backup's name from here: "Config.velmar.xml" becomes
// "Config.velmar.xml~". A different rule in one of them would leave the backup unfound.
QString backupPath(const QString& path)
{
    return path + QLatin1Char('~');
}

// A missing attribute reaches plainInteger as empty text, so callers that must keep the present
// value test for the attribute first.
int intValue(const QXmlAttributes& attributes, const QString& name)
{
    return basic::plainInteger(attributes.value(name));
}

// Only the number 1 switches a setting on; a 2 counts as off just as a 0 does.
bool isOne(const QXmlAttributes& attributes, const QString& name)
{
    return intValue(attributes, name) == 1;
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Serves the elements that are read back as words. startElement compares "multsampling" with
// exactly "true", so a "1" written there would come back as off.
QString trueFalse(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

void writeValue(QXmlStreamWriter& writer, const QString& element, const QString& value)
{
    writer.writeStartElement(element);
    writer.writeAttribute(QStringLiteral("v"), value);
    writer.writeEndElement();
}

} // namespace

const QString AppConfig::FileName = QStringLiteral("Config.velmar.xml");

AppConfig::AppConfig(const QString& editionKey, const QString& editionName)
    : domainBim::ApplicationConfig(editionKey, editionName)
{
}

// The handler base is default-constructed because it carries no settings. A new field in
// AppConfigSettings is copied without further work, but a new member of AppConfig itself has to be
// added both here and in operator=, or the copy taken by read() would miss it.
AppConfig::AppConfig(const AppConfig& other)
    : QXmlDefaultHandler()
    , domainBim::ApplicationConfig(other)
    , AppConfigSettings(other)
    , m_insideArgument(other.m_insideArgument)
    , m_insideScreenKeyboard(other.m_insideScreenKeyboard)
{
}

AppConfig& AppConfig::operator=(const AppConfig& other)
{
    domainBim::ApplicationConfig::operator=(other);
    AppConfigSettings::operator=(other);
    m_insideArgument = other.m_insideArgument;
    m_insideScreenKeyboard = other.m_insideScreenKeyboard;
    return *this;
}

AppConfig::~AppConfig() = default;

void AppConfig::read(const QString& path)
{
    // parse() writes straight into this object, so a document that breaks off halfway has already
    // changed some fields. This copy undoes that before the backup is tried, and once more if the
    // backup fails too.
    const AppConfig before(*this);
    // A missing file is handled like a broken one: the backup gets its turn. With neither readable
    // the earlier values stay, and the font size is still applied below.
    if (!QFile::exists(path) || !parse(path)) {
        *this = before;
        if (QFile::exists(backupPath(path)) && !parse(backupPath(path)))
            *this = before;
    }
    m_insideArgument = false;
    m_insideScreenKeyboard = false;
    applyFontSize();
}

// False also covers a file that cannot be opened. Fields set before an error keep their new values
// here; putting them back is the task of read().
bool AppConfig::parse(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlInputSource source(&file);
    QXmlSimpleReader reader;
    reader.setContentHandler(this);
    reader.setErrorHandler(this);
    return reader.parse(source);
}

// The depth of an element plays no part, so grouping elements such as "gui" or "configGUI" and
// unknown names simply pass through. The result is true on every path, because false would make
// the reader abandon the document.
bool AppConfig::startElement(
    const QString&, const QString&, const QString& qName, const QXmlAttributes& attributes)
{
    const QString v = QStringLiteral("v");
    // These two are told apart from the rest by their exact spelling.
    if (qName == QLatin1String("dftPrjDir")) {
        defaultProjectDir = attributes.value(v);
        return true;
    }
    if (qName == QLatin1String("dftPrjTemplateDir")) {
        defaultProjectTemplateDir = attributes.value(v);
        return true;
    }
    // From here on the literals must be in lower case, or they can never match: write() produces
    // "fontPointSize", which is compared as "fontpointsize".
    const QString name = qName.toLower();
    if (name == QLatin1String("directrendering")) {
        directRendering = isOne(attributes, v);
        // "redQ" decides only until a "multsampling" element follows, since the later element
        // wins. write() emits no "redQ" and puts "multsampling" after this element, so for its own
        // files that element has the last word.
        multisampling = intValue(attributes, QStringLiteral("redQ")) != 1;
    } else if (name == QLatin1String("multsampling")) {
        multisampling = attributes.value(v) == QLatin1String("true");
    } else if (name == QLatin1String("lang")) {
        language = basic::languageByCode(attributes.value(v));
    } else if (name == QLatin1String("keyboardlayout")) {
        keyboardLayout = intValue(attributes, v);
    } else if (name == QLatin1String("fontpointsize")) {
        // An empty value keeps the size already held instead of being converted to a number.
        if (!attributes.value(v).isEmpty())
            fontPointSize = intValue(attributes, v);
    } else if (name == QLatin1String("emailconfig")) {
        emailBody = attributes.value(QStringLiteral("body"));
        emailSubject = attributes.value(QStringLiteral("subject"));
        emailProgram = attributes.value(QStringLiteral("prg"));
    } else if (name == QLatin1String("screenkeyboard")) {
        screenKeyboardProgram = attributes.value(QStringLiteral("prg"));
        screenKeyboardArguments.clear();
        m_insideScreenKeyboard = true;
    } else if (name == QLatin1String("arg")) {
        m_insideArgument = true;
    } else if (name == QLatin1String("savecpb")) {
        const int format = intValue(attributes, v);
        // Values of 1 and above all become StorageZr2, while 0 and negative values are kept as
        // they are: v="3" gives StorageZr2, v="0" stays 0.
        storageFormat = format < 1 ? format : int(StorageZr2);
        // The index is negative when the attribute is absent, and the current level then survives.
        // The two ports of "remotecontrol" follow the same rule, so an element with only "v" keeps
        // their defaults.
        if (attributes.index(QStringLiteral("cmp")) >= 0)
            compressionLevel = intValue(attributes, QStringLiteral("cmp"));
    } else if (name == QLatin1String("menusection")) {
        menuNavigation = isOne(attributes, QStringLiteral("nav"));
        menuData = isOne(attributes, QStringLiteral("data"));
        menuView = isOne(attributes, QStringLiteral("view"));
    } else if (name == QLatin1String("selection")) {
        selection = intValue(attributes, v);
    } else if (name == QLatin1String("enabletools")) {
        tools = isOne(attributes, v);
    } else if (name == QLatin1String("showremotegui")) {
        remoteInterface = isOne(attributes, v);
    } else if (name == QLatin1String("remotecontrol")) {
        remoteControl = isOne(attributes, v);
        if (attributes.index(QStringLiteral("port")) >= 0)
            remoteControlPort = intValue(attributes, QStringLiteral("port"));
        if (attributes.index(QStringLiteral("companionPort")) >= 0)
            remoteCompanionPort = intValue(attributes, QStringLiteral("companionPort"));
    } else if (name == QLatin1String("enabledebug")) {
        debug = isOne(attributes, v);
    } else if (name == QLatin1String("enablequillet7")) {
        costingInterface7 = isOne(attributes, v);
    } else if (name == QLatin1String("enablequillet10")) {
        costingInterface10 = isOne(attributes, v);
    } else if (name == QLatin1String("logging")) {
        serverDatabaseLogging = isOne(attributes, v);
    } else if (name == QLatin1String("askfortargetpathtallis")) {
        askForTargetPathOther = isOne(attributes, v);
    } else if (name == QLatin1String("askfortargetpathzenta")) {
        askForTargetPath = isOne(attributes, v);
    } else if (name == QLatin1String("viewpoint")) {
        viewpointServiceUrl = attributes.value(v);
    } else if (name == QLatin1String("enablegps")) {
        gps = basic::toBool(attributes.value(v));
    } else if (name == QLatin1String("usecompass")) {
        compass = basic::toBool(attributes.value(v));
    } else if (name == QLatin1String("gpstracking")) {
        gpsTracking = intValue(attributes, v);
    }
    return true;
}

bool AppConfig::endElement(const QString&, const QString&, const QString& qName)
{
    const QString name = qName.toLower();
    // Closing an argument must end the collection of text, otherwise the line breaks and
    // indentation between elements would be appended as further arguments.
    if (name == QLatin1String("arg"))
        m_insideArgument = false;
    else if (name == QLatin1String("screenkeyboard"))
        m_insideScreenKeyboard = false;
    return true;
}

bool AppConfig::characters(const QString& text)
{
    // Both argument lists use the element name "arg", so the flag of the enclosing element picks
    // the list. Text outside an argument, including the indentation that save() asks the writer
    // for, is dropped.
    if (m_insideArgument)
        (m_insideScreenKeyboard ? screenKeyboardArguments : emailArguments).append(text);
    return true;
}

// The user name and the version numbers are left out on purpose of the format:
// readApplicationConfig sets them anew at each call, and startElement has no branch for them. A
// new setting needs an element here and a matching branch there.
void AppConfig::write(QXmlStreamWriter& writer) const
{
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("config"));
    writer.writeComment(QStringLiteral("Written by velmarQuon configuration. ")
        + QDateTime::currentDateTime().toString(Qt::ISODate));
    writer.writeComment(QStringLiteral("OpenGL1 : 7, OpenGL2: 14"));

    writeValue(writer, QStringLiteral("directrendering"), flag(directRendering));
    writer.writeStartElement(QStringLiteral("renderSettings"));
    writeValue(writer, QStringLiteral("multsampling"), trueFalse(multisampling));
    writer.writeEndElement();
    writer.writeStartElement(QStringLiteral("gui"));
    writeValue(writer, QStringLiteral("fontPointSize"), QString::number(fontPointSize));
    writer.writeEndElement();

    writer.writeStartElement(QStringLiteral("emailconfig"));
    writer.writeAttribute(QStringLiteral("body"), emailBody);
    writer.writeAttribute(QStringLiteral("prg"), emailProgram);
    writer.writeAttribute(QStringLiteral("subject"), emailSubject);
    // The arguments have to be written before this element is closed. An "arg" outside
    // "screenKeyboard" is taken for an email argument, whatever surrounds it.
    for (const QString& argument : emailArguments)
        writer.writeTextElement(QStringLiteral("arg"), argument);
    writer.writeEndElement();
    writer.writeStartElement(QStringLiteral("screenKeyboard"));
    writer.writeAttribute(QStringLiteral("prg"), screenKeyboardProgram);
    for (const QString& argument : screenKeyboardArguments)
        writer.writeTextElement(QStringLiteral("arg"), argument);
    writer.writeEndElement();

    // Only the code is stored; startElement turns it back into a language through languageByCode.
    writeValue(writer, QStringLiteral("lang"), language.code);
    writeValue(writer, QStringLiteral("keyboardlayout"), QString::number(keyboardLayout));
    writer.writeStartElement(QStringLiteral("menusection"));
    writer.writeAttribute(QStringLiteral("nav"), flag(menuNavigation));
    writer.writeAttribute(QStringLiteral("data"), flag(menuData));
    writer.writeAttribute(QStringLiteral("view"), flag(menuView));
    writer.writeEndElement();
    writer.writeStartElement(QStringLiteral("savecpb"));
    writer.writeAttribute(QStringLiteral("v"), QString::number(storageFormat));
    writer.writeAttribute(QStringLiteral("cmp"), QString::number(compressionLevel));
    writer.writeEndElement();
    writeValue(writer, QStringLiteral("selection"), QString::number(selection));

    writer.writeStartElement(QStringLiteral("configGUI"));
    writeValue(writer, QStringLiteral("enabletools"), flag(tools));
    writeValue(writer, QStringLiteral("showremotegui"), flag(remoteInterface));
    writeValue(writer, QStringLiteral("enableDebug"), flag(debug));
    writeValue(writer, QStringLiteral("enableQUILLET7"), flag(costingInterface7));
    writeValue(writer, QStringLiteral("enableQUILLET10"), flag(costingInterface10));
    writer.writeEndElement();
    writer.writeStartElement(QStringLiteral("remoteControl"));
    writer.writeAttribute(QStringLiteral("v"), flag(remoteControl));
    writer.writeAttribute(QStringLiteral("port"), QString::number(remoteControlPort));
    writer.writeAttribute(QStringLiteral("companionPort"), QString::number(remoteCompanionPort));
    writer.writeEndElement();
    writer.writeStartElement(QStringLiteral("webserviceURLS"));
    writeValue(writer, QStringLiteral("viewpoint"), viewpointServiceUrl);
    writer.writeEndElement();
    writer.writeStartElement(QStringLiteral("rdbms"));
    writeValue(writer, QStringLiteral("logging"), flag(serverDatabaseLogging));
    writer.writeEndElement();
    writer.writeStartElement(QStringLiteral("defaultPaths"));
    // The capitals in these two names matter, as startElement compares them before it converts
    // names to lower case.
    writeValue(writer, QStringLiteral("dftPrjDir"), defaultProjectDir);
    writeValue(writer, QStringLiteral("dftPrjTemplateDir"), defaultProjectTemplateDir);
    writer.writeEndElement();
    writer.writeStartElement(QStringLiteral("location"));
    writeValue(writer, QStringLiteral("enableGPS"), trueFalse(gps));
    writeValue(writer, QStringLiteral("useCompass"), trueFalse(compass));
    writeValue(writer, QStringLiteral("gpsTracking"), QString::number(gpsTracking));
    writer.writeEndElement();
    writer.writeStartElement(QStringLiteral("zraUnzip"));
    writeValue(writer, QStringLiteral("askfortargetpathtallis"), flag(askForTargetPathOther));
    writeValue(writer, QStringLiteral("askfortargetpathzenta"), flag(askForTargetPath));
    writer.writeEndElement();

    writer.writeEndElement();
    writer.writeEndDocument();
}

QString AppConfig::save() const
{
    const QString folder = configurationFolder();
    // Without a usable folder the result is empty text and no message appears; the message below
    // belongs to a failed write.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return QString();
    const QString path = basic::fileInFolder(folder, FileName);
    // The previous file stays in place until the new one is complete; its copy is the backup.
    if (QFile::exists(path)) {
        // QFile::copy does not overwrite an existing file, so the old backup has to go first or
        // the copy would fail and the backup would stay a generation behind.
        QFile::remove(backupPath(path));
        QFile::copy(path, backupPath(path));
    }
    basic::WholeFile file(path);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (written) {
        QXmlStreamWriter writer(&file);
        writer.setAutoFormatting(true);
        write(writer);
        // The order matters: after a stream error commitWhole is not reached, so an incomplete
        // document does not replace the previous file.
        written = !writer.hasError() && file.commitWhole();
    }
    if (!written) {
        basicGui::critical(nullptr, QCoreApplication::translate("AppConfig", "Writing config file"),
            QCoreApplication::translate("AppConfig", "Could not write config file\n[%1]")
                .arg(path));
        return QString();
    }
    return path;
}

QString AppConfig::getDefaultProjectDir() const
{
    if (!defaultProjectDir.isEmpty())
        return QDir::fromNativeSeparators(defaultProjectDir);
    return QDir::fromNativeSeparators(
               QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        + QStringLiteral("/velmarProjects");
}

// read() applies the font size but not the keyboard, so a caller has to call this itself once the
// settings are loaded or changed.
void AppConfig::applyScreenKeyboard() const
{
    basicGui::setScreenKeyboardCommand(screenKeyboardProgram, screenKeyboardArguments);
}

void AppConfig::applyFontSize() const
{
    // QGuiApplication's font and screens need a GUI application object. With a console
    // application, or before any application exists, the cast yields null and nothing is changed.
    if (fontPointSize <= 0 || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    QFont font = QGuiApplication::font();
    font.setPointSize(fontPointSize);
    QGuiApplication::setFont(font);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    // A point is 1/72 inch, and both conversions cut off the fraction. At 96 dpi, 10 points give
    // 13.33, so 13 pixels, and a row height of 23.4, so 23; 12 points give 16 pixels and a row
    // height of 28.
    const int pixelHeight = int(dpi * fontPointSize / 72.0);
    const int rowHeight = int(pixelHeight * 1.8);
    model::setItemRowHeight(rowHeight);
    basicGui::setEditorMinimumHeight(rowHeight);
}

QString configurationFolder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    // This path contains the organisation and application names, so a call made before
    // setupApplicationInfo would yield a different folder.
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

void setConfigurationFolderOverride(const QString& folder)
{
    folderOverride() = folder;
}

AppConfig readApplicationConfig(const QString& editionKey, const QString& editionName)
{
    AppConfig config(editionKey, editionName);
    // Set before the file is read and not touched by it, since startElement has no element for the
    // version or the user.
    config.versionMajor = 2;
    config.versionMinor = 6;
    config.versionPatch = 1;
    config.versionBuild = 992;
    config.userName = basic::currentUserName();

    const QString folder = configurationFolder();
    QString earlierFolder = folder;
    // Turns a path such as ".../corvandelink/key" into ".../corvanlink/key". If the folder does
    // not contain the name, as can happen with an override, both candidates are equal and the
    // second merely repeats the test.
    earlierFolder.replace(OrganisationName, EarlierOrganisationName, Qt::CaseInsensitive);
    for (const QString& candidate :
        {folder, earlierFolder, QCoreApplication::applicationDirPath()}) {
        const QString path = candidate + QLatin1Char('/') + AppConfig::FileName;
        // A folder that holds only the backup counts as well, because read() can load it. The
        // search stops at the first match, so settings from different folders are never mixed;
        // without a match the built-in defaults remain.
        if (QFile::exists(path) || QFile::exists(backupPath(path))) {
            config.read(path);
            break;
        }
    }
    return config;
}

void setupApplicationInfo(
    QCoreApplication* application, const QString& key, const QString& displayName)
{
    application->setOrganizationName(OrganisationName);
    application->setOrganizationDomain(QStringLiteral("corvandelink.com"));
    application->setApplicationName(key);
    // Gives the display name followed by " 2.6.1". readApplicationConfig sets the same three
    // numbers, so a new version has to be entered in both places.
    application->setApplicationVersion(
        QStringLiteral("%1 %2.%3.%4").arg(displayName).arg(2).arg(6).arg(1));
}

} // namespace velmarCore
