#pragma once

#include <QDateTime>
#include <QWidget>

#include <memory>

class QComboBox;
class QDateTimeEdit;
class QDoubleSpinBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QStackedWidget;
class QToolButton;

namespace xqtgl {
class xQGLWidget;
}

namespace domainActivitiesGui {

// The controls of the export page, built in code the way a generated form would be.
struct TimelineExportWidgetForm
{
    void setupUi(QWidget* widget);
    void retranslateUi(QWidget* widget);

    QGridLayout* gridLayout_2 = nullptr;
    QFrame* frameMain = nullptr;
    QGridLayout* gridLayout = nullptr;
    QFrame* frameTimeSpan = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* labelStart = nullptr;
    QDateTimeEdit* dateTimeEditStart = nullptr;
    QLabel* labelFinish = nullptr;
    QDateTimeEdit* dateTimeEditEnd = nullptr;
    QFrame* lineToolBar_3 = nullptr;
    QLabel* labelFps = nullptr;
    QLineEdit* lineEditExportFps = nullptr;
    QDoubleSpinBox* doubleSpinBoxStepSize = nullptr;
    QLineEdit* lineEditDuration = nullptr;
    QLabel* labelSeconds = nullptr;
    QLabel* labelFrameSize = nullptr;
    QStackedWidget* stackedWidget = nullptr;
    QWidget* pageFileName = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QComboBox* comboBoxExportTarget = nullptr;
    QLineEdit* lineEditExportFilename = nullptr;
    QToolButton* toolButtonChooseExportFile = nullptr;
    QWidget* pageProgress = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QLabel* labelMessage = nullptr;
    QProgressBar* progressBarExport = nullptr;
};

// The page of the schedule panel on which the 4D simulation is exported as an AVI video or as
// numbered PNG frames: the date range, the frame rate, the step in days per frame, the target
// and its file or folder. The panel runs the export; this widget holds its settings and shows
// its progress.
class TimelineExportWidget : public QWidget
{
    Q_OBJECT

public:
    enum ExportTarget { TargetAviFile = 0, TargetFrames = 1 };

    explicit TimelineExportWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~TimelineExportWidget() override;

    // The 3D view whose frames are exported (borrowed); its size is shown.
    void setGLWidget(xqtgl::xQGLWidget* view);
    xqtgl::xQGLWidget* glWidget() const { return m_view; }

    TimelineExportWidgetForm* form() const { return m_ui.get(); }
    int exportTarget() const;

    // The quantities of a run, read from the controls.
    // The AVI run starts at the start editor's date and time, the frames run at 00:00 of it.
    QDateTime exportStart(bool atMidnight) const;
    // 00:00 of the day after the end editor's date: the end date is included in full.
    QDateTime exportEnd() const;
    // Days per frame in seconds, truncated.
    qint64 stepSeconds() const;
    // The whole days from start to end divided by the step size, truncated (the progress
    // bar's scale only).
    int totalFrames(const QDateTime& start, const QDateTime& end) const;
    // The frame rate field read as an integer; 0, less or no integer becomes 25, shown so.
    int framesPerSecond();

    // The video file name of a run: the field's text (the documents folder's "Simulation.avi"
    // when empty), with "~1", "~2", ... before ".avi" while a file of that name exists.
    static QString freeVideoFileName(const QString& fileName);
    // folder/stamp-4dframe-NNNN.png, at least four digits.
    static QString frameFileName(const QString& folder, const QString& stamp, int frame);
    // The user's documents folder.
    static QString documentsFolder();
    // The folder the file dialogs of every export page open at, for the life of the process.
    static QString rememberedFolder();
    static void resetRememberedFolder();

public slots:
    void setRange(const QDateTime& start, const QDateTime& finish);
    void calcDuration();
    void updateSize();
    void onChooseExportFileClicked();
    void onExportTargetChanged(int index);

private:
    std::unique_ptr<TimelineExportWidgetForm> m_ui;
    xqtgl::xQGLWidget* m_view = nullptr;
};

} // namespace domainActivitiesGui
