/*
 * Renders the selected geometry elements as one HTML page. Setting a project or reading a template
 * only stores it; the page changes when renderObjectInfo is called, so that call has to follow
 * them. It reads the current selection and chooses between a short message, the property tables
 * below a header, and the filled template. The event filter turns mouse drags on the page into
 * scrolling, using a position and a pressed state that all instances share.
 */
#include "datasheetwidget.h"

#include <basicGui/promptservice.h>
#include <domainBim/domaingeometry.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/quickinfomodel.h>
#include <navigator/navigatorproject.h>

#include <QCoreApplication>
#include <QFile>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSet>
#include <QTextStream>
#include <QToolButton>

#include <algorithm>

QPoint DataSheetWidget::s_lastPosition;
bool DataSheetWidget::s_pressed = false;

namespace {

// The text goes into the markup as it is, so a caller that passes model values must escape them
// first.
QString shortMessage(const QString& text)
{
    return QStringLiteral("<table cellspacing=\"30\" ><tr><td><font size=\"+2\">") + text
        + QStringLiteral("</font></td></tr></table>");
}

// The callers take an empty result as a missing value; trimming makes a value of blanks count as
// missing too.
QString textValue(domainGeometry3D::Project& geometry, model::Element* element, const QString& name)
{
    return geometry
        .getPropertyValue(element, model::PropertyTypeKey(name, model::DataTypeString), false,
            false, nullptr, true, {})
        .toString()
        .trimmed();
}

// What the selection is, above its properties: the IFC type (or the model's own) and the
// name of one element; for several their number and their types.
QString objectHeader(domainGeometry3D::Project& geometry, const QList<model::Element*>& elements)
{
    QStringList types;
    for (model::Element* element : elements) {
        const QString type = textValue(geometry, element, QStringLiteral("ifcType"));
        if (!type.isEmpty() && !types.contains(type))
            types.append(type);
    }
    // Sorted by name, so the subtitle does not depend on the order of the elements: a wall, a door
    // and a wall of types IfcWall and IfcDoor give "IfcDoor, IfcWall".
    std::sort(types.begin(), types.end());
    QString title;
    QString subtitle;
    if (elements.size() == 1) {
        model::Element* element = elements.first();
        QString name = textValue(geometry, element, QStringLiteral("Name"));
        if (name.isEmpty())
            name = element->getName();
        // An element of type IfcWall named W1 gets the title IfcWall with W1 below it; without a
        // type the name moves up to the title and the second line is dropped.
        title = types.isEmpty() ? name : types.first();
        subtitle = types.isEmpty() ? QString() : name;
    } else {
        title = DataSheetWidget::tr("%n objects", nullptr, elements.size());
        subtitle = types.join(QStringLiteral(", "));
    }
    // Title and subtitle come from the model and are escaped, since a "<" or "&" in a name would
    // otherwise be read as markup.
    QString html = QStringLiteral("<table width=\"100%\" cellpadding=\"6\"><tr><td>")
        + QStringLiteral("<font size=\"+2\"><b>") + title.toHtmlEscaped()
        + QStringLiteral("</b></font>");
    if (!subtitle.isEmpty())
        html += QStringLiteral("<br><font size=\"+1\">") + subtitle.toHtmlEscaped()
            + QStringLiteral("</font>");
    return html + QStringLiteral("</td></tr></table>");
}

} // namespace

