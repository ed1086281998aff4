/*
 * Carries out main window commands: colours and wire mode from viewpoint annotations, the home
 * view, PDF output, popups, redlining, project info, saving and exchanging viewpoints, and sorting
 * the project list. Marks in an annotation, [scheme] and {schema}, are cut out by two helpers and
 * passed to the geometry project, which is fetched through the navigator. Popups and dialogs such
 * as the pin size, about and scripts windows are created on first use and then kept in members.
 * Saving, deleting or importing viewpoints and adding scripts set viewpointsModified. The panel
 * state that home() changes is shared with the side panel's state machine, so the signal and
 * m_panelState have to change together.
 */
#include "velmarzenta.h"

#include <basicGui/desktopopener.h>

#include "aboutwidget.h"
#include "configpinsizewidget.h"
#include "mainmenuwidget.h"
#include "projectlistwidget.h"
#include "redlinesettingswidget.h"
#include "saveviewpointwidget.h"
#include "scriptswidget.h"
#include "theme.h"
#include "viewpointbcfexchange.h"

#include <navigator/projectdatafile.h>

#include <domainBim/domaingeometry.h>
#include <domainBim/navigatorprojectinfo.h>

#include <domainGeometry3D/colorschememodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/materialmodel.h>

#include <xqtgl/xqglview.h>
#include <xqtgl/xqglviewmodel.h>
#include <xqtgl/xqglwidget.h>
#include <xqtgl/xqglwidgethandlerredlining.h>

#include <basic/platform.h>
#include <basicGui/promptservice.h>
#include <basicGui/widgethelpers.h>

#include <QDate>
#include <QDir>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRect>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QUrl>

#include <algorithm>

namespace {

// The text between the first opening mark and the first closing mark after it; empty
// without both.
QString markedText(const QString& annotation, QChar open, QChar close)
{
    const int start = annotation.indexOf(open);
    if (start < 0)
        return QString();
    // The search starts at the opening mark, so a stray closing mark further left is passed over.
    const int end = annotation.indexOf(close, start);
    if (end < 0)
        return QString();
    // For "Roof [Fire] x" start is 5 and end is 10, so mid(6, 4) yields "Fire".
    return annotation.mid(start + 1, end - start - 1);
}

// Needed beside markedText(), which returns an empty text both for "[]" and for no marks; here
// "[]" counts as present.
bool hasMarker(const QString& annotation, QChar open, QChar close)
{
    const int start = annotation.indexOf(open);
    return start >= 0 && annotation.indexOf(close, start) >= 0;
}

} // namespace

// Asks the navigator on each call and keeps no pointer, so the result belongs to the project that
// is current at that moment.
domainGeometry3D::Project* velmarZenta::geometryProject() const
{
    return navigator.getDomainGeometry()->getProject();
}

// Leaves the repaint to the caller: home() changes the view right afterwards, while
// applyColorSchema() requests the update itself.
void velmarZenta::applyColorSchemaNoRepaint(const QString& name)
{
    geometryProject()->getColorSchemeModel().applyColorScheme(name, true);
}

void velmarZenta::applyColorSchema(const QString& name)
{
    applyColorSchemaNoRepaint(name);
    glView->update();
}

void velmarZenta::resetColorSchema()
{
    geometryProject()->getMaterialModel().resetMaterials({}, true);
    glView->update();
}

// The two marks are independent: "Level 2 [Fire]{Edges}" applies the scheme Fire, if it exists,
// and the wire mode schema Edges. An annotation without a mark leaves that setting as it was, so
// colours carry over from the viewpoint before until a "[reset]" clears them.
void velmarZenta::viewpointActivated(xqtgl::xQGLView* view)
{
    if (!view)
        return;
    const QString annotation = view->getAnnotation();
    if (hasMarker(annotation, QLatin1Char('['), QLatin1Char(']'))) {
        const QString scheme = markedText(annotation, QLatin1Char('['), QLatin1Char(']'));
        // "reset" is reserved in any letter case, so a colour scheme of that name cannot be
        // reached from an annotation. Another name is looked up first, and an unknown one changes
        // nothing.
        if (scheme.toLower() == QLatin1String("reset"))
            resetColorSchema();
        else if (geometryProject()->getColorSchemeModel().getColorScheme(scheme))
            applyColorSchema(scheme);
    }
    if (hasMarker(annotation, QLatin1Char('{'), QLatin1Char('}'))) {
        const QString schema = markedText(annotation, QLatin1Char('{'), QLatin1Char('}'));
        if (schema.toLower() == QLatin1String("reset"))
            geometryProject()->resetWireMode();
        else
            geometryProject()->showWireModeSchema(schema, true);
    }
}

