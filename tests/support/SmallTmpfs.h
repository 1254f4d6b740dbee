#pragma once

#include <cstddef>
#include <string>

namespace test {

// A small file system of its own, mounted on a fresh folder, for tests of a full disk: writes fail
// with ENOSPC once it holds `bytes`. Mounting needs the right to mount; where the test has none,
// Mounted() is false and the test is skipped. Unmounted and removed by the destructor.
class SmallTmpfs {
public:
    explicit SmallTmpfs(std::size_t bytes, bool readOnly = false);
    ~SmallTmpfs();
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool Mounted() const { return m_mounted; }
    const std::string& Path() const { return m_path; }
    // Why it could not be mounted, for the skip message.
    const std::string& Error() const { return m_error; }

private:
    std::string m_path;
    std::string m_error;
    bool m_mounted = false;
};

} // namespace test
