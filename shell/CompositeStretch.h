#pragma once

#include <QImage>
#include <QRect>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

// Stretches the display's indexed composite over a rectangle of an RGB32 picture without smoothing.
// Growing repeats pixels; shrinking ORs together the colours of the pixels that fall on one target
// pixel, so thin bright bars stay visible on the black background. Parts of the target outside the
// picture are clipped; a target with no positive width or height draws nothing.
//
// It remembers the composite it last drew into a picture, so that StretchChanges redraws only the
// target pixels whose source pixels changed since. A new target, a picture of another size or one
// written by anyone else since, or another composite size or colour table draws everything again.
//
// GUI thread only. Nothing is allocated while the sizes stay as they were.
class CompositeStretch {
public:
    // Source pixels [first, last) that one target pixel covers.
    struct Range {
        int first;
        int last;
    };

    // Draws the whole target.
    void Stretch(const QImage& composite, QImage& screen, QRect target);

    // Draws what changed since the last call and returns the rectangles of screen it wrote (empty
    // when nothing changed); they stay valid until the next call.
    std::span<const QRect> StretchChanges(const QImage& composite, QImage& screen, QRect target);

private:
    // Target pixels (relative to the visible part) that show source columns or rows [first, last).
    struct Span {
        int first;
        int last;
    };

    bool SetUp(const QImage& composite, const QImage& screen, QRect target);
    bool ColoursChanged(const QImage& composite);
    void DrawAll(const QImage& composite, QImage& screen);
    void FindChanges(const QImage& composite);
    void AddChange(int group, int firstRow, int lastRow);
    void Draw(const QImage& composite, QImage& screen, Span columns, Span rows) const;
    void Remember(const QImage& composite, const QImage& screen);
    static Span Targets(std::span<const Span> shown, int first, int last);

    bool m_valid = false;
    QSize m_sourceSize;
    QRect m_target;
    QRect m_visible; // target clipped to the picture
    QSize m_screenSize;
    qint64 m_screenKey = 0; // the picture as this left it
    std::array<QRgb, 256> m_colours {}; // a full table keeps any index byte inside it
    std::vector<Range> m_columns; // per visible target column
    std::vector<Range> m_rows; // per visible target row
    std::vector<Span> m_columnTargets; // per source column
    std::vector<Span> m_rowTargets; // per source row
    std::vector<std::uint8_t> m_shown; // the composite as last drawn, row after row
    std::vector<Span> m_openRuns; // per group of source columns: changed rows not yet drawn
    std::vector<QRect> m_changes;
};
