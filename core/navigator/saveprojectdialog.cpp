#include "saveprojectdialog.h"

#include <textediting/texteditpanels.h>
#include <textediting/textformat.h>

#include <domainDB/databasemodel.h>

#include <basic/displaydates.h>
#include <basic/filenumbers.h>
#include <basicGui/promptservice.h>
#include <basicGui/widgethelpers.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextEdit>
#include <QToolButton>

namespace velmarCoreGui {

namespace {

template <typename Widget> Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QIcon themeIcon(const char* theme, const char* fallback)
{
    return QIcon::fromTheme(QLatin1String(theme), QIcon(QLatin1String(fallback)));
}

QPixmap swatch(const QColor& color)
{
    QPixmap pixmap(22, 22);
    pixmap.fill(color);
    return pixmap;
}

QPushButton* answerButton(const QString& text, const char* name, QWidget* parent)
{
    auto* button = named(new QPushButton(text, parent), name);
    button->setMinimumSize(200, 48);
    return button;
}

} // namespace

SaveProjectDialog::SaveProjectDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setObjectName(QStringLiteral("SaveProjectDialog"));
    setWindowTitle(tr("Save Project and Comments"));
    setWindowModality(Qt::ApplicationModal);
    resize(851, 563);

    auto* frame = named(new QFrame(this), "frame");
    frame->setFrameShape(QFrame::NoFrame);
    auto* outer = new QGridLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame, 0, 0);
    auto* grid = new QGridLayout(frame);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    auto* header = named(new QFrame(frame), "frameHeader");
    header->setMinimumHeight(78);
    header->setStyleSheet(QStringLiteral(
        "QFrame#frameHeader { background-color: white; border-bottom: 1px solid #cccccc; }"
        " QLabel { background: none; border: none; }"));
    auto* headerGrid = new QGridLayout(header);
    headerGrid->setHorizontalSpacing(24);
    auto* headerIcon = named(new QLabel(header), "labelHeaderIcon");
    headerIcon->setMaximumSize(64, 64);
    headerIcon->setScaledContents(true);
    headerIcon->setPixmap(
        QPixmap(QStringLiteral(":/opensave/Resources/opensave/floppy_disk_64x64.png")));
    m_labelTitle = named(new QLabel(header), "labelTitle");
    QFont titleFont = m_labelTitle->font();
    titleFont.setPointSize(12);
    titleFont.setBold(false);
    m_labelTitle->setFont(titleFont);
    headerGrid->addWidget(headerIcon, 1, 0);
    headerGrid->addWidget(m_labelTitle, 1, 1);
    grid->addWidget(header, 0, 0);

    auto* tools = named(new QFrame(frame), "frameTools");
    tools->setStyleSheet(QStringLiteral(
        "QFrame#frameTools { background-color: white; border-bottom: 1px dotted #999999; }"));
    auto* toolsRow = new QHBoxLayout(tools);
    toolsRow->setSpacing(2);
    toolsRow->setContentsMargins(6, 2, 6, 2);
    m_labelHeader = named(new QLabel(tr("Comments"), tools), "labelHeader");
    m_toolButtonFormatTools = named(new QToolButton(tools), "toolButtonFormatTools");
    m_toolButtonFormatTools->setFixedSize(24, 24);
    m_toolButtonFormatTools->setAutoRaise(true);
    m_toolButtonFormatTools->setText(QStringLiteral("..."));
    m_toolButtonFormatTools->setIcon(QIcon(QStringLiteral(":/font/Resources/font/font_16x16.png")));
    toolsRow->addWidget(m_labelHeader);
    toolsRow->addWidget(m_toolButtonFormatTools);
    toolsRow->addStretch();
    grid->addWidget(tools, 1, 0);

    auto* textFrame = named(new QFrame(frame), "frameTextEdit");
    textFrame->setStyleSheet(QStringLiteral("QFrame#frameTextEdit { background-color: white; }"));
    auto* textGrid = new QGridLayout(textFrame);
    textGrid->setContentsMargins(6, 6, 6, 6);
    textGrid->setHorizontalSpacing(0);
    textGrid->setVerticalSpacing(6);
    m_textEditComment = named(new QTextEdit(textFrame), "textEditComment");
    m_textEditComment->setStyleSheet(
        QStringLiteral("QTextEdit { background-color: #f0fae6; color: #6f4f41; }"));
    m_textEditComment->setFrameShape(QFrame::Box);
    m_textEditComment->setFrameShadow(QFrame::Plain);
    m_textEditComment->setToolTip(tr("Leave a comment about your last changes to the project"));
    m_textEditComment->document()->setUndoRedoEnabled(true);
    textGrid->addWidget(m_textEditComment, 0, 0, 1, 2);

    m_frameValid = named(new QFrame(textFrame), "frameValid");
    m_checkBoxHasDate = named(new QCheckBox(m_frameValid), "checkBoxHasDate");
    m_checkBoxHasDate->setMaximumWidth(16);
    m_checkBoxHasDate->setChecked(true);
    m_dateEdit = named(new QDateEdit(m_frameValid), "dateEdit");
    m_dateEdit->setCalendarPopup(true);
    m_dateEdit->setDisplayFormat(basic::displayDateFormat());
    auto* validRow = new QHBoxLayout(m_frameValid);
    validRow->setContentsMargins(0, 0, 0, 0);
    validRow->addWidget(m_checkBoxHasDate);
    validRow->addWidget(named(new QLabel(tr("Comment valid till"), m_frameValid), "label"));
    validRow->addWidget(m_dateEdit);
    validRow->addStretch();
    m_frameValid->setEnabled(false);
    textGrid->addWidget(m_frameValid, 1, 0, 1, 2);
    grid->addWidget(textFrame, 2, 0);

    auto* footer = named(new QFrame(frame), "frameFooter");
    footer->setStyleSheet(QStringLiteral("QFrame#frameFooter { background-color: #f3f3f3;"
                                         " padding: 2px; border-top: 1px solid #989898; }"));
    auto* footerGrid = new QGridLayout(footer);
    footerGrid->setSpacing(4);
    footerGrid->addItem(
        new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    m_labelWarning = named(new QLabel(footer), "labelWarning");
    m_labelWarning->setMaximumSize(48, 48);
    m_labelWarning->setScaledContents(true);
    m_labelWarning->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_labelWarning->setPixmap(
        QPixmap(QStringLiteral(":/infohelp/Resources/infohelp/sign_warning_64x64.png")));
    footerGrid->addWidget(m_labelWarning, 0, 1);

    m_frameCheckInDatabase = named(new QFrame(footer), "frameCheckInDatabase");
    m_pushButtonCheckIn = answerButton(tr("Check In"), "pushButtonCheckIn", m_frameCheckInDatabase);
    m_pushButtonCheckIn->setIcon(
        QIcon(QStringLiteral(":/opensave/Resources/opensave/data_checkin_128x64.png")));
    m_pushButtonCheckIn->setIconSize(QSize(72, 36));
    m_pushButtonCheckIn->setToolTip(tr("Check in local copy of database to project database"));
    m_labelProgress
        = named(new QLabel(QStringLiteral("..."), m_frameCheckInDatabase), "labelProgress");
    m_labelProgress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* checkInRow = new QHBoxLayout(m_frameCheckInDatabase);
    checkInRow->setContentsMargins(0, 0, 0, 0);
    checkInRow->addWidget(m_pushButtonCheckIn);
    checkInRow->addWidget(m_labelProgress, 1);
    footerGrid->addWidget(m_frameCheckInDatabase, 0, 3, 1, 2);

    auto* saveButtons = named(new QFrame(footer), "frameSaveButtons");
    saveButtons->setMinimumHeight(48);
    auto* answers = new QHBoxLayout(saveButtons);
    answers->setSpacing(11);
    answers->setContentsMargins(0, 0, 0, 0);
    m_pushButtonYes = answerButton(tr("Save Project"), "pushButtonYes", saveButtons);
    m_pushButtonYes->setToolTip(tr("Save Project"));
    m_pushButtonYes->setIcon(
        QIcon(QStringLiteral(":/opensave/Resources/opensave/floppy_disk_32x32.png")));
    m_pushButtonYes->setIconSize(QSize(32, 32));
    auto* buttonGroup = named(new QFrame(saveButtons), "frameButtonGroup");
    auto* groupRow = new QHBoxLayout(buttonGroup);
    groupRow->setSpacing(2);
    groupRow->setContentsMargins(0, 0, 0, 0);
    m_toolButtonClear = named(new QPushButton(tr("Clear Comments"), buttonGroup), "toolButtonClear");
    m_toolButtonClear->setMinimumSize(60, 48);
    m_toolButtonClear->setIconSize(QSize(32, 32));
    m_toolButtonClear->setIcon(
        QIcon(QStringLiteral(":/infohelp/Resources/infohelp/message_delete_32x32.png")));
    m_toolButtonClear->setToolTip(tr("Clear Comments"));
    m_pushButtonNo = answerButton(tr("Don't Save Project"), "pushButtonNo", buttonGroup);
    m_pushButtonNo->setIcon(
        QIcon(QStringLiteral(":/opensave/Resources/opensave/floppy_disk_delete_32x32.png")));
    m_pushButtonNo->setIconSize(QSize(32, 32));
    m_pushButtonNo->setToolTip(tr("Do not save Project.\nComments are saved if not empty."));
    m_pushButtonCancel = answerButton(tr(" Cancel "), "pushButtonCancel", buttonGroup);
    m_pushButtonCancel->setMinimumWidth(160);
    m_pushButtonCancel->setIcon(
        QIcon(QStringLiteral(":/addremove/Resources/addremove/delete_blue_32x32.png")));
    m_pushButtonCancel->setIconSize(QSize(32, 32));
    m_pushButtonCancel->setToolTip(tr("Return to Project"));
    groupRow->addWidget(m_toolButtonClear);
    groupRow->addWidget(m_pushButtonNo);
    groupRow->addWidget(m_pushButtonCancel);
    answers->addWidget(m_pushButtonYes);
    answers->addWidget(buttonGroup);
    footerGrid->addWidget(saveButtons, 1, 3);
    grid->addWidget(footer, 3, 0);

    setTabOrder(m_textEditComment, m_toolButtonFormatTools);
    setTabOrder(m_toolButtonFormatTools, m_checkBoxHasDate);
    setTabOrder(m_checkBoxHasDate, m_dateEdit);
    setTabOrder(m_dateEdit, m_pushButtonCheckIn);
    setTabOrder(m_pushButtonCheckIn, m_pushButtonYes);
    setTabOrder(m_pushButtonYes, m_toolButtonClear);
    setTabOrder(m_toolButtonClear, m_pushButtonNo);
    setTabOrder(m_pushButtonNo, m_pushButtonCancel);

    connect(
        m_toolButtonFormatTools, &QToolButton::clicked, this, &SaveProjectDialog::showFormatTools);
    connect(m_pushButtonYes, &QPushButton::clicked, this, &SaveProjectDialog::onYesClicked);
    connect(m_pushButtonNo, &QPushButton::clicked, this, &SaveProjectDialog::onNoClicked);
    connect(m_pushButtonCancel, &QPushButton::clicked, this, &SaveProjectDialog::onCancelClicked);
    connect(m_toolButtonClear, &QPushButton::clicked, this,
        &SaveProjectDialog::onClearCommentTextClicked);
    connect(m_pushButtonCheckIn, &QPushButton::clicked, this, &SaveProjectDialog::onCheckInClicked);
    connect(
        m_textEditComment, &QTextEdit::textChanged, this, &SaveProjectDialog::onCommentTextChanged);
    connect(m_checkBoxHasDate, &QCheckBox::toggled, m_dateEdit, &QDateEdit::setEnabled);

    // The format popup is a window of its own; the dialog deletes it.
    m_formatTools = new TextEditToolsWidget(nullptr, Qt::Popup);
    m_formatTools->getFrameImageSize()->hide();
    m_formatTools->adjustSize();
    m_formatTools->hide();
    createActions();
    bindFormatTools();
    fontChanged(m_textEditComment->font());
    colorChanged(m_textEditComment->textColor());
    alignmentChanged(m_textEditComment->alignment());
}

