#pragma once

#include <basic/progress.h>

#include <model/hierarchyexport.h>
#include <model/propertytype.h>

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QVector>

class QLabel;
class QSpinBox;
class QTextBrowser;

namespace model {
class IContainerObject;
class IObjectHierarchy;
} // namespace model

namespace modelGui {

// Chooses how many hierarchy levels a report groups by, with a live preview of the report;
// "Generate" hands the chosen options back to the caller.
class ExportReportDialog : public QDialog, public basic::IProgress
{
    Q_OBJECT

public:
    explicit ExportReportDialog(model::IObjectHierarchy* hierarchy, QWidget* parent = nullptr,
        Qt::WindowFlags flags = {});
    ~ExportReportDialog() override;

    void setItemsAndColumns(const QVector<model::IContainerObject*>& items,
        const QList<model::PropertyTypeKey>& columns);
    // The caller's options, written back by "Generate"; the depth bounds the spin box.
    void setOptions(model::ExportOptions* options);
    const model::ExportOptions& options() const { return m_options; }
    QTextBrowser* browser() const { return m_browser; }
    QSpinBox* depthSpinBox() const { return m_depth; }

    // The progress side: lines go to the preview, the status to the progress label.
    void setProgress(double fraction) override;
    void message(const QString& text) override;
    void error(const QString& text) override;
    void status(const QString& text) override;

public slots:
    void onGenerateList();
    void onCancel();
    void onDataChanged(int depth);

private:
    void buildForm();

    QPointer<model::IObjectHierarchy> m_hierarchy;
    model::ExportOptions m_options;
    model::ExportOptions* m_callerOptions = nullptr;
    QVector<model::IContainerObject*> m_items;
    QList<model::PropertyTypeKey> m_columns;

    QSpinBox* m_depth = nullptr;
    QTextBrowser* m_browser = nullptr;
    QLabel* m_progressLabel = nullptr;
};

} // namespace modelGui
