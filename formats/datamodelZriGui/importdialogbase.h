#pragma once

#include <basic/errorcode.h>
#include <basic/progress.h>

#include <QDialog>
#include <QLocale>
#include <QString>

class QLineEdit;

namespace basicGui {
class HelpTransformationWidget;
} // namespace basicGui

namespace domainBim {
class FactoryGeometry;
class ImportOptions;
} // namespace domainBim

namespace datamodelZriGui {

class ImportFormBase;

// What the interactive import dialogs of the native formats share: the namespace and
// transformation settings, which go straight into the factory's options, the import run inside
// the dialog with its log and progress, and closing by itself after the import unless the user
// clicked or scrolled in the log while it ran. Numbers are shown and read in the German form
// (decimal comma, for this dialog only), falling back to a decimal point.
class ImportDialogBase : public QDialog, public basic::IProgress
{
    Q_OBJECT

public:
    ~ImportDialogBase() override;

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

public slots:
    // Escape and the window's close button: during an import they ask for the abort as
    // "Cancel" does, and the dialog closes once the importer has stopped.
    void reject() override;

protected:
    // The title names the format in the message boxes ("Import ZRI").
    ImportDialogBase(domainBim::FactoryGeometry* factory, const QString& fileName,
        const QString& title, QWidget* parent, Qt::WindowFlags flags);
    // A dialog that edits options of its own and reads into no factory; its form may leave the
    // namespace group out.
    ImportDialogBase(domainBim::ImportOptions* options, const QString& fileName,
        const QString& title, QWidget* parent, Qt::WindowFlags flags);

    // Wires the shared widgets of the set-up form: locale, help popup, event filters, file
    // name, namespace validator and the connections of the shared controls.
    void setUpForm(ImportFormBase* form);
    bool eventFilter(QObject* watched, QEvent* event) override;

    domainBim::ImportOptions& options() const;
    domainBim::FactoryGeometry* factory() const { return m_factory; }
    const QString& fileName() const { return m_fileName; }
    // Apply to all, the namespace group and the transformation fields from the options.
    void initFromOptions();
    void updateTransformationFields(const QString& moveByLabel);
    // Runs the importer of the format into the factory with this dialog as its progress sink.
    virtual void importFile(basic::ErrorCode& result) = 0;
    // Drops what an aborted import read: the factory's model unless overridden.
    virtual void discardModel();
    // Called by Open once the options are read, before the import starts.
    virtual void beforeImport() { }
    // Whether a failed import closes the dialog when the user left the log alone; otherwise it
    // stays open on its log.
    virtual bool closesAfterFailure() const { return true; }
    // A number field in the user's form, else with a decimal point; anything else is 0.
    double readNumber(const QLineEdit* edit) const;
    // A number in the user's form with six decimals, or the digits it needs to read back.
    QString numberText(double value) const;
    // Called before an import starts, to bring the log into view.
    virtual void showLog() { }
    // The object flags of the format, read by updateOptions() after the transformation.
    virtual void readObjectFlags(domainBim::ImportOptions&) { }
    void runImport();
    // Closes the dialog, accepted after a successful import.
    void closeWithResult();
    // Whether the dialog closes as soon as an import ends: with apply to all, or when the user
    // did not click or scroll in the log while it ran; otherwise it closes a few seconds later
    // unless the user does so then.
    virtual bool closesAtOnce() const;
    bool userInteracted() const { return m_userInteracted; }
    QString namespaceFromFileName() const;

    bool m_abortRequested = false;
    bool m_importRunning = false;

protected slots:
    // During an import the first click asks the importer to stop; otherwise it closes the
    // dialog, accepted after a successful import.
    void cancel();
    // Starts the import with the options of the controls (at most once per dialog).
    void open() override;
    void toggleTranslationMode();
    void updateOptions();
    void showHelpTransformation();
    void acceptIfNoInteraction();
    void onFilenameAsNamespaceClicked();
    void onUserDefinedNamespaceClicked();

private:
    bool hasNamespaceGroup() const;
    void showNamespace(const domainBim::ImportOptions& current);
    void showFileName();
    void appendLog(const QString& html);

    ImportFormBase* m_form = nullptr;
    const QLocale m_locale;
    domainBim::FactoryGeometry* m_factory = nullptr;
    domainBim::ImportOptions* m_options = nullptr;
    QString m_fileName;
    QString m_title;
    bool m_translationToOrigin = false;
    basicGui::HelpTransformationWidget* m_helpPopup = nullptr;
    basic::ErrorCode m_result;
    bool m_userInteracted = false;
};

// Runs an import dialog for one file of a batch and answers its result (1 accepted, 0
// rejected); with apply to all left set in the factory's options by an earlier file, the
// import runs at once and the answer is 1. The import's code and message go to result.
int runImportDialog(ImportDialogBase& dialog, bool applyToAll, basic::ErrorCode& result);
// runImportDialog with the import's code in status; as nobody answers a batch run, with apply
// to all the answer is 1 only when the import succeeded and was not cancelled.
int runBatchImportDialog(ImportDialogBase& dialog, bool applyToAll, int& status);

} // namespace datamodelZriGui
