#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "cdimport/ImportTexts.h"
#include "shell/ToolBarPicture.h"

// Command ids, strings and the tables of the menu, tool bar and keyboard. The numbers are those
// the program had on the old platform, so that every part names a command the same way.
namespace shell {

using CommandId = std::uint32_t;

inline constexpr CommandId ID_SEPARATOR = 0;
inline constexpr CommandId ID_PLAY = 32772;
inline constexpr CommandId ID_STOP = 32775;
inline constexpr CommandId ID_CD_IMPORT = 32777;
inline constexpr CommandId ID_PAUSE = 32788;
// Commands of the player's own that the old program did not have.
inline constexpr CommandId ID_PREV_ITEM = 32790;
inline constexpr CommandId ID_NEXT_ITEM = 32791;
inline constexpr CommandId ID_SEEK_BACK = 32792;
inline constexpr CommandId ID_SEEK_FORWARD = 32793;
inline constexpr CommandId ID_PLAY_SELECTED = 32794;
inline constexpr CommandId ID_FILE_ADD = 32795;
inline constexpr CommandId ID_REMOVE_ITEMS = 32796;
inline constexpr CommandId ID_CD_PLAY = 32797;
inline constexpr CommandId ID_FILE_SETTINGS = 32798;
inline constexpr CommandId ID_CLEAR_LIST = 32810;
inline constexpr CommandId ID_FILE_NEW = 57600;
inline constexpr CommandId ID_FILE_OPEN = 57601;
inline constexpr CommandId ID_FILE_SAVE = 57603;
inline constexpr CommandId ID_FILE_PRINT_SETUP = 57606;
inline constexpr CommandId ID_FILE_PRINT = 57607;
inline constexpr CommandId ID_FILE_MRU_FILE1 = 57616; // .. 57619: the recent-file entries
inline constexpr CommandId ID_APP_ABOUT = 57664;
inline constexpr CommandId ID_APP_EXIT = 57665;
inline constexpr CommandId ID_VIEW_TOOLBAR = 59392;
inline constexpr CommandId ID_VIEW_STATUS_BAR = 59393;
inline constexpr CommandId ID_INDICATOR_CAPS = 59137;
inline constexpr CommandId ID_INDICATOR_NUM = 59138;
inline constexpr CommandId ID_INDICATOR_SCRL = 59139;

// Window texts of the string table.
// The program's name in the title bar, also while a disc has no titles yet.
inline constexpr std::string_view kFrameTitle = cdimport::kDefaultTitle; // string 128
inline constexpr std::string_view kAppTitle = "Tolvane"; // string 57344
inline constexpr std::string_view kIdleMessage = "レディ"; // string 57345

// The profile: organisation and application names of the per-user settings
// (~/.config/tolvane/tolvane.ini), and those of the place earlier versions kept it, whose settings
// are carried over once.
inline constexpr std::string_view kProfileOrganisation = "tolvane";
inline constexpr std::string_view kProfileApplication = "tolvane";
inline constexpr std::string_view kOldProfileOrganisation
    = "アプリケーション ウィザードで生成されたローカル アプリケーション";
inline constexpr std::string_view kOldProfileApplication = "Tolvane";
// What the player remembers between runs: the volume level (0..0xFFFF, both channels) and the
// folder of the last file dialog; the import keeps its last folder in its own section.
inline constexpr std::string_view kPlayerSection = "Player";
inline constexpr std::string_view kVolumeKey = "Volume";
inline constexpr std::string_view kLastFolderKey = "LastFolder";
// The playlist's width beside the display, and the window's size and place (shell/WindowPlace.h).
inline constexpr std::string_view kListWidthKey = "ListWidth";
inline constexpr std::string_view kWindowGeometryKey = "WindowGeometry";
inline constexpr std::string_view kImportSection = "Import";
inline constexpr std::string_view kImportFolderKey = "LastFolder";

// One command of the menu and tool bar. `prompt` is its string-table entry: the status-line
// prompt, then after a line break the tool tip ("\\" in the table is one backslash, not a break).
struct Command {
    CommandId id;
    std::string_view menuText;
    std::string_view prompt;
    ToolBarPicture icon; // the tool-bar button's picture; None ({}) when the command has no button
    std::string_view key = {}; // shortcut in QKeySequence's portable form, shown in the menu
};

inline constexpr std::array<Command, 19> kCommands {{
    // Space plays or pauses: only one of the two is enabled at a time.
    {ID_PLAY, "再生", "再生\n再生", ToolBarPicture::Play, "Space"},
    {ID_PAUSE, "一時停止", "一時停止\n一時停止", ToolBarPicture::Pause, "Space"},
    {ID_STOP, "停止", "停止\n停止", ToolBarPicture::Stop},
    {ID_PREV_ITEM, "前の曲", "前の曲を再生\n前の曲", {}, "Ctrl+Left"},
    {ID_NEXT_ITEM, "次の曲", "次の曲を再生\n次の曲", {}, "Ctrl+Right"},
    {ID_SEEK_BACK, "5秒戻る", "再生位置を 5 秒戻す\n5秒戻る", {}, "Left"},
    {ID_SEEK_FORWARD, "5秒進む", "再生位置を 5 秒進める\n5秒進む", {}, "Right"},
    {ID_PLAY_SELECTED, "選択した曲を再生", "選択した曲を再生\n選択した曲を再生", {}, "Return"},
    {ID_CD_IMPORT, "CD取込", "CD取込\n取込", ToolBarPicture::CdImport},
    {ID_CD_PLAY, "CD再生", "CDの曲を一覧にして再生\nCD再生", {}},
    {ID_FILE_ADD, "追加...", "ファイルをプレイリストの最後に追加\n追加", {}, "Ctrl+Shift+O"},
    {ID_REMOVE_ITEMS, "削除", "選択した曲をプレイリストから削除\n削除", {}, "Del"},
    {ID_CLEAR_LIST, "一覧をクリア", "プレイリストの曲をすべて削除\n一覧をクリア", {}, "Ctrl+N"},
    {ID_FILE_OPEN, "開く(&O)...", "既存のファイルを開く\n開く", ToolBarPicture::Open, "Ctrl+O"},
    {ID_FILE_SETTINGS, "設定...", "CDDB、取込、再生の設定を変更します\n設定", {}, "Ctrl+,"},
    {ID_APP_ABOUT, "バージョン情報 Tolvane(&A)...",
        "プログラム情報、バージョン、著作権を表示します。\nバージョン情報", ToolBarPicture::About},
    {ID_APP_EXIT, "アプリケーションの終了(&X)", "アプリケーションを終了し、ファイルの保存を指示\\終了", {}},
    {ID_VIEW_TOOLBAR, "ツール バー(&T)", "ツール バーの 表示/非表示\nツール バーの表示切り替え", {}},
    {ID_VIEW_STATUS_BAR, "ステータス バー(&S)",
        "ステータス バーの 表示/非表示\nステータス バーの表示切り替え", {}},
}};

// Menu 128: the top-level menus and their items in order; ID_SEPARATOR is a separator.
// ID_FILE_MRU_FILE1 stands for the recent-file entries, which the frame fills in at that place.
struct MenuDef {
    std::string_view title;
    std::array<CommandId, 13> items;
    std::size_t count;
};

inline constexpr std::array<MenuDef, 4> kMenus {{
    {"ファイル(&F)",
        {ID_FILE_OPEN, ID_FILE_ADD, ID_REMOVE_ITEMS, ID_CLEAR_LIST, ID_SEPARATOR, ID_FILE_MRU_FILE1,
            ID_SEPARATOR, ID_FILE_SETTINGS, ID_APP_EXIT},
        9},
    {"表示(&V)", {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}, 2},
    {"操作(&C)",
        {ID_PLAY, ID_PAUSE, ID_STOP, ID_SEPARATOR, ID_PREV_ITEM, ID_NEXT_ITEM, ID_SEEK_BACK, ID_SEEK_FORWARD,
            ID_PLAY_SELECTED, ID_SEPARATOR, ID_CD_IMPORT, ID_CD_PLAY},
        12},
    {"ヘルプ(&H)", {ID_APP_ABOUT}, 1},
}};

// Tool bar 128, in order; ID_SEPARATOR is a gap.
inline constexpr std::array<CommandId, 8> kToolBar {
    ID_FILE_OPEN, ID_SEPARATOR, ID_PLAY, ID_PAUSE, ID_STOP, ID_CD_IMPORT, ID_SEPARATOR, ID_APP_ABOUT};

// The commands whose enabling follows the player state.
inline constexpr std::array<CommandId, 14> kStateCommands {ID_PLAY, ID_PAUSE, ID_STOP, ID_CD_IMPORT,
    ID_FILE_OPEN, ID_PREV_ITEM, ID_NEXT_ITEM, ID_SEEK_BACK, ID_SEEK_FORWARD, ID_PLAY_SELECTED, ID_FILE_ADD,
    ID_REMOVE_ITEMS, ID_CLEAR_LIST, ID_CD_PLAY};

const Command* FindCommand(CommandId id);

// The first line of a command's string: the status-line prompt.
std::string_view PromptOf(const Command& command);
// The second line of a command's string: the tool tip, empty when there is none.
std::string_view ToolTipOf(const Command& command);

} // namespace shell
