/*
 * Shows the playlist and turns mouse gestures into selection, playback and reordering. A left
 * press only records where it began; a move past the drag distance makes it a row drag, and the
 * release either moves the row or applies the click rules. What a gesture may do depends on the
 * player state, read from the frame, which is also told of picked, played and moved rows. Row
 * numbers are positions in the shared PlaylistModel, and the delegate marks the row that
 * PlayingRow gives.
 */
#include "shell/SoundListCtrl.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <algorithm>

#include "platform/ui/Messages.h"
#include "shell/MainFrame.h"
#include "shell/PlayerState.h"
#include "shell/PlaylistHeader.h"
#include "shell/PlaylistModel.h"
#include "shell/SoundItemDelegate.h"

namespace {

// The title and the length share the list's 200 pixels at its narrowest; the title takes what a
// wider list adds.
constexpr int kTitleColumnWidth = 152;
constexpr int kLengthColumnWidth = 48;

} // namespace

// The frame and the model are held by reference and must outlive the list. Header and delegate get
// the list as their parent, so Qt deletes them with it.
CSoundListCtrl::CSoundListCtrl(CMainFrame& frame, PlaylistModel& rows, QWidget* parent)
    : QTreeView(parent)
    , m_frame(frame)
    , m_model(rows)
{
    setObjectName(QStringLiteral("playlist"));
    setHeader(new PlaylistHeader(this));
    setModel(&m_model);
    setItemDelegate(new SoundItemDelegate([this] { return PlayingRow(); }, this));
    // A report list: no tree decoration, fixed row height, one selected row, whole rows selected,
    // no editing and no sorting.
    setRootIsDecorated(false);
    setIndentation(0);
    setItemsExpandable(false);
    // Lets the view work out row positions without measuring each row.
    setUniformRowHeights(true);
    // Several rows can be selected; GetSelectedRows gives them all.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows must stay in model order, because their numbers are compared with the frame's current
    // item.
    setSortingEnabled(false);
    setAllColumnsShowFocus(true);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    // The 200-pixel columns are one pixel wider than the list's inside; a scroll bar for that
    // pixel would only cover the last row.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A style's own minimum could be wider than the length column's 48 pixels.
    header()->setMinimumSectionSize(0);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
}

// Needs the model's columns to exist, so it has to follow setModel. In a list 300 pixels wide
// inside, the length keeps 48 and the title gets 252.
void CSoundListCtrl::InsertColumns()
{
    header()->setSectionResizeMode(QHeaderView::Interactive);
    setColumnWidth(PlaylistModel::kTitleColumn, kTitleColumnWidth);
    setColumnWidth(PlaylistModel::kLengthColumn, kLengthColumnWidth);
    // The length stays at the right edge; the title gives way to it.
    header()->setSectionResizeMode(PlaylistModel::kTitleColumn, QHeaderView::Stretch);
    header()->setSectionResizeMode(PlaylistModel::kLengthColumn, QHeaderView::Fixed);
}

