#pragma once

#include <QWidget>

#include <memory>

class QDateEdit;
class QDateTimeEdit;

namespace Ui {
class DateEditWidget;
class DateTimeEditWidget;
} // namespace Ui

namespace basicGui {

// Compact editors for table cells: a clear button in front of a date (or date and time) field
// with a calendar pop-up. Keys on the field, whatever the modifiers: H today at 08:00, J now,
// T today keeping the time, + one day later, - one day earlier; the date-time editor also
// takes Z (the field's date with the current time). The clear button marks the editor as
// cleared for good and asks to end the edit at once.
class DateEditWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DateEditWidget(QWidget* parent = nullptr);
    ~DateEditWidget() override;

    QDateEdit* dateEdit() const;
    bool isCleared() const { return m_cleared; }

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void finishEditing(QWidget* editor);

public slots:
    void setDirty();

private:
    std::unique_ptr<Ui::DateEditWidget> m_ui;
    bool m_cleared = false;
};

class DateTimeEditWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DateTimeEditWidget(QWidget* parent = nullptr);
    ~DateTimeEditWidget() override;

    QDateTimeEdit* dateTimeEdit() const;
    bool isCleared() const { return m_cleared; }

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void finishEditing(QWidget* editor);

public slots:
    void setDirty();

private:
    std::unique_ptr<Ui::DateTimeEditWidget> m_ui;
    bool m_cleared = false;
};

} // namespace basicGui
