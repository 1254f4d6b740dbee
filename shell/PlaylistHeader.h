#pragma once

#include <QHeaderView>

// The playlist's column header ("曲名", "長さ"): Qt's horizontal header, left-aligned titles, whose
// sections are measured in the header's own font. Qt measures every section in bold, the look of a
// highlighted section; this header never highlights one (the list selects rows, not columns), and
// measuring in bold made Qt load a bold face before the window could be shown.
//
// Threads: GUI thread only.
class PlaylistHeader : public QHeaderView {
    Q_OBJECT

public:
    explicit PlaylistHeader(QWidget* parent = nullptr);

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
};
