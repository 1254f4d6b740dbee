#pragma once

#include <filesystem>
#include <string_view>

namespace cddbserver {

// A fresh folder under Linux's temporary folder ($TMPDIR, else /tmp), removed with everything in
// it when the object goes. For databases that tests build at run time.
class ScratchFolder {
public:
    explicit ScratchFolder(std::string_view prefix = "cddb");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace cddbserver
