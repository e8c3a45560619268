// The engine's growable array. Storage is allocated under the array's memory label and
// grows by doubling; an array can also be pointed at storage it does not own, which it never
// frees and copies out of before it first grows.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>
#include "engine/core/memory/MemLabel.h"

// The untyped core: element size and alignment are arguments, so one implementation serves
// every element type. m_capacity holds the capacity shifted left by one; bit 0 set means
// the storage is not owned.
class dynamic_array_base
{
public:
    size_t size() const { return m_size; }
    size_t capacity() const { return m_capacity >> 1; }
    bool empty() const { return m_size == 0; }
    bool owns_data() const { return (m_capacity & 1) == 0; }
    MemLabelId get_memory_label() const { return m_label; }

protected:
    explicit dynamic_array_base(MemLabelId label) : m_ptr(nullptr), m_label(label), m_size(0), m_capacity(0) {}
    ~dynamic_array_base() { FreeOwned(); }
    dynamic_array_base(const dynamic_array_base&) = delete;
    dynamic_array_base& operator=(const dynamic_array_base&) = delete;

    // Room for n elements: exactly n, or (not exact) the larger of n and twice the capacity.
    // Storage that is not owned is copied into a new owned block and left as it was.
    void Reserve(size_t n, bool exact, size_t elementSize, size_t alignment);
    // Capacity exactly n; the size is cut to n when larger.
    void Reallocate(size_t n, size_t elementSize, size_t alignment);
    // The growth step of an append: capacity 1, then doubling.
    void Grow(size_t elementSize, size_t alignment);
    void Swap(dynamic_array_base& other);
    // Frees owned storage; pointer, size and capacity become 0 either way.
    void FreeOwned();
    void SetExternal(void* data, size_t size, size_t capacity);
    void SetLabel(MemLabelId label);
    size_t GrownCapacity(size_t n, bool exact) const;

    void* m_ptr;
    MemLabelId m_label;
    size_t m_size;
    size_t m_capacity;
};

