#pragma once
// The lyric text of a track (LRC): time keys "mm:ss" and the line shown from each. What the player bar parses
// from a lyric file and follows while the track plays. Values; any thread.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct LRCLyrics {
    // Key → the line's text; a later line with the same key replaces the text.
    std::unordered_map<std::string, std::string> lines;
    // One key per accepted time tag, in playing order (a key can come more than once).
    std::vector<std::string> timeArray;
    // The seconds of each key of timeArray, in the same order.
    std::vector<long> times;

    // A leading UTF-8 byte-order mark is dropped. Lines split at "\n"; each line split at "]": the last piece
    // is the text (a line without text is skipped), every other piece a tag. A tag is taken when it is longer
    // than 8 characters with ':' as its 4th and '.' as its 7th ("[01:23.45" gives the key "01:23"). Keys
    // sorted by their seconds, stably.
    static LRCLyrics parse(std::string_view text);
    // Minutes × 60 + seconds of a key, each side read as a whole number (leniently: leading blanks, a sign,
    // digits).
    static long secondsOfKey(std::string_view key);

    // The row current at `second` of playing: row 0 before the first key; row i while T(i) ≤ t ≤ T(i + 1),
    // both bounds inclusive; the last row once t is past its key; none without keys, or at the last key's
    // own second when only that one is left.
    std::optional<long> rowForSecond(long second) const;
    const std::string& textOfRow(long row) const;
};
