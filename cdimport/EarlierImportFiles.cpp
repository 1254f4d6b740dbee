/*
 * Lists the sound files in a folder that the current import did not write, matching names exactly
 * but extensions without regard to case. An error while listing ends the walk and keeps the names
 * found so far.
 */
#include "cdimport/EarlierImportFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "cdimport/ImportFormat.h"
#include "platform/path/Path.h"

namespace cdimport {
namespace {

bool IsImportedSound(std::string_view name)
{
    const std::string_view extension = platform::PathFindExtension(name);
    for (const ImportFormat format : {ImportFormat::Wav, ImportFormat::Flac}) {
        const std::string_view wanted = ImportExtension(format);
        // The lengths must match first, as the comparison stops after wanted.size() characters and
        // would take ".flacs" for ".flac".
        if (extension.size() == wanted.size() && platform::StrCmpNI(extension, wanted, wanted.size()) == 0)
            return true;
    }
    return false;
}

} // namespace

std::vector<std::string> EarlierImportFiles(const std::string& folder, std::span<const std::string> written)
{
    std::vector<std::string> earlier;
    std::error_code error;
    for (std::filesystem::directory_iterator at(folder, error), end; !error && at != end;
         at.increment(error)) {
        // A separate error code, so that an entry whose status cannot be read is skipped without
        // ending the loop.
        std::error_code statusError;
        if (!at->is_regular_file(statusError) || at->is_symlink(statusError))
            continue;
        std::string name = at->path().filename().string();
        if (IsImportedSound(name) && std::find(written.begin(), written.end(), name) == written.end())
            earlier.push_back(std::move(name));
    }
    std::sort(earlier.begin(), earlier.end());
    return earlier;
}

} // namespace cdimport
