#include "commentswidget.h"

#include "theme.h"

#include <navigator/navigatorproject.h>
#include <notes/commentwidget.h>
#include <viewpoints/commentdocumentsmodel.h>

#include <QEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextEdit>

CommentsWidget::CommentsWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    ui.setupUi(this);
    connect(ui.toolButtonPreviousPage, &QToolButton::clicked, this, &CommentsWidget::previousPage);
    connect(ui.toolButtonNextPage, &QToolButton::clicked, this, &CommentsWidget::nextPage);

    notesEditor = new velmarCoreGui::CommentWidget();
    notesEditor->setStyleSheet(QStringLiteral("QFrame { background-color: white; }"));
    notesEditor->getFrameLink()->hide();
    notesEditor->getToolButtonInsert()->hide();
    notesEditor->getToolButtonTools()->hide();
    notesEditor->getToolButtonCollapse()->hide();
    notesEditor->getLineToolBarA()->hide();
    notesEditor->getLineToolBarB()->hide();
    notesEditor->getToolButtonSetTextEditEditable()->hide();
    notesEditor->getFrameHeader()->hide();
    notesEditor->setScrollBarPolicies(Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOff);
    notesEditor->hideDocumentList();
    QTextEdit* text = notesEditor->getTextEdit();
    text->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(notesEditor, &velmarCoreGui::CommentWidget::documentActivated, this,
        &CommentsWidget::onPageActivated);
    ui.gridLayoutComments->addWidget(notesEditor, 0, 0);
    text->viewport()->installEventFilter(this);
    ui.framePageNavigation->setStyleSheet(themeControlStyle(false));
}

void CommentsWidget::setProject(velmarCore::NavigatorProject* navigator)
{
    notesEditor->setProject(navigator);
    project = navigator;
}

void CommentsWidget::showFirstPage()
{
    notesEditor->firstDocument();
}

void CommentsWidget::nextPage()
{
    notesEditor->nextDocument();
}

void CommentsWidget::previousPage()
{
    notesEditor->previousDocument();
}

void CommentsWidget::onPageActivated(int row)
{
    if (!project)
        return;
    const velmarCore::CommentDocumentsModel* notes = project->getCommentDocumentsModel();
    const velmarCore::DocumentSet* set = notes->getDocumentSet(row);
    if (!set)
        return;
    // The title is the note's own text, shown in bold, never read as markup.
    ui.labelPageName->setText(QStringLiteral("%1 / %2 : <b>%3</b>")
                                  .arg(QString::number(row + 1), QString::number(notes->rowCount()),
                                      set->title().toHtmlEscaped()));
}

void CommentsWidget::clear()
{
    notesEditor->clearEditor();
    ui.labelPageName->setText(QStringLiteral("..."));
}

bool CommentsWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != notesEditor->getTextEdit()->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::GraphicsSceneMouseMove:
        return true;
    case QEvent::MouseMove:
        if (pressed) {
            const QPoint position = static_cast<QMouseEvent*>(event)->pos();
            QScrollBar* scrollBar = notesEditor->getTextEdit()->verticalScrollBar();
            scrollBar->setValue(scrollBar->value() + lastPosition.y() - position.y());
            lastPosition = position;
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
        lastPosition = static_cast<QMouseEvent*>(event)->pos();
        pressed = true;
        break;
    case QEvent::MouseButtonRelease:
        pressed = false;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
