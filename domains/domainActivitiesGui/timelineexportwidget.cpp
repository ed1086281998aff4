/*
 * Lets the user choose the time range, step, frame rate and target of an animation export, and
 * derives from them the values such a run needs: start, end, seconds per step, number of frames
 * and file names. The form class creates the controls in code; the widget connects them so that a
 * change of dates, step or rate recalculates the shown duration, and a change of target adapts the
 * path. The folder last chosen is shared by all widgets of the process. The frame size shown
 * follows the view given to setGLWidget.
 */
#include "timelineexportwidget.h"

#include <basicGui/promptservice.h>

#include <basic/displaydates.h>
#include <basic/singletons.h>

#include <xqtgl/xqglwidget.h>

#include <basic/filenumbers.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QToolButton>

namespace domainActivitiesGui {

namespace {

// Used both by framesPerSecond and by calcDuration; they have to share it so that the duration
// shown fits the rate that replaces an unusable entry.
constexpr int defaultFramesPerSecond = 25;

// A static inside a function is created on first use, so the folder exists whenever it is asked
// for, whatever the order in which other static objects are set up.
QString& rememberedFolderStore()
{
    static QString folder;
    return folder;
}

// Constructed during static initialisation; it only passes on the address of the function and does
// not touch the folder yet.
const basic::SingletonResetRegistrar rememberedFolderReset(
    &TimelineExportWidget::resetRememberedFolder);

} // namespace

// Creates the controls first and sets their texts last. Each control belongs to its parent widget,
// so nothing has to be deleted one by one.
void TimelineExportWidgetForm::setupUi(QWidget* widget)
{
    // A name given by the caller before the setup is kept.
    if (widget->objectName().isEmpty())
        widget->setObjectName(QStringLiteral("TimelineExportWidget"));
    widget->resize(639, 71);

    gridLayout_2 = new QGridLayout(widget);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_2->setSpacing(0);
    gridLayout_2->setContentsMargins(2, 2, 2, 2);

    frameMain = new QFrame(widget);
    frameMain->setObjectName(QStringLiteral("frameMain"));
    frameMain->setStyleSheet(QStringLiteral(
        "\n\nQLabel\n{\nbackground: none;\nborder: none;\n}\n\nQFrame\n{\n\tbackground: none;\n}"));
    gridLayout = new QGridLayout(frameMain);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(2);
    gridLayout->setContentsMargins(2, 2, 2, 2);

    frameTimeSpan = new QFrame(frameMain);
    frameTimeSpan->setObjectName(QStringLiteral("frameTimeSpan"));
    frameTimeSpan->setMinimumHeight(28);
    horizontalLayout = new QHBoxLayout(frameTimeSpan);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(6);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);

    labelStart = new QLabel(frameTimeSpan);
    labelStart->setObjectName(QStringLiteral("labelStart"));
    horizontalLayout->addWidget(labelStart);
    dateTimeEditStart = new QDateTimeEdit(frameTimeSpan);
    dateTimeEditStart->setObjectName(QStringLiteral("dateTimeEditStart"));
    dateTimeEditStart->setDisplayFormat(basic::displayDateFormat());
    dateTimeEditStart->setCalendarPopup(true);
    horizontalLayout->addWidget(dateTimeEditStart);
    labelFinish = new QLabel(frameTimeSpan);
    labelFinish->setObjectName(QStringLiteral("labelFinish"));
    horizontalLayout->addWidget(labelFinish);
    dateTimeEditEnd = new QDateTimeEdit(frameTimeSpan);
    dateTimeEditEnd->setObjectName(QStringLiteral("dateTimeEditEnd"));
    dateTimeEditEnd->setDisplayFormat(basic::displayDateFormat());
    dateTimeEditEnd->setCalendarPopup(true);
    horizontalLayout->addWidget(dateTimeEditEnd);