SaveProjectDialog::~SaveProjectDialog()
{
    delete m_formatTools;
}

void SaveProjectDialog::createActions()
{
    const auto makeAction
        = [this](const QIcon& icon, const QString& text, const QKeySequence& shortcut) {
              auto* action = new QAction(icon, text, this);
              action->setShortcut(shortcut);
              action->setCheckable(true);
              action->setPriority(QAction::LowPriority);
              return action;
          };
    m_actionTextBold = makeAction(
        themeIcon("format-text-bold", ":/font/Resources/font/font_style_bold_32x32.png"),
        tr("&Bold"), Qt::CTRL + Qt::Key_B);
    QFont bold;
    bold.setBold(true);
    m_actionTextBold->setFont(bold);
    connect(m_actionTextBold, &QAction::triggered, this, &SaveProjectDialog::textBold);
    m_actionTextItalic = makeAction(
        themeIcon("format-text-italic", ":/font/Resources/font/font_style_italics_32x32.png"),
        tr("&Italic"), Qt::CTRL + Qt::Key_I);
    QFont italic;
    italic.setItalic(true);
    m_actionTextItalic->setFont(italic);
    connect(m_actionTextItalic, &QAction::triggered, this, &SaveProjectDialog::textItalic);
    m_actionTextUnderline = makeAction(
        themeIcon("format-text-underline", ":/font/Resources/font/font_style_underline_32x32.png"),
        tr("&Underline"), Qt::CTRL + Qt::Key_U);
    QFont underline;
    underline.setUnderline(true);
    m_actionTextUnderline->setFont(underline);
    connect(m_actionTextUnderline, &QAction::triggered, this, &SaveProjectDialog::textUnderline);

    m_actionAlignLeft
        = makeAction(QIcon(QStringLiteral(":/font/Resources/font/text_align_left_green_32x32.png")),
            tr("&Left"), Qt::CTRL + Qt::Key_L);
    connect(m_actionAlignLeft, &QAction::triggered, this, &SaveProjectDialog::textAlignLeft);
    m_actionAlignCenter = makeAction(
        QIcon(QStringLiteral(":/font/Resources/font/text_align_center_green_32x32.png")),
        tr("C&enter"), Qt::CTRL + Qt::Key_E);
    connect(m_actionAlignCenter, &QAction::triggered, this, &SaveProjectDialog::textAlignCenter);
    m_actionAlignRight = makeAction(
        QIcon(QStringLiteral(":/font/Resources/font/text_align_right_green_32x32.png")),
        tr("&Right"), Qt::CTRL + Qt::Key_R);
    connect(m_actionAlignRight, &QAction::triggered, this, &SaveProjectDialog::textAlignRight);
    m_actionAlignJustify = makeAction(
        QIcon(QStringLiteral(":/font/Resources/font/text_align_justified_green_32x32.png")),
        tr("&Justify"), Qt::CTRL + Qt::Key_J);
    connect(m_actionAlignJustify, &QAction::triggered, this, &SaveProjectDialog::textAlignJustify);

    m_actionTextColor = new QAction(QIcon(swatch(Qt::black)), tr("&Color..."), this);
    connect(m_actionTextColor, &QAction::triggered, this, &SaveProjectDialog::textColor);
    m_actionTextBgColor = new QAction(QIcon(swatch(Qt::white)), tr("&Background Color..."), this);
    connect(m_actionTextBgColor, &QAction::triggered, this, &SaveProjectDialog::textBgColor);
}

