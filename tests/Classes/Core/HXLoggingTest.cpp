/*
 * Checks the logger that writes to MyLog.txt in the caches folder of the sandbox home. SetUp
 * points the home at a fresh temporary folder and makes the caches folder inside it, so each test
 * starts with no log file and sees no other test's file. contents() reads the file back as text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "Core/HXLogging.h"
#include "Foundation/FileManager.h"
#include "Foundation/Sandbox.h"
#include "support/TempDir.h"

namespace {

class HXLoggingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The caches path is asked for only after the home points at the temporary folder, so the
        // folder is made inside that home.
        ns::setHomeDirectory(home.path());
        std::filesystem::create_directories(ns::cachesDirectory());
    }
    std::string contents() const {
        // A missing file reads as an empty string, so the find() checks below also pass when
        // nothing was written at all.
        return ns::stringFromData(
            ns::dataWithContentsOfFile(ns::cachesDirectory() + "/MyLog.txt").value_or(ns::Data{}));
    }
    testing_support::TempDir home;
};

TEST_F(HXLoggingTest, WritesAHeaderThenStampedAndPlainLines) {
    HXLogging logger;
    EXPECT_EQ(logger.fileName(), ns::cachesDirectory() + "/MyLog.txt");
    logger.log("第一行");
    logger.log("plain", false);
    logger.log("");  // nothing, not even a line break

    const std::string text = contents();
    // The header line ends with a build time in month, day, year, hh:mm:ss form. A stamped line
    // has a two-digit date, a time with milliseconds, then two spaces and the text. The trailing $
    // shows that the empty log call added nothing.
    const std::regex layout(R"(^[^\n]* : [^\n]*, build time: [A-Z][a-z]{2} [ 0-9]\d \d{4} \d\d:\d\d:\d\d\n)"
                            R"(\d\d-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}  第一行\nplain\n$)");
    EXPECT_TRUE(std::regex_search(text, layout)) << text;
}

TEST_F(HXLoggingTest, MakingASecondLoggerEmptiesTheFile) {
    {
        HXLogging first;
        first.log("old line");
    }
    // Making the second logger after the first is destroyed empties the file the first one wrote.
    HXLogging second;
    EXPECT_EQ(contents().find("old line"), std::string::npos);
}

TEST_F(HXLoggingTest, AfterClearTheFileIsGoneForGood) {
    HXLogging logger;
    logger.clear();
    logger.log("dropped");
    logger.logTimeStamp();
    EXPECT_FALSE(std::filesystem::exists(logger.fileName()));

    HXLogging closed;
    // A closed logger drops later lines, so neither dropped text reaches the file that this second
    // logger made.
    closed.close();
    closed.log("dropped too");
    EXPECT_EQ(contents().find("dropped"), std::string::npos);
}

TEST_F(HXLoggingTest, AFolderThatCannotBeWrittenLeavesTheLoggerWithoutAFile) {
    // Without the caches folder the file cannot be opened, and later log calls must not create it.
    std::filesystem::remove_all(ns::cachesDirectory());
    HXLogging logger;
    logger.log("nowhere");
    EXPECT_FALSE(std::filesystem::exists(logger.fileName()));
}

TEST_F(HXLoggingTest, MainIsOneLogger) {
    // main() hands back the same logger on every call.
    EXPECT_EQ(HXLogging::main(), HXLogging::main());
}

}  // namespace
