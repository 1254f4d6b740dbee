/*
 * Fills a table of libasound function pointers at run time, so that the program can start without
 * the library. Shared hands out one table for the process, while Load builds a separate one for a
 * given library name. A table is complete or is not handed out at all.
 */
#include "platform/waveout/AlsaLibrary.h"

#include <dlfcn.h>

#include "platform/system/LoadedOnce.h"

namespace platform {

const AlsaLibrary* AlsaLibrary::Shared(std::string& reason)
{
    return LoadedOnce<AlsaLibrary>("audio output", reason);
}

std::unique_ptr<AlsaLibrary> AlsaLibrary::Load(const char* soname, std::string& reason)
{
    // Key is private, so other code cannot name it and has to come through Load, although
    // make_unique needs the constructor public. When Bind fails, the partly filled table is
    // destroyed here.
    auto library = std::make_unique<AlsaLibrary>(Key {});
    if (!library->Bind(soname, reason))
        return nullptr;
    return library;
}

bool AlsaLibrary::Bind(const char* soname, std::string& reason)
{
    // Never unloaded: libasound keeps its parsed configuration in globals for the life of the
    // process, which an unload at exit would drop under LeakSanitizer's eyes.
    m_library = SharedLibrary::Load(soname, reason, RTLD_NODELETE);
    if (!m_library)
        return false;
    // dlsym gives each symbol's default version, the one asoundlib.h declares (some hw_params
    // setters keep an older one beside it).
    const auto find
        = [this, &reason](const char* name, auto& entry) { return m_library->Find(name, entry, reason); };
    // The chain stops at the first name that is not found, with later pointers still null, and
    // `reason` comes from that lookup. Each name must be paired with the member declared from the
    // same function: the lookup goes by the string, so the compiler cannot notice a mismatch. A
    // new entry point needs its member in the header and its pair here, and a libasound without it
    // is then refused as a whole.
    return find("snd_strerror", strError) && find("snd_pcm_open", pcmOpen) && find("snd_pcm_close", pcmClose)
        && find("snd_pcm_prepare", pcmPrepare) && find("snd_pcm_drop", pcmDrop)
        && find("snd_pcm_pause", pcmPause) && find("snd_pcm_state", pcmState)
        && find("snd_pcm_recover", pcmRecover) && find("snd_pcm_writei", pcmWritei)
        && find("snd_pcm_wait", pcmWait) && find("snd_pcm_avail_update", pcmAvailUpdate)
        && find("snd_pcm_delay", pcmDelay) && find("snd_pcm_format_name", pcmFormatName)
        && find("snd_pcm_hw_params_malloc", hwParamsMalloc) && find("snd_pcm_hw_params_free", hwParamsFree)
        && find("snd_pcm_hw_params_any", hwParamsAny)
        && find("snd_pcm_hw_params_set_access", hwParamsSetAccess)
        && find("snd_pcm_hw_params_set_format", hwParamsSetFormat)
        && find("snd_pcm_hw_params_set_channels", hwParamsSetChannels)
        && find("snd_pcm_hw_params_set_rate", hwParamsSetRate)
        && find("snd_pcm_hw_params_set_buffer_time_near", hwParamsSetBufferTimeNear)
        && find("snd_pcm_hw_params_set_period_time_near", hwParamsSetPeriodTimeNear)
        && find("snd_pcm_hw_params_can_pause", hwParamsCanPause) && find("snd_pcm_hw_params", hwParams)
        && find("snd_pcm_sw_params_malloc", swParamsMalloc) && find("snd_pcm_sw_params_free", swParamsFree)
        && find("snd_pcm_sw_params_current", swParamsCurrent)
        && find("snd_pcm_sw_params_set_start_threshold", swParamsSetStartThreshold)
        && find("snd_pcm_sw_params", swParams) && find("snd_device_name_hint", deviceNameHint)
        && find("snd_device_name_get_hint", deviceNameGetHint)
        && find("snd_device_name_free_hint", deviceNameFreeHint);
}

} // namespace platform
