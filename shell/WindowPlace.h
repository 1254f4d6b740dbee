#pragma once

#include <QRect>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

// Where a top-level window is between runs: its frame's top-left corner, the size of its client
// area and of its frame, and whether it was maximized. Kept in the profile as
// "x,y,width,height,frameWidth,frameHeight" and ",maximized".
// Qt's own saved form is not used: before a window is shown its restore moves it down by a title
// bar's height whenever it was at the screen's top edge, so each start without a window manager
// put the window lower.
struct WindowPlace {
    QRect rect; // the frame's corner and the client area's size
    QSize frame; // the whole window's size, title bar included
    bool maximized = false;

    std::string ToText() const;
    // Nothing for a text of another form.
    static std::optional<WindowPlace> FromText(std::string_view text);

    // The place `window` has now (its normal place when it is maximized).
    static WindowPlace Of(const QWidget& window);
    // Puts `window`, not shown yet, where `text` says; a place (or Qt's saved form, which earlier
    // versions kept) that no longer lies inside the available area of the screen is moved inside.
    // False when the text is of neither form.
    static bool Restore(QWidget& window, std::string_view text);

    // `window` moved, and shrunk where it is larger, so that it lies wholly inside `available`.
    static QRect FitInside(const QRect& window, const QRect& available);
};
