#pragma once

#include <sndfile.h>

#include <string>

namespace orvalis {

// sf_open of a UTF-8 path (through the UTF-16 entry point where the system wants UTF-16).
SNDFILE* OpenSoundFile(const std::string& path, int mode, SF_INFO* info);

// libsndfile's message for the last failure of file (or of the last open, for nullptr) as
// one line: on Windows the system's own text ends in a line break.
std::string SoundFileError(SNDFILE* file);

} // namespace orvalis
