#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

// Stretches the display's indexed composite over a rectangle of an RGB32 picture without smoothing.
// Growing repeats pixels; shrinking ORs together the colours of the pixels that fall on one target
// pixel, so thin bright bars stay visible on the black background. Parts of the target outside the
// picture are clipped; a target with no positive width or height draws nothing.
//
// It keeps a copy of the composite it was last given (Keep), so that a returned buffer names only
// the target rectangles whose source pixels changed, and a paint draws the kept picture into
// whatever rectangles it has to fill (Draw), straight into the window's backing store. Keep's
// target is the one the changes are named in; Draw's may be another (the same display in device
// pixels, or at another place).
//
// GUI thread only. Nothing is allocated while the composite's size and the targets' sizes stay as
// they were.
class CompositeStretch {
public:
    // Source pixels [first, last) that one target pixel covers.
    struct Range {
        int first;
        int last;
    };

    // Keeps composite (pixels and colour table) as the picture to show over target and returns the
    // rectangles of target whose pixels differ from those of the picture kept before: all of target
    // for the first picture, a new target, or another composite size or colour table; nothing for a
    // target without area. They stay valid until the next call.
    std::span<const QRect> Keep(const QImage& composite, QRect target);

    // Writes the kept picture's stretch over target where it meets part and screen: exactly the
    // pixels the whole stretch puts there, and nothing else. screen is RGB32 or (A)RGB32; target and
    // part are in its pixels. Nothing is drawn before the first Keep.
    void Draw(QImage& screen, QRect target, QRect part);

    // Keeps composite and draws the whole of its stretch over target.
    void Stretch(const QImage& composite, QImage& screen, QRect target);

private:
    // Target pixels (relative to the target) that show source columns or rows [first, last).
    struct Span {
        int first;
        int last;
    };
    // Which source pixels each target pixel covers, for one source size and one target size.
    struct Covers {
        QSize source;
        QSize target;
        std::vector<Range> columns; // per target column
        std::vector<Range> rows; // per target row
        // Made again only for other sizes; true when they were.
        bool Fit(QSize sourceSize, QSize targetSize);
    };

    bool ColoursChanged(const QImage& composite);
    void InvertCovers();
    void FindChanges(const QImage& composite);
    void AddChange(int group, int firstRow, int lastRow);
    static Span Targets(std::span<const Span> shown, int first, int last);

    bool m_kept = false;
    QSize m_sourceSize;
    QRect m_target; // Keep's
    std::array<QRgb, 256> m_colours {}; // a full table keeps any index byte inside it
    std::vector<std::uint8_t> m_shown; // the kept composite, row after row
    Covers m_keepCovers; // of Keep's target
    Covers m_drawCovers; // of the last Draw's target
    std::vector<Span> m_columnTargets; // per source column, in Keep's target
    std::vector<Span> m_rowTargets; // per source row, in Keep's target
    std::vector<Span> m_openRuns; // per group of source columns: changed rows not yet named
    std::vector<QRect> m_changes;
};
