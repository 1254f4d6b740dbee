#pragma once

#include <string>

// A new, empty file beside `target` that becomes `target` on Commit and is removed otherwise, so a
// file under the target's name is always complete.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string target);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // The file was created (the reason is on stderr when not).
    bool IsCreated() const { return !m_path.empty(); }
    const std::string& Path() const { return m_path; }
    // Renames the file onto the target, replacing what was there; false (file removed) on failure.
    bool Commit();
    // The system's reason when the file could not be created or renamed; 0 otherwise.
    int Error() const { return m_error; }

private:
    std::string m_target;
    std::string m_path; // empty when not created, or once committed
    int m_error = 0;
};