template<class T, size_t Align = alignof(T)>
class dynamic_array : public dynamic_array_base
{
    static constexpr bool kTrivial = std::is_trivially_copyable_v<T>;

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    dynamic_array() : dynamic_array_base(kMemDynamicArray) {}
    explicit dynamic_array(MemLabelId label) : dynamic_array_base(label) {}
    dynamic_array(std::initializer_list<T> values, MemLabelId label = kMemDynamicArray) : dynamic_array_base(label)
    {
        assign(values.begin(), values.end());
    }
    dynamic_array(size_t count, const T& value, MemLabelId label = kMemDynamicArray) : dynamic_array_base(label)
    {
        resize_initialized(count, value);
    }
    dynamic_array(const dynamic_array& other) : dynamic_array_base(other.m_label) { assign(other.begin(), other.end()); }
    dynamic_array(dynamic_array&& other) noexcept : dynamic_array_base(other.m_label) { Swap(other); }
    dynamic_array& operator=(const dynamic_array& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    dynamic_array& operator=(dynamic_array&& other) noexcept
    {
        if (this != &other)
        {
            clear_and_free();
            Swap(other);
        }
        return *this;
    }
    ~dynamic_array() { DestroyRange(0, m_size); }

    T* data() { return static_cast<T*>(m_ptr); }
    const T* data() const { return static_cast<const T*>(m_ptr); }
    T* begin() { return data(); }
    T* end() { return data() + m_size; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + m_size; }
    T& operator[](size_t i) { return data()[i]; }
    const T& operator[](size_t i) const { return data()[i]; }
    T& front() { return data()[0]; }
    const T& front() const { return data()[0]; }
    T& back() { return data()[m_size - 1]; }
    const T& back() const { return data()[m_size - 1]; }

    // Only while no owned storage exists: storage is always freed with the label it came from.
    void set_memory_label(MemLabelId label) { SetLabel(label); }

    void push_back(const T& value) { emplace_back(value); }
    template<class... Args>
    T& emplace_back(Args&&... args)
    {
        if (m_size + 1 > capacity())
        {
            if constexpr (kTrivial)
            {
                T copy(std::forward<Args>(args)...); // args may live in the old storage
                Grow(sizeof(T), Align);
                T* slot = new (data() + m_size) T(copy);
                ++m_size;
                return *slot;
            }
            else
            {
                T value(std::forward<Args>(args)...);
                Relocate(GrownCapacity(m_size + 1, false));
                T* slot = new (data() + m_size) T(std::move(value));
                ++m_size;
                return *slot;
            }
        }
        T* slot = new (data() + m_size) T(std::forward<Args>(args)...);
        ++m_size;
        return *slot;
    }
    void pop_back()
    {
        --m_size;
        data()[m_size].~T();
    }

    void reserve(size_t n)
    {
        if (n > capacity())
            MakeRoom(n, true);
    }
    void resize_uninitialized(size_t n)
        requires std::is_trivially_copyable_v<T>
    {
        if (n > capacity())
            MakeRoom(n, false);
        m_size = n;
    }
    void resize_initialized(size_t n, const T& value = T())
    {
        if (n <= m_size)
        {
            DestroyRange(n, m_size);
            m_size = n;
            return;
        }
        if (n > capacity())
        {
            T copy(value); // value may live in the old storage
            MakeRoom(n, false);
            ConstructFill(n, copy);
        }
        else
            ConstructFill(n, value);
    }
    // Capacity becomes exactly the size (owned storage only).
    void shrink_to_fit()
    {
        if (!owns_data() || capacity() == m_size)
            return;
        if (m_size == 0)
            FreeOwned();
        else
            MakeExact(m_size);
    }
    void clear()
    {
        DestroyRange(0, m_size);
        m_size = 0;
    }
    // Frees owned storage; storage that is not owned is let go.
    void clear_and_free()
    {
        DestroyRange(0, m_size);
        FreeOwned();
    }

    void assign(const T* first, const T* last)
    {
        size_t count = size_t(last - first);
        clear();
        if (count > capacity())
            MakeRoom(count, true);
        if constexpr (kTrivial)
        {
            if (count != 0)
                std::memmove(data(), first, count * sizeof(T));
        }
        else
        {
            for (size_t i = 0; i < count; ++i)
                new (data() + i) T(first[i]);
        }
        m_size = count;
    }
    // Points the array at storage it does not own: size elements in use, room for capacity.
    void assign_external(T* storage, size_t size, size_t capacity)
        requires std::is_trivially_copyable_v<T>
    {
        SetExternal(storage, size, capacity);
    }

    T* insert(T* pos, const T& value)
        requires std::is_trivially_copyable_v<T>
    {
        return insert(pos, &value, &value + 1);
    }
    T* insert(T* pos, const T* first, const T* last)
        requires std::is_trivially_copyable_v<T>
    {
        size_t index = size_t(pos - data());
        size_t count = size_t(last - first);
        if (count == 0)
            return data() + index;
        if (m_size + count > capacity())
        {
            dynamic_array copy(m_label); // the range may lie in the old storage
            copy.assign(first, last);
            MakeRoom(m_size + count, false);
            return InsertBytes(index, copy.data(), count);
        }
        if (first >= data() && first < data() + m_size)
        {
            dynamic_array copy(m_label);
            copy.assign(first, last);
            return InsertBytes(index, copy.data(), count);
        }
        return InsertBytes(index, first, count);
    }
    T* erase(T* pos) { return erase(pos, pos + 1); }
    T* erase(T* first, T* last)
    {
        size_t index = size_t(first - data());
        size_t count = size_t(last - first);
        if (count == 0) // an empty array has no storage: memmove must not see its null pointer
            return first;
        if constexpr (kTrivial)
            std::memmove(first, last, (m_size - index - count) * sizeof(T));
        else
        {
            for (T* p = first; p + count < end(); ++p)
                *p = std::move(p[count]);
            DestroyRange(m_size - count, m_size);
        }
        m_size -= count;
        return data() + index;
    }

    void swap(dynamic_array& other) { Swap(other); }

private:
    void MakeRoom(size_t n, bool exact)
    {
        if constexpr (kTrivial)
            Reserve(n, exact, sizeof(T), Align);
        else
            Relocate(GrownCapacity(n, exact));
    }
    void MakeExact(size_t n)
    {
        if constexpr (kTrivial)
            Reallocate(n, sizeof(T), Align);
        else
            Relocate(n);
    }
    // Elements that are not plain bytes move one by one into a new block.
    void Relocate(size_t newCapacity)
        requires(!std::is_trivially_copyable_v<T>)
    {
        dynamic_array moved(m_label);
        moved.Reserve(newCapacity, true, sizeof(T), Align);
        for (size_t i = 0; i < m_size; ++i)
            new (moved.data() + i) T(std::move(data()[i]));
        moved.m_size = m_size;
        clear_and_free();
        Swap(moved);
    }
    void ConstructFill(size_t n, const T& value)
    {
        for (size_t i = m_size; i < n; ++i)
            new (data() + i) T(value);
        m_size = n;
    }
    void DestroyRange(size_t from, size_t to)
    {
        if constexpr (!std::is_trivially_destructible_v<T>)
            for (size_t i = from; i < to; ++i)
                data()[i].~T();
    }
    T* InsertBytes(size_t index, const T* source, size_t count)
    {
        T* at = data() + index;
        if (count == 0) // nothing to copy, and maybe no storage to copy into
            return at;
        std::memmove(at + count, at, (m_size - index) * sizeof(T));
        std::memcpy(at, source, count * sizeof(T));
        m_size += count;
        return at;
    }
};
