#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace testSupport {

// Takes the local files that the desktop services would hand to the system's viewer, for the
// lifetime of the object, instead of opening them.
class DesktopRecorder : public QObject
{
    Q_OBJECT

public:
    DesktopRecorder();
    ~DesktopRecorder() override;

    QList<QUrl> opened;

public slots:
    void open(const QUrl& url);
};

} // namespace testSupport
