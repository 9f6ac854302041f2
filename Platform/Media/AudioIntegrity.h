#pragma once
// Whether bytes said to be audio are all there: decoded from the first frame to the last, without damage, to
// the length the container announces. A reply whose length nobody stated (it ended where the connection
// closed) is whole only if this says so: a server that dies in the middle of it looks like its end.
//
// Any thread but main: it decodes the whole audio.

#include <cstdint>
#include <span>
#include <string>

namespace media {

// NO, with the reason in `why`, for what is no audio we read, goes bad on the way, or ends well short of the
// length its container announces. A container that announces no length is judged by its decoding alone.
bool decodesToItsEnd(std::span<const std::uint8_t> bytes, std::string* why = nullptr);

}  // namespace media
