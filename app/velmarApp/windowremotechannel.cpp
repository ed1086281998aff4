/*
 * Builds the window's host first, then starts the channel with that host's address, and hands out
 * the two together only if the channel came up.
 */
#include "windowremotechannel.h"

#include "velmarzenta.h"

#include <projectapi/remotechannel.h>

#include <basicGui/promptservice.h>

#include <QCoreApplication>

WindowRemoteHost::WindowRemoteHost(velmarZenta& window)
    : m_window(window)
{
    // The parameter hides the inherited member of the same name, hence this->.
    this->window = &window;
}

void WindowRemoteHost::showMessage(const QString& text)
{
    basicGui::prompts().notice(&m_window, basicGui::IPromptService::Icon::Information,
        QCoreApplication::translate("WindowRemoteHost", "Message"), text);
}

void WindowRemoteHost::home()
{
    m_window.home();
}

WindowRemoteChannel::WindowRemoteChannel(velmarZenta& window)
    : m_host(window)
{
}

// RemoteChannel is a complete type here, as deleting it through the unique_ptr requires.
WindowRemoteChannel::~WindowRemoteChannel() = default;

std::unique_ptr<WindowRemoteChannel> WindowRemoteChannel::start(
    velmarZenta& window, const velmarCore::AppConfigSettings& settings)
{
    std::unique_ptr<WindowRemoteChannel> started(new WindowRemoteChannel(window));
    // m_host keeps its address on the heap and, declared before m_channel, is destroyed after it.
    started->m_channel = velmarCore::RemoteChannel::start(
        window.getNavigator(), settings, &started->m_host, nullptr);
    if (!started->m_channel)
        return nullptr;
    return started;
}
