#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// A growable array of plain values for result columns. Large buffers live in their own mapping and grow with
// mremap, so growing never holds the old and the new copy at once and reserved room is not resident until used;
// a buffer reserved large from the start is mapped at once and never copied. A mapping is made resident a step
// ahead of the values in one call: a fault per page costs far more than the page itself, most of all on a loaded
// or virtual machine.
template <typename T> class PodBuffer
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PodBuffer() = default;
    PodBuffer(const PodBuffer &) = delete;
    PodBuffer &operator=(const PodBuffer &) = delete;
    PodBuffer(PodBuffer &&other) noexcept { swap(other); }
    PodBuffer &operator=(PodBuffer &&other) noexcept
    {
        if (this != &other) {
            release();
            swap(other);
        }
        return *this;
    }
    ~PodBuffer() { release(); }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T *data() { return m_data; }
    const T *data() const { return m_data; }
    T &operator[](size_t i) { return m_data[i]; }
    const T &operator[](size_t i) const { return m_data[i]; }

    void push(const T &value)
    {
        if (m_size >= m_ready)
            makeRoom(m_size + 1);
        m_data[m_size++] = value;
    }

    // Room for n values in all without growing again. Room asked for this way is mapped from 64 KB on: the caller
    // expects to fill it, and a mapping grows later without copying and without leaving freed heap behind.
    void reserve(size_t n)
    {
        if (n > m_capacity)
            allocate(n, kReserveMapThreshold);
    }

    // Room for n more values at the end, left uninitialised.
    T *extend(size_t n)
    {
        if (m_size + n > m_ready)
            makeRoom(m_size + n);
        T *p = m_data + m_size;
        m_size += n;
        return p;
    }

    void append(const T *values, size_t n)
    {
        if (n == 0)
            return;
        std::memcpy(extend(n), values, n * sizeof(T));
    }

    void shrinkBy(size_t n) { m_size -= n; }
    void clear() { m_size = 0; }

    void release()
    {
        if (m_mapped)
            munmap(m_data, m_capacity * sizeof(T));
        else
            std::free(m_data);
        m_data = nullptr;
        m_size = m_capacity = m_ready = 0;
        m_mapped = false;
    }

    // Bytes reserved, resident or not.
    size_t capacityBytes() const { return m_capacity * sizeof(T); }

    // Empties the buffer and lets the system take back its mapped pages when it runs short of memory; until then
    // they stay in place, so refilling the buffer costs no page faults.
    void clearLazily()
    {
        m_size = 0;
        if (m_mapped) {
            madvise(m_data, m_capacity * sizeof(T), MADV_FREE);
            // The system may take any page now: refilling makes them resident again, ahead as before.
            m_ready = 0;
        }
    }

private:
    static constexpr size_t kMapThreshold = size_t(1) << 20;
    static constexpr size_t kReserveMapThreshold = size_t(64) << 10;
    // Bytes of a mapping made resident at once beyond what is needed: one huge page.
    static constexpr size_t kResidentStep = size_t(2) << 20;

    void swap(PodBuffer &other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_ready, other.m_ready);
        std::swap(m_mapped, other.m_mapped);
    }

    // Room for needed values in all, resident where the buffer is mapped.
    void makeRoom(size_t needed)
    {
        if (needed > m_capacity)
            grow(needed);
        if (!m_mapped) {
            m_ready = m_capacity;
            return;
        }
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        const size_t readyBytes = m_ready * sizeof(T) / page * page;
        size_t wanted = needed * sizeof(T) + kResidentStep;
        wanted = (wanted + page - 1) / page * page;
        if (wanted > m_capacity * sizeof(T))
            wanted = m_capacity * sizeof(T);
        // Kernels before 5.14 know no MADV_POPULATE_WRITE: the pages then come one fault at a time, as they would.
        madvise(reinterpret_cast<char *>(m_data) + readyBytes, wanted - readyBytes, MADV_POPULATE_WRITE);
        m_ready = wanted / sizeof(T);
    }

    void grow(size_t needed)
    {
        size_t capacity = m_capacity < 16 ? 16 : m_capacity * 2;
        allocate(capacity < needed ? needed : capacity, kMapThreshold);
    }

    void allocate(size_t capacity, size_t mapThreshold)
    {
        size_t bytes = capacity * sizeof(T);
        if (m_mapped || bytes >= mapThreshold) {
            const size_t page = size_t(sysconf(_SC_PAGESIZE));
            bytes = (bytes + page - 1) / page * page;
            void *p;
            if (m_mapped) {
                p = mremap(m_data, m_capacity * sizeof(T), bytes, MREMAP_MAYMOVE);
            } else {
                p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                if (p != MAP_FAILED && m_size)
                    std::memcpy(p, m_data, m_size * sizeof(T));
                if (p != MAP_FAILED)
                    std::free(m_data);
                m_ready = 0;
            }
            if (p == MAP_FAILED)
                throw std::bad_alloc();
            // Huge pages cut the page faults of filling a large result several hundredfold.
            madvise(p, bytes, MADV_HUGEPAGE);
            m_data = static_cast<T *>(p);
            m_mapped = true;
        } else {
            void *p = std::realloc(m_data, bytes);
            if (!p)
                throw std::bad_alloc();
            m_data = static_cast<T *>(p);
        }
        m_capacity = bytes / sizeof(T);
        if (!m_mapped)
            m_ready = m_capacity;
    }

    T *m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
    // Values that fit without a call to makeRoom: the capacity, or what of a mapping is resident.
    size_t m_ready = 0;
    bool m_mapped = false;
};
