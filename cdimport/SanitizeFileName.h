#pragma once

#include <string>

// Makes a disc or track title usable as one file or folder name (name is UTF-8):
// - each of the nine characters that file names on the other platforms may not hold
//   (\ / : * ? | " < >) becomes its full-width form, so a title can never add a path component;
// - NUL and every other control character (U+0000 to U+001F, U+007F to U+009F) is dropped;
// - a name longer than a file system allows (255 bytes, less the room the temporary name it is
//   written under first adds: 228 bytes) is cut on a character boundary, before its extension
//   (".wav") when it has one, so the track number in front and the extension stay;
// - spaces and dots at the end are dropped; a name left empty by that becomes "_".
// Only single-byte characters are replaced, the bytes of a multibyte character are copied.
//
// Returns 0 and leaves name unchanged when it is empty, 1 otherwise.
int SanitizeFileName(std::string& name);
