/*
 * Keeps an 8-bit picture with its colours and paints it, enlarged or reduced, into 32-bit images.
 * Keep compares a new composite with the stored one in groups of columns, turns the changed source
 * areas into target rectangles, and only then overwrites the copy. Draw reads the stored copy
 * alone, so it can paint any part at any time after a Keep. Both use tables of covers, one for
 * each direction, which are rebuilt only when a size changes; Keep also needs their inverse, from
 * source pixel to target pixels.
 */
#include "shell/CompositeStretch.h"

#include <algorithm>
#include <cstring>

namespace {

// Source columns compared as one: four bands of the display.
constexpr int kGroupWidth = 16;
// Changed rows of a group this close together are named as one rectangle.
constexpr int kRowGap = 2;

using Range = CompositeStretch::Range;

// First and one-past-last source index that target index d of n covers when s source pixels are
// spread over n target pixels; never empty.
Range Cover(int d, int s, int n)
{
    // The product is taken in 64 bits so that large sizes do not overflow. Shrinking 3 to 2 gives
    // [0,1) and [1,3). Growing 2 to 5 gives [0,1) three times and [1,2) twice; there last can
    // equal first, and the max below keeps one pixel. n must be positive.
    const int first = static_cast<int>(static_cast<std::int64_t>(d) * s / n);
    const int last = static_cast<int>(static_cast<std::int64_t>(d + 1) * s / n);
    return {first, std::max(last, first + 1)};
}

std::size_t Size(int n)
{
    return static_cast<std::size_t>(std::max(n, 0));
}

bool HasArea(QRect r)
{
    return r.width() > 0 && r.height() > 0;
}

} // namespace

bool CompositeStretch::Covers::Fit(QSize sourceSize, QSize targetSize)
{
    // The result tells Keep whether the inverse tables are out of date as well.
    if (sourceSize == source && targetSize == target)
        return false;
    source = sourceSize;
    target = targetSize;
    columns.resize(Size(target.width()));
    for (int x = 0; x < target.width(); ++x)
        columns[Size(x)] = Cover(x, source.width(), target.width());
    rows.resize(Size(target.height()));
    for (int y = 0; y < target.height(); ++y)
        rows[Size(y)] = Cover(y, source.height(), target.height());
    return true;
}

std::span<const QRect> CompositeStretch::Keep(const QImage& composite, QRect target)
{
    // This ends the validity of the rectangles returned by the previous call. A composite of
    // another depth then returns none and leaves the kept picture as it was.
    m_changes.clear();
    // One byte a pixel is all the kept copy holds.
    if (composite.depth() != 8)
        return {};
    const QSize source = composite.size();
    const bool sameSource = m_kept && source == m_sourceSize;
    // Called on its own line and not inside a condition, because it also stores the new colours
    // and so must run each time.
    const bool newColours = ColoursChanged(composite);
    const bool sameTarget = m_kept && target == m_target;
    m_target = target;
    if (!sameSource) {
        // Set before InvertCovers and FindChanges, which take the source size from this member.
        m_sourceSize = source;
        m_shown.assign(Size(source.width()) * Size(source.height()), 0);
    }
    if (HasArea(target) && !source.isEmpty()) {
        if (m_keepCovers.Fit(source, target.size()))
            InvertCovers();
        // Only here do the old pixels still describe what the target shows; in the other cases the
        // whole target is named.
        if (sameSource && sameTarget && !newColours)
            FindChanges(composite);
        else
            m_changes.push_back(target);
    }
    // Copied after the comparison, which needs the old pixels, and also when the target has no
    // area, so that Draw has a picture. It goes row by row because QImage pads its scan lines
    // while the copy has no gaps.
    const auto sw = Size(source.width());
    for (int y = 0; y < source.height(); ++y)
        std::memcpy(m_shown.data() + Size(y) * sw, composite.constScanLine(y), sw);
    m_kept = true;
    return m_changes;
}

void CompositeStretch::Stretch(const QImage& composite, QImage& screen, QRect target)
{
    Keep(composite, target);
    Draw(screen, target, target);
}

bool CompositeStretch::ColoursChanged(const QImage& composite)
{
    std::array<QRgb, 256> colours {};
    const QList<QRgb> table = composite.colorTable();
    std::copy_n(table.begin(), std::min<qsizetype>(table.size(), 256), colours.begin());
    // Full alpha is set before comparing, so tables that differ in alpha alone count as equal.
    // Entries beyond the table's end become opaque black.
    for (QRgb& colour : colours)
        colour |= 0xFF000000u;
    if (colours == m_colours)
        return false;
    m_colours = colours;
    return true;
}

// Reverses the covers: for 2 source pixels on 5 target pixels, source 0 gets [0,3) and source 1
// gets [3,5). For 3 on 2, sources 1 and 2 both get [1,2).
void CompositeStretch::InvertCovers()
{
    // Which target pixels show each source pixel: the covers run in order, so those are one span.
    const auto invert = [](std::span<const Range> covers, std::vector<Span>& targets, int sources) {
        targets.assign(Size(sources), Span {0, 0});
        for (int t = 0; t < static_cast<int>(covers.size()); ++t) {
            for (int s = covers[Size(t)].first; s < covers[Size(t)].last && s < sources; ++s) {
                Span& span = targets[Size(s)];
                // An empty span means no target has been seen yet; the first one sets the start,
                // later ones only move the end.
                if (span.first == span.last)
                    span.first = t;
                span.last = t + 1;
            }
        }
    };
    const int sw = m_sourceSize.width();
    const int sh = m_sourceSize.height();
    invert(m_keepCovers.columns, m_columnTargets, sw);
    invert(m_keepCovers.rows, m_rowTargets, sh);
    // Rounded up so that leftover columns form a group: 100 columns make 7 groups, the last 4
    // wide.
    const int groups = (sw + kGroupWidth - 1) / kGroupWidth;
    m_openRuns.assign(Size(groups), Span {-1, -1});
    // The most rectangles one call can find: every group broken into runs at every gap.
    m_changes.reserve(Size(groups) * Size(sh / (kRowGap + 1) + 1) + 1);
}

