/*
 * Checks the window place as a plain value, without opening a window: FitInside brings a rectangle
 * into a screen's available area, and ToText and FromText carry a place through the settings. Both
 * tests run tables of cases and name the failing one in the message.
 */
#include "shell/WindowPlace.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// A 1000 × 500 screen whose top 24 pixels a panel takes.
const QRect kAvailable(0, 24, 1000, 476);

// The available area ends at x 1000 and y 500. A window at y 300 with height 300 would end at 600,
// so it moves up to 200; a height of 900 cannot fit and becomes 476.
TEST(WindowPlace, FitInsideMovesAndShrinksOnlyWhatLiesOutside)
{
    struct Case {
        const char* name;
        QRect window;
        QRect fitted;
    };
    const Case cases[] = {
        {"inside stays", {100, 100, 600, 300}, {100, 100, 600, 300}},
        {"touching every edge stays", {0, 24, 1000, 476}, {0, 24, 1000, 476}},
        {"below the bottom moves up", {100, 300, 600, 300}, {100, 200, 600, 300}},
        {"right of the screen moves left", {900, 100, 600, 300}, {400, 100, 600, 300}},
        {"above and left moves in", {-300, -50, 600, 300}, {0, 24, 600, 300}},
        {"under the panel moves down", {0, 0, 1000, 400}, {0, 24, 1000, 400}},
        {"far away on a screen gone", {5000, 3000, 600, 300}, {400, 200, 600, 300}},
        {"taller than the screen shrinks to it", {0, 0, 800, 900}, {0, 24, 800, 476}},
        {"larger every way fills it", {-10, -10, 2000, 2000}, {0, 24, 1000, 476}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowPlace::FitInside(c.window, kAvailable), c.fitted) << c.name;
}

TEST(WindowPlace, TextKeepsThePlaceAndRefusesOtherForms)
{
    // The second place has a negative x, as on a screen left of the primary one, and is maximized,
    // so the sign and the flag are both covered.
    for (const WindowPlace& place : {WindowPlace {{40, 30, 760, 640}, {764, 674}, false},
             WindowPlace {{-1280, 0, 1000, 500}, {1000, 500}, true}}) {
        const std::optional<WindowPlace> back = WindowPlace::FromText(place.ToText());
        ASSERT_TRUE(back.has_value()) << place.ToText();
        EXPECT_EQ(back->rect, place.rect);
        EXPECT_EQ(back->frame, place.frame);
        EXPECT_EQ(back->maximized, place.maximized);
    }
    // A window that is not maximized is written as six numbers with no seventh field.
    EXPECT_EQ((WindowPlace {QRect(0, 20, 1000, 500), QSize(1004, 530)}.ToText()), "0,20,1000,500,1004,530");
    // Qt's saved form, as earlier versions kept it, and broken values.
    for (const char* text : {"AdnQywADAAAAAAAAAAAAAAAAA+cAAAHzAAAAAAAAABIAAAPnAAACBQAAAAAAAAAAA+g=", "",
             "0,0,1000,500", "0,0,1000,500,1000,500,", "0,0,1000,500,1000,500,minimized", "0,0,0,500,0,500",
             "0,0,1000,-5,1000,0", "a,0,1000,500,1000,500", "0,0,1000,500,1000,500x", "0,0,1000,500,990,500",
             "0,0,1000,500,1000,500,maximized,1"})
        EXPECT_FALSE(WindowPlace::FromText(text).has_value()) << text;
}

} // namespace
