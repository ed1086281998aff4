#include "xqglwidget.h"

#include <basic/wholefile.h>

#include <basicGui/promptservice.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>

namespace xqtgl {

namespace {

// The resolution of a printer in high-resolution mode writing PDF.
constexpr int pdfResolution = 1200;

// Writes the whole file or, on failure, leaves whatever was there before.
bool writeImage(const QImage& image, const QString& fileName, const QByteArray& format)
{
    basic::WholeFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, format);
    return writer.write(image) && file.commitWhole();
}

QByteArray suffixFormat(const QString& fileName)
{
    return QFileInfo(fileName).suffix().toLatin1();
}

// One entry per format the image writer knows, "PNG (*.png);;" and so on; with JPEG support
// the short JPG entry comes last.
QString screenshotFilter()
{
    QList<QByteArray> formats = QImageWriter::supportedImageFormats();
    const QByteArray jpg("jpg");
    if (formats.contains("jpeg")) {
        formats.removeAll(jpg);
        formats.append(jpg);
    }
    QString filter;
    for (const QByteArray& format : qAsConst(formats)) {
        const QString name = QString::fromLatin1(format);
        filter += name.toUpper() + QLatin1String(" (*.") + name.toLower() + QLatin1String(");;");
    }
    return filter;
}

} // namespace

QImage xQGLWidget::grabCurrentFrame()
{
    // Without a rendering context (a view never shown on a GL screen) there is no frame.
    if (!isValid())
        return QImage();
    return grabFrameBuffer(false);
}

QImage xQGLWidget::grabFreshFrame()
{
    repaint();
    QCoreApplication::processEvents();
    return grabCurrentFrame();
}

QRect xQGLWidget::screenshotPdfRect(const QSize& imageSize, int resolution)
{
    const double dotsPerCm = resolution / 2.54;
    const double width = 15.0 * dotsPerCm;
    const double height
        = imageSize.width() > 0 ? imageSize.height() * 15.0 / imageSize.width() * dotsPerCm : 0.0;
    return QRect(int(2.5 * dotsPerCm), int(5.0 * dotsPerCm), int(width), int(height));
}

void xQGLWidget::savePixmap()
{
    if (m_screenshotPath.isEmpty())
        m_screenshotPath = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString selectedFilter = QStringLiteral("PNG (*.png)");
    const QString fileName
        = basicGui::prompts().saveFileName(this, tr("Choose a filename to save screenshot"),
            m_screenshotPath, screenshotFilter(), &selectedFilter);
    if (fileName.isEmpty())
        return;
    m_screenshotPath = QFileInfo(fileName).absolutePath();

    const QImage image = grabFreshFrame();
    // A name without a suffix the image writer knows is saved as PNG with ".png" added.
    const QString pngName = fileName + QLatin1String(".png");
    if (writeImage(image, fileName, suffixFormat(fileName)) || writeImage(image, pngName, "PNG"))
        return;
    basicGui::warning(this, tr("Screenshot"),
        tr("The screenshot could not be saved as %1 nor as %2.")
            .arg(QDir::toNativeSeparators(fileName), QDir::toNativeSeparators(pngName)));
}

QString xQGLWidget::getViewAsBase64()
{
    const QPixmap pixmap = QPixmap::fromImage(grabFreshFrame());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pixmap.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

bool xQGLWidget::savePixmap(QString fileName)
{
    return writeImage(grabCurrentFrame(), fileName, suffixFormat(fileName));
}

void xQGLWidget::saveScreenshotAsPdf(QString fileName)
{
    writeScreenshotPdf(fileName);
}

bool xQGLWidget::writeScreenshotPdf(const QString& fileName)
{
    // A view without a frame (no size) prints nothing over an earlier file.
    const QImage image = grabCurrentFrame();
    if (image.isNull())
        return false;
    basic::WholeFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    {
        QPdfWriter pdf(&file);
        pdf.setResolution(pdfResolution);
        pdf.setPageMargins(QMarginsF());
        QPainter painter;
        if (!painter.begin(&pdf))
            return false;
        const QRect target = screenshotPdfRect(image.size(), pdf.resolution());
        painter.drawImage(target, image);
        QPen outline(QColor(220, 220, 220));
        outline.setCosmetic(true);
        painter.setPen(outline);
        painter.drawRect(target);
    }
    return file.commitWhole();
}

void xQGLWidget::copyToClippboard()
{
    // A view without a frame leaves what the clipboard holds.
    const QImage image = grabCurrentFrame();
    if (!image.isNull())
        QApplication::clipboard()->setImage(image, QClipboard::Clipboard);
}

QString xQGLWidget::getScreenshotLastPath() const
{
    return m_screenshotPath;
}

void xQGLWidget::setScreenshotLastPath(QString path)
{
    m_screenshotPath = path;
}

} // namespace xqtgl
