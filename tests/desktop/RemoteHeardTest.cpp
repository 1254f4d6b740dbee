// playerctl against the running player, checked through what is heard: the wav output records
// everything played, and each second of the two files says which file and second it is.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QSignalSpy>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tests/desktop/BusClient.h"
#include "tests/desktop/PlayerProcess.h"
#include "tests/support/WavWriter.h"

namespace {

using desktoptest::Playerctl;

// Each file is 30 s of 16-bit stereo at 4 bytes a frame, so 44100 * 30 * 4 = 5292000 bytes of
// samples.
constexpr std::uint32_t kRate = 44100;
constexpr int kSeconds = 30;
// The right channel names the file, the left one the second within it.
constexpr std::int16_t kFileA = 1000;
// The two marks must stay apart at half volume too: A is then heard as 500 and B as 1500, neither
// of which is near 1000 or 3000.
constexpr std::int16_t kFileB = 3000;
constexpr std::int16_t kSecondStep = 100;

// Interleaves left and right as 16-bit samples, low byte first. The left value starts at one step,
// not at 0, so second 0 is 100 and second 12 is 1300; the last, 3000, is well inside 16 bits.
std::vector<std::uint8_t> Marked(std::int16_t file)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(std::size_t {kRate} * kSeconds * 4);
    for (int second = 0; second < kSeconds; ++second) {
        const auto left = static_cast<std::int16_t>(kSecondStep * (second + 1));
        for (std::uint32_t i = 0; i < kRate; ++i) {
            for (const std::int16_t value : {left, file}) {
                bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
                bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
            }
        }
    }
    return bytes;
}

// One stretch of what was heard: which file, which second, at what volume (1 or 0.5).
struct Heard {
    char file = '?';
    int second = -1;
    bool half = false;
    bool operator==(const Heard&) const = default;
};

// Undoes the volume by trying full scale, then doubled values, until the right channel matches a
// file's mark. Left 650 and right 500 fail at full scale; doubled they are 1300 and 1000, which is
// file A, (1300 + 4) / 100 - 1 = second 12, half volume. Silence matches no mark and gives
// nothing. Adding 4 moves an error of -4 to 4 into 0 to 8, so one remainder test covers both
// sides: 1297 becomes 1301 and still counts as second 12.
std::optional<Heard> Decode(std::int16_t left, std::int16_t right)
{
    for (const bool half : {false, true}) {
        const int scale = half ? 2 : 1;
        for (const auto& [file, mark] : {std::pair {'A', kFileA}, std::pair {'B', kFileB}}) {
            // The volume is applied with rounding: a step or two either way.
            if (std::abs(right * scale - mark) <= 4 && (left * scale + 4) % kSecondStep <= 8)
                return Heard {file, (left * scale + 4) / kSecondStep - 1, half};
        }
    }
    return std::nullopt;
}

// The recording as stretches, in order.
std::vector<Heard> Stretches(const std::vector<std::uint8_t>& wav)
{
    std::vector<Heard> stretches;
    constexpr std::size_t kHeader = 44;
    // Goes frame by frame after the header. The bound drops an incomplete last frame, and a
    // recording no longer than its header gives no stretches.
    for (std::size_t at = kHeader; at + 4 <= wav.size(); at += 4) {
        std::int16_t left = 0;
        std::int16_t right = 0;
        std::memcpy(&left, &wav[at], 2);
        std::memcpy(&right, &wav[at + 2], 2);
        const std::optional<Heard> heard = Decode(left, right);
        // Frames that decode to nothing are skipped without ending a stretch, so silence inside
        // one second, as a pause may leave, does not split it. A change of file, second or volume
        // starts a new one.
        if (heard && (stretches.empty() || !(stretches.back() == *heard)))
            stretches.push_back(*heard);
    }
    return stretches;
}

double Number(const desktoptest::ClientRun& run)
{
    // No output becomes -1, below any position asked for, so HeardPast simply asks again. Output
    // that does not start with a number makes std::stod throw.
    return run.out.empty() ? -1.0 : std::stod(run.out);
}

// Asks until the player says its position has passed `seconds` (a guard ends it).
bool HeardPast(double seconds)
{
    // The guard counts questions, not time: after 2000 answers that are not past the mark the
    // caller's assertion fails instead of hanging.
    for (int i = 0; i < 2000; ++i) {
        if (Number(Playerctl({QStringLiteral("position")})) > seconds)
            return true;
    }
    return false;
}

