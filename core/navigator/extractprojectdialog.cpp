/*
 * Builds the dialog in code and runs one extraction for each archive it is given.
 * setProjectArchive must come first, as it fills in the paths and restores the ready state. OK
 * starts extractProject, which locks the controls, lets the navigator unpack and open the project
 * with the dialog as its progress sink, and records the outcome. The two flags for started and
 * succeeded then decide how closing ends the dialog.
 */
#include "extractprojectdialog.h"

#include "navigatorproject.h"

#include <basicGui/promptservice.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTextBrowser>

namespace velmarCoreGui {

namespace {

// Looks texts up in the context "ExtractProjectDialog", whereas tr() in this class uses the name
// with its namespace. A text moved from one to the other needs its translation in the other
// context.
QString formText(const char* text)
{
    return QCoreApplication::translate("ExtractProjectDialog", text);
}

} // namespace

ExtractProjectDialog::ExtractProjectDialog(
    velmarCore::NavigatorProject* navigator, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_navigator(navigator)
{
    setObjectName(QStringLiteral("ExtractProjectDialog"));
    setWindowTitle(formText("Extract Project"));
    resize(678, 508);
    auto* grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("frameHeader"));
    header->setFixedHeight(48);
    // The rule finds the frame by its object name, so the two must change together. A QLabel is a
    // QFrame too; the name keeps the frame's border off the labels.
    header->setStyleSheet(QStringLiteral("QFrame#frameHeader { background: white; border: 1px "
                                         "solid #cccccc; } QLabel { background: none; border: "
                                         "none; }"));
    auto* headerLayout = new QHBoxLayout(header);
    auto* icon = new QLabel(header);
    icon->setObjectName(QStringLiteral("labelIcon"));
    icon->setMaximumSize(32, 32);
    icon->setScaledContents(true);
    icon->setPixmap(QPixmap(QStringLiteral(":/opensave/Resources/opensave/box_out_32x32.png")));
    auto* caption
        = new QLabel(QStringLiteral("<b>%1</b>").arg(formText("Extract Project")), header);
    caption->setObjectName(QStringLiteral("labelCaption"));
    headerLayout->addWidget(icon);
    headerLayout->addWidget(caption);
    headerLayout->addStretch();
    grid->addWidget(header, 0, 0);

    auto* settings = new QFrame(this);
    settings->setObjectName(QStringLiteral("frameOutputSettings"));
    auto* settingsLayout = new QGridLayout(settings);
    auto* project = new QLabel(formText("Project"), settings);
    project->setObjectName(QStringLiteral("labelPrj"));
    project->setFixedWidth(100);
    // The label's text is also the only place the archive path is kept: extractProject and
    // chooseOutputDirectory read it back from here.
    m_labelProjectArchive = new QLabel(QStringLiteral("TextLabel"), settings);
    m_labelProjectArchive->setObjectName(QStringLiteral("labelProjectArchive"));
    auto* output = new QLabel(formText("Output Directory"), settings);
    output->setObjectName(QStringLiteral("labelOut"));
    m_lineEditOutputDirectory = new QLineEdit(settings);
    m_lineEditOutputDirectory->setObjectName(QStringLiteral("lineEditOutputDirectory"));
    m_pushButtonChooseOutputDirectory = new QPushButton(QStringLiteral("..."), settings);
    m_pushButtonChooseOutputDirectory->setObjectName(
        QStringLiteral("pushButtonChooseOutputDirectory"));
    m_pushButtonChooseOutputDirectory->setMaximumWidth(24);
    settingsLayout->addWidget(project, 0, 0);
    settingsLayout->addWidget(m_labelProjectArchive, 0, 1, 1, 3);
    settingsLayout->addWidget(output, 1, 0);
    settingsLayout->addWidget(m_lineEditOutputDirectory, 1, 1, 1, 3);
    settingsLayout->addWidget(m_pushButtonChooseOutputDirectory, 1, 4);
    grid->addWidget(settings, 1, 0);

    m_textBrowser = new QTextBrowser(this);
    m_textBrowser->setObjectName(QStringLiteral("textBrowser"));
    m_textBrowser->setFrameShape(QFrame::NoFrame);
    grid->addWidget(m_textBrowser, 2, 0);

    auto* footer = new QFrame(this);
    footer->setObjectName(QStringLiteral("frameFooter"));
    footer->setStyleSheet(QStringLiteral("QFrame#frameFooter { background: #f3f3f3; }"));
    auto* footerLayout = new QHBoxLayout(footer);
    m_pushButtonOK = new QPushButton(formText("OK"), footer);
    m_pushButtonOK->setObjectName(QStringLiteral("pushButtonOK"));
    m_pushButtonOK->setDefault(true);
    m_pushButtonCancel = new QPushButton(formText("Cancel"), footer);
    m_pushButtonCancel->setObjectName(QStringLiteral("pushButtonCancel"));
    footerLayout->addStretch();
    footerLayout->addWidget(m_pushButtonOK);
    footerLayout->addWidget(m_pushButtonCancel);
    grid->addWidget(footer, 3, 0);

    connect(m_pushButtonCancel, &QPushButton::clicked, this, &ExtractProjectDialog::onCloseClicked);
    connect(m_pushButtonChooseOutputDirectory, &QPushButton::clicked, this,
        &ExtractProjectDialog::chooseOutputDirectory);
    // OK is connected to the extraction and not to accept(), so the dialog stays open afterwards
    // and the report can be read until the user closes it.
    connect(m_pushButtonOK, &QPushButton::clicked, this, &ExtractProjectDialog::extractProject);
}

void ExtractProjectDialog::setProjectArchive(const QString& archive)
{
    const QFileInfo info(archive);
    m_labelProjectArchive->setText(archive);
    // Only the last suffix is cut: "/data/site.v2.zip" proposes "/data/site.v2".
    m_lineEditOutputDirectory->setText(
        info.absolutePath() + QLatin1Char('/') + info.completeBaseName());
    m_pushButtonCancel->setText(formText("Cancel"));
    m_pushButtonCancel->setEnabled(true);
    // Clearing both flags makes the dialog usable again after an earlier extraction, whose result
    // would otherwise decide how this one closes.
    m_extractionStarted = false;
    m_extractionSucceeded = false;
    m_pushButtonOK->setEnabled(true);
    m_textBrowser->clear();
    m_lineEditOutputDirectory->setEnabled(true);
    m_pushButtonChooseOutputDirectory->setEnabled(true);
}

QString ExtractProjectDialog::outputDirectory() const
{
    return m_lineEditOutputDirectory->text();
}

void ExtractProjectDialog::accept()
{
    // extractProject leaves the flag unset when the output directory is empty. The second test
    // then fails and the dialog stays open with the request for a folder.
    if (!m_extractionStarted)
        extractProject();
    if (m_extractionStarted)
        finish();
}

void ExtractProjectDialog::finish()
{
    done(m_extractionSucceeded ? QDialog::Accepted : QDialog::Rejected);
}

void ExtractProjectDialog::chooseOutputDirectory()
{
    const QString folder = basicGui::prompts().existingDirectory(nullptr,
        tr("Choose Project Directory"), QFileInfo(m_labelProjectArchive->text()).absolutePath());
    // An empty answer means that the user cancelled the choice, so the folder already entered is
    // kept.
    if (!folder.isEmpty())
        m_lineEditOutputDirectory->setText(folder);
}

void ExtractProjectDialog::extractProject()
{
    const QString archive = m_labelProjectArchive->text();
    // A line of blanks counts as empty after trimming. The field itself is not changed, so
    // outputDirectory() still returns the text as typed.
    const QString folder = m_lineEditOutputDirectory->text().trimmed();
    // Without a folder the files would land wherever the program happens to run.
    if (folder.isEmpty()) {
        message(tr("Please choose an output directory."));
        return;
    }
    // The buttons are locked before the work starts because message() processes pending events
    // during it: a second click on OK would otherwise start another extraction inside the running
    // one.
    m_pushButtonOK->setEnabled(false);
    m_pushButtonCancel->setEnabled(false);
    m_pushButtonCancel->setText(formText("Close"));
    m_extractionStarted = true;
    m_lineEditOutputDirectory->setEnabled(false);
    m_pushButtonChooseOutputDirectory->setEnabled(false);
    m_navigator->uncompressAndOpen(archive, folder, this, model::OpenProjectOptions());
    // Read directly after the call, while the navigator's last archive result is still the one of
    // this extraction.
    m_extractionSucceeded = m_navigator->getLastArchiveResult().succeeded();
    raise();
    // Only this button, now labelled "Close", comes back. OK and the folder controls stay disabled
    // until setProjectArchive is called again.
    m_pushButtonCancel->setEnabled(true);
}

// The same button serves as Cancel before an extraction and as Close after it, so the flag decides
// between a plain rejection and the recorded outcome.
void ExtractProjectDialog::onCloseClicked()
{
    if (m_extractionStarted)
        finish();
    else
        reject();
}

// The dialog has no progress bar, so fractions are dropped and only text lines show how far the
// work is.
void ExtractProjectDialog::setProgress(double)
{
}

void ExtractProjectDialog::message(const QString& text)
{
    m_textBrowser->append(text);
    // The extraction holds up the event loop, so without this the new line would not be painted
    // until the work returned.
    QCoreApplication::processEvents();
}

void ExtractProjectDialog::status(const QString& text)
{
    message(text);
}

} // namespace velmarCoreGui
