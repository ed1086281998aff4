/*
 * Builds three tool panels for a text editor in code: font, paragraph and image-size tools, a list
 * of insert buttons and a list of export buttons. Each panel's constructor creates its Form and
 * calls setupUi(), which makes the child widgets, lays them out and keeps pointers to the ones
 * that the getters hand out. The small builder functions at the top give the buttons, headings,
 * separators and size boxes a common look. Object names matter, because the style sheets select
 * some widgets by them. Apart from the export buttons, which hide their panel when clicked, no
 * control is connected to an action here.
 */
#include "texteditpanels.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFontComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmarCoreGui {

namespace {

// Shared by the insert and export panels. The rule for labelInsert matches the heading of the
// insert panel by its object name; the export panel has no such label.
const QString panelStyle = QStringLiteral(
    "QFrame { background-color: #fff; } QToolButton { background-color: #fff; border: none; }"
    " QToolButton:hover { background-color: #e5f2cc; }"
    " QLabel#labelInsert { background-color: #fff; border: 1px solid #ddd; }");

// The general QFrame rule draws a border, and the rules with object names take it away again for
// the three group frames and reduce it to a dotted left line for the separators. A name changed in
// setupUi() without changing it here brings the full border back. Among the button states, the
// later of two equally specific rules wins, so a checked button under the mouse takes the hover
// colours but keeps its thick bottom line, which the hover rule does not set.
const QString toolsStyle = QStringLiteral(
    "QFrame { background-color: white; padding: 2px; border: 1px solid #989898; }"
    " QFrame#frameFont, QFrame#frameParagraph, QFrame#frameImageSize { border: none;"
    " background: none; }"
    " QToolButton { background: none; border: none; }"
    " QToolButton:checked { background-color: #f3f3f3; color: #000;"
    " border-bottom: 3px solid #a1c057; }"
    " QToolButton:disabled { background-color: #efefef; }"
    " QToolButton:hover { background-color: #e5f2cc; color: rgb(53,75,84); }"
    " QFrame#lineToolBar_1, QFrame#lineToolBar_2, QFrame#lineToolBar_3 {"
    " border: none; border-left: 1px dotted #999999; margin-left: 5px; }");

// The context is the class name under which the translations are looked up, and the name becomes
// the object name. Since the text is the same three dots for each button made here, the tooltip is
// what tells the user in words what the button does.
QToolButton* iconButton(QWidget* parent, const char* context, const char* name, const char* toolTip,
    const char* icon, bool checkable)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(QStringLiteral("..."));
    button->setToolTip(QCoreApplication::translate(context, toolTip));
    button->setIcon(QIcon(QLatin1String(icon)));
    button->setIconSize(QSize(32, 32));
    // A checkable button keeps its pressed state, as the bold and alignment buttons need to show
    // the current format; the colour buttons and the original-size button pass false and only
    // report clicks.
    button->setCheckable(checkable);
    return button;
}

// A button of the insert and export lists: the text beside its icon, at least 48 high.
QToolButton* listButton(
    QWidget* parent, const char* context, const char* name, const char* text, const char* icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(QCoreApplication::translate(context, text));
    button->setIcon(QIcon(QLatin1String(icon)));
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setMinimumHeight(48);
    // The buttons grow to the full width of the panel but not in height, so those of one list are
    // equally wide, whatever the length of their translated texts.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

QLabel* boldLabel(QWidget* parent, const char* context, const char* name, const char* text)
{
    auto* label = new QLabel(QCoreApplication::translate(context, text), parent);
    label->setObjectName(QLatin1String(name));
    // QWidget::font() gives a reference that cannot be changed, so the bold flag is set on a copy,
    // which is then handed back to the label.
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// The name has to be one of lineToolBar_1 to lineToolBar_3 for the style sheet to draw the dotted
// line. Of the minimum width of 10, the style sheet's left margin takes 5.
QFrame* separator(QWidget* parent, const char* name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::VLine);
    line->setMinimumSize(10, 12);
    return line;
}

// Values outside the range are clamped: setValue(5) gives 10, and a step up from 9997 stops at
// 9999. A new box therefore starts at 10, not at 0. The translation context is fixed, as only the
// tools panel uses this function.
QSpinBox* sizeBox(QWidget* parent, const char* name, const char* toolTip)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setToolTip(QCoreApplication::translate("TextEditToolsWidget", toolTip));
    box->setRange(10, 9999);
    box->setSingleStep(5);
    return box;
}

} // namespace

