#pragma once

#include "shell/PlaylistRows.h"

class CMainFrame;

namespace shell {

// The playlist rows of the view's playlist model (the row count the view keeps for the frame); no
// rows before the view is made.
//
// Threads: as PlaylistRows.
class ListCtrlRows final : public PlaylistRows {
public:
    explicit ListCtrlRows(CMainFrame& frame)
        : m_frame(frame)
    {
    }

    int Count() const override;
    std::string Path(int row) const override;
    SourceRange Range(int row) const override;
    std::string Name(int row) const override;
    int Selected() const override;
    void Highlight(int row) override;
    void Clear() override;
    void Append(const std::string& text, const std::string& fileName, const std::string& path) override;
    void Rename(int row, const std::string& text, const std::string& fileName) override;

private:
    CMainFrame& m_frame;
};

} // namespace shell
