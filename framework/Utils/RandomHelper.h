#pragma once
#include <stdexcept>
#include <vector>

// Raised where an operation cannot run in the object's state (no weights to choose from).
class InvalidOperationException : public std::logic_error {
public:
    InvalidOperationException() : std::logic_error("Operation is not valid due to the current state of the object.") {}
};

class RandomHelper {
public:
    static bool Chance(float chance, float total);
    static bool Chance01(float chance) { return Chance(chance, 1.f); }
    // Index chosen with probability proportional to its weight. Throws InvalidOperationException
    // for an empty list.
    static int WeightedChoice(const std::vector<float>& weights);
    template <class T>
    static T WeightedChoice(const std::vector<T>& list, const std::vector<float>& weights) {
        return list.at(static_cast<size_t>(WeightedChoice(weights)));
    }
    static std::vector<int> ShuffledIndices(int length);
};
