#pragma once
// What the utilities read from outside the process (the clock, free space, a file picker, the
// beep, the disks to search) goes through one replaceable function per kind, so that tests can
// give their own. An empty function means the system's own.

#include <utility>

template <class Source>
Source& ReplaceableSource()
{
    static Source source;
    return source;
}

// Puts the source in place and returns the one it replaces.
template <class Source>
Source ReplaceSource(Source next)
{
    Source previous = std::move(ReplaceableSource<Source>());
    ReplaceableSource<Source>() = std::move(next);
    return previous;
}
