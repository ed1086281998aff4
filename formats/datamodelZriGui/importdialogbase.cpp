#include "importdialogbase.h"

#include "importformbase.h"

#include <domainBim/factorygeometry.h>
#include <domainBim/importoptions.h>

#include <basicGui/coordinatefields.h>
#include <basicGui/helptransformationwidget.h>
#include <basicGui/promptservice.h>
#include <basicGui/widgethelpers.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>

#include <cmath>

namespace datamodelZriGui {

namespace {

constexpr int AcceptDelayMs = 3000;

} // namespace

ImportDialogBase::ImportDialogBase(domainBim::FactoryGeometry* factory, const QString& fileName,
    const QString& title, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_locale(basicGui::coordinateLocale())
    , m_factory(factory)
    , m_fileName(fileName)
    , m_title(title)
{
}

ImportDialogBase::ImportDialogBase(domainBim::ImportOptions* options, const QString& fileName,
    const QString& title, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_locale(basicGui::coordinateLocale())
    , m_options(options)
    , m_fileName(fileName)
    , m_title(title)
{
}

ImportDialogBase::~ImportDialogBase()
{
    // A dialog destroyed while shown hides in QDialog's destructor, and a number field losing
    // the focus then finishes its editing: no slot of the half-destroyed dialog may run.
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
}

void ImportDialogBase::setUpForm(ImportFormBase* form)
{
    m_form = form;
    // The number fields and the angle show and read numbers in the user's own form.
    setLocale(m_locale);
    m_helpPopup = new basicGui::HelpTransformationWidget(this, Qt::Popup);

    m_form->labelFileName->installEventFilter(this);
    m_form->textBrowserLog->installEventFilter(this);
    m_form->textBrowserLog->viewport()->installEventFilter(this);
    m_form->textBrowserLog->verticalScrollBar()->installEventFilter(this);
    m_form->labelProgressLine->hide();
    showFileName();
    connect(m_form->pushButtonOpen, &QPushButton::clicked, this, &ImportDialogBase::open);
    connect(m_form->pushButtonCancel, &QPushButton::clicked, this, &ImportDialogBase::cancel,
        Qt::DirectConnection);
    if (hasNamespaceGroup()) {
        m_form->lineEditNamespace->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("^[^\\*:\"\\s]+")), m_form->lineEditNamespace));
        connect(m_form->checkBoxNamespaceFromFilename, &QCheckBox::clicked, this,
            &ImportDialogBase::onFilenameAsNamespaceClicked);
        connect(m_form->checkBoxNamespace, &QCheckBox::clicked, this,
            &ImportDialogBase::onUserDefinedNamespaceClicked);
    }
    for (QLineEdit* edit : {m_form->lineEditDX, m_form->lineEditDY, m_form->lineEditDZ,
             m_form->lineEditRotX, m_form->lineEditRotY})
        connect(edit, &QLineEdit::editingFinished, this, &ImportDialogBase::updateOptions);
    connect(m_form->toolButtonToggleTranslationMode, &QToolButton::clicked, this,
        &ImportDialogBase::toggleTranslationMode);
    connect(m_form->toolButtonHelpTransformation, &QToolButton::clicked, this,
        &ImportDialogBase::showHelpTransformation);
}

domainBim::ImportOptions& ImportDialogBase::options() const
{
    return m_factory ? m_factory->options : *m_options;
}

bool ImportDialogBase::hasNamespaceGroup() const
{
    return m_form->lineEditNamespace != nullptr;
}

void ImportDialogBase::discardModel()
{
    if (m_factory)
        m_factory->deleteModel();
}

void ImportDialogBase::importAtOnce()
{
    setModal(true);
    m_form->pushButtonOpen->setEnabled(false);
    show();
    runImport();
}

// Progress ------------------------------------------------------------------------------------

void ImportDialogBase::clear()
{
}

void ImportDialogBase::setProgress(double fraction)
{
    m_form->progressBar->setValue(int(fraction * 100.0));
    QCoreApplication::processEvents();
}

void ImportDialogBase::message(const QString& text)
{
    appendLog(text.toHtmlEscaped());
    QCoreApplication::processEvents();
}

void ImportDialogBase::error(const QString& text)
{
    appendLog(QStringLiteral("<font color=\"#f00\">%1</font>").arg(text.toHtmlEscaped()));
    QCoreApplication::processEvents();
}

void ImportDialogBase::status(const QString& text)
{
    m_form->labelProgressLine->setText(text);
    QCoreApplication::processEvents();
}

