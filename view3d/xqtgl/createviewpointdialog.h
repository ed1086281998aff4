#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

// The initial state of the dialog "Create Viewpoint".
struct CreateViewpointDialogOptions
{
    bool saveVisible = true;
    bool saveSelected = false;
    // Whether the row "Save Dimensioning Items" is shown.
    bool showDimensioning = false;
    bool saveDimensioning = false;
};

namespace xqtglGui {

// Asks for the name of a new viewpoint and whether it keeps the visible elements, the
// selected elements and the measured items. The caller runs it modally through the prompt
// service and reads the answers; the dialog itself stores nothing.
class CreateViewpointDialog : public QDialog
{
    Q_OBJECT

public:
    CreateViewpointDialog(
        QWidget* parent, const CreateViewpointDialogOptions* options, Qt::WindowFlags flags = {});
    ~CreateViewpointDialog() override;

    // The name as entered, not trimmed.
    QString name() const;
    bool saveVisible() const;
    bool saveSelected() const;
    // Also answered while the row is hidden.
    bool saveDimensioning() const;

private slots:
    void onCreateViewpoint();
    void onCancel();

private:
    struct Widgets;
    std::unique_ptr<Widgets> m_widgets;
};

// What the user answered when saving a new viewpoint.
struct CreateViewpointAnswers
{
    // As entered, not trimmed; made unique when the user chose not to overwrite.
    QString name;
    // The name is an existing viewpoint's, which the user chose to overwrite.
    bool overwrite = false;
    bool saveVisible = false;
    bool saveSelected = false;
    bool saveDimensioning = false;
};

// Asks with the dialog, run through the prompt service. A name that one of the existing
// viewpoints has (exactly) brings up the question whether to overwrite that viewpoint; "No"
// gives the name the first free suffix ~(2), ~(3), ... False when the dialog was cancelled.
bool askCreateViewpoint(QWidget* parent, const CreateViewpointDialogOptions& options,
    const QStringList& existingNames, CreateViewpointAnswers* answers);

} // namespace xqtglGui
