#pragma once

#include <alsa/asoundlib.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/system/SharedLibrary.h"

// libasound, loaded with dlopen when the ALSA output is first opened or its PCM names are first
// listed, rather than by the dynamic loader at every start: the null and wav: outputs never need
// it. The table holds the entry points AlsaWaveOut and AlsaPcmList use, typed from asoundlib.h, so
// every call is checked by the compiler as a direct one would be.
//
// Threads: Shared() and Load() may be called from any thread; a table is read-only once loaded.
namespace platform {

class AlsaLibrary {
    struct Key {
        explicit Key() = default;
    };

public:
    // The name the build's asoundlib.h belongs to.
    static constexpr char kSoname[] = "libasound.so.2";

    // Where an ALSA user gets its table from: Shared in the program, another table in a test.
    // Null, with the reason, when there is none.
    using Loader = std::function<const AlsaLibrary*(std::string& reason)>;

    // The process's libasound, loaded by the first call; null when it cannot be, with the reason in
    // `reason` (also on stderr, once).
    static const AlsaLibrary* Shared(std::string& reason);

    // Loads `soname` and looks up every entry point. Null, with the reason, when the library is
    // missing or lacks one of them.
    static std::unique_ptr<AlsaLibrary> Load(const char* soname, std::string& reason);

    explicit AlsaLibrary(Key) { }
    AlsaLibrary(const AlsaLibrary&) = delete;
    AlsaLibrary& operator=(const AlsaLibrary&) = delete;

    decltype(&snd_strerror) strError = nullptr;

    decltype(&snd_pcm_open) pcmOpen = nullptr;
    decltype(&snd_pcm_close) pcmClose = nullptr;
    decltype(&snd_pcm_prepare) pcmPrepare = nullptr;
    decltype(&snd_pcm_drop) pcmDrop = nullptr;
    decltype(&snd_pcm_pause) pcmPause = nullptr;
    decltype(&snd_pcm_state) pcmState = nullptr;
    decltype(&snd_pcm_recover) pcmRecover = nullptr;
    decltype(&snd_pcm_writei) pcmWritei = nullptr;
    decltype(&snd_pcm_wait) pcmWait = nullptr;
    decltype(&snd_pcm_avail_update) pcmAvailUpdate = nullptr;
    decltype(&snd_pcm_delay) pcmDelay = nullptr;
    decltype(&snd_pcm_format_name) pcmFormatName = nullptr;

    // The hardware parameters; asoundlib.h's alloca macro is sizeof plus memset, so the heap forms.
    decltype(&snd_pcm_hw_params_malloc) hwParamsMalloc = nullptr;
    decltype(&snd_pcm_hw_params_free) hwParamsFree = nullptr;
    decltype(&snd_pcm_hw_params_any) hwParamsAny = nullptr;
    decltype(&snd_pcm_hw_params_set_access) hwParamsSetAccess = nullptr;
    decltype(&snd_pcm_hw_params_set_format) hwParamsSetFormat = nullptr;
    decltype(&snd_pcm_hw_params_set_channels) hwParamsSetChannels = nullptr;
    decltype(&snd_pcm_hw_params_set_rate) hwParamsSetRate = nullptr;
    decltype(&snd_pcm_hw_params_set_buffer_time_near) hwParamsSetBufferTimeNear = nullptr;
    decltype(&snd_pcm_hw_params_set_period_time_near) hwParamsSetPeriodTimeNear = nullptr;
    decltype(&snd_pcm_hw_params_can_pause) hwParamsCanPause = nullptr;
    decltype(&snd_pcm_hw_params) hwParams = nullptr;

    decltype(&snd_pcm_sw_params_malloc) swParamsMalloc = nullptr;
    decltype(&snd_pcm_sw_params_free) swParamsFree = nullptr;
    decltype(&snd_pcm_sw_params_current) swParamsCurrent = nullptr;
    decltype(&snd_pcm_sw_params_set_start_threshold) swParamsSetStartThreshold = nullptr;
    decltype(&snd_pcm_sw_params) swParams = nullptr;

    decltype(&snd_device_name_hint) deviceNameHint = nullptr;
    decltype(&snd_device_name_get_hint) deviceNameGetHint = nullptr;
    decltype(&snd_device_name_free_hint) deviceNameFreeHint = nullptr;

private:
    bool Bind(const char* soname, std::string& reason);

    std::optional<SharedLibrary> m_library;
};

} // namespace platform
