/*
 * Keeps the playlist's rows in a vector and shows them to Qt views as a flat table of titles and
 * lengths. Calls that change a row go through Editable or a bounds check by Row. Calls that add,
 * drop or move rows change the vector between Qt's begin and end calls, so that views keep their
 * selection and indexes in step. Ids come from one counter that is not reset, so an id still finds
 * its row after the row's index has changed.
 */
#include "shell/PlaylistModel.h"

#include <algorithm>
#include <utility>

#include "platform/text/TitleText.h"
#include "shell/SoundFileList.h"

namespace {

// The size is passed along, so a NUL byte inside the text does not end it early.
QString Utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

PlaylistModel::PlaylistModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

// The pointer points into m_rows: it holds until rows are next added, removed or moved.
const PlaylistRow* PlaylistModel::Row(int row) const
{
    return row >= 0 && row < Count() ? &m_rows[static_cast<std::size_t>(row)] : nullptr;
}

// Callers that change something a column shows must call RowChanged afterwards; nothing here tells
// the views.
PlaylistRow* PlaylistModel::Editable(int row)
{
    return row >= 0 && row < Count() ? &m_rows[static_cast<std::size_t>(row)] : nullptr;
}

int PlaylistModel::RowOfId(std::uint64_t id) const
{
    const auto found
        = std::find_if(m_rows.begin(), m_rows.end(), [id](const PlaylistRow& r) { return r.id == id; });
    return found == m_rows.end() ? -1 : static_cast<int>(found - m_rows.begin());
}

// Ids and one-line titles are set before the insertion is announced, so a view that reads the new
// rows at once finds them finished.
int PlaylistModel::Append(std::vector<PlaylistRow> rows)
{
    const int first = Count();
    // Qt takes the last index inclusively, so no rows would give a range that ends before it
    // starts.
    if (rows.empty())
        return first;
    for (PlaylistRow& row : rows) {
        row.id = m_nextId++;
        row.title = platform::OneLineTitle(row.title);
    }
    // With 5 rows present and 3 added, first is 5 and the announced range is 5 to 7.
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    endInsertRows();
    return first;
}

// m_nextId runs on, so an answer still on its way for a removed row cannot match a row added
// later.
void PlaylistModel::Clear()
{
    if (m_rows.empty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

bool PlaylistModel::Remove(int row)
{
    if (!Row(row))
        return false;
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
    return true;
}

bool PlaylistModel::Replace(int row, std::vector<PlaylistRow> rows)
{
    if (!Row(row) || rows.empty())
        return false;
    rows.front().id = m_rows[static_cast<std::size_t>(row)].id;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0)
            rows[i].id = m_nextId++;
        rows[i].title = platform::OneLineTitle(rows[i].title);
    }
    // The first row is overwritten in place and announced as a change, not as a removal and an
    // insertion, which would lose the view's selection.
    m_rows[static_cast<std::size_t>(row)] = std::move(rows.front());
    RowChanged(row);
    if (rows.size() == 1)
        return true;
    // Three rows put in place of row 4 leave two to insert, at 5 and 6.
    beginInsertRows({}, row + 1, row + static_cast<int>(rows.size()) - 1);
    m_rows.insert(m_rows.begin() + row + 1, std::make_move_iterator(rows.begin() + 1),
        std::make_move_iterator(rows.end()));
    endInsertRows();
    return true;
}

int PlaylistModel::Move(int from, int to)
{
    if (!Row(from))
        return -1;
    const int last = Count() - 1;
    // A negative index means the last place too, not an error.
    const int target = (to < 0 || to > last) ? last : to;
    if (target == from)
        return from;
    // Qt counts the destination before the move: past the target when moving down.
    const int destination = target > from ? target + 1 : target;
    beginMoveRows({}, from, from, {}, destination);
    PlaylistRow moved = std::move(m_rows[static_cast<std::size_t>(from)]);
    m_rows.erase(m_rows.begin() + from);
    // The row is already out of the vector here, so target is its final index: in A B C D, moving
    // 1 to 2 erases B, then inserts it after C.
    m_rows.insert(m_rows.begin() + target, std::move(moved));
    endMoveRows();
    return target;
}

void PlaylistModel::RowChanged(int row)
{
    Q_EMIT dataChanged(index(row, 0), index(row, kColumnCount - 1));
}

bool PlaylistModel::SetTitle(int row, const std::string& title)
{
    PlaylistRow* r = Editable(row);
    if (!r)
        return false;
    r->title = platform::OneLineTitle(title);
    RowChanged(row);
    return true;
}

bool PlaylistModel::SetFileName(int row, const std::string& fileName)
{
    PlaylistRow* r = Editable(row);
    if (!r)
        return false;
    // No signal goes out, since neither column shows the file name; the same holds for the path
    // below.
    r->fileName = fileName;
    return true;
}

bool PlaylistModel::SetPath(int row, const std::string& path)
{
    PlaylistRow* r = Editable(row);
    if (!r)
        return false;
    r->path = path;
    return true;
}

// Both values are replaced together: a call without modifiedNs clears the time kept before, and an
// empty lengthMs blanks the cell.
bool PlaylistModel::SetLength(
    int row, std::optional<std::uint32_t> lengthMs, std::optional<std::int64_t> modifiedNs)
{
    PlaylistRow* r = Editable(row);
    if (!r)
        return false;
    r->lengthMs = lengthMs;
    r->modifiedNs = modifiedNs;
    RowChanged(row);
    return true;
}

std::string PlaylistModel::Title(int row) const
{
    const PlaylistRow* r = Row(row);
    return r ? r->title : std::string();
}

std::string PlaylistModel::FileName(int row) const
{
    const PlaylistRow* r = Row(row);
    return r ? r->fileName : std::string();
}

std::string PlaylistModel::Path(int row) const
{
    const PlaylistRow* r = Row(row);
    return r ? r->path : std::string();
}

std::string PlaylistModel::LengthText(int row) const
{
    const PlaylistRow* r = Row(row);
    // An unknown length gives no text, while a known length of 0 is still formatted.
    if (!r || !r->lengthMs)
        return {};
    return shell::LengthText(*r->lengthMs);
}

int PlaylistModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : Count();
}

int PlaylistModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant PlaylistModel::data(const QModelIndex& index, int role) const
{
    // Asked before the column is looked at, so the length cell shows the title as its tool tip
    // too.
    if (index.isValid() && role == Qt::ToolTipRole)
        return Utf8(Title(index.row())); // the whole title, whatever the column cuts off
    if (!index.isValid() || (role != Qt::DisplayRole && role != kUtf8Role))
        return {};
    const std::string text = index.column() == kTitleColumn ? Title(index.row()) : LengthText(index.row());
    if (role == kUtf8Role)
        return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    return Utf8(text);
}

QVariant PlaylistModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == kTitleColumn)
        return QStringLiteral("曲名");
    if (section == kLengthColumn)
        return QStringLiteral("長さ");
    return {};
}

Qt::ItemFlags PlaylistModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