DataSheetWidget::DataSheetWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    ui.setupUi(this);
    ui.textBrowser->setStyleSheet(QStringLiteral("QFrame { background-color: white; }"));
    // Names and values break between words only; a word wider than its column widens the
    // table instead of being cut in two.
    ui.textBrowser->setWordWrapMode(QTextOption::WordWrap);
    connect(ui.textBrowser, &QTextBrowser::anchorClicked, this, &DataSheetWidget::openLink);
    ui.textBrowser->viewport()->installEventFilter(this);
    // The property columns shown in the panels become a quick-info template of the project.
    auto* saveTemplate = new QToolButton(this);
    saveTemplate->setObjectName(QStringLiteral("toolButtonSaveTemplate"));
    saveTemplate->setText(tr("Save Columns as Template"));
    saveTemplate->setToolTip(
        tr("Save the active property columns as the project's QuickInfo template"));
    saveTemplate->setAutoRaise(true);
    ui.gridLayout->addWidget(saveTemplate, 1, 0, Qt::AlignRight);
    // The project is tested at each click, not once here: it can be set later, and the guarded
    // pointer turns null when the project is deleted.
    connect(saveTemplate, &QToolButton::clicked, this, [this] {
        if (m_project)
            m_project->getDomainGeometry()
                ->getProject()
                ->getQuickInfoModel()
                .saveActivePropertiesAsHtmlTemplate();
    });
}

void DataSheetWidget::setProject(velmarCore::NavigatorProject* project)
{
    // The page keeps its former content until renderObjectInfo or clearGUI runs.
    m_project = project;
}

void DataSheetWidget::clearGUI()
{
    ui.textBrowser->clear();
}

void DataSheetWidget::renderObjectInfo()
{
    // Cleared before the project is tested, so that without a project the page is blank rather
    // than out of date.
    ui.textBrowser->clear();
    if (!m_project)
        return;
    domainGeometry3D::Project* geometry = m_project->getDomainGeometry()->getProject();
    QSet<model::Element*> selected;
    geometry->getSelectedObjects(selected);
    QString page;
    if (selected.isEmpty()) {
        page = shortMessage(tr("No objects selected."));
    } else if (selected.size() > MaxObjects) {
        // Ten elements are still shown; the eleventh brings this message instead of a shortened
        // page.
        page = shortMessage(tr("More than %1 objects selected.").arg(MaxObjects));
    } else if (m_templateText.isEmpty()) {
        // In identifier order, so that the page reads the same from run to run.
        QList<model::Element*> elements = selected.values();
        std::sort(elements.begin(), elements.end(),
            [](model::Element* a, model::Element* b) { return a->getID() < b->getID(); });
        page = objectHeader(*geometry, elements)
            + geometry->getPropertiesHtml(elements, MaxObjects, true, QString(), true, false, true);
    } else {
        // The template renderer takes container objects, and a list of element pointers does not
        // convert to a list of their base type, so the pointers are copied one by one.
        QList<model::IContainerObject*> nodes;
        for (model::Element* element : selected)
            nodes << element;
        page = geometry->getQuickInfoModel().renderTemplate(nodes, m_templateText);
    }
    ui.textBrowser->setHtml(page);
}

void DataSheetWidget::openLink(const QUrl& url)
{
    if (!m_project) {
        basicGui::prompts().message(this, basicGui::IPromptService::Icon::Warning, tr("Open Link"),
            tr("No project is set: the link cannot be opened."), QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    m_project->openLink(url.toString(), QString());
}

void DataSheetWidget::openQuickInfoTemplate(const QString& path)
{
    // Emptied before the file is tried, so that the early return does not leave the former
    // template in force.
    m_templateText.clear();
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    QTextStream stream(&file);
    m_templateText = stream.readAll();
}

bool DataSheetWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != ui.textBrowser->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::GraphicsSceneMouseMove:
        QCoreApplication::processEvents();
        return true;
    case QEvent::MouseMove:
        if (s_pressed) {
            const QPoint position = static_cast<QMouseEvent*>(event)->pos();
            QScrollBar* bar = ui.textBrowser->verticalScrollBar();
            // Moving the pointer down lowers the value: from y 100 to y 130 a value of 80 becomes
            // 50. The position is then renewed, so each event adds only its own step.
            bar->setValue(bar->value() + s_lastPosition.y() - position.y());
            s_lastPosition = position;
            // A drag's moves end here; moves without a pressed button, and the press and release
            // themselves, go on to the browser, which needs them for links.
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
        s_lastPosition = static_cast<QMouseEvent*>(event)->pos();
        s_pressed = true;
        break;
    case QEvent::MouseButtonRelease:
        s_pressed = false;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
