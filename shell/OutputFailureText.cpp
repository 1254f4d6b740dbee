/*
 * Builds the Japanese message for an output that failed to open: what was requested, the answer,
 * then where to choose another output, which depends on how this one was chosen.
 */
#include "shell/OutputFailureText.h"

namespace shell {
namespace {

std::string SampleFormat(const platform::WAVEFORMATEX& format)
{
    const std::string bits = std::to_string(format.wBitsPerSample) + " ビット";
    // Any tag other than IEEE float reads as integer: 16 bits with another tag gives "16 ビット整数".
    return format.wFormatTag == platform::WAVE_FORMAT_IEEE_FLOAT ? bits + "浮動小数点" : bits + "整数";
}

} // namespace

std::string OutputFailureText(const platform::WaveOutOpenError& error, bool chosenOnCommandLine)
{
    const platform::WAVEFORMATEX& format = error.format;
    std::string text = "音声出力を開けませんでした。\n\n";
    text += "出力：" + error.output + "\n";
    text += "形式：" + std::to_string(format.nSamplesPerSec) + " Hz、" + std::to_string(format.nChannels)
        + " チャンネル、" + SampleFormat(format) + "\n";
    text += "応答：" + error.request + "：" + error.answer + "\n\n";
    if (chosenOnCommandLine)
        text += "この出力はコマンドラインの --audio-output で選ばれています。別の出力は --audio-output で、"
                "または --audio-output なしで起動して 設定 > 再生 で選べます。";
    else
        text += "別の出力は 設定 > 再生 で選べます。";
    return text;
}

} // namespace shell
