#pragma once

#include <QList>
#include <QString>

#include <functional>

class QTextDocument;

namespace domainGeometry3D {
class Project;
}

namespace model {
class IObject;
}

namespace domainClashDetection {
class ClashDetectionProject;
class ClashDetectionResultItem;
class ClashDetectionRun;
} // namespace domainClashDetection

namespace domainClashDetectionGui {

// The page and item template of a report.
struct ReportTemplates
{
    QString page;
    QString item;
};

// "<name>.Page.html" and "<name>.Item.html" from the folder "<project name>.templates" beside
// the project file, each else from the built-in copy; a template found nowhere is empty.
ReportTemplates loadReportTemplates(
    const QString& projectDirectory, const QString& projectName, const QString& name);

// Writes clash reports from HTML templates: the page template with the items inserted at each
// "[[ITEMLIST]]", page breaks at "[[PAGEBREAK]]", and per item the item template with its number
// ("[[NR]]"), its picture ("[[IMAGE]]") and the values of the placeholders "[[name##type]]" (the
// result's property), "[[CLASHRUN##name##type]]" (its run's) and "[[LEFT##name##type]]" or
// "[[RIGHT##...]]" (the objects'), and "[[SUMMARY]]" in the page template by the counts of the
// items. Blank text after a page break starts no page. Every value is escaped for HTML, so that
// names and comments show as they are written.
class ClashReportWriter
{
public:
    // The PNG picture of a result in Base64; empty without one.
    using PictureSource = std::function<QString(domainClashDetection::ClashDetectionResultItem*)>;
    // Asked before each item with its index from 0; false leaves that item and all after it
    // out (a cancelled report keeps the items written so far).
    using ItemStep = std::function<bool(int, domainClashDetection::ClashDetectionResultItem*)>;

    ClashReportWriter(
        domainClashDetection::ClashDetectionProject* project, domainGeometry3D::Project* geometry);

    // The item template filled for the result with its number (from 1) and picture. A value
    // that is missing leaves its placeholder; a missing run or object gives "???".
    QString itemText(const QString& itemTemplate,
        domainClashDetection::ClashDetectionResultItem* item, int number,
        const QString& picture) const;
    // The runs the report checked, in the order the summary names them; a run that found
    // nothing is reported with them all the same.
    void setRuns(const QList<domainClashDetection::ClashDetectionRun*>& runs);
    // The summary page: what was checked (the project, when the report was made, and each run
    // with its left and right set, when it was calculated and its configuration with its
    // tolerances), then the number of results and the counts by status, by kind and by run.
    // It stands for "[[SUMMARY]]" in a page template.
    QString summaryHtml(const QList<domainClashDetection::ClashDetectionResultItem*>& items) const;
    // The report of the items into the document.
    void fillDocument(QTextDocument& document, const ReportTemplates& templates,
        const QList<domainClashDetection::ClashDetectionResultItem*>& items,
        const PictureSource& pictures, const ItemStep& step = {}) const;
    // The report as a PDF file; false when the file cannot be written.
    bool writePdf(const QString& fileName, const ReportTemplates& templates,
        const QList<domainClashDetection::ClashDetectionResultItem*>& items,
        const PictureSource& pictures, const ItemStep& step = {}) const;

private:
    QString value(model::IObject* object, bool inClashProject, const QString& name,
        const QString& type, bool& found) const;
    QString checkedHtml() const;

    domainClashDetection::ClashDetectionProject* m_project;
    domainGeometry3D::Project* m_geometry;
    QList<domainClashDetection::ClashDetectionRun*> m_runs;
};

} // namespace domainClashDetectionGui
