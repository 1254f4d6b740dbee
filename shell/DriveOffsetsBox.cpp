/*
 * Shows a table with one row per drive and a button that starts or cancels an offset detection.
 * Row i stands for m_drives[i], and the offsets live in the table's cells: Offsets reads them
 * back, and a successful detection writes into them. OnDetect hands the run a callback that leads
 * to ShowDetected, which gives the button its first text again and reports the outcome.
 */
#include "shell/DriveOffsetsBox.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <limits>
#include <utility>

#include "platform/ui/qt/MessageLines.h"
#include "rip/ReadOffsetDetection.h"
#include "rip/RipSettings.h"
#include "shell/OffsetDetectionRun.h"

namespace {

QString DetectText()
{
    return QStringLiteral("データベースから検出");
}

QString CancelText()
{
    return QStringLiteral("検出を中止");
}

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

DriveOffsetsBox::DriveOffsetsBox(std::vector<CdDriveName> drives, const std::vector<std::string>& offsets,
    std::string serverUrl, QWidget* parent)
    : QWidget(parent)
    , m_drives(std::move(drives))
    , m_serverUrl(std::move(serverUrl))
    , m_run(std::make_unique<OffsetDetectionRun>())
{
    m_table = new QTableWidget(static_cast<int>(m_drives.size()), 2, this);
    m_table->setObjectName(QStringLiteral("driveOffsets"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("ドライブ"), QStringLiteral("読み取りオフセット")});
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // A disc image's drive is its sheet's path: its ends tell it best.
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideMiddle);
    m_table->setMinimumWidth(360);
    for (std::size_t i = 0; i < m_drives.size(); ++i) {
        const int row = static_cast<int>(i);
        auto* drive = new QTableWidgetItem(
            QString(QLatin1Char(m_drives[i].letter)) + QStringLiteral(": ") + Q(m_drives[i].name));
        // The drive's name is fixed; the offset cell beside it keeps the default flags and can be
        // typed into.
        drive->setFlags(drive->flags() & ~Qt::ItemIsEditable);
        drive->setToolTip(Q(m_drives[i].name));
        m_table->setItem(row, 0, drive);
        // With fewer offsets than drives the remaining cells start empty, but each still gets an
        // item, which Offsets and ShowDetected dereference.
        m_table->setItem(row, 1, new QTableWidgetItem(i < offsets.size() ? Q(offsets[i]) : QString()));
    }
    // The first drive is the one an import reads.
    if (!m_drives.empty())
        m_table->selectRow(0);
    // Room for a few drives without a scroll bar.
    m_table->setMaximumHeight(m_table->horizontalHeader()->sizeHint().height()
        + 3 * m_table->verticalHeader()->defaultSectionSize() + 2 * m_table->frameWidth());

    m_detect = new QPushButton(DetectText(), this);
    m_detect->setObjectName(QStringLiteral("detectOffset"));
    m_detect->setEnabled(!m_drives.empty());
    m_detect->setToolTip(QStringLiteral(
        "選んだドライブのディスクの最初の曲を読み、AccurateRip のデータベースと照らし合わせます。"
        "ファイルは作りません。"));
    connect(m_detect, &QPushButton::clicked, this, &DriveOffsetsBox::OnDetect);
    m_result = new QLabel(m_drives.empty() ? QStringLiteral("CD ドライブがありません。") : QString(), this);
    m_result->setObjectName(QStringLiteral("detectResult"));
    m_result->setWordWrap(true);
    m_result->setTextFormat(Qt::PlainText);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);
    layout->addWidget(m_detect, 0, Qt::AlignLeft);
    layout->addWidget(m_result);
}

// Defined here, where OffsetDetectionRun is complete: the header only declares it, and the
// unique_ptr needs the full type to delete it.
DriveOffsetsBox::~DriveOffsetsBox() = default;

std::vector<std::string> DriveOffsetsBox::Offsets() const
{
    // Blanks around the text are dropped, but it is not checked to be a number.
    std::vector<std::string> offsets;
    for (int row = 0; row < m_table->rowCount(); ++row)
        offsets.push_back(m_table->item(row, 1)->text().trimmed().toStdString());
    return offsets;
}

void DriveOffsetsBox::OnDetect()
{
    // While a run is under way the same button cancels it; the button's text and the message stay
    // as they are at this point.
    if (m_run->IsRunning()) {
        m_run->Cancel();
        return;
    }
    // Without a current row Qt gives -1, and the first drive is taken. With no drives, row 0 fails
    // the next check.
    const int row = m_table->currentRow() < 0 ? 0 : m_table->currentRow();
    if (row >= static_cast<int>(m_drives.size()))
        return;
    // The row is captured by value, so the result goes to the drive it was measured on even if the
    // selection moves meanwhile.
    const bool started = m_run->Start(m_drives[static_cast<std::size_t>(row)].letter, m_serverUrl,
        [this, row](const rip::OffsetDetection& found) { ShowDetected(row, found); });
    if (!started)
        return;
    m_detect->setText(CancelText());
    m_result->setText(QStringLiteral("データベースに問い合わせて、ディスクを読んでいます..."));
}

void DriveOffsetsBox::ShowDetected(int row, const rip::OffsetDetection& found)
{
    m_detect->setText(DetectText());
    // Broken where its sentences end, to the width the label is shown at: it is narrower than most
    // of them together.
    const QFontMetrics metrics = m_result->fontMetrics();
    // A label not yet shown has no laid-out width to go by, so the limit is then the largest int.
    const int width = m_result->isVisible() ? m_result->width() : std::numeric_limits<int>::max();
    m_result->setText(MessageLines::Break(
        Q(OffsetDetectionText(found)),
        [&metrics](const QString& line) { return metrics.horizontalAdvance(line); }, width));
    // Any other outcome leaves the typed offset alone.
    if (found.status == rip::OffsetDetection::Status::Found)
        m_table->item(row, 1)->setText(Q(rip::OffsetText(found.offset)));
}
