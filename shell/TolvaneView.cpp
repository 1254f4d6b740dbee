#include "shell/TolvaneView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTimerEvent>
#include <algorithm>
#include <array>

#include "cdaudio/CDDAFile.h"
#include "platform/path/Path.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Profile.h"
#include "platform/waveout/WaveOutLayer.h"
#include "shell/CommandIds.h"
#include "shell/ListSplitter.h"
#include "shell/MainFrame.h"
#include "shell/PlayerState.h"
#include "shell/SettingsValues.h"
#include "shell/SoundFileList.h"
#include "shell/TolvaneViewPaint.h"
#include "spectrum/SpectrumAnalyser.h"
#include "spectrum/SpectrumColours.h"

namespace {

QList<QRgb> MakePalette()
{
    QList<QRgb> palette;
    palette.reserve(static_cast<qsizetype>(SpectrumColours.size()));
    for (const SpectrumColour& colour : SpectrumColours) {
        palette.append(qRgb(colour.red, colour.green, colour.blue));
    }
    return palette;
}

std::span<const QRgb, 64> Colours(const QList<QRgb>& palette)
{
    return std::span<const QRgb, 64>(palette.constData(), 64);
}

} // namespace

CTolvaneView::CTolvaneView(CMainFrame& frame, QWidget* parent)
    : QWidget(parent)
    , m_frame(frame)
    , m_list(frame, m_playlist)
    , m_analyser(std::make_unique<SpectrumAnalyser>())
    , m_palette(MakePalette())
    , m_painter(Colours(m_palette))
    , m_composite(m_painter.MakeComposite())
    , m_rowInfo([this](const std::vector<RowInfoReader::Info>& infos) { ShowRowInfo(infos); })
{
    setObjectName(QStringLiteral("view"));
    // The paint handler covers the whole client area from its own picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Every move of the thumb sets the volume at once: a drag, a click in the groove, the page and
    // arrow keys, the wheel.
    connect(&m_volume, &QSlider::valueChanged, this, &CTolvaneView::OnVolumeChanged);
    connect(&m_volume, &QSlider::sliderReleased, this, &CTolvaneView::RememberVolume);
    // A list emptied (a new 開く, a disc listed) wants nothing more read for its old rows.
    connect(&m_playlist, &QAbstractItemModel::modelReset, this, [this] {
        m_rowInfo.Forget();
        m_tagTitleRows.clear();
    });
}

