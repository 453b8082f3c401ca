/*
 * Gives jobs array and list buffers whose copies all refer to one shared block, so a job copied by
 * value still writes where its scheduler can read. Both containers put their elements in a
 * reference-counted Buffer owned by NativeStorage, and its disposed flag lets a Dispose through
 * one copy be seen by the others. Indexed access checks that state first and reports misuse
 * instead of touching freed memory. Nothing here locks, so threads sharing a buffer must keep to
 * separate elements and not resize or dispose it meanwhile.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"

namespace engine {

// Recorded by Create and returned by allocator(); the elements come from std::vector whichever
// value is given.
enum class Allocator { Temp, TempJob, Persistent };

namespace detail {
void ReportNativeMisuse(const char* what, int index, int length);
}

namespace detail {
// What both native containers share: one buffer held by every copy, released by Dispose on any
// copy; a released or out-of-range slot logs an error and reads a scratch element.
template <class T>
class NativeStorage {
public:
    bool IsCreated() const { return buf_ && !buf_->disposed; }
    int Length() const { return IsCreated() ? static_cast<int>(buf_->items.size()) : 0; }
    Allocator allocator() const { return buf_ ? buf_->allocator : Allocator::Temp; }

    // The reference points into the vector, so a list that grows past its capacity, or a Dispose,
    // leaves it dangling.
    T& operator[](int i) {
        if (!IsCreated() || i < 0 || i >= static_cast<int>(buf_->items.size())) {
            ReportNativeMisuse(IsCreated() ? outOfRange_ : afterDispose_, i, Length());
            thread_local T scratch{};
            // Reset on each bad access, so a value written through an earlier bad index is not
            // read back by a later one.
            scratch = T{};
            return scratch;
        }
        return buf_->items[static_cast<size_t>(i)];
    }
    const T& operator[](int i) const { return const_cast<NativeStorage*>(this)->operator[](i); }

    // Both ends are null without a live buffer, so a range-for simply runs zero times.
    T* begin() { return IsCreated() ? buf_->items.data() : nullptr; }
    T* end() { return IsCreated() ? buf_->items.data() + buf_->items.size() : nullptr; }
    const T* begin() const { return const_cast<NativeStorage*>(this)->begin(); }
    const T* end() const { return const_cast<NativeStorage*>(this)->end(); }

    void Dispose() {
        if (!IsCreated()) return;
        buf_->disposed = true;
        // Swapping with an empty vector gives the memory back now; clear() would keep the capacity
        // until the last copy went away.
        std::vector<T>().swap(buf_->items);
    }

protected:
    // Only the pointers are kept, so the messages must outlive every copy; string literals do.
    NativeStorage(const char* outOfRange, const char* afterDispose)
        : outOfRange_(outOfRange), afterDispose_(afterDispose) {}
    void Create(Allocator allocator) {
        buf_ = std::make_shared<Buffer>();
        buf_->allocator = allocator;
    }
    // Dereferences buf_ unchecked: callers test IsCreated() or call Create first.
    std::vector<T>& items() { return buf_->items; }

private:
    struct Buffer {
        std::vector<T> items;
        Allocator allocator = Allocator::Persistent;
        bool disposed = false;
    };
    std::shared_ptr<Buffer> buf_;
    const char* outOfRange_;
    const char* afterDispose_;
};
} // namespace detail

// A fixed-length buffer shared by value: copies (e.g. inside a job) see the same elements.
// It lives until Dispose is called on any copy.
template <class T>
class NativeArray : public detail::NativeStorage<T> {
public:
    NativeArray() : detail::NativeStorage<T>("NativeArray index out of range", "NativeArray used after Dispose") {}
    NativeArray(int length, Allocator allocator = Allocator::Persistent) : NativeArray() {
        this->Create(allocator);
        // A negative length gives a created array with no elements.
        this->items().assign(length > 0 ? static_cast<size_t>(length) : 0u, T{});
    }
};

// A growable buffer shared by value, released explicitly like NativeArray.
template <class T>
class NativeList : public detail::NativeStorage<T> {
public:
    NativeList() : detail::NativeStorage<T>("NativeList index out of range", "NativeList used after Dispose") {}
    explicit NativeList(Allocator allocator, int initialCapacity = 0) : NativeList() {
        this->Create(allocator);
        if (initialCapacity > 0) this->items().reserve(static_cast<size_t>(initialCapacity));
    }

    int Capacity() const { return this->IsCreated() ? static_cast<int>(Items().capacity()) : 0; }
    bool IsEmpty() const { return this->Length() == 0; }

    void Add(const T& value) {
        if (!this->IsCreated()) {
            detail::ReportNativeMisuse("NativeList used after Dispose", -1, 0);
            return;
        }
        this->items().push_back(value);
    }
    void Clear() {
        if (this->IsCreated()) this->items().clear();
    }
    void Resize(int length) {
        // Added elements are value-initialised, and a negative length empties the list.
        if (this->IsCreated()) this->items().resize(length > 0 ? static_cast<size_t>(length) : 0u);
    }
    void RemoveAt(int index) { RemoveRange(index, 1); }
    // Removes `count` elements from `index`, keeping the order of the rest.
    void RemoveRange(int index, int count) {
        if (!this->IsCreated() || count <= 0) return;
        int len = this->Length();
        // Comparing with len - index avoids overflow in index + count. With 5 elements and index
        // 3, a count of 2 passes, while 3 is reported and removes nothing.
        if (index < 0 || index >= len || count > len - index) {
            detail::ReportNativeMisuse("NativeList range out of bounds", index, len);
            return;
        }
        this->items().erase(this->items().begin() + index, this->items().begin() + index + count);
    }

private:
    const std::vector<T>& Items() const { return const_cast<NativeList*>(this)->items(); }
};

} // namespace engine
