// What listing a FLAC file costs the window now that it is asked for the sheet it may carry (one
// pass over its metadata, on the GUI thread), beside what the row reader does with it off that
// thread (its length and title); and reading an album's tracks as ranges against reading the
// file whole.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/AlbumSheet.h"
#include "engine/FlacCueSheet.h"
#include "engine/WaveFile.h"
#include "tests/support/SoundFileWriter.h"

namespace {

constexpr std::uint32_t kFrames = 44100 * 60; // a minute of CD audio

struct Fixture {
    test::TempDir dir;
    std::string flac = dir.File("album.flac");
    std::string sheet = dir.File("album.cue");

    Fixture()
    {
        test::WriteSoundFile(
            flac, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2, test::ToneSamples({}, kFrames));
        std::string text = "FILE \"album.flac\" WAVE\n";
        for (int t = 0; t < 10; ++t) {
            char index[64];
            std::snprintf(index, sizeof index, "TRACK %02d AUDIO\nINDEX 01 00:%02d:00\n", t + 1, t * 6);
            text += index;
        }
        test::WriteFile(sheet, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

void BM_EmbeddedSheetCheck(benchmark::State& state)
{
    const Fixture& f = TheFixture();
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(EmbeddedCueSheet(f.flac, error));
    }
}
BENCHMARK(BM_EmbeddedSheetCheck)->Unit(benchmark::kMicrosecond);

void BM_LengthAndTitle(benchmark::State& state)
{
    const Fixture& f = TheFixture();
    for (auto _ : state) {
        std::uint32_t ms = 0;
        std::string title;
        benchmark::DoNotOptimize(CWaveFile::ReadLengthAndTitle(f.flac, ms, title));
    }
}
BENCHMARK(BM_LengthAndTitle)->Unit(benchmark::kMicrosecond);

void BM_ReadAlbumSheet(benchmark::State& state)
{
    const Fixture& f = TheFixture();
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(AlbumSheet::Read(f.sheet, error));
    }
}
BENCHMARK(BM_ReadAlbumSheet)->Unit(benchmark::kMicrosecond);

// Decodes the whole file through CWaveFile, whole (range 0) or as the album's ten tracks queued
// one behind the other (range 1): the ranges share one stream, so they cost what the file does.
void BM_DecodeWholeOrAsTracks(benchmark::State& state)
{
    const Fixture& f = TheFixture();
    std::string error;
    const auto album = AlbumSheet::Read(f.sheet, error);
    std::vector<std::uint8_t> buffer(17640);
    for (auto _ : state) {
        CWaveFile file(nullptr);
        const auto drain = [&] {
            std::uint64_t position = 0;
            while (file.ReadAt(buffer.data(), static_cast<std::uint32_t>(buffer.size()), &position) > 0) { }
        };
        if (state.range(0) == 0) {
            file.Open(f.flac);
            drain();
        } else {
            file.OpenPart(f.flac, album->tracks[0].range);
            drain();
            for (std::size_t t = 1; t < album->tracks.size(); ++t) {
                file.QueueNextPart(f.flac, album->tracks[t].range);
                file.TakeNextSource();
                drain();
            }
        }
    }
}
BENCHMARK(BM_DecodeWholeOrAsTracks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
