/*
 * Edits the note shown in the text area: character and paragraph formatting, links, pictures,
 * viewpoints, file lists and stamps, and keeps the tool controls in step with the text. Control
 * runs two ways: a user's action reaches a slot that changes the text through textEdit or its
 * document, while currentCharFormatChanged and cursorPositionChanged carry the state at the cursor
 * back into the controls. createActions has to run before setUpTools, which hands the finished
 * actions to the tool buttons and needs toolsWidget to exist. Picture changes share one pattern:
 * collect copies of the picture formats, alter a copy, write it back by position. Steps that store
 * or read a picture's data need a note of the project, which shownSet supplies or answers with
 * null.
 */
#include "commentwidget.h"

#include "noteimages.h"
#include "textedit.h"

#include <textediting/texteditpanels.h>
#include <textediting/textformat.h>

#include <navigator/navigatorproject.h>
#include <viewpoints/commentdocumentsmodel.h>

#include <xqtgl/xqglview.h>
#include <xqtgl/xqglwidget.h>

#include <basicGui/promptservice.h>

#include <basic/displaydates.h>
#include <basic/filenumbers.h>
#include <basic/fileutils.h>
#include <basic/identifiers.h>
#include <basic/platform.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLineEdit>
#include <QMap>
#include <QPixmap>
#include <QPrinter>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QToolButton>
#include <QUrl>

namespace velmarCoreGui {

namespace {

// The desktop's icon theme comes first; the bundled resource stands in where the theme has no icon
// of that name.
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

// The pictures among the fragments of the cursor's paragraph, with their positions.
struct Picture
{
    int position;
    int length;
    // A copy of the text's format: changes to it show only after setPictureFormat has written it
    // back.
    QTextImageFormat format;
};

// Gathers copies before anything is edited, so callers can rewrite formats without disturbing the
// block iterator. The paragraph is the one holding the cursor's position, so of a selection across
// several paragraphs only that one is searched. Neighbouring pictures of equal format come as one
// fragment, which is why the length is kept and not taken to be 1.
QList<Picture> paragraphPictures(const QTextCursor& cursor)
{
    QList<Picture> pictures;
    for (QTextBlock::iterator it = cursor.block().begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid() && fragment.charFormat().isImageFormat())
            pictures.append(
                {fragment.position(), fragment.length(), fragment.charFormat().toImageFormat()});
    }
    return pictures;
}

// The pictures whose position lies between the selection's ends, both included; without a
// selection the picture just after the cursor.
QList<Picture> selectedPictures(const QTextCursor& cursor)
{
    QList<Picture> chosen;
    for (const Picture& picture : paragraphPictures(cursor)) {
        // Without a selection both ends equal the cursor position, so with the cursor at 7 a
        // picture at 7 is found; that needs both comparisons to include equality.
        if (picture.position >= cursor.selectionStart()
            && picture.position <= cursor.selectionEnd())
            chosen.append(picture);
    }
    return chosen;
}

// Works through a cursor of its own, so the user's cursor and selection stay put. The format
// replaces the old one whole, so it must be a full copy of the picture's format with only the
// wanted values changed; a fresh format would drop a link on the picture. No characters are added
// or removed, so positions collected earlier stay valid for the next picture.
void setPictureFormat(QTextDocument* document, const Picture& picture)
{
    QTextCursor range(document);
    range.setPosition(picture.position);
    range.setPosition(picture.position + picture.length, QTextCursor::KeepAnchor);
    range.setCharFormat(picture.format);
}

// The target a chosen file gets in a document list: relative to the project folder below it,
// a local-file address otherwise; network paths keep a "file:" form.
QString documentListTarget(const QString& path, const QString& projectDirectory)
{
    QString copy = path;
    // Only the copy gets forward slashes, for the comparison with the project folder. The network
    // test below needs the untouched path, as its leading double backslash is gone from the copy.
    copy.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool below = !projectDirectory.isEmpty() && copy.startsWith(projectDirectory);
    if (path.startsWith(QLatin1String("\\\\")))
        return below ? QString(copy).remove(projectDirectory) : QStringLiteral("file:") + path;
    return below ? QString(copy).remove(projectDirectory) : QUrl::fromLocalFile(copy).toString();
}

// Looks beside the file for a picture with the same name up to the last dot: "plan.v2.pdf" finds
// "plan.v2.png". The first candidate that exists decides, even if it cannot be read, so a null
// image means either no picture or an unreadable one. Upper-case JPG is listed separately for file
// systems that tell case apart.
QImage documentPreview(const QFileInfo& file)
{
    for (const char* suffix : {".png", ".jpg", ".JPG"}) {
        const QString candidate = basic::fileInFolder(
            file.absolutePath(), file.completeBaseName() + QLatin1String(suffix));
        if (QFileInfo::exists(candidate))
            return QImage(candidate);
    }
    return QImage();
}

// Encodes in memory, so the picture can be written straight into HTML without a file of its own.
QByteArray pngBase64(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toBase64();
}

} // namespace

