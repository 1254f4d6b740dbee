/*
 * Finds commands by id in kCommands, with null for ids it lacks, such as ID_SEPARATOR, and splits
 * their strings at the first line break.
 */
#include "shell/CommandIds.h"

namespace shell {

const Command* FindCommand(CommandId id)
{
    for (const Command& command : kCommands) {
        if (command.id == id)
            return &command;
    }
    return nullptr;
}

std::string_view PromptOf(const Command& command)
{
    const std::size_t lineBreak = command.prompt.find('\n');
    // Without a break, npos makes substr take the whole string.
    return command.prompt.substr(0, lineBreak);
}

std::string_view ToolTipOf(const Command& command)
{
    const std::size_t lineBreak = command.prompt.find('\n');
    return lineBreak == std::string_view::npos ? std::string_view {} : command.prompt.substr(lineBreak + 1);
}

} // namespace shell