// Holds plain pointers, null until setupUi() has run. The widgets belong to their Qt parents, so
// Form deletes nothing.
struct TextEditToolsWidget::Form
{
    QFontComboBox* comboFont = nullptr;
    QComboBox* comboSize = nullptr;
    QToolButton* toolButtonBold = nullptr;
    QToolButton* toolButtonItalic = nullptr;
    QToolButton* toolButtonUnderline = nullptr;
    QToolButton* toolButtonFontColor = nullptr;
    QToolButton* toolButtonBackgroundColor = nullptr;
    QToolButton* toolButtonAlignLeft = nullptr;
    QToolButton* toolButtonAlignRight = nullptr;
    QToolButton* toolButtonAlignCenter = nullptr;
    QToolButton* toolButtonAlignBlock = nullptr;
    QComboBox* comboStyle = nullptr;
    QSpinBox* spinBoxImageW = nullptr;
    QSpinBox* spinBoxImageH = nullptr;
    QToolButton* toolButtonImageOriginalSize = nullptr;
    // Kept as a member, unlike the font and paragraph frames, because a getter hands it out: the
    // image-size group can be shown or hidden as a whole.
    QFrame* frameImageSize = nullptr;

    void setupUi(QWidget* form)
    {
        // Existing translations are filed under this text; another text here would leave the panel
        // untranslated.
        const char* const context = "TextEditToolsWidget";
        form->setObjectName(QStringLiteral("TextEditToolsWidget"));
        form->setWindowTitle(QCoreApplication::translate(context, "Form"));
        form->setMaximumHeight(90);
        form->setStyleSheet(toolsStyle);
        auto* row = new QHBoxLayout(form);
        row->setContentsMargins(2, 2, 2, 2);

        auto* frameFont = new QFrame(form);
        frameFont->setObjectName(QStringLiteral("frameFont"));
        auto* fontGrid = new QGridLayout(frameFont);
        // The heading spans nine columns: two combo boxes in columns 0 and 1, then the seven
        // widgets that the loop below puts in columns 2 to 8. Another widget in the row needs a
        // wider span.
        fontGrid->addWidget(boldLabel(frameFont, context, "label_3", "Font"), 0, 0, 1, 9);
        comboFont = new QFontComboBox(frameFont);
        comboFont->setObjectName(QStringLiteral("comboFont"));
        comboSize = new QComboBox(frameFont);
        comboSize->setObjectName(QStringLiteral("comboSize"));
        toolButtonBold = iconButton(frameFont, context, "toolButtonBold", "Bold",
            ":/font/Resources/font/font_style_bold_32x32.png", true);
        toolButtonItalic = iconButton(frameFont, context, "toolButtonItalic", "Italic",
            ":/font/Resources/font/font_style_italics_32x32.png", true);
        toolButtonUnderline = iconButton(frameFont, context, "toolButtonUnderline", "Underlined",
            ":/font/Resources/font/font_style_underline_32x32.png", true);
        auto* labelFg = new QLabel(QCoreApplication::translate(context, "Fg:"), frameFont);
        labelFg->setObjectName(QStringLiteral("label_2"));
        toolButtonFontColor
            = iconButton(frameFont, context, "toolButtonFontColor", "Text Color", "", false);
        // As large as the icon size set in iconButton(), so the colour button cannot be squeezed
        // below it.
        toolButtonFontColor->setMinimumSize(32, 32);
        toolButtonFontColor->setAutoRaise(true);
        auto* labelBg = new QLabel(QCoreApplication::translate(context, "Bg:"), frameFont);
        labelBg->setObjectName(QStringLiteral("label"));
        toolButtonBackgroundColor = iconButton(
            frameFont, context, "toolButtonBackgroundColor", "Background Color", "", false);
        toolButtonBackgroundColor->setMinimumSize(32, 32);
        toolButtonBackgroundColor->setAutoRaise(true);
        fontGrid->addWidget(comboFont, 1, 0);
        fontGrid->addWidget(comboSize, 1, 1);
        int column = 2;
        // The list mixes buttons and labels, and a braced list in a range-based for needs one
        // element type, hence the casts to QWidget*.
        for (QWidget* widget :
            {static_cast<QWidget*>(toolButtonBold), static_cast<QWidget*>(toolButtonItalic),
                static_cast<QWidget*>(toolButtonUnderline), static_cast<QWidget*>(labelFg),
                static_cast<QWidget*>(toolButtonFontColor), static_cast<QWidget*>(labelBg),
                static_cast<QWidget*>(toolButtonBackgroundColor)})
            fontGrid->addWidget(widget, 1, column++);
        row->addWidget(frameFont);

        row->addWidget(separator(form, "lineToolBar_1"));
        auto* frameParagraph = new QFrame(form);
        frameParagraph->setObjectName(QStringLiteral("frameParagraph"));
        auto* paragraphGrid = new QGridLayout(frameParagraph);
        paragraphGrid->addWidget(
            boldLabel(frameParagraph, context, "label_4", "Paragraph"), 0, 0, 1, 4);
        // No button group joins the four alignment buttons here, and they are not auto-exclusive:
        // checking one does not by itself uncheck the others.
        toolButtonAlignLeft = iconButton(frameParagraph, context, "toolButtonAlignLeft",
            "Align Left", ":/font/Resources/font/text_align_left_green_32x32.png", true);
        toolButtonAlignLeft->setAutoRaise(true);
        toolButtonAlignRight = iconButton(frameParagraph, context, "toolButtonAlignRight",
            "Align Right", ":/font/Resources/font/text_align_right_green_32x32.png", true);
        toolButtonAlignCenter = iconButton(frameParagraph, context, "toolButtonAlignCenter",
            "Align Center", ":/font/Resources/font/text_align_center_green_32x32.png", true);
        toolButtonAlignBlock = iconButton(frameParagraph, context, "toolButtonAlignBlock",
            "Align Justified", ":/font/Resources/font/text_align_justified_green_32x32.png", true);
        paragraphGrid->addWidget(toolButtonAlignLeft, 1, 0);
        paragraphGrid->addWidget(toolButtonAlignRight, 1, 1);
        paragraphGrid->addWidget(toolButtonAlignCenter, 1, 2);
        paragraphGrid->addWidget(toolButtonAlignBlock, 1, 3);
        comboStyle = new QComboBox(frameParagraph);
        comboStyle->setObjectName(QStringLiteral("comboStyle"));
        // Spans the same four columns as the heading, one for each alignment button.
        paragraphGrid->addWidget(comboStyle, 2, 0, 1, 4);
        row->addWidget(frameParagraph);

        // Both separators of this group are children of this frame, so they disappear together
        // with it; lineToolBar_1 belongs to the form and stays.
        frameImageSize = new QFrame(form);
        frameImageSize->setObjectName(QStringLiteral("frameImageSize"));
        auto* imageRow = new QHBoxLayout(frameImageSize);
        // Without this the frame would add its own margins to those of the row around it.
        imageRow->setContentsMargins(0, 0, 0, 0);
        imageRow->addWidget(separator(frameImageSize, "lineToolBar_2"));
        // Created without a parent; addLayout() below hands it to imageRow, which then owns it.
        // The widgets in it already have the frame as their parent.
        auto* imageGrid = new QGridLayout();
        imageGrid->addWidget(
            boldLabel(frameImageSize, context, "label_5", "Image Size"), 0, 0, 1, 2);
        spinBoxImageW = sizeBox(frameImageSize, "spinBoxImageW", "Image Width");
        spinBoxImageH = sizeBox(frameImageSize, "spinBoxImageH", "Image Height");
        toolButtonImageOriginalSize = iconButton(frameImageSize, context,
            "toolButtonImageOriginalSize", "Resize To Original Size",
            ":/font/Resources/font/fit_to_size_green_32x32.png", false);
        toolButtonImageOriginalSize->setAutoRaise(true);
        imageGrid->addWidget(spinBoxImageW, 1, 0);
        imageGrid->addWidget(spinBoxImageH, 2, 0);
        // Row 1, column 1, two rows high: the button stands beside both the width and the height
        // box.
        imageGrid->addWidget(toolButtonImageOriginalSize, 1, 1, 2, 1);
        imageRow->addLayout(imageGrid);
        imageRow->addWidget(separator(frameImageSize, "lineToolBar_3"));
        row->addWidget(frameImageSize);

        // The Tab key follows this list. Each call links two neighbours, so the 15 widgets take 14
        // calls, starting at index 1. This has to come last, when all the pointers are set. A new
        // control belongs in the list at the place where Tab should reach it.
        const QList<QWidget*> order {comboFont, comboSize, toolButtonBold, toolButtonItalic,
            toolButtonUnderline, toolButtonFontColor, toolButtonBackgroundColor,
            toolButtonAlignLeft, toolButtonAlignRight, toolButtonAlignCenter, toolButtonAlignBlock,
            comboStyle, spinBoxImageW, spinBoxImageH, toolButtonImageOriginalSize};
        for (int i = 1; i < order.size(); ++i)
            QWidget::setTabOrder(order.at(i - 1), order.at(i));
    }
};