std::vector<int> CSoundListCtrl::GetSelectedRows()
{
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.push_back(index.row());
    // The selection model promises no order; callers get the rows ascending.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The frame's current item counts only while playing or paused; in any other state the answer is
// -1 and no row is marked.
int CSoundListCtrl::PlayingRow() const
{
    const PlayerState state = m_frame.GetPlayerState();
    if (state != PlayerState::Playing && state != PlayerState::Paused)
        return -1;
    return m_frame.m_currentItem.load();
}

// Calls without a change cost no repaint. On a change the whole viewport is redrawn, since the old
// row loses its mark and the new one gains it.
void CSoundListCtrl::RefreshPlaying()
{
    const int playing = PlayingRow();
    if (playing == m_shownPlaying)
        return;
    m_shownPlaying = playing;
    viewport()->update();
}

void CSoundListCtrl::ExtendSelection(int row, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex index = m_model.index(row, 0);
    if (!index.isValid())
        return;
    QItemSelectionModel& selection = *selectionModel();
    // Shift wins when both keys are held. With row 5 current, a Shift click on row 2 adds rows 2
    // to 5 to the selection. The current row does not move, so the next Shift click measures from
    // row 5 again.
    if (modifiers & Qt::ShiftModifier) {
        const QModelIndex anchor = selection.currentIndex().isValid() ? selection.currentIndex() : index;
        const QItemSelection range(m_model.index(std::min(anchor.row(), row), 0),
            m_model.index(std::max(anchor.row(), row), PlaylistModel::kColumnCount - 1));
        selection.select(range, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        return;
    }
    // A Ctrl click flips the one row and makes it current, so it becomes the anchor of a later
    // Shift click.
    selection.setCurrentIndex(index, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
}

int CSoundListCtrl::GetItemCount()
{
    return m_model.Count();
}

bool CSoundListCtrl::SetItemSelected(int row)
{
    const QModelIndex index = m_model.index(row, 0);
    if (!index.isValid()) {
        return false;
    }
    // Also the anchor of a Shift click that follows.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return true;
}

// The lowest selected row, or -1 when nothing is selected.
int CSoundListCtrl::GetFirstSelected()
{
    int first = -1;
    for (const QModelIndex& index : selectionModel()->selectedRows()) {
        if (first < 0 || index.row() < first) {
            first = index.row();
        }
    }
    return first;
}

void CSoundListCtrl::DeleteAllItems()
{
    m_model.Clear();
}

bool CSoundListCtrl::DeleteItem(int row)
{
    return m_model.Remove(row);
}

// The release handler takes a negative result as "not moved".
int CSoundListCtrl::MoveItem(int from, int to)
{
    return m_model.Move(from, to);
}

// A drop beside the rows goes to the nearest end: with 10 rows, above the list gives 0 and below
// the last row gives 9. An empty list gives -1.
int CSoundListCtrl::DropRow(const QPoint& point) const
{
    const int hit = HitTest(point);
    if (hit >= 0 || m_model.Count() == 0)
        return hit;
    return point.y() < 0 ? 0 : m_model.Count() - 1;
}

int CSoundListCtrl::HitTest(const QPoint& point) const
{
    // Whole rows are hit, whatever the column under the point.
    const QModelIndex index = indexAt(QPoint(0, point.y()));
    // A point above the viewport is a miss, even when scrolled-off rows lie there.
    return index.isValid() && point.y() >= 0 ? index.row() : -1;
}

// The plain click rule; true when the frame was told to take another row. While row 2 plays, a
// click on row 5 selects it and starts it, and a click on row 2 only selects it. During an import
// or a pause the click changes nothing, not even the selection.
bool CSoundListCtrl::OnLButtonDown(const QPoint& point)
{
    const PlayerState state = m_frame.GetPlayerState();
    if (state == PlayerState::Importing || state == PlayerState::Paused) {
        return false;
    }
    const int hit = HitTest(point);
    if (hit < 0) {
        return false;
    }
    SetItemSelected(hit);
    const int selected = GetFirstSelected();
    if (hit == m_frame.m_currentItem.load()) {
        return false;
    }
    m_frame.SendMessage(platform::UM_PICK_ITEM, 0, selected);
    m_frame.SendMessage(platform::UM_SELECT_ITEM, static_cast<platform::WParam>(selected), 0);
    // The state is read again here, after the frame has had both messages.
    if (m_frame.GetPlayerState() == PlayerState::Playing) {
        m_frame.SendMessage(platform::UM_START_PLAYBACK, 0, selected);
    }
    return true;
}

// A left press does not reach QTreeView, so Qt's own selection stays out of the way and the focus
// has to be set by hand.
void CSoundListCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QTreeView::mousePressEvent(event);
        return;
    }
    // The click rules apply when the button comes up without a drag: a press that starts moving
    // a row opens nothing.
    m_dragging = false;
    m_pressPending = true;
    m_pressPoint = event->position().toPoint();
    // Kept from the press, as the keys may be up again when the button is released.
    m_pressModifiers = event->modifiers();
    // -1 means that no drag can start: the press missed the rows, or an import is running.
    m_dragRow = m_frame.GetPlayerState() == PlayerState::Importing ? -1 : HitTest(m_pressPoint);
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void CSoundListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QTreeView::mouseDoubleClickEvent(event);
        return;
    }
    // A double click plays the row, in any state but an import.
    m_pressPending = false;
    event->accept();
    const int hit = HitTest(event->position().toPoint());
    if (hit >= 0 && m_frame.GetPlayerState() != PlayerState::Importing) {
        SetItemSelected(hit);
        m_frame.PlayRow(hit);
    }
}

void CSoundListCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) {
        const QPoint offset = event->position().toPoint() - m_pressPoint;
        // Small movements below the platform's drag distance still count as a click.
        if (m_dragRow >= 0 && !m_dragging && offset.manhattanLength() >= QApplication::startDragDistance()) {
            m_dragging = true;
            viewport()->setCursor(Qt::DragMoveCursor);
        }
        event->accept();
        return;
    }
    QTreeView::mouseMoveEvent(event);
}

void CSoundListCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QTreeView::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // The gesture is copied and reset first, so no return below leaves a stale drag behind.
    const int dragged = m_dragRow;
    const bool moved = m_dragging;
    const bool pending = m_pressPending;
    m_dragRow = -1;
    m_dragging = false;
    m_pressPending = false;
    if (moved) {
        viewport()->unsetCursor();
        const int to = DropRow(event->position().toPoint());
        // The model moves the row first, and the frame hears of it only when that worked. Dropping
        // a row on itself does nothing, and is not taken as a click either.
        if (to >= 0 && to != dragged && MoveItem(dragged, to) >= 0)
            m_frame.OnRowMoved(dragged, to);
        return;
    }
    if (!pending)
        return;
    const bool extends = (m_pressModifiers & (Qt::ShiftModifier | Qt::ControlModifier)) != 0;
    // The click acts on the row under the press, not under the release. During an import a
    // modified click falls to OnLButtonDown, which ignores it.
    if (extends && m_frame.GetPlayerState() != PlayerState::Importing)
        ExtendSelection(HitTest(m_pressPoint), m_pressModifiers);
    else
        OnLButtonDown(m_pressPoint);
}
