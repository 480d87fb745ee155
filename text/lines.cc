#include "text/lines.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace text {

namespace {

/// Whether the first byte of a number in memory holds its lowest bits.
bool LittleEndian() {
  const uint16_t one = 1;
  unsigned char first;
  std::memcpy(&first, &one, 1);
  return first == 1;
}

/// The eight bytes at `p` as one number: on a little-endian machine the
/// first byte holds the lowest bits.
uint64_t LoadEight(const char* p) {
  uint64_t bytes;
  std::memcpy(&bytes, p, sizeof bytes);
  return bytes;
}

/// Whether any of the four 16-bit lanes of `lanes` is zero.
bool AnyZeroLane(uint64_t lanes) {
  return ((lanes - 0x0001000100010001u) & ~lanes & 0x8000800080008000u) != 0;
}

/// Whether the four characters in the 16-bit lanes of `lanes` (each below
/// 256) hold no NUL, CR or LF: at once when all lie above CR, as most do.
bool NoLineControl(uint64_t lanes) {
  if (((lanes + 0x7FF27FF27FF27FF2u) & 0x8000800080008000u) == 0x8000800080008000u) return true;
  return !AnyZeroLane(lanes) && !AnyZeroLane(lanes ^ 0x000D000D000D000Du) &&
         !AnyZeroLane(lanes ^ 0x000A000A000A000Au);
}

/// DropNulAndCr, in place (`to` is `from`) or into a buffer of its own.
template <bool kInPlace>
size_t DropNulAndCrTo(const char* from, size_t size, char* to, LineEnds* line_ends) {
  const char* in = from;
  const char* const end = from + size;
  char* kept = to;
  auto note = [&](const char* line_end) {
    line_ends->push_back(static_cast<size_t>(line_end - to));
  };
  auto one = [&](char c) {
    if (c == '\0' || c == '\r') return;
    if (c == '\n') {
      note(kept);
      c = '\0';
    }
    *kept++ = c;
  };
  // Mostly a character and a NUL, as in UTF-16LE text below U+0100: such a
  // pair is taken in one step, four pairs at once where none of the four
  // characters is NUL, CR or LF.
  auto pair = [&](const char* at) {
    char c = at[0];
    if (at[1] == '\0' && c != '\0' && c != '\r' && c != '\n') {
      *kept++ = c;
    } else {
      one(at[0]);
      one(at[1]);
    }
  };
#if defined(__SSE2__)
  // Thirty-two bytes a step where every other one is NUL (UTF-16LE text):
  // packed to sixteen characters and stored whole, up to the first NUL, CR
  // or LF among them. A CR LF there ends a line in one step; any other of
  // them is taken by the byte rule. The next step starts after it, so a
  // line costs one such step, however its end falls. Sixteen bytes of
  // 8-bit text without NUL, CR and LF are copied whole.
  const __m128i zero = _mm_setzero_si128();
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF00));
  while (end - in >= 32) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(_mm_or_si128(a, b), high), zero)) == 0xFFFF) {
      const __m128i packed = _mm_packus_epi16(a, b);
      const unsigned control = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
          _mm_or_si128(_mm_cmpeq_epi8(packed, zero), _mm_cmpeq_epi8(packed, cr)), _mm_cmpeq_epi8(packed, lf))));
      if (control == 0) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(kept), packed);
        kept += 16;
        in += 32;
        continue;
      }
      const unsigned place = static_cast<unsigned>(__builtin_ctz(control));
      const char* at = in + 2 * place;  // a NUL, CR or LF, its high byte NUL
      // All sixteen are stored where that overwrites only bytes read; in a
      // buffer of its own there is room for them, as no more is kept than
      // read.
      if (!kInPlace || kept + 16 <= at) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(kept), packed);
      } else {
        char chars[16];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(chars), packed);
        std::memcpy(kept, chars, place);
      }
      kept += place;
      if (at[0] == '\r' && end - at >= 4 && at[2] == '\n' && at[3] == '\0') {
        *kept = '\0';
        note(kept++);
        in = at + 4;
      } else {
        pair(at);
        in = at + 2;
      }
      continue;
    }
    const int control = _mm_movemask_epi8(_mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(a, zero), _mm_cmpeq_epi8(a, cr)), _mm_cmpeq_epi8(a, lf)));
    if (control == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(kept), a);
      kept += 16;
    } else {
      for (int i = 0; i < 16; i += 2) pair(in + i);
    }
    in += 16;
  }
#endif
  for (const bool lanes_fit = LittleEndian(); lanes_fit && end - in >= 8; in += 8) {
    uint64_t lanes = LoadEight(in);
    const bool characters = (lanes & 0xFF00FF00FF00FF00u) == 0;
    if (characters && NoLineControl(lanes)) {
      uint64_t chars = (lanes | lanes >> 8) & 0x0000FFFF0000FFFFu;
      chars = chars | chars >> 16;
      const uint32_t four = static_cast<uint32_t>(chars);
      std::memcpy(kept, &four, sizeof four);
      kept += 4;
    } else if (characters) {
      // Four characters, among them a line end: each kept but NUL and CR.
      for (int i = 0; i < 8; i += 2) {
        const char c = in[i];
        if (c == '\n') note(kept);
        *kept = c == '\n' ? '\0' : c;
        kept += c != '\0' && c != '\r';
      }
    } else {
      for (int i = 0; i < 8; i += 2) pair(in + i);
    }
  }
  for (; end - in >= 2; in += 2) pair(in);
  if (in < end) one(*in);
  return static_cast<size_t>(kept - to);
}

}  // namespace

size_t DropNulAndCr(const char* from, size_t size, char* to, LineEnds* line_ends) {
  return from == to ? DropNulAndCrTo<true>(from, size, to, line_ends)
                    : DropNulAndCrTo<false>(from, size, to, line_ends);
}

size_t DropNulAndCr(char* text, size_t size, LineEnds* line_ends) {
  return DropNulAndCrTo<true>(text, size, text, line_ends);
}

}  // namespace text
