#pragma once
// Little-endian field access inside the fixed byte images of stored records.
// Every stored record of the program is written and read through these helpers,
// at the offsets of its layout; nothing is ever copied as a raw struct.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/system/code_page.h"

namespace bytes {

static_assert(std::endian::native == std::endian::little,
              "stored records are little-endian memory images");

using Span = std::span<std::uint8_t>;
using CSpan = std::span<const std::uint8_t>;

// Writes an arithmetic value at the offset. The caller keeps offset + sizeof(T) inside the span.
template <class T>
inline void Put(Span b, std::size_t off, T v) {
  static_assert(std::is_arithmetic_v<T>);
  std::memcpy(b.data() + off, &v, sizeof(T));
}

template <class T>
inline T Get(CSpan b, std::size_t off) {
  static_assert(std::is_arithmetic_v<T>);
  T v;
  std::memcpy(&v, b.data() + off, sizeof(T));
  return v;
}

template <class T, std::size_t N>
inline void PutArray(Span b, std::size_t off, const std::array<T, N>& a) {
  for (std::size_t i = 0; i < N; ++i) Put<T>(b, off + i * sizeof(T), a[i]);
}

template <class T, std::size_t N>
inline void GetArray(CSpan b, std::size_t off, std::array<T, N>& a) {
  for (std::size_t i = 0; i < N; ++i) a[i] = Get<T>(b, off + i * sizeof(T));
}

// Stores a UTF-8 text into a field of `width` bytes, zero-padded: a text read from a file and not
// changed since as the bytes it was read from, whatever the run's language; any other in the code
// page the one rule of the program's files gives (sys::StoreFieldText), cut between characters
// where it is too long so that the terminator fits. A text of the field's whole width (only a
// file brings one) is stored as the reader took it, without terminator.
void PutText(Span b, std::size_t off, std::size_t width, const sys::StoredString& text);

// Reads a text field (up to its first zero byte, or its whole width) as UTF-8, in the code page
// the same rule gives: the language's own, or the other language's where the bytes leave no
// doubt that a run in that language wrote them (sys::ReadStoredText). The text remembers the
// bytes for PutText.
sys::StoredString GetText(CSpan b, std::size_t off, std::size_t width);

// Paths are stored as the file system's own bytes (UTF-8), zero-padded and cut between
// characters. On reading, a stored path that is not valid UTF-8 was written in a code page and
// is read as a text is.
void PutPath(Span b, std::size_t off, std::size_t width, std::string_view path);
std::string GetPath(CSpan b, std::size_t off, std::size_t width);

inline void Copy(Span dst, std::size_t dstOff, CSpan src, std::size_t srcOff, std::size_t n) {
  std::memcpy(dst.data() + dstOff, src.data() + srcOff, n);
}

}  // namespace bytes
