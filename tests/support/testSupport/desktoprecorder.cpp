/*
 * Registers the slot open by its name as the handler of file URLs, so they end in a list.
 */
#include "desktoprecorder.h"

#include <QDesktopServices>

namespace testSupport {

DesktopRecorder::DesktopRecorder()
{
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open");
}

DesktopRecorder::~DesktopRecorder()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void DesktopRecorder::open(const QUrl& url)
{
    opened.append(url);
}

} // namespace testSupport
