// The desktop file and the AppStream metainfo, as the desktop's own tools check them, and the
// formats they declare against the ones the player tells remote controls.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include "desktop/PlayableTypes.h"
#include "tests/desktop/BusClient.h"

namespace {

QString Resource(const char* name)
{
    return QStringLiteral(TOLVANE_RESOURCES "/") + QString::fromLatin1(name);
}

QString Text(const QString& path)
{
    // A file that cannot be read gives an empty text, so the comparisons in the tests fail on it
    // instead of needing a check of their own.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The value of `key=` in the desktop file.
QString Entry(const QString& desktop, const QString& key)
{
    // The key is escaped because "Comment[ja]" would otherwise read its brackets as a character
    // class. MultilineOption makes ^ and $ match at each line, so "Comment" followed by "=" does
    // not match the "Comment[ja]=" line. A missing key gives an empty string.
    const QRegularExpression line(
        QStringLiteral("^") + QRegularExpression::escape(key) + QStringLiteral("=(.*)$"),
        QRegularExpression::MultilineOption);
    return line.match(desktop).captured(1);
}

TEST(DesktopFiles, PassTheDesktopsOwnChecks)
{
    const desktoptest::ClientRun entry
        = desktoptest::RunClient(QStringLiteral("desktop-file-validate"), {Resource("tolvane.desktop")});
    EXPECT_EQ(entry.status, 0) << entry.out << entry.err;
    // The validator can print warnings and still exit with 0, so it has to be silent as well.
    EXPECT_EQ(entry.out + entry.err, "");
    // --no-net keeps the result independent of whether the URLs in the metainfo can be reached.
    const desktoptest::ClientRun metainfo = desktoptest::RunClient(QStringLiteral("appstreamcli"),
        {QStringLiteral("validate"), QStringLiteral("--no-net"),
            Resource("org.tolvane.Tolvane.metainfo.xml")});
    EXPECT_EQ(metainfo.status, 0) << metainfo.out << metainfo.err;
}

TEST(DesktopFiles, DeclareWhatThePlayerPlaysAndHowToStartIt)
{
    const QString desktop = Text(Resource("tolvane.desktop"));
    EXPECT_EQ(Entry(desktop, QStringLiteral("Exec")), QStringLiteral("tolvane %F"));
    EXPECT_EQ(Entry(desktop, QStringLiteral("Categories")), QStringLiteral("AudioVideo;Audio;Player;"));
    EXPECT_FALSE(Entry(desktop, QStringLiteral("Comment")).isEmpty());
    EXPECT_FALSE(Entry(desktop, QStringLiteral("Comment[ja]")).isEmpty());

    const QStringList played = desktop::PlayableMimeTypes();
    const QSet<QString> told(played.begin(), played.end());
    // The list may end in ';', which would otherwise add an empty type to the set.
    const QStringList declared = Entry(desktop, QStringLiteral("MimeType")).split(u';', Qt::SkipEmptyParts);
    // Compared as sets: the order in the file does not matter.
    EXPECT_EQ(QSet<QString>(declared.begin(), declared.end()), told);

    QSet<QString> provided;
    const QRegularExpression mediatype(QStringLiteral("<mediatype>([^<]+)</mediatype>"));
    for (auto it = mediatype.globalMatch(Text(Resource("org.tolvane.Tolvane.metainfo.xml"))); it.hasNext();)
        provided.insert(it.next().captured(1));
    EXPECT_EQ(provided, told);
    // The comparisons above would also hold if all three lists lost the same format, so the
    // expected ones are named here.
    for (const char* format :
        {"audio/x-wav", "audio/flac", "audio/ogg", "audio/opus", "audio/mpeg", "application/x-cue"})
        EXPECT_TRUE(told.contains(QString::fromLatin1(format))) << format;
}

} // namespace
