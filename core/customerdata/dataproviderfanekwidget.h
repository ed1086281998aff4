/*
 * Joins a Qt panel and a job's progress sink in one object. User actions arrive through the slots,
 * while a running job reports through the progress functions and reaches individual controls
 * through the accessors. The two directions meet in one flag: the cancel slot raises it and the
 * job has to poll it. Tree rows carry plain pointers to the data they show, so the tree and the
 * provider's data must be kept in step. The provider itself is held by a guarded pointer and may
 * be absent.
 */
#pragma once

#include <basic/progress.h>

#include <QIcon>
#include <QPointer>
#include <QTreeWidgetItem>
#include <QWidget>

// Forward declarations are enough because the header only stores and returns pointers to these
// controls. A caller that uses what an accessor returns must include the matching Qt header
// itself.
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;
class QTextBrowser;
class QTextEdit;
class QToolButton;
class QTreeWidget;

namespace velmarCore {
// The full type is needed wherever the QPointer to it is assigned or read, since the conversion
// from QObject needs to know the inheritance.
class DataProviderFanek;
class DeviationInterval;
class StatusDefinition;
} // namespace velmarCore

namespace velmarCoreGui {

// A row of the status tree: a status or one of its intervals.
class DPTreewidgetItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    // Both pointers start null, so a newly made row refers to nothing until they are set; test
    // before dereferencing. The row neither deletes the objects nor notices their deletion, so
    // remove or rebuild the row when its object goes away.
    velmarCore::StatusDefinition* status = nullptr;
    velmarCore::DeviationInterval* interval = nullptr;
};

// The panel of the customer provider: the statuses and their intervals, the configuration,
// the status service, the customer's imports and tools on five pages; the provider's progress
// sink.
class DataProviderFanekWidget : public QWidget, public basic::IProgress
{
    Q_OBJECT

public:
    explicit DataProviderFanekWidget(QWidget* parent, Qt::WindowFlags flags = Qt::WindowFlags());
    ~DataProviderFanekWidget() override;

    void setProvider(velmarCore::DataProviderFanek* provider);
    // Null before a provider is set and again after the provider has been destroyed.
    velmarCore::DataProviderFanek* getProvider() const;
    void refresh();
    void setPagesEnabled(bool enabled);
    // The header with the date and the creation buttons, and the progress frame.
    void setHeaderEnabled(bool enabled);
    // Same effect as setHeaderEnabled(), so it also covers the date and the progress frame, not
    // just the creation buttons.
    void setCreationEnabled(bool enabled) { setHeaderEnabled(enabled); }
    void clearAll();
    // Virtual, so a subclass can extend it; a call made during this class's constructor still runs
    // this class's version.
    virtual void resetProgress();

    // --- Progress sink ---
    void setProgress(double fraction) override;
    void message(const QString& text) override;
    void error(const QString& text) override;
    void status(const QString& text) override;
    // Only reports the flag and interrupts nothing; a job stops early only if it asks between its
    // steps.
    bool isCanceled() const override { return cancelRequested; }

    // --- Controls the provider writes ---
    QLabel* progressLabel() const { return labelProgress; }
    // The field has the prefix m_ because a data member and a member function cannot share the
    // name progressBar.
    QProgressBar* progressBar() const { return m_progressBar; }
    // The three log browsers are separate controls, so text written to one does not appear in the
    // others.
    QTextBrowser* logBrowser() const { return textBrowserLog; }
    QTextBrowser* morwenLogBrowser() const { return textBrowserLogMorwen; }
    QTextBrowser* v5LogBrowser() const { return textBrowserV5; }
    QLabel* baseUrlLabel() const { return labelBaseUrl; }
    QLineEdit* steelPartsDirEdit() const { return lineEditSteelPartsFileDir; }
    QToolButton* saveConfigButton() const { return toolButtonSaveConfigFile; }
    QLabel* configLabel() const { return labelConfig; }
    QLabel* intervalListLabel() const { return labelIntervalList; }
    QCheckBox* saveJsonCheckBox() const { return checkBoxSaveJSON; }
    QTreeWidget* statusTree() const { return treeWidget; }
    QTabWidget* pages() const { return tabWidget; }
    QDateEdit* referenceDate() const { return dateEdit; }
    QTableWidget* steelPartsFiles() const { return tableWidgetStahlbauteileFiles; }

