#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cdaudio/CDDAFile.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Profile.h"
#include "platform/waveout/WaveHeader.h"
#include "platform/waveout/WaveOutLayer.h"
#include "shell/CommandLineInfo.h"
#include "shell/CompositeStretch.h"
#include "shell/MainFrame.h"
#include "shell/PlayerState.h"
#include "shell/SoundListCtrl.h"
#include "shell/SpectrumPainter.h"
#include "shell/TolvaneApp.h"
#include "shell/TolvaneView.h"
#include "spectrum/PeakLevels.h"
#include "spectrum/SpectrumAnalyser.h"
#include "spectrum/SpectrumFeed.h"
#include "tests/support/MemoryProfile.h"
#include "tests/support/WavWriter.h"

namespace {

// Answers without a user: opening files is cancelled, message boxes return OK, and print requests
// succeed and are counted. No test can hang on a dialog box here.
class AnsweringDialogs : public platform::Dialogs {
public:
    std::optional<std::vector<std::string>> GetOpenFileNames(const platform::OpenFileRequest&) override
    {
        return std::nullopt;
    }
    int MessageBox(std::string_view, std::string_view, std::uint32_t) override { return platform::IDOK; }
    bool PrintBlankPage(std::string_view) override
    {
        ++printed;
        return true;
    }
    int printed = 0;
};

using test::MemoryProfile;

// Reads the volume of the device itself: the left channel is in the low 16 bits, the right one in
// the high 16 bits.
std::uint32_t DeviceVolume()
{
    std::uint32_t volume = 0;
    platform::waveOutGetVolume(nullptr, &volume);
    return volume;
}

// Handles events until condition holds; false when it did not within the time.
template <typename Condition> bool WaitUntil(Condition condition, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds succeeds without
    // waiting.
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        // qWait runs the event loop, so timers and posted messages go on while the test waits.
        QTest::qWait(5);
    }
    return true;
}

