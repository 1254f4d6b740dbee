/*
 * Checks the text layout behind the message boxes with a measuring function of fixed width, so the
 * expected line breaks follow from counting characters and not from a font. Break gets the text,
 * that function and a limit; Widest then tells how wide the broken text is.
 */
#include "platform/ui/qt/MessageLines.h"

#include <gtest/gtest.h>

namespace {

// Every character 10 pixels wide; lines of 10 characters.
int Width(const QString& text)
{
    // size() counts UTF-16 units; the characters of these texts take one each.
    return static_cast<int>(text.size()) * 10;
}
constexpr int kLineWidth = 100;

TEST(MessageLines, BreaksWhereSentencesAndPhrasesEndAndNowhereElse)
{
    struct Case {
        const char* name;
        const char* text;
        const char* laidOut;
    };
    // For example, the first two short sentences make 8 characters, 80 wide, and share a line; the
    // third would bring it to 160, over the limit of 100, so it starts a new one.
    const Case cases[] = {
        {"a line that fits stays", "入力してください。", "入力してください。"},
        {"sentences that fit together share a line", "一です。二です。三つ目の文です。",
            "一です。二です。\n三つ目の文です。"},
        {"a long sentence breaks after its phrases", "あいうえおかき、さしすせそたち、なにぬね。",
            "あいうえおかき、\nさしすせそたち、\nなにぬね。"},
        {"a closing bracket stays with its sentence", "「保存」を押す。」と言う。次へ",
            "「保存」を押す。」\nと言う。次へ"},
        {"the text's own breaks and blank lines stay", "一行目です。\n\n長い二行目の文です。続きです。",
            "一行目です。\n\n長い二行目の文です。\n続きです。"},
        {"a file name is never broken", "/home/user/Music/a long name.wav\n開けませんでした。",
            "/home/user/Music/a long name.wav\n開けませんでした。"},
        {"a sentence without ends stays whole", "とても長いけれど句読点のない一文",
            "とても長いけれど句読点のない一文"},
        {"a menu path holds together", "設定 > 再生 を開く。", "設定\u00A0>\u00A0再生 を開く。"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageLines::Break(QString::fromUtf8(c.text), Width, kLineWidth).toStdString(), c.laidOut)
            << c.name;
}

TEST(MessageLines, WidestLineIsCappedAtTheLimit)
{
    EXPECT_EQ(MessageLines::Widest(QStringLiteral("ab\nabcd\nabc"), Width, 100), 40);
    // The run of 30 characters measures 300 and is cut to 100.
    EXPECT_EQ(MessageLines::Widest(QStringLiteral("ab\n") + QString(30, QLatin1Char('x')), Width, 100), 100);
}

} // namespace
