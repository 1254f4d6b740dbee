#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace test {

// The environment of a program a test starts: this process's own, less the variables the test
// takes away, with the NAME=VALUE entries it sets.
class ProgramEnvironment {
public:
    // This process's environment without the variables `dropped` names.
    explicit ProgramEnvironment(std::initializer_list<std::string_view> dropped = {});

    // Puts the NAME=VALUE `entry` in place of any value NAME has.
    void Set(std::string_view entry);
    void Drop(std::string_view name);
    // Adds `option` to the colon-separated options in NAME (as TSAN_OPTIONS), made when missing.
    void AddOption(std::string_view name, std::string_view option);

    const std::vector<std::string>& Entries() const { return m_entries; }

private:
    std::vector<std::string> m_entries;
};

// The argv or envp form of `texts`: a pointer to each, then a null one; valid while `texts` is
// left as it is.
std::vector<char*> Pointers(std::vector<std::string>& texts);

} // namespace test