    lineToolBar_3 = new QFrame(frameTimeSpan);
    lineToolBar_3->setObjectName(QStringLiteral("lineToolBar_3"));
    lineToolBar_3->setFrameShape(QFrame::VLine);
    lineToolBar_3->setMinimumWidth(10);
    lineToolBar_3->setMaximumHeight(16);
    lineToolBar_3->setStyleSheet(
        QStringLiteral("QFrame\n{\nborder: none;\nborder-left: 1px dotted "
                       "#aaaaaa;\nbackground: none;\nmargin-left: 5px;\n}"));
    horizontalLayout->addWidget(lineToolBar_3);

    labelFps = new QLabel(frameTimeSpan);
    labelFps->setObjectName(QStringLiteral("labelFps"));
    labelFps->setStyleSheet(QStringLiteral("QLabel\n{\n\tborder: none;\n\tbackground: none;\n}"));
    horizontalLayout->addWidget(labelFps);
    lineEditExportFps = new QLineEdit(frameTimeSpan);
    lineEditExportFps->setObjectName(QStringLiteral("lineEditExportFps"));
    lineEditExportFps->setMaximumWidth(40);
    horizontalLayout->addWidget(lineEditExportFps);
    doubleSpinBoxStepSize = new QDoubleSpinBox(frameTimeSpan);
    doubleSpinBoxStepSize->setObjectName(QStringLiteral("doubleSpinBoxStepSize"));
    doubleSpinBoxStepSize->setDecimals(1);
    // The minimum keeps the step above zero, which totalFrames and calcDuration rely on when they
    // divide by it. One step is a number of days, so 0.1 stands for 2.4 hours.
    doubleSpinBoxStepSize->setMinimum(0.1);
    doubleSpinBoxStepSize->setMaximum(1000);
    doubleSpinBoxStepSize->setSingleStep(0.5);
    doubleSpinBoxStepSize->setValue(1);
    horizontalLayout->addWidget(doubleSpinBoxStepSize);
    lineEditDuration = new QLineEdit(frameTimeSpan);
    lineEditDuration->setObjectName(QStringLiteral("lineEditDuration"));
    // Disabled because calcDuration writes the value; it is not an input.
    lineEditDuration->setEnabled(false);
    lineEditDuration->setMaximumWidth(40);
    horizontalLayout->addWidget(lineEditDuration);
    labelSeconds = new QLabel(frameTimeSpan);
    labelSeconds->setObjectName(QStringLiteral("labelSeconds"));
    horizontalLayout->addWidget(labelSeconds);
    horizontalLayout->addItem(
        new QSpacerItem(71, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    labelFrameSize = new QLabel(frameTimeSpan);
    labelFrameSize->setObjectName(QStringLiteral("labelFrameSize"));
    horizontalLayout->addWidget(labelFrameSize);
    gridLayout->addWidget(frameTimeSpan, 0, 0);

    stackedWidget = new QStackedWidget(frameMain);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    // The pages are created without a parent; stackedWidget takes them over when they are added.
    pageFileName = new QWidget();
    pageFileName->setObjectName(QStringLiteral("pageFileName"));
    horizontalLayout_2 = new QHBoxLayout(pageFileName);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(2);
    horizontalLayout_2->setContentsMargins(0, 2, 0, 2);
    comboBoxExportTarget = new QComboBox(pageFileName);
    comboBoxExportTarget->setObjectName(QStringLiteral("comboBoxExportTarget"));
    // The two items are empty placeholders whose texts retranslateUi sets by index. Their order
    // matters, because exportTarget compares the index with the target constants.
    comboBoxExportTarget->addItem(QString());
    comboBoxExportTarget->addItem(QString());
    comboBoxExportTarget->setMinimumWidth(100);
    horizontalLayout_2->addWidget(comboBoxExportTarget);
    lineEditExportFilename = new QLineEdit(pageFileName);
    lineEditExportFilename->setObjectName(QStringLiteral("lineEditExportFilename"));
    horizontalLayout_2->addWidget(lineEditExportFilename);
    toolButtonChooseExportFile = new QToolButton(pageFileName);
    toolButtonChooseExportFile->setObjectName(QStringLiteral("toolButtonChooseExportFile"));
    toolButtonChooseExportFile->setAutoRaise(true);
    horizontalLayout_2->addWidget(toolButtonChooseExportFile);
    stackedWidget->addWidget(pageFileName);

    pageProgress = new QWidget();
    pageProgress->setObjectName(QStringLiteral("pageProgress"));
    horizontalLayout_3 = new QHBoxLayout(pageProgress);
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->setContentsMargins(0, 2, 0, 2);
    labelMessage = new QLabel(pageProgress);
    labelMessage->setObjectName(QStringLiteral("labelMessage"));
    horizontalLayout_3->addWidget(labelMessage);
    progressBarExport = new QProgressBar(pageProgress);
    progressBarExport->setObjectName(QStringLiteral("progressBarExport"));
    progressBarExport->setMaximumHeight(20);
    horizontalLayout_3->addWidget(progressBarExport);
    stackedWidget->addWidget(pageProgress);
    gridLayout->addWidget(stackedWidget, 1, 0);

    gridLayout_2->addWidget(frameMain, 0, 0);

    // Has to come after all controls exist, since it sets texts on them and on the two combo box
    // items.
    retranslateUi(widget);
    stackedWidget->setCurrentIndex(0);

    // Each call places the second control behind the first, so the pairs form one chain and their
    // order must be kept. The disabled duration field is part of the chain but takes no focus.
    QWidget::setTabOrder(dateTimeEditStart, dateTimeEditEnd);
    QWidget::setTabOrder(dateTimeEditEnd, lineEditExportFps);
    QWidget::setTabOrder(lineEditExportFps, doubleSpinBoxStepSize);
    QWidget::setTabOrder(doubleSpinBoxStepSize, lineEditDuration);
    QWidget::setTabOrder(lineEditDuration, comboBoxExportTarget);
    QWidget::setTabOrder(comboBoxExportTarget, lineEditExportFilename);
    QWidget::setTabOrder(lineEditExportFilename, toolButtonChooseExportFile);
}

void TimelineExportWidgetForm::retranslateUi(QWidget* widget)
{
    // The translation context is a fixed string, as the form class is no QObject with a tr of its
    // own context; translation files have to use the same name.
    const auto tr = [](const char* text) {
        return QCoreApplication::translate("TimelineExportWidget", text);
    };
    widget->setWindowTitle(tr("Form"));
    labelStart->setText(tr("Start"));
    labelFinish->setText(tr("Finish"));
    labelFps->setText(tr("fps"));
    lineEditExportFps->setToolTip(tr("Frames Per Second"));
    // The text is also the starting frame rate, which framesPerSecond and calcDuration read back
    // from the field.
    lineEditExportFps->setText(tr("20"));
    doubleSpinBoxStepSize->setToolTip(tr("Step Size per Day"));
    lineEditDuration->setToolTip(tr("Duration of Animation"));
    labelSeconds->setText(tr("secs"));
    labelFrameSize->setToolTip(tr("Screen Size"));
    labelFrameSize->setText(tr("( / )"));
    comboBoxExportTarget->setItemText(0, tr("Export AVI File"));
    comboBoxExportTarget->setItemText(1, tr("Export Frames"));
    toolButtonChooseExportFile->setText(tr("..."));
    labelMessage->setText(tr("..."));
}

TimelineExportWidget::TimelineExportWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_ui(new TimelineExportWidgetForm)
{
    m_ui->setupUi(this);
    m_ui->progressBarExport->hide();
    const QDateTime now = QDateTime::currentDateTime();
    // setRange adds a day on both sides, so a new widget spans yesterday to tomorrow.
    setRange(now, now);
    m_ui->lineEditExportFilename->setText(documentsFolder() + QStringLiteral("/Simulation.avi"));

    // The signals are connected after the starting values are set, so none of the slots runs
    // during the setup; setRange has already calculated the first duration.
    connect(m_ui->lineEditExportFps, &QLineEdit::editingFinished, this,
        &TimelineExportWidget::calcDuration);
    connect(m_ui->dateTimeEditStart, &QDateTimeEdit::dateTimeChanged, this,
        &TimelineExportWidget::calcDuration);
    connect(m_ui->dateTimeEditEnd, &QDateTimeEdit::dateTimeChanged, this,
        &TimelineExportWidget::calcDuration);
    connect(m_ui->doubleSpinBoxStepSize, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
        &TimelineExportWidget::calcDuration);
    connect(m_ui->comboBoxExportTarget, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &TimelineExportWidget::onExportTargetChanged);
    connect(m_ui->toolButtonChooseExportFile, &QToolButton::clicked, this,
        &TimelineExportWidget::onChooseExportFileClicked);
}

TimelineExportWidget::~TimelineExportWidget() = default;

void TimelineExportWidget::setGLWidget(xqtgl::xQGLWidget* view)
{
    // Without this the former view would go on updating the size label when it is resized.
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
    m_view = view;
    if (m_view)
        connect(m_view, &xqtgl::xQGLWidget::widgetResized, this, &TimelineExportWidget::updateSize);
    // Shows the size at once instead of waiting for the first resize. With a null view the label
    // keeps its last text.
    updateSize();
}

// Any index other than that of the AVI item counts as frames, also -1 for no selection.
int TimelineExportWidget::exportTarget() const
{
    return m_ui->comboBoxExportTarget->currentIndex() == TargetAviFile ? TargetAviFile
                                                                       : TargetFrames;
}

// The editor holds a time of day even where its display format shows none; atMidnight drops it so
// that the export starts with the whole first day.
QDateTime TimelineExportWidget::exportStart(bool atMidnight) const
{
    const QDateTime start = m_ui->dateTimeEditStart->dateTime();
    return atMidnight ? QDateTime(start.date(), QTime(0, 0)) : start;
}

// The end is the midnight after the chosen day, so that this day is covered in full: 10 March
// gives 11 March 00:00.
QDateTime TimelineExportWidget::exportEnd() const
{
    return QDateTime(m_ui->dateTimeEditEnd->date().addDays(1), QTime(0, 0));
}

// Whole seconds, with any fraction dropped: a step of 0.5 days gives 43200.
qint64 TimelineExportWidget::stepSeconds() const
{
    return qint64(m_ui->doubleSpinBoxStepSize->value() * 86400.0);
}

int TimelineExportWidget::totalFrames(const QDateTime& start, const QDateTime& end) const
{
    // daysTo compares the dates and ignores the times. From 1 to 11 March there are 10 days, which
    // makes 20 frames at a step of 0.5 and 3 at a step of 3, as the fraction is dropped. An end
    // before the start gives no positive number.
    return int(qint64(start.daysTo(end)) / m_ui->doubleSpinBoxStepSize->value());
}

int TimelineExportWidget::framesPerSecond()
{
    bool ok = false;
    const int fps = basic::plainInteger(m_ui->lineEditExportFps->text(), &ok);
    if (ok && fps > 0)
        return fps;
    // The replacement is written back so that the user sees the rate in use. setText does not emit
    // editingFinished, so calcDuration is not started from here.
    m_ui->lineEditExportFps->setText(QString::number(defaultFramesPerSecond));
    return defaultFramesPerSecond;
}

// Returns the name unchanged while no file has it; otherwise it counts upwards until a name is
// free: Simulation.avi, Simulation~1.avi, Simulation~2.avi. The file is not created, so the name
// is free only at the moment of the check.
QString TimelineExportWidget::freeVideoFileName(const QString& fileName)
{
    const QString name
        = fileName.isEmpty() ? documentsFolder() + QStringLiteral("/Simulation.avi") : fileName;
    if (!QFileInfo::exists(name))
        return name;
    const QFileInfo info(name);
    QString candidate;
    for (int n = 1;; ++n) {
        // completeBaseName drops only the last suffix, so a.b.avi becomes a.b~1.avi.
        candidate = info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('~')
            + QString::number(n) + QStringLiteral(".avi");
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

QString TimelineExportWidget::frameFileName(const QString& folder, const QString& stamp, int frame)
{
    // The number is padded to four digits so that files sort in frame order: frame 7 ends in
    // -4dframe-0007.png, and from 10000 on the number simply gets longer. arg is applied to the
    // number alone, so a percent sign in the folder or stamp is not taken for a placeholder.
    return folder + QLatin1Char('/') + stamp + QStringLiteral("-4dframe-")
        + QStringLiteral("%1").arg(frame, 4, 10, QLatin1Char('0')) + QStringLiteral(".png");
}

QString TimelineExportWidget::documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString TimelineExportWidget::rememberedFolder()
{
    return rememberedFolderStore();
}

// After the reset the next file dialog starts in the documents folder again.
void TimelineExportWidget::resetRememberedFolder()
{
    rememberedFolderStore().clear();
}

// Widens the range by a day on each side: 5 to 8 March puts 4 and 9 March into the editors.
void TimelineExportWidget::setRange(const QDateTime& start, const QDateTime& finish)
{
    {
        // The blockers keep the first setDateTime from calculating a duration with one new and one
        // old date. They end with the block, and calcDuration then runs once for both.
        const QSignalBlocker startBlocker(m_ui->dateTimeEditStart);
        const QSignalBlocker endBlocker(m_ui->dateTimeEditEnd);
        m_ui->dateTimeEditStart->setDateTime(start.addDays(-1));
        m_ui->dateTimeEditEnd->setDateTime(finish.addDays(1));
    }
    calcDuration();
}

void TimelineExportWidget::calcDuration()
{
    const qint64 days = m_ui->dateTimeEditStart->date().daysTo(m_ui->dateTimeEditEnd->date());
    bool ok = false;
    double fps = basic::plainNumber(m_ui->lineEditExportFps->text(), &ok);
    // The run replaces a rate that is no positive number by the default; the duration follows.
    if (!ok || !(fps > 0))
        fps = defaultFramesPerSecond;
    // Days divided by the step give frames, and frames divided by the rate give seconds: 5 days at
    // a step of 0.5 and 20 fps last 10 / 20 = 0.5 seconds.
    const double seconds = double(days) / (m_ui->doubleSpinBoxStepSize->value() * fps);
    m_ui->lineEditDuration->setText(QString::asprintf("%.1f", seconds));
}

void TimelineExportWidget::updateSize()
{
    if (!m_view)
        return;
    m_ui->labelFrameSize->setText(QString::asprintf("(%d/%d)", m_view->width(), m_view->height()));
}

void TimelineExportWidget::onChooseExportFileClicked()
{
    // A reference to the shared store, so the assignments below are remembered for the next
    // dialog, also that of another widget.
    QString& folder = rememberedFolderStore();
    if (folder.isEmpty())
        folder = documentsFolder();
    QString chosen;
    if (exportTarget() == TargetFrames) {
        chosen = basicGui::prompts().existingDirectory(nullptr, tr("Save Frames"), folder);
    } else {
        chosen = basicGui::prompts().saveFileName(
            nullptr, tr("Save Video File"), folder, tr("Video") + QStringLiteral(" (*.avi)"));
    }
    // An empty result means that the dialog was cancelled; the path in the field stays as it was.
    if (chosen.isEmpty())
        return;
    // For a video this is the folder of the file. For a chosen frame folder it is the folder
    // above, from which the chosen one can be picked again.
    folder = QFileInfo(chosen).absolutePath();
    m_ui->lineEditExportFilename->setText(chosen);
}

// Keeps a path that already suits the new target and replaces any other. An index that matches
// neither target changes nothing.
void TimelineExportWidget::onExportTargetChanged(int index)
{
    const QString current = m_ui->lineEditExportFilename->text();
    if (index == TargetFrames) {
        // An existing folder stays; a file path such as /videos/Test.avi becomes
        // /videos/Simulation, which need not exist yet.
        if (!QFileInfo(current).isDir())
            m_ui->lineEditExportFilename->setText(
                QFileInfo(current).path() + QStringLiteral("/Simulation"));
    } else if (index == TargetAviFile) {
        // Only the path of an existing file is kept; a folder, or a file not yet written, gives
        // way to the default in the documents folder.
        if (!QFileInfo(current).isFile())
            m_ui->lineEditExportFilename->setText(
                documentsFolder() + QStringLiteral("/Simulation.avi"));
    }
}

} // namespace domainActivitiesGui
