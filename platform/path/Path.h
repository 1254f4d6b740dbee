#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Path helpers with the rules the program's path parsing relies on: both '/' and '\' separate
// components (CD track paths keep the form "D:\Track01.cdda"), file paths are joined with '/'.
namespace platform {

// The file name: everything after the last separator (the whole path when there is none).
std::string_view PathFindFileName(std::string_view path);

// The extension of the file name, dot included ("" when the name has no dot).
std::string_view PathFindExtension(std::string_view path);

// Compares at most n characters ignoring ASCII case; <0, 0, >0 like strncmp.
int StrCmpNI(std::string_view a, std::string_view b, std::size_t n);

// Joins a folder and a name with one '/'.
std::string JoinPath(std::string_view folder, std::string_view name);

} // namespace platform
