#pragma once

#include <basic/progress.h>

#include <model/hierarchyexport.h>
#include <model/propertytype.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

class QCheckBox;
class QFrame;
class QLabel;
class QPrinter;
class QTextBrowser;

namespace model {
class IContainerObject;
class IObjectHierarchy;
} // namespace model

namespace modelGui {

// The window that shows an export of a domain tree (an HTML table or CSV text made by the
// object hierarchy) or HTML that other panels give it, and saves, prints, prints to PDF or
// hands it to a spreadsheet program. Generation reports through the window's progress side,
// which lets the event loop run: a request that arrives meanwhile stops the generation and is
// repeated 500 ms later, so the window ends with the result of the last request.
class ExportPreviewWidget : public QWidget, public basic::IProgress
{
    Q_OBJECT

public:
    explicit ExportPreviewWidget(model::IObjectHierarchy* hierarchy, QWidget* parent = nullptr,
        Qt::WindowFlags flags = {});
    ~ExportPreviewWidget() override;

    void setItemsAndColumns(const QVector<model::IContainerObject*>& items,
        const QList<model::PropertyTypeKey>& columns);
    // Whether the next generation writes HTML (else CSV).
    void setExportHtml(bool html) { m_html = html; }
    bool isHtml() const { return m_html; }
    void setWbsCheckBoxVisible(bool visible);
    // The options with the outline number column as the check box has it.
    model::ExportOptions optionsFromUi() const;
    const QString& content() const { return m_content; }
    bool isBusy() const { return m_busy; }
    QTextBrowser* browser() const { return m_browser; }

    // The progress side: every line goes to the header's progress label.
    void setProgress(double fraction) override;
    void message(const QString& text) override;
    void error(const QString& text) override;
    void status(const QString& text) override;

    // Where "Open in Excel" writes its files: a folder of the user's own.
    static QString handOffFolder();

signals:
    void activationChanged();

public slots:
    void cancel();
    void exportData();
    void openInExcel();
    void setContent(const QString& content, bool html);
    void setSearchPaths(const QStringList& paths);
    void filePrintPreview();
    void print();
    void printToPdf();
    void printPreview(QPrinter* printer);
    void updateViewFromObjectHierarchy();

private:
    void buildForm();
    // Keeps the items the hierarchy still holds, so that objects deleted since the last
    // generation (a removed model, cleared results) are never read. False when items were given
    // and none is left.
    bool dropRemovedItems();
    void showText(const QString& text, bool html);
    // The text the file exports write: the HTML the browser holds, or its plain text.
    QString savedText() const;

    model::ExportOptions m_options;
    QPointer<model::IObjectHierarchy> m_hierarchy;
    QString m_content;
    QVector<model::IContainerObject*> m_items;
    QList<model::PropertyTypeKey> m_columns;
    bool m_html = true;
    bool m_cancel = false;
    bool m_busy = false;

    QLabel* m_progressLabel = nullptr;
    QCheckBox* m_wbsCheckBox = nullptr;
    QFrame* m_buttonFrame = nullptr;
    QTextBrowser* m_browser = nullptr;
};

} // namespace modelGui