    // Rebuilds the interval rows of one status row.
    void fillIntervalRows(
        const QList<velmarCore::DeviationInterval*>& intervals, DPTreewidgetItem* row);
    void renumberPriorities(DPTreewidgetItem* row);
    // Changing one interval's place can shift the priorities of its siblings, so consider the
    // whole status row and not just the moved interval.
    void moveIntervalToPriority(
        int priority, velmarCore::DeviationInterval* interval, DPTreewidgetItem* row);

public slots:
    void releaseProject();
    void createSelectionSets();
    void createSelectionSetsVisible();
    void saveConfigFile();
    void showIntervalList();
    void showSettings();
    void addInterval();
    void removeInterval();
    void changeColor();
    // QTreeWidget sends itemChanged for cells set by code as well as for the user's edits. The
    // item arrives as the base type and must be cast to DPTreewidgetItem to reach its status or
    // interval.
    void itemChanged(QTreeWidgetItem* item, int column);
    void itemClicked(QTreeWidgetItem* item, int column);
    void selectionChanged();
    void chooseSOLLColor();
    void chooseSOLLISTColor();
    void chooseEMPTYColor();
    void addConfigPath();
    void removeConfigPath();
    void createStatus();
    void deleteStatus();
    void statusDataChanged();
    void copyStatus();
    void configDescriptionChanged();
    void showHideTopView();
    void showMissing_SOLL_IST();
    void saveWithProjectChanged(bool) { }
    void importV5BS();
    void importV5Aufmass();
    void importV5Btb();
    void onClearCache();
    void onConfigPathActivated(const QString& text);
    void onEditUrl();
    void onWriteAllComponents();
    void onWriteVisibleComponents();
    void onWriteChangedComponents();
    void onWriteImages();
    void onReadComponents();
    void onReadPrecastParts();
    void onReadMorwenCsv();
    void onLoadStahlbauteileFiles();
    void onReadSteelComponents();
    void onSelectSteelPartsFileDir();
    void onCreateUserClicked();
    void onRemoveUserClicked();
    void onCreateUpdateProjectClicked();
    void onLoadUsersFromStatusDB();
    void onSequenceNumbersClicked();
    // Sets the flag and returns at once. The flag stays true until something resets it, and a run
    // started before then would see itself as cancelled at its first check. On the GUI thread the
    // click is delivered only when the job lets events be processed.
    void onCancelCreationClicked() { cancelRequested = true; }
    // Cancel also gives up a pending request to the status service.
    void onCancelRequestClicked();

private:
    void buildForm();
    QWidget* buildIntervalsPage();
    QWidget* buildSettingsPage();
    QWidget* buildWebServicePage();
    QWidget* buildV5Page();
    QWidget* buildToolsPage();
    void setRowCells(
        DPTreewidgetItem* row, const velmarCore::DeviationInterval* interval, int priority);
    void setStatusRow(DPTreewidgetItem* row, const velmarCore::StatusDefinition* status);
    void resetProviderCaches();
    void notifyTypesChanged();
    void markChanged();
    // QTreeWidget hands out base-class items, so the result relies on the tree's rows being
    // DPTreewidgetItem objects. The pointers are valid only while the rows exist: deleting a
    // status row also deletes its interval rows, which may be in the same list.
    QList<DPTreewidgetItem*> selectedRows() const;
    QColor askColor(const QColor& initial);
    // The folder text resolved against the project directory where it begins with "/".
    QString resolveFolder(const QString& folder) const;
    // Asks whether the missing configuration files of the folder are made; true when made.
    bool offerMissingFiles(const QString& folder, const QString& title);
    void paintSwatch(QFrame* frame, const QColor& colour);

    // Does not own the provider. QPointer turns null when the provider is destroyed, so a slot
    // triggered afterwards can detect this, provided it checks before use.
    QPointer<velmarCore::DataProviderFanek> m_provider;
    // Plain bool without locking, as is cancelRequested; both are meant for use on one thread.
    bool updating = false;
    bool cancelRequested = false;
    QIcon iconChecked;
    QIcon iconUnchecked;

