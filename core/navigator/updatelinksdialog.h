#pragma once

#include <QDialog>

class QRadioButton;

namespace velmarCoreGui {

// Asks what becomes of the links between schedule tasks and model objects after schedules were
// imported anew: keep them, delete all of them, or delete those the link rules made; the link
// rules then link again.
class UpdateLinksDialog : public QDialog
{
    Q_OBJECT

public:
    enum Choice { NoUpdate = 0, DeleteAllLinks = 1, DeleteRuleLinks = 2 };

    explicit UpdateLinksDialog(QWidget* parent = nullptr);

    // The checked choice; NoUpdate unless a deletion is checked.
    int choice() const;

private:
    QRadioButton* m_deleteAll;
    QRadioButton* m_deleteRuleLinks;
};

} // namespace velmarCoreGui