// An empty span counts as all zero.
bool AllZero(std::span<const std::uint8_t> bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

// The whole player window on the null output, with dialogs answered by the test.
class ViewTest : public testing::Test {
protected:
    // The output is chosen once, before the first application of the suite is made.
    static void SetUpTestSuite() { ASSERT_TRUE(platform::SelectWaveOutput("null")); }

    void SetUp() override { Start(); }

    void TearDown() override
    {
        m_app.reset();
        // The destroyed view posts the end of the event loop; let it pass while no loop runs.
        QCoreApplication::processEvents();
        // The peaks are a global array that outlives the application; without this the next test
        // would begin with this one's levels.
        g_peakLevels.fill(0);
    }

    // Also called in the middle of a test to start afresh. The plain pointers are taken before the
    // objects move into the application, which owns them from then on; they are stale from
    // m_app.reset() until the next start.
    void Start()
    {
        auto dialogs = std::make_unique<AnsweringDialogs>();
        m_dialogs = dialogs.get();
        auto profile = std::make_unique<MemoryProfile>();
        m_profile = profile.get();
        m_app = std::make_unique<CTolvaneApp>(std::move(dialogs), std::move(profile));
        ASSERT_TRUE(m_app->InitInstance(CCommandLineInfo {}));
        m_frame = m_app->GetMainFrame();
        m_view = m_frame->GetActiveView();
        ASSERT_NE(m_view, nullptr);
        // Lets the messages posted during start-up be handled, so that a test begins with a
        // settled window.
        QCoreApplication::processEvents();
    }

    // Three rows of tone files of different lengths, so that the open source tells which row it is.
    void AddThreeRows()
    {
        const test::WavLayout layout;
        for (int i = 0; i < 3; ++i) {
            const std::string name = "tone" + std::to_string(i);
            const std::string path = m_dir.File(name + ".wav");
            // Gives 4410, 8820 and 13230 frames, which at 44.1 kHz last 100, 200 and 300 ms.
            const auto frames = static_cast<std::uint32_t>(44100 * (i + 1) / 10);
            ASSERT_TRUE(test::WriteWavFile(path, layout, test::ToneSamples(layout, frames)));
            m_view->AddItem(name, name, path);
        }
        m_view->GetListCtrl().SetItemSelected(0);
        // Selecting the row in the list isn't enough: the message makes the frame take row 0 as
        // current and open its file, which the tests rely on as their starting point.
        m_frame->SendMessage(platform::UM_SELECT_ITEM, 0, 0);
    }
    // Length in milliseconds of the file that AddThreeRows put in this row; it must match the
    // frame counts there.
    static std::uint32_t LengthOfRow(int row) { return static_cast<std::uint32_t>(100 * (row + 1)); }

    // The window's backing store, where the view's paint handler draws.
    QImage& Store()
    {
        QPaintDevice* device = m_view->backingStore()->paintDevice();
        EXPECT_EQ(device->devType(), QInternal::Image);
        return *static_cast<QImage*>(device);
    }
    // What the window shows of the view once the paints asked for are done: rect (in the view's
    // pixels) of the backing store.
    QImage Shown(QRect rect)
    {
        QCoreApplication::sendPostedEvents(m_view->window(), QEvent::UpdateRequest);
        return Store().copy(rect.translated(m_view->mapTo(m_view->window(), QPoint())));
    }
    // One returned buffer of a tone while Playing.
    void PlayTone(double hz)
    {
        const test::WavLayout layout;
        std::vector<std::uint8_t> tone = test::ToneSamples(layout, 4410, hz);
        platform::WAVEHDR header;
        header.lpData = tone.data();
        header.dwBufferLength = static_cast<std::uint32_t>(tone.size());
        m_frame->SetPlayerState(PlayerState::Playing);
        m_frame->OnWaveOutDone(0, reinterpret_cast<platform::LParam>(&header));
    }

    QPoint RowCentre(int row)
    {
        CSoundListCtrl& list = m_view->GetListCtrl();
        // The point is in the coordinates of the viewport, which is why the mouse events below go
        // to the viewport and not to the list.
        return list.visualRect(list.model()->index(row, 0)).center();
    }
    void Click(QPoint point)
    {
        QTest::mouseClick(m_view->GetListCtrl().viewport(), Qt::LeftButton, {}, point);
    }
    void DoubleClick(QPoint point)
    {
        QTest::mouseDClick(m_view->GetListCtrl().viewport(), Qt::LeftButton, {}, point);
    }

    test::TempDir m_dir;
    std::unique_ptr<CTolvaneApp> m_app;
    AnsweringDialogs* m_dialogs = nullptr;
    MemoryProfile* m_profile = nullptr; // owned by the application
    CMainFrame* m_frame = nullptr;
    CTolvaneView* m_view = nullptr;
};

// List and slider have fixed widths of 201 and 25 and only their height follows the window. In a
// client 1000 wide the slider starts at x 975, and what lies between the two is left to the
// spectrum.
TEST_F(ViewTest, ChildrenKeepTheirPlacesWhenTheWindowIsResized)
{
    for (const QSize size : {QSize(1000, 500), QSize(640, 300), QSize(300, 420), QSize(1400, 900)}) {
        m_frame->resize(size);
        QCoreApplication::processEvents();
        const QSize client = m_view->size();
        EXPECT_EQ(m_view->GetListCtrl().geometry(), QRect(0, 0, 201, client.height())) << size.width();
        EXPECT_EQ(m_view->GetVolumeCtrl().geometry(), QRect(client.width() - 25, 0, 25, client.height()))
            << size.width();
    }
}

TEST_F(ViewTest, PlaylistShowsTheTextAndTheLengthOfItsRows)
{
    CSoundListCtrl& list = m_view->GetListCtrl();
    // The file name and the path live in the model only: no hidden columns.
    ASSERT_EQ(list.model()->columnCount(), 2);
    const char* headers[] = {"曲名", "長さ"};
    for (int column = 0; column < 2; ++column)
        EXPECT_EQ(
            list.model()->headerData(column, Qt::Horizontal).toString(), QString::fromUtf8(headers[column]));
    // The length keeps its width at the right edge; the title takes the rest.
    EXPECT_EQ(list.columnWidth(PlaylistModel::kLengthColumn), 48);
    EXPECT_EQ(list.columnWidth(PlaylistModel::kTitleColumn) + 48, list.viewport()->width());
    // The length is seen right after the text.
    EXPECT_EQ(list.header()->visualIndex(PlaylistModel::kLengthColumn), 1);
    // The header measures its titles in its own font, not in bold as Qt's does, and is as tall as
    // Qt's header with the same titles; they sit at the left as in a tree view's own header.
    QHeaderView stock(Qt::Horizontal);
    stock.setModel(list.model());
    stock.setFont(list.header()->font());
    EXPECT_EQ(list.header()->sizeHint().height(), stock.sizeHint().height());
    EXPECT_EQ(list.header()->defaultAlignment(), Qt::AlignLeft | Qt::AlignVCenter);
    AddThreeRows();
    ASSERT_TRUE(WaitUntil([this] { return m_view->PendingRowInfo() == 0; }));
    EXPECT_EQ(list.Rows().LengthText(2), "00:00");
    const std::string longer = m_dir.File("long.wav");
    const test::WavLayout layout;
    ASSERT_TRUE(test::WriteWavFile(longer, layout, test::ToneSamples(layout, 44100 * 75)));
    m_view->AddItem("long", "long", longer);
    // The length is read off the GUI thread and shown once it is known.
    ASSERT_TRUE(WaitUntil([this] { return m_view->PendingRowInfo() == 0; }));
    EXPECT_EQ(list.Rows().LengthText(3), "01:15");
    EXPECT_EQ(list.model()->data(list.model()->index(3, PlaylistModel::kLengthColumn)).toString(),
        QStringLiteral("01:15"));
}

TEST_F(ViewTest, AddItemKeepsTheNamesAndTheFramesRowCount)
{
    EXPECT_EQ(m_view->AddItem("first", "first.wav", "/music/first.wav"), 0);
    EXPECT_EQ(m_frame->m_itemCount.load(), 1);
    // A file name and a path that are not UTF-8 come back unchanged; a title is UTF-8 already.
    const std::string title = "テスト";
    const std::string path = "/music/\xFF\xFE.wav";
    EXPECT_EQ(m_view->AddItem(title, "\x83\x65\x83\x58\x83\x67.wav", path), 0);
    EXPECT_EQ(m_frame->m_itemCount.load(), 2);

    CSoundListCtrl& list = m_view->GetListCtrl();
    EXPECT_EQ(list.Rows().Title(1), title);
    EXPECT_EQ(list.Rows().FileName(1), "\x83\x65\x83\x58\x83\x67.wav");
    EXPECT_EQ(m_view->GetItemPath(1), path);
    EXPECT_EQ(m_view->GetItemPath(0), "/music/first.wav");
    EXPECT_EQ(m_view->GetItemPath(2), "");
    EXPECT_EQ(m_view->GetItemPath(-1), "");

    // Clearing the list leaves the count until the next row is added.
    list.DeleteAllItems();
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(m_frame->m_itemCount.load(), 2);
    m_view->AddItem("again", "again", "/again.wav");
    EXPECT_EQ(m_frame->m_itemCount.load(), 1);
}

TEST_F(ViewTest, RowOperationsFromAWorkerThreadRunOnTheGuiThread)
{
    std::atomic<bool> done {false};
    std::string pathSeen;
    int selected = -2;
    std::thread worker([&] {
        // The widgets are GUI-thread only: the worker hands its calls over, one at a time.
        platform::GuiCallQueue& gui = m_frame->GuiCalls();
        CSoundListCtrl& list = m_view->GetListCtrl();
        gui.Call([&] { list.DeleteAllItems(); });
        for (int n = 1; n <= 3; ++n) {
            gui.Call([&] {
                m_view->AddItem(std::to_string(n), std::to_string(n) + ".wav",
                    "D:\\Track0" + std::to_string(n) + ".cdda");
            });
        }
        gui.Call([&] { list.Rows().SetPath(1, "/out/2.wav"); });
        gui.Call([&] { list.SetItemSelected(1); });
        gui.Call([&] { pathSeen = m_view->GetItemPath(1); });
        gui.Call([&] { selected = list.GetFirstSelected(); });
        done = true;
    });
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    worker.join();
    EXPECT_EQ(pathSeen, "/out/2.wav");
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(m_view->GetListCtrl().GetItemCount(), 3);
    EXPECT_EQ(m_frame->m_itemCount.load(), 3);
}

TEST_F(ViewTest, ClickInStoppedMakesTheRowCurrentWithoutPlaying)
{
    AddThreeRows();
    ASSERT_EQ(m_frame->m_currentItem.load(), 0);
    Click(RowCentre(2));
    EXPECT_EQ(m_frame->m_currentItem.load(), 2);
    EXPECT_EQ(m_view->GetListCtrl().GetFirstSelected(), 2);
    // Each file has its own length, so this shows that the clicked row's file was really opened
    // and not just marked in the list.
    EXPECT_EQ(m_frame->m_player->GetLengthMs(), LengthOfRow(2));
    EXPECT_EQ(m_frame->GetPlayerState(), PlayerState::Stopped);
    EXPECT_EQ(m_frame->m_player->m_hWaveOut, nullptr); // nothing plays

    // A double click plays the row.
    DoubleClick(RowCentre(1));
    EXPECT_EQ(m_frame->m_currentItem.load(), 1);
    EXPECT_EQ(m_frame->m_player->GetLengthMs(), LengthOfRow(1));
    EXPECT_EQ(m_frame->GetPlayerState(), PlayerState::Playing);
    m_frame->OnStop();
}

// A row dragged onto another moves there; the current row stays the same item wherever it goes.
TEST_F(ViewTest, DraggingARowMovesItAndTheCurrentRowFollowsItsItem)
{
    AddThreeRows();
    CSoundListCtrl& list = m_view->GetListCtrl();
    auto order = [&list] {
        std::string names;
        for (int row = 0; row < list.GetItemCount(); ++row)
            names += list.Rows().Title(row).back();
        return names;
    };
    auto drag = [this](int from, QPoint to) {
        QWidget* viewport = m_view->GetListCtrl().viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, RowCentre(from));
        QTest::mouseMove(viewport, to);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    };
    struct Case {
        int from;
        int to; // -1: below the last row
        const char* order;
        int current; // the row of tone0, current from the start
    };
    const Case cases[] = {
        {0, 2, "120", 2}, // the current row itself
        {0, 1, "210", 2}, // one from above the current row to above it
        {1, -1, "201", 1}, // from above the current row to below it
        {2, 0, "120", 2}, // from below it to above it
    };
    for (const Case& c : cases) {
        drag(c.from, c.to >= 0 ? RowCentre(c.to) : RowCentre(2) + QPoint(0, 200));
        EXPECT_EQ(order(), c.order) << c.from << " to " << c.to;
        EXPECT_EQ(m_frame->m_currentItem.load(), c.current) << c.from << " to " << c.to;
        EXPECT_EQ(m_view->GetItemPath(m_frame->m_currentItem.load()), m_dir.File("tone0.wav"));
    }
    EXPECT_EQ(m_frame->GetPlayerState(), PlayerState::Stopped);
}

