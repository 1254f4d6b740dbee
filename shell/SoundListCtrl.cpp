#include "shell/SoundListCtrl.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStandardItem>

#include "platform/text/TitleText.h"
#include "platform/ui/Messages.h"
#include "shell/MainFrame.h"
#include "shell/PlayerState.h"
#include "shell/SoundItemDelegate.h"

namespace {

// The text and the length share the list's 200 pixels.
constexpr int kTextColumnWidth = 152;
constexpr int kLengthColumnWidth = 48;

struct ColumnDef {
    const char* header;
    int width;
};
// The file name and the path are hidden by their width of 0.
constexpr ColumnDef kColumns[CSoundListCtrl::kColumnCount] = {
    {"曲名", kTextColumnWidth},
    {"ファイル名", 0},
    {"トラック名", 0},
    {"長さ", kLengthColumnWidth},
};

QByteArray ToBytes(const std::string& text)
{
    return {text.data(), static_cast<qsizetype>(text.size())};
}

} // namespace

CSoundListCtrl::CSoundListCtrl(CMainFrame& frame, QWidget* parent)
    : QTreeView(parent)
    , m_frame(frame)
    , m_model(0, kColumnCount)
{
    setObjectName(QStringLiteral("playlist"));
    setModel(&m_model);
    setItemDelegate(new SoundItemDelegate(this));
    // A report list: no tree decoration, fixed row height, one selected row, whole rows selected,
    // no editing and no sorting.
    setRootIsDecorated(false);
    setIndentation(0);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setAllColumnsShowFocus(true);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    // The 200-pixel column is one pixel wider than the list's inside; a scroll bar for that pixel
    // would only cover the last row.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    header()->setMinimumSectionSize(0);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
}

void CSoundListCtrl::InsertColumns()
{
    for (int column = 0; column < kColumnCount; ++column) {
        m_model.setHeaderData(column, Qt::Horizontal, QString::fromUtf8(kColumns[column].header));
        header()->setSectionResizeMode(column, QHeaderView::Interactive);
        setColumnWidth(column, kColumns[column].width);
    }
    // The length is seen right after the text.
    header()->moveSection(header()->visualIndex(kLengthColumn), 1);
}

int CSoundListCtrl::GetItemCount()
{
    return m_model.rowCount();
}

int CSoundListCtrl::InsertItem(int index, const std::string& text)
{
    const int row = (index < 0 || index > m_model.rowCount()) ? m_model.rowCount() : index;
    QList<QStandardItem*> items;
    for (int column = 0; column < kColumnCount; ++column) {
        auto* item = new QStandardItem; // owned by the model once inserted
        item->setEditable(false);
        item->setData(QByteArray(), SoundItemDelegate::kBytesRole);
        items.append(item);
    }
    items[kTextColumn]->setData(ToBytes(text), SoundItemDelegate::kBytesRole);
    items[kTextColumn]->setText(QString::fromStdString(platform::TitleToUtf8(text)));
    m_model.insertRow(row, items);
    return row;
}

bool CSoundListCtrl::SetItemText(int row, int column, const std::string& text)
{
    QStandardItem* item = m_model.item(row, column);
    if (item == nullptr) {
        return false;
    }
    item->setData(ToBytes(text), SoundItemDelegate::kBytesRole);
    item->setText(QString::fromStdString(platform::TitleToUtf8(text)));
    return true;
}

std::string CSoundListCtrl::GetItemText(int row, int column)
{
    const QStandardItem* item = m_model.item(row, column);
    if (item == nullptr) {
        return {};
    }
    const QByteArray bytes = item->data(SoundItemDelegate::kBytesRole).toByteArray();
    return bytes.toStdString();
}

bool CSoundListCtrl::SetItemSelected(int row)
{
    const QModelIndex index = m_model.index(row, 0);
    if (!index.isValid()) {
        return false;
    }
    selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return true;
}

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
    m_model.removeRows(0, m_model.rowCount());
}

bool CSoundListCtrl::DeleteItem(int row)
{
    if (row < 0 || row >= m_model.rowCount())
        return false;
    return m_model.removeRow(row);
}

int CSoundListCtrl::MoveItem(int from, int to)
{
    if (from < 0 || from >= m_model.rowCount())
        return -1;
    QList<QStandardItem*> items = m_model.takeRow(from);
    const int row = (to < 0 || to > m_model.rowCount()) ? m_model.rowCount() : to;
    m_model.insertRow(row, items);
    return row;
}

int CSoundListCtrl::DropRow(const QPoint& point) const
{
    const int hit = HitTest(point);
    if (hit >= 0 || m_model.rowCount() == 0)
        return hit;
    return point.y() < 0 ? 0 : m_model.rowCount() - 1;
}

int CSoundListCtrl::HitTest(const QPoint& point) const
{
    // Whole rows are hit, whatever the column under the point.
    const QModelIndex index = indexAt(QPoint(0, point.y()));
    return index.isValid() && point.y() >= 0 ? index.row() : -1;
}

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
    if (m_frame.GetPlayerState() == PlayerState::Playing) {
        m_frame.SendMessage(platform::UM_START_PLAYBACK, 0, selected);
    }
    return true;
}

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
    const int dragged = m_dragRow;
    const bool moved = m_dragging;
    const bool pending = m_pressPending;
    m_dragRow = -1;
    m_dragging = false;
    m_pressPending = false;
    if (moved) {
        viewport()->unsetCursor();
        const int to = DropRow(event->position().toPoint());
        if (to >= 0 && to != dragged && MoveItem(dragged, to) >= 0)
            m_frame.OnRowMoved(dragged, to);
        return;
    }
    if (pending)
        OnLButtonDown(m_pressPoint);
}
