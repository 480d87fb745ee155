#include "text/lines.h"

#include <emmintrin.h>

#include <cstring>
#include <string>

namespace text {

size_t DropNulAndCr(const char* from, size_t size, char* to, LineEnds* line_ends) {
  const char* in = from;
  const char* const end = from + size;
  char* kept = to;
  const bool in_place = from == to;
  // The rule itself, one byte at a time.
  auto one = [&](char c) {
    if (c == '\0' || c == '\r') return;
    if (c == '\n') {
      line_ends->push_back(static_cast<size_t>(kept - to));
      c = '\0';
    }
    *kept++ = c;
  };
  // Keeps the first `count` of the sixteen bytes `chars`. All sixteen are
  // stored where that overwrites no byte unread: always in a buffer of its
  // own, which has room as no more is kept than read.
  auto keep = [&](__m128i chars, size_t count, const char* unread) {
    if (!in_place || kept + 16 <= unread) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(kept), chars);
    } else {
      char bytes[16];
      _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), chars);
      std::memmove(kept, bytes, count);
    }
    kept += count;
  };
  // A step takes thirty-two bytes as sixteen UTF-16LE characters below
  // U+0100 where every other byte is NUL, otherwise sixteen bytes of 8-bit
  // text: the characters before the first NUL, CR or LF among them are
  // kept at once, and that one goes by the rule with every NUL, CR or LF
  // right after it (a UTF-16LE CR LF, the common line end, in one go); the
  // next step starts after them.
  const __m128i zero = _mm_setzero_si128();
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF00));
  auto stops = [&](__m128i chars) {
    const __m128i controls = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chars, zero), _mm_cmpeq_epi8(chars, cr)),
                                          _mm_cmpeq_epi8(chars, lf));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(controls));
    return mask ? static_cast<unsigned>(__builtin_ctz(mask)) : 16u;
  };
  auto control = [](char c) { return c == '\0' || c == '\r' || c == '\n'; };
  while (end - in >= 32) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(_mm_or_si128(a, b), high), zero)) == 0xFFFF) {
      const __m128i chars = _mm_packus_epi16(a, b);
      const unsigned at = stops(chars);
      keep(chars, at, in + 2 * at);
      in += 2 * at;
      if (at < 16 && end - in >= 4 && in[0] == '\r' && in[2] == '\n' && in[3] == '\0') {
        one('\n');
        in += 4;
        continue;
      }
      for (; at < 16 && end - in >= 2 && in[1] == '\0' && control(in[0]); in += 2) one(in[0]);
    } else {
      const unsigned at = stops(a);
      keep(a, at, in + at);
      for (in += at; at < 16 && in < end && control(*in); ++in) one(*in);
    }
  }
  while (in < end) one(*in++);
  return static_cast<size_t>(kept - to);
}

size_t FindWideCharacter(const char* text, size_t size) {
  const size_t pairs = size / 2 * 2;
  size_t at = 0;
  // Sixteen bytes at a time until one holds a high byte that is not NUL.
  const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF00));
  for (; pairs - at >= 16; at += 16) {
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(chars, high), _mm_setzero_si128())) != 0xFFFF) break;
  }
  for (; at < pairs; at += 2) {
    if (text[at + 1] != '\0') return at;
  }
  return size;
}

namespace {

// The CR at `at` is one that no LF follows (FindLoneCr).
bool IsLoneCr(const char* text, size_t size, size_t at, bool wide) {
  const size_t left = size - at;
  if (wide) {
    // A byte at an odd offset, or 0D with a high byte, is no U+000D.
    if (at % 2 != 0 || left < 2 || text[at + 1] != '\0') return false;
    return left != 2 && !(left >= 4 && text[at + 2] == '\n' && text[at + 3] == '\0');
  }
  if (left == 1 || text[at + 1] == '\n') return false;
  return !(left >= 3 && text[at + 1] == '\0' && text[at + 2] == '\n');
}

}  // namespace

size_t FindLoneCr(const char* text, size_t size, bool wide) {
  // The CRs of sixteen bytes from `at` that the next character does not
  // follow as LF, as a mask of bytes.
  const size_t step = wide ? 2 : 1;
  const __m128i cr = wide ? _mm_set1_epi16('\r') : _mm_set1_epi8('\r');
  const __m128i lf = wide ? _mm_set1_epi16('\n') : _mm_set1_epi8('\n');
  auto alone = [&](size_t at) {
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + step));
    const __m128i crs = wide ? _mm_cmpeq_epi16(chars, cr) : _mm_cmpeq_epi8(chars, cr);
    const __m128i lfs = wide ? _mm_cmpeq_epi16(next, lf) : _mm_cmpeq_epi8(next, lf);
    return _mm_andnot_si128(lfs, crs);
  };
  const unsigned starts = wide ? 0x5555 : 0xFFFF;  // the first byte of each character
  // Sixty-four bytes a step; only sixteen that hold such a CR are looked
  // at more closely, and each of those CRs alone.
  size_t at = 0;
  for (; size - at >= 64 + step; at += 64) {
    const __m128i any =
        _mm_or_si128(_mm_or_si128(alone(at), alone(at + 16)), _mm_or_si128(alone(at + 32), alone(at + 48)));
    if (_mm_movemask_epi8(any) == 0) continue;
    for (size_t block = at; block < at + 64; block += 16) {
      unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(alone(block))) & starts;
      for (; bits != 0; bits &= bits - 1) {
        const size_t found = block + static_cast<unsigned>(__builtin_ctz(bits));
        if (IsLoneCr(text, size, found, wide)) return found;
      }
    }
  }
  for (; at < size; ++at) {
    if (text[at] == '\r' && IsLoneCr(text, size, at, wide)) return at;
  }
  return size;
}

size_t DropNulAndCr(char* text, size_t size, LineEnds* line_ends) {
  return DropNulAndCr(text, size, text, line_ends);
}

Lines SplitLines(const char* data, size_t size) {
  std::string text(data, size);
  LineEnds ends;
  text.resize(DropNulAndCr(&text[0], text.size(), &ends));
  Lines lines;
  lines.lines.reserve(ends.size());
  size_t start = 0;
  for (size_t end : ends) {
    lines.lines.emplace_back(text, start, end - start);
    start = end + 1;
  }
  lines.rest.assign(text, start, std::string::npos);
  return lines;
}

bool ReadLine(FILE* in, std::string* line) {
  line->clear();
  for (int c; (c = getc(in)) != EOF;) {
    if (c == '\0' || c == '\r') continue;
    if (c == '\n') return true;
    *line += static_cast<char>(c);
  }
  return false;
}

}  // namespace text
