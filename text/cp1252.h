// The programs' own character set, Windows-1252, and its characters.
#ifndef OLCHAIN_TEXT_CP1252_H_
#define OLCHAIN_TEXT_CP1252_H_

#include <cstddef>
#include <string>

namespace text {

/// The character that the Windows-1252 byte `byte` stands for; the five
/// bytes that code page leaves unassigned stand for the control characters
/// of the same value.
char32_t Windows1252ToUnicode(unsigned char byte);

/// Windows-1252 text as UTF-8.
std::string Windows1252ToUtf8(const char* data, size_t size);

}  // namespace text

#endif  // OLCHAIN_TEXT_CP1252_H_
