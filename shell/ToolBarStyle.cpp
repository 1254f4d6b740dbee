/*
 * Replaces two standard icons, the tool bar's extension buttons, with the program's own pictures,
 * ignoring option and widget for them; other requests go on to the wrapped style.
 */
#include "shell/ToolBarStyle.h"

#include "shell/ToolBarIcons.h"

ToolBarStyle::ToolBarStyle(const QString& key)
    : QProxyStyle(key)
{
}

QIcon ToolBarStyle::standardIcon(
    StandardPixmap standardIcon, const QStyleOption* option, const QWidget* widget) const
{
    if (standardIcon == SP_ToolBarHorizontalExtensionButton)
        return shell::ToolBarIcons::Icon(shell::ToolBarPicture::More);
    if (standardIcon == SP_ToolBarVerticalExtensionButton)
        return shell::ToolBarIcons::Icon(shell::ToolBarPicture::MoreDown);
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}
