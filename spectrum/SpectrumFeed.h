#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "spectrum/SampleFormat.h"

// The two blocks of 16-bit values that the main frame cuts out of a buffer handed back by the sound
// device and that the spectrum analysis reads. Owned by the frame; written and read on the GUI
// thread only, so it needs no lock.
//
// The bytes are taken as they stand, whatever the wave format: for 16-bit stereo each block holds
// interleaved left and right values, and the two blocks are two consecutive stretches of the buffer,
// not its two channels.
struct SpectrumFeed {
    // Values per block; only the first kAnalysedValues are ever written or read.
    static constexpr std::size_t kBlockValues = 4410;
    static constexpr std::size_t kAnalysedValues = 4096;
    static constexpr std::size_t kBlockBytes = kAnalysedValues * sizeof(std::int16_t);
    // Bytes of a returned buffer that feed the analysis: the first block, then the second.
    static constexpr std::size_t kCopyBytes = 2 * kBlockBytes;

    std::array<std::int16_t, kBlockValues> firstBlock {}; // bytes 0 .. 8191: the display "LEFT"
    std::array<std::int16_t, kBlockValues> secondBlock {}; // bytes 8192 .. 16383: the display "RIGHT"

    // Copies the first 16384 bytes of a returned buffer's data into values 0 .. 4095 of both blocks.
    // A shorter buffer fills the rest with zeros; nothing beyond buffer.size() is read. Values 4096
    // and up are left alone. When the buffer's data pointer is not valid, the frame does not call
    // this at all, so the previous contents are analysed again.
    void CopyFrom(std::span<const std::byte> buffer);
    void CopyFrom(const void* data, std::size_t size)
    {
        CopyFrom(std::span(static_cast<const std::byte*>(data), data ? size : 0));
    }
    // The same for a buffer of any format: 16-bit stereo is copied as it stands; other formats
    // are first turned into 16-bit stereo (the first two channels, mono on both sides) from their
    // first 4096 frames, for the display only. A format it cannot read shows silence.
    void CopyFrom(std::span<const std::byte> buffer, const SampleFormat& format);
};
