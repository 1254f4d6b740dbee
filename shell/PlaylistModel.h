#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shell/PlaylistRow.h"

// The playlist's rows, in order. The list control shows it (the title and the length as two
// columns); the frame, the kept playlist, CD再生 and the import read and change the rows here.
// Every change goes out through Qt's model signals, so a view or a remote interface that watches
// the model follows it.
//
// Threads: GUI thread only, as any Qt model; a worker puts its calls through a GuiCallQueue.
class PlaylistModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kTitleColumn = 0;
    static constexpr int kLengthColumn = 1;
    static constexpr int kColumnCount = 2;
    // A cell's text as UTF-8 bytes (a QByteArray), for the delegate.
    static constexpr int kUtf8Role = Qt::UserRole + 1;

    explicit PlaylistModel(QObject* parent = nullptr);

    int Count() const { return static_cast<int>(m_rows.size()); }
    // The row, or nullptr for a row that does not exist.
    const PlaylistRow* Row(int row) const;
    // The rows as they are now: what the import or the kept playlist works on.
    const std::vector<PlaylistRow>& Rows() const { return m_rows; }
    // The first row with this id, or -1.
    int RowOfId(std::uint64_t id) const;

    // Appends the rows in one insertion; each gets an id of its own. The index of the first.
    int Append(std::vector<PlaylistRow> rows);
    void Clear();
    // False for a row that does not exist.
    bool Remove(int row);
    // Puts `rows` in the place of row `row` (a file found to hold an album): the first keeps the
    // row's id, so that a selection or a reader's answer stays on it. False for a row that does
    // not exist or no rows.
    bool Replace(int row, std::vector<PlaylistRow> rows);
    // Moves row `from` to index `to` (past the end: last); the index it ends at, or -1.
    int Move(int from, int to);

    // False for a row that does not exist. A title is for one line: line breaks become spaces.
    bool SetTitle(int row, const std::string& title);
    bool SetFileName(int row, const std::string& fileName);
    bool SetPath(int row, const std::string& path);
    // The length, and the file's modification time it was read at.
    bool SetLength(
        int row, std::optional<std::uint32_t> lengthMs, std::optional<std::int64_t> modifiedNs = {});

    // Empty for a row that does not exist.
    std::string Title(int row) const;
    std::string FileName(int row) const;
    std::string Path(int row) const;
    // "mm:ss", empty while the length is not known.
    std::string LengthText(int row) const;

    // --- QAbstractTableModel.
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    PlaylistRow* Editable(int row);
    void RowChanged(int row);

    std::vector<PlaylistRow> m_rows;
    std::uint64_t m_nextId = 1;
};
