#include "text/lines.h"

#include <emmintrin.h>

namespace text {

size_t DropNulAndCr(const char* from, size_t size, char* to, LineEnds* line_ends) {
  const char* in = from;
  const char* const end = from + size;
  char* kept = to;
  // The rule itself, one byte at a time.
  auto one = [&](char c) {
    if (c == '\0' || c == '\r') return;
    if (c == '\n') {
      line_ends->push_back(static_cast<size_t>(kept - to));
      c = '\0';
    }
    *kept++ = c;
  };
  // Sixteen bytes a step: 8-bit text without NUL, CR and LF is copied
  // whole, and eight UTF-16LE characters below U+0100 without CR and LF
  // (every other byte NUL) are packed to their eight bytes. Any other step
  // goes by the rule. What is stored never reaches beyond the bytes read,
  // so `to` may be `from`.
  const __m128i zero = _mm_setzero_si128();
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  for (; end - in >= 16; in += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const int nul = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero));
    const int line = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
    if ((nul | line) == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(kept), bytes);
      kept += 16;
    } else if (nul == 0xAAAA && line == 0) {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(kept), _mm_packus_epi16(bytes, zero));
      kept += 8;
    } else {
      for (int i = 0; i < 16; ++i) one(in[i]);
    }
  }
  for (; in < end; ++in) one(*in);
  return static_cast<size_t>(kept - to);
}

size_t DropNulAndCr(char* text, size_t size, LineEnds* line_ends) {
  return DropNulAndCr(text, size, text, line_ends);
}

}  // namespace text
