/*
 * Lays out the ortho-image import dialog and carries its values between widgets, options and world
 * file. The constructor builds the form, tries the world file and then fills the widgets, in that
 * order, because what is editable depends on whether the file was read. readObjectFlags goes the
 * other way and takes the widgets' values into the options and m_worldData. World data typed by
 * hand reach the import through the disk: beforeImport saves them as the image's world file, and
 * importFile leaves the reading to DataOrthoImage.
 */
#include "importorthoimagedialog.h"

#include <datamodelOrthoImage/dataorthoimage.h>
#include <datamodelOrthoImage/factory.h>

#include <basicGui/promptservice.h>

#include <basic/wholefile.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTextBrowser>
#include <QTextStream>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace datamodelOrthoImageGui {

namespace {

using datamodelZriGui::named;

QLineEdit* createField(QWidget* parent, const char* name, const QString& toolTip)
{
    auto* edit = named(new QLineEdit(parent), name);
    edit->setToolTip(toolTip);
    return edit;
}

// Looks the text up in the translation context of the reader class, so the image messages here
// share that context's translations.
QString trImage(const char* text)
{
    return QCoreApplication::translate("DataOrthoImage", text);
}

// Formats without a case of their own, among them Format_Invalid for an image that cannot be
// identified, are shown as "...".
QString pixelFormatName(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGB32:
        return QStringLiteral("RGB32");
    case QImage::Format_ARGB32:
        return QStringLiteral("ARGB32");
    case QImage::Format_ARGB32_Premultiplied:
        return QStringLiteral("ARGB32_Premultiplied");
    case QImage::Format_RGB16:
        return QStringLiteral("RGB16");
    case QImage::Format_ARGB8565_Premultiplied:
        return QStringLiteral("ARGB8565_Premultiplied");
    case QImage::Format_ARGB6666_Premultiplied:
        return QStringLiteral("ARGB6666_Premultiplied");
    case QImage::Format_ARGB8555_Premultiplied:
        return QStringLiteral("ARGB8555_Premultiplied");
    case QImage::Format_ARGB4444_Premultiplied:
        return QStringLiteral("ARGB4444_Premultiplied");
    default:
        return QStringLiteral("...");
    }
}

} // namespace

