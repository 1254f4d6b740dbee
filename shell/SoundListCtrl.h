#pragma once

#include <QTreeView>
#include <vector>

class CMainFrame;
class PlaylistModel;

// The playlist on screen: a report-style list of the rows of a PlaylistModel with two columns,
// "曲名" (the title, taking the list's width but the length's) and "長さ" (the length). Rows are
// drawn by SoundItemDelegate in the theme's colours, the row playing with a play glyph and bold
// text. What a row holds beyond that lives in the model only.
//
// A left click on a row other than the frame's current one sends UM_PICK_ITEM, UM_SELECT_ITEM
// and, while Playing, UM_START_PLAYBACK to the frame; in Paused and Importing clicks are ignored
// altogether. Shift and Ctrl clicks extend the selection and pick nothing. A double click plays
// its row (not while importing); a drag moves a row.
//
// Threads: GUI thread only, as every widget; a worker puts its calls through a GuiCallQueue.
class CSoundListCtrl : public QTreeView {
    Q_OBJECT

public:
    CSoundListCtrl(CMainFrame& frame, PlaylistModel& rows, QWidget* parent = nullptr);

    // The columns' widths (the view's initial update).
    void InsertColumns();

    // --- Row operations, on the model shown.
    PlaylistModel& Rows() { return m_model; }
    int GetItemCount();
    // Makes row the one selected row; false for a row that does not exist.
    bool SetItemSelected(int row);
    // The first selected row, or -1.
    int GetFirstSelected();
    // Every selected row, in ascending order.
    std::vector<int> GetSelectedRows();
    // The row the delegate marks as playing (the frame's current row while it plays or pauses),
    // or -1; RefreshPlaying redraws the list when it changed.
    int PlayingRow() const;
    void RefreshPlaying();
    void DeleteAllItems();
    // Takes one row out; false for a row that does not exist.
    bool DeleteItem(int row);
    // Moves row `from` to index `to` (past the end: last); the index it ends at, or -1.
    int MoveItem(int from, int to);

    // The row under a point of the viewport, or -1.
    int HitTest(const QPoint& point) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // A left click acts when the button comes up where it went down; dragging a row with the
    // button held moves it to the row it is let go on instead (the frame keeps its current row on
    // the same item). A double click plays the row.
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The click rules; true when the list's own handling of the click should follow.
    bool OnLButtonDown(const QPoint& point);
    // A Shift or Ctrl click: the selection grows (or loses the row), nothing is picked.
    void ExtendSelection(int row, Qt::KeyboardModifiers modifiers);

    CMainFrame& m_frame;
    PlaylistModel& m_model;
    // The row under the press or its release: the last row for a point below the rows.
    int DropRow(const QPoint& point) const;

    bool m_pressPending = false; // a left press whose click rules wait for the release
    QPoint m_pressPoint; // of the last left press
    int m_dragRow = -1; // row under the last left press, while the button is held
    bool m_dragging = false;
    Qt::KeyboardModifiers m_pressModifiers; // of the last left press
    int m_shownPlaying = -1; // the row last drawn as playing
};
