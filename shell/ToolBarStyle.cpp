#include "shell/ToolBarStyle.h"

#include <QIcon>

ToolBarStyle::ToolBarStyle(const QString& key)
    : QProxyStyle(key)
{
}

QIcon ToolBarStyle::standardIcon(
    StandardPixmap standardIcon, const QStyleOption* option, const QWidget* widget) const
{
    if (standardIcon == SP_ToolBarHorizontalExtensionButton)
        return QIcon(QStringLiteral(":/toolbar/more.svg"));
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}