void ImportOrthoImageForm::setupUi(QDialog* dialog)
{
    dialog->setWindowTitle(tr("Import Ortho-Image file"));
    dialog->resize(749, 801);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(createHeader(dialog, tr("Import Ortho-Image file ...")));
    // createHeader must have put a QLabel named "labelTitle" below the dialog, as the result of
    // findChild is used directly.
    dialog->findChild<QLabel*>(QStringLiteral("labelTitle"))
        ->setObjectName(QStringLiteral("labelHeader"));

    auto* body = new QVBoxLayout;
    body->setContentsMargins(9, 0, 9, 0);
    auto* settings = named(new QFrame(dialog), "frameSettings");
    auto* settingsColumn = new QVBoxLayout(settings);

    auto* world = new QGridLayout;
    world->addWidget(new QLabel(tr("World File Data:"), settings), 0, 0, 1, 3);
    lineEditRefX = createField(settings, "lineEditRefX", tr("x-Coordinate"));
    lineEditRefY = createField(settings, "lineEditRefY", tr("y-Coordinate"));
    lineEditScaleX = createField(settings, "lineEditScaleX", tr("Scale X"));
    lineEditScaleY = createField(settings, "lineEditScaleY", tr("Scale Y"));
    lineEditShearX = createField(settings, "lineEditShearX", tr("Shear XY"));
    lineEditShearY = createField(settings, "lineEditShearY", tr("Shear YX"));
    world->addWidget(new QLabel(tr("Reference Point [m]"), settings), 1, 0);
    world->addWidget(lineEditRefX, 1, 1);
    world->addWidget(lineEditRefY, 1, 2);
    world->addWidget(new QLabel(tr("Scale [m/pixel]"), settings), 2, 0);
    world->addWidget(lineEditScaleX, 2, 1);
    world->addWidget(lineEditScaleY, 2, 2);
    world->addWidget(new QLabel(tr("Shear [m/pixel]"), settings), 3, 0);
    world->addWidget(lineEditShearX, 3, 1);
    world->addWidget(lineEditShearY, 3, 2);
    labelPreview = named(new QLabel(tr("No preview<br>available"), settings), "labelPreview");
    labelPreview->setAlignment(Qt::AlignCenter);
    labelPreview->setMinimumSize(80, 80);
    world->addWidget(labelPreview, 1, 3, 3, 1);
    settingsColumn->addLayout(world);

    auto* image = new QGridLayout;
    image->addWidget(new QLabel(tr("Image Manipulation:"), settings), 0, 0, 1, 3);
    lineEditWidth = createField(settings, "lineEditWidth", tr("Width"));
    lineEditHeight = createField(settings, "lineEditHeight", tr("Height"));
    // Both fields are for display: their numbers come from the image and the slider, and
    // readObjectFlags does not read them.
    lineEditWidth->setEnabled(false);
    lineEditHeight->setEnabled(false);
    image->addWidget(new QLabel(tr("Width/Height [Pixel]"), settings), 1, 0);
    image->addWidget(lineEditWidth, 1, 1);
    image->addWidget(lineEditHeight, 1, 2);
    horizontalSliderResolution
        = named(new QSlider(Qt::Horizontal, settings), "horizontalSliderResolution");
    // The lower end is 1, not 0, because onResolutionChanged divides by the percentage.
    horizontalSliderResolution->setRange(1, 100);
    horizontalSliderResolution->setTickInterval(10);
    horizontalSliderResolution->setTickPosition(QSlider::TicksBelow);
    labelPercent = named(new QLabel(QStringLiteral("100 %"), settings), "labelPercent");
    image->addWidget(new QLabel(tr("Change Resolution"), settings), 2, 0);
    image->addWidget(horizontalSliderResolution, 2, 1);
    image->addWidget(labelPercent, 2, 2);
    checkBoxSetTransparency = datamodelZriGui::createCheckBox(settings, "checkBoxSetTransparency",
        tr("Set transparent Color"),
        tr("Set transparent color. If source format does not support transparency, image format "
           "will be converted to ARGB32."));
    auto* colourFrame = named(new QFrame(settings), "frameTransparentColor");
    auto* colourRow = new QHBoxLayout(colourFrame);
    colourRow->setContentsMargins(0, 0, 0, 0);
    pushButtonChooseTransparentColor = named(
        new QPushButton(QStringLiteral("..."), colourFrame), "pushButtonChooseTransparentColor");
    pushButtonChooseTransparentColor->setToolTip(tr("Choose tansparent color"));
    // Push buttons in a QDialog are auto-default, so without this Enter in a line edit could open
    // the colour dialog.
    pushButtonChooseTransparentColor->setAutoDefault(false);
    colourRow->addWidget(pushButtonChooseTransparentColor);
    image->addWidget(checkBoxSetTransparency, 3, 0);
    image->addWidget(colourFrame, 3, 1);
    checkBoxFlipImage = datamodelZriGui::createCheckBox(settings, "checkBoxFlipImage",
        tr("Flip Image"), tr("Flip image if y-scale is not negative (default)"));
    checkBoxFlipImage->setChecked(true);
    image->addWidget(checkBoxFlipImage, 4, 0);
    settingsColumn->addLayout(image);

    QFrame* dotted = datamodelZriGui::createLine(settings);
    dotted->setStyleSheet(QStringLiteral("border-top: 1px dotted #999999;"));
    settingsColumn->addWidget(dotted);
    // Has to come before the next lines, which rename and relabel widgets of this shared group.
    addTransformationGroup(settings, settingsColumn);
    toolButtonToggleTranslationMode->setObjectName(QStringLiteral("toolButtonTranslationMode"));
    toolButtonToggleTranslationMode->setText(tr("Move dX/dY/dZ"));
    doubleSpinBoxRotation->setSuffix(QString());
    body->addWidget(settings);

    createLogWidgets(dialog);
    progressBar->hide();
    body->addWidget(textBrowserLog, 1);
    body->addWidget(labelProgressLine);
    body->addWidget(progressBar);
    column->addLayout(body, 1);
    column->addWidget(createButtonRow(dialog, tr("Apply to all")));
}

