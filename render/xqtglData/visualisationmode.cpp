/*
 * Holds the mode in one file-local integer: setVisualisationMode() announces a change after
 * storing it, whereas the registered reset returns it to 0 without a message.
 */
#include "visualisationmode.h"

#include "viewmessages.h"

#include <basic/messageservice.h>
#include <basic/singletons.h>

namespace xqtgl {

namespace {

int currentMode = 0;

void resetMode()
{
    currentMode = 0;
}

const basic::SingletonResetRegistrar resetRegistrar(&resetMode);

} // namespace

int visualisationMode()
{
    return currentMode;
}

void setVisualisationMode(int mode)
{
    if (mode == currentMode)
        return;
    currentMode = mode;
    viewMessages().emitMessage(QStringLiteral("visModeChanged"));
}

} // namespace xqtgl