// The widget itself is passed as the form and so becomes the parent of the frames. Once the
// constructor returns, none of the getters gives null.
TextEditToolsWidget::TextEditToolsWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , ui(std::make_unique<Form>())
{
    ui->setupUi(this);
}

// Defaulted here and not in the class, because unique_ptr can delete a Form only where the struct
// is completely defined.
TextEditToolsWidget::~TextEditToolsWidget() = default;

// Like the other getters, this hands out a child that the panel still owns: callers may fill and
// connect it, but the pointer ends with the panel.
QFontComboBox* TextEditToolsWidget::getComboFont() const
{
    return ui->comboFont;
}
// Empty after construction, as setupUi() adds no sizes.
QComboBox* TextEditToolsWidget::getComboSize() const
{
    return ui->comboSize;
}
QToolButton* TextEditToolsWidget::getToolButtonBold() const
{
    return ui->toolButtonBold;
}
QToolButton* TextEditToolsWidget::getToolButtonItalic() const
{
    return ui->toolButtonItalic;
}
QToolButton* TextEditToolsWidget::getToolButtonUnderline() const
{
    return ui->toolButtonUnderline;
}
QToolButton* TextEditToolsWidget::getToolButtonFontColor() const
{
    return ui->toolButtonFontColor;
}
QToolButton* TextEditToolsWidget::getToolButtonBackgroundColor() const
{
    return ui->toolButtonBackgroundColor;
}
QToolButton* TextEditToolsWidget::getToolButtonAlignLeft() const
{
    return ui->toolButtonAlignLeft;
}
QToolButton* TextEditToolsWidget::getToolButtonAlignRight() const
{
    return ui->toolButtonAlignRight;
}
QToolButton* TextEditToolsWidget::getToolButtonAlignCenter() const
{
    return ui->toolButtonAlignCenter;
}
QToolButton* TextEditToolsWidget::getToolButtonAlignBlock() const
{
    return ui->toolButtonAlignBlock;
}
// Also created without entries, so its current index is -1 until some are added.
QComboBox* TextEditToolsWidget::getComboStyle() const
{
    return ui->comboStyle;
}
// Setting a different value from code emits valueChanged just as typing does. Code that only
// displays the size of an image should block the signals meanwhile, or its own slot will run.
QSpinBox* TextEditToolsWidget::getSpinBoxImageW() const
{
    return ui->spinBoxImageW;
}
QSpinBox* TextEditToolsWidget::getSpinBoxImageH() const
{
    return ui->spinBoxImageH;
}
QToolButton* TextEditToolsWidget::getToolButtonImageOriginalSize() const
{
    return ui->toolButtonImageOriginalSize;
}
QFrame* TextEditToolsWidget::getFrameImageSize() const
{
    return ui->frameImageSize;
}