void ImportDialogBase::setPrefix(const QString&)
{
}

QString ImportDialogBase::prefix() const
{
    return QString();
}

bool ImportDialogBase::isCanceled() const
{
    return m_abortRequested;
}

void ImportDialogBase::setBusy(bool)
{
}

void ImportDialogBase::appendLog(const QString& html)
{
    // One paragraph per line; the span keeps an escaped line from being taken as plain text.
    m_form->textBrowserLog->append(QStringLiteral("<span>%1</span>").arg(html));
}

// Import --------------------------------------------------------------------------------------

void ImportDialogBase::runImport()
{
    m_importRunning = true;
    m_userInteracted = false;
    showLog();
    m_result.reset();
    importFile(m_result);
    m_importRunning = false;
}

void ImportDialogBase::open()
{
    m_form->pushButtonOpen->setEnabled(false);
    updateOptions();
    beforeImport();
    runImport();
    if (m_abortRequested) {
        basicGui::information(this, m_title, tr("Import aborted by user."));
        discardModel();
        reject();
        return;
    }
    if (m_result.code > 0)
        m_form->pushButtonCancel->setText(tr("Close"));
    if (closesAtOnce())
        accept();
    else
        QTimer::singleShot(AcceptDelayMs, this, &ImportDialogBase::acceptIfNoInteraction);
}

bool ImportDialogBase::closesAtOnce() const
{
    return options().applyToAll
        || (!m_userInteracted && (m_result.code > 0 || closesAfterFailure()));
}

void ImportDialogBase::acceptIfNoInteraction()
{
    if (!m_userInteracted)
        accept();
    else
        m_userInteracted = false;
}

void ImportDialogBase::reject()
{
    if (m_importRunning) {
        m_form->pushButtonCancel->click();
        return;
    }
    QDialog::reject();
}

void ImportDialogBase::cancel()
{
    if (m_importRunning) {
        if (!m_abortRequested)
            error(tr("Abort request by user, please wait ..."));
        m_abortRequested = true;
        return;
    }
    closeWithResult();
}

void ImportDialogBase::closeWithResult()
{
    if (m_result.code >= 1)
        accept();
    else
        reject();
}

bool ImportDialogBase::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Resize:
        showFileName();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        if (watched == m_form->textBrowserLog || watched == m_form->textBrowserLog->viewport()
            || watched == m_form->textBrowserLog->verticalScrollBar())
            m_userInteracted = true;
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void ImportDialogBase::showFileName()
{
    basicGui::setElidedText(
        m_form->labelFileName, QDir::toNativeSeparators(m_fileName), Qt::ElideLeft, true);
}

// Options -------------------------------------------------------------------------------------

QString ImportDialogBase::namespaceFromFileName() const
{
    return QFileInfo(m_fileName).completeBaseName().replace(QLatin1Char(' '), QLatin1Char('_'));
}

void ImportDialogBase::initFromOptions()
{
    const domainBim::ImportOptions& current = options();
    m_form->checkBoxApplyToAll->setChecked(current.applyToAll != 0);
    if (hasNamespaceGroup())
        showNamespace(current);
    updateTransformationFields(tr("Move by dX/dY/dZ"));
}

void ImportDialogBase::showNamespace(const domainBim::ImportOptions& current)
{
    if (current.namespaceFromFileName) {
        m_form->lineEditNamespace->setText(namespaceFromFileName());
        m_form->lineEditNamespace->setEnabled(false);
        m_form->checkBoxNamespaceFromFilename->setChecked(true);
        m_form->checkBoxNamespace->setChecked(false);
    } else if (!current.nameSpace.isEmpty()) {
        m_form->lineEditNamespace->setText(current.nameSpace);
        m_form->lineEditNamespace->setEnabled(true);
        m_form->checkBoxNamespace->setChecked(true);
        m_form->checkBoxNamespaceFromFilename->setChecked(false);
    }
}

