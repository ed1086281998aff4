#include "commentwidget.h"

#include <navigator/navigatorproject.h>
#include <viewpoints/commentdocumentsmodel.h>

#include <basicGui/promptservice.h>

#include <QFileInfo>
#include <QGridLayout>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>

namespace velmarCoreGui {

namespace {

const char* const lockedIcon = ":/misc/Resources/misc/lock_32x32.png";
const char* const unlockedIcon = ":/misc/Resources/misc/lock_open_32x32.png";
const char* const listHiddenIcon = ":/navigation/Resources/navigation/hamburger-Menu_32x32.png";
const char* const listShownIcon = ":/navigation/Resources/navigation/hamburger-Menu_32x32_play.png";

} // namespace

CommentWidget::CommentWidget(QWidget* parent)
    : QWidget(parent)
    , defaultStyleSheet(QStringLiteral("a {color: black; }"))
    , emptyDocument(new QTextDocument(this))
{
    ui.setupUi(this);

    textEdit = new QTextBrowser(ui.frameCentralView);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    // Links only raise anchorClicked; what a click does is the editor's decision.
    textEdit->setOpenLinks(false);
    textEdit->setEnabled(false);
    textEdit->setStyleSheet(QStringLiteral("QFrame { border: none; }"));
    textEdit->viewport()->setAcceptDrops(true);
    textEdit->setDocument(emptyDocument);
    ui.centralLayout->addWidget(textEdit, 0, 0);

    connect(ui.toolButtonCollapse, &QToolButton::clicked, this,
        &CommentWidget::showHideDocumentList);
    connect(ui.toolButtonPrevious, &QToolButton::clicked, this, &CommentWidget::previousDocument);
    connect(ui.toolButtonNext, &QToolButton::clicked, this, &CommentWidget::nextDocument);
    connect(ui.toolButtonSetTextEditEditable, &QToolButton::clicked, this,
        &CommentWidget::setReadOnly);
    connect(ui.toolButtonSave, &QToolButton::clicked, this, &CommentWidget::saveNotes);
    connect(ui.lineEditFilter, &QLineEdit::textChanged, this, &CommentWidget::search);
    connect(ui.pushButtonClearFilter, &QPushButton::clicked, this, &CommentWidget::resetFilter);

    textEdit->setFocus();
    hideDocumentList();
}

CommentWidget::~CommentWidget() = default;

velmarCore::CommentDocumentsModel* CommentWidget::notesModel() const
{
    return project ? project->getCommentDocumentsModel() : nullptr;
}

void CommentWidget::setProject(velmarCore::NavigatorProject* navigator)
{
    if (project) {
        disconnect(project, nullptr, this, nullptr);
        disconnect(notesModel(), nullptr, this, nullptr);
    }
    project = navigator;
    velmarCore::CommentDocumentsModel* model = notesModel();
    ui.tableView->setModel(model);
    if (!model)
        return;
    connect(ui.tableView, &QTableView::clicked, this, &CommentWidget::itemActivated,
        Qt::UniqueConnection);
    connect(ui.tableView, &QTableView::activated, this, &CommentWidget::itemActivated,
        Qt::UniqueConnection);
    connect(model, &QAbstractItemModel::dataChanged, this,
        &CommentWidget::updatePageLabelFromIndex);
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
        &CommentWidget::releaseShownDocument);
    connect(model, &QAbstractItemModel::modelReset, this, &CommentWidget::restoreShownDocument);
    connect(project, &velmarCore::NavigatorProject::projectOpened, this,
        &CommentWidget::onProjectOpened);
    showDocument(0);
}

void CommentWidget::showDocument(int row)
{
    velmarCore::CommentDocumentsModel* model = notesModel();
    const int listed = model ? model->rowCount() : 0;
    const int r = row < 0 ? 0 : std::min(row, listed - 1);
    velmarCore::DocumentSet* set = model && listed > 0 ? model->getDocumentSet(r) : nullptr;
    if (!set) {
        textEdit->setEnabled(false);
        ui.labelPage->setText(QStringLiteral("..."));
        currentRow = -1;
        return;
    }

    // Loading the note's own HTML again applies the default style to all of it. The HTML
    // carries the title unescaped, so the title is given again as it was.
    QTextDocument* document = set->document.get();
    const QString title = set->title();
    const QString html = document->toHtml();
    document->setDefaultStyleSheet(defaultStyleSheet);
    document->setDocumentMargin(20);
    document->setHtml(html);
    set->setTitle(title);
    textEdit->setDocument(document);
    textEdit->setEnabled(true);

    const QModelIndex index = model->index(r, 0);
    updatePageLabelFromIndex(index);
    ui.toolButtonSetTextEditEditable->setChecked(set->readOnly);
    showAsReadOnly(set->readOnly);
    currentRow = r;

    QItemSelectionModel* selection = ui.tableView->selectionModel();
    if (selection->hasSelection())
        selection->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    emit documentActivated(r);
}

void CommentWidget::clearEditor()
{
    emptyDocument->clear();
    textEdit->setDocument(emptyDocument);
    textEdit->setEnabled(false);
    currentRow = -1;
}

void CommentWidget::setScrollBarPolicies(
    Qt::ScrollBarPolicy horizontal, Qt::ScrollBarPolicy vertical)
{
    textEdit->setHorizontalScrollBarPolicy(horizontal);
    textEdit->setVerticalScrollBarPolicy(vertical);
}

