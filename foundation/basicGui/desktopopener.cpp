/*
 * Holds the one process-wide gate and passes addresses through it to the desktop. setDesktopGate
 * fills or clears the gate; openOnDesktop asks it, or falls back to a check without a project
 * folder, and hands the address on only after a yes.
 */
#include "desktopopener.h"

#include "desktoplinkcheck.h"
#include "promptservice.h"

#include <QCoreApplication>
#include <QDesktopServices>

namespace basicGui {

namespace {

struct Gate
{
    // Serves as an identity: it is compared, never dereferenced.
    const void* owner = nullptr;
    DesktopGate check;
};

Gate& currentGate()
{
    static Gate gate;
    return gate;
}

QString trOpener(const char* text)
{
    return QCoreApplication::translate("basicGui::DesktopOpener", text);
}

} // namespace

bool askDesktopRisk(const QString& title, const QString& risk)
{
    // An empty risk returns true before any prompt is shown; No is the default button.
    return risk.isEmpty()
        || prompts().message(nullptr, IPromptService::Icon::Warning, title,
               risk + QStringLiteral("\n\n") + trOpener("Open it anyway?"),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

void setDesktopGate(const void* owner, const DesktopGate& gate)
{
    Gate& current = currentGate();
    if (gate) {
        current.owner = owner;
        current.check = gate;
    } else if (current.owner == owner) {
        // If A sets a gate, B replaces it and A then clears its own, the owners differ and B's
        // gate stays.
        current = Gate();
    }
}

int openOnDesktop(
    const QUrl& url, DesktopSource source, const std::function<bool(const QUrl&)>& handOff)
{
    if (url.isEmpty())
        return -1;
    const Gate& gate = currentGate();
    const bool may = gate.check
        ? gate.check(url, source)
        : askDesktopRisk(trOpener("Open Link"), DesktopLinkCheck(QString()).risk(url, source));
    if (!may)
        return 0;
    return (handOff ? handOff(url) : QDesktopServices::openUrl(url)) ? 1 : -1;
}

} // namespace basicGui
