#pragma once
// A double-ended store of records in chunks of 2^Bits, for the list box's
// items. std::deque makes chunks of 512 bytes, ten records of the list's:
// a list filled with 100,000 items then asks for 10,000 chunks and gives
// them back one by one at its next Clear. Here a chunk holds 128 records.
// As in a deque, adding at the back moves no record, removing the first
// frees its place, and a removal inside moves the shorter side.

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace vellumark {

template <typename T, int Bits = 7>
class ChunkedStore {
public:
    static constexpr size_t kChunk = size_t(1) << Bits;

    ChunkedStore() = default;
    ChunkedStore(const ChunkedStore&) = delete;
    ChunkedStore& operator=(const ChunkedStore&) = delete;
    ~ChunkedStore() { clear(); }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    T& operator[](size_t i) { return *slot(m_head + i); }
    const T& operator[](size_t i) const { return *slot(m_head + i); }

    // The record is made in its place, from the arguments as they are.
    template <typename... Args>
    T& emplace_back(Args&&... args)
    {
        const size_t k = m_head + m_size;
        if ((k >> Bits) == m_chunks.size())
            m_chunks.push_back(static_cast<T*>(::operator new(sizeof(T) * kChunk)));
        T* p = slot(k);
        // Braces for an aggregate: not every compiler builds one from parentheses yet.
        if constexpr (std::is_aggregate_v<T>)
            ::new (static_cast<void*>(p)) T{std::forward<Args>(args)...};
        else
            ::new (static_cast<void*>(p)) T(std::forward<Args>(args)...);
        ++m_size;
        return *p;
    }

    void pop_front()
    {
        std::destroy_at(slot(m_head));
        ++m_head;
        --m_size;
        if (m_size == 0) {
            freeChunks();
        } else if (m_head == kChunk) {
            ::operator delete(m_chunks.front());
            m_chunks.erase(m_chunks.begin());
            m_head = 0;
        }
    }

    // Removes record i, moving the records before it one place on when
    // they are fewer than those after it.
    void erase(size_t i)
    {
        if (i < m_size / 2) {
            for (size_t j = i; j > 0; --j)
                (*this)[j] = std::move((*this)[j - 1]);
            pop_front();
            return;
        }
        for (size_t j = i; j + 1 < m_size; ++j)
            (*this)[j] = std::move((*this)[j + 1]);
        std::destroy_at(slot(m_head + m_size - 1));
        --m_size;
        if (m_size == 0) {
            freeChunks();
            return;
        }
        // The chunk past the last record goes too.
        const size_t used = (m_head + m_size + kChunk - 1) >> Bits;
        while (m_chunks.size() > used) {
            ::operator delete(m_chunks.back());
            m_chunks.pop_back();
        }
    }

    // Every record goes, first to last, and all the memory with them.
    void clear()
    {
        while (m_size != 0) {
            std::destroy_at(slot(m_head));
            ++m_head;
            --m_size;
        }
        freeChunks();
    }

private:
    T* slot(size_t k) const { return m_chunks[k >> Bits] + (k & (kChunk - 1)); }
    void freeChunks()
    {
        for (T* c : m_chunks)
            ::operator delete(c);
        m_chunks.clear();
        m_chunks.shrink_to_fit();
        m_head = 0;
    }

    std::vector<T*> m_chunks; // the records [m_head, m_head + m_size) across them, in order
    size_t m_head = 0;        // the first record's place in the first chunk
    size_t m_size = 0;
};

} // namespace vellumark
