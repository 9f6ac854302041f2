/*
 * Tests the dynamic Value type and the JSON reader and writer built on it. Value keeps a missing
 * entry apart from an explicit null and answers wrong-kind or out-of-range lookups with Missing.
 * It converts text to numbers leniently, compares deeply and copies with value semantics. The JSON
 * cases check key order and number kinds, a fixed error domain and code for bad or too-deep input,
 * and the refusal of values JSON cannot hold. One case releases a 200000-level chain without
 * recursing.
 */
#include <gtest/gtest.h>

#include "Foundation/JSONSerialization.h"
#include "Foundation/Value.h"

using ns::Value;

TEST(Value, MissingAndNullStayApart) {
    // A JSON null reads as Null, while a key absent from the object reads as Missing, and each has
    // its own description.
    auto parsed = ns::JSONSerialization::JSONObjectWithData(std::string_view(R"({"a":null})"));
    ASSERT_TRUE(parsed);
    EXPECT_TRUE((*parsed)["a"].isNull());
    EXPECT_TRUE((*parsed)["b"].isMissing());
    EXPECT_EQ((*parsed)["a"].description(), "<null>");
    EXPECT_EQ((*parsed)["b"].description(), "(null)");
}

TEST(Value, WrongTypeReadsAsAbsent) {
    Value v = ns::Dictionary{{"n", 5}, {"t", "x"}};
    // Typed accessors answer empty when the stored kind differs, with no conversion.
    EXPECT_FALSE(v["n"].text());
    EXPECT_FALSE(v["t"].integer());
    // Indexing text by key or position, or a dictionary by position, gives Missing at each step,
    // so lookup chains never stop midway.
    EXPECT_EQ(v["t"]["deeper"][3].kind(), Value::Kind::Missing);
    EXPECT_EQ(v[0].kind(), Value::Kind::Missing);
    EXPECT_EQ(v.array(), nullptr);
}

TEST(Value, LenientTextNumbers) {
    // Each row gives a text and what longLongValue, doubleValue and boolValue must read from it.
    struct Case {
        const char* text;
        long long integer;
        double number;
        bool boolean;
    } cases[] = {
        {"42", 42, 42, true},
        {"  -17abc", -17, -17, true},
        {"abc", 0, 0, false},
        {"", 0, 0, false},
        {"+3.75e2x", 3, 375, true},
        {"0009", 9, 9, true},
        {"yes", 0, 0, true},
        {"No", 0, 0, false},
        {"true", 0, 0, true},
        {"-0", 0, -0.0, false},
        {"99999999999999999999", LLONG_MAX, 1e20, true},
        {"-99999999999999999999", LLONG_MIN, -1e20, true},
    };
    // Reading skips leading spaces and stops at the first character that cannot continue the
    // number. So "+3.75e2x" gives 3 as an integer but 375 as a double. Words such as yes and true
    // read true, "-0" reads false, and overflow clamps to LLONG_MAX or LLONG_MIN.
    for (const auto& c : cases) {
        Value v(c.text);
        EXPECT_EQ(v.longLongValue(), c.integer) << c.text;
        EXPECT_DOUBLE_EQ(v.doubleValue(), c.number) << c.text;
        EXPECT_EQ(v.boolValue(), c.boolean) << c.text;
    }
    // 3000000000 exceeds INT_MAX, so intValue clamps to it. Missing reads 0, null reads false, and
    // 2.9 truncates to 2.
    EXPECT_EQ(Value("3000000000").intValue(), INT_MAX);
    EXPECT_EQ(Value().intValue(), 0);
    EXPECT_FALSE(Value::null().boolValue());
    EXPECT_EQ(Value(2.9).intValue(), 2);
}

TEST(Value, DescriptionMatchesThePhonesFormat) {
    // Whole doubles print without a decimal point and true prints as 1. Data prints as hex in
    // four-byte groups, so six bytes give 8 digits, a space, then 4.
    EXPECT_EQ(Value(2.0).description(), "2");
    EXPECT_EQ(Value(0.1).description(), "0.1");
    EXPECT_EQ(Value(123).description(), "123");
    EXPECT_EQ(Value(true).description(), "1");
    ns::Data token{0xde, 0xad, 0xbe, 0xef, 0x01, 0x02};
    EXPECT_EQ(Value(token).description(), "<deadbeef 0102>");
}

