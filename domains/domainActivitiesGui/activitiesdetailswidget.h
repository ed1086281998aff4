#pragma once

#include <domainActivities/scheduleconfigfiles.h>

#include <basic/progress.h>

#include <QSet>
#include <QWidget>

#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QSplitter;
class QStackedWidget;
class QTextBrowser;
class QTextEdit;
class QToolButton;

namespace model {
class IContainerObject;
class ObjectWrapper;
} // namespace model

namespace modelGui {
class WebViewWrapperWidget;
}

namespace domainActivities {
class ActivityProject;
class IActivityExport;
class IActivitySync;
class Task;
class TaskModel;
} // namespace domainActivities

namespace domainActivitiesGui {

class ConnectWidget;

// The controls of the details page, built in code the way a generated form would be.
struct ActivitiesDetailsWidgetForm
{
    void setupUi(QWidget* widget);
    void retranslateUi(QWidget* widget);

    QFrame* frameHeader = nullptr;
    QFrame* frameUpdateDetails = nullptr;
    QToolButton* toolButtonUpdateDetails = nullptr;
    QToolButton* toolButtonImmediateUpdateDetails = nullptr;
    QFrame* lineToolBar_12 = nullptr;
    QLabel* labelHeader = nullptr;
    QToolButton* toolButtonShowHideLog = nullptr;
    QFrame* frameTabs = nullptr;
    QToolButton* toolButtonDetails = nullptr;
    QToolButton* toolButtonModelExport = nullptr;
    QSplitter* splitter = nullptr;
    QStackedWidget* stackedWidget = nullptr;
    QWidget* pageDetails = nullptr;
    QFrame* frameWebView = nullptr;
    QWidget* pageModelExport = nullptr;
    QFrame* frameExport = nullptr;
    QToolButton* toolButtonExport = nullptr;
    QToolButton* toolButtonSync = nullptr;
    QLabel* labelExportType = nullptr;
    QComboBox* comboBoxExportType = nullptr;
    QFrame* frameExportFormat = nullptr;
    QLabel* label_4 = nullptr;
    QLineEdit* lineEditExportPath = nullptr;
    QToolButton* toolButtonOpenExportDialog = nullptr;
    QToolButton* toolButtonOpenSchedule = nullptr;
    QLabel* label = nullptr;
    QLineEdit* lineEditAttrMappingPath = nullptr;
    QToolButton* toolButtonOpenAttrfileDialog = nullptr;
    QToolButton* toolButtonShowAttrMapping = nullptr;
    QLabel* label_2 = nullptr;
    QComboBox* comboBoxSyncMode = nullptr;
    QTextBrowser* textBrowserExport = nullptr;
    QFrame* frameLog = nullptr;
    QTextEdit* textEditLog = nullptr;
    QFrame* frameProgress = nullptr;
    QProgressBar* progressBar = nullptr;
};

// The details page of the schedule panel. It follows the node selected in the task tree:
// "Details" shows the task, or the whole schedule for a schedule's root task, through the
// project's HTML template ("Task.html", "Model.html") whose scripts reach the object as
// "velmarThis"; "Export/Sync" keeps the schedule's export configuration in its configuration
// file beside the project and exports the schedule. The page is the progress sink of its runs:
// their lines go to the log pane, their fractions to the progress bar. Its web view, and with it
// the browser engine, is made when the page is first shown or first needed.
class ActivitiesDetailsWidget : public QWidget, public basic::IProgress
{
    Q_OBJECT

public:
    explicit ActivitiesDetailsWidget(QWidget* parent = nullptr);
    ~ActivitiesDetailsWidget() override;

    void setActivityProject(domainActivities::ActivityProject* project);
    domainActivities::ActivityProject* activityProject() const { return m_project; }

    // The node selected in the panel's tree (may be null).
    void setCurrentObject(model::IContainerObject* node);
    model::IContainerObject* currentObject() const { return m_node; }
    // Forgets the current node without any other effect.
    void forgetCurrentObject() { m_node = nullptr; }
    // Empties the header, the details view, the export controls and both panes.
    void clearPage();