QTextEdit* CommentWidget::getTextEdit() const
{
    return textEdit;
}

void CommentWidget::showHideDocumentList()
{
    if (ui.frameDocumentList->isVisibleTo(this)) {
        hideDocumentList();
        return;
    }
    ui.frameDocumentList->show();
    ui.frameDocumentList->setMaximumWidth(1200);
    ui.toolButtonCollapse->setIcon(QIcon(QLatin1String(listShownIcon)));
}

void CommentWidget::hideDocumentList()
{
    ui.frameDocumentList->hide();
    ui.frameDocumentList->setMaximumWidth(24);
    ui.toolButtonCollapse->setIcon(QIcon(QLatin1String(listHiddenIcon)));
}

void CommentWidget::firstDocument()
{
    showDocument(0);
}

void CommentWidget::nextDocument()
{
    showDocument(currentRow + 1);
}

void CommentWidget::previousDocument()
{
    showDocument(currentRow - 1);
}

void CommentWidget::onProjectOpened(domainBim::ProjectOpenedInfo)
{
    showDocument(0);
}

void CommentWidget::itemActivated(const QModelIndex& index)
{
    if (project)
        showDocument(index.row());
}

void CommentWidget::updatePageLabelFromIndex(const QModelIndex& index)
{
    velmarCore::CommentDocumentsModel* model = notesModel();
    if (!index.isValid() || !model)
        return;
    const velmarCore::DocumentSet* set = model->getDocumentSet(index.row());
    if (!set) {
        ui.labelPage->setText(QStringLiteral(". / ."));
        return;
    }
    // The title is the note's own text, shown in bold, never read as markup.
    ui.labelPage->setText(QStringLiteral("%1 / %2 : <b>%3</b>")
                              .arg(QString::number(index.row() + 1),
                                  QString::number(model->rowCount()), set->title().toHtmlEscaped()));
}

void CommentWidget::setReadOnly(bool on)
{
    velmarCore::CommentDocumentsModel* model = notesModel();
    velmarCore::DocumentSet* set = model ? model->getDocumentSet(currentRow) : nullptr;
    if (!set) {
        showAsReadOnly(false);
        return;
    }
    set->readOnly = on;
    showAsReadOnly(on);
}

void CommentWidget::showAsReadOnly(bool on)
{
    textEdit->setReadOnly(on);
    ui.frameLink->setEnabled(!on);
    ui.toolButtonInsert->setEnabled(!on);
    ui.toolButtonTools->setEnabled(!on);
    ui.toolButtonSetTextEditEditable->setIcon(
        QIcon(QLatin1String(on ? lockedIcon : unlockedIcon)));
    if (on)
        textEdit->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    else
        textEdit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
            | Qt::LinksAccessibleByMouse | Qt::TextEditable);
    ui.frameLink->setVisible(!on);
    textEdit->setAcceptDrops(!on);
    textEdit->viewport()->setAcceptDrops(!on);
    setAcceptDrops(!on);
}

void CommentWidget::search(const QString& text)
{
    velmarCore::CommentDocumentsModel* model = notesModel();
    if (!model)
        return;
    if (!text.startsWith(previousFilter))
        model->resetModel();
    previousFilter = text;
    model->reorder(model->findRows(text));
    showFirstListedOrNothing();
}

void CommentWidget::resetFilter()
{
    velmarCore::CommentDocumentsModel* model = notesModel();
    if (!model)
        return;
    model->resetModel();
    ui.lineEditFilter->clear();
    showFirstListedOrNothing();
}

void CommentWidget::saveNotes()
{
    if (!project)
        return;
    if (project->getProjectInfo().getFileName().isEmpty()) {
        basicGui::information(this, tr("Save Notes"),
            tr("Empty project name. The project must be saved first."));
        return;
    }
    const int result = project->writeNotesFile(QFileInfo());
    project->progressMessage(result < 1 ? tr("Notes could not be saved.") : tr("Notes saved."));
}

void CommentWidget::showFirstListedOrNothing()
{
    velmarCore::CommentDocumentsModel* model = notesModel();
    if (model && model->rowCount() > 0)
        showDocument(0);
    else
        showNothing();
}

void CommentWidget::showNothing()
{
    clearEditor();
    ui.labelPage->setText(QStringLiteral("..."));
}

void CommentWidget::releaseShownDocument()
{
    velmarCore::CommentDocumentsModel* model = notesModel();
    QTextDocument* shown = textEdit->document();
    for (int row = 0; model && row < model->itemCount(); ++row) {
        if (model->getDocumentSet(row)->document.get() == shown) {
            releasedDocument = shown;
            textEdit->setDocument(emptyDocument);
            return;
        }
    }
}

void CommentWidget::restoreShownDocument()
{
    if (!releasedDocument) {
        // The shown note was deleted with the reset, or none was shown.
        if (textEdit->document() == emptyDocument && currentRow >= 0)
            showNothing();
        return;
    }
    velmarCore::CommentDocumentsModel* model = notesModel();
    for (int row = 0; model && row < model->itemCount(); ++row) {
        if (model->getDocumentSet(row)->document.get() == releasedDocument) {
            textEdit->setDocument(releasedDocument);
            currentRow = row;
            break;
        }
    }
    releasedDocument.clear();
}

} // namespace velmarCoreGui
