#pragma once

#include <QObject>
#include <QString>

namespace basic {
class IProgressDelegate;
}

namespace domainBim {

// The script object "console": hands a script's texts unchanged to the current progress object
// of its owner, whichever that is at the moment of the call.
class Console : public QObject
{
    Q_OBJECT

public:
    explicit Console(basic::IProgressDelegate* owner);
    ~Console() override;

public slots:
    void log(const QString& text);
    void error(const QString& text);
    void append(const QString& text);

private:
    basic::IProgressDelegate* m_owner;
};

} // namespace domainBim
