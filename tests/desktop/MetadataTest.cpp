// What remote controls are told of a row: its metadata and its picture; and the bytes a second
// start sends over the socket.
#include <FLAC/metadata.h>
#include <FLAC/stream_encoder.h>
#include <gtest/gtest.h>

#include <QDBusObjectPath>
#include <QStringList>
#include <filesystem>
#include <memory>

#include "desktop/CoverArt.h"
#include "desktop/SocketInstanceChannel.h"
#include "desktop/TrackMetadata.h"
#include "shell/PlaylistRow.h"
#include "tests/support/WavWriter.h"

namespace {

// The title differs from any tag the tests give, so a result shows whether it came from the tag or
// from the row. A test that needs other values changes the row it gets back.
PlaylistRow Row(std::string path, std::vector<PlaylistRow::Tag> tags = {})
{
    PlaylistRow row;
    row.id = 7;
    row.title = "shown title";
    row.path = std::move(path);
    row.lengthMs = 61500;
    row.tags = std::move(tags);
    return row;
}

TEST(TrackMetadata, TellsWhatTheRowKnows)
{
    // The tag names are mixed in case on purpose: "title" and "ARTIST" both have to be found.
    // "3/12" is a number with a total, of which just the 3 is told.
    const QVariantMap file = desktop::TrackMetadata(
        Row("/music/a b/01 夜.flac",
            {{"title", "夜"}, {"ARTIST", "歌手"}, {"ALBUM", "盤"}, {"TRACKNUMBER", "3/12"}}),
        "/cache/p.jpg");
    // The row's id 7 becomes the last part of the object path.
    EXPECT_EQ(file.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path(),
        QStringLiteral("/org/tolvane/Tolvane/Track/7"));
    // MPRIS counts in microseconds: 61500 ms * 1000 = 61500000.
    EXPECT_EQ(file.value(QStringLiteral("mpris:length")).toLongLong(), 61500000);
    EXPECT_EQ(file.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("夜"));
    EXPECT_EQ(
        file.value(QStringLiteral("xesam:artist")).toStringList(), QStringList {QStringLiteral("歌手")});
    EXPECT_EQ(file.value(QStringLiteral("xesam:album")).toString(), QStringLiteral("盤"));
    EXPECT_EQ(file.value(QStringLiteral("xesam:trackNumber")).toInt(), 3);
    // The space becomes %20 and 夜 its three UTF-8 bytes, E5 A4 9C, while the slashes stay as they
    // are.
    EXPECT_EQ(file.value(QStringLiteral("xesam:url")).toString(),
        QStringLiteral("file:///music/a%20b/01%20%E5%A4%9C.flac"));
    EXPECT_EQ(file.value(QStringLiteral("mpris:artUrl")).toString(), QStringLiteral("file:///cache/p.jpg"));

    // A CD track: the number from its name, no URL (its album folder is not known).
    PlaylistRow track = Row("D:\\Track05.cdda");
    // Without an ARTIST tag the row's performer is told as the artist.
    track.performer = "盤の歌手";
    track.lengthMs.reset();
    const QVariantMap cd = desktop::TrackMetadata(track, "");
    EXPECT_EQ(cd.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("shown title"));
    EXPECT_EQ(
        cd.value(QStringLiteral("xesam:artist")).toStringList(), QStringList {QStringLiteral("盤の歌手")});
    // The row has no TRACKNUMBER tag; the 5 is read from "Track05".
    EXPECT_EQ(cd.value(QStringLiteral("xesam:trackNumber")).toInt(), 5);
    for (const char* absent : {"xesam:url", "mpris:length", "mpris:artUrl", "xesam:album"})
        EXPECT_FALSE(cd.contains(QString::fromLatin1(absent))) << absent;
}

// A short FLAC file carrying `pictures` (type, bytes), written through libFLAC.
bool WriteFlac(const std::string& path,
    const std::vector<std::pair<FLAC__StreamMetadata_Picture_Type, std::string>>& pictures)
{
    // The encoder keeps pointers to these blocks and makes no copies, so they are deleted after
    // the encoder is.
    std::vector<FLAC__StreamMetadata*> blocks;
    for (const auto& [type, bytes] : pictures) {
        FLAC__StreamMetadata* picture = FLAC__metadata_object_new(FLAC__METADATA_TYPE_PICTURE);
        picture->data.picture.type = type;
        FLAC__metadata_object_picture_set_mime_type(picture, const_cast<char*>("image/png"), true);
        // The last argument asks for a copy, here as for the MIME type: the block frees its own
        // memory when deleted, and neither the literal nor the caller's string may be freed by it.
        FLAC__metadata_object_picture_set_data(picture,
            reinterpret_cast<FLAC__byte*>(const_cast<char*>(bytes.data())),
            static_cast<FLAC__uint32>(bytes.size()), true);
        blocks.push_back(picture);
    }
    FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
    FLAC__stream_encoder_set_channels(encoder, 2);
    FLAC__stream_encoder_set_bits_per_sample(encoder, 16);
    FLAC__stream_encoder_set_sample_rate(encoder, 44100);
    if (!blocks.empty())
        FLAC__stream_encoder_set_metadata(encoder, blocks.data(), static_cast<unsigned>(blocks.size()));
    bool written = FLAC__stream_encoder_init_file(encoder, path.c_str(), nullptr, nullptr)
        == FLAC__STREAM_ENCODER_INIT_STATUS_OK;
    // Interleaved stereo: 4410 samples for each of 2 channels, a tenth of a second of silence. The
    // encoder is given the count per channel, 4410, not 8820.
    const std::vector<FLAC__int32> samples(2 * 4410, 0);
    written = written && FLAC__stream_encoder_process_interleaved(encoder, samples.data(), 4410);
    // finish() stands on the left of && so that it runs even after a failed step; it writes what
    // is still buffered and closes the file.
    written = FLAC__stream_encoder_finish(encoder) && written;
    FLAC__stream_encoder_delete(encoder);
    for (FLAC__StreamMetadata* block : blocks)
        FLAC__metadata_object_delete(block);
    return written;
}

std::string Contents(const std::string& path)
{
    const std::vector<std::uint8_t> bytes = test::ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
}

TEST(CoverArt, TheEmbeddedFrontCoverThenAPictureBesideTheFile)
{
    test::TempDir dir;
    for (const char* folder : {"embedded", "other", "beside", "folder", "none"})
        std::filesystem::create_directory(dir.File(folder));
    // The back cover comes first, so taking the first picture would give "back". The cover.jpg
    // placed beside this file must lose to the embedded picture too.
    ASSERT_TRUE(WriteFlac(dir.File("embedded/a.flac"),
        {{FLAC__STREAM_METADATA_PICTURE_TYPE_BACK_COVER, "back"},
            {FLAC__STREAM_METADATA_PICTURE_TYPE_FRONT_COVER, "front"}}));
    ASSERT_TRUE(test::WriteFile(dir.File("embedded/cover.jpg"), std::vector<std::uint8_t>(3, 1)));
    // With no front cover, an embedded picture of another type still counts.
    ASSERT_TRUE(WriteFlac(dir.File("other/a.flac"), {{FLAC__STREAM_METADATA_PICTURE_TYPE_ARTIST, "artist"}}));
    ASSERT_TRUE(WriteFlac(dir.File("beside/a.flac"), {}));
    // Both names lie in this folder, and cover.jpg is to be preferred; the "folder" case has
    // folder.jpg alone.
    ASSERT_TRUE(test::WriteFile(dir.File("beside/cover.jpg"), std::vector<std::uint8_t>(3, 1)));
    ASSERT_TRUE(test::WriteFile(dir.File("beside/folder.jpg"), std::vector<std::uint8_t>(3, 2)));
    ASSERT_TRUE(test::WriteWavFile(dir.File("folder/a.wav"), {}, {}));
    ASSERT_TRUE(test::WriteFile(dir.File("folder/folder.jpg"), std::vector<std::uint8_t>(3, 2)));
    ASSERT_TRUE(test::WriteWavFile(dir.File("none/a.wav"), {}, {}));

    desktop::CoverArt art(dir.File("cache"));
    // An embedded picture has no file of its own, so it is written below the cache folder and that
    // path is returned. A picture beside the music file is returned by its own path, with no copy.
    const std::string front = art.Find(dir.File("embedded/a.flac"));
    EXPECT_TRUE(front.starts_with(dir.File("cache/"))) << front;
    EXPECT_EQ(Contents(front), "front");
    EXPECT_EQ(Contents(art.Find(dir.File("other/a.flac"))), "artist");
    EXPECT_EQ(art.Find(dir.File("beside/a.flac")), dir.File("beside/cover.jpg"));
    EXPECT_EQ(art.Find(dir.File("folder/a.wav")), dir.File("folder/folder.jpg"));
    EXPECT_EQ(art.Find(dir.File("none/a.wav")), "");
    EXPECT_EQ(art.Find("D:\\Track01.cdda"), "");
}

TEST(SocketInstanceChannel, RequestsReadBackAsSentAndNothingElseReads)
{
    // The space and the newline in the second path show that neither of them separates paths in
    // the encoded bytes.
    const desktop::HandOver handOver {{"/a/b.wav", "/c d/e\nf.flac"}, "token-1"};
    const std::optional<desktop::HandOver> read
        = desktop::SocketInstanceChannel::Decode(desktop::SocketInstanceChannel::Encode(handOver));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->paths, handOver.paths);
    EXPECT_EQ(read->activationToken, "token-1");
    // The length is given because a plain C string would end at the first NUL. These two bytes are
    // an empty token and an empty list of paths: a request that brings no files.
    const std::optional<desktop::HandOver> raise
        = desktop::SocketInstanceChannel::Decode(std::string("\0\0", 2));
    ASSERT_TRUE(raise);
    EXPECT_TRUE(raise->paths.empty());

    using namespace std::string_literals;
    // The s suffix keeps the NULs inside the literals. In order: no bytes, a token without its
    // NUL, a path without its NUL, a list without its closing NUL, bytes after the closing NUL,
    // and one NUL more than the empty request has.
    for (const std::string& bytes : {""s, "token"s, "t\0/a"s, "t\0/a\0"s, "t\0/a\0\0junk"s, "\0\0\0"s})
        EXPECT_FALSE(desktop::SocketInstanceChannel::Decode(bytes)) << bytes.size() << " bytes";
}

} // namespace
