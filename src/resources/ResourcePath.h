// Resource paths on their way into URLs and logs. A resource path is any name a file
// system takes, so each of its segments is percent-escaped before it goes into a URL
// (a "%", "#", "?" or space in a name would otherwise change what the URL asks for), and
// names holding control bytes, which no resource tree is meant to have, are told apart.
#pragma once

#include <string>

// `path` with every byte of each segment other than the unreserved ones (letters, digits,
// "-", ".", "_", "~") written as "%XX"; the "/" between segments stays.
std::string escapeResourcePath(const std::string& path);

// Whether `path` holds a byte below 0x20 or the byte 0x7F.
bool hasControlByte(const std::string& path);

// `path` with each control byte written as "\xHH", for a log line.
std::string printableResourcePath(const std::string& path);