void CommentWidget::createActions()
{
    const auto makeAction = [this](const QIcon& icon, const QString& text,
                                const QKeySequence& shortcut, bool checkable) {
        // The widget is the parent and deletes the actions with itself; the members are plain
        // pointers that own nothing.
        auto* action = new QAction(icon, text, this);
        action->setShortcut(shortcut);
        action->setCheckable(checkable);
        action->setPriority(QAction::LowPriority);
        return action;
    };
    boldAction = makeAction(
        themeIcon("format-text-bold", ":/font/Resources/font/font_style_bold_32x32.png"),
        tr("&Bold"), Qt::CTRL + Qt::Key_B, true);
    QFont bold;
    bold.setBold(true);
    boldAction->setFont(bold);
    // A checkable action flips its state before it emits triggered, so the slot can read isChecked
    // as the state the user wants. setChecked does not emit triggered, so updateFontControls can
    // refresh the buttons without formatting the text again.
    connect(boldAction, &QAction::triggered, this, &CommentWidget::textBold);
    italicAction = makeAction(
        themeIcon("format-text-italic", ":/font/Resources/font/font_style_italics_32x32.png"),
        tr("&Italic"), Qt::CTRL + Qt::Key_I, true);
    QFont italic;
    italic.setItalic(true);
    italicAction->setFont(italic);
    connect(italicAction, &QAction::triggered, this, &CommentWidget::textItalic);
    underlineAction = makeAction(
        themeIcon("format-text-underline", ":/font/Resources/font/font_style_underline_32x32.png"),
        tr("&Underline"), Qt::CTRL + Qt::Key_U, true);
    QFont underline;
    underline.setUnderline(true);
    underlineAction->setFont(underline);
    connect(underlineAction, &QAction::triggered, this, &CommentWidget::textUnderline);

    alignLeftAction
        = makeAction(QIcon(QStringLiteral(":/font/Resources/font/text_align_left_green_32x32.png")),
            tr("&Left"), Qt::CTRL + Qt::Key_L, true);
    connect(alignLeftAction, &QAction::triggered, this, &CommentWidget::textAlignLeft);
    alignCenterAction = makeAction(
        QIcon(QStringLiteral(":/font/Resources/font/text_align_center_green_32x32.png")),
        tr("C&enter"), Qt::CTRL + Qt::Key_E, true);
    connect(alignCenterAction, &QAction::triggered, this, &CommentWidget::textAlignCenter);
    alignRightAction = makeAction(
        QIcon(QStringLiteral(":/font/Resources/font/text_align_right_green_32x32.png")),
        tr("&Right"), Qt::CTRL + Qt::Key_R, true);
    connect(alignRightAction, &QAction::triggered, this, &CommentWidget::textAlignRight);
    alignJustifyAction = makeAction(
        QIcon(QStringLiteral(":/font/Resources/font/text_align_justified_green_32x32.png")),
        tr("&Justify"), Qt::CTRL + Qt::Key_J, true);
    connect(alignJustifyAction, &QAction::triggered, this, &CommentWidget::textAlignJustify);

    textColorAction = new QAction(QIcon(swatch(Qt::black)), tr("&Color..."), this);
    connect(textColorAction, &QAction::triggered, this, &CommentWidget::textColor);
    backgroundColorAction = new QAction(QIcon(swatch(Qt::white)), tr("&Background Color..."), this);
    connect(backgroundColorAction, &QAction::triggered, this, &CommentWidget::textBgColor);
}

