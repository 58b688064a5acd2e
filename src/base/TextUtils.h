// String helpers with no dependency at all, for the folders below the runtime utilities
// (which offer the same through Utils): trimming white space, hexadecimal spelling and
// the time stamp that names a file kept aside.
#pragma once

#include <cstddef>
#include <string>

namespace TextUtils {

// Each removes the white space (as std::isspace says) at its end of `s` in place.
std::string& ltrim(std::string& s);
std::string& rtrim(std::string& s);
std::string& trim(std::string& s);

// Two lower-case hex digits per byte, most significant nibble first.
std::string toHex(const unsigned char* bytes, size_t length);

// The wall clock's present second in UTC as 20270104T165500Z: sortable, and free of
// characters a file name cannot hold.
std::string utcStamp();

}  // namespace TextUtils