// Unlike in Stopped, a single click is enough here: the clicked row's file replaces the open one
// and the output goes on running.
TEST_F(ViewTest, ClickWhilePlayingStartsTheClickedRow)
{
    AddThreeRows();
    m_frame->OnPlay();
    ASSERT_EQ(m_frame->GetPlayerState(), PlayerState::Playing);
    Click(RowCentre(1));
    EXPECT_EQ(m_frame->m_currentItem.load(), 1);
    EXPECT_EQ(m_frame->m_player->GetLengthMs(), LengthOfRow(1));
    EXPECT_EQ(m_frame->GetPlayerState(), PlayerState::Playing);
    EXPECT_NE(m_frame->m_player->m_hWaveOut, nullptr); // the output runs
    m_frame->OnStop();
}

TEST_F(ViewTest, ClicksThatChangeNothing)
{
    AddThreeRows();
    struct Case {
        const char* what;
        PlayerState state;
        int row; // -1: below the last row
        bool doubleClick; // a double click plays the row, except in these cases
    };
    // The paused and current-row cases leave out the double click, because there it would play the
    // row.
    const Case cases[] = {
        {"paused", PlayerState::Paused, 2, false},
        {"importing", PlayerState::Importing, 2, true},
        {"current row", PlayerState::Stopped, 0, false},
        {"below the rows", PlayerState::Stopped, -1, true},
    };
    for (const Case& c : cases) {
        // Only the state is set; no file is played or imported, so the clicks meet the state
        // alone.
        m_frame->SetPlayerState(c.state);
        const QPoint point = c.row >= 0 ? RowCentre(c.row) : RowCentre(2) + QPoint(0, 200);
        Click(point);
        if (c.doubleClick)
            DoubleClick(point);
        EXPECT_EQ(m_frame->m_currentItem.load(), 0) << c.what;
        EXPECT_EQ(m_view->GetListCtrl().GetFirstSelected(), 0) << c.what;
        EXPECT_EQ(m_frame->m_player->GetLengthMs(), LengthOfRow(0)) << c.what;
        EXPECT_EQ(m_frame->GetPlayerState(), c.state) << c.what;
    }
}