void SaveProjectDialog::bindFormatTools()
{
    TextEditToolsWidget& tools = *m_formatTools;
    tools.getToolButtonBold()->setDefaultAction(m_actionTextBold);
    tools.getToolButtonItalic()->setDefaultAction(m_actionTextItalic);
    tools.getToolButtonUnderline()->setDefaultAction(m_actionTextUnderline);
    tools.getToolButtonAlignLeft()->setDefaultAction(m_actionAlignLeft);
    tools.getToolButtonAlignCenter()->setDefaultAction(m_actionAlignCenter);
    tools.getToolButtonAlignRight()->setDefaultAction(m_actionAlignRight);
    tools.getToolButtonAlignBlock()->setDefaultAction(m_actionAlignJustify);
    tools.getToolButtonFontColor()->setDefaultAction(m_actionTextColor);
    tools.getToolButtonBackgroundColor()->setDefaultAction(m_actionTextBgColor);

    QComboBox* style = tools.getComboStyle();
    style->addItems({QStringLiteral("Standard"), QStringLiteral("Bullet List (Disc)"),
        QStringLiteral("Bullet List (Circle)"), QStringLiteral("Bullet List (Square)"),
        QStringLiteral("Ordered List (Decimal)"), QStringLiteral("Ordered List (Alpha lower)"),
        QStringLiteral("Ordered List (Alpha upper)"), QStringLiteral("Ordered List (Roman lower)"),
        QStringLiteral("Ordered List (Roman upper)")});
    connect(style, qOverload<int>(&QComboBox::activated), this, &SaveProjectDialog::textStyle);
    connect(tools.getComboFont(), &QComboBox::textActivated, this, &SaveProjectDialog::textFamily);

    QComboBox* size = tools.getComboSize();
    size->setEditable(true);
    for (int points : QFontDatabase::standardSizes())
        size->addItem(QString::number(points));
    size->setCurrentIndex(size->findText(QString::number(QApplication::font().pointSize())));
    connect(size, &QComboBox::textActivated, this, &SaveProjectDialog::textSize);
}

