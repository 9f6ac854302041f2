#pragma once
// NSString(Extension): digests, display widths and cuts, HTML entities, URL query texts. Pure functions; any
// thread. Widths count UTF-16 code units (a character outside the basic plane is two wide units).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/GeometryValues.h"
#include "Foundation/Value.h"
#include "Render/Font.h"

namespace NSStringExtension {

// MD5 of the text's UTF-8 bytes up to the first NUL, as 32 lower-case hexadecimal digits (audio file names).
std::string md5(std::string_view text);
// The class form; the same digest.
inline std::string MD5(std::string_view text) {
    return md5(text);
}

// Width by the half-width rule: a code unit below 128 (blanks included) counts one half, any other one whole;
// ceil(halves / 2) + wholes. 0 for a text of nothing but blanks (space, tab).
int calculateTextNumber(std::string_view text);
// The longest prefix whose half-width-rule width stays within `limit`. None when the walk met no unit other
// than a blank (the unit that stopped it included): empty or blank texts give none, a first unit too wide
// gives "".
std::optional<std::string> subStringToTextNumber(std::string_view text, int limit);

// Width by the byte rule: a code unit below 256 weighs 1, any other 2.
int characterNumber(std::string_view text);
// The longest prefix whose byte-rule width stays within `limit` (the QQ share's title and description cuts).
std::string subStringToCharacterNumber(std::string_view text, int limit);

// The size of the text wrapped at `width` in the font, fractions kept (callers round); the cell layout
// measures with it on its data source's queue. From system 6.0 it is the bounding rectangle of the text with
// the font as its only attribute, laid out in lines within (width, unbounded); below 6.0 the older sizing
// call within (width, the largest float). Both wrap alike. No font: the zero size.
ns::Size stringSizeWithFont(std::string_view text, const ui::FontPtr& font, int width);

// Replaces "&lt;", "&gt;", "&quot;", "&nbsp;" (by a plain space) and "&amp;", and nothing else. "&amp;" goes
// last, so an escaped entity such as "&amp;lt;" comes out as the text "&lt;" the server meant.
std::string htmlEntityDecoding(std::string_view text);

// url + ("&" when the url already has a query, else "?") + key=value pairs in dictionary order joined by "&".
// Values are percent-escaped (RFC 3986 unreserved kept), keys are not; data and object values (pictures) are
// left out.
std::string serializeURL(std::string_view url, const ns::Dictionary& params);
// Appends "key=value" after "?" (added when missing) or after "&".
std::string urlStringByAddParameter(std::string_view url, std::string_view parameter);
// key=value pairs, both sides percent-escaped, joined by "&"; "" for an empty dictionary.
std::string urlParametersStringFromDictionary(const ns::Dictionary& params);
// The value of `name` in a URL: its first occurrence (as "name=") must follow "?", "&" or "#" (or start the
// text); the value runs to the next "&" and is returned percent-decoded. None when absent, misplaced or not
// decodable as UTF-8.
std::optional<std::string> getParamValueFromUrl(std::string_view url, std::string_view paramName);

// Case-sensitive search; an empty argument is always contained.
bool containsString(std::string_view text, std::string_view other);

// One text per code point, cut by the UTF-8 lead byte.
std::vector<std::string> words(std::string_view text);

// "file:/" + P + "//" + name + "@2x." + extension for a receiver "name.extension", P being the bundle's
// resource path with " " written "%20" and "/" doubled (pages that show bundled pictures).
std::string htmlImgPath(std::string_view fileName);
// "file:/" + P + "//".
std::string htmlImgPath();

// The hardware address of the interface "en0" as six lower-case hexadecimal bytes without leading zeros
// joined by
// ":" ("%x:%x:…"), or the text of the step that failed: "if_nametoindex failure", "sysctl mgmtInfoBase
// failure", "buffer allocation failure", "sysctl msgBuffer failure".
std::string getMacAddress();

}  // namespace NSStringExtension
