#pragma once

#include <QDialog>

namespace velmarCoreGui {

// Asks what becomes of the links between schedule tasks and model objects after schedules were
// updated from their sources: delete all of them, or those the link rules made, and link again
// by the rules, or leave them. Each button ends the dialog at once; the caller reads `choice`,
// which stays NoChoice when the window was closed otherwise.
class UpdateLinksDialog : public QDialog
{
    Q_OBJECT

public:
    enum Choice { NoChoice = 0, DeleteAllLinks = 1, DeleteRuleLinks = 2, KeepLinks = 3 };

    explicit UpdateLinksDialog(
        QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    int choice = NoChoice;

public slots:
    void deleteAll();
    void deleteLinksCreatedByPropRovider();
    void noUpdate();

private:
    void choose(int chosen);
};

} // namespace velmarCoreGui
