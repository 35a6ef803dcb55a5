// The text operations on arbitrary texts, positions and counts.
#include <cstring>

#include "fuzz_input.h"
#include "text/text_ops.h"

using namespace fuzzinput;

namespace {

// An empty part is found at position 0 of any text, so an empty middle always counts as contained.
bool Contains(const Text& whole, const Text& part) { return whole.find(part) != Text::npos; }

// Sizes of texts made anew are kept small: a huge length is the caller's request, not a fault.
int TakeSize(FuzzedDataProvider& in) { return in.ConsumeIntegralInRange<int>(-5, 4096); }

}  // namespace

// A number from 0 to 17 picks the case, and 14 to 17 all reach the chained default. The texts a
// and b and the numbers n and m are taken first, so every case sees them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const Text a = TakeText(in);
    const Text b = TakeText(in, 16);
    const int n = TakeNumber(in);
    const int m = TakeNumber(in);
    const int length = TextLength(a);

    switch (in.ConsumeIntegralInRange<int>(0, 17)) {
        case 0: {
            const Text left = TextLeft(a, n), right = TextRight(a, n), middle = TextMiddle(a, n, m);
            // Whatever n is, negative or past the end, left must be a prefix of a and right a
            // suffix; the size test comes first so a.size() - right.size() cannot wrap.
            FUZZ_CHECK(a.compare(0, left.size(), left) == 0);
            FUZZ_CHECK(right.size() <= a.size() && a.compare(a.size() - right.size(), right.size(), right) == 0);
            FUZZ_CHECK(Contains(a, middle));
            break;
        }
        case 1: {
            // Start and folding are each present or absent, one bool of the input deciding each.
            const std::optional<int> start = Maybe<int>(in, TakeNumber);
            const std::optional<int> fold = Maybe<int>(in, TakeNumber);
            const int at = FindText(a, b, start, fold);
            FUZZ_CHECK(at == -1 || (at >= 1 && at <= length));
            const int back = FindTextFromEnd(a, b, start, fold);
            FUZZ_CHECK(back == -1 || (back >= 1 && back <= length));
            // Positions are 1-based, so at 3 means b starts at a[2]; the byte check is made only
            // without folding and with a non-empty b.
            if (!fold && !b.empty() && at != -1) FUZZ_CHECK(a.compare(at - 1, b.size(), b) == 0);
            break;
        }
        case 2: {
            const Text lower = ToLowerCase(a), trimmed = TrimBothEnds(a), packed = RemoveAllSpaces(a);
            // Lowering keeps the byte count; trimming and removing spaces may only shrink the
            // text.
            FUZZ_CHECK(lower.size() == a.size());
            FUZZ_CHECK(trimmed.size() <= a.size() && packed.size() <= a.size());
            break;
        }
        case 3: {
            const Text c = TakeText(in, 16);
            // The replacement may be absent, independently of the three optional values after it.
            const std::optional<Text> replacement = in.ConsumeBool() ? std::optional<Text>(c) : std::nullopt;
            ReplaceText(a, b, replacement, Maybe<int>(in, TakeNumber), Maybe<int>(in, TakeNumber),
                        Maybe<bool>(in, [](FuzzedDataProvider& p) { return p.ConsumeBool(); }));
            break;
        }
        case 4: {
            const std::optional<Text> delimiter = in.ConsumeBool() ? std::optional<Text>(b) : std::nullopt;
            const TextList list = SplitText(a, delimiter, Maybe<int>(in, TakeNumber));
            // Each split item is at most as long as the whole text, with or without a delimiter.
            for (const Text& item : list.items) FUZZ_CHECK(item.size() <= a.size());
            const int count = ListCount(list);
            ListItem(list, n);
            // Items are removed from a copy, so count still holds the list's own count for the
            // check.
            TextList rest = list;
            RemoveFirstItems(rest, n);
            FUZZ_CHECK(ListCount(rest) <= count);
            AppendItem(rest, b);
            break;
        }
        case 5:
            ToInt(a);
            break;
        case 6:
            ToInt(in.ConsumeFloatingPoint<double>());
            break;
        case 7:
            // Text to int and back must give the same text, e.g. -7 gives "-7", then -7, then
            // "-7".
            FUZZ_CHECK(ToText(ToInt(ToText(static_cast<std::int32_t>(n)))) == ToText(static_cast<std::int32_t>(n)));
            break;
        case 8: {
            const ByteBuffer bytes = TakeBytes(in);
            const Text t = ToText(bytes);
            // Text from arbitrary bytes must hold no NUL, and a text turned to bytes and back must
            // be unchanged.
            FUZZ_CHECK(std::memchr(t.data(), 0, t.size()) == nullptr);
            FUZZ_CHECK(ToText(ToBytes(a)) == a);
            ToBytes(static_cast<std::int32_t>(n));
            BytesLeft(bytes, n);
            BytesLength(bytes);
            BytesEqual(bytes, ToBytes(a));
            break;
        }
        case 9:
            // TakeSize ranges from -5 to 4096, so negative sizes are asked for too; the blank made
            // must still report a length of 0 or more.
            FUZZ_CHECK(TextLength(BlankText(TakeSize(in))) >= 0);
            FUZZ_CHECK(BytesLength(BlankBytes(TakeSize(in))) >= 0);
            break;
        case 10:
            CharFromCode(n);
            break;
        case 11:
            // A text equals itself, and joining two texts gives exactly their summed sizes.
            FUZZ_CHECK(CompareText(a, a) == 0);
            CompareText(a, b);
            FUZZ_CHECK(ConcatText(a, b).size() == a.size() + b.size());
            break;
        case 12:
            // Only returning is tested here, with shift counts that may be negative or huge.
            BitOr(n, m, Maybe<std::int32_t>(in, TakeNumber));
            ShiftLeft(n, m);
            break;
        case 13: {
            // The seed and both bounds may each be absent.
            SeedRandom(Maybe<std::int32_t>(in, TakeNumber));
            const std::optional<std::int32_t> low = Maybe<std::int32_t>(in, TakeNumber);
            const std::optional<std::int32_t> high = Maybe<std::int32_t>(in, TakeNumber);
            RandomInRange(low, high);
            break;
        }
        default: {
            // A chain of operations on one text, as the program's handlers chain them.
            Text t = a;
            // The chain runs until the input is used up; t is cut to 4096 bytes after each step,
            // so repeated replaces or joins cannot grow it without bound.
            while (in.remaining_bytes() > 0) {
                switch (in.ConsumeIntegralInRange<int>(0, 4)) {
                    case 0: t = TextMiddle(t, TakeNumber(in), TakeNumber(in)); break;
                    case 1: t = ReplaceText(t, TakeText(in, 8), TakeText(in, 8)); break;
                    case 2: t = ListItem(SplitText(t, TakeText(in, 4)), TakeNumber(in)); break;
                    case 3: t = TrimBothEnds(ConcatText(t, TakeText(in, 8))); break;
                    // FindText's result goes straight to TextRight as its count, so a -1 is passed
                    // on too.
                    default: t = TextRight(t, FindText(t, TakeText(in, 4), TakeNumber(in), 1)); break;
                }
                if (t.size() > 4096) t.resize(4096);
            }
            break;
        }
    }
    return 0;
}
