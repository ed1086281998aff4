#pragma once

#include <QCoreApplication>
#include <QString>

class QCheckBox;
class QDialog;
class QDoubleSpinBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTextBrowser;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace datamodelZriGui {

// The widgets that the import dialogs of the native formats share: the header with the file
// name, the namespace and transformation groups, the log with its progress bar and the bottom
// row of buttons. Owned by the dialog they are set up on.
class ImportFormBase
{
    Q_DECLARE_TR_FUNCTIONS(ImportZriDialog)

public:
    QLabel* labelFileName = nullptr;

    QCheckBox* checkBoxNamespace = nullptr;
    QCheckBox* checkBoxNamespaceFromFilename = nullptr;
    QLineEdit* lineEditNamespace = nullptr;

    QLabel* labelMoveRefPoint = nullptr;
    QToolButton* toolButtonToggleTranslationMode = nullptr;
    QToolButton* toolButtonHelpTransformation = nullptr;
    QLineEdit* lineEditDX = nullptr;
    QLineEdit* lineEditDY = nullptr;
    QLineEdit* lineEditDZ = nullptr;
    QLineEdit* lineEditRotX = nullptr;
    QLineEdit* lineEditRotY = nullptr;
    QDoubleSpinBox* doubleSpinBoxRotation = nullptr;

    QTextBrowser* textBrowserLog = nullptr;
    QLabel* labelProgressLine = nullptr;
    QProgressBar* progressBar = nullptr;

    QCheckBox* checkBoxApplyToAll = nullptr;
    QPushButton* pushButtonOpen = nullptr;
    QPushButton* pushButtonCancel = nullptr;

    // Puts the format's picture (a resource of 64 x 64) into the dialog's header in place of
    // the plain file picture.
    static void showFormatPicture(QDialog* dialog, const QString& resource);

protected:
    QWidget* createHeader(QDialog* dialog, const QString& title);
    void addNamespaceGroup(QWidget* parent, QVBoxLayout* column);
    // The translation fields in row 1 of the returned grid, columns 1 to 3.
    QGridLayout* addTransformationGroup(QWidget* parent, QVBoxLayout* column);
    // The log, the status line and the progress bar, for the form to arrange.
    void createLogWidgets(QWidget* parent);
    QWidget* createButtonRow(QDialog* dialog, const QString& applyToAllText);
};

// The form of an import dialog with no settings of its own: the header, the namespace and
// transformation groups (parted by a dotted line), the log and the bottom row with "Apply to all".
class ImportSettingsForm : public ImportFormBase
{
public:
    void setupUi(QDialog* dialog, const QString& windowTitle, const QString& headerText);
};

// Small builders of the import forms.
QFrame* createLine(QWidget* parent);
QCheckBox* createCheckBox(
    QWidget* parent, const char* name, const QString& text, const QString& toolTip = QString());
QToolButton* createToolButton(
    QWidget* parent, const char* name, const QString& text, const QString& toolTip);
template <typename Widget> Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace datamodelZriGui
