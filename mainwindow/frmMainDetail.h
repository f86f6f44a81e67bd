#pragma once
// What the picture window's own source files share: the mouse's button and shift numbers,
// the plain tool tip and the tab strip's place.

#include <QString>
#include <Qt>

#include <cstdint>
#include <string>

namespace mainwindow_detail {

constexpr int32_t kTabStripTop = 15;

int32_t ButtonNumber(Qt::MouseButton b);
int32_t ShiftState(Qt::KeyboardModifiers m);

// A tool tip shows the text as it stands: Qt reads tool tips as rich text when they look
// like it, so user text is escaped inside a paragraph that keeps its spaces and breaks.
QString PlainToolTip(const std::string& text);

} // namespace mainwindow_detail