    ActivitiesDetailsWidgetForm* form() const { return m_ui.get(); }
    const domainActivities::ExportConfiguration& configuration() const { return m_configuration; }
    // The details' web view, made at the first call.
    modelGui::WebViewWrapperWidget* detailsView();
    model::ObjectWrapper* scriptObject() const { return m_scriptObject; }
    ConnectWidget* connectWidget() const { return m_connectWidget.get(); }

    // The schedule key of the current node: the short hash of its object's identifier in
    // decimal; empty without a node.
    QString scheduleKey() const;
    // The first existing template of the name, else the application folder's candidate.
    QString findTemplateFile(const QString& name) const;
    // The attribute mapping file a new configuration of the type starts with (see the .cpp).
    QString defaultPropertyMappingFile(const QString& key, int type) const;

    // basic::IProgress
    void setProgress(double fraction) override;
    void message(const QString& text) override;
    void error(const QString& text) override;

public slots:
    void onExportButtonClicked();
    void onOpenExportFileDialog();
    void onOpenAttrFileDialog();
    void onShowAttributeMappingFile();
    void onSyncButtonClicked();
    void onOpenScheduleClicked();
    void showPageDetails();
    void showPageModelExport();
    void onExportFilePathChanged();
    void onPropertyMappingFilePathChanged();
    void onExportTypeChanged();
    void onSyncModeChanged();
    void onShowHideDetails();
    void updateDetails();
    void onButtonImmediateUpdateClicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString projectDirectory() const;
    QString projectName() const;
    QString configFolder() const;
    QString scheduleFolder(const QString& key) const;
    QString configFile(const QString& key) const;
    QString olderConfigFile(const QString& key) const;
    QString logFolder() const;
    QString defaultExportFile(const QString& key, int type) const;

    domainActivities::Task* currentTask() const;
    bool isScheduleRoot() const;
    int exportTypeFromControl() const;
    void showModelPage();
    void loadConfiguration();
    // Reads the configuration file; paths it names outside the project folder are taken only
    // when the user confirms them (or chose them before). False when the file cannot be read or
    // the user declines; the configuration is then unchanged.
    bool readConfiguration(const QString& fileName, const QString& folder);
    void initConfiguration(const QString& key, int type);
    void showConfiguration();
    void ensureConfigFolders();
    void writeConfiguration();
    void takeControlsIntoConfiguration();
    void exportScheduleFile(domainActivities::TaskModel* taskModel);
    // The export to, or the synchronisation from, the scheduling program of the configured
    // type; a program that cannot be reached is reported as not available on this system.
    void exchangeWithExternalSchedule(const QString& title, bool synchronise);
    void publishScriptObject();
    void exportPane(const QString& text);
    void setRunning(bool running);

    std::unique_ptr<ActivitiesDetailsWidgetForm> m_ui;
    domainActivities::ActivityProject* m_project = nullptr;
    model::IContainerObject* m_node = nullptr;
    domainActivities::ExportConfiguration m_configuration;
    // Paths outside the project folder that the user chose or confirmed, cleaned and absolute.
    QSet<QString> m_confirmedPaths;
    std::unique_ptr<ConnectWidget> m_connectWidget;
    // The exchange objects of the last runs, kept until the next run of their kind.
    std::unique_ptr<domainActivities::IActivityExport> m_exporter;
    std::unique_ptr<domainActivities::IActivitySync> m_synchroniser;
    model::ObjectWrapper* m_scriptObject = nullptr;
    modelGui::WebViewWrapperWidget* m_view = nullptr;
    // The page was cleared before its view existed; the view starts cleared.
    bool m_clearedWithoutView = false;
    // An export runs; the controls wait until it ends.
    bool m_running = false;
};

} // namespace domainActivitiesGui
