#pragma once
// What the streaming player plays: made from a song or a classic essay when it is opened, and by the my-music
// list. Its own fields are not archived: a stored Track keeps only what a MusicAbstract keeps, and comes back
// as a Track. A URL is none when its text is absent or not a URL (ns::URL::URLWithString).

#include <optional>

#include "Foundation/URL.h"
#include "Model/MusicAbstract.h"

class Track : public MusicAbstract {
public:
    std::string className() const override { return "Track"; }

    const Text& artist() const { return artist_; }
    void setArtist(Text value) { artist_ = std::move(value); }
    // The audio the player plays.
    const std::optional<ns::URL>& audioFileURL() const { return audioFileURL_; }
    void setAudioFileURL(std::optional<ns::URL> value) { audioFileURL_ = std::move(value); }
    // The lyric file the player asks for.
    const std::optional<ns::URL>& audiomusicLRCFileUrl() const { return audiomusicLRCFileUrl_; }
    void setAudiomusicLRCFileUrl(std::optional<ns::URL> value) { audiomusicLRCFileUrl_ = std::move(value); }
    const Text& sourceName() const { return sourceName_; }
    void setSourceName(Text value) { sourceName_ = std::move(value); }
    const Text& iconURL() const { return iconURL_; }
    void setIconURL(Text value) { iconURL_ = std::move(value); }
    // The id of the item the track was made from; lyric replies are matched by it.
    const Text& audioIndicate() const { return audioIndicate_; }
    void setAudioIndicate(Text value) { audioIndicate_ = std::move(value); }

private:
    Text artist_;
    std::optional<ns::URL> audioFileURL_;
    std::optional<ns::URL> audiomusicLRCFileUrl_;
    Text sourceName_;
    Text iconURL_;
    Text audioIndicate_;
};
