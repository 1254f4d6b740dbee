#pragma once

#include <QProxyStyle>

// The application's style with the tool bar's overflow button drawn from our SVG icon: the
// style's own is a PNG file, and reading one makes Qt load and ask every image-format plugin
// before the window is shown.
class ToolBarStyle : public QProxyStyle {
    Q_OBJECT

public:
    // `key` names the style to wrap, as QStyleFactory knows it.
    explicit ToolBarStyle(const QString& key);

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
        const QWidget* widget = nullptr) const override;
};