void velmarZenta::home()
{
    xqtgl::xQGLView* homeView = glView->getViewpointModel()->getHomeViewpoint();
    if (homeView) {
        const QString scheme
            = markedText(homeView->getAnnotation(), QLatin1Char('['), QLatin1Char(']'));
        if (!scheme.isEmpty())
            applyColorSchemaNoRepaint(scheme);
    }
    glView->unselectAll();
    if (homeView) {
        glView->activateViewpoint(homeView);
    } else {
        glView->showAll();
        fitCameraToScene();
    }
    mainMenu->ui.toolButtonViewpoints->setChecked(false);
    // An open side panel is closed first because the state machine reaches state 3 only from state
    // 2. transform_State2ToWebForms() then opens it again with the start page and sets
    // m_panelState back to 3.
    if (m_panelState == 3) {
        emit sig_State3ToState2();
        m_panelState = 2;
    }
    transform_State2ToWebForms();
}

// Fills m_pdfFolder on the first call and reuses it later. The name holds only the day and the
// user, so a second print by the same user on that day gets the same path.
QString velmarZenta::pdfFileName()
{
    if (m_pdfFolder.isEmpty())
        m_pdfFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return m_pdfFolder + QLatin1Char('/') + QDate::currentDate().toString(Qt::ISODate)
        + QStringLiteral(" _") + basic::currentUserName() + QStringLiteral(".pdf");
}

void velmarZenta::printPdf()
{
    // Has to come before mkpath() below, since this call is what gives m_pdfFolder its value.
    const QString file = pdfFileName();
    // A new user's documents folder may not exist yet.
    if (!QDir().mkpath(m_pdfFolder) || !glView->writeScreenshotPdf(file)) {
        basicGui::prompts().message(this, basicGui::IPromptService::Icon::Warning, tr("PDF"),
            tr("The view could not be written to the PDF file [%1].").arg(file), QMessageBox::Ok,
            QMessageBox::Ok);
        return;
    }
    basicGui::openOnDesktop(QUrl::fromLocalFile(file), basicGui::DesktopSource::OwnOutput);
}

void velmarZenta::showMainMenu()
{
    // The buttons the panels added since the menu was laid out make it taller: the layouts
    // take them in first.
    for (QLayout* layout : mainMenu->findChildren<QLayout*>())
        layout->activate();
    // Each dimension takes the larger value: a hint of 300x500 with a minimum of 320x400 gives
    // 320x500. The size is set before the popup is placed.
    mainMenu->resize(mainMenu->sizeHint().expandedTo(mainMenu->minimumSize()));
    basicGui::placePopup(ui.toolButtonMainMenu, mainMenu, 3, QPoint(0, 0));
}

void velmarZenta::showConfigPinSizeWidget()
{
    if (!m_pinSizePopup)
        m_pinSizePopup = new ConfigPinSizeWidget(this, Qt::Popup);
    basicGui::placePopup(ui.toolButtonPinConfig, m_pinSizePopup, 2, QPoint(0, 0));
}

void velmarZenta::showRedLining()
{
    // The pen pressed again leaves the drawing for the selection.
    if (glView->navigationMode() == QLatin1String("redline")) {
        redlineSettings->hide();
        setSelectMode();
        return;
    }
    // The mode is switched before currentHandler() is asked below; with another handler current
    // the cast gives null and the pen settings would not be passed on.
    glView->setModeRedlining();
    // Without this attribute the widget receives no touch events, and Qt by default turns touches
    // into mouse events instead.
    glView->setAttribute(Qt::WA_AcceptTouchEvents, false);
    touchHandler = nullptr;
    ui.toolButtonShowHideRedLining->setChecked(true);
    ui.toolButtonShowOrbit->setChecked(false);
    ui.toolButtonPinHandler->setChecked(false);
    if (auto* redlining
        = qobject_cast<xqtgl::xQGLWidgetHandlerRedlining*>(glView->currentHandler()))
        redlining->setSettings(redlineSettings->getSettings());
    basicGui::placePopup(ui.toolButtonShowHideRedLining, redlineSettings, 2, QPoint(0, 0));
}

// A change made in another mode is dropped here without loss, because showRedLining() reads the
// settings from the widget when the mode starts.
void velmarZenta::redliningSettingsChanged(xqtgl::RedliningSettings settings)
{
    if (glView->navigationMode() != QLatin1String("redline"))
        return;
    if (auto* redlining
        = qobject_cast<xqtgl::xQGLWidgetHandlerRedlining*>(glView->currentHandler()))
        redlining->setSettings(settings);
}

