#pragma once

#include <QStandardItemModel>
#include <QTreeView>
#include <string>

class CMainFrame;

// The playlist: a report-style list with one selectable row at a time and three columns, "曲名"
// (200 px, the text shown), "ファイル名" (0 px, the WAV file name an import writes) and "トラック名"
// (0 px, the path the player opens). Rows are drawn by SoundItemDelegate: green text on the
// highlight colour for the selected row, on the window colour for the others.
//
// Texts are kept as the bytes given (a path or a title that is not UTF-8 comes back unchanged) and
// decoded for display only.
//
// A left click on a row other than the frame's current one sends UM_PICK_ITEM, UM_SELECT_ITEM
// and, while Playing, UM_START_PLAYBACK to the frame; in Paused and Importing clicks are ignored
// altogether. A double click plays its row (not while importing); a drag moves a row.
//
// Threads: GUI thread only, as every widget; a worker puts its calls through a GuiCallQueue.
class CSoundListCtrl : public QTreeView {
    Q_OBJECT

public:
    static constexpr int kColumnCount = 4;
    static constexpr int kTextColumn = 0;
    static constexpr int kFileNameColumn = 1;
    static constexpr int kPathColumn = 2;
    // Each row's length, shown second, right of the text.
    static constexpr int kLengthColumn = 3;

    explicit CSoundListCtrl(CMainFrame& frame, QWidget* parent = nullptr);

    // The columns with their headers and widths (the view's initial update): the text and the
    // length are seen, the file name and the path are hidden by their width of 0.
    void InsertColumns();

    // --- Row operations.
    int GetItemCount();
    // Inserts a row with the text of column 0 at index (past the end: appended); its index, or -1.
    int InsertItem(int index, const std::string& text);
    // False for a row or column that does not exist.
    bool SetItemText(int row, int column, const std::string& text);
    // Empty for a row or column that does not exist.
    std::string GetItemText(int row, int column);
    // Makes row the one selected row; false for a row that does not exist.
    bool SetItemSelected(int row);
    // The first selected row, or -1.
    int GetFirstSelected();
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

    CMainFrame& m_frame;
    QStandardItemModel m_model;
    // The row under the press or its release: the last row for a point below the rows.
    int DropRow(const QPoint& point) const;

    bool m_pressPending = false; // a left press whose click rules wait for the release
    QPoint m_pressPoint; // of the last left press
    int m_dragRow = -1; // row under the last left press, while the button is held
    bool m_dragging = false;
};
