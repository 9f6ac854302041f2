// The shipped sample content, served by the real server: every URL it names is answered by the server itself,
// channel pages chain by cursor to an empty page, and every API path answers in the shape the app reads.

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "Crypto/Base64.h"
#include "Crypto/DES.h"
#include "Foundation/JSONSerialization.h"
#include "tools/demo-server/DemoServer.h"

namespace {

namespace fs = std::filesystem;
// The server is started with this key and escapedKey enciphers with it, so every request deciphers
// on the server.
constexpr const char* kCipherKey = "12345678";

// Builds the key parameter the app's way: DES in ECB mode over the JSON text, then Base64. '+',
// '/' and '=' are percent-escaped so the query parser takes them literally (a bare '+' would read
// as a space). For example "ab+c=" becomes "ab%2Bc%3D".
std::string escapedKey(const std::string& json) {
    const std::string base64 = crypto::base64Encode(crypto::desECBEncrypt(json, kCipherKey));
    std::string escaped;
    for (char c : base64) {
        escaped += c == '+' ? "%2B" : c == '/' ? "%2F" : c == '=' ? "%3D" : std::string(1, c);
    }
    return escaped;
}

// Each test gets its own server on the shipped content and media folders, and a client on its
// loopback port.
class DemoContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        demo::DemoServer::Options options;
        options.contentDir = DQ_DEMO_CONTENT_DIR;
        options.mediaDir = DQ_DEMO_MEDIA_DIR;
        options.cipherKey = kCipherKey;
        server = std::make_unique<demo::DemoServer>(options);
        // An ASSERT failing in SetUp stops the test body, so no request runs against a server that
        // did not start.
        ASSERT_TRUE(server->start());
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    }

    // The reply of an API path for the given fields, as JSON.
    ns::Value api(const std::string& path, const std::string& fieldsJson) {
        // A failed request, a status other than 200, or a body that is not a JSON dictionary each
        // record a failure. A default ns::Value is still returned, so the caller's own checks fail
        // next.
        auto res = client->Get("/" + path + "?key=" + escapedKey(fieldsJson));
        EXPECT_TRUE(res) << path;
        if (!res) {
            return {};
        }
        EXPECT_EQ(res->status, 200) << path << " " << fieldsJson;
        auto value = ns::JSONSerialization::JSONObjectWithData(res->body);
        EXPECT_TRUE(value && value->isDictionary()) << path << ": " << res->body;
        return value ? *value : ns::Value();
    }

    std::unique_ptr<demo::DemoServer> server;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(DemoContentTest, EveryUrlOfTheContentIsAnsweredByTheServerItself) {
    const std::regex url(R"(http://demo-server\.invalid/([^"'\s<>)]+))");
    std::set<std::string> paths;
    // Every regular file under the content folder is scanned. The set keeps each path once,
    // however many files name it.
    for (const auto& entry : fs::recursive_directory_iterator(DQ_DEMO_CONTENT_DIR)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string body = text.str();
        for (auto it = std::sregex_iterator(body.begin(), body.end(), url); it != std::sregex_iterator();
             ++it) {
            paths.insert((*it)[1].str());
        }
    }
    // Requiring more than 60 distinct paths catches a regex or folder that finds almost nothing,
    // which would let the loop below pass vacuously.
    ASSERT_GT(paths.size(), 60u);
    std::set<std::string> kinds;
    for (const std::string& path : paths) {
        auto res = client->Get("/" + path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 200) << path;
        EXPECT_FALSE(res->body.empty()) << path;
        // Collects the Content-Type of each answer, so the loop after requires every listed kind
        // to be served at least once.
        kinds.insert(res->get_header_value("Content-Type"));
        // Text files name the server by its own address once served.
        EXPECT_EQ(res->body.find("demo-server.invalid"), std::string::npos) << path;
    }
    for (const char* kind :
         {"image/jpeg", "image/png", "audio/mpeg", "text/html; charset=utf-8", "text/plain; charset=utf-8"}) {
        EXPECT_TRUE(kinds.count(kind)) << kind;
    }

    // The first item of the TYPE 4 first page must point under the running server's base URL plus
    // media/music/. So API replies, not only served files, carry the real address in place of the
    // placeholder host.
    const ns::Value songs = api("mavelotte/article_list.json", R"({"TYPE":"4","CURSOR":"0"})");
    const std::string audio = songs["LIST"][0]["CONTENT_URL"].text().value_or("");
    EXPECT_EQ(audio.rfind(server->baseURL() + "media/music/", 0), 0u) << audio;
}

// For each channel or study: how many pages hold items and how big the first is. For example, TYPE
// 10 gives three pages of items and then an empty one.
TEST_F(DemoContentTest, ChannelAndStudyPagesChainByCursorToAnEmptyPage) {
    struct Case {
        const char* path;
        const char* listField;
        const char* id;
        int pages;  // pages with items before the empty one
        std::size_t firstPageSize;
    };
    const Case cases[] = {
        {"mavelotte/article_list.json", "TYPE", "10", 3, 20},
        {"mavelotte/article_list.json", "TYPE", "1", 2, 20},
        {"mavelotte/article_list.json", "TYPE", "4", 1, 10},
        {"mavelotte/article_list.json", "TYPE", "2", 1, 8},
        {"mavelotte/article_list.json", "TYPE", "11", 1, 5},
        {"mavelotte/article_list.json", "TYPE", "13", 1, 6},
        {"mavelotte/studyContentList.json", "STUDY_ID", "1", 2, 20},
        {"mavelotte/studyContentList.json", "STUDY_ID", "7", 1, 6},
        {"mavelotte/studyContentList.json", "STUDY_ID", "9", 1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.listField) + " " + c.id);
        // IDs from every page of one case; a repeat means a cursor handed back an item from an
        // earlier page.
        std::set<std::string> seen;
        // The walk starts at cursor "0", and each next cursor is the last item's ID. The bound of
        // 10 pages makes a chain that never empties fail on the count instead of looping forever.
        std::string cursor = "0";
        int pages = 0;
        for (; pages < 10; ++pages) {
            const ns::Value reply =
                api(c.path, std::string("{\"") + c.listField + "\":\"" + c.id +
                                "\",\"PAGE_SIZE\":\"20\",\"USER_ID\":\"0\",\"CURSOR\":\"" + cursor +
                                "\",\"FROM\":\"1.0\"}");
            EXPECT_EQ(reply["RESULT"].intValue(), 0);
            const ns::Value& list = reply["LIST"];
            ASSERT_TRUE(list.isArray());
            // Breaking before ++pages means pages counts only the pages that held items.
            if (list.count() == 0) {
                break;
            }
            if (pages == 0) {
                EXPECT_EQ(list.count(), c.firstPageSize);
            }
            // PAGE_SIZE asks for 20, so no page may hold more.
            EXPECT_LE(list.count(), 20u);
            for (const ns::Value& item : *list.array()) {
                // The ID's description() text is used both for the duplicate check and as the next
                // cursor.
                const std::string id = item["ID"].description();
                EXPECT_TRUE(seen.insert(id).second) << "id " << id << " twice";
            }
            cursor = list[list.count() - 1]["ID"].description();
        }
        EXPECT_EQ(pages, c.pages);
    }
}

