#pragma once

#include "shell/CommandIds.h"
#include "shell/PlayerState.h"

namespace shell {

// Which of the five state commands are enabled in each player state; the menu and the tool bar
// follow this table only.
constexpr bool IsCommandEnabled(PlayerState state, CommandId id)
{
    // The playlist commands work in every state but an import, which owns the list and the player.
    switch (id) {
    case ID_PREV_ITEM:
    case ID_NEXT_ITEM:
    case ID_PLAY_SELECTED:
    case ID_FILE_ADD:
    case ID_REMOVE_ITEMS:
    case ID_CLEAR_LIST:
        return state != PlayerState::Importing;
    case ID_SEEK_BACK:
    case ID_SEEK_FORWARD:
        return state == PlayerState::Playing || state == PlayerState::Paused;
    case ID_CD_PLAY:
        return state == PlayerState::Stopped;
    default:
        break;
    }
    switch (state) {
    case PlayerState::Stopped:
        return id == ID_PLAY || id == ID_CD_IMPORT || id == ID_FILE_OPEN;
    case PlayerState::Playing:
        return id == ID_PAUSE || id == ID_STOP;
    case PlayerState::Paused:
        return id == ID_PLAY || id == ID_STOP;
    case PlayerState::Importing:
        return id == ID_STOP; // stops the import at its next block
    }
    return false;
}

} // namespace shell
