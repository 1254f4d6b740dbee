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
// A left click or double click on a row other than the frame's current one sends UM_PICK_ITEM,
// UM_SELECT_ITEM and, while Playing, UM_START_PLAYBACK to the frame; in Paused and Importing
// clicks are ignored altogether.
//
// Threads: GUI thread only, as every widget; a worker puts its calls through a GuiCallQueue.
class CSoundListCtrl : public QTreeView {
    Q_OBJECT

public:
    static constexpr int kColumnCount = 3;
    static constexpr int kTextColumn = 0;
    static constexpr int kFileNameColumn = 1;
    static constexpr int kPathColumn = 2;

    explicit CSoundListCtrl(CMainFrame& frame, QWidget* parent = nullptr);

    // The columns with their headers and widths 200, 0, 0 (the view's initial update).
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

    // The row under a point of the viewport, or -1.
    int HitTest(const QPoint& point) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Dragging with the button held selects nothing (the selected row follows the current one): the
    // release counts where the press was, and the release of an ignored press is ignored with it.
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The click rules; true when the list's own handling of the click should follow.
    bool OnLButtonDown(const QPoint& point);
    // Applies the click rules to a left press; true when the list should handle it.
    bool PassLeftPress(QMouseEvent* event);

    CMainFrame& m_frame;
    QStandardItemModel m_model;
    bool m_pressIgnored = false;
    QPoint m_pressPoint; // of the last press passed on to the list
};
