#pragma once

#include <QObject>
#include <cstdint>

class CRecoderStatusBar;

// Lights the status bar's CAP and NUM panes while those locks are on, as far as the windowing
// system tells: X11 reports the lock state with every key event (Lock is the caps lock, Mod2 the
// num lock on every common keymap); there is no portable way to learn the scroll lock, so SCRL stays
// unlit. Other window systems tell nothing, and all three stay unlit.
//
// Threads: GUI thread only; installed as an application-wide event filter.
class CLockIndicators : public QObject {
    Q_OBJECT

public:
    // X11 modifier bits of a key event's state.
    static constexpr std::uint32_t kX11LockMask = 0x02;
    static constexpr std::uint32_t kX11Mod2Mask = 0x10;

    // `keyStateKnown`: the window system's key events carry the lock state (X11).
    CLockIndicators(CRecoderStatusBar& bar, bool keyStateKnown, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CRecoderStatusBar& m_bar;
    bool m_keyStateKnown;
};
