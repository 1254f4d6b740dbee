#pragma once

#include <cstdint>
#include <string_view>

#include "platform/waveout/WaveFormat.h"
#include "platform/waveout/WaveHeader.h"
#include "platform/waveout/WaveOutOpenError.h"

// The wave output operations the engine plays through: open a PCM format with a completion
// callback, prepare and queue buffers, pause, restart, reset, close, and the device volume. Which
// backend stands behind them is chosen per process (SelectWaveOutput); see WaveOutBackend.h.
// (engine/WaveOut.h is the engine's CWaveOut, which plays through these operations.)
//
// The nouns of platform/waveout, top down:
// - Layer (this header, WaveOutLayer.cpp): the waveOut* operations; checks handles and header
//   flags and calls the client's callback.
// - Handle (HWAVEOUT, WaveOutHandle): what waveOutOpen hands out, a Device and the callback.
// - BackendChoice: which Backend is in force (SelectWaveOutput, or one a test installs), the
//   factories of the backends, and the process-wide volume.
// - Backend (WaveOutBackend.h): opens Devices for a format: ALSA, null or a WAV file.
// - Device (WaveOutDevice.h): one open output; plays the headers it is given, in order.
// - PacedDevice: the Device every backend opens; plays into a PcmSink on a thread of its own and
//   hands a header back once its frames have been played.
// - PcmSink: where a PacedDevice's frames go (an ALSA PCM, a WAV file, nowhere).
//
// Threads:
// - Every operation may be called from any thread, but the operations on one handle must not run
//   concurrently with its waveOutClose.
// - WOM_DONE callbacks run on a thread of the layer's own, one at a time per device, in the order
//   the buffers were queued. A buffer is returned only once its samples have been played (or by
//   waveOutReset). From inside the callback only waveOutWrite, waveOutPrepareHeader,
//   waveOutUnprepareHeader and the volume operations may be called; waveOutWrite never blocks there.
//   waveOutReset and waveOutClose from inside the callback would deadlock.
// - waveOutReset returns every queued buffer through WOM_DONE before it returns.
// - WOM_OPEN is called from inside waveOutOpen and WOM_CLOSE from inside waveOutClose, on the
//   caller's thread.
namespace platform {

class WaveOutHandle;
using HWAVEOUT = WaveOutHandle*;

using MMRESULT = std::uint32_t;
inline constexpr MMRESULT MMSYSERR_NOERROR = 0;
inline constexpr MMRESULT MMSYSERR_ERROR = 1;
inline constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
inline constexpr MMRESULT MMSYSERR_NODRIVER = 6;
inline constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
inline constexpr MMRESULT WAVERR_BADFORMAT = 32;
inline constexpr MMRESULT WAVERR_STILLPLAYING = 33;
inline constexpr MMRESULT WAVERR_UNPREPARED = 34;

// The device id that picks the default output.
inline constexpr std::uint32_t WAVE_MAPPER = 0xFFFFFFFFu;
// The callback kind of waveOutOpen; only function callbacks exist here.
inline constexpr std::uint32_t CALLBACK_FUNCTION = 0x00030000u;

// Callback messages.
inline constexpr std::uint32_t WOM_OPEN = 0x3BB;
inline constexpr std::uint32_t WOM_CLOSE = 0x3BC;
inline constexpr std::uint32_t WOM_DONE = 0x3BD; // param1 = the returned WAVEHDR*

// The completion callback: device, message, the instance given to waveOutOpen, param1, param2.
using WaveOutProc = void (*)(HWAVEOUT device, std::uint32_t message, std::uintptr_t instance,
    std::uintptr_t param1, std::uintptr_t param2);

// Opens the output for `format` (PCM 8/16/24/32-bit or IEEE float 32/64-bit, nBlockAlign =
// nChannels * wBitsPerSample / 8, nAvgBytesPerSec = nSamplesPerSec * nBlockAlign). A format the
// backend cannot take gives WAVERR_BADFORMAT; a backend that fails says on stderr what it asked
// and what it was told, and gives MMSYSERR_ERROR. `deviceId` must be WAVE_MAPPER or 0. When the
// backend refused, `*error` (when given) holds what it asked and was answered; it is left alone
// otherwise, also for a format the layer itself refuses.
MMRESULT waveOutOpen(HWAVEOUT* device, std::uint32_t deviceId, const WAVEFORMATEX* format,
    WaveOutProc callback, std::uintptr_t instance, std::uint32_t flags, WaveOutOpenError* error = nullptr);
MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, std::uint32_t size);
// WAVERR_STILLPLAYING while the header is queued.
MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, std::uint32_t size);
// Queues a prepared header (WAVERR_UNPREPARED otherwise) behind those already queued.
MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, std::uint32_t size);
// Halts playback, keeping the queue and the position within the current buffer.
MMRESULT waveOutPause(HWAVEOUT device);
// Resumes after waveOutPause.
MMRESULT waveOutRestart(HWAVEOUT device);
// Stops at once and returns every queued header through WOM_DONE before it returns.
MMRESULT waveOutReset(HWAVEOUT device);
// Closes the device: WAVERR_STILLPLAYING (and nothing closed) while headers are queued.
MMRESULT waveOutClose(HWAVEOUT device);

// The output volume: left level in the low word, right in the high word, 0xFFFF full. There is one
// volume for the process (device 0): every handle, the null handle included, reads and sets it,
// and every open device applies it in software to what it plays, never to the caller's buffers.
// Mono output uses the left level; further channels take left and right in turn. Starts at full.
MMRESULT waveOutGetVolume(HWAVEOUT device, std::uint32_t* volume);
MMRESULT waveOutSetVolume(HWAVEOUT device, std::uint32_t volume);

// Chooses the backend for every later waveOutOpen, from the --audio-output value:
//   "alsa"          ALSA's "default" PCM
//   "alsa:PCM"      the named ALSA PCM (for instance "alsa:hw:1,0"; "alsa:null" and
//                   "alsa:file:'OUT.raw',raw" work without a sound card, the latter capturing
//                   exactly what was handed to ALSA; ALSA's file PCM empties OUT.raw at each open)
//   "null"          no sound, paced in real time
//   "wav:FILE"      paced in real time, FILE records everything played during the run as one WAV
//                   file in the format of the first open; an open in another format is refused
// Returns false, with the reason on stderr, for a value of another form. Called at start-up, and
// again when the user picks another output: a device already open keeps playing where it was
// opened, the next open uses the new choice. Without a call the backend is "alsa".
bool SelectWaveOutput(std::string_view spec);

} // namespace platform