// Each case gives the fields sent, the expected RESULT (0 for success, 1 for the refusals listed)
// and the member the reply must carry, if any. The login, addUser and sms cases pair successes
// with refusals: a wrong password, an unknown name, a taken name or a taken number.
TEST_F(DemoContentTest, EveryApiPathAnswersInTheShapeTheAppReads) {
    struct Case {
        const char* path;
        const char* fields;
        int result;
        const char* key;  // the member the app reads from the reply, or none
    };
    const Case cases[] = {
        {"mavelotte/studyDatalist.json", R"({"USER_ID":"0"})", 0, "LIST"},
        {"mavelotte/dialogueList.json", R"({"CONTENT_ID":"9010","PAGE_SIZE":"100","CURSOR":"0"})", 0, "LIST"},
        {"mavelotte/dialogueList.json", R"({"CONTENT_ID":"12345","PAGE_SIZE":"100","CURSOR":"0"})", 0,
         "LIST"},
        {"mavelotte/login.json", R"({"NAME":"demo","PASSWORD":"demo123"})", 0, "user"},
        {"mavelotte/login.json", R"({"NAME":"13800000001","PASSWORD":"demo123"})", 0, "user"},
        {"mavelotte/login.json", R"({"NAME":"demo","PASSWORD":"x"})", 1, "ERROR"},
        {"mavelotte/login.json", R"({"NAME":"nobody","PASSWORD":"x"})", 1, "ERROR"},
        {"mavelotte/login3.json", R"({"OPENID":"ext-1","TOKEN":"t","THIRDTYPE":"3"})", 0, "user"},
        {"mavelotte/addUser.json", R"({"NAME":"someone","PASSWORD":"x","TEL":"13800000009"})", 0, "user"},
        {"mavelotte/addUser.json", R"({"NAME":"demo","PASSWORD":"x"})", 1, "ERROR"},
        {"mavelotte/addUser.json", R"({"NAME":"someone","PASSWORD":"x","TEL":"13800000001"})", 1, "ERROR"},
        {"mavelotte/updateUser.json", R"({"USER_ID":"10001","NAME":"demo"})", 0, "user"},
        {"mavelotte/getUser.json", R"({"USER_ID":"10001"})", 0, "user"},
        {"mavelotte/getUser.json", R"({"USER_ID":"999"})", 1, "ERROR"},
        {"mavelotte/sms.json", R"({"TEL":"13800000009"})", 0, "CODE"},
        {"mavelotte/sms.json", R"({"TEL":"13800000001"})", 1, "ERROR"},
        {"mavelotte/addLike.json", R"({"ART_ID":"10046"})", 0, nullptr},
        {"mavelotte/addFeedback.json", R"({"CONTECT":"a@b.c","PASSWORD":"好"})", 0, nullptr},
        {"mavelotte/addDialogueLog.json", R"({"DIALOGUE_ID":"9010"})", 0, nullptr},
        {"mavelotte/addToken.json", R"({"TOKEN":"abc"})", 0, nullptr},
        {"mavelotte/updatepic.json", R"({"PIC":"x","ID":"10001"})", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.fields);
        const ns::Value reply = api(c.path, c.fields);
        EXPECT_EQ(reply["RESULT"].intValue(), c.result);
        if (c.key) {
            EXPECT_FALSE(reply[c.key].isNil());
        }
        // Any reply that carries a user must give it an id and a picture address starting with
        // this server's base URL.
        if (std::string(c.key ? c.key : "") == "user") {
            EXPECT_FALSE(reply["user"]["id"].isNil());
            EXPECT_EQ(reply["user"]["picture"].text().value_or("").rfind(server->baseURL(), 0), 0u);
        }
    }

    // A four-byte file part named "upload" goes to userpic.json; the reply's "pic" must lie under
    // media/avatar/ of the base URL.
    httplib::MultipartFormDataItems parts = {{"upload", "\x89PNG", "2014-01-01 08:00:00.png", "image/png"}};
    auto res = client->Post("/mavelotte/userpic.json", parts);
    ASSERT_TRUE(res);
    const auto upload = ns::JSONSerialization::JSONObjectWithData(res->body);
    ASSERT_TRUE(upload);
    const std::string pic = (*upload)["pic"].text().value_or("");
    EXPECT_EQ(pic.rfind(server->baseURL() + "media/avatar/", 0), 0u) << pic;
    // The upload is kept: its address serves the very bytes sent.
    auto served = client->Get("/" + pic.substr(server->baseURL().size()));
    EXPECT_EQ(served->status, 200);
    EXPECT_EQ(served->body, "\x89PNG");
}

}  // namespace
