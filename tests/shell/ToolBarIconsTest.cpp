#include "shell/ToolBarIcons.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <set>
#include <string>
#include <vector>

#include "shell/CommandIds.h"
#include "shell/CommandTable.h"
#include "shell/MainFrame.h"
#include "shell/TolvaneApp.h"
#include "tests/shell/ShellFixture.h"

namespace {

using shell::ToolBarIcons;
using shell::ToolBarPicture;
using shelltest::ShellTest;

QImage Pixels(const QIcon& icon, qreal ratio = 1.0, QIcon::Mode mode = QIcon::Normal)
{
    return icon.pixmap(ToolBarIcons::kSize, ratio, mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

bool Inked(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
        }
    }
    return false;
}

// Every command that has a tool-bar button has a picture of its own, sharp on a HiDPI screen and
// greyed by the style when the command is disabled; the others have none.
TEST(ToolBarIconsTest, EveryToolBarCommandHasItsOwnPicture)
{
    const std::set<shell::CommandId> withPicture {shell::ID_FILE_OPEN, shell::ID_PLAY, shell::ID_PAUSE,
        shell::ID_STOP, shell::ID_CD_IMPORT, shell::ID_APP_ABOUT};
    QWidget owner;
    const shell::CommandTable table(owner);
    std::vector<QImage> pictures;
    for (const shell::Command& command : shell::kCommands) {
        const std::string name(command.menuText);
        const QIcon icon = table.Action(command.id)->icon();
        if (!withPicture.contains(command.id)) {
            EXPECT_TRUE(icon.isNull()) << name;
            continue;
        }
        ASSERT_FALSE(icon.isNull()) << name;
        for (const qreal ratio : {1.0, 2.0}) {
            const QImage image = Pixels(icon, ratio);
            // Drawn at the screen's pixels, not a smaller picture stretched.
            EXPECT_EQ(image.size(), ToolBarIcons::kSize * ratio) << name << " at " << ratio;
            EXPECT_TRUE(Inked(image)) << name << " at " << ratio;
            EXPECT_FALSE(Pixels(icon, ratio, QIcon::Disabled) == image) << name << " at " << ratio;
        }
        pictures.push_back(Pixels(icon));
    }
    ASSERT_EQ(pictures.size(), withPicture.size());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        for (std::size_t j = i + 1; j < pictures.size(); ++j)
            EXPECT_FALSE(pictures[i] == pictures[j]) << "pictures " << i << " and " << j;
    }
}

// Whether the process has loaded a plugin from one of Qt's plugin folders.
bool PluginLoaded(const std::string& folder)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return true;
    return maps.readAll().contains(("/" + folder + "/").c_str());
}

class ToolBarOverflowTest : public ShellTest {
protected:
    QToolButton* OverflowButton() const
    {
        return Frame().GetToolBar()->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    }
};

// The overflow button shows our chevrons, pointing right on a tool bar at the top and down on one
// docked at a side. Neither the window, its menus nor the docked bar load an icon-engine or an
// image-format plugin: every picture of the window is drawn by the program.
TEST_F(ToolBarOverflowTest, OverflowButtonsAreOursAndNoPictureNeedsAPlugin)
{
    ASSERT_TRUE(Start());
    QToolButton* more = OverflowButton();
    ASSERT_NE(more, nullptr);
    EXPECT_TRUE(Pixels(more->icon()) == Pixels(ToolBarIcons::Icon(ToolBarPicture::More)));

    for (QAction* menu : Frame().menuBar()->actions()) {
        menu->menu()->popup(Frame().mapToGlobal(QPoint(0, 0)));
        Pump();
        EXPECT_TRUE(menu->menu()->isVisible()) << menu->text().toStdString();
        menu->menu()->hide();
    }

    // Docked at the left of a window too short for all its buttons.
    Frame().addToolBar(Qt::LeftToolBarArea, Frame().GetToolBar());
    Frame().resize(Frame().width(), Frame().minimumSizeHint().height());
    Pump();
    more = OverflowButton();
    ASSERT_NE(more, nullptr);
    const QImage down = Pixels(ToolBarIcons::Icon(ToolBarPicture::MoreDown));
    EXPECT_TRUE(more->isVisible());
    EXPECT_TRUE(Pixels(more->icon()) == down);
    EXPECT_FALSE(down == Pixels(ToolBarIcons::Icon(ToolBarPicture::More)));

    EXPECT_FALSE(PluginLoaded("iconengines"));
    EXPECT_FALSE(PluginLoaded("imageformats"));
}

} // namespace