void SaveProjectDialog::showFormatTools()
{
    // Its bottom-right corner on the button's, moved onto the screen where that would leave it.
    basicGui::placePopup(m_toolButtonFormatTools, m_formatTools, 0,
        QPoint(0, m_toolButtonFormatTools->height()));
}

void SaveProjectDialog::textBold()
{
    setTextBold(m_textEditComment, m_actionTextBold->isChecked());
}

void SaveProjectDialog::textUnderline()
{
    setTextUnderline(m_textEditComment, m_actionTextUnderline->isChecked());
}

void SaveProjectDialog::textItalic()
{
    setTextItalic(m_textEditComment, m_actionTextItalic->isChecked());
}

void SaveProjectDialog::textFamily(const QString& family)
{
    setTextFamily(m_textEditComment, family);
}

void SaveProjectDialog::textSize(const QString& size)
{
    setTextPointSize(m_textEditComment, basic::plainNumber(size));
}

void SaveProjectDialog::textStyle(int style)
{
    setTextListStyle(m_textEditComment, style);
}

void SaveProjectDialog::textColor()
{
    const QColor color = chooseTextColor(m_textEditComment, this);
    if (color.isValid())
        colorChanged(color);
}

void SaveProjectDialog::textBgColor()
{
    const QColor color = chooseTextBackgroundColor(m_textEditComment, this);
    if (color.isValid())
        bgColorChanged(color);
}