// The same arrangement as in the tools panel: pointers without ownership, filled once by
// setupUi().
struct TextEditInsertWidget::Form
{
    QToolButton* toolButtonInsertNewViewpoint = nullptr;
    QToolButton* toolButtonInsertImage = nullptr;
    QToolButton* toolButtonSetUserAndDate = nullptr;
    QToolButton* toolButtonInsertDocumentList = nullptr;

    void setupUi(QWidget* form)
    {
        const char* const context = "TextEditInsertWidget";
        form->setObjectName(QStringLiteral("TextEditInsertWidget"));
        form->setWindowTitle(QCoreApplication::translate(context, "Form"));
        form->setStyleSheet(panelStyle);
        auto* column = new QVBoxLayout(form);
        // The object name is the one that panelStyle selects for the bordered heading. The pointer
        // stays local, since nothing outside setupUi() asks for it.
        QLabel* heading = boldLabel(form, context, "labelInsert", "Insert");
        heading->setMinimumHeight(28);
        column->addWidget(heading);
        toolButtonInsertNewViewpoint = listButton(form, context, "toolButtonInsertNewViewpoint",
            "New Viewpoint", ":/view/Resources/view/telescope_32x32.png");
        toolButtonInsertImage = listButton(form, context, "toolButtonInsertImage", "Image",
            ":/misc/Resources/misc/photo_landscape_32x32.png");
        toolButtonSetUserAndDate = listButton(form, context, "toolButtonSetUserAndDate",
            "User and Date", ":/misc/Resources/misc/user_calendar_32x32.png");
        toolButtonInsertDocumentList = listButton(form, context, "toolButtonInsertDocumentList",
            "Document List", ":/documents/Resources/documents/documents_empty_32x32.png");
        // The order in this list is the order from top to bottom under the heading. All are
        // QToolButton pointers, so no casts are needed.
        for (QToolButton* button : {toolButtonInsertNewViewpoint, toolButtonInsertImage,
                 toolButtonSetUserAndDate, toolButtonInsertDocumentList})
            column->addWidget(button);
    }
};

