// What the Windows sources of the platform layer share.
#ifndef OLCHAIN_PLATFORM_PLATFORM_WIN32_H_
#define OLCHAIN_PLATFORM_PLATFORM_WIN32_H_

#include <cstddef>
#include <string>

namespace platform {

/// `length` wide characters as UTF-8.
std::string Utf8(const wchar_t* wide, size_t length);

}  // namespace platform

#endif  // OLCHAIN_PLATFORM_PLATFORM_WIN32_H_
