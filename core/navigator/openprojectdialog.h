#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;

namespace velmarCoreGui {

// Asks whether to open a project that could not be locked: the message (rich text) tells why,
// "Continue" opens it anyway, optionally moving the existing lock aside first, and "Do not
// open project" cancels. exec answers 1 for Continue and 0 for Cancel.
class OpenProjectDialog : public QDialog
{
    Q_OBJECT

public:
    explicit OpenProjectDialog(
        QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    void setMessage(const QString& richText);
    QString message() const;
    bool removeExistingLock() const;

private:
    QLabel* m_message;
    QCheckBox* m_removeLock;
};

} // namespace velmarCoreGui
