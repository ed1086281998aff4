/*
 * Prints and exports the page of the web form host, either as it stands (PDF, picture, printer) or
 * through an HTML template whose [[...]] placeholders are filled with project values. The print
 * menu is rebuilt from the page's printTemplate elements into m_printTemplates, where
 * onMenuItemTriggered looks up the template file. fillPrintTemplate serves both the preview and
 * createPdfByTemplate, which lays the HTML out and leaves the file to writePdf. Paper size,
 * orientation and margins live in the print panel's settings: the setters change them and writePdf
 * applies them.
 */
#include "databasewebinterfacewidget.h"

#include <navigator/navigatorproject.h>

#include <modelGui/exportpreviewwidget.h>
#include <modelGui/webviewwrapperwidget.h>

#include <model/commonproperties.h>
#include <model/domainmask.h>
#include <model/element.h>
#include <model/formula.h>
#include <model/project.h>
#include <model/property.h>
#include <model/propertytype.h>

#include <domainBim/domaingeometry.h>

#include <basicGui/printwidget.h>
#include <basicGui/promptservice.h>
#include <basicGui/widgethelpers.h>

#include <basic/wholefile.h>

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QMenu>
#include <QPdfWriter>
#include <QPrinter>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QTextStream>
#include <QToolButton>

namespace velmarCoreGui {

namespace {

const QString PdfAction = QStringLiteral("PDF");
const QString PictureAction = QStringLiteral("Picture");

// The project information a template may name, with the datatype it is read with.
int projectInfoType(const QString& name)
{
    static const QStringList texts {QStringLiteral("ShortDescription"),
        QStringLiteral("LongDescription"), QStringLiteral("NumberCode"),
        QStringLiteral("ProjectDirectory"), QStringLiteral("ProjectUser"),
        QStringLiteral("ProjectName")};
    if (texts.contains(name))
        return model::DataTypeString;
    if (name == QLatin1String("VariantNumber"))
        return model::DataTypeLong;
    if (name == QLatin1String("ID"))
        return model::DataTypeID;
    return model::DataTypeUndefined;
}

// Only a name without a suffix gets one: "report" becomes "report.pdf", while "plan.v2" stays as
// it is.
QString withPdfSuffix(const QString& name)
{
    return QFileInfo(name).suffix().isEmpty() ? name + QStringLiteral(".pdf") : name;
}

// The text as a single-quoted JavaScript string literal.
QString scriptLiteral(const QString& text)
{
    QString literal = text;
    // Backslashes are doubled first. Done later, this would also double the ones that the other
    // replacements add.
    literal.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('\''), QLatin1String("\\'"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"))
        .replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return QLatin1Char('\'') + literal + QLatin1Char('\'');
}

} // namespace

QString DataBaseWebInterfaceWidget::templatesFolder() const
{
    const QFileInfo projectFile(m_project->getProjectInfo().getFileName());
    // completeBaseName() drops the last suffix only, so a project file "house.v2.x" leads to the
    // folder "house.v2.templates".
    return projectDirectory() + QLatin1Char('/') + projectFile.completeBaseName()
        + QStringLiteral(".templates");
}

QString DataBaseWebInterfaceWidget::pageFolder() const
{
    const QUrl url = m_webView->url();
    // A page that is not a local file has no folder here. createPdfByTemplate tests for the empty
    // string before it adds a search path.
    return url.isLocalFile() ? QFileInfo(url.toLocalFile()).absolutePath() : QString();
}

QString DataBaseWebInterfaceWidget::placeholderValue(
    const QString& key, const QList<model::IContainerObject*>& selected)
{
    // Three parts name a project value ("GlobalProject##name##type"). Two parts name either a text
    // block of the page or a property with its type. Empty parts are kept so that the count tells
    // the forms apart, and fillPrintTemplate passes only keys of two or three parts, so
    // parts.at(1) exists.
    const QStringList parts = key.split(QStringLiteral("##"), Qt::KeepEmptyParts);
    if (parts.size() == 3) {
        const int datatype = model::stringToDataType(parts.at(2));
        // A name known to projectInfoType must come with its own datatype; a mismatch turns the
        // placeholder into an empty text.
        if (parts.at(0) != QLatin1String("GlobalProject")
            || projectInfoType(parts.at(1)) != datatype)
            return QString();
        // The property is owned here and freed on return; a null one gives an empty text. The
        // value is escaped, so "a<b" shows as written instead of opening a tag.
        const std::unique_ptr<model::IProperty> value
            = m_project->getProjectProperty(parts.at(1), datatype);
        return value ? value->toString().toHtmlEscaped() : QString();
    }
    // The second part goes into the script as a quoted literal, so that quotes and line breaks in
    // it do not end the string. The typeof test gives an empty text, not a script error, for a
    // page that lacks the function.
    if (parts.at(0) == QLatin1String("printTextBlock")) {
        // The page's own markup, as the page wrote it.
        return m_webView
            ->evaluateJavaScript(QStringLiteral("typeof getPrintTextBlock === 'function'"
                                                " ? String(getPrintTextBlock(%1)) : ''")
                                     .arg(scriptLiteral(parts.at(1))))
            .toString();
    }
    // A property is read across the whole selection, so without a geometry project or a selected
    // element the result is empty.
    model::IProject* geometry
        = m_project->getDomainGeometry() ? m_project->getDomainGeometry()->getProject() : nullptr;
    if (!geometry || selected.isEmpty())
        return QString();
    return model::CommonProperties(geometry)
        .getCommonValue(selected, parts.at(0), model::stringToDataType(parts.at(1)), 0)
        .toHtmlEscaped();
}

// Looks for the template under the name as given, then in the page's folder, then in the project's
// templates folder; the first that exists is taken. If it cannot be read, the user is warned and
// the text "ERROR" is returned in place of the HTML.
QString DataBaseWebInterfaceWidget::fillPrintTemplate(const QString& templateFileName)
{
    QString path = templateFileName;
    if (!QFileInfo::exists(path))
        path = pageFolder() + QLatin1Char('/') + templateFileName;
    if (!QFileInfo::exists(path))
        path = templatesFolder() + QLatin1Char('/') + templateFileName;
    QFile file(path);
    // exists() is also true for a folder, so isFile() is tested before opening.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        basicGui::warning(
            this, tr("Print"), tr("Template file\n%1\ndoes not exist.").arg(templateFileName));
        return QStringLiteral("ERROR");
    }
    QString text = QTextStream(&file).readAll();
    QList<model::Element*> elements;
    m_project->getSelectedObjects(elements, model::DomainGeometry);
    // A list of Element pointers does not convert to a list of base class pointers, so they are
    // copied over one by one.
    QList<model::IContainerObject*> selected;
    for (model::Element* element : qAsConst(elements))
        selected.append(element);
    // Every value is found once, and the text is rebuilt in one pass: replacing over the whole
    // text once per placeholder grows with their number times the text's length.
    QHash<QString, QString> values;
    for (const QString& key :
        model::extractPlaceholders(text, QStringLiteral("[["), QStringLiteral("]]"))) {
        // A key with another number of parts gets no entry in values. The test also protects
        // placeholderValue, which reads the second part without checking.
        const int parts = key.split(QStringLiteral("##"), Qt::KeepEmptyParts).size();
        if (parts == 2 || parts == 3)
            values.insert(key, placeholderValue(key, selected));
    }
    return model::replacePlaceholders(text, values);
}

