#include "platform/ui/qt/MessageLines.h"

#include <QStringList>
#include <algorithm>

namespace {

constexpr QStringView kSentenceEnds = u"。！？";
constexpr QStringView kPhraseEnds = u"、";
constexpr QStringView kClosingBrackets = u"」）』";
// A menu path as the window names it: "設定 > 再生".
constexpr QStringView kMenuStep = u" > ";
constexpr QStringView kBoundMenuStep = u"\u00A0>\u00A0";

// `text` cut after each of `ends`, each part keeping its end (and a closing bracket after it).
QStringList Parts(const QString& text, QStringView ends)
{
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!ends.contains(text[i]))
            continue;
        qsizetype end = i + 1;
        while (end < text.size() && kClosingBrackets.contains(text[end]))
            ++end;
        parts << text.mid(start, end - start);
        start = end;
        i = end - 1;
    }
    if (start < text.size())
        parts << text.mid(start);
    return parts;
}

// The parts packed into lines no wider than `lineWidth`; a part wider than that is broken at
// `finer` ends first, when there are any.
void Pack(const QStringList& parts, const MessageLines::Measure& width, int lineWidth, QStringView finer,
    QStringList& lines)
{
    QString line;
    for (const QString& part : parts) {
        if (!line.isEmpty() && width(line + part) <= lineWidth) {
            line += part;
            continue;
        }
        if (!line.isEmpty())
            lines << line;
        line.clear();
        if (width(part) <= lineWidth || finer.isEmpty()) {
            line = part;
            continue;
        }
        const QStringList pieces = Parts(part, finer);
        Pack(pieces, width, lineWidth, QStringView(), lines);
    }
    if (!line.isEmpty())
        lines << line;
}

} // namespace

QString MessageLines::Break(const QString& text, const Measure& width, int lineWidth)
{
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line.replace(kMenuStep.toString(), kBoundMenuStep.toString());
        if (line.isEmpty() || width(line) <= lineWidth) {
            lines << line;
            continue;
        }
        Pack(Parts(line, kSentenceEnds), width, lineWidth, kPhraseEnds, lines);
    }
    return lines.join(QLatin1Char('\n'));
}

int MessageLines::Widest(const QString& text, const Measure& width, int limit)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, width(line));
    return std::min(widest, limit);
}
