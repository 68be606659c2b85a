#pragma once
// List conveniences over std::vector. Random picks use the game's one shared generator.
//
// The game keeps no list shuffle on purpose: the few random picks below are all it needs.
#include "platform/engine/Random.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

class ListExtension {
public:
    // Inserts `item` at index 0; the others move up by one.
    template <typename T, typename U> static void AddToFront(std::vector<T>& list, U&& item) {
        list.insert(list.begin(), std::forward<U>(item));
    }

    // Moves the element at `index` to the front; only for 0 < index < count, anything else
    // (including index 0) leaves the list as it is.
    template <typename T> static void MoveItemAtIndexToFront(std::vector<T>& list, int index) {
        if (index <= 0 || static_cast<std::size_t>(index) >= list.size()) {
            return;
        }
        // A rotation keeps the order of the elements in between, as remove + insert does.
        std::rotate(list.begin(), list.begin() + index, list.begin() + index + 1);
    }

    // Removes the last element. Callers check the count first; an empty list is an
    // authoring error, asserted for developers and ignored for players.
    template <typename T> static void RemoveAtEnd(std::vector<T>& list) {
        assert(!list.empty());
        if (!list.empty()) {
            list.pop_back();
        }
    }

    // A random element (the list is not changed); a default-made value for an empty list.
    template <typename T> static T GetRandomItem(const std::vector<T>& list) {
        if (list.empty()) {
            return T{};
        }
        return list[RandomIndex(list)];
    }

    // Removes a random element and returns it; a default-made value for an empty list.
    template <typename T> static T GetAndRemoveRandomItem(std::vector<T>& list) {
        if (list.empty()) {
            return T{};
        }
        std::size_t index = RandomIndex(list);
        T item = std::move(list[index]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
        return item;
    }

    // Removes a random element and returns its index; 0 for an empty list.
    template <typename T> static int GetIndexOfRemovedRandomItem(std::vector<T>& list) {
        if (list.empty()) {
            return 0;
        }
        std::size_t index = RandomIndex(list);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
        return static_cast<int>(index);
    }

    // Stores `itemToReplace` at a random index and returns what was there; an empty list
    // stays empty and gives a default-made value.
    template <typename T, typename U>
    static T GetAndReplaceRandomItem(std::vector<T>& list, U&& itemToReplace) {
        if (list.empty()) {
            return T{};
        }
        std::size_t index = RandomIndex(list);
        return std::exchange(list[index], std::forward<U>(itemToReplace));
    }

    // Ascending, in place.
    template <typename T>
    requires std::is_arithmetic_v<T>
    static void SortLowestToHighest(std::vector<T>& list) { std::sort(list.begin(), list.end(), Less<T>); }

    // Ascending, then the whole list reversed (so equal values end in reverse order).
    template <typename T>
    requires std::is_arithmetic_v<T>
    static void SortHighestToLowest(std::vector<T>& list) {
        SortLowestToHighest(list);
        std::reverse(list.begin(), list.end());
    }

private:
    template <typename T> static std::size_t RandomIndex(const std::vector<T>& list) {
        return static_cast<std::size_t>(Random::Range(0, static_cast<int>(list.size())));
    }

    // std::sort needs a strict weak order, which a NaN breaks (it may even read out of
    // range). NaN sorts first and equal to itself, so a stray NaN only moves, never crashes.
    template <typename T> static bool Less(T a, T b) {
        if constexpr (std::is_floating_point_v<T>) {
            if (std::isnan(a)) {
                return !std::isnan(b);
            }
            if (std::isnan(b)) {
                return false;
            }
        }
        return a < b;
    }
};
