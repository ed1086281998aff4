#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace velmarCoreGui {

// Asks whether to open a project that could not be locked: the message label (rich text, set by
// the caller) tells why, "Continue" opens it anyway, optionally moving the existing lock aside
// first, and "Cancel", the window's close button or Escape cancel the opening.
class OpenProjectDialog : public QDialog
{
    Q_OBJECT

public:
    explicit OpenProjectDialog(
        QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    QLabel* messageLabel() const { return m_labelMessage; }
    QCheckBox* removeLockCheckBox() const { return m_checkBoxRemoveLock; }
    QPushButton* continueButton() const { return m_pushButtonContinue; }

public slots:
    void onContinueClicked();
    void onCancelClicked();

private:
    QLabel* m_labelMessage = nullptr;
    QCheckBox* m_checkBoxRemoveLock = nullptr;
    QPushButton* m_pushButtonContinue = nullptr;
};

} // namespace velmarCoreGui