// The slider runs downwards, so its position is 0xFFFF less the left channel: a volume of 0x4000
// gives 0xFFFF - 0x4000 = 0xBFFF. The volume is read at start-up, so each case has to end the
// application, set the device and start again.
TEST_F(ViewTest, SliderStartsFromTheLeftChannelOfTheDeviceVolume)
{
    struct Case {
        std::uint32_t volume;
        int position;
    };
    const Case cases[] = {
        {0xFFFFFFFFu, 0}, // full: the top
        {0xFFFF0000u, 0xFFFF}, // left silent: the bottom, whatever the right channel
        {0x00004000u, 0xBFFF},
    };
    for (const Case& c : cases) {
        m_app.reset();
        QCoreApplication::processEvents();
        platform::waveOutSetVolume(nullptr, c.volume);
        Start();
        const CVolumeCtrl& slider = m_view->GetVolumeCtrl();
        EXPECT_EQ(slider.minimum(), 0);
        EXPECT_EQ(slider.maximum(), 0xFFFF);
        EXPECT_EQ(slider.value(), c.position) << std::hex << c.volume;
    }
    // The volume belongs to the device and not to the application, so it would carry over into the
    // next test.
    platform::waveOutSetVolume(nullptr, 0xFFFFFFFFu);
}

// Whatever moves the thumb sets the volume at once, both channels to 0xFFFF - position.
TEST_F(ViewTest, EveryMoveOfTheThumbSetsTheVolume)
{
    CVolumeCtrl& slider = m_view->GetVolumeCtrl();
    ASSERT_EQ(slider.value(), 0);
    slider.setFocus();
    // Works out the expected volume from where the thumb is now, the same level in both halves.
    // Position 0x4000 gives level 0xBFFF and a volume of 0xBFFFBFFF.
    auto expectVolumeOfThumb = [&slider](const char* what) {
        const auto level = static_cast<std::uint32_t>(0xFFFF - slider.value());
        EXPECT_EQ(DeviceVolume(), level + level * 0x10000u) << what;
    };

    QTest::keyClick(&slider, Qt::Key_PageDown);
    // Moving down raises the value and so lowers the volume.
    EXPECT_GT(slider.value(), 0);
    expectVolumeOfThumb("Page Down");
    const int paged = slider.value();
    QTest::keyClick(&slider, Qt::Key_Up);
    EXPECT_LT(slider.value(), paged);
    expectVolumeOfThumb("Up");

    // An angle of -120 is one notch of an ordinary wheel, turned towards the user.
    QWheelEvent wheel(QPointF(5, 5), slider.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    const int beforeWheel = slider.value();
    QApplication::sendEvent(&slider, &wheel);
    EXPECT_NE(slider.value(), beforeWheel);
    expectVolumeOfThumb("wheel");

    // A click in the groove below the thumb pages towards the click.
    const int beforeClick = slider.value();
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(slider.width() / 2, slider.height() - 3));
    EXPECT_GT(slider.value(), beforeClick);
    expectVolumeOfThumb("click in the groove");

    // Drag the thumb from where it is to the top end of the slider.
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    // For a vertical slider Qt's option holds the opposite of the inverted appearance. With the
    // wrong value the style would report the handle at the mirrored place and the press would miss
    // it.
    option.upsideDown = slider.invertedAppearance() ? false : true;
    const QRect handle
        = slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
    QTest::mousePress(&slider, Qt::LeftButton, {}, handle.center());
    // The pointer goes well past the upper end, so the thumb stops at 0, which is full volume.
    QTest::mouseMove(&slider, QPoint(handle.center().x(), -50));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(handle.center().x(), -50));
    EXPECT_EQ(slider.value(), 0);
    EXPECT_EQ(DeviceVolume(), 0xFFFFFFFFu);
    platform::waveOutSetVolume(nullptr, 0xFFFFFFFFu);
}

