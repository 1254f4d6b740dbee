#pragma once

#include <string>
#include <string_view>

namespace platform {

// The per-user profile: named values in named sections. The Qt implementation
// (platform/ui/qt/QtProfile.h) keeps them in an INI file under the user's XDG config folder.
//
// Threads: any thread, one at a time.
class Profile {
public:
    virtual ~Profile() = default;

    virtual std::string GetString(std::string_view section, std::string_view key, std::string_view fallback)
        = 0;
    virtual int GetInt(std::string_view section, std::string_view key, int fallback) = 0;
    virtual void WriteString(std::string_view section, std::string_view key, std::string_view value) = 0;
    virtual void WriteInt(std::string_view section, std::string_view key, int value) = 0;
    // Takes the value out of the profile; a profile that cannot remove stores it empty.
    virtual void RemoveValue(std::string_view section, std::string_view key)
    {
        WriteString(section, key, "");
    }
    // Writes what is still pending now (at the end of the run); a profile that keeps its values
    // at once has nothing to do.
    virtual void Flush() { }
};

} // namespace platform
