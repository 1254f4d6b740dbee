/*
 * Turns a window's place into a line of text and back, and puts a window where such a text says.
 * Of measures a window and ToText writes the result; Restore parses with FromText, falls back to
 * Qt's saved geometry, fits the whole frame to a screen and then resizes, moves and perhaps
 * maximizes the window. The fitting works on the frame's size, while resize() takes the client
 * area's, so both sizes are kept.
 */
#include "shell/WindowPlace.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <charconv>
#include <vector>

namespace {

constexpr std::string_view kMaximized = "maximized";

// The comma-separated fields of `text`.
std::vector<std::string_view> Fields(std::string_view text)
{
    std::vector<std::string_view> fields;
    while (true) {
        const std::size_t comma = text.find(',');
        // Without a comma the count is npos and substr takes the rest, so an empty text gives one
        // empty field and a trailing comma adds one. The views point into the caller's text.
        fields.push_back(text.substr(0, comma));
        if (comma == std::string_view::npos)
            return fields;
        text.remove_prefix(comma + 1);
    }
}

std::optional<int> Number(std::string_view field)
{
    int value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The whole field must be a number: "12px" stops early and an empty or overflowing field sets
    // an error. Negative values pass, as x and y may need them.
    if (error != std::errc() || end != field.data() + field.size())
        return std::nullopt;
    return value;
}

// The available area of the screen that shows most of `rect`'s centre; nothing without a screen.
std::optional<QRect> AvailableAreaFor(const QRect& rect)
{
    const QScreen* screen = QGuiApplication::screenAt(rect.center());
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return std::nullopt;
    return screen->availableGeometry();
}

} // namespace

std::string WindowPlace::ToText() const
{
    std::string text = std::to_string(rect.x()) + "," + std::to_string(rect.y()) + ","
        + std::to_string(rect.width()) + "," + std::to_string(rect.height()) + ","
        + std::to_string(frame.width()) + "," + std::to_string(frame.height());
    if (maximized)
        text += "," + std::string(kMaximized);
    return text;
}

std::optional<WindowPlace> WindowPlace::FromText(std::string_view text)
{
    const std::vector<std::string_view> fields = Fields(text);
    if (fields.size() != 6 && !(fields.size() == 7 && fields[6] == kMaximized))
        return std::nullopt;
    const auto x = Number(fields[0]);
    const auto y = Number(fields[1]);
    const auto width = Number(fields[2]);
    const auto height = Number(fields[3]);
    const auto frameWidth = Number(fields[4]);
    const auto frameHeight = Number(fields[5]);
    if (!x || !y || !width || !height || !frameWidth || !frameHeight || *width <= 0 || *height <= 0
        || *frameWidth < *width || *frameHeight < *height)
        return std::nullopt;
    return WindowPlace {QRect(*x, *y, *width, *height), QSize(*frameWidth, *frameHeight), fields.size() == 7};
}

WindowPlace WindowPlace::Of(const QWidget& window)
{
    // pos() is the frame's corner, which move() places.
    const QSize frame = window.frameGeometry().size();
    if (window.isMaximized()) {
        const QRect normal = window.normalGeometry();
        // The border is measured on the maximized window and added to the normal size: frame
        // 1920x1080 around client 1920x1050 adds 30 to a normal height of 600.
        return {normal, normal.size() + (frame - window.size()), true};
    }
    return {QRect(window.pos(), window.size()), frame, false};
}

bool WindowPlace::Restore(QWidget& window, std::string_view text)
{
    std::optional<WindowPlace> place = FromText(text);
    if (!place) {
        const QByteArray saved
            = QByteArray::fromBase64(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
        if (!window.restoreGeometry(saved))
            return false;
        // Reading the place back from the window lets Qt's form go through the same fitting below.
        place = Of(window);
    }
    // The whole window goes inside; its client area keeps the frame's border around it.
    const QRect whole(place->rect.topLeft(), place->frame);
    const std::optional<QRect> available = AvailableAreaFor(whole);
    const QRect fitted = available ? FitInside(whole, *available) : whole;
    window.resize(fitted.size() - (place->frame - place->rect.size()));
    window.move(fitted.topLeft());
    if (place->maximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    return true;
}

QRect WindowPlace::FitInside(const QRect& window, const QRect& available)
{
    const int width = std::min(window.width(), available.width());
    const int height = std::min(window.height(), available.height());
    // The width is already cut to the available one, so clamp's upper bound is never below its
    // lower. A window 1000 wide at x 1200 on an area from 0 to 1920 goes to x 920.
    const int x = std::clamp(window.x(), available.left(), available.left() + available.width() - width);
    const int y = std::clamp(window.y(), available.top(), available.top() + available.height() - height);
    return {x, y, width, height};
}
