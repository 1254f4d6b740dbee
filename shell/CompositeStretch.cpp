#include "shell/CompositeStretch.h"

#include <algorithm>
#include <cstring>

namespace {

// Source columns compared as one: four bands of the display.
constexpr int kGroupWidth = 16;
// Changed rows of a group this close together are drawn as one rectangle.
constexpr int kRowGap = 2;

using Range = CompositeStretch::Range;

// First and one-past-last source index that target index d of n covers when s source pixels are
// spread over n target pixels; never empty.
Range Cover(int d, int s, int n)
{
    const int first = static_cast<int>(static_cast<std::int64_t>(d) * s / n);
    const int last = static_cast<int>(static_cast<std::int64_t>(d + 1) * s / n);
    return {first, std::max(last, first + 1)};
}

std::size_t Size(int n)
{
    return static_cast<std::size_t>(std::max(n, 0));
}

} // namespace

void CompositeStretch::Stretch(const QImage& composite, QImage& screen, QRect target)
{
    SetUp(composite, screen, target);
    ColoursChanged(composite);
    if (m_visible.isEmpty())
        return;
    DrawAll(composite, screen);
    Remember(composite, screen);
}

std::span<const QRect> CompositeStretch::StretchChanges(const QImage& composite, QImage& screen, QRect target)
{
    m_changes.clear();
    const bool sameGeometry = SetUp(composite, screen, target);
    const bool newColours = ColoursChanged(composite);
    if (m_visible.isEmpty())
        return {};
    if (!sameGeometry || newColours || screen.cacheKey() != m_screenKey) {
        DrawAll(composite, screen);
        m_changes.push_back(m_visible);
    } else {
        FindChanges(composite);
        for (QRect& change : m_changes) {
            Draw(composite, screen, {change.left(), change.right() + 1}, {change.top(), change.bottom() + 1});
            change.translate(m_visible.topLeft());
        }
    }
    Remember(composite, screen);
    return m_changes;
}

bool CompositeStretch::SetUp(const QImage& composite, const QImage& screen, QRect target)
{
    const QSize source = composite.size();
    if (m_valid && source == m_sourceSize && target == m_target && screen.size() == m_screenSize)
        return true;
    m_valid = false;
    m_sourceSize = source;
    m_target = target;
    m_screenSize = screen.size();
    m_visible = target.width() > 0 && target.height() > 0 ? target.intersected(screen.rect()) : QRect();
    m_columns.clear();
    m_rows.clear();
    if (m_visible.isEmpty() || source.isEmpty())
        return false;

    const int sw = source.width();
    const int sh = source.height();
    m_columns.resize(Size(m_visible.width()));
    for (int x = 0; x < m_visible.width(); ++x)
        m_columns[Size(x)] = Cover(x + m_visible.left() - target.left(), sw, target.width());
    m_rows.resize(Size(m_visible.height()));
    for (int y = 0; y < m_visible.height(); ++y)
        m_rows[Size(y)] = Cover(y + m_visible.top() - target.top(), sh, target.height());

    // Which target pixels show each source pixel: the covers run in order, so those are one span.
    const auto invert = [](std::span<const Range> covers, std::vector<Span>& targets, int sources) {
        targets.assign(Size(sources), Span {0, 0});
        for (int t = 0; t < static_cast<int>(covers.size()); ++t) {
            for (int s = covers[Size(t)].first; s < covers[Size(t)].last && s < sources; ++s) {
                Span& span = targets[Size(s)];
                if (span.first == span.last)
                    span.first = t;
                span.last = t + 1;
            }
        }
    };
    invert(m_columns, m_columnTargets, sw);
    invert(m_rows, m_rowTargets, sh);

    m_shown.assign(Size(sw) * Size(sh), 0);
    const int groups = (sw + kGroupWidth - 1) / kGroupWidth;
    m_openRuns.assign(Size(groups), Span {-1, -1});
    // The most rectangles one call can find: every group broken into runs at every gap.
    m_changes.reserve(Size(groups) * Size(sh / (kRowGap + 1) + 1) + 1);
    return false;
}

bool CompositeStretch::ColoursChanged(const QImage& composite)
{
    std::array<QRgb, 256> colours {};
    const QList<QRgb> table = composite.colorTable();
    std::copy_n(table.begin(), std::min<qsizetype>(table.size(), 256), colours.begin());
    for (QRgb& colour : colours)
        colour |= 0xFF000000u;
    if (colours == m_colours)
        return false;
    m_colours = colours;
    return true;
}

void CompositeStretch::DrawAll(const QImage& composite, QImage& screen)
{
    Draw(composite, screen, {0, m_visible.width()}, {0, m_visible.height()});
}

void CompositeStretch::FindChanges(const QImage& composite)
{
    const int sw = m_sourceSize.width();
    const int groups = static_cast<int>(m_openRuns.size());
    std::fill(m_openRuns.begin(), m_openRuns.end(), Span {-1, -1});
    for (int y = 0; y < m_sourceSize.height(); ++y) {
        const std::uint8_t* now = composite.constScanLine(y);
        const std::uint8_t* was = m_shown.data() + Size(y) * Size(sw);
        if (std::memcmp(now, was, Size(sw)) == 0)
            continue;
        for (int g = 0; g < groups; ++g) {
            const int x = g * kGroupWidth;
            if (std::memcmp(now + x, was + x, Size(std::min(kGroupWidth, sw - x))) == 0)
                continue;
            Span& run = m_openRuns[Size(g)];
            if (run.first >= 0 && y - run.last <= kRowGap) {
                run.last = y + 1;
                continue;
            }
            if (run.first >= 0)
                AddChange(g, run.first, run.last);
            run = {y, y + 1};
        }
    }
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
    m_changes.emplace_back(columns.first, rows.first, columns.last - columns.first, rows.last - rows.first);
}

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

void CompositeStretch::Draw(const QImage& composite, QImage& screen, Span columns, Span rows) const
{
    const QRgb* colours = m_colours.data();
    // Growing sideways, every target pixel takes exactly one source pixel of its row.
    const bool oneColumnEach = m_sourceSize.width() <= m_target.width();
    const Range* cover = m_columns.data() + columns.first;
    const std::size_t count = Size(columns.last - columns.first);
    const std::uint8_t* source = composite.constBits();
    const auto sourceStride = static_cast<std::size_t>(composite.bytesPerLine());
    std::uint8_t* bits = screen.bits();
    const auto stride = static_cast<std::size_t>(screen.bytesPerLine());
    const std::size_t left = Size(m_visible.left() + columns.first);

    Range previous {-1, -1};
    const QRgb* previousRow = nullptr;
    for (int y = rows.first; y < rows.last; ++y) {
        const Range range = m_rows[Size(y)];
        QRgb* out = reinterpret_cast<QRgb*>(bits + Size(m_visible.top() + y) * stride) + left;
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

void CompositeStretch::Remember(const QImage& composite, const QImage& screen)
{
    const auto sw = Size(m_sourceSize.width());
    for (int y = 0; y < m_sourceSize.height(); ++y)
        std::memcpy(m_shown.data() + Size(y) * sw, composite.constScanLine(y), sw);
    m_screenKey = screen.cacheKey();
    m_valid = true;
}