ImportOrthoImageDialog::ImportOrthoImageDialog(
    datamodelOrthoImage::Factory* factory, const QString& fileName)
    : ImportDialogBase(factory, fileName, tr("Import Ortho-Image"), nullptr, {})
    , m_factory(factory)
{
    m_ui.setupUi(this);
    setUpForm(&m_ui);
    for (QLineEdit* edit : {m_ui.lineEditRefX, m_ui.lineEditRefY, m_ui.lineEditScaleX,
             m_ui.lineEditScaleY, m_ui.lineEditShearX, m_ui.lineEditShearY})
        connect(edit, &QLineEdit::editingFinished, this, &ImportOrthoImageDialog::updateOptions);
    // sliderMoved, unlike valueChanged, is not emitted by setValue, so filling the slider in
    // initFromOptions does not rescale the fields shown.
    connect(m_ui.horizontalSliderResolution, &QSlider::sliderMoved, this,
        &ImportOrthoImageDialog::onResolutionChanged);
    connect(m_ui.pushButtonChooseTransparentColor, &QPushButton::clicked, this,
        &ImportOrthoImageDialog::onChooseTransparentColorClicked);
    // Needs the finished form, since it may set the flip box, and must precede initFromOptions,
    // which shows m_worldData and enables the fields by this result.
    m_worldFileLoaded = loadWorldFile();
    initFromOptions();
}

ImportOrthoImageDialog::~ImportOrthoImageDialog() = default;

bool ImportOrthoImageDialog::loadWorldFile()
{
    const QString worldFile = datamodelOrthoImage::DataOrthoImage::worldFileName(fileName());
    basic::ErrorCode code;
    datamodelOrthoImage::DataOrthoImage::readWorldFile(worldFile, m_worldDataRead, code);
    if (!code.succeeded()) {
        error(tr("Failed to load world file [%1].").arg(worldFile));
        error(code.message());
        return false;
    }
    // Copied after a successful read alone: when the read fails, m_worldData keeps its defaults
    // (scales 1 and -1, the rest 0) as the starting point for the user's input.
    m_worldData = m_worldDataRead;
    if (m_worldDataRead.scaleY > 0.0)
        m_ui.checkBoxFlipImage->setChecked(true);
    message(tr("World file [%1] loaded.").arg(worldFile));
    return true;
}

bool ImportOrthoImageDialog::saveWorldFile()
{
    const QString worldFile = datamodelOrthoImage::DataOrthoImage::worldFileName(fileName());
    const QString backup = worldFile + QStringLiteral(".bak");
    // QFile::copy does not overwrite, so an earlier backup has to go before the new one can be
    // made.
    QFile::remove(backup);
    // The old world file is only replaced once its copy is kept.
    if (QFile::exists(worldFile) && !QFile::copy(worldFile, backup)) {
        error(tr("The world file [%1] could not be backed up; it is kept.").arg(worldFile));
        return false;
    }
    basic::WholeFile file(worldFile);
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        QTextStream out(&file);
        // The order is that of the lines in a world file and must match readWorldFile. Values get
        // six decimals: 0.25 is written as 0.250000.
        for (double value : {m_worldData.scaleX, m_worldData.shearX, m_worldData.shearY,
                 m_worldData.scaleY, m_worldData.refX, m_worldData.refY})
            out << QString::number(value, 'f', 6) << '\n';
        // Empties the stream's own buffer into the file; text still held there would be missing
        // from the commit.
        out.flush();
        // A failed commit and a failed open both end at the error message below.
        if (file.commitWhole())
            return true;
    }
    error(tr("The world file [%1] could not be written: %2").arg(worldFile, file.errorString()));
    return false;
}

