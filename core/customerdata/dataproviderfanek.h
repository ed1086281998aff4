#pragma once

#include <customerdata/componentmappingfiles.h>
#include <customerdata/dataproviderfanekusermodel.h>

#include <navigator/projectfileswriter.h>

#include <basic/progress.h>
#include <model/propertyprovider.h>

#include <domainBim/projectlifecycleinfo.h>

#include <QColor>
#include <QDate>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

class QNetworkReply;
class QNetworkRequest;
class QWidget;
class QXmlStreamReader;

namespace model {
class Element;
class IObject;
class IPropertyDatabase;
} // namespace model
namespace domainBuildingStructure {
class BuildingStructureModel;
}
namespace domainGeometry3D {
class Project;
class SelectionSetsContainer;
} // namespace domainGeometry3D

namespace velmarCoreGui {
class DataProviderFanekWidget;
class PackProjectWidget;
} // namespace velmarCoreGui

namespace velmarCore {

class DeviationInterval;
class NavigatorProject;
struct AufmassAnsatz;
struct AufmassBlatt;
class StatusDefinition;

// The dates of one line of the planning system's CSV export: "Plan-Ist", "Produktion-Soll",
// "Produktion-Ist" and "Montage-Soll".
struct MorwenPlanRecord
{
    QDate dates[4];
};

// The switches of a status creation called through the meta-object system.
struct StatusCreationOptions
{
    bool overwrite = false;
    QStringList statusList;
};

// The customer data provider of a project: the statuses of the customer's configuration as
// computed properties of the geometric objects, the exchange with the customer's component
// status service, and the customer's imports. One per navigator; it follows the navigator's
// projects through its signals.
class DataProviderFanek : public QObject,
                          public model::IPropertyProvider,
                          public model::IPropertyConsumer,
                          public basic::IProgressDelegate,
                          public IProjectFilesWriter
{
    Q_OBJECT

public:
    explicit DataProviderFanek(NavigatorProject* navigator);
    ~DataProviderFanek() override;

    // The configuration step of the navigator: the provider, its panel in the navigator's
    // customer panels and the provider links with the property database, the schedules and
    // the geometry project.
    static DataProviderFanek* install(NavigatorProject& navigator);

    virtual velmarCoreGui::DataProviderFanekWidget* widget();
    // Drops the cached values of the geometric elements among the objects.
    virtual void invalidateObjects(const QVector<model::IObject*>& objects);

    // --- Property provider ---
    void close() override;
    QString getProviderName() const override;
    int getProviderRank() const override { return 40; }
    model::IProperty* getProperty(model::IContainerObject* node, const QString& name, int dataType,
        bool inherited, bool* foundInherited) override;
    int setPropertyValue(const QString&, const QString&, int, const QVariant&) override
    {
        return 0;
    }
    void getPropertyTypes(int domainMask, QHash<QString, model::PropertyTypeKey>& types) override;
    int getDomainMask() const override { return 1; }
    int getSupportedDomainMask() const override { return 1; }
    int deletePropertyType(basic::ErrorCode&, const model::PropertyTypeKey&, int, int&) override
    {
        return 0;
    }
    void registerDefaultPropertyTypes() override { }
    void onUpdateFinished() override;
    void getPropertyTypesOfObject(const QString& objectId, int domainMask,
        QHash<QString, model::PropertyTypeKey>& types) override;

    // --- Property consumer ---
    void onAvailablePropertiesChanged(int, const QString&) override { }
    void onPropertyValuesChanged(int changeNumber, const QList<model::IObject*>& objects,
        const QString& providerName) override;

    // --- Rules and intervals, for the statuses ---
    DeviationInterval* bestInterval(
        const QList<DeviationInterval*>& intervals, int deviation) const;
    bool ruleMatches(const QString& rule, model::IObject* object);
    QList<model::PropertyTypeKey> propertyKeysNamed(const QString& name);
    // The geometry project's value of the object, or null.
    model::IProperty* readGeometryProperty(
        model::IObject* object, const QString& name, int dataType, bool inherited) const;

    // --- The project ---
    NavigatorProject* getNavigator() const { return navigator; }
    domainGeometry3D::Project* geometryProject() const;
    // The project directory followed by "/Config.Tor Fanek", made when missing.
    void determineDataDirectory();
    const QString& getDataDirectory() const { return dataDirectory; }
    // The open property database: the local one, else the server's, else null.
    model::IPropertyDatabase* getOpenDatabase() const;

    // --- Configuration ---
    void readConfigPathList();
    void writeConfigPathList();
    void addToConfigPathList(const QString& folder);
    void removeFromConfigPathList(const QString& folder);
    QStringList getConfigPathList() const { return configPathList; }
    // Writes the configuration and the interval list that are missing, each whole; false,
    // with the reason in the panel's log, when one could not be written.
    bool createMissingConfigFiles(const QString& configFilePath, const QString& intervalListPath);
    void readProjectConfig(const QString& projectFile);
    // The link beside the project file; false, with the reason, when it could not be written.
    bool writeProjectConfig(const QString& projectFile, QString& reason);
    // --- Project files ---
    // The link beside the project file and the user list of the data folder, written with
    // the project's save.
    bool writeProjectFiles(const QString& projectFile, QStringList& errors) override;
    void loadConfiguration(
        const QString& cfgPath, const QString& cfgUser, const QStringList& cfgBatchUsers);
    bool readConfigFile(const QString& path);
    bool writeConfigFile(const QString& path);
    void readIntervalList(const QString& path);
    bool writeIntervalList(const QString& path);
    void saveConfigFiles();
    void setSollColor(const QColor& colour);
    void setSollIstColor(const QColor& colour);
    void setEmptyColor(const QColor& colour);
    void applyMaterialColor(const QString& name, const QColor& colour, float transparency);
    QString getCfgUser() const { return cfgUser; }
    QString getCfgPath() const { return cfgPath; }
    QStringList getCfgBatchUsers() const { return cfgBatchUsers; }
    QString getConfigFile() const { return configFile; }
    QString getDesc() const { return desc; }
    void setDesc(const QString& text) { desc = text; }
    QString getIntervalListFile() const { return intervalListFile; }
    const QList<StatusDefinition*>& getStatuses() const { return statuses; }
    QList<StatusDefinition*>& getStatuses() { return statuses; }
    QColor getSollColor() const { return sollColor; }
    QColor getSollIstColor() const { return sollIstColor; }
    QColor getEmptyColor() const { return emptyColor; }
    const QStringList& getActiveProperties() const { return activeProperties; }
    const QStringList& getUserList() const { return userList; }
    QString getWebServiceUrl() const { return webServiceUrl; }
    // The program's or the user's address, not one that a configuration file names.
    void setWebServiceUrl(const QString& url)
    {
        webServiceUrl = url;
        webServiceUrlFromConfig = false;
    }
    QString getSteelPartsFilesFolder() const { return steelPartsFilesFolder; }
    // Takes the folder over, shows it and saves the configuration files.
    void setSteelPartsFolder(const QString& folder);
    DataProviderFanekUserModel& getUserModel() { return userModel; }
    // Whether the current user may edit the configuration.
    bool mayEditConfiguration() const;

    // --- The status service ---
    void setBusy(bool busy);
    void releaseReply();
    // Gives up the pending request, if any: "Request cancelled by user." and not busy.
    void cancelRequest();
    // How long a request may go without data before it is given up (30 s unless set).
    void setTransferTimeout(int milliseconds) { transferTimeout = milliseconds; }
    void editServiceUrl();
    void loadUsersFromStatusDB();
    void reportReadComponentsError(int status);
    void reportLoadUsersError(int status);
    void reportReadPrecastPartsError(int status);
    void reportCheckProjectError(int status);
    void reportWriteProjectsError(int status);
    void reportWriteComponentsError(int status);
    void reportWriteImagesError(int status);
    bool updateComponents(const QJsonDocument& document);
    bool updatePrecastParts(const QJsonDocument& document);
    // Uploads: 0 all, 1 visible, 2 changed objects.
    void checkProjectExists(int mode);
    void writeProjects(bool continueWithComponentsUpload);
    void writeProjectImages();

    // --- Mapping and sync files of the configuration folder ---
    QList<PropertyMappingEntry> loadReadComponentsMapping();
    QList<PropertyMappingEntry> loadWriteComponentsMapping();
    QList<PropertyMappingEntry> loadCustomFields();
    bool loadPrecastExtFields(QHash<QString, PrecastExtField>& fields);
    bool writeDefaultReadComponentsMapping(const QString& path);
    bool writeDefaultWriteComponentsMapping(const QString& path);
    bool writeDefaultCustomFields(const QString& path);
    bool writeDefaultPrecastExtFields(const QString& path);
    QString readSyncInfo(bool uploaded) const;
    void writeSyncInfo(bool uploaded);

    // --- Status creation, release and CSV ---
    void createSelectionSets(
        const QDate& date, basic::IProgress* progress, const StatusCreationOptions* options);
    void createSelectionSetsVisible(
        const QDate& date, basic::IProgress* progress, const StatusCreationOptions* options);
    void createColorScheme(domainGeometry3D::SelectionSetsContainer* snapshot, const QString& name);
    void showMissingSollIst(const QString& propertyName, const QString& statusName);
    // Packs the project with the current interval list and leaves the folder as it was.
    // False, with the reason in the log, when the project has no folder or the interval list
    // could not be put in place.
    bool releaseProject();
    // Shows the pack window until the user closes it; the reason why packing failed, else empty.
    QString packProject();
    void writeStatusCsv(const QDate& date, StatusDefinition* status);
    // False, with an error line, when the file cannot be written.
    bool writeCsvFile(const QString& path, const QString& statusName,
        const QList<model::PropertyTypeKey>& columns, const QDate& date);

    // --- Sequence numbers ---
    // Numbers the assemblies without a sequence number; the result line goes to the log.
    bool generateSequenceNumbers();
    bool checkSequenceNumbers(int& generated, int& preExisting, int& withoutDate);
    // The assembly carriers, each made the one composite object of its assembly.
    QSet<model::Element*> adjustProjectStructure();

    // --- The planning system's CSV export ---
    // Dates and missing sequence numbers of the components of the file's positions; true when
    // the run was committed. The lines go to the tools page's log.
    bool readMorwenCsv(const QString& path);

    // --- Steel-parts files ---
    // Writes the parts of one file to the assemblies of their position numbers; true when the
    // file was read and its writes were committed.
    bool readSteelComponentsFile(const QString& path);

    // --- Imports of the customer's V5 project files ---
    // The location catalogue as a new building-structure model, with its dialogs.
    void importV5BS();
    bool createStructureGroups(model::IObject* parent,
        domainBuildingStructure::BuildingStructureModel* structureModel,
        const QVariantList& groups);
    // One quantity sheets import with its dialogs; false when the project has no folder or a
    // target folder cannot be made.
    bool runAufmassImport(basic::IProgress* log);
    void readAufmassFile(QList<AufmassBlatt>& sheets, basic::IProgress* log);
    void writeAufmassFiles(
        const QString& folder, const QList<AufmassBlatt>& sheets, basic::IProgress* log);
    bool writeAnsatzFile(const QString& path, const AufmassAnsatz& item, const QDate& date);
    void importV5Btb();

public slots:
    void readComponents();
    void readPrecastParts();
    void createStatus(const QString& date, const QVariantMap& options);
    void createStatusVisible(const QString& date, const QVariantMap& options);

private slots:
    void onProjectOpened(const domainBim::ProjectOpenedInfo& info);
    // Starts the synchronisation of every plan-management container of the documents project
    // whose "autosync" is on, with the navigator's progress. While the project's content is
    // locked the containers send nothing, and the synchronisation waits for the unlock.
    void syncPlanManagementContainers();
    void onGateOpened();
    void onProjectClosed(const domainBim::ProjectClosedInfo&) { planSyncHeldBack = false; }
    void onDocumentsAdded();
    void onHttpcheckProjectExistFinished();
    void onHttpReadComponentsFinished();
    void onHttpReadPrecastPartsFinished();
    void onHttpWriteProjectsFinished();
    void onHttpWriteComponentsFinished();
    void onHttpWriteImagesFinished();
    void onHttpLoadUsersFromStatusDBFinished();

public:
    // The reply slots act on this reply only; another one that finishes is let go.
    bool isOwnReply(QNetworkReply* sender) const;
    void appendLog(const QString& text) const;
    void clearLog() const;
    void setProgressLabel(const QString& text) const;
    // Posts the JSON body to the endpoint and connects the reply's end to the slot; false,
    // sending nothing, when the service may not be used (mayUseService).
    bool postJson(
        const QString& endpoint, const QByteArray& body, void (DataProviderFanek::*slot)());
    // Whether requests may go to the service address. An address that a configuration file
    // names came with the project, from whoever made it: it is used only once the user
    // confirmed it (asked here while the content gate is open, kept in the user's settings), or
    // entered it. While the gate is closed the user is told why nothing is sent. A refusal ends
    // the busy state with "Request terminated.".
    bool mayUseService();
    QUrl endpointUrl(const QString& endpoint) const;

private:
    friend class StatusDefinition;
    QString userFilePath() const;
    void readStatus(QXmlStreamReader& reader);
    // The "HTTP" box of a failed reply with the endpoint's texts for 400, 401 and 404 (empty:
    // the body), then the log line.
    void reportHttpError(int status, const QStringList& texts, const QString& logLine);
    // The finished reply of the sender when it is the pending one; others are let go.
    QNetworkReply* finishedReply();
    // Network error or another status than the expected one.
    static bool failed(QNetworkReply* reply, int expected, int& status);
    // The JSON document of a successful reply; false, with the reason and "Error: Request
    // terminated." in the log, for a web page or any other body that is not JSON.
    bool readJsonReply(QNetworkReply* finished, QJsonDocument& document);
    // A request to the service: with the transfer timeout, redirects not followed.
    QNetworkRequest serviceRequest(const QUrl& url) const;
    // Makes the sent reply the pending one, giving up an earlier one, and connects its end.
    void keepReply(QNetworkReply* sent, void (DataProviderFanek::*slot)());
    // Lets the pending reply go without its reply slot running.
    void abandonReply();
    void writeComponents();
    QJsonObject componentObject(model::Element* element, const QList<PropertyMappingEntry>& mapping,
        const QList<PropertyMappingEntry>& custom);
    QString valueText(model::IProperty* value, int dataType) const;
    QString projectNumber() const;
    // The value answered last, kept until the next answer.
    model::IProperty* keepValue(model::IProperty* value);
    void clearStatuses();

    NavigatorProject* navigator;
    QPointer<velmarCoreGui::PackProjectWidget> packProjectWidget;
    QList<model::PropertyTypeKey*> propertyKeyCache;
    bool propertyKeysLoaded = false;
    // Whether the opening's synchronisation waits for the unlock of the project's content.
    bool planSyncHeldBack = false;
    QString projectFile;
    QString dataDirectory;
    QStringList configPathList;
    QPointer<QNetworkReply> reply;
    int transferTimeout = 30000;
    bool continueWithComponents = false;
    int uploadMode = 0;
    QString cfgUser;
    QString cfgPath;
    QStringList cfgBatchUsers;
    QString configFile;
    QStringList activeProperties;
    QStringList userList;
    QString desc;
    QString webServiceUrl;
    // Whether the address was read from a configuration file.
    bool webServiceUrlFromConfig = false;
    QString steelPartsFilesFolder;
    QString intervalListFile;
    QColor sollColor;
    QColor sollIstColor;
    QColor emptyColor;
    QList<StatusDefinition*> statuses;
    QPointer<velmarCoreGui::DataProviderFanekWidget> panel;
    DataProviderFanekUserModel userModel;
    model::IProperty* m_lastValue = nullptr;
    int m_lastValuesChangeNumber = -1;
    // The statuses whose value for an object is being worked out, innermost last.
    QVector<QPair<const StatusDefinition*, const model::IObject*>> m_openStatuses;
};

// The host of the default service address on the customer's network.
QString defaultStatusServiceUrl();
// The service addresses the user confirmed or entered, kept in the user's settings under
// "StatusService/confirmedAddresses" and never in a project, in the order confirmed.
QStringList confirmedServiceAddresses();
// Keeps the address among the confirmed ones (once).
void confirmServiceAddress(const QString& address);

} // namespace velmarCore