TEST(Value, EqualityIsDeepAndNumericAcrossKinds) {
    // Numbers compare by value across integer, double and boolean kinds, but text never equals a
    // number. Dictionaries compare regardless of key order.
    EXPECT_EQ(Value(1), Value(true));
    EXPECT_EQ(Value(2), Value(2.0));
    EXPECT_NE(Value("2"), Value(2));
    Value a = ns::Dictionary{{"x", ns::Array{1, "b"}}, {"y", Value::null()}};
    Value b = ns::Dictionary{{"y", Value::null()}, {"x", ns::Array{1, "b"}}};
    EXPECT_EQ(a, b);
    EXPECT_NE(Value(), Value::null());
}

TEST(Value, TextIsTakenFromAResultAndCopiedFromAStoredValue) {
    // The text is long enough to need heap storage, so both taking it from a temporary and copying
    // it from a stored value are exercised.
    const std::string text = "a text longer than the small-string buffer";
    Value stored = ns::Dictionary{{"t", text}};
    auto result = [&] { return Value(text); };
    EXPECT_EQ(result().text(), text);
    EXPECT_FALSE(Value(5).text());
    EXPECT_EQ(stored["t"].text(), text);
    EXPECT_EQ(stored["t"].text(), text);  // reading it did not take it away
}

TEST(Value, CopiesDoNotShareChanges) {
    Value a = ns::Dictionary{{"k", 1}};
    Value b = a;
    // b is a copy, so writing through its dictionary must leave a unchanged.
    b.dictionary()->set("k", 2);
    EXPECT_EQ(a["k"].integerValue(), 1);
    EXPECT_EQ(b["k"].integerValue(), 2);
}

TEST(JSON, KeepsDocumentOrderAndNumberKinds) {
    // The large number is past the signed 64-bit range and so parses as Double. Keys keep document
    // order, and the writer emits them in that order.
    auto v = ns::JSONSerialization::JSONObjectWithData(
        std::string_view(R"({"z":1,"a":2.5,"m":18446744073709551615,"k":"中文"})"));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->dictionary()->keys(), (std::vector<std::string>{"z", "a", "m", "k"}));
    EXPECT_EQ((*v)["z"].kind(), Value::Kind::Integer);
    EXPECT_EQ((*v)["a"].kind(), Value::Kind::Double);
    EXPECT_EQ((*v)["m"].kind(), Value::Kind::Double);
    EXPECT_EQ(ns::JSONSerialization::stringWithJSONObject(*v).value().substr(0, 7), R"({"z":1,)");
}

TEST(JSON, WritesCompactUnescapedUtf8) {
    // Output has no spaces and writes non-ASCII text as raw UTF-8, in insertion order.
    Value v = ns::Dictionary{{"NAME", "中文"}, {"FROM", "1.0"}};
    EXPECT_EQ(ns::JSONSerialization::stringWithJSONObject(v),
              std::optional<std::string>(R"({"NAME":"中文","FROM":"1.0"})"));
}

TEST(JSON, BadInputGivesAnErrorNotACrash) {
    // Rows carry their length: a NUL byte inside one is part of the text.
    const std::string_view bad[] = {
        {"", 0},
        {"{", 1},
        {"[1,]", 4},
        {"{\"a\":}", 6},
        {"nul", 3},
        {"{\"a\":\"\xff\"}", 8},
        {"\"\xc3\"", 3},
        {"{\"RESULT\":0}\0{\"RESULT\":1}", 25},  // a document, a NUL, then anything
        {"{\"RESULT\":0}\0", 13},
        {"{\"a\":\"x\0y\"}", 11},  // inside a string
        {"\0", 1},
        {"[1]\0\0\0", 6},
    };
    // Every bad row must fail with the same domain and code. It must also fail as data with option
    // 4, which lets a bare scalar through below.
    for (const std::string_view text : bad) {
        ns::Error error;
        EXPECT_FALSE(ns::JSONSerialization::JSONObjectWithData(text, 0, &error))
            << ::testing::PrintToString(text);
        EXPECT_EQ(error.domain(), "NSCocoaErrorDomain");
        EXPECT_EQ(error.code(), 3840);
        EXPECT_FALSE(ns::JSONSerialization::JSONObjectWithData(ns::dataFromString(text), 4));
    }
    // A top-level scalar only with the fragments option.
    EXPECT_FALSE(ns::JSONSerialization::JSONObjectWithData(std::string_view("12")));
    EXPECT_EQ(ns::JSONSerialization::JSONObjectWithData(std::string_view("12"), 4)->integerValue(), 12);
}

