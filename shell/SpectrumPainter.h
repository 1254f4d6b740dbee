#pragma once

#include <QFont>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
#include <span>
#include <vector>

#include "shell/LabelBar.h"

// Draws the spectrum display's pictures: the two 320 x 80 band images and their label bars are
// composed into one 320 x 184 indexed picture (the composite), which is then stretched over the
// part of the view that lies between the playlist and the volume slider.
//
// The composite uses the 64 display colours as its colour table; the label bars are drawn by
// LabelBar. The view stretches the composite with CompositeStretch when it paints. Drawing a
// returned buffer's display allocates nothing once the time text's form is known.
//
// GUI thread only (it paints text).
class SpectrumPainter {
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 184;
    static constexpr int kImageHeight = 80;
    static constexpr int kImageBytes = kWidth * kImageHeight;
    static constexpr int kBarHeight = 12;
    static constexpr int kUpperBarTop = 80; // label bar under image 0
    static constexpr int kLowerImageTop = 92; // image 1
    static constexpr int kLowerBarTop = 172; // label bar under image 1

    // Widths the stretch leaves free at the sides of the view: the playlist's on the left, the
    // volume slider's on the right.
    static constexpr int kListWidth = 201;
    static constexpr int kSliderWidth = 25;
    // The window border the old platform measured; the display keeps twice that from the edges.
    static constexpr int kBorder = 1;

    explicit SpectrumPainter(std::span<const QRgb, 64> colours);

    // A zero-filled composite (all colour 0, black) with the 64 colours as its colour table.
    QImage MakeComposite() const;

    // Copies the two bottom-up band images (row 0 is the bottom line) into the composite: image 0
    // at y 0 to 79, image 1 at y 92 to 171. Each span holds 320 x 80 colour indexes.
    static void ComposeImages(
        QImage& composite, std::span<const std::uint8_t> image0, std::span<const std::uint8_t> image1);

    // The rectangle of a client area of the given size that the composite is stretched over:
    // from (list width + 2 border, 2 border) to (width - 25, height - 2 border), the list being
    // 201 wide unless the user widened it. Width or height may come out zero or negative for a
    // small client area.
    static QRect StretchRect(QSize client, int listWidth = kListWidth);

    // Fills both label bars of bitmap and writes their texts: "Low  " followed by timeText,
    // "LEFT" and "High" on the upper bar; "Low", "RIGHT" and "High" on the lower one.
    void DrawLabelBars(QImage& bitmap, const QString& timeText);

    // Where the three texts of one bar go (see LabelBar::LayOut).
    using BarLayout = LabelBar::Layout;
    BarLayout LayOutBar(const QString& left, const QString& centre) const;

    const QFont& LabelFont() const { return m_font; }

private:
    static void PutBar(QImage& bitmap, int top, std::span<const std::uint8_t> rows);

    QList<QRgb> m_colours;
    QFont m_font;
    LabelBar m_upperBar;
    LabelBar m_lowerBar;
    QString m_upperLeft; // "Low  " and the time text, kept so that its buffer is reused
};
