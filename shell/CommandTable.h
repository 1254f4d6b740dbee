#pragma once

#include <QObject>
#include <array>
#include <functional>

#include "cdimport/ImportFormat.h"
#include "shell/CommandIds.h"
#include "shell/PlayerState.h"

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

namespace shell {

// The window's commands as actions, made from the command table (kCommands), and the menu, tool
// bar and keys built from them. The menu items, the tool-bar buttons and the keys of a command are
// one action: enabling it by the player state enables all of them, and a disabled command cannot
// be carried out from any of them.
//
// Threads: GUI thread only.
class CommandTable {
public:
    // Where the menu bar left room for what the frame adds.
    struct MenuPlaces {
        QMenu* fileMenu = nullptr; // holds the recent-file entries
        QAction* recentFilesEnd = nullptr; // the separator after them
        QMenu* transportMenu = nullptr; // 操作
    };

    // The actions are children of `owner`.
    explicit CommandTable(QWidget& owner);

    // The action of a command (nullptr for an id without one).
    QAction* Action(CommandId id) const;
    // Runs `handler` when the command is carried out.
    void Connect(CommandId id, std::function<void()> handler);
    // Adds a key of the window's own that belongs to no command of the menu.
    void AddWindowKey(const QKeySequence& key, std::function<void()> handler);

    MenuPlaces BuildMenus(QMenuBar& bar);
    // False when an action of the bar's table is missing.
    bool BuildToolBar(QToolBar& bar);
    // The keys of the playlist commands act only while `view` or `list` has the focus.
    void BindFocusKeys(QWidget& view, QWidget& list);
    // Enables the commands that belong to `state`.
    void ApplyState(PlayerState state);
    // 操作 > 取込形式: WAV, FLAC or the image as radio items, `shown` checked; `chosen` runs when one is
    // picked.
    void AddImportFormatMenu(
        QMenu& menu, ImportFormat shown, const std::function<void(ImportFormat)>& chosen);
    void ShowImportFormat(ImportFormat format);
    // ツール バー and ステータス バー show or hide the bars and carry a check mark that follows them.
    void BindBarCommands(QWidget& toolBar, QWidget& statusBar);

private:
    QWidget& m_owner;
    std::array<QAction*, kCommands.size()> m_actions {};
    std::array<QAction*, 3> m_importFormatActions {}; // by ImportFormat: WAV, FLAC, the image
};

} // namespace shell