// Rebuilds the menu and m_printTemplates together, since the text of an action is its key in the
// hash. Clearing only one of them would leave actions without a file or files without an action.
void DataBaseWebInterfaceWidget::updatePrintMenu()
{
    m_printMenu->clear();
    m_printMenu->addAction(PdfAction);
    m_printMenu->addAction(PictureAction);
    m_printMenu->addSeparator();
    m_printTemplates.clear();
    const QList<modelGui::WebElement> templates
        = m_webView->findAll(QStringLiteral("printTemplate"));
    m_toolButtonPrintByTemplate->setVisible(templates.count() > 0);
    int position = 0;
    for (const modelGui::WebElement& element : templates) {
        QString text = element.attribute(QStringLiteral("name"));
        // An unnamed template is called after its position among all templates, counted from 0: if
        // only the second one lacks a name, it becomes "Action-1".
        if (text.isEmpty())
            text = QStringLiteral("Action-%1").arg(position);
        ++position;
        if (!m_printTemplates.contains(text))
            m_printMenu->addAction(text);
        // With a name used twice the menu shows one action, and insert() replaces the earlier
        // pair, so the last element's file is printed. The second value of the pair is the file
        // that onMenuItemTriggered uses.
        m_printTemplates.insert(text,
            qMakePair(element.attribute(QStringLiteral("name")),
                element.attribute(QStringLiteral("file"))));
    }
}

