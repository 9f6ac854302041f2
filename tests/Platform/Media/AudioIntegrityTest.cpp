// Whether downloaded bytes hold the whole audio: the fixtures whole pass, the same cut short fail, whatever
// their container, and so does what is no audio at all.

#include <future>
#include <string>

#include "Media/AudioIntegrity.h"
#include "MediaTestSupport.h"

namespace {

// Off main, where the app checks a download.
bool decodesToItsEnd(const std::string& bytes, std::string* why = nullptr) {
    return std::async(std::launch::async,
                      [&] {
                          return media::decodesToItsEnd(
                              {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, why);
                      })
        .get();
}

TEST(AudioIntegrity, WholeAudioPassesAndAnyCutFails) {
    // The demo's songs are MP3 without a header that counts their frames: their length is reckoned from their
    // size, so a cut copy announces its own length, and only its last frame, cut off, tells.
    const std::string song = std::string(DQ_DEMO_MEDIA_DIR) + "/media/music/song-1.mp3";
    struct Case {
        std::string file;
        double keptShare;  // of the file's bytes
        bool whole;
    };
    const Case cases[] = {
        {mediatest::fixture("tone-3s.mp3"), 1.0, true},
        {mediatest::fixture("tone-3s-indexed.m4a"), 1.0, true},
        {mediatest::fixture("tone-1s.wav"), 1.0, true},
        {mediatest::fixture("tone-1s.ogg"), 1.0, true},
        {song, 1.0, true},
        {mediatest::fixture("tone-3s.mp3"), 0.5, false},
        {mediatest::fixture("tone-3s.mp3"), 0.9, false},
        {mediatest::fixture("tone-3s-indexed.m4a"), 0.6, false},
        {mediatest::fixture("tone-1s.wav"), 0.7, false},
        {song, 0.5, false},
        {song, 0.97, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " " + std::to_string(c.keptShare));
        const std::string whole = mediatest::readFile(c.file);
        ASSERT_GT(whole.size(), 1000u);
        const std::string bytes = whole.substr(0, static_cast<std::size_t>(whole.size() * c.keptShare));
        std::string why;
        EXPECT_EQ(decodesToItsEnd(bytes, &why), c.whole) << why;
        EXPECT_EQ(why.empty(), c.whole);
    }
}

TEST(AudioIntegrity, WhatIsNoAudioFails) {
    for (const std::string& bytes : {std::string(), std::string("<!DOCTYPE html><html>portal</html>"),
                                     std::string(4096, '\xff'), std::string("ID3\x03")}) {
        std::string why;
        EXPECT_FALSE(decodesToItsEnd(bytes, &why)) << bytes.size();
        EXPECT_FALSE(why.empty());
    }
}

}  // namespace