void CommentWidget::setUpTools()
{
    TextEditToolsWidget& tools = *toolsWidget;
    // A default action shares its icon, checked state and trigger with the button, so shortcut,
    // button and cursor updates all work on one state.
    tools.getToolButtonBold()->setDefaultAction(boldAction);
    tools.getToolButtonItalic()->setDefaultAction(italicAction);
    tools.getToolButtonUnderline()->setDefaultAction(underlineAction);
    tools.getToolButtonAlignLeft()->setDefaultAction(alignLeftAction);
    tools.getToolButtonAlignCenter()->setDefaultAction(alignCenterAction);
    tools.getToolButtonAlignRight()->setDefaultAction(alignRightAction);
    tools.getToolButtonAlignBlock()->setDefaultAction(alignJustifyAction);
    tools.getToolButtonFontColor()->setDefaultAction(textColorAction);
    tools.getToolButtonBackgroundColor()->setDefaultAction(backgroundColorAction);

    QComboBox* style = tools.getComboStyle();
    // The position in this list is the value textStyle passes on to setTextListStyle, so the order
    // of the entries must match what that function expects; a new entry in the middle would shift
    // the ones after it.
    style->addItems({QStringLiteral("Standard"), QStringLiteral("Bullet List (Disc)"),
        QStringLiteral("Bullet List (Circle)"), QStringLiteral("Bullet List (Square)"),
        QStringLiteral("Ordered List (Decimal)"), QStringLiteral("Ordered List (Alpha lower)"),
        QStringLiteral("Ordered List (Alpha upper)"), QStringLiteral("Ordered List (Roman lower)"),
        QStringLiteral("Ordered List (Roman upper)")});
    // activated comes from a choice of the user and not from setCurrentIndex, so setting the boxes
    // from code does not write back into the text. The overload with the index is picked because
    // the position matters, not the label.
    connect(style, qOverload<int>(&QComboBox::activated), this, &CommentWidget::textStyle);
    connect(tools.getComboFont(), &QComboBox::textActivated, this, &CommentWidget::textFamily);

    QComboBox* size = tools.getComboSize();
    size->setObjectName(QStringLiteral("ui->comboSize"));
    size->setEditable(true);
    for (int points : QFontDatabase::standardSizes())
        size->addItem(QString::number(points));
    connect(size, &QComboBox::textActivated, this, &CommentWidget::textSize);
    // findText answers -1 when the application's font size is not listed, which leaves no entry
    // selected.
    size->setCurrentIndex(size->findText(QString::number(QApplication::font().pointSize())));
}

void CommentWidget::textBold()
{
    setTextBold(textEdit, boldAction->isChecked());
}

void CommentWidget::textUnderline()
{
    setTextUnderline(textEdit, underlineAction->isChecked());
}

void CommentWidget::textItalic()
{
    setTextItalic(textEdit, italicAction->isChecked());
}

void CommentWidget::textFamily(const QString& family)
{
    setTextFamily(textEdit, family);
}

// The size arrives as text because the box is editable: a typed size that is not in the list comes
// through here as well.
void CommentWidget::textSize(const QString& size)
{
    setTextPointSize(textEdit, basic::plainNumber(size));
}

void CommentWidget::textStyle(int style)
{
    setTextListStyle(textEdit, style);
}

