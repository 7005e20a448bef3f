/*
 * A value-type set of enumeration members packed into one 64-bit word, so union, difference and
 * intersection are each a single bitwise operation, and sets compare by their masks.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

namespace lexhound {

// A set of the members of an enumeration with ordinals 0..63, held as a bitmask (bit n = ordinal n).
// Iteration visits members in ordinal order.
template <typename Enum>
class TSet {
  static_assert(std::is_enum_v<Enum>);

 public:
  using Mask = std::uint64_t;

  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<Enum> members) {
    for (Enum m : members) mask_ |= Bit(m);
  }
  // Takes the mask as given: bits with no named enumerator still count in Size and appear in
  // iteration.
  static constexpr TSet FromMask(Mask mask) {
    TSet s;
    s.mask_ = mask;
    return s;
  }

  constexpr Mask ToMask() const { return mask_; }
  constexpr bool Contains(Enum m) const { return (mask_ & Bit(m)) != 0; }
  constexpr bool Empty() const { return mask_ == 0; }
  // The number of set bits: the ordinals {0, 3, 5} give 3.
  constexpr int Size() const { return std::popcount(mask_); }

  constexpr TSet& Include(Enum m) {
    mask_ |= Bit(m);
    return *this;
  }
  constexpr TSet& Exclude(Enum m) {
    mask_ &= ~Bit(m);
    return *this;
  }

  constexpr TSet operator+(TSet o) const { return FromMask(mask_ | o.mask_); }
  constexpr TSet operator-(TSet o) const { return FromMask(mask_ & ~o.mask_); }
  // `*` is intersection, `-` is difference and `+` is union; {1, 2} * {2, 3} is {2}.
  constexpr TSet operator*(TSet o) const { return FromMask(mask_ & o.mask_); }
  constexpr TSet operator+(Enum m) const { return FromMask(mask_ | Bit(m)); }
  constexpr TSet operator-(Enum m) const { return FromMask(mask_ & ~Bit(m)); }
  constexpr TSet& operator+=(TSet o) {
    mask_ |= o.mask_;
    return *this;
  }
  constexpr TSet& operator-=(TSet o) {
    mask_ &= ~o.mask_;
    return *this;
  }
  constexpr bool operator==(const TSet&) const = default;

  class Iterator {
   public:
    constexpr explicit Iterator(Mask rest) : rest_(rest) {}
    // The lowest remaining bit is the next member: countr_zero of 0b1010 gives ordinal 1.
    constexpr Enum operator*() const { return static_cast<Enum>(std::countr_zero(rest_)); }
    constexpr Iterator& operator++() {
      // x & (x - 1) clears the lowest set bit: 0b1010 becomes 0b1000 and then 0. The empty mask
      // equals end(), so the loop stops after the last member.
      rest_ &= rest_ - 1;
      return *this;
    }
    constexpr bool operator==(const Iterator&) const = default;

   private:
    Mask rest_;
  };
  constexpr Iterator begin() const { return Iterator(mask_); }
  constexpr Iterator end() const { return Iterator(0); }

 private:
  // The shift is defined only for ordinals below 64.
  static constexpr Mask Bit(Enum m) { return Mask{1} << static_cast<unsigned>(m); }
  Mask mask_ = 0;
};

}  // namespace lexhound