void velmarZenta::showAbout()
{
    // __DATE__ is the day this source file was compiled, so it stays the same when only other
    // files are rebuilt.
    if (!m_aboutPopup)
        m_aboutPopup = new AboutWidget(config, QStringLiteral(__DATE__), this, Qt::Popup);
    QToolButton* button = projectListPage->ui.aboutButton;
    const QPoint corner = button->mapToGlobal(QPoint(button->width(), 0));
    // Puts the popup's lower right corner at the button's upper right one: with that corner at
    // (500, 900) and a popup of 300x200, it moves to (200, 700).
    m_aboutPopup->move(corner - QPoint(m_aboutPopup->width(), m_aboutPopup->height()));
    m_aboutPopup->show();
}

void velmarZenta::showProjectInfo(const QString& path)
{
    QTextBrowser* browser = projectListPage->ui.textBrowserProjectInfo;
    if (!m_defaultPictureRegistered) {
        // The HTML below names this URL for projects without a thumbnail, and the document
        // resolves it from its own resources, so the picture is added before setHtml().
        browser->document()->addResource(QTextDocument::ImageResource,
            QUrl(QStringLiteral("mydata://image.png")),
            QImage(QStringLiteral(":/velmarZenta/Resources/unknown_200x200.png")));
        m_defaultPictureRegistered = true;
    }
    const domainBim::NavigatorProjectInfo info = velmarCore::readProjectInfo(path);
    // Texts from the project are escaped because they go into HTML: "A<B" would otherwise be read
    // as the start of a tag.
    if (!info.getErrorMessage().isEmpty()) {
        browser->setHtml(info.getErrorMessage().toHtmlEscaped());
        return;
    }
    const QString picture = info.getThumbData().isEmpty()
        ? QStringLiteral("<img src=\"mydata://image.png\">")
        : QStringLiteral("<img width=\"200\" src=\"data:image/png;base64,%1\">")
              .arg(info.getThumbData().toHtmlEscaped());
    const QString description = info.getShortDescription().isEmpty()
        ? QStringLiteral("<b> - </b><br>")
        : QStringLiteral("<b>%1</b><br>").arg(info.getShortDescription().toHtmlEscaped());
    // The three texts go in through one arg() call, so a "%1" inside a path or description stays
    // as it is; chained calls would replace it.
    browser->setHtml(QStringLiteral("<table><tr><td>%1</td><td>%2%3</td></tr></table>")
                         .arg(picture, description, path.toHtmlEscaped()));
}

void velmarZenta::saveViewpoint()
{
    // The dialog is built once, so the preset name and the position are set only the first time.
    // It has no parent, so Qt does not delete it along with this window.
    if (!saveViewpointDialog) {
        saveViewpointDialog = new SaveViewpointWidget(nullptr, Qt::FramelessWindowHint);
        saveViewpointDialog->owner = this;
        saveViewpointDialog->ui.lineEditVpName->setText(QStringLiteral("NewViewpoint"));
        saveViewpointDialog->move(questionPosition());
        // Set before show(), as Qt does not apply a modality change to a visible window. show()
        // returns at once, while the other windows stay blocked.
        saveViewpointDialog->setWindowModality(Qt::ApplicationModal);
        connect(saveViewpointDialog->ui.toolButtonOSK, &QToolButton::clicked, this,
            &velmarZenta::showKeyboard);
    }
    saveViewpointDialog->show();
    saveViewpointDialog->ui.lineEditVpName->setFocus();
}

void velmarZenta::saveViewpointByName(const QString& name)
{
    glView->saveViewpointGui(false, name);
    viewpointsModified = true;
}

void velmarZenta::deleteViewpoint()
{
    viewpointListModel.deleteCurrentViewpoint();
    viewpointsModified = true;
}

