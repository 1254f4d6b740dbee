/*
 * Makes one QAction for each entry of kCommands and hands that same action to the menus, the tool
 * bar and the widgets whose focus its key needs. The constructor fills m_actions in the order of
 * kCommands, and the other methods find an action by its id through Action. Because the action is
 * shared, ApplyState has to set the enabled state in one place only. The import formats are
 * separate actions with their own array, and keys added by AddWindowKey are kept in neither.
 */
#include "shell/CommandTable.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWidget>
#include <utility>

#include "shell/CommandEnabling.h"
#include "shell/ToolBarIcons.h"

namespace shell {
namespace {

// The length is passed along because a string_view need not end in a null character.
QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The commands whose keys act only while the playlist or the display has the focus: elsewhere
// (the volume slider) the same keys keep their own meaning.
constexpr CommandId kFocusKeyCommands[] = {ID_PLAY, ID_PAUSE, ID_PREV_ITEM, ID_NEXT_ITEM, ID_SEEK_BACK,
    ID_SEEK_FORWARD, ID_PLAY_SELECTED, ID_REMOVE_ITEMS};

} // namespace

CommandTable::CommandTable(QWidget& owner)
    : m_owner(owner)
{
    for (std::size_t i = 0; i < kCommands.size(); ++i) {
        const Command& command = kCommands[i];
        // The owner deletes the action; m_actions holds plain pointers that are valid while it
        // lives.
        auto* action = new QAction(FromUtf8(command.menuText), &m_owner);
        action->setObjectName(QStringLiteral("command%1").arg(command.id));
        action->setData(command.id);
        action->setStatusTip(FromUtf8(PromptOf(command)));
        action->setToolTip(FromUtf8(ToolTipOf(command)));
        if (command.icon != ToolBarPicture::None)
            action->setIcon(ToolBarIcons::Icon(command.icon));
        // The pictures belong to the tool bar; the menus show the texts alone.
        action->setIconVisibleInMenu(false);
        // The table's keys are in the portable form; reading them as native text would look each
        // key name up in the translations first.
        if (!command.key.empty())
            action->setShortcut(QKeySequence(FromUtf8(command.key), QKeySequence::PortableText));
        // Same index as in kCommands: Action relies on it.
        m_actions[i] = action;
    }
}

QAction* CommandTable::Action(CommandId id) const
{
    for (std::size_t i = 0; i < kCommands.size(); ++i) {
        if (kCommands[i].id == id)
            return m_actions[i];
    }
    return nullptr;
}

// An id without an action is ignored. A second call for the same id adds a handler and does not
// replace the first. The owner is the connection's context, so the connection ends with it.
void CommandTable::Connect(CommandId id, std::function<void()> handler)
{
    if (QAction* action = Action(id))
        QObject::connect(
            action, &QAction::triggered, &m_owner, [handler = std::move(handler)] { handler(); });
}

// The action is not in m_actions, so ApplyState cannot reach it and the key works in every player
// state.
void CommandTable::AddWindowKey(const QKeySequence& key, std::function<void()> handler)
{
    auto* action = new QAction(&m_owner);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, &m_owner, [handler = std::move(handler)] { handler(); });
    // A shortcut acts only once its action belongs to a widget; being a child of the owner is not
    // enough.
    m_owner.addAction(action);
}

CommandTable::MenuPlaces CommandTable::BuildMenus(QMenuBar& bar)
{
    MenuPlaces places;
    for (const MenuDef& menuDef : kMenus) {
        QMenu* menu = bar.addMenu(FromUtf8(menuDef.title));
        // The file menu's two separators frame the recent-file list: both are shown, even empty.
        menu->setSeparatorsCollapsible(false);
        bool recentFilesBefore = false;
        for (std::size_t i = 0; i < menuDef.count; ++i) {
            const CommandId id = menuDef.items[i];
            if (id == ID_SEPARATOR) {
                QAction* separator = menu->addSeparator();
                if (recentFilesBefore)
                    places.recentFilesEnd = separator;
                // Only the first separator after the recent-file place ends the list; later ones
                // are ordinary. For the items separator, ID_FILE_MRU_FILE1, separator, the second
                // separator becomes recentFilesEnd.
                recentFilesBefore = false;
            } else if (id == ID_FILE_MRU_FILE1) {
                // This id only marks a place: no item is added for it here.
                places.fileMenu = menu;
                recentFilesBefore = true;
            } else {
                menu->addAction(Action(id));
            }
        }
        // The menu is recognised by its title, so a changed title in kMenus must be changed here
        // as well, or transportMenu stays null.
        if (std::string_view(menuDef.title) == "操作(&C)")
            places.transportMenu = menu;
    }
    return places;
}

