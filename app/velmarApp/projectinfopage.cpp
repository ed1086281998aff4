#include "projectinfopage.h"

#include <navigator/createobjecthandlerzenta.h>
#include <navigator/navigatorproject.h>
#include <viewpoints/commentdocumentsmodel.h>

#include <domainActivities/activityproject.h>
#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <xqtgl/xqglviewmodel.h>
#include <xqtgl/xqglwidget.h>

#include <QGridLayout>
#include <QSet>
#include <QTextBrowser>

#include <algorithm>

namespace {

QString row(const QString& label, const QString& value)
{
    return QStringLiteral("<tr><td><font color=\"#6b6b6d\">") + label.toHtmlEscaped()
        + QStringLiteral("</font></td><td>") + value.toHtmlEscaped() + QStringLiteral("</td></tr>");
}

// The geometry models of the project's documents, the pins' own model not among them.
int modelCount(const domainBim::DocumentModel& documents)
{
    int count = 0;
    for (const domainBim::Document* document : documents.getDocuments()) {
        if (dynamic_cast<const domainGeometry3D::Model*>(document->model)
            && !velmarCore::CreateObjectHandlerZenta::isPinsModel(document->model))
            ++count;
    }
    return count;
}

// The bills of quantities of the project's documents.
int billCount(const domainBim::DocumentModel& documents)
{
    const QList<domainBim::Document*> listed = documents.getDocuments();
    return int(std::count_if(listed.cbegin(), listed.cend(), [](const domainBim::Document* document) {
        return document->kind == domainBim::Document::KindWorkScope;
    }));
}

// Every model and data file of the project's document list (a bill of quantities, a schedule
// or a model alike), the pins' own model not among them.
int documentCount(const domainBim::DocumentModel& documents)
{
    const QList<domainBim::Document*> listed = documents.getDocuments();
    return int(std::count_if(listed.cbegin(), listed.cend(), [](const domainBim::Document* document) {
        return !velmarCore::CreateObjectHandlerZenta::isPinsModel(document->model);
    }));
}

} // namespace

ProjectInfoPage::ProjectInfoPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ProjectInfoPage"));
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("textBrowserProjectInfo"));
    m_browser->setFrameShape(QFrame::NoFrame);
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    m_browser->setStyleSheet(QStringLiteral("QFrame { background-color: white; }"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser, 0, 0);
}

// Connects its slot to a signal that runs it from the event loop, not nested.
// NOLINTNEXTLINE(misc-no-recursion)
void ProjectInfoPage::refresh()
{
    // A hidden page is filled anew when it is shown.
    if (m_navigator && isVisible())
        showProject(*m_navigator);
}

void ProjectInfoPage::showProject(velmarCore::NavigatorProject& navigator)
{
    if (m_navigator != &navigator) {
        if (m_navigator)
            disconnect(m_navigator, nullptr, this, nullptr);
        m_navigator = &navigator;
        connect(navigator.getDocumentModel(), &domainBim::DocumentModel::transactionFinished, this,
            &ProjectInfoPage::refresh);
        connect(&navigator, &velmarCore::NavigatorProject::documentRemoved, this,
            &ProjectInfoPage::refresh);
    }
    // A viewpoint kept or removed while the page shows (a redlining stroke keeps one) is counted
    // at once.
    if (const xqtgl::xQGLWidget* view = navigator.getViewWidget()) {
        if (const xqtgl::xQGLViewModel* viewpoints = view->getViewpointModel()) {
            connect(viewpoints, &QAbstractItemModel::rowsInserted, this, &ProjectInfoPage::refresh,
                Qt::UniqueConnection);
            connect(viewpoints, &QAbstractItemModel::rowsRemoved, this, &ProjectInfoPage::refresh,
                Qt::UniqueConnection);
            connect(viewpoints, &QAbstractItemModel::modelReset, this, &ProjectInfoPage::refresh,
                Qt::UniqueConnection);
        }
    }
    const domainBim::NavigatorProjectInfo& info = navigator.getProjectInfo();
    // Objects with geometry are the elements drawn in the view (a window's frame members and
    // panes one by one); the openings, voids below the element they cut, are not objects. The
    // elements of the project are what the script interface's getAllElements answers: those
    // objects and every container above them, the models' roots included.
    // The pins the user placed are counted apart: they are no part of a model.
    int objectsWithGeometry = 0;
    int pins = 0;
    int elementCount = 0;
    if (domainGeometry3D::Project* geometry = navigator.getDomainGeometry()->getProject()) {
        const auto isPin = [geometry](const model::Element* element) {
            return velmarCore::CreateObjectHandlerZenta::isPinsModel(
                geometry->getModelOfObject(element));
        };
        QList<domainGeometry3D::GeometricElement*> elements;
        geometry->getAllGeometricElements(elements);
        for (const domainGeometry3D::GeometricElement* element : qAsConst(elements)) {
            if (element->isOpening())
                continue;
            ++(isPin(element) ? pins : objectsWithGeometry);
        }
        QSet<model::Element*> allElements;
        geometry->getAllElements(allElements);
        elementCount = int(std::count_if(allElements.cbegin(), allElements.cend(),
            [&isPin](const model::Element* element) { return !isPin(element); }));
    }
    const velmarCore::CommentDocumentsModel* notes = navigator.getCommentDocumentsModel();
    const xqtgl::xQGLWidget* view = navigator.getViewWidget();
    const xqtgl::xQGLViewModel* viewpoints = view ? view->getViewpointModel() : nullptr;
    const domainActivities::ActivityProject* activities
        = navigator.getDomainActivities()->getProject();

    QString html = QStringLiteral("<table width=\"100%\" cellpadding=\"8\"><tr><td>")
        + QStringLiteral("<font size=\"+2\"><b>") + info.getProjectName().toHtmlEscaped()
        + QStringLiteral("</b></font>");
    if (!info.getShortDescription().isEmpty())
        html += QStringLiteral("<br>") + info.getShortDescription().toHtmlEscaped();
    html += QStringLiteral("</td></tr></table><table cellpadding=\"4\">");
    html += row(tr("Documents"), QString::number(documentCount(*navigator.getDocumentModel())));
    html += row(tr("Models"), QString::number(modelCount(*navigator.getDocumentModel())));
    html += row(tr("Objects with geometry"), QString::number(objectsWithGeometry));
    html += row(tr("Elements, containers included"), QString::number(elementCount));
    if (pins > 0)
        html += row(tr("Pins"), QString::number(pins));
    html += row(
        tr("Viewpoints"), QString::number(viewpoints ? viewpoints->getViewpoints().size() : 0));
    html += row(tr("Notes"), QString::number(notes ? notes->itemCount() : 0));
    html += row(
        tr("Schedules"), QString::number(activities ? activities->getTaskModels().size() : 0));
    html += row(tr("Bills of quantities"), QString::number(billCount(*navigator.getDocumentModel())));
    html += row(tr("File"), info.getFileName());
    html += QStringLiteral("</table><p><b>") + tr("Where to start").toHtmlEscaped()
        + QStringLiteral("</b></p><ul>");
    for (const QString& hint : {tr("Tap an object in the view: Object Info shows what it is."),
             tr("VIEWS keeps the current view under a name and brings it back."),
             tr("NOTES shows the project's notes; Edit Notes writes them."),
             tr("SCRIPTS runs the project's scripts."),
             tr("Schedules / 4D plays the construction schedule.")})
        html += QStringLiteral("<li>") + hint.toHtmlEscaped() + QStringLiteral("</li>");
    html += QStringLiteral("</ul>");
    m_browser->setHtml(html);
}
