#pragma once

#include "desktoplinkcheck.h"

#include <QUrl>

#include <functional>

namespace basicGui {

// Whether an address may go to the desktop; may ask the user through the prompt service. The
// open project sets the one gate, with its folder and its lock; without one, the address's risk
// (DesktopLinkCheck, no folder counting as the project's) is asked for.
using DesktopGate = std::function<bool(const QUrl&, DesktopSource)>;
// Sets the gate of the owner (the owner's earlier gate is replaced); an empty gate removes the
// owner's gate, leaving any other owner's gate in place.
void setDesktopGate(const void* owner, const DesktopGate& gate);
// The question for a risk (DesktopLinkCheck::risk) under the title: true when there is no risk
// or the user says to open the address anyway.
bool askDesktopRisk(const QString& title, const QString& risk);

// The one place where an address is handed to the desktop, which starts whatever program it
// names: the address is held to the gate first. handOff, when given, takes the address in place
// of the desktop services. 1 the address was taken, 0 the gate refused it (the user was told or
// said no), -1 the desktop did not take it.
int openOnDesktop(const QUrl& url, DesktopSource source = DesktopSource::Content,
    const std::function<bool(const QUrl&)>& handOff = {});

} // namespace basicGui