TEST(RemoteHeard, PlayerctlPlaysPausesSkipsSeeksAndSetsTheVolumeOfWhatIsHeard)
{
    test::TempDir dir;
    ASSERT_TRUE(test::WriteWavFile(dir.File("a.wav"), {}, Marked(kFileA)));
    ASSERT_TRUE(test::WriteWavFile(dir.File("b.wav"), {}, Marked(kFileB)));
    const std::string recording = dir.File("heard.wav");
    // The files are given in the order a, b, which next and previous rely on below. Settings and
    // cache go to the test's folder, so those of the user running it play no part.
    desktoptest::PlayerProcess player(
        {"--audio-output", "wav:" + recording, dir.File("a.wav"), dir.File("b.wav")},
        {"XDG_CONFIG_HOME=" + dir.File("config"), "XDG_CACHE_HOME=" + dir.File("cache")});
    ASSERT_TRUE(player.Started());
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        const QString name = QStringLiteral("org.mpris.MediaPlayer2.tolvane");
        // The watcher and spy exist before the bus is asked for the name; a registration that
        // comes just after a "no" is then still seen by the wait.
        QDBusServiceWatcher watcher(name, bus, QDBusServiceWatcher::WatchForRegistration);
        QSignalSpy registered(&watcher, &QDBusServiceWatcher::serviceRegistered);
        ASSERT_TRUE(bus.interface()->isServiceRegistered(name).value() || registered.wait(20000))
            << player.Said();
    }

    EXPECT_EQ(Playerctl({QStringLiteral("status")}).out, "Playing");
    EXPECT_EQ(Playerctl({QStringLiteral("metadata"), QStringLiteral("xesam:url")}).out,
        "file://" + dir.File("a.wav"));
    // MPRIS gives lengths in microseconds: 30 s is 30000000.
    EXPECT_EQ(Playerctl({QStringLiteral("metadata"), QStringLiteral("mpris:length")}).out, "30000000");

    EXPECT_EQ(Playerctl({QStringLiteral("pause")}).status, 0);
    EXPECT_EQ(Playerctl({QStringLiteral("status")}).out, "Paused");
    const double paused = Number(Playerctl({QStringLiteral("position")}));
    EXPECT_EQ(Number(Playerctl({QStringLiteral("position")})), paused) << "the position moves while paused";
    EXPECT_EQ(Playerctl({QStringLiteral("play")}).status, 0);
    EXPECT_EQ(Playerctl({QStringLiteral("status")}).out, "Playing");

    EXPECT_EQ(Playerctl({QStringLiteral("next")}).status, 0);
    EXPECT_EQ(Playerctl({QStringLiteral("metadata"), QStringLiteral("xesam:url")}).out,
        "file://" + dir.File("b.wav"));
    // Lets some of B's first second be recorded before the seek; the checks of the recording need
    // a stretch from before the jump.
    ASSERT_TRUE(HeardPast(0.5));
    EXPECT_EQ(Playerctl({QStringLiteral("position"), QStringLiteral("12")}).status, 0);
    EXPECT_GE(Number(Playerctl({QStringLiteral("position")})), 12.0);
    // Second 12 has to be heard before previous leaves B, or the search for it in the recording
    // finds nothing.
    ASSERT_TRUE(HeardPast(12.5));
    // Previous is expected to go back to a.wav even 12 s into b.wav, not to restart b.wav.
    EXPECT_EQ(Playerctl({QStringLiteral("previous")}).status, 0);
    EXPECT_EQ(Playerctl({QStringLiteral("metadata"), QStringLiteral("xesam:url")}).out,
        "file://" + dir.File("a.wav"));
    // Some of A must be heard at full volume first, since its return is looked for as second 0,
    // not halved.
    ASSERT_TRUE(HeardPast(0.5));
    EXPECT_EQ(Playerctl({QStringLiteral("volume"), QStringLiteral("0.5")}).status, 0);
    EXPECT_NEAR(Number(Playerctl({QStringLiteral("volume")})), 0.5, 0.001);
    // Measured from wherever A is by now, so that half a second is played after the volume was set
    // and the recording ends with it.
    const double before = Number(Playerctl({QStringLiteral("position")}));
    ASSERT_TRUE(HeardPast(before + 0.5));

    // Quit as a desktop widget asks for it: the window closes and the recording is complete.
    EXPECT_EQ(
        desktoptest::RunClient(QStringLiteral("dbus-send"),
            {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                QStringLiteral("--dest=org.mpris.MediaPlayer2.tolvane"),
                QStringLiteral("/org/mpris/MediaPlayer2"), QStringLiteral("org.mpris.MediaPlayer2.Quit")})
            .status,
        0);
    // The recording is read only after the process has ended, when it is complete.
    ASSERT_EQ(player.End(), 0) << player.Said();

    const std::vector<Heard> heard = Stretches(test::ReadFile(recording));
    ASSERT_FALSE(heard.empty());
    auto at = heard.begin();
    // Searches on from where the last search stopped, that place included, so the calls below
    // check an order of events and cannot be rearranged.
    auto find = [&heard, &at](auto match) {
        at = std::find_if(at, heard.end(), match);
        return at != heard.end();
    };
    // Shown when a check fails, in a form such as "A0 A1 B0 B12 A0 A0/2".
    std::string trace;
    for (const Heard& h : heard)
        trace += std::string(1, h.file) + std::to_string(h.second) + (h.half ? "/2 " : " ");
    EXPECT_EQ(heard.front(), (Heard {'A', 0, false})) << trace;
    // A pause goes on where it stopped: A plays on in order until next.
    EXPECT_TRUE(find([](const Heard& h) { return h.file == 'B'; })) << trace;
    EXPECT_EQ(*at, (Heard {'B', 0, false})) << trace;
    EXPECT_TRUE(find([](const Heard& h) { return h.file == 'B' && h.second >= 12; })) << trace;
    // The stretch before second 12 tells a seek from plain playing: without a jump it would be
    // second 11.
    EXPECT_LT((at - 1)->second, 11) << "no jump to 12 s: " << trace;
    EXPECT_TRUE(find([](const Heard& h) { return h.file == 'A'; })) << trace;
    EXPECT_EQ(*at, (Heard {'A', 0, false})) << trace;
    EXPECT_TRUE(heard.back().half && heard.back().file == 'A')
        << "the volume did not reach what is heard: " << trace;
    // The volume was changed only after the return to A, so every stretch before that must be at
    // full volume.
    for (auto h = heard.begin(); h != at; ++h)
        EXPECT_FALSE(h->half) << trace;
}

} // namespace
