#pragma once

namespace basicGui {

// The minimum height in pixels of item editors (the date and date-time editors among them).
// The application configuration sets it when it applies its font size, so that editors stay
// usable with large fonts; 0 (the value at program start) leaves editors at their natural
// height.
int editorMinimumHeight();
void setEditorMinimumHeight(int height);

} // namespace basicGui