// Kept for the next run at once, a drag when the thumb is let go.
TEST_F(ViewTest, TheVolumeIsKeptInTheProfile)
{
    // What is stored is the volume level, not the thumb's position: 0xFFFF - 0x4000 = 0xBFFF.
    // While the thumb is held the stored value stays, and letting go at 0x8000 writes 0x7FFF.
    CVolumeCtrl& slider = m_view->GetVolumeCtrl();
    slider.setValue(0x4000);
    EXPECT_EQ(m_profile->GetInt("Player", "Volume", -1), 0xBFFF);
    slider.setSliderDown(true);
    slider.setValue(0x8000);
    EXPECT_EQ(m_profile->GetInt("Player", "Volume", -1), 0xBFFF);
    slider.setSliderDown(false);
    EXPECT_EQ(m_profile->GetInt("Player", "Volume", -1), 0x7FFF);
    platform::waveOutSetVolume(nullptr, 0xFFFFFFFFu);
}

TEST_F(ViewTest, DisplayIsStretchedBetweenListAndSlider)
{
    m_frame->resize(1000, 500);
    QCoreApplication::processEvents();
    m_view->RedrawSpectrum();
    const QImage window = Shown(m_view->rect());
    ASSERT_EQ(window.size(), m_view->size());
    const QRect r = SpectrumPainter::StretchRect(m_view->size());
    ASSERT_GT(r.width(), 0);
    EXPECT_EQ(r.right() + 1, m_view->width() - 25);
    EXPECT_EQ(window.pixel(r.left(), r.top()), qRgb(0, 0, 0)); // image 0, black
    EXPECT_EQ(window.pixel(r.right(), r.bottom()), qRgb(128, 128, 0)); // the lower label bar
    EXPECT_NE(window.pixel(r.left() - 1, r.top()), qRgb(0, 0, 0)); // outside: background
    EXPECT_NE(window.pixel(r.left(), r.bottom() + 1), qRgb(128, 128, 0));
}