namespace {

// Puts depth copies of open, then inner, then depth copies of close, reserving the full size once.
// For example, depth 2 with "[", "1" and "]" gives "[[1]]".
std::string nested(const std::string& open, const std::string& inner, const std::string& close,
                   std::size_t depth) {
    std::string text;
    text.reserve(depth * (open.size() + close.size()) + inner.size());
    for (std::size_t i = 0; i < depth; ++i) text += open;
    text += inner;
    for (std::size_t i = 0; i < depth; ++i) text += close;
    return text;
}

}  // namespace

TEST(JSON, NestingDeeperThan512LevelsIsRefusedWhileReading) {
    // 512 levels still parse, and one more fails for arrays and objects alike. Each mixed step
    // adds two levels, so 257 steps give 514. The 200000-deep texts, closed or never closed, must
    // be refused rather than exhaust the stack.
    struct Case {
        std::string text;
        bool parses;
    } cases[] = {
        {nested("[", "1", "]", 512), true},          {nested("{\"a\":", "1", "}", 512), true},
        {nested("[", "1", "]", 513), false},         {nested("{\"a\":", "1", "}", 513), false},
        {nested("[{\"a\":", "1", "}]", 257), false},                                     // 514 levels, mixed
        {nested("[", "", "]", 200000), false},       {std::string(200000, '['), false},  // never closed
    };
    for (const Case& c : cases) {
        ns::Error error;
        const auto value = ns::JSONSerialization::JSONObjectWithData(std::string_view(c.text), 0, &error);
        EXPECT_EQ(value.has_value(), c.parses)
            << c.text.substr(0, 12) << "... of " << c.text.size() << " bytes";
        if (!c.parses) {
            EXPECT_EQ(error.domain(), "NSCocoaErrorDomain");
            EXPECT_EQ(error.code(), 3840);
        }
    }
}

TEST(Value, DeeplyNestedValuesAreReleasedWithoutRecursion) {
    // As deep as a hostile reply of 400 KB; one stack frame per level would overflow any thread's stack.
    constexpr int kDepth = 200'000;
    // Each pass wraps the previous value, alternating dictionaries and arrays, to build a chain
    // 200000 levels deep.
    Value deep = ns::Array{};
    for (int i = 0; i < kDepth; ++i) {
        if (i % 2)
            deep = Value(ns::Array{std::move(deep), i});
        else
            deep = Value(ns::Dictionary{{"a", std::move(deep)}});
    }
    Value copy = deep;  // shares the containers
    deep = Value();     // not the last owner: nothing goes yet
    // The last pass has an odd index, so the outermost level is an array, and alternating [0] and
    // ["a"] walks down the chain.
    ASSERT_TRUE(copy[0]["a"][0]["a"].isArray());
    EXPECT_FALSE(ns::JSONSerialization::stringWithJSONObject(copy))
        << "the writer refuses it rather than recursing";
    copy = Value();  // the last owner: the whole chain goes here
    EXPECT_TRUE(copy.isMissing());
}

TEST(JSON, UnwritableValuesFailSoftOrThrow) {
    ns::Error error;
    // Data, NaN, a Missing value and text that is not valid UTF-8 each make the writer return
    // nothing. The throwing variant raises ns::Exception for a Date.
    EXPECT_FALSE(ns::JSONSerialization::stringWithJSONObject(ns::Array{ns::Data{1}}, 0, &error));
    EXPECT_FALSE(ns::JSONSerialization::stringWithJSONObject(ns::Array{std::nan("")}));
    EXPECT_FALSE(ns::JSONSerialization::stringWithJSONObject(ns::Array{Value()}));
    EXPECT_FALSE(ns::JSONSerialization::stringWithJSONObject(ns::Array{std::string("\xff")}));
    EXPECT_THROW(ns::JSONSerialization::stringWithJSONObjectOrThrow(ns::Array{ns::Date(1)}), ns::Exception);
}

TEST(Value, GeometryDescriptions) {
    // Points, rects and insets print as brace-wrapped numbers, with whole values shown without
    // decimals.
    EXPECT_EQ(Value(ns::Point{1, 2.5}).description(), "{1, 2.5}");
    EXPECT_EQ(Value(ns::Rect(0, 20, 320, 44)).description(), "{{0, 20}, {320, 44}}");
    EXPECT_EQ(Value(ns::EdgeInsets{64, 0, 49, 0}).description(), "{64, 0, 49, 0}");
}