    // The controls start null, so an accessor returns null until the form is built. Qt deletes
    // child widgets with their parent, so controls placed in the form need no delete here.
    QFrame* frameHeader = nullptr;
    QDateEdit* dateEdit = nullptr;
    QToolButton* toolButtonCreate = nullptr;
    QToolButton* toolButtonCreateVisible = nullptr;
    QToolButton* toolButtonReleaseProject = nullptr;
    QTabWidget* tabWidget = nullptr;
    QFrame* frameProgress = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QToolButton* toolButtonCancel = nullptr;
    QLabel* labelProgress = nullptr;
    QTreeWidget* treeWidget = nullptr;
    QToolButton* toolButtonAddInterval = nullptr;
    QToolButton* toolButtonRemoveInterval = nullptr;
    QToolButton* toolButton = nullptr;
    QToolButton* toolButtonClearCache = nullptr;
    QToolButton* toolButtonShowMissingSOLL = nullptr;
    QToolButton* toolButtonCollapse = nullptr;
    QFrame* frameStatusSettings = nullptr;
    QToolButton* toolButton_5 = nullptr;
    QToolButton* toolButton_7 = nullptr;
    QToolButton* toolButtonCopyStatus = nullptr;
    QLineEdit* lineEditPropertySOLL = nullptr;
    QLineEdit* lineEditPropertyIST = nullptr;
    QLabel* labelStatusAbw = nullptr;
    QLabel* labelStatusAbwIntervall = nullptr;
    QLineEdit* lineEditPropertyPrefix = nullptr;
    QComboBox* comboBoxConfigPathList = nullptr;
    QTextEdit* textEditDescription = nullptr;
    QLabel* labelConfig = nullptr;
    QLabel* labelIntervalList = nullptr;
    QToolButton* toolButtonAddConfigPath = nullptr;
    QToolButton* toolButtonRemoveConfigPath = nullptr;
    QToolButton* toolButtonSaveConfigFile = nullptr;
    QFrame* frameColor = nullptr;
    QFrame* frameSOLL = nullptr;
    QFrame* frameSOLLIST = nullptr;
    QFrame* frameEMPTY = nullptr;
    QToolButton* toolButtonChooseSOLL = nullptr;
    QToolButton* toolButtonChooseSOLLIST = nullptr;
    QToolButton* toolButtonChooseEmpty = nullptr;
    QToolButton* toolButtonEditUrl = nullptr;
    QLabel* labelBaseUrl = nullptr;
    // A view without items of its own, unlike the QTableWidget below: its rows come from a model,
    // which the view does not take ownership of.
    QTableView* tableViewUsers = nullptr;
    QToolButton* toolButtonAddUser = nullptr;
    QToolButton* toolButtonRemoveUser = nullptr;
    QPushButton* pushButtonLoadUsersFromStatusDB = nullptr;
    QPushButton* pushButtonCreateUpdateProject = nullptr;
    QPushButton* pushButtonSequenceNumbers = nullptr;
    QCheckBox* checkBoxSaveJSON = nullptr;
    QPushButton* pushButtonWriteAllComponents = nullptr;
    QPushButton* pushButtonWriteVisibleComponents = nullptr;
    QPushButton* pushButtonWriteChangedComponents = nullptr;
    QPushButton* pushButtonWriteImages = nullptr;
    QPushButton* pushButtonReadComponents = nullptr;
    QPushButton* pushButtonReadPrecastParts = nullptr;
    QTextBrowser* textBrowserLog = nullptr;
    QPushButton* pushButtonImportV5BS = nullptr;
    QPushButton* pushButtonV5ImportAufmass = nullptr;
    QPushButton* pushButtonV5ImportBTB = nullptr;
    QTextBrowser* textBrowserV5 = nullptr;
    QPushButton* pushButtonReadMorwenCsv = nullptr;
    QLineEdit* lineEditSteelPartsFileDir = nullptr;
    QPushButton* pushButtonSelectSteelPartsFileDir = nullptr;
    // Handed out as steelPartsFiles(); its cells are items stored in the table itself.
    QTableWidget* tableWidgetStahlbauteileFiles = nullptr;
    QPushButton* pushButtonLoadStahlbauteileFiles = nullptr;
    QPushButton* pushButtonReadStahlbauteileComponentsFiles = nullptr;
    QTextBrowser* textBrowserLogMorwen = nullptr;
};

} // namespace velmarCoreGui
