#pragma once

#include <string>

// Makes a disc or track title usable as one file or folder name: each of the nine characters that
// file names on the other platforms may not hold (\ / : * ? | " < >) becomes its full-width form,
// so a title can never add a path component. name is UTF-8; only single-byte characters are
// replaced, the bytes of a multibyte character are copied as they are.
//
// Returns 0 and leaves name unchanged when it is empty, 1 otherwise.
int SanitizeFileName(std::string& name);