// A grab (or render) of the view paints through a picture of its own: after a buffer it holds the
// stretch of the composite at the display's rectangle, and the Base colour around it.
TEST_F(ViewTest, AGrabShowsTheStretchedComposite)
{
    m_frame->resize(1000, 500);
    QCoreApplication::processEvents();
    PlayTone(1000.0);
    // The buffer's own paint first: the grab's paint, like an uncovering, composes again.
    Shown(m_view->rect());
    const QImage composite = m_view->Composite().copy();
    const QRect r = m_view->DisplayRect();
    QImage expected(m_view->size(), QImage::Format_RGB32);
    expected.fill(m_view->palette().color(QPalette::Base));
    CompositeStretch().Stretch(composite, expected, r);
    const QRect part = r.adjusted(-2, -2, 2, 2); // the display and its border strips
    EXPECT_EQ(m_view->grab(part).toImage().convertToFormat(QImage::Format_RGB32), expected.copy(part));
}

// The paint handler writes into the window's backing store, only inside the region Qt paints: a
// buffer repaints what changed (with the pixels of the whole stretch) and leaves everything else
// of the store as it was.
TEST_F(ViewTest, ABufferRepaintsOnlyWhatChangedInTheBackingStore)
{
    m_frame->resize(1000, 500);
    QCoreApplication::processEvents();
    PlayTone(440.0);
    const QRect view = m_view->rect();
    const QImage before = Shown(view);
    const QRect r = m_view->DisplayRect();
    QImage wasShown(m_view->size(), QImage::Format_RGB32);
    wasShown.fill(m_view->palette().color(QPalette::Base));
    CompositeStretch().Stretch(m_view->Composite(), wasShown, r);

    // A mark over the view's part of the store, which only the view's paints may change.
    const QPoint offset = m_view->mapTo(m_view->window(), QPoint());
    const QRgb mark = qRgb(255, 0, 255);
    QImage& store = Store();
    for (int y = 0; y < view.height(); ++y)
        std::fill_n(reinterpret_cast<QRgb*>(store.scanLine(y + offset.y())) + offset.x(), view.width(), mark);

    QImage kept = m_view->Composite().copy(); // its label bars are what the next buffer keeps
    PlayTone(3520.0);
    const SpectrumImages& images = m_view->GetAnalyser().Images();
    SpectrumPainter::ComposeImages(kept, images.Pixels(0), images.Pixels(1));
    QImage expected = before.convertToFormat(QImage::Format_RGB32);
    CompositeStretch().Stretch(kept, expected, r);
    const QImage after = Shown(view);
    // The lower label bar is the same for every buffer: nothing of it is repainted.
    const int lowerBarTop = r.top() + (SpectrumPainter::kLowerBarTop * r.height() + 183) / 184 + 1;
    int repainted = 0;
    for (int y = 0; y < view.height(); ++y) {
        for (int x = 0; x < view.width(); ++x) {
            const QRgb now = after.pixel(x, y) | 0xFF000000u;
            const QRgb want = expected.pixel(x, y);
            if (!r.contains(x, y) || y >= lowerBarTop) {
                ASSERT_EQ(now, mark) << "outside what changed " << x << "," << y;
            } else if (want != wasShown.pixel(x, y)) {
                ASSERT_EQ(now, want) << "changed " << x << "," << y;
                ++repainted;
            } else {
                ASSERT_TRUE(now == mark || now == want) << x << "," << y;
            }
        }
    }
    EXPECT_GT(repainted, 0);
}

