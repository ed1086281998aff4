#pragma once

#include <datamodelZriGui/importzriform.h>

#include <basic/errorcode.h>
#include <basic/progress.h>

#include <QDialog>
#include <QLocale>
#include <QString>

class QTreeWidgetItem;

namespace basicGui {
class HelpTransformationWidget;
} // namespace basicGui

namespace domainBim {
class BimProject;
class ImportOptions;
} // namespace domainBim

namespace datamodelZri {
class FactoryBase;
} // namespace datamodelZri

namespace datamodelZriGui {

// Imports one zrixml file interactively: the user sets the import options (object flags,
// namespace, translation and rotation, import rules), which go straight into the factory's
// options, and the import runs inside the dialog, which shows its log and progress. The
// dialog closes by itself after the import unless the user clicked or scrolled in the log
// while it ran. Numbers are shown and read in the German form (decimal comma), falling back
// to a decimal point.
class ImportZriDialog : public QDialog, public basic::IProgress
{
    Q_OBJECT

public:
    ImportZriDialog(domainBim::BimProject* project, datamodelZri::FactoryBase* factory,
        const QString& fileName, QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~ImportZriDialog() override;

    // Code and message of the last import; code 0 until an import ran.
    const basic::ErrorCode& importResult() const { return m_result; }
    // The batch mode: imports at once with the options as they are, without reading the
    // controls, in the shown modal dialog.
    void importAtOnce();

    void clear() override;
    void setProgress(double fraction) override;
    void message(const QString& text) override;
    void error(const QString& text) override;
    void status(const QString& text) override;
    void setPrefix(const QString& prefix) override;
    QString prefix() const override;
    bool isCanceled() const override;
    void setBusy(bool busy) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    // Starts the import with the options of the controls (at most once per dialog).
    void open() override;
    void cancel();
    void toggleTranslationMode();
    void updateOptions();
    void showHelpTransformation();
    void itemChanged(QTreeWidgetItem* item, int column);
    void itemDoubleClicked(QTreeWidgetItem* item, int column);
    void addRule();
    void removeRule();
    void importRules();
    void exportRules();
    void acceptIfNoInteraction();
    void onFilenameAsNamespaceClicked();
    void onUserDefinedNamespaceClicked();

private:
    domainBim::ImportOptions& options() const;
    void initFromOptions();
    void updateTransformationFields(const QString& moveByLabel);
    void setFlagsFromOptions();
    void fillRuleTree();
    void runImport();
    QString namespaceFromFileName() const;
    void showFileName();
    void appendLog(const QString& html);
    // The rule index (and the condition index, -1 for a rule row) of a tree row.
    int ruleIndex(QTreeWidgetItem* item) const;
    int conditionIndex(QTreeWidgetItem* item) const;

    ImportZriForm m_ui;
    const QLocale m_german;
    domainBim::BimProject* m_project = nullptr;
    datamodelZri::FactoryBase* m_factory = nullptr;
    QString m_fileName;
    bool m_translationToOrigin = false;
    basicGui::HelpTransformationWidget* m_helpPopup = nullptr;
    basic::ErrorCode m_result;
    QString m_lastRuleFolder;
    bool m_addingRule = false;
    bool m_abortRequested = false;
    bool m_importRunning = false;
    bool m_userInteracted = false;
};

// Runs the import dialog for one file of a batch and answers its result (1 accepted, 0
// rejected); with apply to all left set in the factory's options by an earlier file, the
// import runs at once and the answer is 1. The import's code and message go to result; the
// factory keeps the options as the dialog left them.
int showImportDialog(basic::ErrorCode& result, domainBim::BimProject* project,
    datamodelZri::FactoryBase* factory, const QString& fileName);

} // namespace datamodelZriGui
