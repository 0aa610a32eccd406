/*
 * A constexpr set of TSaveMask members packed into one 32-bit word, built from raw bits or a brace
 * list and grown with <<. TINISave tests it with contains before each kind of property it saves or
 * loads.
 */
#pragma once

#include <QtGlobal>

#include <initializer_list>

// The kinds of control state a window keeps; bit i of a mask stands for member i.
enum class TSaveMask {
    SmWindowPosition,
    SmHint,
    SmCaption,
    SmEnabled,
    SmVisible,
    SmChecked,
    SmItemIndex,
    SmText,
    SmItems
};

class TSaveMasks
{
public:
    constexpr TSaveMasks() = default;
    // Bits beyond the nine members are dropped, so TSaveMasks(0x3FF) holds 0x1FF.
    constexpr explicit TSaveMasks(quint32 bits)
        : m_bits(bits & AllBits)
    {}
    constexpr TSaveMasks(std::initializer_list<TSaveMask> members)
    {
        for (TSaveMask member : members)
            m_bits |= bit(member);
    }

    constexpr bool contains(TSaveMask member) const { return (m_bits & bit(member)) != 0; }
    constexpr TSaveMasks &operator<<(TSaveMask member)
    {
        m_bits |= bit(member);
        return *this;
    }
    constexpr quint32 toInt() const { return m_bits; }
    constexpr bool operator==(const TSaveMasks &) const = default;

private:
    static constexpr quint32 AllBits = 0x1FF;
    // SmText, member 7, is bit 0x80.
    static constexpr quint32 bit(TSaveMask member) { return 1u << int(member); }

    quint32 m_bits = 0;
};