// Remembers the colour for readObjectFlags and paints the button with it. The label turns white on
// dark colours: black() is 255 less the largest of red, green and blue, so (64, 64, 64) gives 191
// and white text, while (200, 0, 0) gives 55 and black text.
void ImportOrthoImageDialog::setButtonColour(const QColor& colour)
{
    m_buttonColour = colour;
    const QColor text = colour.black() > 160 ? QColor(Qt::white) : QColor(Qt::black);
    m_ui.pushButtonChooseTransparentColor->setStyleSheet(
        QStringLiteral("background-color: %1; color: %2;").arg(colour.name(), text.name()));
}

void ImportOrthoImageDialog::initFromOptions()
{
    ImportDialogBase::initFromOptions();
    const domainBim::ImportOptions& current = options();
    // A positive scaleY, where y grows down the rows, checks the box whatever the options say;
    // with a negative one the options decide.
    m_ui.checkBoxFlipImage->setChecked(m_worldData.scaleY > 0.0 || current.flipImage);
    m_ui.horizontalSliderResolution->setValue(int(current.scale * 100.0));
    // Read back from the slider because setValue clamps to its range: a scale of 2.5 in the
    // options shows as 100 %.
    m_ui.labelPercent->setText(
        QStringLiteral("%1 %").arg(m_ui.horizontalSliderResolution->value()));
    // A transparent colour chosen for an earlier image of the batch stays chosen.
    m_ui.checkBoxSetTransparency->setChecked(current.transparencyColour.isValid());
    setButtonColour(
        current.transparencyColour.isValid() ? current.transparencyColour : QColor(Qt::white));
    // World data can be typed only when no file was loaded. The slider is enabled in the opposite
    // case, because moving it writes rescaled terms into these fields, and readObjectFlags would
    // carry them into the world file that beforeImport saves.
    for (QLineEdit* edit : {m_ui.lineEditRefX, m_ui.lineEditRefY, m_ui.lineEditScaleX,
             m_ui.lineEditScaleY, m_ui.lineEditShearX, m_ui.lineEditShearY})
        edit->setEnabled(!m_worldFileLoaded);
    m_ui.horizontalSliderResolution->setEnabled(m_worldFileLoaded);
    showWorldData();
    showImageInformation();
}

void ImportOrthoImageDialog::showWorldData()
{
    m_ui.lineEditRefX->setText(numberText(m_worldData.refX));
    m_ui.lineEditRefY->setText(numberText(m_worldData.refY));
    m_ui.lineEditScaleX->setText(numberText(m_worldData.scaleX));
    m_ui.lineEditShearX->setText(numberText(m_worldData.shearX));
    m_ui.lineEditScaleY->setText(numberText(m_worldData.scaleY));
    m_ui.lineEditShearY->setText(numberText(m_worldData.shearY));
}

void ImportOrthoImageDialog::showImageInformation()
{
    QImageReader reader(fileName());
    message(trImage("Format: %1").arg(QString::fromLatin1(reader.format())));
    message(trImage("Depth : %1").arg(pixelFormatName(reader.imageFormat())));
    if (reader.supportsOption(QImageIOHandler::Size)) {
        m_imageSize = reader.size();
        // Width and height are tested separately, and a side that is too long is merely reported:
        // 32767 is logged as a message, 32768 as an error, and the method goes on either way.
        for (const auto& line : {std::make_pair("Width : %1", m_imageSize.width()),
                 std::make_pair("Height: %1", m_imageSize.height())}) {
            const QString text = trImage(line.first).arg(line.second);
            if (line.second < 32768)
                message(text);
            else
                error(text + QLatin1Char(' ') + trImage("(exceeds 32767 pixel!)"));
        }
    } else {
        message(trImage("Option 'Size' is not supported by image format!"));
    }
    QImageReader previewReader(fileName());
    // Set before read so that a format handler able to scale while decoding need not produce the
    // full image. The aspect ratio is not kept: a 4000 by 1000 image is squeezed into the square.
    previewReader.setScaledSize(QSize(80, 80));
    const QImage preview = previewReader.read();
    if (!preview.isNull())
        m_ui.labelPreview->setPixmap(QPixmap::fromImage(preview));
    m_ui.lineEditWidth->setText(QString::number(m_imageSize.width()));
    m_ui.lineEditHeight->setText(QString::number(m_imageSize.height()));
}

