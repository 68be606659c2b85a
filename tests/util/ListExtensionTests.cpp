/*
 * Checks the list helpers on small vectors: changes at either end, moving an item to the front,
 * random picks with and without removal, and sorting. Where the result is fixed, the whole
 * expected list is written out. For random picks the tests compare the list before and after with
 * the value or index returned, so they do not depend on which item was drawn. Each test builds its
 * own lists; the generator is the state they share.
 */
#include "util/ListExtension.h"

#include "platform/engine/Random.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

TEST(ListExtension, AddToFrontThenRemoveAtEndKeepsTheNewestTen) {
    std::vector<int> scores(10);
    std::iota(scores.begin(), scores.end(), 1); // 1 newest ... 10 oldest
    ListExtension::AddToFront(scores, 0);
    ListExtension::RemoveAtEnd(scores);
    EXPECT_EQ(scores, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(ListExtension, MoveItemAtIndexToFrontOnlyForInnerIndices) {
    const std::vector<int> original{10, 20, 30, 40};
    // Index 0 is already in front, and 4 is one past the last item; these and the negative ones
    // must leave the list as it was.
    for (int index : {0, -1, -100, 4, 5}) {
        auto list = original;
        ListExtension::MoveItemAtIndexToFront(list, index);
        EXPECT_EQ(list, original) << "index " << index;
    }
    auto list = original;
    // The items before the index move up by one and those after it stay: 30 passes 10 and 20,
    // while 40 keeps its place.
    ListExtension::MoveItemAtIndexToFront(list, 2);
    EXPECT_EQ(list, (std::vector<int>{30, 10, 20, 40}));
    ListExtension::MoveItemAtIndexToFront(list, 3);
    EXPECT_EQ(list, (std::vector<int>{40, 30, 10, 20}));
}

TEST(ListExtension, RandomPicksOnEmptyListsGiveDefaults) {
    std::vector<int> ints;
    EXPECT_EQ(ListExtension::GetRandomItem(ints), 0);
    EXPECT_EQ(ListExtension::GetAndRemoveRandomItem(ints), 0);
    // On an empty list the answer 0 looks the same as a removed first item, so a caller has to
    // check for emptiness beforehand.
    EXPECT_EQ(ListExtension::GetIndexOfRemovedRandomItem(ints), 0);
    EXPECT_EQ(ListExtension::GetAndReplaceRandomItem(ints, 7), 0);
    EXPECT_TRUE(ints.empty()) << "replacing in an empty list must not add";

    std::vector<std::shared_ptr<int>> refs;
    EXPECT_EQ(ListExtension::GetRandomItem(refs), nullptr);
}

TEST(ListExtension, RandomPicksChangeTheListAsTheySay) {
    Random::SeedForTests(77);
    const std::vector<int> original{1, 2, 3, 4, 5};

    auto list = original;
    for (int i = 0; i < 20; ++i) {
        int item = ListExtension::GetRandomItem(list);
        EXPECT_NE(std::find(original.begin(), original.end(), item), original.end());
    }
    EXPECT_EQ(list, original);

    // Removing every element one by one gives each exactly once.
    std::vector<int> removed;
    while (!list.empty()) {
        removed.push_back(ListExtension::GetAndRemoveRandomItem(list));
    }
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, original);

    list = original;
    for (std::size_t size = original.size(); size > 0; --size) {
        // Erasing the returned index from this copy must give the same list, which proves that the
        // index belongs to the item removed.
        auto before = list;
        int index = ListExtension::GetIndexOfRemovedRandomItem(list);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, static_cast<int>(size));
        before.erase(before.begin() + index);
        EXPECT_EQ(list, before);
    }

    list = original;
    // 99 is not among the original values, so its position afterwards shows which slot was
    // replaced.
    int old = ListExtension::GetAndReplaceRandomItem(list, 99);
    ASSERT_EQ(std::count(list.begin(), list.end(), 99), 1);
    auto at = std::find(list.begin(), list.end(), 99) - list.begin();
    EXPECT_EQ(original[static_cast<std::size_t>(at)], old);
    EXPECT_EQ(list.size(), original.size());
}

TEST(ListExtension, Sorting) {
    std::vector<int> ints{3, -1, 2, 2, 0};
    ListExtension::SortLowestToHighest(ints);
    EXPECT_EQ(ints, (std::vector<int>{-1, 0, 2, 2, 3}));
    ListExtension::SortHighestToLowest(ints);
    EXPECT_EQ(ints, (std::vector<int>{3, 2, 2, 0, -1}));

    std::vector<float> floats{0.5f, -2.0f, 10.0f};
    ListExtension::SortHighestToLowest(floats);
    EXPECT_EQ(floats, (std::vector<float>{10.0f, 0.5f, -2.0f}));

    // A NaN among many values must not break the sort (std::sort reads out of range on
    // an inconsistent order); it ends up first.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> withNan(40);
    std::iota(withNan.begin(), withNan.end(), 0.0f);
    std::reverse(withNan.begin(), withNan.end());
    // The values run from 39 down to 0, so this overwrites 22, well inside the list.
    withNan[17] = nan;
    ListExtension::SortLowestToHighest(withNan);
    EXPECT_TRUE(std::isnan(withNan.front()));
    EXPECT_TRUE(std::is_sorted(withNan.begin() + 1, withNan.end()));
}
