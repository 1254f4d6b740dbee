/*
 * Lays the disc's audio tracks end to end as one file and describes that layout twice, as cue
 * sheet text and as FLAC's cue sheet block. MakeDiscImage walks the table once with image.sectors
 * as its running position, so a track starts at the sum of the lengths before it. The sheet
 * functions pair disc.tracks with starts by position, which is why the two lists must grow
 * together.
 */
#include "cdimport/DiscImage.h"

#include <algorithm>

#include "cdaudio/DiscToc.h"
#include "cdimport/CueText.h"
#include "platform/cdrom/CdSector.h"

namespace cdimport {
namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

const SheetTrack* TitlesOf(const SheetDisc& titles, int number)
{
    const auto at = std::find_if(titles.tracks.begin(), titles.tracks.end(),
        [number](const SheetTrack& track) { return track.number == number; });
    return at == titles.tracks.end() ? nullptr : &*at;
}

} // namespace

DiscImage MakeDiscImage(const cdaudio::DiscToc& toc, const SheetDisc& titles)
{
    DiscImage image;
    image.disc = titles;
    image.disc.tracks.clear();
    image.disc.catalog = toc.mcn;
    image.fileName = SheetFileName(titles, ".flac");
    for (const cdaudio::DiscTrack& track : toc.tracks) {
        // A track skipped here gets neither a row nor a start, so the two lists stay paired.
        if (!track.audio || track.number < toc.firstAudio || track.number > toc.lastAudio
            || track.end <= track.start)
            continue;
        if (image.starts.empty())
            image.firstAddress = track.start;
        SheetTrack& sheet = image.disc.tracks.emplace_back();
        // The texts are copied whole first and the table's values then written over them; the
        // other order would lose the table's.
        if (const SheetTrack* named = TitlesOf(titles, track.number))
            sheet = *named;
        sheet.number = track.number;
        sheet.fileName = image.fileName;
        sheet.isrc = track.isrc;
        sheet.preEmphasis = track.PreEmphasis();
        sheet.digitalCopy = track.DigitalCopyPermitted();
        // A gap is in the file when it lies after the file's start, in the track before.
        const std::uint32_t gap
            = track.index00 != 0 && track.index00 < track.start ? track.start - track.index00 : 0;
        // The length of the previous track in the file. If that track runs from 0 to 15000 and
        // this one's index00 is 14850, the gap of 150 is kept; a gap of 15000 or more is dropped,
        // as INDEX 00 would reach the previous track's own start.
        const std::uint32_t before = image.starts.empty() ? 0 : image.sectors - image.starts.back();
        sheet.gapFrames = !image.starts.empty() && gap < before ? gap : 0;
        image.starts.push_back(image.sectors);
        image.sectors += track.end - track.start;
    }
    return image;
}

std::string ImageCueSheetText(const DiscImage& image)
{
    const SheetDisc& disc = image.disc;
    std::string text = CueDiscHead(disc);
    text += "FILE " + CueQuoted(image.fileName) + " WAVE\n";
    for (std::size_t k = 0; k < disc.tracks.size() && k < image.starts.size(); ++k) {
        const SheetTrack& track = disc.tracks[k];
        text += CueTrackHead(disc, track);
        if (track.gapFrames != 0)
            text += "    INDEX 00 " + CueTime(image.starts[k] - track.gapFrames) + "\n";
        text += "    INDEX 01 " + CueTime(image.starts[k]) + "\n";
    }
    return text;
}

std::string ImageCueSheetFile(const DiscImage& image)
{
    return kUtf8Mark + ImageCueSheetText(image);
}

FlacCueSheet ImageFlacCueSheet(const DiscImage& image)
{
    constexpr std::uint64_t kFrames = platform::kCdFramesPerSector;
    FlacCueSheet sheet;
    sheet.catalog = image.disc.catalog;
    // The disc's own lead-in of two seconds at the least, as FLAC requires of a CD.
    sheet.leadIn = std::max(image.firstAddress, platform::kCdLeadInSectors) * kFrames;
    for (std::size_t k = 0; k < image.disc.tracks.size() && k < image.starts.size(); ++k) {
        const SheetTrack& track = image.disc.tracks[k];
        FlacCueSheet::Track& made = sheet.tracks.emplace_back();
        made.number = static_cast<std::uint8_t>(track.number);
        // FLAC counts index offsets from the track's offset. A start of 15000 with a gap of 150
        // gives an offset of 14850 sectors, INDEX 00 at 0 and INDEX 01 at 150 sectors, each times
        // kFrames.
        made.offset = (image.starts[k] - track.gapFrames) * kFrames;
        made.isrc = track.isrc;
        made.preEmphasis = track.preEmphasis;
        if (track.gapFrames != 0)
            made.indices.push_back({0, 0});
        made.indices.push_back({1, track.gapFrames * kFrames});
    }
    return sheet;
}

} // namespace cdimport
