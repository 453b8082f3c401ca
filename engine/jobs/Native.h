#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"

namespace engine {

enum class Allocator { Temp, TempJob, Persistent };

namespace detail {
void ReportNativeMisuse(const char* what, int index, int length);
}

// A fixed-length buffer shared by value: copies (e.g. inside a job) see the same elements.
// It lives until Dispose is called on any copy; touching a released or out-of-range slot logs
// an error and reads a scratch element instead of crashing.
template <class T>
class NativeArray {
public:
    NativeArray() = default;
    NativeArray(int length, Allocator allocator = Allocator::Persistent)
        : buf_(std::make_shared<Buffer>()) {
        buf_->items.assign(length > 0 ? static_cast<size_t>(length) : 0u, T{});
        buf_->allocator = allocator;
    }

    bool IsCreated() const { return buf_ && !buf_->disposed; }
    int Length() const { return IsCreated() ? static_cast<int>(buf_->items.size()) : 0; }
    Allocator allocator() const { return buf_ ? buf_->allocator : Allocator::Temp; }

    T& operator[](int i) {
        if (!IsCreated() || i < 0 || i >= static_cast<int>(buf_->items.size())) return Scratch(i);
        return buf_->items[static_cast<size_t>(i)];
    }
    const T& operator[](int i) const { return const_cast<NativeArray*>(this)->operator[](i); }

    T* begin() { return IsCreated() ? buf_->items.data() : nullptr; }
    T* end() { return IsCreated() ? buf_->items.data() + buf_->items.size() : nullptr; }
    const T* begin() const { return const_cast<NativeArray*>(this)->begin(); }
    const T* end() const { return const_cast<NativeArray*>(this)->end(); }

    void Dispose() {
        if (!IsCreated()) return;
        buf_->disposed = true;
        std::vector<T>().swap(buf_->items);
    }

private:
    struct Buffer {
        std::vector<T> items;
        Allocator allocator = Allocator::Persistent;
        bool disposed = false;
    };
    T& Scratch(int i) {
        detail::ReportNativeMisuse(IsCreated() ? "NativeArray index out of range" : "NativeArray used after Dispose",
                                   i, Length());
        thread_local T scratch{};
        scratch = T{};
        return scratch;
    }
    std::shared_ptr<Buffer> buf_;
};

// A growable buffer shared by value, released explicitly like NativeArray.
template <class T>
class NativeList {
public:
    NativeList() = default;
    explicit NativeList(Allocator allocator, int initialCapacity = 0) : buf_(std::make_shared<Buffer>()) {
        buf_->allocator = allocator;
        if (initialCapacity > 0) buf_->items.reserve(static_cast<size_t>(initialCapacity));
    }

    bool IsCreated() const { return buf_ && !buf_->disposed; }
    int Length() const { return IsCreated() ? static_cast<int>(buf_->items.size()) : 0; }
    int Capacity() const { return IsCreated() ? static_cast<int>(buf_->items.capacity()) : 0; }
    bool IsEmpty() const { return Length() == 0; }

    void Add(const T& value) {
        if (!IsCreated()) {
            detail::ReportNativeMisuse("NativeList used after Dispose", -1, 0);
            return;
        }
        buf_->items.push_back(value);
    }
    void Clear() {
        if (IsCreated()) buf_->items.clear();
    }
    void Resize(int length) {
        if (IsCreated()) buf_->items.resize(length > 0 ? static_cast<size_t>(length) : 0u);
    }
    void RemoveAt(int index) { RemoveRange(index, 1); }
    // Removes `count` elements from `index`, keeping the order of the rest.
    void RemoveRange(int index, int count) {
        if (!IsCreated() || count <= 0) return;
        int len = Length();
        if (index < 0 || index >= len || count > len - index) {
            detail::ReportNativeMisuse("NativeList range out of bounds", index, len);
            return;
        }
        buf_->items.erase(buf_->items.begin() + index, buf_->items.begin() + index + count);
    }

    T& operator[](int i) {
        if (!IsCreated() || i < 0 || i >= static_cast<int>(buf_->items.size())) {
            detail::ReportNativeMisuse(IsCreated() ? "NativeList index out of range" : "NativeList used after Dispose",
                                       i, Length());
            thread_local T scratch{};
            scratch = T{};
            return scratch;
        }
        return buf_->items[static_cast<size_t>(i)];
    }
    const T& operator[](int i) const { return const_cast<NativeList*>(this)->operator[](i); }

    T* begin() { return IsCreated() ? buf_->items.data() : nullptr; }
    T* end() { return IsCreated() ? buf_->items.data() + buf_->items.size() : nullptr; }

    void Dispose() {
        if (!IsCreated()) return;
        buf_->disposed = true;
        std::vector<T>().swap(buf_->items);
    }

private:
    struct Buffer {
        std::vector<T> items;
        Allocator allocator = Allocator::Persistent;
        bool disposed = false;
    };
    std::shared_ptr<Buffer> buf_;
};

} // namespace engine
