#include "platform/codec/BoundedJson.h"

#include <gtest/gtest.h>

namespace {

TEST(BoundedJsonTest, NestingIsCountedOutsideStringsOnly) {
    struct Case {
        std::string Text;
        int Depth;
    };
    const Case cases[] = {
        {"1", 0},
        {"{}", 1},
        {R"({"a": [1, {"b": []}]})", 4},
        {R"({"a": "[[[[[[{{{{"})", 1},
        {R"({"a": "\"[[[", "b": [[]]})", 3},
        {R"(["\\", [[]]])", 3},
        {"]]]][", 1}, // malformed; the parser refuses it, the count does not go negative
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BoundedJson::NestingDepth(c.Text, 1000), c.Depth) << c.Text;
    }
}

TEST(BoundedJsonTest, DeeperThanTheBoundIsRefusedWithoutParsing) {
    const int bound = BoundedJson::DefaultMaxDepth;
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(BoundedJson::Parse(nested(bound)).Ok());
    BoundedJson::Result deep = BoundedJson::Parse(nested(bound + 1));
    EXPECT_EQ(deep.Error, BoundedJson::Failure::TooDeep);
    EXPECT_TRUE(deep.Value.is_discarded());
    // Far too deep for any recursion: refused quickly, nothing built.
    EXPECT_EQ(BoundedJson::Parse(nested(2000000)).Error, BoundedJson::Failure::TooDeep);
    // An unclosed flood is refused the same way.
    EXPECT_EQ(BoundedJson::Parse(std::string(500000, '{')).Error, BoundedJson::Failure::TooDeep);

    BoundedJson::Options tight;
    tight.MaxDepth = 2;
    EXPECT_TRUE(BoundedJson::Parse(R"({"a": [1]})", tight).Ok());
    EXPECT_EQ(BoundedJson::Parse(R"({"a": [[1]]})", tight).Error, BoundedJson::Failure::TooDeep);
    EXPECT_EQ(BoundedJson::Describe(BoundedJson::Failure::TooDeep), "nested deeper than 256 levels");
}

TEST(BoundedJsonTest, MalformedTextIsReportedAndRootMembersAreListedInOrder) {
    EXPECT_EQ(BoundedJson::Parse("{ not json").Error, BoundedJson::Failure::Malformed);
    EXPECT_EQ(BoundedJson::Parse("").Error, BoundedJson::Failure::Malformed);

    std::vector<std::string> names;
    BoundedJson::Options options;
    options.RootMemberNames = &names;
    BoundedJson::Result r = BoundedJson::Parse(R"({"a": 1, "b": {"a": 2, "c": 3}, "a": 4})", options);
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "a"}));
    EXPECT_EQ(r.Value["a"], 4); // the parser keeps the last of a duplicate
    // Names are read as the parser reads them: an escaped spelling is the same name.
    ASSERT_TRUE(BoundedJson::Parse(R"({"Coin": 1, "\u0043oin": 2, "x": [{"Coin": 3}]})", options).Ok());
    EXPECT_EQ(names, (std::vector<std::string>{"Coin", "Coin", "x"}));
    // Text that is not JSON leaves no names behind.
    EXPECT_FALSE(BoundedJson::Parse(R"({"a": 1, "b": )", options).Ok());
    EXPECT_TRUE(names.empty());
}

} // namespace