// Without a current viewpoint the whole list is exported; a current one that is the only one goes
// without a question; among several the user decides.
void velmarZenta::exportViewpointsAsBcf()
{
    xqtgl::xQGLViewModel* viewpoints = viewpointListModel.viewpointModel();
    QList<xqtgl::xQGLView*> all
        = viewpoints ? viewpoints->getViewpoints() : QList<xqtgl::xQGLView*>();
    xqtgl::xQGLView* current = viewpointListModel.viewpoint(viewpointListModel.currentIndex());
    QList<xqtgl::xQGLView*> chosen = all;
    QString name = navigator.getProjectName();
    // With a viewpoint chosen among several, the user says whether it goes alone, on buttons
    // named for what they export.
    if (current && all.size() > 1) {
        QMessageBox box(QMessageBox::Question, tr("BCF Export Viewpoints"),
            tr("Export the current viewpoint \"%1\" or all viewpoints of the project?")
                .arg(current->name),
            QMessageBox::Cancel, this);
        QPushButton* one = box.addButton(tr("This Viewpoint"), QMessageBox::AcceptRole);
        one->setObjectName(QStringLiteral("thisViewpointButton"));
        QPushButton* every
            = box.addButton(tr("All %1 Viewpoints").arg(all.size()), QMessageBox::AcceptRole);
        every->setObjectName(QStringLiteral("allViewpointsButton"));
        box.setDefaultButton(one);
        basicGui::prompts().runDialog(&box);
        // Both export buttons have the accept role, so the clicked button is compared instead of
        // the dialog's result. Cancel or closing the box matches neither and exports nothing.
        if (box.clickedButton() != one && box.clickedButton() != every)
            return;
        if (box.clickedButton() == one)
            chosen = {current};
    } else if (current) {
        chosen = {current};
    }
    // A single viewpoint gives the export its own name, even when none was current and the list
    // simply holds one; otherwise the project's name stays.
    if (chosen.size() == 1)
        name = chosen.first()->name;
    exportViewpointsToBcf(this, viewpoints, chosen, name);
}

void velmarZenta::showScripts()
{
    // Like the menu's other pages: the menu closes, so that it lies over nothing.
    mainMenu->hide();
    if (!scriptsWindow) {
        scriptsWindow = new ScriptsWidget(navigator, this);
        // Added scripts are saved with the project, so leaving asks first.
        connect(scriptsWindow, &ScriptsWidget::scriptsAdded, this,
            [this] { viewpointsModified = true; });
    }
    // Over the 3D view, inside it where it is large enough, never at the screen's corner
    // where the main-menu button is.
    const QRect view(glView->mapToGlobal(QPoint(0, 0)), glView->size());
    // In a view of 1000x700 a window of 1200x500 is cut to 960x500. The minimum size hint wins
    // afterwards, so in a very small view the window may reach beyond it.
    const QSize size = scriptsWindow->size().boundedTo(view.size() - QSize(40, 40));
    scriptsWindow->resize(size.expandedTo(scriptsWindow->minimumSizeHint()));
    const QPoint topLeft(view.right() - scriptsWindow->width() - 20, view.top() + 60);
    // Keeps the left margin: with the view's left edge at 100 and width 1000, right() is 1099, so
    // a 960 wide window would start at 119 and is moved to 120.
    scriptsWindow->move(QPoint(std::max(view.left() + 20, topLeft.x()), topLeft.y()));
    scriptsWindow->show();
    scriptsWindow->raise();
    scriptsWindow->activateWindow();
}

void velmarZenta::importViewpointsFromBcf()
{
    if (importBcfArchive(this, viewpointListModel.viewpointModel()))
        viewpointsModified = true;
}

// The column indexes both m_sortClicks and the buttons array, so it must be 0 to 2 and the
// ProjectListModel constants must follow the order name, last open, distance.
void velmarZenta::sortProjectList(int column)
{
    QToolButton* buttons[3] = {projectListPage->ui.toolButtonSortByName,
        projectListPage->ui.toolButtonSortByLastOpen, projectListPage->ui.toolButtonSortByDistance};
    const int clicks = ++m_sortClicks[column];
    for (int i = 0; i < 3; ++i)
        buttons[i]->setStyleSheet(
            i == column ? sortButtonActiveStyle() : sortButtonInactiveStyle());
    // Odd clicks sort ascending, even ones descending. Each column keeps its own count: name,
    // distance, then name again sorts the names descending on the third click.
    const bool ascending = clicks % 2 == 1;
    buttons[column]->setIcon(
        QIcon(ascending ? QStringLiteral(":/velmarZenta/Resources/sort_ascending_48x48.png")
                        : QStringLiteral(":/velmarZenta/Resources/sort_descending_48x48.png")));
    projectListModel.sort(column, ascending ? 1 : 0);
}

// This and the two methods below count as a click, so a call from code also reverses that column's
// direction for the next one.
void velmarZenta::sortProjectListByLastOpen()
{
    sortProjectList(ProjectListModel::SortByLastOpened);
}

void velmarZenta::sortProjectListByName()
{
    sortProjectList(ProjectListModel::SortByName);
}

void velmarZenta::sortProjectListByLocation()
{
    sortProjectList(ProjectListModel::SortByDistance);
}