void CommentWidget::textColor()
{
    const QColor color = chooseTextColor(textEdit, this);
    // An invalid colour means none was chosen; the icon then keeps the last one.
    if (color.isValid())
        updateTextColorIcon(color);
}

void CommentWidget::textBgColor()
{
    const QColor color = chooseTextBackgroundColor(textEdit, this);
    if (color.isValid())
        updateBackgroundColorIcon(color);
}

// Tells the alignments apart by the action's identity and ignores other actions. AlignAbsolute
// makes left and right mean the sides of the page; without it they would be mirrored in
// right-to-left paragraphs.
void CommentWidget::textAlign(QAction* action)
{
    if (action == alignLeftAction)
        alignParagraph(Qt::AlignLeft | Qt::AlignAbsolute);
    else if (action == alignCenterAction)
        alignParagraph(Qt::AlignHCenter);
    else if (action == alignRightAction)
        alignParagraph(Qt::AlignRight | Qt::AlignAbsolute);
    else if (action == alignJustifyAction)
        alignParagraph(Qt::AlignJustify);
}

// triggered passes the checked state after the click, so a click that unchecks the action leaves
// the paragraph as it is. The other three alignment slots follow the same rule.
void CommentWidget::textAlignLeft(bool on)
{
    if (on)
        alignParagraph(Qt::AlignLeft | Qt::AlignAbsolute);
}

void CommentWidget::textAlignRight(bool on)
{
    if (on)
        alignParagraph(Qt::AlignRight | Qt::AlignAbsolute);
}

void CommentWidget::textAlignCenter(bool on)
{
    if (on)
        alignParagraph(Qt::AlignHCenter);
}

void CommentWidget::textAlignJustify(bool on)
{
    if (on)
        alignParagraph(Qt::AlignJustify);
}

void CommentWidget::alignParagraph(Qt::Alignment alignment)
{
    textEdit->setAlignment(alignment);
}

void CommentWidget::currentCharFormatChanged(const QTextCharFormat& format)
{
    // The link field follows the cursor and becomes empty on text without a link. addAnchor reads
    // this same field, so what stands here is what it would apply next.
    ui.lineEditAnchor->setText(format.anchorHref());
    updateFontControls(format.font());
    // Text without a colour of its own has a default brush, whose colour is black, the same as the
    // swatch the action starts with.
    updateTextColorIcon(format.foreground().color());
    updateBackgroundColorIcon(format.background().color());
}

