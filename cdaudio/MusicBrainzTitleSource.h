#pragma once

#include <optional>
#include <string>
#include <utility>

#include "cdaudio/MusicBrainzClient.h"
#include "cdaudio/MusicBrainzReply.h"
#include "cdaudio/TitleSource.h"

namespace cdaudio {

// The open music database: the disc is looked up by its disc id, and when the database knows no
// release under it, by its table of contents (the database's fuzzy match). Each release that holds
// the disc is a candidate; releases written in Japanese script come first. A disc the database does
// not know leaves the address of its submission page (SubmissionUrl).
class MusicBrainzTitleSource : public TitleSource {
public:
    MusicBrainzTitleSource(MusicBrainzSettings settings, const std::atomic<bool>* cancel)
        : m_client(std::move(settings), cancel)
    {
    }

    std::string_view Name() const override { return "MusicBrainz"; }
    // Nothing, without a request, when the settings turn the service off.
    std::vector<TitleCandidate> Lookup(const DiscToc& toc) override;
    std::string SubmissionUrl() const override { return m_submissionUrl; }

private:
    // The releases of one lookup URL; nothing when the request or its answer failed.
    std::optional<std::vector<TitleCandidate>> Ask(const std::string& url, const MusicBrainzDisc& disc);

    MusicBrainzClient m_client;
    std::string m_submissionUrl;
};

} // namespace cdaudio