void DataBaseWebInterfaceWidget::onMenuItemTriggered(QAction* action)
{
    const QString text = action->text();
    if (text == PdfAction)
        printToPdf();
    if (text == PictureAction)
        savePicture();
    // The lookup goes by the action's text, so it must stay the text under which updatePrintMenu
    // stored the template.
    if (m_printTemplates.contains(text))
        printByTemplate(m_printTemplates.value(text).second);
}

void DataBaseWebInterfaceWidget::printByTemplate(const QString& templateFN)
{
    const QString html = fillPrintTemplate(templateFN);
    m_templatePreview->setSearchPaths({QFileInfo(templateFN).absolutePath()});
    m_templatePreview->setContent(html, true);
    // With an empty name the content is still set, but the preview is not brought up.
    if (!templateFN.isEmpty())
        m_templatePreview->show();
}

// Returns an empty string when the user cancels the dialog, "Error" when a step fails, and
// otherwise the path of the written file. An empty pdfFileName brings up the dialog; a given name
// is used without asking.
QString DataBaseWebInterfaceWidget::createPdfByTemplate(
    const QString& templateFileName, const QString& pdfFileName)
{
    QString target;
    if (pdfFileName.isEmpty()) {
        target = basicGui::prompts().saveFileName(
            nullptr, tr("Save PDF Document"), QString(), QStringLiteral("PDF Document (*.pdf)"));
        if (target.isEmpty())
            return QString();
    } else {
        // A relative name is placed below the project directory: "out/plan" becomes "out/plan.pdf"
        // there, and mkpath creates a missing "out".
        const QString name = withPdfSuffix(pdfFileName);
        QFileInfo file(
            QDir::isRelativePath(name) ? projectDirectory() + QLatin1Char('/') + name : name);
        if (!QDir().mkpath(file.absolutePath()))
            return QStringLiteral("Error");
        // An existing file is kept and a free name is searched for: if "plan.pdf" and
        // "plan-(1).pdf" exist, the target is "plan-(2).pdf". This holds for given names only; a
        // name from the dialog is used as chosen.
        for (int n = 1; file.exists(); ++n)
            file = QFileInfo(file.absolutePath() + QLatin1Char('/')
                + QFileInfo(name).completeBaseName() + QStringLiteral("-(%1).").arg(n)
                + QFileInfo(name).suffix());
        target = file.absoluteFilePath();
    }
    const QString html = fillPrintTemplate(templateFileName);
    // The order matters: an image found in both folders is taken from the page's own folder.
    QStringList searchPaths;
    if (!pageFolder().isEmpty())
        searchPaths.append(pageFolder());
    searchPaths.append(templatesFolder());

    QTextBrowser layout;
    // Set before the HTML, so that relative images and style sheets can be found once the text is
    // parsed.
    layout.setSearchPaths(searchPaths);
    layout.setHtml(html);
    QString reason;
    if (!writePdf(*layout.document(), target, reason)) {
        basicGui::warning(this, tr("Save PDF Document"),
            tr("The PDF file %1 could not be written: %2")
                .arg(QDir::toNativeSeparators(target), reason));
        return QStringLiteral("Error");
    }
    // The file is already written here, so this "Error" only tells that it could not be opened.
    if (!m_project->openLink(target))
        return QStringLiteral("Error");
    // A target below the project directory is returned relative to it: with "/p" as the directory,
    // "/p/out/a.pdf" becomes "out/a.pdf".
    return QString(target).remove(projectDirectory() + QLatin1Char('/'));
}