void ImportDialogBase::updateTransformationFields(const QString& moveByLabel)
{
    const domainBim::ImportOptions& current = options();
    const auto show = [this](QLineEdit* edit, double value) { edit->setText(numberText(value)); };
    // Adding to 0.0 keeps a zero offset from showing as -0.
    const double sign = m_translationToOrigin ? 1.0 : -1.0;
    show(m_form->lineEditDX, 0.0 + sign * current.offset.x);
    show(m_form->lineEditDY, 0.0 + sign * current.offset.y);
    show(m_form->lineEditDZ, 0.0 + sign * current.offset.z);
    if (m_translationToOrigin) {
        m_form->labelMoveRefPoint->setText(tr("(X/Y/Z) to Origin"));
        m_form->lineEditDX->setToolTip(tr("Reference Point X-Coordinate"));
        m_form->lineEditDY->setToolTip(tr("Reference Point Y-Coordinate"));
        m_form->lineEditDZ->setToolTip(tr("Reference Point Z-Coordinate"));
        m_helpPopup->setPage(0);
    } else {
        m_form->labelMoveRefPoint->setText(moveByLabel);
        m_form->lineEditDX->setToolTip(tr("Translation dX"));
        m_form->lineEditDY->setToolTip(tr("Translation dY"));
        m_form->lineEditDZ->setToolTip(tr("Translation dZ"));
        m_helpPopup->setPage(1);
    }
    show(m_form->lineEditRotX, current.rotationPoint.x);
    show(m_form->lineEditRotY, current.rotationPoint.y);
    m_form->doubleSpinBoxRotation->setValue(current.rotationAngle);
}

void ImportDialogBase::updateOptions()
{
    domainBim::ImportOptions& current = options();
    current.applyToAll = m_form->checkBoxApplyToAll->isChecked() ? 1 : 0;

    const auto read = [this](const QLineEdit* edit) { return readNumber(edit); };
    const double sign = m_translationToOrigin ? 1.0 : -1.0;
    current.offset = geometry3D::Point(0.0 + sign * read(m_form->lineEditDX),
        0.0 + sign * read(m_form->lineEditDY), 0.0 + sign * read(m_form->lineEditDZ));
    current.rotationPoint
        = geometry3D::Point(read(m_form->lineEditRotX), read(m_form->lineEditRotY), 0.0);
    current.setRotationAngle(m_form->doubleSpinBoxRotation->value());
    updateTransformationFields(tr("Move by dX/dY/dZ"));

    readObjectFlags(current);
    if (!hasNamespaceGroup())
        return;

    current.namespaceFromFileName = m_form->checkBoxNamespaceFromFilename->isChecked();
    if (m_form->checkBoxNamespace->isChecked()) {
        m_form->lineEditNamespace->setEnabled(true);
        current.nameSpace = m_form->lineEditNamespace->text();
    } else {
        m_form->lineEditNamespace->setEnabled(false);
        current.nameSpace = current.namespaceFromFileName ? namespaceFromFileName() : QString();
    }
}

double ImportDialogBase::readNumber(const QLineEdit* edit) const
{
    return basicGui::coordinateValue(m_locale, edit->text());
}

QString ImportDialogBase::numberText(double value) const
{
    return basicGui::coordinateText(m_locale, value);
}

void ImportDialogBase::toggleTranslationMode()
{
    m_translationToOrigin = !m_translationToOrigin;
    updateTransformationFields(tr("Move by dX/dY/dZ"));
}

void ImportDialogBase::showHelpTransformation()
{
    m_helpPopup->move(m_form->toolButtonHelpTransformation->mapToGlobal(QPoint(-20, 10)));
    m_helpPopup->show();
}

void ImportDialogBase::onFilenameAsNamespaceClicked()
{
    if (m_form->checkBoxNamespaceFromFilename->isChecked()) {
        m_form->lineEditNamespace->setEnabled(false);
        m_form->checkBoxNamespace->setChecked(false);
    }
    updateOptions();
}

void ImportDialogBase::onUserDefinedNamespaceClicked()
{
    if (m_form->checkBoxNamespace->isChecked())
        m_form->checkBoxNamespaceFromFilename->setChecked(false);
    updateOptions();
}

// Launcher ------------------------------------------------------------------------------------

int runImportDialog(ImportDialogBase& dialog, bool applyToAll, basic::ErrorCode& result)
{
    dialog.setWindowFlags(dialog.windowFlags() & ~Qt::WindowContextHelpButtonHint);
    int answer = 1;
    if (applyToAll)
        dialog.importAtOnce();
    else
        answer = basicGui::prompts().runDialog(&dialog);
    result = dialog.importResult();
    return answer;
}

int runBatchImportDialog(ImportDialogBase& dialog, bool applyToAll, int& status)
{
    basic::ErrorCode result;
    const int answer = runImportDialog(dialog, applyToAll, result);
    status = result.code;
    if (applyToAll && (status <= 0 || dialog.isCanceled()))
        return 0;
    return answer;
}

} // namespace datamodelZriGui
