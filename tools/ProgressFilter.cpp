/*
 * Rewrites ffmpeg progress text as it streams through: the time field's H:MM:SS becomes whole
 * seconds, and the colon in a stream number becomes a dot. Feed appends each chunk to m_pending,
 * and Process scans it for the earlier of the two keywords. Plain text is copied straight out, and
 * the text after a keyword goes to ParseTime or ParseStream. When a field or keyword may still be
 * cut off by the chunk's end, that tail stays in m_pending for the next call. Finish runs the same
 * scan with atEnd set, so nothing is held back any more.
 */
#include "ProgressFilter.h"

#include <cstring>

namespace tools {
namespace {

const char kTime[] = "time=";
const char kStream[] = "Stream #";
// Lengths without the terminating NUL that sizeof counts.
const size_t kTimeLen = sizeof kTime - 1;
const size_t kStreamLen = sizeof kStream - 1;

// Done means the field was rewritten, NeedMore means the buffer ends inside what could still be a
// field, and No means it is not a field, so the keyword passes through unchanged.
enum class Match { Done, NeedMore, No };

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads up to `maxDigits` digits at pos; returns how many.
size_t Digits(const std::string& s, size_t pos, size_t maxDigits)
{
    size_t n = 0;
    while (pos + n < s.size() && n < maxDigits && IsDigit(s[pos + n]))
        ++n;
    return n;
}

// The value after "time=": [-]H+:MM:SS[.fraction]. The end of the digits
// must be seen (or the stream must have ended) before it is rewritten.
Match ParseTime(const std::string& s, size_t pos, bool atEnd, size_t* used, std::string* out)
{
    size_t p = pos;
    std::string sign;
    if (p == s.size())
        return atEnd ? Match::No : Match::NeedMore;
    if (s[p] == '-') {
        sign = "-";
        ++p;
    }
    // A run of 12 or more hour digits is left as it is rather than converted.
    const size_t h = Digits(s, p, 12);
    if (h == 0 || h == 12)
        return (p + h == s.size() && !atEnd && h < 12) ? Match::NeedMore : Match::No;
    const size_t hoursAt = p;
    p += h;
    // Two rounds read ':MM' and then ':SS', each needing exactly two digits.
    for (int field = 0; field < 2; ++field) {
        if (p == s.size())
            return atEnd ? Match::No : Match::NeedMore;
        if (s[p] != ':')
            return Match::No;
        ++p;
        const size_t d = Digits(s, p, 2);
        if (d < 2)
            return (p + d == s.size() && !atEnd) ? Match::NeedMore : Match::No;
        p += 2;
    }
    std::string fraction;
    // Until the byte after the seconds is seen, it cannot be known whether a fraction follows.
    if (p == s.size() && !atEnd)
        return Match::NeedMore;
    if (p < s.size() && s[p] == '.') {
        const size_t f = Digits(s, p + 1, 12);
        if (p + 1 + f == s.size() && !atEnd)
            return Match::NeedMore;
        fraction = s.substr(p, 1 + f);
        p += 1 + f;
    }
    // Example: '-01:02:03.5' gives 1*3600 + 2*60 + 3 = 3723, so the output is '-3723.5'; the
    // offsets h+1 and h+4 skip the first colon and ':MM:'.
    const long long hours = std::stoll(s.substr(hoursAt, h));
    const long long minutes = std::stoll(s.substr(hoursAt + h + 1, 2));
    const long long seconds = std::stoll(s.substr(hoursAt + h + 4, 2));
    *out = sign + std::to_string(hours * 3600 + minutes * 60 + seconds) + fraction;
    *used = p - pos;
    return Match::Done;
}

// After "Stream #": digits and the colon that becomes a dot.
Match ParseStream(const std::string& s, size_t pos, bool atEnd, size_t* used, std::string* out)
{
    const size_t d = Digits(s, pos, 6);
    if (pos + d == s.size())
        return (atEnd || d == 6) ? Match::No : Match::NeedMore;
    if (d == 0 || s[pos + d] != ':')
        return Match::No;
    *out = s.substr(pos, d) + ".";
    *used = d + 1;
    return Match::Done;
}

// Length of the longest end of s that begins one of the two keywords.
size_t PartialKeyword(const std::string& s)
{
    // Only proper prefixes matter, since a whole keyword is found by find; seven bytes is the
    // longest proper prefix of 'Stream #'. A buffer ending in 'Str' keeps 3.
    const size_t longest = kStreamLen - 1;
    for (size_t n = std::min(longest, s.size()); n > 0; --n) {
        const char* tail = s.data() + s.size() - n;
        if ((n < kTimeLen && std::memcmp(tail, kTime, n) == 0) ||
            (n < kStreamLen && std::memcmp(tail, kStream, n) == 0))
            return n;
    }
    return 0;
}

}  // namespace

std::string ProgressFilter::Feed(const char* data, size_t size)
{
    m_pending.append(data, size);
    return Process(false);
}

std::string ProgressFilter::Finish()
{
    return Process(true);
}

std::string ProgressFilter::Process(bool atEnd)
{
    std::string out;
    const std::string& s = m_pending;
    size_t pos = 0;
    while (true) {
        const size_t t = s.find(kTime, pos);
        const size_t st = s.find(kStream, pos);
        const size_t at = std::min(t, st);
        if (at == std::string::npos) {
            // At the end nothing is held back; otherwise a tail such as 'tim' is kept in case the
            // next chunk completes the keyword.
            const size_t keep = atEnd ? 0 : PartialKeyword(s.substr(pos));
            out.append(s, pos, s.size() - pos - keep);
            // s refers to m_pending, so the erase comes only after the text has been copied out.
            m_pending.erase(0, s.size() - keep);
            return out;
        }
        // When both keywords occur, the earlier one is handled first.
        const bool isTime = at == t;
        const size_t keyLen = isTime ? kTimeLen : kStreamLen;
        out.append(s, pos, at - pos);
        size_t used = 0;
        std::string value;
        const Match m = isTime ? ParseTime(s, at + keyLen, atEnd, &used, &value)
                               : ParseStream(s, at + keyLen, atEnd, &used, &value);
        if (m == Match::NeedMore) {
            // Hold back the field from its keyword on until it is complete.
            m_pending.erase(0, at);
            return out;
        }
        out.append(s, at, keyLen);
        if (m == Match::Done) {
            out += value;
            pos = at + keyLen + used;
        } else {
            // On No the keyword is emitted verbatim and the search resumes just after it, so the
            // same keyword is not found again.
            pos = at + keyLen;
        }
    }
}

}  // namespace tools
