// A private assets tree for fuzz targets whose parser reads its file through the
// engine's file utilities: the target writes each input where the loader looks for it
// and calls the real loader. The tree is a fresh directory under $TMPDIR (or /tmp),
// set as both the packaged assets root and the writable directory, and removed when
// the process exits normally.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// The tree's root, ending with "/"; created and installed in FileUtils on first use.
const std::string& assetsRoot();

// Replaces the file at `relative` under the root with `size` bytes of `data`, creating
// its directory. Aborts when the file cannot be written, since every later input would
// then test nothing.
void writeAsset(const std::string& relative, const uint8_t* data, size_t size);

}  // namespace fuzz