bool DataBaseWebInterfaceWidget::writePdf(
    const QTextDocument& document, const QString& target, QString& reason) const
{
    // The name may have been taken by a link (a dangling one counts as no file) or by another
    // user's file since it was chosen: neither is written through or replaced.
    if (!basic::isPlainWriteTarget(target, &reason))
        return false;
    // The document is printed in memory and the file written whole, so that a failure leaves
    // an older file of the name as it was.
    basic::WholeFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString();
        return false;
    }
    // Declared outside the block because it must outlive the buffer and the writer that fill it.
    // Both are gone before its size is tested below.
    QByteArray pdf;
    {
        // Nothing is printed to this printer. It only turns the panel's settings into the
        // resolution and page layout that the PDF writer takes over.
        QPrinter printer(QPrinter::HighResolution);
        m_printPanel->printSettings()->apply(&printer);
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(printer.resolution());
        writer.setPageLayout(printer.pageLayout());
        document.print(&writer);
    }
    // The tests run in order, so commitWhole() is reached only when there is content and every
    // byte was accepted. Any failure cancels the writing.
    if (pdf.isEmpty() || file.write(pdf) != pdf.size() || !file.commitWhole()) {
        file.cancelWriting();
        reason = file.errorString();
        return false;
    }
    return true;
}

// The value goes into the print panel's settings, from which writePdf takes its page layout, so it
// must be set before the PDF is made.
void DataBaseWebInterfaceWidget::setPaperSize(int paperSize)
{
    m_printPanel->printSettings()->paperSize = paperSize;
}

void DataBaseWebInterfaceWidget::setOrientation(int orientation)
{
    m_printPanel->printSettings()->orientation = orientation;
}

// The order is left, right, top, bottom, unlike CSS, which starts at the top.
void DataBaseWebInterfaceWidget::setPageMargins(double L, double R, double T, double B)
{
    basicGui::PrintSettings* settings = m_printPanel->printSettings();
    settings->leftMargin = L;
    settings->rightMargin = R;
    settings->topMargin = T;
    settings->bottomMargin = B;
}

double DataBaseWebInterfaceWidget::getPageMarginTop()
{
    return m_printPanel->printSettings()->topMargin;
}

double DataBaseWebInterfaceWidget::getPageMarginBottom()
{
    return m_printPanel->printSettings()->bottomMargin;
}

double DataBaseWebInterfaceWidget::getPageMarginLeft()
{
    return m_printPanel->printSettings()->leftMargin;
}

double DataBaseWebInterfaceWidget::getPageMarginRight()
{
    return m_printPanel->printSettings()->rightMargin;
}

// The page draws itself on the given printer; neither a template nor the panel's settings are used
// here.
void DataBaseWebInterfaceWidget::printPreview(QPrinter* printer)
{
    m_webView->print(printer);
}

void DataBaseWebInterfaceWidget::printToPdf()
{
    const QString chosen = basicGui::prompts().saveFileName(
        this, tr("Export PDF"), QString(), QStringLiteral("*.pdf"));
    if (chosen.isEmpty())
        return;
    // The suffix is added after the dialog, since the chosen name may come without one. The file
    // is opened only after a successful write.
    const QString file = withPdfSuffix(chosen);
    QString reason;
    if (!m_webView->printToPdf(file, &reason)) {
        basicGui::prompts().message(this, basicGui::IPromptService::Icon::Warning, tr("Export PDF"),
            tr("The PDF file [%1] could not be written: %2").arg(file, reason), QMessageBox::Ok,
            QMessageBox::Ok);
        return;
    }
    m_project->openLink(file);
}

void DataBaseWebInterfaceWidget::savePicture()
{
    QList<QByteArray> formats = QImageWriter::supportedImageFormats();
    if (formats.contains("JPEG"))
        formats.append("JPG");
    QString filter;
    for (const QByteArray& format : formats) {
        // The format "png" gives the entry "PNG (*.png);;", where ";;" separates the filters of a
        // file dialog.
        const QString name = QString::fromLatin1(format);
        filter += name.toUpper() + QStringLiteral(" (*.") + name.toLower() + QStringLiteral(");;");
    }
    // The first save starts in the documents folder, later ones in the folder of the last picture.
    if (m_pictureFolder.isEmpty())
        m_pictureFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // This is the same text as the entry built above for "png", so that it names one of the
    // filters on offer.
    QString selected = QStringLiteral("PNG (*.png)");
    const QString file = basicGui::prompts().saveFileName(
        this, tr("Choose a filename to save picture"), m_pictureFolder, filter, &selected);
    if (file.isEmpty())
        return;
    m_webView->savePicture(file);
    m_pictureFolder = QFileInfo(file).absolutePath();
    m_project->openLink(file);
}

void DataBaseWebInterfaceWidget::showPrintTools()
{
    basicGui::placePopup(m_toolButtonPrintView, m_printPanel.get(), 2, QPoint(0, 0));
}

} // namespace velmarCoreGui
