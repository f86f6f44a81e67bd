#pragma once
// What a long operation of the utilities (an album copy, a page copy, the compaction) needs of
// the tool window that starts it: its progress counter and its status box. The operations
// report only through this, so they run the same under any window and under a test.

#include <string>

// The five ways a line goes into a window's status box: replaced in black (GoodNote),
// appended in black (GoodNoteA), appended in the box's colour (NoteA), replaced in red with a
// beep (BadNote), appended in red with a beep (BadNoteA).
enum class StatusNote { Good, GoodAppend, Append, Bad, BadAppend };

class CallingWindow {
public:
    virtual ~CallingWindow() = default;
    // Advances the progress counter and lets pending window events run once.
    virtual void BumpIt() = 0;
    virtual void Note(StatusNote kind, const std::string& text) = 0;
};
