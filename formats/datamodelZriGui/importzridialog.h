#pragma once

#include <datamodelZriGui/importdialogbase.h>
#include <datamodelZriGui/importzriform.h>

#include <QString>

class QTreeWidgetItem;

namespace domainBim {
class BimProject;
} // namespace domainBim

namespace datamodelZri {
class FactoryBase;
} // namespace datamodelZri

namespace datamodelZriGui {

// Imports one zrixml file interactively: besides the shared namespace and transformation
// settings, the user sets the object flags and the import rules.
class ImportZriDialog : public ImportDialogBase
{
    Q_OBJECT

public:
    ImportZriDialog(domainBim::BimProject* project, datamodelZri::FactoryBase* factory,
        const QString& fileName, QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~ImportZriDialog() override;

private slots:
    void itemChanged(QTreeWidgetItem* item, int column);
    void itemDoubleClicked(QTreeWidgetItem* item, int column);
    void addRule();
    void removeRule();
    void importRules();
    void exportRules();

private:
    void importFile(basic::ErrorCode& result) override;
    void showLog() override;
    void readObjectFlags(domainBim::ImportOptions& options) override;
    void setFlagsFromOptions();
    void fillRuleTree();
    // The rule index (and the condition index, -1 for a rule row) of a tree row.
    int ruleIndex(QTreeWidgetItem* item) const;
    int conditionIndex(QTreeWidgetItem* item) const;

    ImportZriForm m_ui;
    domainBim::BimProject* m_project = nullptr;
    QString m_lastRuleFolder;
    bool m_addingRule = false;
};

// Runs the import dialog for one file of a batch and answers its result (1 accepted, 0
// rejected); with apply to all left set in the factory's options by an earlier file, the
// import runs at once and the answer is 1. The import's code and message go to result; the
// factory keeps the options as the dialog left them.
int showImportDialog(basic::ErrorCode& result, domainBim::BimProject* project,
    datamodelZri::FactoryBase* factory, const QString& fileName);

} // namespace datamodelZriGui