void CompositeStretch::FindChanges(const QImage& composite)
{
    const int sw = m_sourceSize.width();
    const int groups = static_cast<int>(m_openRuns.size());
    std::fill(m_openRuns.begin(), m_openRuns.end(), Span {-1, -1});
    for (int y = 0; y < m_sourceSize.height(); ++y) {
        const std::uint8_t* now = composite.constScanLine(y);
        const std::uint8_t* was = m_shown.data() + Size(y) * Size(sw);
        // Unchanged rows are passed over with one comparison; open runs wait, as the next changed
        // row may still join them.
        if (std::memcmp(now, was, Size(sw)) == 0)
            continue;
        for (int g = 0; g < groups; ++g) {
            const int x = g * kGroupWidth;
            if (std::memcmp(now + x, was + x, Size(std::min(kGroupWidth, sw - x))) == 0)
                continue;
            Span& run = m_openRuns[Size(g)];
            // run.last is one past the last changed row, so the difference counts the unchanged
            // rows between. After row 10, row 13 gives 13 - 11 = 2 and joins; row 14 gives 3, so
            // [10,11) is named and a new run begins.
            if (run.first >= 0 && y - run.last <= kRowGap) {
                run.last = y + 1;
                continue;
            }
            if (run.first >= 0)
                AddChange(g, run.first, run.last);
            run = {y, y + 1};
        }
    }
    // Runs still open after the last row have not been named yet.
    for (int g = 0; g < groups; ++g) {
        if (m_openRuns[Size(g)].first >= 0)
            AddChange(g, m_openRuns[Size(g)].first, m_openRuns[Size(g)].last);
    }
}

void CompositeStretch::AddChange(int group, int firstRow, int lastRow)
{
    const int x = group * kGroupWidth;
    const Span columns = Targets(m_columnTargets, x, std::min(x + kGroupWidth, m_sourceSize.width()));
    const Span rows = Targets(m_rowTargets, firstRow, lastRow);
    if (columns.first >= columns.last || rows.first >= rows.last)
        return;
    // The spans count from the target's corner, so its position is added.
    m_changes.emplace_back(m_target.left() + columns.first, m_target.top() + rows.first,
        columns.last - columns.first, rows.last - rows.first);
}

// Joins the spans into one by taking the first start and the last end, which is enough because
// spans rise with the source index.
CompositeStretch::Span CompositeStretch::Targets(std::span<const Span> shown, int first, int last)
{
    Span targets {0, 0};
    for (int s = first; s < last; ++s) {
        const Span& span = shown[Size(s)];
        if (span.first == span.last)
            continue;
        if (targets.first == targets.last)
            targets.first = span.first;
        targets.last = span.last;
    }
    return targets;
}

void CompositeStretch::Draw(QImage& screen, QRect target, QRect part)
{
    // Clipped to all three, so the row and column offsets below stay inside the cover tables and
    // the screen's memory.
    const QRect area = part.intersected(target).intersected(screen.rect());
    if (!m_kept || !HasArea(target) || area.isEmpty() || m_sourceSize.isEmpty() || screen.depth() != 32)
        return;
    // Separate from Keep's covers, so drawing at another size does not disturb the tables that
    // name changes.
    m_drawCovers.Fit(m_sourceSize, target.size());
    const QRgb* colours = m_colours.data();
    // Growing sideways, every target pixel takes exactly one source pixel of its row.
    const bool oneColumnEach = m_sourceSize.width() <= target.width();
    // Moved on so that cover[0] belongs to the area's left edge, not the target's.
    const Range* cover = m_drawCovers.columns.data() + (area.left() - target.left());
    const std::size_t count = Size(area.width());
    const std::uint8_t* source = m_shown.data();
    const auto sourceStride = Size(m_sourceSize.width());
    std::uint8_t* bits = screen.bits();
    const auto stride = static_cast<std::size_t>(screen.bytesPerLine());

    Range previous {-1, -1};
    const QRgb* previousRow = nullptr;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const Range range = m_drawCovers.rows[Size(y - target.top())];
        QRgb* out = reinterpret_cast<QRgb*>(bits + Size(y) * stride) + area.left();
        // Target rows that cover the same source rows are equal, so the finished row is copied:
        // when 2 rows grow to 5, only rows 0 and 3 are computed if all are drawn.
        if (previousRow != nullptr && range.first == previous.first && range.last == previous.last) {
            std::memcpy(out, previousRow, count * sizeof(QRgb));
            continue;
        }
        if (range.last - range.first == 1 && oneColumnEach) {
            const std::uint8_t* line = source + Size(range.first) * sourceStride;
            for (std::size_t x = 0; x < count; ++x)
                out[x] = colours[line[cover[x].first]];
        } else {
            for (std::size_t x = 0; x < count; ++x) {
                // Starts at 0 and collects bits: 0xFFFF0000 and 0xFF00FF00 give 0xFFFFFF00. Alpha
                // comes out full since each stored colour has it and no cover is empty.
                QRgb value = 0;
                for (int sy = range.first; sy < range.last; ++sy) {
                    const std::uint8_t* line = source + Size(sy) * sourceStride;
                    for (int sx = cover[x].first; sx < cover[x].last; ++sx)
                        value |= colours[line[sx]];
                }
                out[x] = value;
            }
        }
        previous = range;
        previousRow = out;
    }
}
