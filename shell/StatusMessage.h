#pragma once

#include <QLabel>

// The status line's message pane: it takes whatever room the bar leaves, and a text that does not
// fit ends in "…" and shows whole as the pane's tool tip. text() stays the whole text.
//
// Threads: GUI thread only.
class CStatusMessage : public QLabel {
    Q_OBJECT

public:
    explicit CStatusMessage(const QString& text, QWidget* parent = nullptr);

    void SetMessage(const QString& text);
    // What the pane shows now: the text, or its start and "…".
    QString ShownText() const;

    // Any width down to nothing: the pane gives way before the window does.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateToolTip();
};
