#pragma once

#include <domainBim/applicationconfig.h>

#include <QString>
#include <QStringList>
#include <QXmlDefaultHandler>

class QCoreApplication;
class QXmlStreamWriter;

namespace velmarCore {

// The settings of the configuration file beyond the part the project core reads.
struct AppConfigSettings
{
    QString userName;
    QString emailProgram;
    QString emailBody;
    QString emailSubject;
    QStringList emailArguments;
    // The on-screen keyboard and its arguments; no program: the first keyboard of a Debian
    // desktop that the PATH holds (basicGui::showScreenKeyboard).
    QString screenKeyboardProgram;
    QStringList screenKeyboardArguments;
    // Above 1 the picking buffer gets an alpha channel.
    int selection = 1;
    bool directRendering = true;
    bool menuNavigation = true;
    bool menuView = true;
    bool menuData = true;
    bool tools = true;
    bool remoteInterface = false;
    // The remote-control channel for a companion program on this machine: off unless the
    // configuration switches it on ("remoteControl" v="1"). The program then listens on
    // 127.0.0.1 at remoteControlPort (0: any free port) and sends its notifications to
    // 127.0.0.1 at remoteCompanionPort.
    bool remoteControl = false;
    int remoteControlPort = 47801;
    int remoteCompanionPort = 47802;
    bool debug = false;
    bool costingInterface7 = false;
    bool askForTargetPathOther = false;
    // Packed archives are unpacked into a folder the user chooses.
    bool askForTargetPath = false;
    QString viewpointServiceUrl = QStringLiteral("http://cloud.corvandelink.com/viewpoint/v1.0/");
    bool multisampling = true;
    QString defaultProjectDir;
    QString defaultProjectTemplateDir;
    int gpsTracking = 0;
    bool gps = false;
    bool compass = false;
    // 0 keeps the system font.
    int fontPointSize = 0;
    int keyboardLayout = 0;
    // Copied with the configuration, never stored in the file.
    int extraNumber = 0;
    QString extraText;
};

// The per-user settings of the program, kept in "Config.velmar.xml". Reading is a SAX parse
// that recognises the elements wherever they stand; writing produces the whole document. The
// part the project core and the model writers read is the base class.
class AppConfig : public QXmlDefaultHandler,
                  public domainBim::ApplicationConfig,
                  public AppConfigSettings
{
public:
    static const QString FileName;

    explicit AppConfig(
        const QString& editionKey = QString(), const QString& editionName = QString());
    AppConfig(const AppConfig& other);
    AppConfig& operator=(const AppConfig& other);
    ~AppConfig() override;

    // Reads the file when it exists, then applies the font size. A file that does not parse
    // leaves the values as they were and the backup beside it ("~") is read instead.
    void read(const QString& path);
    bool startElement(const QString& namespaceURI, const QString& localName, const QString& qName,
        const QXmlAttributes& attributes) override;
    bool endElement(
        const QString& namespaceURI, const QString& localName, const QString& qName) override;
    bool characters(const QString& text) override;

    void write(QXmlStreamWriter& writer) const;
    // Writes the file into the configuration folder, keeping the previous file as the backup;
    // the file's path, or empty text (after telling the user) when it could not be written.
    QString save() const;

    // The default project folder with "/" separators, else the documents folder's
    // "velmarProjects".
    QString getDefaultProjectDir() const;

    // Hands the keyboard program and its arguments to the keyboard buttons and the scripts.
    void applyScreenKeyboard() const;

private:
    // Parses one file; false when it does not parse.
    bool parse(const QString& path);
    void applyFontSize() const;

    bool m_insideArgument = false;
    bool m_insideScreenKeyboard = false;
};

// The folder of the configuration file: the override when one is set, else the per-user
// configuration location of the application.
QString configurationFolder();
// Tests point the configuration at a folder of their own; empty text restores the default.
void setConfigurationFolderOverride(const QString& folder);

// The configuration of the edition with the program version and the user, read from the first
// of the configuration folder, the folder of earlier releases and the program folder that
// holds a configuration file.
AppConfig readApplicationConfig(const QString& editionKey, const QString& editionName);

// The application's organisation, name and version text; called once after the application
// object exists.
void setupApplicationInfo(
    QCoreApplication* application, const QString& key, const QString& displayName);

} // namespace velmarCore