TEST_F(ViewTest, ReturnedBuffersAreShownOnlyWhilePlaying)
{
    // A loud buffer: the bands light up when it is analysed.
    const test::WavLayout layout;
    std::vector<std::uint8_t> loud = test::ToneSamples(layout, 4096, 1000.0);
    platform::WAVEHDR header;
    header.lpData = loud.data();
    header.dwBufferLength = static_cast<std::uint32_t>(loud.size());
    const SpectrumImages& images = m_view->GetAnalyser().Images();

    for (const PlayerState state : {PlayerState::Paused, PlayerState::Importing}) {
        m_frame->SetPlayerState(state);
        // Hands the frame a finished buffer just as the wave output's message would, with the
        // header's address in the last parameter. No device has to play for this.
        m_frame->OnWaveOutDone(0, reinterpret_cast<platform::LParam>(&header));
        EXPECT_TRUE(AllZero(images.Pixels(0))) << static_cast<int>(state);
        EXPECT_TRUE(AllZero(images.Pixels(1))) << static_cast<int>(state);
    }
    m_frame->SetPlayerState(PlayerState::Playing);
    m_frame->OnWaveOutDone(0, reinterpret_cast<platform::LParam>(&header));
    EXPECT_FALSE(AllZero(images.Pixels(0)));
    EXPECT_FALSE(AllZero(images.Pixels(1)));

    // Entering Stopped clears both images and the composite's at once.
    m_frame->SetPlayerState(PlayerState::Stopped);
    EXPECT_TRUE(AllZero(images.Pixels(0)));
    EXPECT_TRUE(AllZero(images.Pixels(1)));
    const QImage& composite = m_view->Composite();
    // The first and last lines of each image in the composite: 0 and 79 for image 0, 92 and 171
    // for image 1. The label bars between them are not black and are left out.
    for (const int y : {0, 79, 92, 171}) {
        EXPECT_TRUE(AllZero(std::span(composite.constScanLine(y), 320))) << y;
    }
}

TEST_F(ViewTest, ShortBufferAddsItsFramesToTheFeedAndReadsNoFurther)
{
    // Exactly 1000 bytes, 250 frames of 16-bit stereo: the sanitizer builds catch any read past them.
    auto data = std::make_unique<std::uint8_t[]>(1000);
    std::fill_n(data.get(), 1000, std::uint8_t {0x40});
    platform::WAVEHDR header;
    header.lpData = data.get();
    header.dwBufferLength = 1000;
    m_frame->SetPlayerState(PlayerState::Playing);
    m_frame->OnWaveOutDone(0, reinterpret_cast<platform::LParam>(&header));

    const SpectrumFeed& feed = *m_frame->m_feed;
    for (int display = 0; display < 2; ++display) {
        EXPECT_EQ(feed.Latest(display, 1).older.front(), 0x4040 / 32768.0);
        EXPECT_EQ(feed.Latest(display, 250).older.front(), 0x4040 / 32768.0);
        EXPECT_EQ(feed.Latest(display, 251).older.front(), 0.0);
    }
}

