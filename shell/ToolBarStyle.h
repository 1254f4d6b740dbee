#pragma once

#include <QProxyStyle>

// The application's style with the tool bar's overflow buttons (the bar at the top and at a side)
// drawn by the program: the style's own are PNG files, and reading one makes Qt load and ask
// every image-format plugin.
class ToolBarStyle : public QProxyStyle {
    Q_OBJECT

public:
    // `key` names the style to wrap, as QStyleFactory knows it.
    explicit ToolBarStyle(const QString& key);

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
        const QWidget* widget = nullptr) const override;
};