void SaveProjectDialog::textAlign(QAction* action)
{
    if (action == m_actionAlignLeft)
        m_textEditComment->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    else if (action == m_actionAlignCenter)
        m_textEditComment->setAlignment(Qt::AlignHCenter);
    else if (action == m_actionAlignRight)
        m_textEditComment->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    else if (action == m_actionAlignJustify)
        m_textEditComment->setAlignment(Qt::AlignJustify);
}

void SaveProjectDialog::textAlignLeft(bool checked)
{
    if (checked)
        textAlign(m_actionAlignLeft);
}

void SaveProjectDialog::textAlignRight(bool checked)
{
    if (checked)
        textAlign(m_actionAlignRight);
}

void SaveProjectDialog::textAlignCenter(bool checked)
{
    if (checked)
        textAlign(m_actionAlignCenter);
}

void SaveProjectDialog::textAlignJustify(bool checked)
{
    if (checked)
        textAlign(m_actionAlignJustify);
}

void SaveProjectDialog::fontChanged(const QFont& font)
{
    QFontComboBox* family = m_formatTools->getComboFont();
    family->setCurrentIndex(
        family->findText(QFontInfo(font).family(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    QComboBox* size = m_formatTools->getComboSize();
    size->setCurrentIndex(size->findText(
        QString::number(font.pointSize()), Qt::MatchExactly | Qt::MatchCaseSensitive));
    m_actionTextBold->setChecked(font.bold());
    m_actionTextItalic->setChecked(font.italic());
    m_actionTextUnderline->setChecked(font.underline());
}

void SaveProjectDialog::colorChanged(const QColor& color)
{
    m_actionTextColor->setIcon(QIcon(swatch(color)));
}

void SaveProjectDialog::bgColorChanged(const QColor& color)
{
    m_actionTextBgColor->setIcon(QIcon(swatch(color)));
}

void SaveProjectDialog::alignmentChanged(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignLeft)
        m_actionAlignLeft->setChecked(true);
    else if (alignment & Qt::AlignHCenter)
        m_actionAlignCenter->setChecked(true);
    else if (alignment & Qt::AlignRight)
        m_actionAlignRight->setChecked(true);
    else if (alignment & Qt::AlignJustify)
        m_actionAlignJustify->setChecked(true);
}

void SaveProjectDialog::setDatabase(domainDB::DataBaseModel* database)
{
    if (m_database)
        disconnect(m_database, nullptr, this, nullptr);
    m_database = database;
    if (database)
        connect(database, &model::BaseDbModel::sigPropertiesCheckedIn, this,
            &SaveProjectDialog::onDbCheckedIn);
}

void SaveProjectDialog::message(const QString& text)
{
    m_labelProgress->setText(text);
}

void SaveProjectDialog::status(const QString& text)
{
    m_labelProgress->setText(text);
}

void SaveProjectDialog::onYesClicked()
{
    m_resultCode = Save;
    accept();
}

void SaveProjectDialog::onNoClicked()
{
    m_resultCode = DoNotSave;
    accept();
}

void SaveProjectDialog::onCancelClicked()
{
    m_resultCode = Cancelled;
    reject();
}

void SaveProjectDialog::onClearCommentTextClicked()
{
    if (m_clearedComment.isEmpty()) {
        m_clearedComment = m_textEditComment->toHtml();
        m_textEditComment->clear();
        m_toolButtonClear->setIcon(
            QIcon(QStringLiteral(":/infohelp/Resources/infohelp/message_undo_32x32.png")));
        m_toolButtonClear->setToolTip(tr("Undo Clear Comments"));
        return;
    }
    m_textEditComment->setHtml(m_clearedComment);
    m_clearedComment.clear();
    m_toolButtonClear->setIcon(
        QIcon(QStringLiteral(":/infohelp/Resources/infohelp/message_delete_32x32.png")));
    m_toolButtonClear->setToolTip(tr("Clear Comments"));
}

void SaveProjectDialog::onCommentTextChanged()
{
    const bool hasComment = !m_textEditComment->toPlainText().isEmpty();
    m_labelHeader->setStyleSheet(hasComment
            ? QStringLiteral("QLabel { color: #FF0000; font-weight: bold; }")
            : QStringLiteral("QLabel { color: #AAAAAA; font-weight: normal; }"));
    m_frameValid->setEnabled(hasComment);
    m_pushButtonYes->setText(hasComment ? tr("Save Project\nand Comments") : tr("Save Project"));
    if (hasComment && !m_projectFileName.isEmpty()) {
        m_pushButtonNo->setText(tr("Don't Save Project\nSave Comments Only"));
        m_pushButtonNo->setToolTip(tr("Do not save Project.\nComments are saved."));
    } else {
        m_pushButtonNo->setText(tr("Don't Save Project"));
        m_pushButtonNo->setToolTip(tr("Do not save Project."));
    }
}

void SaveProjectDialog::onCheckInClicked()
{
    if (!m_database) {
        basicGui::information(this, tr("Check-In Properties"), tr("Database is not set!"));
        return;
    }
    // A successful check-in announces itself, which hides the check-in part.
    m_database->onCheckIn(this);
}

void SaveProjectDialog::onDbCheckedIn()
{
    m_labelWarning->hide();
    m_frameCheckInDatabase->hide();
}

} // namespace velmarCoreGui
