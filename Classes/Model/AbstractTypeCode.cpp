/*
 * Maps a type code to an item class through a small table. entryFor finds the row whose code
 * equals the text's leading integer. The two public functions answer that row's class name or a
 * fresh instance of it, and NewsAbstract when no row matches.
 */
#include "Model/AbstractTypeCode.h"

#include <array>

#include "Model/DailyRecommandAbstract.h"
#include "Model/MusicAbstract.h"
#include "Model/NewsAbstract.h"
#include "Model/NoticeAbstract.h"
#include "Model/RecommandNewsAbstract.h"
#include "Model/SubjectAbstract.h"

namespace AbstractTypeCode {

namespace {

struct Entry {
    long long code;
    const char* className;
    std::shared_ptr<Abstract> (*make)();
};

// Each row stores an instantiation of this template as a plain function pointer, which lets the
// table stay constexpr.
template <class T>
std::shared_ptr<Abstract> make() {
    return std::make_shared<T>();
}

constexpr std::array<Entry, 5> kEntries = {{
    {9, "SubjectAbstract", &make<SubjectAbstract>},
    {4, "MusicAbstract", &make<MusicAbstract>},
    {10, "DailyRecommandAbstract", &make<DailyRecommandAbstract>},
    {1, "RecommandNewsAbstract", &make<RecommandNewsAbstract>},
    {13, "NoticeAbstract", &make<NoticeAbstract>},
}};

const Entry* entryFor(const std::optional<std::string>& typeCode) {
    // A missing code counts as 0, which no row carries, so it falls back to NewsAbstract.
    long long code = typeCode ? ns::leadingInteger(*typeCode) : 0;
    for (const Entry& entry : kEntries) {
        if (entry.code == code) return &entry;
    }
    return nullptr;
}

}  // namespace

std::string abstractClassType(const std::optional<std::string>& typeCode) {
    const Entry* entry = entryFor(typeCode);
    return entry ? entry->className : "NewsAbstract";
}

std::shared_ptr<Abstract> createAbstractWithId(const std::optional<std::string>& typeCode) {
    const Entry* entry = entryFor(typeCode);
    return entry ? entry->make() : std::make_shared<NewsAbstract>();
}

}  // namespace AbstractTypeCode
