#pragma once

#include <QObject>
#include <QString>

namespace basic {

// A relay that lets modules talk without knowing each other: a module keeps one file-level
// instance, emits through it, and receivers connect to its signals by name.
class MessageService : public QObject
{
    Q_OBJECT

public:
    MessageService() = default;

    void emitMessage(const QString& text) { emit message(text); }
    void emitPtr(void* pointer) { emit ptr(pointer); }

signals:
    void message(const QString& text);
    void warning(const QString& text);
    void error(const QString& text);
    void ping();
    void ptr(void* pointer);
    void value(double number);
};

// Developer trace with a process-wide nesting level. A trace line is as many dots as the
// level, a blank and the text; it goes to the debug output when VELMAR_TRACE is set.
void traceEnter(const QString& text);
void traceLeave(const QString& text);
void traceMessage(const QString& text);
int traceLevel();

} // namespace basic
