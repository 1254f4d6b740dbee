// tolvane-cddbserver: a CDDB server over HTTP on 127.0.0.1 for tests and for trying the CDDB
// client by hand. Serves a folder of xmcd entries (one folder per category, one file per disc id).
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/cddbserver/CddbServer.h"

namespace {

void Usage(std::FILE* out)
{
    std::fprintf(out,
        "usage: tolvane-cddbserver [--port N] [--fault none|stall|close|error|huge|busy] [--huge-bytes N] "
        "[--accuraterip FOLDER] [--musicbrainz FOLDER] [--coverart FOLDER] DATABASE\n"
        "Serves the CDDB query and read commands at http://127.0.0.1:N/~cddb/cddb.cgi from DATABASE\n"
        "(DATABASE/category/discid files in xmcd form). Port 0 (the default) picks a free port.\n"
        "With --accuraterip, also serves http://127.0.0.1:N/accuraterip/c/b/a/dBAR-....bin from FOLDER.\n"
        "With --musicbrainz, the music database's disc lookups /ws/2/discid/ID from FOLDER/ID.json\n"
        "(FOLDER/fuzzy-N.json for a table of contents of N tracks); with --coverart,\n"
        "/release/ID/front-500 from FOLDER/ID.jpg or .png. Use http://127.0.0.1:N as their URL.\n"
        "Prints \"listening on URL\" once it accepts connections; ends on SIGINT or SIGTERM.\n");
}

} // namespace

// Returns 0 after a signal or --help, 1 when the server cannot start, and 2 for a bad command
// line.
int main(int argc, char** argv)
{
    long port = 0;
    cddbserver::Fault fault = cddbserver::Fault::None;
    // Negative means the option was not given, which leaves the server's own default size in
    // place.
    long long hugeBytes = -1;
    std::string database;
    std::string accurateRip;
    std::string musicBrainz;
    std::string coverArt;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An option that lacks its value as the last argument matches none of the branches that
        // need one, and so ends in the usage message.
        const bool hasValue = i + 1 < argc;
        if (arg == "--help") {
            Usage(stdout);
            return 0;
        }
        if (arg == "--port" && hasValue) {
            port = std::strtol(argv[++i], nullptr, 10);
        } else if (arg == "--fault" && hasValue) {
            // The increment moves i to the value, so argv[i] in the message below is the unknown
            // name and the loop then skips past it.
            const auto parsed = cddbserver::FaultFromName(argv[++i]);
            if (!parsed) {
                std::fprintf(stderr, "tolvane-cddbserver: unknown fault \"%s\"\n", argv[i]);
                return 2;
            }
            fault = *parsed;
        } else if (arg == "--accuraterip" && hasValue) {
            accurateRip = argv[++i];
        } else if (arg == "--musicbrainz" && hasValue) {
            musicBrainz = argv[++i];
        } else if (arg == "--coverart" && hasValue) {
            coverArt = argv[++i];
        } else if (arg == "--huge-bytes" && hasValue) {
            hugeBytes = std::strtoll(argv[++i], nullptr, 10);
        } else if (!arg.empty() && arg[0] != '-' && database.empty()) {
            // Only the first plain argument is taken as the database; a second one falls through
            // to the usage message.
            database = arg;
        } else {
            Usage(stderr);
            return 2;
        }
    }
    // The range has to be checked before the cast to 16 bits below: 65536 would become 0 and
    // quietly ask for a free port.
    if (database.empty() || port < 0 || port > 65535) {
        Usage(stderr);
        return 2;
    }

    // The serving thread inherits this mask, so the signals reach only sigwait below.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Must come before Start creates the thread. Blocking also keeps the signals pending for
    // sigwait, where their default action would end the process without reaching Stop.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    cddbserver::CddbServer server(database, accurateRip);
    server.SetFault(fault);
    // Both folders are handed over before Start, as the server's setters require; an empty string
    // leaves that service off.
    if (!musicBrainz.empty())
        server.ServeMusicBrainz(musicBrainz);
    if (!coverArt.empty())
        server.ServeCoverArt(coverArt);
    if (hugeBytes >= 0) {
        server.SetHugeBodyBytes(static_cast<std::size_t>(hugeBytes));
    }
    if (!server.Start(static_cast<std::uint16_t>(port))) {
        return 1;
    }
    // Printed only after Start has succeeded, so with port 0 the URL can carry the port the kernel
    // picked. CddbServerProcess matches this exact prefix, so the two must change together.
    std::printf("listening on %s\n", server.Url().c_str());
    // Standard output is fully buffered when it is a pipe; without the flush the line would stay
    // in the buffer while main sits in sigwait, and a waiting parent would time out.
    std::fflush(stdout);
    int received = 0;
    sigwait(&signals, &received);
    server.Stop();
    return 0;
}