// The flags go on to QWidget and decide whether the panel is an ordinary child or a window of its
// own, for example a popup.
TextEditInsertWidget::TextEditInsertWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , ui(std::make_unique<Form>())
{
    ui->setupUi(this);
}

TextEditInsertWidget::~TextEditInsertWidget() = default;

QToolButton* TextEditInsertWidget::getToolButtonInsertNewViewpoint() const
{
    return ui->toolButtonInsertNewViewpoint;
}
QToolButton* TextEditInsertWidget::getToolButtonInsertImage() const
{
    return ui->toolButtonInsertImage;
}
QToolButton* TextEditInsertWidget::getToolButtonSetUserAndDate() const
{
    return ui->toolButtonSetUserAndDate;
}
QToolButton* TextEditInsertWidget::getToolButtonInsertDocumentList() const
{
    return ui->toolButtonInsertDocumentList;
}

// Unlike the other two forms, this one also connects its buttons, so the panel closes itself after
// a choice.
struct ExportNotesWidget::Form
{
    QToolButton* toolButtonExportHTML = nullptr;
    QToolButton* toolButtonExportArchive = nullptr;
    QToolButton* toolButtonSendArchive = nullptr;

    void setupUi(QWidget* form)
    {
        const char* const context = "ExportNotesWidget";
        form->setObjectName(QStringLiteral("ExportNotesWidget"));
        form->setWindowTitle(QCoreApplication::translate(context, "Form"));
        form->setStyleSheet(panelStyle);
        auto* column = new QVBoxLayout(form);
        toolButtonExportHTML = listButton(form, context, "toolButtonExportHTML",
            "Export Notes as HTML", ":/opensave/Resources/opensave/inbox_out_32x32.png");
        toolButtonExportArchive = listButton(form, context, "toolButtonExportArchive",
            "Export Notes Archive", ":/opensave/Resources/opensave/box_into_32x32.png");
        toolButtonSendArchive = listButton(form, context, "toolButtonSendArchive",
            "Send Notes Archive by Email", ":/network/Resources/network/mail_forward_32x32.png");
        for (QToolButton* button :
            {toolButtonExportHTML, toolButtonExportArchive, toolButtonSendArchive}) {
            column->addWidget(button);
            // Connected during construction and therefore before any slot a caller adds through
            // the getters. Qt runs directly connected slots in the order of connection, so the
            // panel is already hidden when the export itself begins. Hiding does not delete the
            // panel; it can be shown again with its connections intact.
            QObject::connect(button, &QToolButton::clicked, form, &QWidget::hide);
        }
    }
};

ExportNotesWidget::ExportNotesWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , ui(std::make_unique<Form>())
{
    ui->setupUi(this);
}

ExportNotesWidget::~ExportNotesWidget() = default;

// A slot connected to clicked() through this getter must not rely on the panel being visible, as
// it has been hidden by then.
QToolButton* ExportNotesWidget::getToolButtonExportHTML() const
{
    return ui->toolButtonExportHTML;
}
QToolButton* ExportNotesWidget::getToolButtonExportArchive() const
{
    return ui->toolButtonExportArchive;
}
QToolButton* ExportNotesWidget::getToolButtonSendArchive() const
{
    return ui->toolButtonSendArchive;
}

} // namespace velmarCoreGui