void CommentWidget::updateFontControls(const QFont& font)
{
    QFontComboBox* family = toolsWidget->getComboFont();
    // QFontInfo gives the family really used for display, so a note asking for a font that is not
    // installed shows its substitute here.
    family->setCurrentIndex(
        family->findText(QFontInfo(font).family(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    QComboBox* size = toolsWidget->getComboSize();
    size->setCurrentIndex(size->findText(QString::number(font.pointSize())));
    boldAction->setChecked(font.bold());
    italicAction->setChecked(font.italic());
    underlineAction->setChecked(font.underline());
}

void CommentWidget::updateTextColorIcon(const QColor& color)
{
    textColorAction->setIcon(QIcon(swatch(color)));
}

void CommentWidget::updateBackgroundColorIcon(const QColor& color)
{
    backgroundColorAction->setIcon(QIcon(swatch(color)));
}

void CommentWidget::cursorPositionChanged()
{
    const Qt::Alignment alignment = textEdit->alignment();
    // Tested by bit and not by equality, as the value may carry AlignAbsolute besides the side.
    if (alignment & Qt::AlignLeft)
        alignLeftAction->setChecked(true);
    else if (alignment & Qt::AlignHCenter)
        alignCenterAction->setChecked(true);
    else if (alignment & Qt::AlignRight)
        alignRightAction->setChecked(true);
    else if (alignment & Qt::AlignJustify)
        alignJustifyAction->setChecked(true);

    const QTextCursor cursor = textEdit->textCursor();
    if (!cursor.hasSelection())
        return;
    const QList<Picture> pictures = selectedPictures(cursor);
    // Two or more pictures have no common size to show, so the fields keep their last values.
    if (pictures.size() != 1)
        return;
    toolsWidget->getSpinBoxImageW()->setValue(int(pictures.first().format.width()));
    toolsWidget->getSpinBoxImageH()->setValue(int(pictures.first().format.height()));
}

// Links the selected text to the target in the link field, or takes the link away when the field
// is blank. The format is merged, so only the four properties set here change, while font and
// colours stay. For the same reason removal must write each property explicitly: one left out
// would survive the merge. The underline goes with the link, also where the user had set it.
void CommentWidget::addAnchor()
{
    const QString target = ui.lineEditAnchor->text();
    QTextCharFormat format;
    if (target.trimmed().isEmpty()) {
        format.setAnchor(false);
        format.setAnchorHref(QString());
        format.setToolTip(QString());
        format.setFontUnderline(false);
    } else {
        format.setAnchor(true);
        format.setAnchorHref(target);
        format.setToolTip(target);
        format.setFontUnderline(true);
    }
    mergeCharFormatOnSelection(textEdit, format);
}

void CommentWidget::removeAnchor()
{
    // The field must be cleared first, since addAnchor takes a blank field as the order to remove
    // the link.
    ui.lineEditAnchor->clear();
    addAnchor();
}

void CommentWidget::onChooseLinkToFileClicked()
{
    if (!project)
        return;
    const QString directory = project->getProjectDirectory();
    if (lastLinkFolder.isEmpty())
        lastLinkFolder = directory;
    QString path = basicGui::prompts().openFileName(
        nullptr, tr("Choose File"), lastLinkFolder, QStringLiteral("(*.*)"));
    if (path.isEmpty())
        return;
    // Turns a file below the project folder into a relative link: with the folder "/work/p",
    // "/work/p/docs/a.pdf" becomes "docs/a.pdf". The check for an empty folder matters, as
    // otherwise a bare "/" would be removed throughout and "/a/b.pdf" would end up as "ab.pdf".
    if (!directory.isEmpty())
        path.remove(directory + QLatin1Char('/'));
    ui.lineEditAnchor->setText(path);
    addAnchor();
}

// Derives the tooltip of each link in the document from its target. A target "vp;Roof;3" splits
// into "vp", "Roof" and "3" and gives "Viewpoint [Roof]"; "cs" works alike for colour schemas, and
// other targets are shown as they are.
void CommentWidget::setTooltips()
{
    QTextDocument* document = textEdit->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (!fragment.isValid() || !format.isAnchor())
                continue;
            const QString target = format.anchorHref();
            const QStringList pieces = target.split(QLatin1Char(';'), Qt::SkipEmptyParts);
            // value() answers an empty string past the end, so an empty target or a lone "vp"
            // needs no check of its own.
            const QString first = pieces.value(0);
            if (first == QLatin1String("vp"))
                format.setToolTip(tr("Viewpoint [") + pieces.value(1) + QLatin1Char(']'));
            else if (first == QLatin1String("cs"))
                format.setToolTip(tr("Color Schema [") + pieces.value(1) + QLatin1Char(']'));
            else
                format.setToolTip(target);
            QTextCursor range(document);
            range.setPosition(fragment.position());
            range.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            range.setCharFormat(format);
        }
    }
}

void CommentWidget::slotAnchorClicked(const QUrl& url)
{
    if (project)
        project->openLink(url.toString());
}

void CommentWidget::insertNewViewpoint()
{
    if (!project || !project->getViewWidget())
        return;
    // The result may be passed on unchecked, since insertViewpoint ignores a null viewpoint.
    insertViewpoint(project->getViewWidget()->saveViewpointGui(false, QString()));
}

void CommentWidget::insertViewpoint(const xqtgl::xQGLView* viewpoint)
{
    velmarCore::DocumentSet* set = viewpoint ? shownSet() : nullptr;
    if (!set)
        return;
    // textCursor() hands out a copy; setting it back afterwards gives the text area the cursor as
    // the helper left it.
    QTextCursor cursor = textEdit->textCursor();
    insertViewpointPicture(cursor, *set, *viewpoint);
    textEdit->setTextCursor(cursor);
}

// Inserts a table with one linked row per chosen file, showing its preview picture or, without
// one, its file name.
void CommentWidget::insertDocumentList()
{
    if (!project)
        return;
    const QString directory = project->getProjectDirectory();
    const QStringList paths = basicGui::prompts().openFileNames(
        nullptr, tr("Insert Document List"), directory, QString());
    if (paths.isEmpty())
        return;
    // Both maps use the link target as key, so two paths with the same target make one row. Only
    // readable previews are stored, so a missing entry later selects the file name.
    QMap<QString, QFileInfo> files;
    QMap<QString, QImage> previews;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        const QString target = documentListTarget(path, directory);
        files.insert(target, info);
        const QImage preview = documentPreview(info);
        if (!preview.isNull())
            previews.insert(target, preview);
    }
    // The map keeps its keys in code-unit order.
    QString html = QStringLiteral("<table width=\"100%\" cellpadding=\"3\" cellspacing=\"1\">");
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QString& target = it.key();
        // The target stands inside a quoted attribute, so a quote or ampersand in a file name has
        // to be escaped to keep the markup whole.
        html += QStringLiteral("<tr bgcolor=\"#f4f4f4\"><td><a href=\"%1\">")
                    .arg(target.toHtmlEscaped());
        if (previews.contains(target)) {
            QImage preview = previews.value(target);
            // Limits the data embedded in the note, while the width below limits only the display.
            // A preview of 1600 x 900 is stored as 400 x 225 and shown 200 wide; one of 150 x 100
            // is stored and shown unchanged. Only the width triggers the scaling, so 300 x 1000
            // keeps all its pixels.
            if (preview.width() > 400)
                preview = preview.scaled(400, 400, Qt::KeepAspectRatio, Qt::FastTransformation);
            const int width = std::min(preview.width(), 200);
            html += QStringLiteral("<img width=\"%1\" src=\"data:image/png;base64,%2\"/>")
                        .arg(width)
                        .arg(QString::fromLatin1(pngBase64(preview)));
        } else {
            html += it.value().fileName().toHtmlEscaped();
        }
        html += QStringLiteral("</a></td></tr>");
    }
    html += QStringLiteral("</table>");
    // Inserted as one piece at the cursor; a selection is replaced by it.
    textEdit->textCursor().insertHtml(html);
}

