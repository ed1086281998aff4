#include "activitieswidget.h"
#include "ui_activitieswidget.h"

#include "simulationconfigwidget.h"
#include "timelineexportwidget.h"

#include <basicGui/aviwriter.h>

#include <xqtgl/xqglwidget.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStackedWidget>
#include <QToolButton>

#include <algorithm>

namespace domainActivitiesGui {

namespace {

// The progress bar's value after `frame` of `total` frames; a run shorter than one step has
// no scale and leaves the bar where it is.
void showFrameProgress(TimelineExportWidget* page, int frame, int total, const QDateTime& date)
{
    TimelineExportWidgetForm* form = page->form();
    if (total > 0)
        form->progressBarExport->setValue(int(frame * 100.0 / total));
    form->labelMessage->setText(date.date().toString(Qt::ISODate));
}

} // namespace

void ActivitiesWidget::runAnimationExport(bool on)
{
    // A run is under way (a script switching the simulation on meanwhile): it goes on alone.
    if (!m_timelineExport || (on && m_exportRunning))
        return;
    TimelineExportWidgetForm* form = m_timelineExport->form();
    if (on) {
        m_ui->framePlayExport->setEnabled(false);
        m_ui->toolButtonConfig->setEnabled(false);
        if (m_simulationConfig)
            m_simulationConfig->setEnabled(false);
        form->progressBarExport->setValue(0);
        form->progressBarExport->show();
        form->stackedWidget->setCurrentIndex(1);
        QCoreApplication::processEvents();
    }

    if (m_timelineExport->exportTarget() == TimelineExportWidget::TargetAviFile)
        exportSimulationAvi(on);
    else
        exportSimulationFrames(on);

    m_ui->framePlayExport->setEnabled(true);
    m_ui->toolButtonConfig->setEnabled(true);
    if (m_simulationConfig)
        m_simulationConfig->setEnabled(true);
    form->progressBarExport->setValue(100);
    form->progressBarExport->hide();
    m_ui->toolButtonActivateSimulation->setChecked(false);
    form->stackedWidget->setCurrentIndex(0);
    QCoreApplication::processEvents();
}

bool ActivitiesWidget::beginExportRun(bool on)
{
    if (!on || !m_timelineExport) {
        // A run in progress sees the cleared flag before its next frame and ends the
        // simulation itself, once; without a run there is no simulation to end.
        m_exportRunning = false;
        return false;
    }
    m_exportRunning = true;
    m_simulationActive = true;
    return true;
}

void ActivitiesWidget::playExportFrames(
    bool withStart, const std::function<bool(int frame)>& writeFrame)
{
    prepareSimulation();
    const QDateTime start = m_timelineExport->exportStart(withStart);
    const QDateTime end = m_timelineExport->exportEnd();
    const qint64 step = m_timelineExport->stepSeconds();
    const int total = m_timelineExport->totalFrames(start, end);
    int frame = 0;
    for (QDateTime date = start; date < end; date = date.addSecs(step)) {
        QCoreApplication::processEvents();
        if (!m_exportRunning)
            break;
        setCurrentDate(date);
        if (!writeFrame(frame))
            break;
        ++frame;
        showFrameProgress(m_timelineExport, frame, total, date);
    }
}

void ActivitiesWidget::exportSimulationAvi(bool on)
{
    if (!beginExportRun(on))
        return;
    TimelineExportWidgetForm* form = m_timelineExport->form();

    // An existing video is never overwritten.
    const QString fileName
        = TimelineExportWidget::freeVideoFileName(form->lineEditExportFilename->text());
    form->lineEditExportFilename->setText(fileName);
    // The stream counts whole milliseconds: a faster rate still gives frames of one.
    const int framePeriod = std::max(1, 1000 / m_timelineExport->framesPerSecond());
    basic::AviWriter* writer = basic::AviWriter::open(fileName, framePeriod);

    playExportFrames(false, [this, writer](int frame) {
        // The writer takes the picture upright and stores its rows bottom-up itself.
        const QImage picture = m_glWidget
            ? m_glWidget->grabFrameBuffer(false).convertToFormat(QImage::Format_RGB32)
            : QImage();
        if (frame == 0
            && basic::AviWriter::chooseCompression(writer, picture, nullptr, true, nullptr) != 0)
            return false;
        return basic::AviWriter::addFrame(writer, picture) == 0;
    });
    basic::AviWriter::close(writer);
    endSimulation();
    // However the run ended, the simulation is over: a later date change must not colour the
    // model again.
    m_simulationActive = false;
    m_exportRunning = false;
}

void ActivitiesWidget::exportSimulationFrames(bool on)
{
    if (!beginExportRun(on))
        return;
    TimelineExportWidgetForm* form = m_timelineExport->form();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd-hhmmss"));

    const QString folderText = form->lineEditExportFilename->text();
    if (!folderText.isEmpty() && !QFileInfo(folderText).isDir() && QDir().mkdir(folderText))
        form->lineEditExportFilename->setText(QFileInfo(folderText).absoluteFilePath());
    const QString folder = form->lineEditExportFilename->text();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        m_simulationActive = false;
        m_exportRunning = false;
        return;
    }
    m_timelineExport->framesPerSecond();

    playExportFrames(true, [this, &folder, &stamp](int frame) {
        const QImage picture = m_glWidget ? m_glWidget->grabFrameBuffer(false) : QImage();
        // A frame that cannot be written (no picture, a full disk) ends the run: the frames
        // before it are whole.
        return picture.save(TimelineExportWidget::frameFileName(folder, stamp, frame), "PNG");
    });
    endSimulation();
    m_simulationActive = false;
    m_exportRunning = false;
}

} // namespace domainActivitiesGui
