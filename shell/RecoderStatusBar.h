#pragma once

#include <QStatusBar>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "shell/CommandIds.h"

class CStatusMessage;
class QLabel;
class QProgressBar;

// The status bar: the message pane (the idle text "レディ", an outcome, or the prompt of the command
// pointed at), which takes the room the window has, then the progress pane of a fixed width, where
// a CD import shows how much of a track is written, a lookup that it is busy and a playing item
// its position, then the CAP, NUM and SCRL indicators.
//
// Threads: GUI thread only; others reach it through the frame (UM_SET_PROGRESS or a call that the
// GUI thread carries out).
class CRecoderStatusBar : public QStatusBar {
    Q_OBJECT

public:
    explicit CRecoderStatusBar(QWidget* parent);
    ~CRecoderStatusBar() override;

    // The creation handler: makes the progress control, range 0 to 400, position 10.
    bool Create();
    // The panes in order: ID_SEPARATOR is the message pane, the indicator ids give "CAP", "NUM"
    // and "SCRL". False for an unknown id.
    bool SetIndicators(std::span<const shell::CommandId> ids);

    // Rectangle of pane `pane` in the bar's coordinates (empty for a missing pane).
    QRect GetItemRect(int pane) const;
    // Lights or dims an indicator pane.
    void SetIndicatorOn(shell::CommandId id, bool on);
    bool IsIndicatorOn(shell::CommandId id) const;

    // The progress control, with the clamping of the old platform's control: a position outside the
    // range shows as its nearer end. SetPos returns the previous position.
    void SetRange32(int low, int high);
    int SetPos(int position);
    int GetPos() const;
    QProgressBar* GetProgressCtrl() const { return m_progress; }

    // While seekable the pane shows the play position over the item's length (both in ms) and a
    // click or a drag in it asks for SeekRequested with the position under the pointer. Not
    // seekable (stopped, importing) it takes no clicks.
    void SetSeekable(bool seekable);
    bool IsSeekable() const { return m_seekable; }
    void ShowPlayPosition(std::uint32_t positionMs, std::uint32_t lengthMs);
    // Back to the start-up range, empty: when playing ends.
    void ShowEmpty();
    // A bar that moves to and fro: work under way whose length nobody knows (a title lookup).
    // ShowEmpty, SetRange32 or ShowPlayPosition end it.
    void ShowBusy();
    bool IsBusy() const;

    // The outcome of what the user asked for (an import's result, a row that could not play): the
    // message pane shows it in place of the idle text until the next outcome or ClearOutcome. A
    // command's prompt covers it only while the command is pointed at, as it covers "レディ".
    void ShowOutcome(const std::string& text);
    // "レディ" again: the list the outcome spoke of is gone.
    void ClearOutcome();
    // What the message pane holds when no prompt covers it (whole, also when the pane cuts it).
    std::string IdleText() const;
    CStatusMessage* MessagePane() const { return m_idle; }

Q_SIGNALS:
    void SeekRequested(std::uint32_t positionMs);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Pane {
        shell::CommandId id;
        QLabel* label; // owned by Qt
    };

    bool SeekAt(int x);

    QProgressBar* m_progress = nullptr; // owned by Qt
    CStatusMessage* m_idle = nullptr; // owned by Qt
    std::vector<Pane> m_panes;
    int m_position = 0;
    bool m_seekable = false;
};