void CommentWidget::insertUserAndDate()
{
    const QString stamp = basic::currentUserName() + QStringLiteral(", ")
        + basic::displayDateTime(QDateTime::currentDateTime());
    // The stamp gets a format of its own instead of the one at the cursor, so that next to or
    // inside a link it does not become part of the link. It also takes on no bold or colour from
    // the text around it.
    QTextCharFormat plain;
    plain.setAnchor(false);
    plain.setAnchorHref(QString());
    textEdit->textCursor().insertText(stamp, plain);
}

void CommentWidget::insertImage()
{
    if (!project)
        return;
    // The first use starts in the project folder, or in the user's documents folder when the
    // project has none; later uses start where the last picture was picked.
    if (lastPictureFolder.isEmpty()) {
        lastPictureFolder = project->getProjectDirectory();
        if (lastPictureFolder.isEmpty())
            lastPictureFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }
    QList<QByteArray> formats = QImageWriter::supportedImageFormats();
    if (formats.contains("JPEG"))
        formats.append("JPG");
    QString filter;
    for (const QByteArray& format : formats) {
        const QString name = QString::fromLatin1(format);
        filter += name.toUpper() + QStringLiteral(" (*.") + name.toLower() + QStringLiteral(");;");
    }
    filter += tr("All Files (*.*)");
    const QString path
        = basicGui::prompts().openFileName(nullptr, tr("Open Picture"), lastPictureFolder, filter);
    if (path.isEmpty())
        return;
    lastPictureFolder = QFileInfo(path).absolutePath();
    const QImage image(path);
    velmarCore::DocumentSet* set = shownSet();
    // The folder is already remembered at this point, so a file that cannot be read as a picture
    // still moves the dialog's next start.
    if (image.isNull() || !set)
        return;
    // A fresh id for each insertion keeps the same picture inserted twice as two entries and
    // prevents an existing one from being overwritten.
    const QString name = QStringLiteral("image-%1.png").arg(basic::createId());
    // Passes on the picture unscaled; the limit below changes only the size written into the text.
    addNoteImage(*set, image, name);
    int width = image.width();
    int height = image.height();
    if (width > 500) {
        // The height has to be worked out before width is overwritten. A picture of 900 x 600
        // gives 600 / 1.8, cut to 333, so it is shown as 500 x 333; with an integer divisor the
        // factor would shrink to 1.
        height = int(height / (width / 500.0));
        width = 500;
    }
    QTextCursor cursor = textEdit->textCursor();
    insertNotePicture(cursor, name, width, height);
    textEdit->setTextCursor(cursor);
}

