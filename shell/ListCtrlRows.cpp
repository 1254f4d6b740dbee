/*
 * Answers playlist queries and carries out playlist changes by fetching the frame's active view
 * anew on each call and passing the work to its playlist model or list control. Without a view,
 * queries give empty values or -1 and changes do nothing; the row count alone comes from the
 * frame's own counter.
 */
#include "shell/ListCtrlRows.h"

#include "shell/MainFrame.h"
#include "shell/PlaylistModel.h"
#include "shell/SoundListCtrl.h"
#include "shell/TolvaneView.h"

namespace shell {

int ListCtrlRows::Count() const
{
    return m_frame.m_itemCount.load();
}

std::string ListCtrlRows::Path(int row) const
{
    CTolvaneView* view = m_frame.GetActiveView();
    return view ? view->GetItemPath(row) : std::string();
}

SourceRange ListCtrlRows::Range(int row) const
{
    CTolvaneView* view = m_frame.GetActiveView();
    // A null item, whether from the model or for want of a view, becomes a default SourceRange
    // below.
    const PlaylistRow* item = view ? view->GetPlaylist().Row(row) : nullptr;
    return item ? SourceRange {item->startFrame, item->endFrame} : SourceRange {};
}

std::string ListCtrlRows::Name(int row) const
{
    CTolvaneView* view = m_frame.GetActiveView();
    // With no view, Path finds none either, so the name is then empty.
    return view ? view->GetPlaylist().Title(row) : Path(row);
}

int ListCtrlRows::Selected() const
{
    CTolvaneView* view = m_frame.GetActiveView();
    return view ? view->GetListCtrl().GetFirstSelected() : -1;
}

void ListCtrlRows::Highlight(int row)
{
    if (CTolvaneView* view = m_frame.GetActiveView())
        view->GetListCtrl().SetItemSelected(row);
}

void ListCtrlRows::Clear()
{
    if (CTolvaneView* view = m_frame.GetActiveView())
        view->GetListCtrl().DeleteAllItems();
}

void ListCtrlRows::Append(const std::string& text, const std::string& fileName, const std::string& path)
{
    if (CTolvaneView* view = m_frame.GetActiveView())
        view->AddItem(text, fileName, path);
}

void ListCtrlRows::Rename(int row, const std::string& text, const std::string& fileName)
{
    CTolvaneView* view = m_frame.GetActiveView();
    if (!view)
        return;
    view->GetPlaylist().SetTitle(row, text);
    view->GetPlaylist().SetFileName(row, fileName);
}

} // namespace shell
