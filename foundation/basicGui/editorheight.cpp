/*
 * Keeps one process-wide height and registers a callback that puts it back to 0, its starting
 * value.
 */
#include "editorheight.h"

#include <basic/singletons.h>

namespace basicGui {
namespace {

int minimumHeight = 0;

void resetMinimumHeight()
{
    minimumHeight = 0;
}

const basic::SingletonResetRegistrar minimumHeightReset(&resetMinimumHeight);

} // namespace

int editorMinimumHeight()
{
    return minimumHeight;
}

void setEditorMinimumHeight(int height)
{
    minimumHeight = height;
}

} // namespace basicGui