// Sets the width of the selected pictures and lets each height follow from the picture's present
// proportions: 400 x 300 set to 200 gives 200 / 1.333, so 150.
void CommentWidget::changeImageWidth(int width)
{
    const QTextCursor cursor = textEdit->textCursor();
    for (Picture picture : selectedPictures(cursor)) {
        // A height of zero, as in a format that stores no size, must not reach the division below.
        if (width < 10 || picture.format.height() <= 0)
            return;
        const int height = int(width / (picture.format.width() / picture.format.height()));
        // Very flat pictures are held back by their height: 400 x 100 set to 20 would be 5 high,
        // so it stays as it is and the loop ends.
        if (height < 10)
            return;
        picture.format.setWidth(width);
        picture.format.setHeight(height);
        setPictureFormat(textEdit->document(), picture);
    }
}

void CommentWidget::setImageSizeToOriginal()
{
    velmarCore::DocumentSet* set = shownSet();
    if (!set)
        return;
    for (Picture picture : selectedPictures(textEdit->textCursor())) {
        // images maps a picture's name to its encoded bytes. A picture without an entry, or with
        // bytes that do not decode, keeps its size while the loop goes on to the next.
        if (!set->images.contains(picture.format.name()))
            continue;
        const QImage original = QImage::fromData(set->images.value(picture.format.name()));
        if (original.isNull())
            continue;
        picture.format.setWidth(original.width());
        picture.format.setHeight(original.height());
        setPictureFormat(textEdit->document(), picture);
    }
}

void CommentWidget::increaseImageSize()
{
    resizeParagraphImages(10);
}

void CommentWidget::decreaseImageSize()
{
    resizeParagraphImages(-10);
}

// Works on the whole paragraph and takes no notice of the selection, unlike changeImageWidth. The
// same number of pixels is added to both sides, so proportions shift: 100 x 50 grows to 110 x 60,
// and 8 x 30 shrinks to 1 x 20.
void CommentWidget::resizeParagraphImages(int size)
{
    for (Picture picture : paragraphPictures(textEdit->textCursor())) {
        // A picture keeps at least one pixel either way.
        picture.format.setWidth(std::max(1.0, picture.format.width() + size));
        picture.format.setHeight(std::max(1.0, picture.format.height() + size));
        setPictureFormat(textEdit->document(), picture);
    }
}

// Prints what the text area holds at the time of the call, with edits not yet saved; when no note
// is shown, that is the editor's own empty document.
void CommentWidget::printPreview(QPrinter* printer)
{
    textEdit->document()->print(printer);
}

} // namespace velmarCoreGui