TEST_F(ViewTest, TimeTextReachesTheScreenOneRedrawLate)
{
    const auto upperBar = [this] {
        const QRect r = SpectrumPainter::StretchRect(m_view->size());
        // The upper label bar lies at 80 .. 91 of the composite's 184 lines.
        const int top = r.top() + r.height() * 80 / 184;
        return Shown(QRect(r.left(), top + 1, r.width(), r.height() * 12 / 184 - 2));
    };
    m_view->RedrawSpectrum();
    const QImage idle = upperBar();

    m_frame->SetPlayerState(PlayerState::Playing);
    m_view->RedrawSpectrum(); // draws the bar as it was, then the bar with the time text
    EXPECT_EQ(upperBar(), idle);
    m_view->RedrawSpectrum();
    const QImage playing = upperBar();
    EXPECT_NE(playing, idle);

    // Leaving Playing: the first redraw still shows the time text, the second no longer.
    m_frame->SetPlayerState(PlayerState::Paused);
    m_view->RedrawSpectrum();
    EXPECT_EQ(upperBar(), playing);
    m_view->RedrawSpectrum();
    EXPECT_EQ(upperBar(), idle);

    // Stopped: the time text goes at once.
    m_frame->SetPlayerState(PlayerState::Playing);
    m_view->RedrawSpectrum();
    m_view->RedrawSpectrum();
    ASSERT_EQ(upperBar(), playing);
    m_frame->SetPlayerState(PlayerState::Stopped);
    EXPECT_EQ(upperBar(), idle);
}

TEST_F(ViewTest, TimerLowersHeldPeaksOnlyWhilePlaying)
{
    EXPECT_FALSE(m_view->PeakTimerRunning());
    m_frame->SetPlayerState(PlayerState::Playing);
    EXPECT_TRUE(m_view->PeakTimerRunning());
    g_peakLevels.fill(80);
    EXPECT_TRUE(WaitUntil([] { return g_peakLevels[10] < 80; }));
    // Stopped clears the peaks at once, and the timer has nothing left to do.
    m_frame->SetPlayerState(PlayerState::Stopped);
    EXPECT_EQ(g_peakLevels[159], 0);
    EXPECT_FALSE(m_view->PeakTimerRunning());

    // Paused and Importing keep the peaks through several periods, with the timer stopped.
    for (const PlayerState state : {PlayerState::Paused, PlayerState::Importing}) {
        m_frame->SetPlayerState(PlayerState::Playing);
        m_frame->SetPlayerState(state);
        EXPECT_FALSE(m_view->PeakTimerRunning()) << static_cast<int>(state);
        g_peakLevels.fill(80);
        QTest::qWait(4 * CTolvaneView::kTimerPeriodMs);
        EXPECT_EQ(g_peakLevels[10], 80) << static_cast<int>(state);
    }
}

TEST_F(ViewTest, PrintShowsThePrintDialog)
{
    m_view->OnFilePrint();
    EXPECT_EQ(m_dialogs->printed, 1);
}

// A second initial update puts the player back to Stopped but must not build the controls again:
// one list and one slider remain, with the three rows and the thumb's position kept.
TEST_F(ViewTest, SecondInitialUpdateKeepsListSliderAndTimer)
{
    AddThreeRows();
    m_view->GetVolumeCtrl().setValue(0x2000);
    m_frame->SetPlayerState(PlayerState::Playing);
    m_view->OnInitialUpdate();
    EXPECT_EQ(m_frame->GetPlayerState(), PlayerState::Stopped);
    EXPECT_EQ(m_view->GetListCtrl().GetItemCount(), 3);
    EXPECT_EQ(m_view->GetVolumeCtrl().value(), 0x2000);
    EXPECT_EQ(m_view->findChildren<CSoundListCtrl*>().size(), 1);
    EXPECT_EQ(m_view->findChildren<CVolumeCtrl*>().size(), 1);
}

TEST_F(ViewTest, DestroyingTheViewEndsTheEventLoopWithExitCode0)
{
    // If the loop never ends by itself, this stops it after ten seconds with code 3, so the test
    // fails instead of hanging.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(3); });
    watchdog.start(10000);
    // Runs once the loop below has started, since the end of the loop must be posted while exec()
    // is there to receive it.
    QTimer::singleShot(0, [this] {
        // Closing the main window: the frame goes, and with it the view.
        m_frame->close();
        // Leaves m_app empty, so the reset in TearDown has nothing more to destroy.
        m_app.reset();
    });
    EXPECT_EQ(QApplication::exec(), 0);
}

} // namespace
