#include "shell/RecoderStatusBar.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <algorithm>

#include "shell/StatusMessage.h"

namespace {

// The progress pane keeps this width whatever the window's; the message pane takes the rest.
constexpr int kProgressWidth = 240;
constexpr int kFirstRange = 400;
constexpr int kFirstPosition = 10;

QString IndicatorText(shell::CommandId id)
{
    switch (id) {
    case shell::ID_INDICATOR_CAPS:
        return QStringLiteral("CAP");
    case shell::ID_INDICATOR_NUM:
        return QStringLiteral("NUM");
    case shell::ID_INDICATOR_SCRL:
        return QStringLiteral("SCRL");
    default:
        return {};
    }
}

} // namespace

CRecoderStatusBar::CRecoderStatusBar(QWidget* parent)
    : QStatusBar(parent)
{
    setObjectName(QStringLiteral("statusBar"));
}

// The progress control and the panes are children: Qt deletes them before the bar itself.
CRecoderStatusBar::~CRecoderStatusBar() = default;

bool CRecoderStatusBar::Create()
{
    if (m_progress)
        return false;
    // A pane of its own between the message and the indicators, so that neither covers the other.
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setTextVisible(false);
    m_progress->setFixedWidth(kProgressWidth);
    m_progress->installEventFilter(this);
    addPermanentWidget(m_progress);
    SetRange32(0, kFirstRange);
    SetPos(kFirstPosition);
    return true;
}

bool CRecoderStatusBar::SetIndicators(std::span<const shell::CommandId> ids)
{
    for (const shell::CommandId id : ids) {
        if (id != shell::ID_SEPARATOR && IndicatorText(id).isEmpty())
            return false;
    }
    for (Pane& pane : m_panes) {
        if (pane.label)
            removeWidget(pane.label);
        delete pane.label;
    }
    m_panes.clear();
    for (const shell::CommandId id : ids) {
        if (id == shell::ID_SEPARATOR) {
            if (!m_idle) {
                // A normal (not permanent) widget: a prompt shown with showMessage hides it.
                m_idle = new CStatusMessage(
                    QString::fromUtf8(shell::kIdleMessage.data(), shell::kIdleMessage.size()), this);
                m_idle->setObjectName(QStringLiteral("idleText"));
                addWidget(m_idle, 1);
            }
            m_panes.push_back({id, nullptr});
            continue;
        }
        auto* label = new QLabel(IndicatorText(id), this);
        label->setObjectName(IndicatorText(id));
        label->setAlignment(Qt::AlignCenter);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setMinimumWidth(label->sizeHint().width() + 8);
        addPermanentWidget(label);
        m_panes.push_back({id, label});
        SetIndicatorOn(id, false);
    }
    return true;
}

QRect CRecoderStatusBar::GetItemRect(int pane) const
{
    if (pane < 0 || static_cast<std::size_t>(pane) >= m_panes.size())
        return {};
    if (const QLabel* label = m_panes[static_cast<std::size_t>(pane)].label)
        return label->geometry();
    // The message pane runs from the left edge to the progress pane.
    int right = width();
    if (m_progress && m_progress->isVisible())
        right = m_progress->geometry().left();
    for (const Pane& other : m_panes) {
        if (other.label)
            right = std::min(right, other.label->geometry().left());
    }
    return {QPoint(0, 0), QPoint(right - 1, height() - 1)};
}

void CRecoderStatusBar::SetIndicatorOn(shell::CommandId id, bool on)
{
    for (Pane& pane : m_panes) {
        if (pane.id == id && pane.label) {
            // An unlit indicator keeps its place but shows no text, as the old platform's panes do.
            pane.label->setProperty("lit", on);
            pane.label->setText(on ? IndicatorText(id) : QString());
        }
    }
}

bool CRecoderStatusBar::IsIndicatorOn(shell::CommandId id) const
{
    for (const Pane& pane : m_panes) {
        if (pane.id == id && pane.label)
            return pane.label->property("lit").toBool();
    }
    return false;
}

void CRecoderStatusBar::SetRange32(int low, int high)
{
    if (!m_progress)
        return;
    m_progress->setRange(low, std::max(low, high));
    SetPos(m_position);
}

int CRecoderStatusBar::SetPos(int position)
{
    const int previous = m_position;
    if (!m_progress)
        return previous;
    // QProgressBar ignores a value outside its range; the old platform's control takes the nearer end.
    m_position = std::clamp(position, m_progress->minimum(), m_progress->maximum());
    m_progress->setValue(m_position);
    return previous;
}

int CRecoderStatusBar::GetPos() const
{
    return m_position;
}

void CRecoderStatusBar::SetSeekable(bool seekable)
{
    m_seekable = seekable;
    if (m_progress)
        m_progress->setCursor(seekable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CRecoderStatusBar::ShowPlayPosition(std::uint32_t positionMs, std::uint32_t lengthMs)
{
    // Milliseconds fit the control's int range for items of up to 24 days.
    constexpr std::uint32_t kMost = 0x7FFFFFFF;
    SetRange32(0, static_cast<int>(std::min(std::max(lengthMs, 1u), kMost)));
    SetPos(static_cast<int>(std::min(positionMs, kMost)));
}

void CRecoderStatusBar::ShowEmpty()
{
    SetRange32(0, kFirstRange);
    SetPos(0);
}

void CRecoderStatusBar::ShowBusy()
{
    // An empty range is Qt's busy indicator.
    SetRange32(0, 0);
}

bool CRecoderStatusBar::IsBusy() const
{
    return m_progress && m_progress->minimum() == 0 && m_progress->maximum() == 0;
}

bool CRecoderStatusBar::SeekAt(int x)
{
    const int width = m_progress->width();
    if (!m_seekable || width <= 0)
        return false;
    const double fraction = std::clamp(static_cast<double>(x) / width, 0.0, 1.0);
    const auto length = static_cast<double>(m_progress->maximum());
    Q_EMIT SeekRequested(static_cast<std::uint32_t>(fraction * length));
    return true;
}

bool CRecoderStatusBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_progress) {
        const auto type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if ((mouse->buttons() & Qt::LeftButton) != 0 && SeekAt(mouse->position().toPoint().x()))
                return true;
        }
    }
    return QStatusBar::eventFilter(watched, event);
}

void CRecoderStatusBar::ShowOutcome(const std::string& text)
{
    if (!m_idle)
        return;
    m_idle->SetMessage(QString::fromStdString(text));
    // A prompt still shown from before would hide it until the pointer moves.
    clearMessage();
}

void CRecoderStatusBar::ClearOutcome()
{
    if (m_idle)
        m_idle->SetMessage(QString::fromUtf8(shell::kIdleMessage.data(), shell::kIdleMessage.size()));
}

std::string CRecoderStatusBar::IdleText() const
{
    return m_idle ? m_idle->text().toStdString() : std::string();
}
