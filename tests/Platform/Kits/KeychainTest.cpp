/*
 * Tests the Keychain kit, which keeps text items by account and service in one file under the home
 * directory. The cases check round trips and owner-only permissions on the file and its directory.
 * They also check that refused stores leave items unchanged and that batches are saved by one
 * write or not at all. A file that cannot be parsed reads as empty. Each write is recorded as an
 * effect naming the account and service but never the value.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "Foundation/FileManager.h"
#include "Kits/Keychain.h"
#include "KitsFixture.h"
#include "UIKit/Recorder.h"

namespace kits::testing {
namespace {

class KeychainTest : public KitsTest {};

// Masks off the file-type bits with 07777 to leave only permission bits. It returns 0 when stat
// fails, so a missing path never matches an expected mode.
unsigned modeOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

TEST_F(KeychainTest, ItemsRoundTripInAPrivateFile) {
    const std::string secret = "2.00secret-token";
    EXPECT_FALSE(Keychain::read("token", "svc"));
    ASSERT_TRUE(Keychain::store(secret, "token", "svc", true));
    ASSERT_TRUE(Keychain::store("微博", "name", "svc", true));
    // The same account under another service is a separate item.
    ASSERT_TRUE(Keychain::store("other", "token", "svc2", true));
    EXPECT_EQ(Keychain::read("token", "svc"), secret);
    EXPECT_EQ(Keychain::read("name", "svc"), "微博");
    EXPECT_EQ(Keychain::read("token", "svc2"), "other");

    EXPECT_EQ(Keychain::path().rfind(home(), 0), 0u);
    // Only the owner may read and write the file, and only the owner may enter the directory.
    EXPECT_EQ(modeOf(Keychain::path()), 0600u);
    EXPECT_EQ(modeOf(home() + "/Library/Keychains"), 0700u);

    ASSERT_TRUE(Keychain::store("2.00new", "token", "svc", true));
    EXPECT_EQ(Keychain::read("token", "svc"), "2.00new");
    EXPECT_EQ(modeOf(Keychain::path()), 0600u) << "a rewrite keeps the file private";

    EXPECT_TRUE(Keychain::remove("token", "svc"));
    EXPECT_FALSE(Keychain::read("token", "svc"));
    EXPECT_FALSE(Keychain::remove("token", "svc")) << "removing a missing item answers NO";
    EXPECT_EQ(Keychain::read("token", "svc2"), "other");

    // Writes are recorded by account and service; no value ever appears.
    auto writes = ui::testing::recorded("keychain");
    // Four stores and two removes are recorded, including the remove that found nothing, while
    // reads are not.
    ASSERT_EQ(writes.size(), 6u);
    EXPECT_EQ(writes[0].summary, "token");
    EXPECT_EQ(writes[0].details["service"].text(), "svc");
    for (const auto& write : writes)
        for (const auto& [key, value] : write.details) {
            // The descriptions are searched for fragments of the stored tokens, not only whole
            // values.
            EXPECT_EQ(value.description().find("secret"), std::string::npos) << key;
            EXPECT_EQ(value.description().find("2.00"), std::string::npos) << key;
        }
}

TEST_F(KeychainTest, RefusedStoresLeaveTheItemAlone) {
    ASSERT_TRUE(Keychain::store("kept", "account", "svc", true));
    // A missing value, an existing item with update false, and a failed file write are each
    // refused, and "kept" survives all three.
    EXPECT_FALSE(Keychain::store(std::nullopt, "account", "svc", true)) << "a missing value";
    EXPECT_FALSE(Keychain::store("changed", "account", "svc", false)) << "an existing item without update";
    // Makes the next single file write fail, so this store answers false.
    ns::testing::failNextFileWrites(1);
    EXPECT_FALSE(Keychain::store("changed", "account", "svc", true)) << "a write that fails";
    EXPECT_EQ(Keychain::read("account", "svc"), "kept");
    EXPECT_TRUE(Keychain::store("", "empty", "svc", false)) << "an empty text is a value";
    EXPECT_EQ(Keychain::read("empty", "svc"), "");
}

TEST_F(KeychainTest, ABatchIsWrittenWholeOrNotAtAll) {
    // storeItems answers each item in input order. A missing value fails alone without stopping
    // the rest, and with update false only new accounts are written.
    ASSERT_TRUE(Keychain::store("old", "a", "svc", true));
    // Each item answered as a single store would be.
    EXPECT_EQ(Keychain::storeItems({{"a", "new"}, {"b", std::nullopt}, {"c", "3"}}, "svc", true),
              (std::vector<bool>{true, false, true}));
    EXPECT_EQ(Keychain::storeItems({{"a", "newer"}, {"d", "4"}}, "svc", false),
              (std::vector<bool>{false, true}));
    EXPECT_EQ(Keychain::read("a", "svc"), "new");
    EXPECT_FALSE(Keychain::read("b", "svc"));

    // One failed write leaves every item as it was.
    ns::testing::failNextFileWrites(1);
    // The batch is saved by one file write, so the injected failure marks every item false,
    // although each would pass alone.
    EXPECT_EQ(Keychain::storeItems({{"a", "lost"}, {"c", "lost"}}, "svc", true),
              (std::vector<bool>{false, false}));
    EXPECT_EQ(Keychain::read("a", "svc"), "new");
    EXPECT_EQ(Keychain::read("c", "svc"), "3");
    ns::testing::failNextFileWrites(1);
    // removeItems also saves once, so a failed write keeps both items.
    EXPECT_EQ(Keychain::removeItems({"a", "c"}, "svc"), (std::vector<bool>{false, false}));
    EXPECT_EQ(Keychain::read("a", "svc"), "new");

    // Without failures each account is answered on its own, and a missing one gives false while
    // the others are removed.
    EXPECT_EQ(Keychain::removeItems({"a", "missing", "c"}, "svc"), (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(Keychain::read("a", "svc"));
    EXPECT_EQ(Keychain::read("d", "svc"), "4");
}

TEST_F(KeychainTest, AnUnreadableFileHoldsNoItems) {
    ASSERT_TRUE(Keychain::store("v", "a", "s", true));
    // Each text is either not JSON or JSON of the wrong shape. Once it overwrites the file, no
    // item is found, and a store without update succeeds because the item no longer exists.
    for (const char* junk : {"not json", "[1,2]", "{\"items\": 3}", "{\"items\": [{\"service\": 1}]}"}) {
        SCOPED_TRACE(junk);
        ASSERT_TRUE(ns::writeToFile(std::string_view(junk), Keychain::path()));
        EXPECT_FALSE(Keychain::read("a", "s"));
        ASSERT_TRUE(Keychain::store("w", "a", "s", false));
        EXPECT_EQ(Keychain::read("a", "s"), "w");
    }
}

}  // namespace
}  // namespace kits::testing