bool CommandTable::BuildToolBar(QToolBar& bar)
{
    for (const CommandId id : kToolBar) {
        if (id == ID_SEPARATOR) {
            bar.addSeparator();
            continue;
        }
        QAction* action = Action(id);
        // Building stops here; the buttons added before stay on the bar.
        if (!action)
            return false;
        bar.addAction(action);
    }
    return true;
}

void CommandTable::BindFocusKeys(QWidget& view, QWidget& list)
{
    // The view must be able to take the focus by click and Tab, or its widget shortcuts could not
    // act.
    view.setFocusPolicy(Qt::StrongFocus);
    for (const CommandId id : kFocusKeyCommands) {
        // Used without a null check: each id in kFocusKeyCommands needs an entry in kCommands.
        QAction* action = Action(id);
        action->setShortcutContext(Qt::WidgetShortcut);
        view.addAction(action);
        list.addAction(action);
    }
    Action(ID_FILE_ADD)->setShortcutContext(Qt::WindowShortcut);
    // The keypad's Enter plays the selected row as Return does.
    QAction* playSelected = Action(ID_PLAY_SELECTED);
    // setShortcuts replaces the whole list, so the table's key is passed again, and first, to
    // remain the primary one.
    playSelected->setShortcuts({playSelected->shortcut(), QKeySequence(Qt::Key_Enter)});
}

void CommandTable::ApplyState(PlayerState state)
{
    // Commands outside kStateCommands keep the enabled state they have.
    for (const CommandId id : kStateCommands) {
        if (QAction* action = Action(id))
            action->setEnabled(IsCommandEnabled(state, id));
    }
}

void CommandTable::AddImportFormatMenu(
    QMenu& menu, ImportFormat shown, const std::function<void(ImportFormat)>& chosen)
{
    QMenu* formats = menu.addMenu(QStringLiteral("取込形式"));
    auto* group = new QActionGroup(formats);
    // The order must follow the values of ImportFormat, since ShowImportFormat uses the value as
    // the index into m_importFormatActions.
    const std::array kinds {ImportFormat::Wav, ImportFormat::Flac, ImportFormat::FlacImage};
    const std::array names {
        QStringLiteral("WAV"), QStringLiteral("FLAC"), QStringLiteral("FLAC（1 ファイル＋CUE）")};
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        QAction* action = formats->addAction(names[i]);
        action->setCheckable(true);
        // The group is exclusive by default: checking one format unchecks the one before.
        group->addAction(action);
        QObject::connect(action, &QAction::triggered, &m_owner, [chosen, kind = kinds[i]] { chosen(kind); });
        m_importFormatActions[i] = action;
    }
    ShowImportFormat(shown);
}

void CommandTable::ShowImportFormat(ImportFormat format)
{
    // Null until AddImportFormatMenu has run. setChecked does not emit triggered, so showing a
    // format does not call chosen.
    if (QAction* action = m_importFormatActions[static_cast<std::size_t>(format)])
        action->setChecked(true);
}

void CommandTable::BindBarCommands(QWidget& toolBar, QWidget& statusBar)
{
    for (const auto& [id, bar] :
        {std::pair {ID_VIEW_TOOLBAR, &toolBar}, std::pair {ID_VIEW_STATUS_BAR, &statusBar}}) {
        QAction* action = Action(id);
        action->setCheckable(true);
        // Checked before the connection is made, so this does not call setVisible on the bar. The
        // toggled signal, unlike triggered, also reports later changes made by code.
        action->setChecked(true);
        QObject::connect(action, &QAction::toggled, bar, &QWidget::setVisible);
    }
}

} // namespace shell
