#pragma once

#include <QBasicTimer>
#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>
#include <memory>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/ui/MessageOwner.h"
#include "platform/waveout/WaveOutLayer.h"
#include "shell/CompositeStretch.h"
#include "shell/PlayerState.h"
#include "shell/PlaylistModel.h"
#include "shell/RowInfoReader.h"
#include "shell/SoundListCtrl.h"
#include "shell/SpectrumPainter.h"
#include "shell/VolumeCtrl.h"

class CListSplitter;
class CMainFrame;
class SpectrumAnalyser;

// The single view of the main window. It fills the client area with the playlist on the left
// (201 px), the spectrum display in the middle and the volume slider on the right (25 px), owns the
// spectrum analysis with its two band images, and composes them with their label bars into the
// 320 x 184 composite that is stretched between the list and the slider.
//
// Construction is the window creation: the analysis tables, the colours and the composite are made
// here. No picture of the window's size is kept: the paint handler stretches the composite (as the
// stretch last kept it) straight into the window's backing store, for the paint's region only. The children
// (list, slider) are made by the first OnInitialUpdate; later runs keep them and only set Stopped and redraw
// the label bars. The 50 ms peak timer runs only while Playing (FollowPlayerState): in every other state it
// would change nothing.
//
// Threads: GUI thread only, as every widget; a worker puts its calls through a GuiCallQueue.
class CTolvaneView : public QWidget {
    Q_OBJECT

public:
    // The composite is stretched without smoothing over the rectangle SpectrumPainter::StretchRect
    // gives for the client area.
    static constexpr int kListWidth = SpectrumPainter::kListWidth; // 201
    static constexpr int kSliderWidth = SpectrumPainter::kSliderWidth; // 25
    static constexpr int kListId = 59652;
    static constexpr int kSliderId = 59653;
    static constexpr int kTimerPeriodMs = 50;
    static constexpr int kVolumeMax = 0xFFFF;
    // The least the display keeps when the list is widened.
    static constexpr int kMinDisplayWidth = 160;

    CTolvaneView(CMainFrame& frame, QWidget* parent = nullptr);
    // Stops the timer and posts the end of the event loop with exit code 0.
    ~CTolvaneView() override;

    // Sets the player state to Stopped (which clears the display) unless a CD import runs, draws
    // the label bars and, the first time only, makes the list with its columns, the slider (its
    // position from device 0's volume, the top when that cannot be read).
    void OnInitialUpdate();
    // The frame's player state changed: the peak timer runs while Playing; Stopped clears the
    // held peaks at once.
    void FollowPlayerState(PlayerState state);

    // --- The playlist.
    // Which title a file's row shows once its file has been read: its title tag (every way a file
    // comes in), or the title it was given (the import's rows).
    enum class RowTitles { AsGiven, TitleTag };
    // Appends a row with the three texts (title as UTF-8, WAV file name, path to open), which
    // keeps its title, and sets the frame's m_itemCount to the row count. 0 on success.
    int AddItem(const std::string& text, const std::string& fileName, const std::string& path);
    // Appends the rows in one go and sets m_itemCount. A CD track's length comes from the open
    // disc at once; a file row without a length gets it (and, with TitleTag, its title tag) from
    // a reader thread a little later. A row with a length is known already and is not read.
    void AddRows(std::vector<PlaylistRow> rows, RowTitles titles = RowTitles::TitleTag);
    // The row's path; empty for a row that does not exist.
    std::string GetItemPath(int row);
    PlaylistModel& GetPlaylist() { return m_playlist; }
    CSoundListCtrl& GetListCtrl() { return m_list; }
    // File rows whose length is still being read.
    int PendingRowInfo() const { return m_rowInfo.Pending(); }

    // --- The spectrum display.
    // Analyses the frame's feed into the two band images.
    void AnalyseFeed();
    // Copies both band images into the composite, keeps it as the picture to show and asks for a
    // paint of the parts of the display that changed, then draws the label bars into the
    // composite, so a new time text shows with the next redraw.
    void RedrawSpectrum();
    // Handler of UM_CLEAR_SPECTRUM: both images black, then RedrawSpectrum. Returns 0.
    platform::LResult ClearSpectrum();
    // Fills both label bars of bitmap (always the composite) and draws their texts; the upper one
    // carries "TIME position(length)" while the player is Playing.
    void DrawLabelBars(QImage& bitmap);

    // Messages to the view: UM_CLEAR_SPECTRUM; anything else returns 0.
    platform::LResult SendMessage(
        platform::MessageId message, platform::WParam wparam, platform::LParam lparam);

    // The print command (Ctrl+P): the print dialog, then one page with nothing drawn on it.
    void OnFilePrint();

    // The volume slider moved, in any way: device 0's volume, both channels, becomes 0xFFFF -
    // position, and the profile keeps it for the next run.
    void OnVolumeChanged(int position);
    // Writes the slider's level into the profile.
    void RememberVolume();
    // Sets both channels of device 0 to `level` (0..0xFFFF) and moves the thumb to match.
    void SetVolumeLevel(int level);

    // --- The splitter between the list and the display.
    // The list's width as the user left it (kept in the profile when a drag ends), and as shown:
    // never below 201, and narrower when the window leaves the display too little room.
    int ListWidth() const { return m_listWidth; }
    int ShownListWidth() const;
    void SetListWidth(int listWidth);

    // --- For tests and benchmarks.
    CVolumeCtrl& GetVolumeCtrl() { return m_volume; }
    SpectrumAnalyser& GetAnalyser() { return *m_analyser; }
    const QImage& Composite() const { return m_composite; }
    // The rectangle of the view the composite is stretched over.
    QRect DisplayRect() const;
    bool PeakTimerRunning() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateChildren();
    void LayOutChildren();
    // GUI thread: what the reader found out about rows' files.
    void ShowRowInfo(const std::vector<RowInfoReader::Info>& infos);
    // Composes the display and keeps it to be shown; returns the rectangles of the view it changed.
    std::span<const QRect> KeepComposite();
    // The view's rectangles a change of the display's target names: at a fractional or whole
    // scale the device pixels of a change may reach one logical pixel further.
    QRect ChangedPart(QRect change) const;

    CMainFrame& m_frame;
    PlaylistModel m_playlist;
    CSoundListCtrl m_list;
    CVolumeCtrl m_volume;
    // The device of the volume calls: null, which the wave output takes as device 0.
    platform::HWAVEOUT m_volumeDevice = nullptr;
    std::unique_ptr<SpectrumAnalyser> m_analyser;
    QList<QRgb> m_palette; // the 64 display colours
    SpectrumPainter m_painter;
    QImage m_composite; // 320 x 184, indexed with m_palette
    CompositeStretch m_stretch; // keeps the composite as shown
    QString m_timeText; // the upper label bar's time text, its buffer reused
    bool m_keptShown = true; // false while a redraw waits for the paint that shows it
    bool m_childrenMade = false;
    int m_listWidth = kListWidth;
    CListSplitter* m_splitter = nullptr; // owned by Qt
    QBasicTimer m_timer;
    std::unordered_set<std::uint64_t> m_tagTitleRows; // ids of rows waiting for their title tag
    RowInfoReader m_rowInfo; // last: stopped before the rest goes
};
