#pragma once

#include <string>

#include "engine/SourceRange.h"

namespace shell {

// The playlist rows as the player's commands see them: how many, what each one plays and is
// called, which is selected, the highlight of the current one, and the rows of a disc put in or
// renamed. Rows are numbered from 0.
//
// Threads: GUI thread only, except Count, which any thread may read.
class PlaylistRows {
public:
    virtual ~PlaylistRows() = default;

    virtual int Count() const = 0;
    // The file or CD track a row plays; empty for a row out of range.
    virtual std::string Path(int row) const = 0;
    // The stretch of its file a row plays (a track of a single-file album); the whole file else.
    virtual SourceRange Range(int row) const = 0;
    // The row's text as the list shows it, for messages that name it.
    virtual std::string Name(int row) const = 0;
    // The first selected row, or -1.
    virtual int Selected() const = 0;
    // Shows `row` as the current one.
    virtual void Highlight(int row) = 0;

    // Removes every row (the count the player reads stays until the next Append).
    virtual void Clear() = 0;
    virtual void Append(const std::string& text, const std::string& fileName, const std::string& path) = 0;
    // New texts for a row (titles that came later).
    virtual void Rename(int row, const std::string& text, const std::string& fileName) = 0;
};

} // namespace shell
