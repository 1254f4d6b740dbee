/*
 * Copies this process's environment into a list of NAME=VALUE strings that a test can edit without
 * changing its own, and turns such a list into the null-ended pointer array a program start takes.
 * Entries are matched by the text before the first '='. Set drops the old entries of a name before
 * it appends the new one.
 */
#include "tests/support/ProgramEnvironment.h"

#include <algorithm>

extern char** environ;

namespace test {
namespace {

std::string_view NameOf(std::string_view entry)
{
    return entry.substr(0, entry.find('='));
}

} // namespace

ProgramEnvironment::ProgramEnvironment(std::initializer_list<std::string_view> dropped)
{
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        if (std::find(dropped.begin(), dropped.end(), NameOf(text)) == dropped.end())
            m_entries.emplace_back(text);
    }
}

void ProgramEnvironment::Set(std::string_view entry)
{
    Drop(NameOf(entry));
    m_entries.emplace_back(entry);
}

void ProgramEnvironment::Drop(std::string_view name)
{
    std::erase_if(m_entries, [name](const std::string& entry) { return NameOf(entry) == name; });
}

void ProgramEnvironment::AddOption(std::string_view name, std::string_view option)
{
    // An entry that is a bare name is passed over, so the cut after '=' stays in range. With A=x,
    // adding y gives A=x:y.
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
        [name](const std::string& entry) { return NameOf(entry) == name && entry.size() > name.size(); });
    std::string value = found == m_entries.end() ? std::string() : found->substr(name.size() + 1);
    if (!value.empty())
        value += ':';
    Set(std::string(name) + "=" + value + std::string(option));
}

std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace test
