/*
 * Parses LRC lyric text into three parallel views: a map from "mm:ss" key to line text, the keys
 * in time order, and their seconds. parse splits the text into lines and each line into "]"-ended
 * pieces. It keeps the pieces that pass isTimeTag, turns each into a key with keyOfTag, and gets
 * its seconds from secondsOfKey. rowForSecond searches times for the row current at a playing
 * second. textOfRow then maps that row through timeArray and lines to its text.
 */
#include "Audio/LRCLyrics.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "Foundation/TextHelpers.h"

namespace {

bool isASCII(std::string_view text) {
    // The cast matters: where char is signed, a byte such as 0xC3 would be negative and pass the
    // test.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Characters are counted in UTF-16 units, as the text's own characters; the common all-ASCII tag is read
// by bytes.
bool isTimeTag(std::string_view piece) {
    // When the first 7 bytes are ASCII, byte positions 3 and 6 are also character positions, so no
    // UTF-16 counting is needed for them.
    if (piece.size() >= 7 && isASCII(piece.substr(0, 7))) {
        if (piece[3] != ':' || piece[6] != '.') return false;
        // More than 8 characters are required. An ASCII tail makes bytes equal characters;
        // otherwise the whole piece is counted in UTF-16 units. "[01:23.45" is 9 bytes and passes.
        return piece.size() > 8 && (isASCII(piece.substr(7)) || ns::utf16Length(piece) > 8);
    }
    // A non-ASCII byte among the first 7 shifts byte positions, so ':' and '.' are looked up by
    // UTF-16 position instead.
    return ns::utf16Length(piece) > 8 && ns::substringWithRange(piece, 3, 1) == ":" &&
           ns::substringWithRange(piece, 6, 1) == ".";
}

std::string keyOfTag(std::string_view piece) {
    // The piece still starts with "[", so characters 1 to 5 give the key: "[01:23.45" gives
    // "01:23".
    if (isASCII(piece.substr(0, 6))) return std::string(piece.substr(1, 5));
    return ns::substringWithRange(piece, 1, 5);
}

// Returns 0 when no digit follows the blanks and sign. It stops taking digits once one more could
// overflow long.
long leadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value > (LONG_MAX - 9) / 10) break;
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

}  // namespace

// "01:23" gives 1 × 60 + 23 = 83. A key without ':' is read as minutes only, so "5" gives 300.
long LRCLyrics::secondsOfKey(std::string_view key) {
    const std::size_t colon = key.find(':');
    const long minutes = leadingNumber(key.substr(0, colon));
    const long seconds = colon == std::string_view::npos ? 0 : leadingNumber(key.substr(colon + 1));
    return minutes * 60 + seconds;
}

LRCLyrics LRCLyrics::parse(std::string_view text) {
    // Editors on Windows start a UTF-8 file with a byte-order mark; left in, it would sit before the first
    // line's "[" and that line's stamp would not be read.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    LRCLyrics lyrics;
    struct Entry {
        long seconds;
        std::string key;
    };
    std::vector<Entry> entries;
    // A lyric line is rarely shorter than 16 bytes: room for all of them without counting first.
    const std::size_t lineCount = text.size() / 16 + 1;
    entries.reserve(lineCount);
    lyrics.lines.reserve(lineCount);
    std::size_t lineStart = 0;
    // The <= lets a last line without "\n" be read. Text ending in "\n" yields one more empty
    // line, which is skipped.
    while (lineStart <= text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;

        const void* found = line.empty() ? nullptr : memrchr(line.data(), ']', line.size());
        if (!found) continue;
        const std::size_t lastBracket =
            static_cast<std::size_t>(static_cast<const char*>(found) - line.data());
        // Taking the last "]" makes everything before it tags. A line ending in "]" has no text
        // and adds no key.
        if (lastBracket + 1 == line.size()) continue;
        const std::string_view lineText = line.substr(lastBracket + 1);

        std::size_t pieceStart = 0;
        // Each find stops at or before lastBracket, so pieceEnd is never npos here. Non-time
        // pieces such as "[ar:Name" are skipped.
        while (pieceStart <= lastBracket) {
            const std::size_t pieceEnd = line.find(']', pieceStart);
            const std::string_view piece = line.substr(pieceStart, pieceEnd - pieceStart);
            pieceStart = pieceEnd + 1;
            if (!isTimeTag(piece)) continue;
            std::string key = keyOfTag(piece);
            const long seconds = secondsOfKey(key);
            // A repeated key overwrites the map text, but entries keeps one item per tag, so
            // timeArray can hold the key twice.
            lyrics.lines.insert_or_assign(key, std::string(lineText));
            entries.push_back({seconds, std::move(key)});
        }
    }

    // Stable, so tags with equal seconds keep their order in the file.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.seconds < b.seconds; });
    lyrics.timeArray.reserve(entries.size());
    lyrics.times.reserve(entries.size());
    for (Entry& entry : entries) {
        lyrics.timeArray.push_back(std::move(entry.key));
        lyrics.times.push_back(entry.seconds);
    }
    return lyrics;
}

// With times {0,10,20}: 15 gives row 1; 20 gives row 1, since the shared bound goes to the earlier
// row; 25 gives row 2. With the single key {5}, any second up to 5 gives none.
std::optional<long> LRCLyrics::rowForSecond(long second) const {
    const long count = static_cast<long>(times.size());
    for (long i = 0; i < count; ++i) {
        if (i == count - 1) {
            if (times[static_cast<std::size_t>(i)] < second) return i;
            return std::nullopt;
        }
        if (second < times[0]) return 0;
        if (times[static_cast<std::size_t>(i)] <= second && second <= times[static_cast<std::size_t>(i) + 1])
            return i;
    }
    return std::nullopt;
}

const std::string& LRCLyrics::textOfRow(long row) const {
    // Returned by reference, so out-of-range rows need an object that outlives the call.
    static const std::string none;
    if (row < 0 || row >= static_cast<long>(timeArray.size())) return none;
    const auto found = lines.find(timeArray[static_cast<std::size_t>(row)]);
    return found == lines.end() ? none : found->second;
}
