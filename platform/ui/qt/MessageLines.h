#pragma once

#include <QString>
#include <functional>

// How a message box lays its text out. Qt breaks Japanese text between any two characters, so a
// box of Qt's width cut sentences anywhere ("…入力してくださ" / "い。"): the text is broken here
// where a sentence ends, or else after a phrase (、), and the box is made wide enough for its
// lines.
class MessageLines {
public:
    using Measure = std::function<int(const QString&)>;

    // `text` with line breaks put in where a line of it is wider than `lineWidth`: after the
    // sentences (。！？) that fit together on a line, a sentence that is wider after its phrases.
    // A part with no such end stays whole (a file name, a link), and so do menu paths: the spaces
    // of "設定 > 再生" become no-break spaces.
    static QString Break(const QString& text, const Measure& width, int lineWidth);

    // The widest line of `text`, at most `limit`.
    static int Widest(const QString& text, const Measure& width, int limit);
};
