#pragma once

#include <basic/progress.h>

#include <QDialog>
#include <QString>

class QCheckBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QTextBrowser;

namespace domainBim {
class ImportOptions;
} // namespace domainBim

namespace datamodelBoqGui {

// The widgets that the GAEB and REB import forms share, top to bottom in one grid: the header
// with the file name and the format's picture, the format's options frame, the log, the status
// line, the progress bar and the row of "Apply to all", Open and Cancel.
class ImportFrameForm
{
public:
    // Builds the frame on the dialog around the options frame that the form made before; the
    // frame's texts are translated in the form's context.
    void setupFrame(
        QDialog* dialog, const char* context, const QString& headerText, QFrame* options);

    QGridLayout* gridLayout = nullptr;
    QFrame* frameHeader = nullptr;
    QLabel* labelHeader = nullptr;
    QLabel* labelFileName = nullptr;
    QLabel* label = nullptr;
    QTextBrowser* textBrowserLog = nullptr;
    QLabel* labelProgressLine = nullptr;
    QProgressBar* progressBar = nullptr;
    QHBoxLayout* layoutOpenClose = nullptr;
    QCheckBox* checkBoxApplyToAll = nullptr;
    QPushButton* pushButtonOpen = nullptr;
    QPushButton* pushButtonCancel = nullptr;
};

// What the two bill-of-quantities import dialogs share: the run of the format's importer
// inside the dialog, which is the importer's progress sink (log, red error lines, status
// line, progress bar), the abort by Cancel, and closing by itself after the import unless the
// user clicked or scrolled in the log while it ran.
class ImportDialogFrame : public QDialog, public basic::IProgress
{
    Q_OBJECT

public:
    ~ImportDialogFrame() override;

    // The importer's result; 0 until an import ran.
    int importResult() const { return m_importResult; }
    domainBim::ImportOptions& options() const { return m_options; }
    const QString& fileName() const { return m_fileName; }

    // The batch run with apply to all: shown modal, Open disabled, the import at once with the
    // options as they are.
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

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    // Escape and the window's close button ask for the abort while the import runs, as Cancel
    // does; the dialog closes once the importer has stopped.
    void reject() override;

protected:
    // The title names the format in the message boxes ("Import GAEB").
    ImportDialogFrame(
        domainBim::ImportOptions& options, const QString& fileName, const QString& title);

    // Wires the frame of the set-up form: event filters, file name, Open and Cancel.
    void setUpFrame(ImportFrameForm* form);
    // The format's reader on the file, with this dialog as progress; answers its result.
    virtual int importFile() = 0;
    // Deletes the model that an aborted import leaves in the factory.
    virtual void deleteModel() = 0;
    // Called by Open before the import; false keeps the dialog open without importing.
    virtual bool prepareImport() = 0;
    // Called before the batch run with apply to all, which takes the options as they are.
    virtual void prepareBatchImport() { }
    void showFileName();

protected slots:
    // Runs the import with the options of the controls, then closes by the rules above.
    void open() override;
    // During an import it asks the importer to stop; otherwise it closes the dialog, accepted
    // after a successful import.
    void cancel();
    void acceptIfNoInteraction();

private:
    void runImport();
    void appendLog(const QString& html);

    ImportFrameForm* m_frame = nullptr;
    domainBim::ImportOptions& m_options;
    QString m_fileName;
    QString m_title;
    int m_importResult = 0;
    bool m_cancelRequested = false;
    bool m_busy = false;
    bool m_interacted = false;
};

// Runs an import dialog for one file of a batch. With apply to all set in the options (left
// there by an earlier file) the import runs at once and the answer is 1 when it succeeded;
// otherwise the answer is 1 when the dialog was accepted, else 0. The importer's result goes
// to importResult (0 when no import ran).
int runImportDialog(ImportDialogFrame& dialog, int& importResult);

} // namespace datamodelBoqGui