CTolvaneView::~CTolvaneView()
{
    m_timer.stop();
    // Closing the view ends the program's event loop with exit code 0, once the events already
    // queued have been handled.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

void CTolvaneView::OnInitialUpdate()
{
    // A document opened during a CD import leaves the job's state alone: until the job sets
    // Stopped itself, the player is the job's and every transport command stays shut.
    if (m_frame.GetPlayerState() != PlayerState::Importing)
        m_frame.StopPlayback();
    DrawLabelBars(m_composite);
    if (m_childrenMade) {
        // A document opened by name runs this again: the list and the slider stay.
        return;
    }
    m_childrenMade = true;
    CreateChildren();
}

void CTolvaneView::CreateChildren()
{
    m_list.setParent(this);
    m_list.show();
    m_splitter = new CListSplitter(this);
    connect(m_splitter, &CListSplitter::Dragged, this, [this](int right) { SetListWidth(right); });
    connect(m_splitter, &CListSplitter::Released, this,
        [this] { m_frame.GetProfile().WriteInt(shell::kPlayerSection, shell::kListWidthKey, m_listWidth); });
    m_listWidth = m_frame.GetProfile().GetInt(shell::kPlayerSection, shell::kListWidthKey, kListWidth);
    LayOutChildren();
    m_splitter->show();

    m_volume.setParent(this);
    m_volume.setGeometry(width() - kSliderWidth, 0, kSliderWidth, height());
    m_volume.setMaximum(kVolumeMax);
    m_volume.setMinimum(0);
    // The slider's page is a fifth of its range, as the old trackbar's was.
    m_volume.setPageStep(kVolumeMax / 5);
    // The volume of the last run, else the left channel's level gives the thumb; full volume (the
    // top) when neither is known.
    std::uint32_t volume = 0;
    std::uint32_t left = kVolumeMax;
    if (const std::optional<int> remembered = RememberedVolume(m_frame.GetProfile())) {
        left = static_cast<std::uint32_t>(*remembered);
        platform::waveOutSetVolume(m_volumeDevice, left + left * 0x10000u);
    } else if (platform::waveOutGetVolume(m_volumeDevice, &volume) == platform::MMSYSERR_NOERROR) {
        left = volume & 0xFFFFu;
    }
    {
        // Showing the level is no change of it.
        const QSignalBlocker quiet(m_volume);
        m_volume.setValue(kVolumeMax - static_cast<int>(left));
    }
    m_volume.show();

    m_list.InsertColumns();
    // The keys act on the list from the start.
    m_list.setFocus();
}

void CTolvaneView::FollowPlayerState(PlayerState state)
{
    if (state != PlayerState::Playing) {
        m_timer.stop();
        SpectrumAnalyser::DecayPeaks(static_cast<int>(state));
    } else if (!m_timer.isActive()) {
        m_timer.start(kTimerPeriodMs, this);
    }
}

int CTolvaneView::AddItem(const std::string& text, const std::string& fileName, const std::string& path)
{
    PlaylistRow row;
    row.title = text;
    row.fileName = fileName;
    row.path = path;
    AddRows({std::move(row)}, RowTitles::AsGiven);
    return 0;
}

void CTolvaneView::AddRows(std::vector<PlaylistRow> rows, RowTitles titles)
{
    std::vector<RowInfoReader::Request> requests;
    for (PlaylistRow& row : rows) {
        // A CD track is known from the open disc's table of contents only.
        if (!row.lengthMs && cdaudio::CDDAFile::IsTrackName(row.path))
            row.lengthMs = m_frame.m_player->TrackLengthMs(row.path);
    }
    const int first = m_playlist.Append(std::move(rows));
    for (int r = first; r < m_playlist.Count(); ++r) {
        const PlaylistRow& row = *m_playlist.Row(r);
        // A track of an album is known from its sheet (its file's own title is the album's), a
        // row with a length from where it came (the disc, the kept playlist).
        if (row.lengthMs || row.cueTrack > 0)
            continue;
        requests.push_back({row.id, row.path});
        if (titles == RowTitles::TitleTag)
            m_tagTitleRows.insert(row.id);
    }
    m_rowInfo.Read(std::move(requests));
    m_frame.m_itemCount.store(m_playlist.Count());
}

void CTolvaneView::ShowRowInfo(const std::vector<RowInfoReader::Info>& infos)
{
    for (const RowInfoReader::Info& info : infos) {
        const int row = m_playlist.RowOfId(info.id);
        if (row < 0)
            continue;
        if (!info.albumRows.empty()) {
            m_tagTitleRows.erase(info.id);
            const auto added = static_cast<int>(info.albumRows.size()) - 1;
            m_playlist.Replace(row, info.albumRows);
            m_frame.OnRowExpanded(row, added);
            continue;
        }
        m_playlist.SetLength(row, info.lengthMs, info.modifiedNs);
        if (m_tagTitleRows.erase(info.id) == 0)
            continue;
        // A tagged file is listed under its title tag.
        if (!info.title.empty())
            m_playlist.SetTitle(row, info.title);
    }
}

std::string CTolvaneView::GetItemPath(int row)
{
    return m_playlist.Path(row);
}

void CTolvaneView::AnalyseFeed()
{
    if (m_frame.m_feed) {
        m_analyser->AnalyseFeed(*m_frame.m_feed);
    }
}

void CTolvaneView::RedrawSpectrum()
{
    // Only what changed goes to the screen.
    for (const QRect& change : KeepComposite()) {
        update(ChangedPart(change));
        m_keptShown = false;
    }
}

std::span<const QRect> CTolvaneView::KeepComposite()
{
    const SpectrumImages& images = m_analyser->Images();
    SpectrumPainter::ComposeImages(m_composite, images.Pixels(0), images.Pixels(1));
    const std::span<const QRect> changes = m_stretch.Keep(m_composite, DisplayRect());
    // After the composite is kept: a new text shows with the next redraw.
    DrawLabelBars(m_composite);
    return changes;
}

QRect CTolvaneView::DisplayRect() const
{
    return SpectrumPainter::StretchRect(size(), ShownListWidth());
}

QRect CTolvaneView::ChangedPart(QRect change) const
{
    if (devicePixelRatioF() == 1.0)
        return change;
    return change.adjusted(-1, -1, 1, 1).intersected(DisplayRect());
}

platform::LResult CTolvaneView::ClearSpectrum()
{
    m_analyser->ClearSpectrum();
    // Stopped: the time text goes with this redraw, not one later.
    DrawLabelBars(m_composite);
    RedrawSpectrum();
    return 0;
}

void CTolvaneView::DrawLabelBars(QImage& bitmap)
{
    // "TIME position(length)", put together in the same buffer every time.
    m_timeText.resize(0);
    if (m_frame.GetPlayerState() == PlayerState::Playing) {
        const std::string position = m_frame.GetPositionText();
        const std::string length = m_frame.GetLengthText();
        m_timeText.append(QLatin1StringView("TIME "));
        m_timeText.append(QLatin1StringView(position.data(), static_cast<qsizetype>(position.size())));
        m_timeText.append(QChar(u'('));
        m_timeText.append(QLatin1StringView(length.data(), static_cast<qsizetype>(length.size())));
        m_timeText.append(QChar(u')'));
    }
    m_painter.DrawLabelBars(bitmap, m_timeText);
}

platform::LResult CTolvaneView::SendMessage(
    platform::MessageId message, platform::WParam /*wparam*/, platform::LParam /*lparam*/)
{
    if (message == platform::UM_CLEAR_SPECTRUM) {
        return ClearSpectrum();
    }
    return 0;
}

void CTolvaneView::OnFilePrint()
{
    // The view draws nothing, so the printed page is blank.
    m_frame.GetDialogs().PrintBlankPage(m_frame.windowTitle().toStdString());
}

void CTolvaneView::OnVolumeChanged(int position)
{
    const auto level = static_cast<std::uint32_t>(kVolumeMax - std::clamp(position, 0, kVolumeMax));
    // Both channels get the level: left in the low word, right in the high word.
    platform::waveOutSetVolume(m_volumeDevice, level + level * 0x10000u);
    // A drag is kept once, when the thumb is let go.
    if (!m_volume.isSliderDown())
        RememberVolume();
}

void CTolvaneView::RememberVolume()
{
    const int level = kVolumeMax - std::clamp(m_volume.value(), 0, kVolumeMax);
    m_frame.GetProfile().WriteInt(shell::kPlayerSection, shell::kVolumeKey, level);
}

void CTolvaneView::SetVolumeLevel(int level)
{
    const int clamped = std::clamp(level, 0, kVolumeMax);
    m_volume.setValue(kVolumeMax - clamped);
    const auto both = static_cast<std::uint32_t>(clamped);
    platform::waveOutSetVolume(m_volumeDevice, both + both * 0x10000u);
}

void CTolvaneView::paintEvent(QPaintEvent* event)
{
    bool more = false;
    if (m_keptShown) {
        // Not a redraw of ours waiting to be shown: the window was uncovered or resized, so the
        // display is composed again, as the paint handler always did. What changed outside the
        // uncovered part follows with a paint of its own.
        for (const QRect& change : KeepComposite()) {
            const QRegion outside = QRegion(ChangedPart(change)).subtracted(event->region());
            if (!outside.isEmpty()) {
                update(outside);
                more = true;
            }
        }
    }
    m_keptShown = !more;
    TolvaneViewPaint(*this, m_stretch, palette().color(QPalette::Base).rgb())
        .Paint(event->region(), DisplayRect());
}

void CTolvaneView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayOutChildren();
    // The paint that follows shows the display at its new size.
    m_keptShown = true;
}