// The counterpart of initFromOptions: slider position 50 becomes a scale of 0.5. Besides the
// options passed in it also updates m_worldData from the fields.
void ImportOrthoImageDialog::readObjectFlags(domainBim::ImportOptions& current)
{
    current.flipImage = m_ui.checkBoxFlipImage->isChecked();
    current.scale = m_ui.horizontalSliderResolution->value() / 100.0;
    // An invalid colour stands for no transparency, and initFromOptions tests for it. The button
    // keeps its colour, so checking the box again brings the same one back.
    current.transparencyColour
        = m_ui.checkBoxSetTransparency->isChecked() ? m_buttonColour : QColor();
    m_worldData.refX = readNumber(m_ui.lineEditRefX);
    m_worldData.refY = readNumber(m_ui.lineEditRefY);
    m_worldData.scaleX = readNumber(m_ui.lineEditScaleX);
    m_worldData.shearX = readNumber(m_ui.lineEditShearX);
    m_worldData.scaleY = readNumber(m_ui.lineEditScaleY);
    m_worldData.shearY = readNumber(m_ui.lineEditShearY);
    // Writes the parsed numbers back, so the user sees what was understood from the text.
    showWorldData();
}

// Fewer pixels cover the same ground, so each one grows: at 50 % a scaleX of 0.2 shows as 0.4, and
// a width of 4001 as 2000, since the integer division drops the half. The terms are computed from
// m_worldData, which stays unchanged here, so successive moves do not add up. The reference point
// does not depend on the resolution.
void ImportOrthoImageDialog::onResolutionChanged(int percent)
{
    m_ui.labelPercent->setText(QStringLiteral("%1 %").arg(percent));
    const double factor = 100.0 / percent;
    m_ui.lineEditScaleX->setText(numberText(m_worldData.scaleX * factor));
    m_ui.lineEditShearX->setText(numberText(m_worldData.shearX * factor));
    m_ui.lineEditScaleY->setText(numberText(m_worldData.scaleY * factor));
    m_ui.lineEditShearY->setText(numberText(m_worldData.shearY * factor));
    m_ui.lineEditWidth->setText(QString::number(percent * m_imageSize.width() / 100));
    m_ui.lineEditHeight->setText(QString::number(percent * m_imageSize.height() / 100));
}

void ImportOrthoImageDialog::onChooseTransparentColorClicked()
{
    QColorDialog dialog(options().transparencyColour, this);
    if (basicGui::prompts().runDialog(&dialog) != QDialog::Accepted)
        return;
    const QColor colour = dialog.selectedColor();
    if (!colour.isValid())
        return;
    setButtonColour(colour);
    // Stored at once, but readObjectFlags sets this option anew from the check box and clears it
    // when the box is unchecked.
    options().transparencyColour = colour;
}

// The reader takes world data from the file beside the image, so typed values must be on disk
// before it runs. A loaded file is left untouched and gets no backup. If saving fails,
// saveWorldFile has already logged the reason.
void ImportOrthoImageDialog::beforeImport()
{
    if (m_worldFileLoaded)
        return;
    if (saveWorldFile())
        message(tr("World-File saved."));
}

void ImportOrthoImageDialog::importFile(basic::ErrorCode& result)
{
    datamodelOrthoImage::DataOrthoImage reader;
    // The reader lasts for this call alone; the model it builds stays in m_factory.
    reader.importFile(fileName(), m_factory, result, this);
}

int execImportDialog(
    datamodelOrthoImage::Factory* factory, const QString& fileName, basic::ErrorCode& code)
{
    // Constructed even when apply to all is set, so the world file is read and the form filled for
    // each image of a batch.
    ImportOrthoImageDialog dialog(factory, fileName);
    return datamodelZriGui::runImportDialog(dialog, factory->options.applyToAll != 0, code);
}

} // namespace datamodelOrthoImageGui