int CTolvaneView::ShownListWidth() const
{
    // The display keeps room of its own; the list gives way when the window is narrow.
    const int widest = width() - kSliderWidth - kMinDisplayWidth;
    return std::max(kListWidth, std::min(m_listWidth, widest));
}

void CTolvaneView::SetListWidth(int listWidth)
{
    m_listWidth = std::max(kListWidth, listWidth);
    LayOutChildren();
    // The display moves with the list's edge.
    m_keptShown = true;
    update();
}

void CTolvaneView::LayOutChildren()
{
    const int listWidth = ShownListWidth();
    if (m_list.parentWidget() == this)
        m_list.setGeometry(0, 0, listWidth, height());
    if (m_volume.parentWidget() == this)
        m_volume.setGeometry(width() - kSliderWidth, 0, kSliderWidth, height());
    if (m_splitter) {
        m_splitter->setGeometry(listWidth - CListSplitter::kWidth / 2, 0, CListSplitter::kWidth, height());
        m_splitter->raise();
    }
}

void CTolvaneView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer.timerId()) {
        SpectrumAnalyser::DecayPeaks(static_cast<int>(m_frame.GetPlayerState()));
        return;
    }
    QWidget::timerEvent(event);
}

void CTolvaneView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // The background around the display follows the new colours; the display itself keeps its
        // own 64.
        m_keptShown = true;
        update();
    }
}
