// Damaged GRIB messages fed to both decoders: truncated at every section
// boundary and at random points, lengths and counts that lie, images larger
// than the grid, complex-packing groups that do not add up. Each case must
// end in a clean failure or a value array of the announced size; the
// sanitizer build checks that nothing reads or writes out of bounds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/parse/EccodesOracle.h"
#include "tests/parse/GribFixtures.h"

#include "parse/grib1/Grib1Message.h"
#include "parse/grib2/Grib2SectionReader.h"

using namespace zarvo::parse;

namespace zarvo::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// --- Byte helpers -----------------------------------------------------------

uint64_t ReadUnsigned(const Bytes& b, size_t at, int octets) {
  // Octets are big-endian, so 00 01 2C reads as 300. The at() calls throw on a position past the
  // end instead of reading there.
  uint64_t v = 0;
  for (int i = 0; i < octets; ++i) v = (v << 8) | b.at(at + i);
  return v;
}

// Fills the field from its last octet backwards, as GRIB stores the high octet first. Bits that do
// not fit are dropped: 300 written into one octet leaves 44. Callers rely on this when a
// multiplied count outgrows its field.
void WriteUnsigned(Bytes& b, size_t at, int octets, uint64_t value) {
  for (int i = octets - 1; i >= 0; --i, value >>= 8) b.at(at + i) = static_cast<uint8_t>(value & 0xFF);
}

// A file that cannot be opened gives an empty vector, not an error.
Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// --- Message layout, read independently of the decoders ----------------------

struct Section {
  int number;     // GRIB2: section number; GRIB1: 0 IS, 1 PDS, 2 GDS, 3 BMS, 4 BDS, 5 end
  size_t start;   // within the message
  // Includes the section's own header, so start + length is where the next section begins.
  size_t length;
};

// Walks from section to section by the stored lengths, so it needs an undamaged message; call it
// before any edit. A message with several fields repeats sections, and each repetition gets its
// own entry.
std::vector<Section> Grib2Layout(const Bytes& m) {
  std::vector<Section> sections{{0, 0, 16}};
  size_t pos = 16;
  // The size test comes first so that memcmp has four octets to look at.
  while (pos + 4 <= m.size() && std::memcmp(&m[pos], "7777", 4) != 0) {
    const size_t length = ReadUnsigned(m, pos, 4);
    sections.push_back({m.at(pos + 4), pos, length});
    pos += length;
  }
  // The end marker stores neither length nor number, so both are supplied here.
  sections.push_back({8, pos, 4});
  return sections;
}

// Sections 2 and 3 are optional in GRIB1, and only the flag octet of section 1 tells whether they
// follow. Sections 1 and 4 are entered unconditionally, which lets Grib1Cases use them without a
// null check.
std::vector<Section> Grib1Layout(const Bytes& m) {
  std::vector<Section> sections{{0, 0, 8}};
  size_t pos = 8;
  const size_t pds = ReadUnsigned(m, pos, 3);
  sections.push_back({1, pos, pds});
  const uint8_t flag = m.at(pos + 7);
  pos += pds;
  if (flag & 0x80) {
    sections.push_back({2, pos, static_cast<size_t>(ReadUnsigned(m, pos, 3))});
    pos += sections.back().length;
  }
  if (flag & 0x40) {
    sections.push_back({3, pos, static_cast<size_t>(ReadUnsigned(m, pos, 3))});
    pos += sections.back().length;
  }
  // pos has been moved past whichever optional sections are present, so it now stands at the data
  // section.
  sections.push_back({4, pos, static_cast<size_t>(ReadUnsigned(m, pos, 3))});
  sections.push_back({5, pos + sections.back().length, 4});
  return sections;
}

// Gives the first match, so in a GRIB2 message of several fields the edits hit the first field.
// The pointer goes into the caller's vector and is valid only while that is alive and unchanged.
const Section* Find(const std::vector<Section>& sections, int number) {
  for (const auto& s : sections) {
    if (s.number == number) return &s;
  }
  return nullptr;
}

// Removes `count` octets from the end of a section and fixes the section and
// total lengths: a consistent message whose section is too short for what it
// announces.
Bytes ShrinkSection(const Bytes& m, const Section& s, size_t count, int edition) {
  // count must not exceed the section length. With a section of 105 octets and a count of 5,
  // offsets 100 to 104 go, the section length becomes 100 and the total falls by 5. Later sections
  // need no edit, as the format stores lengths and not positions.
  Bytes out(m);
  out.erase(out.begin() + static_cast<std::ptrdiff_t>(s.start + s.length - count),
            out.begin() + static_cast<std::ptrdiff_t>(s.start + s.length));
  if (edition == 2) {
    WriteUnsigned(out, s.start, 4, s.length - count);
    WriteUnsigned(out, 8, 8, out.size());
  } else {
    WriteUnsigned(out, s.start, 3, s.length - count);
    WriteUnsigned(out, 4, 3, out.size());
  }
  return out;
}

// --- Cases ------------------------------------------------------------------

struct Case {
  // Goes into the label of a failed check, so it should tell what was damaged.
  std::string name;
  Bytes bytes;
  bool mustFail;  // false: a clean failure or values of the announced size
};

// A section of 100 octets at 16 is cut at 16, 17, 20, 66 and 115: before it, inside its length
// field, after that field, in the middle and one octet before its end.
void AddTruncations(const Bytes& m, const std::vector<Section>& layout, std::mt19937& random, std::vector<Case>& cases) {
  std::vector<size_t> cuts;
  for (const auto& s : layout) {
    for (size_t cut : {s.start, s.start + 1, s.start + 4, s.start + s.length / 2, s.start + s.length - 1}) {
      // A cut at 0 would leave nothing, and one at the full size would leave the message whole.
      if (cut > 0 && cut < m.size()) cuts.push_back(cut);
    }
  }
  std::uniform_int_distribution<size_t> anywhere(1, m.size() - 1);
  for (int i = 0; i < 12; ++i) cuts.push_back(anywhere(random));
  // unique() drops only neighbouring duplicates, so the cuts have to be sorted first.
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  for (size_t cut : cuts) {
    // Even the longest prefix lacks part of the closing "7777", so success is wrong for each of
    // these.
    cases.push_back({"truncated at " + std::to_string(cut), Bytes(m.begin(), m.begin() + static_cast<std::ptrdiff_t>(cut)),
                     true});
  }
}

void AddRandomDamage(const Bytes& m, std::mt19937& random, std::vector<Case>& cases) {
  // Both bounds are inclusive: in a message of 100 octets the positions run from 4 to 95.
  std::uniform_int_distribution<size_t> where(4, m.size() - 5);  // keep "GRIB" and "7777"
  std::uniform_int_distribution<int> byte(0, 255);
  for (int i = 0; i < 24; ++i) {
    Bytes out(m);
    // Cycles through one to four overwritten octets, six cases of each.
    const int flips = 1 + i % 4;
    for (int k = 0; k < flips; ++k) out[where(random)] = static_cast<uint8_t>(byte(random));
    // Damage may hit packed values, or write the octet that was already there, so a successful
    // decode is acceptable.
    cases.push_back({"random damage " + std::to_string(i), std::move(out), false});
  }
}

// Overwrites `octets` octets at `at` (relative to the section start) with each value.
void AddFieldEdits(const Bytes& m, const Section& s, size_t at, int octets, std::initializer_list<uint64_t> values,
                   const std::string& field, bool mustFail, std::vector<Case>& cases) {
  // Skips a field that the section is too short to hold, as the edit would land in the next
  // section.
  if (s.start + at + octets > m.size() || at + octets > s.length) return;
  for (uint64_t value : values) {
    Bytes out(m);
    WriteUnsigned(out, s.start + at, octets, value);
    // A value equal to the stored one damages nothing, and such a case would wrongly be expected
    // to fail when mustFail is set.
    if (out == m) continue;
    cases.push_back({field + " = " + std::to_string(value), std::move(out), mustFail});
  }
}

// Shifting a 64-bit value by 64 is undefined, so eight octets are handled apart. Max(3) is
// 16777215.
uint64_t Max(int octets) { return octets >= 8 ? ~0ull : (1ull << (8 * octets)) - 1; }

// The random cases are drawn from the caller's generator, so changing how many are drawn changes
// the damage in later messages of the same file too.
std::vector<Case> Grib2Cases(const Bytes& m, std::mt19937& random) {
  std::vector<Case> cases;
  const auto layout = Grib2Layout(m);
  AddTruncations(m, layout, random, cases);
  AddRandomDamage(m, random, cases);

  const uint64_t total = m.size();
  AddFieldEdits(m, layout[0], 8, 8, {0, 16, total - 1, total + 1, total * 4, Max(4)}, "total length", false, cases);
  for (const auto& s : layout) {
    // Section 0 and the end marker have no length field of this form.
    if (s.number < 1 || s.number > 7) continue;
    const std::string what = "section " + std::to_string(s.number) + " length";
    // A section header takes 5 octets, length and number, so 5 claims an empty section and 4 one
    // shorter than its own header.
    AddFieldEdits(m, s, 0, 4, {0, 1, 4, 5, s.length - 1, s.length + 1, total, Max(4)}, what, false, cases);
  }

  const Section* s3 = Find(layout, 3);
  const Section* s5 = Find(layout, 5);
  const Section* s6 = Find(layout, 6);
  const Section* s7 = Find(layout, 7);
  // The edits below need all four sections; without them the cases gathered so far still run.
  if (!s3 || !s5 || !s6 || !s7) return cases;
  const uint64_t points = ReadUnsigned(m, s3->start + 6, 4);
  const uint64_t packedCount = ReadUnsigned(m, s5->start + 5, 4);
  const int templateNumber = static_cast<int>(ReadUnsigned(m, s5->start + 9, 2));
  // Template 4 has no bit width at this offset, which is why the uses below also test the template
  // number.
  const uint8_t bits = m.at(s5->start + 19);
  // Indicator 0 means that the bitmap itself follows in this section.
  const bool bitmap = m.at(s6->start + 5) == 0;

  AddFieldEdits(m, *s3, 6, 4, {0, 1, points - 1, points + 1, points * 64, Max(4)}, "number of data points", false, cases);
  AddFieldEdits(m, *s3, 30, 4, {0, 1, Max(4)}, "Ni", false, cases);
  AddFieldEdits(m, *s3, 34, 4, {0, 1, Max(4)}, "Nj", false, cases);
  AddFieldEdits(m, *s5, 5, 4, {0, packedCount + 1, points * 64, Max(4)}, "number of packed values", false, cases);
  AddFieldEdits(m, *s6, 5, 1, {0, 1, 100, 254, 255}, "bitmap indicator", false, cases);

  if (templateNumber != 4 && templateNumber != 200) {
    // 31, 32 and 33 lie around the width of a 32-bit word, and 64 and 255 well beyond it.
    AddFieldEdits(m, *s5, 19, 1, {0, 1, 25, 26, 31, 32, 33, 64, 255}, "bits per value", false, cases);
  }
  if (templateNumber == 2 || templateNumber == 3) {
    const uint64_t groups = ReadUnsigned(m, s5->start + 31, 4);
    const uint64_t lastLength = ReadUnsigned(m, s5->start + 42, 4);
    AddFieldEdits(m, *s5, 31, 4, {groups + 1, groups * 1000, Max(4)}, "number of groups", false, cases);
    AddFieldEdits(m, *s5, 35, 1, {200, 255}, "reference for group widths", false, cases);
    AddFieldEdits(m, *s5, 36, 1, {0, 31, 32, 255}, "bits for group widths", false, cases);
    // With the point count as reference, each single group claims at least the whole grid.
    AddFieldEdits(m, *s5, 37, 4, {points, Max(4)}, "reference for group lengths", false, cases);
    AddFieldEdits(m, *s5, 41, 1, {0, 255}, "length increment", false, cases);
    // The group lengths no longer add up to the number of packed values.
    if (groups > 0) {
      // If the groups before the last hold 993 of 1000 values, the last one must hold 7; writing 8
      // makes the sum 1001, which the decoder has to notice.
      AddFieldEdits(m, *s5, 42, 4, {lastLength + 1, lastLength + 1000, Max(4)}, "true length of last group", true, cases);
    }
    AddFieldEdits(m, *s5, 46, 1, {31, 32, 255}, "bits for scaled group lengths", false, cases);
    // Template 3 is template 2 with two more octets, at 47 and 48, so these edits apply to it
    // alone.
    if (templateNumber == 3) {
      AddFieldEdits(m, *s5, 47, 1, {0, 3, 255}, "order of spatial differencing", false, cases);
      AddFieldEdits(m, *s5, 48, 1, {0, 5, 255}, "octets of extra descriptors", false, cases);
    }
  }
  if (templateNumber == 200) {
    AddFieldEdits(m, *s5, 11, 1, {0, 1, 16, 32, 255}, "run-length bits", false, cases);
    AddFieldEdits(m, *s5, 12, 2, {0, 1000, Max(2)}, "largest level index", false, cases);
    AddFieldEdits(m, *s5, 14, 2, {0, 1000, Max(2)}, "number of levels", false, cases);
  }
  // A picture larger than the grid: the grid shrinks under the same image.
  if ((templateNumber == 40 || templateNumber == 40000 || templateNumber == 41) && bits > 0 && !bitmap) {
    // Both counts get the same smaller value, so sections 3 and 5 still agree and only the image
    // contradicts them. With a bitmap the two counts may differ anyway, hence the condition above.
    for (uint64_t smaller : {points / 2, points - 1, uint64_t{1}}) {
      Bytes out(m);
      WriteUnsigned(out, s3->start + 6, 4, smaller);
      WriteUnsigned(out, s5->start + 5, 4, smaller);
      cases.push_back({"image larger than the grid of " + std::to_string(smaller) + " points", std::move(out), true});
    }
  }
  // Data sections shorter than what they announce, the message consistent otherwise.
  const bool packsEveryValue = templateNumber == 0 || templateNumber == 2 || templateNumber == 3 ||
                               templateNumber == 4 || templateNumber == 61;
  if (s7->length > 6 && (bits > 0 || templateNumber == 4)) {
    // A section of 105 octets loses 1, 4, 52 or 100, the last leaving just the 5-octet header.
    // Where each value has its place in the packed data a missing octet must be noticed; for the
    // other templates either outcome is accepted.
    for (size_t cut : {size_t{1}, size_t{4}, s7->length / 2, s7->length - 5}) {
      cases.push_back({"section 7 short by " + std::to_string(cut), ShrinkSection(m, *s7, cut, 2), packsEveryValue});
    }
  }
  if (bitmap && s6->length > 7) {
    // The header takes 6 octets, so the second cut removes the whole bitmap while the indicator
    // still announces it.
    for (size_t cut : {size_t{1}, s6->length - 6}) {
      cases.push_back({"bitmap short by " + std::to_string(cut), ShrinkSection(m, *s6, cut, 2), true});
    }
  }
  return cases;
}

// Follows the same plan as Grib2Cases, with the 3-octet lengths and the field offsets of GRIB1.
std::vector<Case> Grib1Cases(const Bytes& m, std::mt19937& random) {
  std::vector<Case> cases;
  const auto layout = Grib1Layout(m);
  AddTruncations(m, layout, random, cases);
  AddRandomDamage(m, random, cases);

  const uint64_t total = m.size();
  AddFieldEdits(m, layout[0], 4, 3, {0, 4, 40, total - 1, total + 1, Max(3)}, "total length", false, cases);
  for (const auto& s : layout) {
    if (s.number < 1 || s.number > 4) continue;
    const std::string what = "section " + std::to_string(s.number) + " length";
    AddFieldEdits(m, s, 0, 3, {0, 1, 6, s.length - 1, s.length + 1, total, Max(3)}, what, false, cases);
  }
  const Section* pds = Find(layout, 1);
  // Claims optional sections that are absent or hides ones that are present, so the decoder takes
  // one section for another.
  AddFieldEdits(m, *pds, 7, 1, {0x00, 0x40, 0x80, 0xC0}, "section flags", false, cases);
  if (const Section* gds = Find(layout, 2)) {
    AddFieldEdits(m, *gds, 5, 1, {2, 99, 254}, "data representation type", false, cases);
    AddFieldEdits(m, *gds, 6, 2, {0, 1, Max(2)}, "Ni", false, cases);
    AddFieldEdits(m, *gds, 8, 2, {0, 1, Max(2)}, "Nj", false, cases);
  }
  if (const Section* bms = Find(layout, 3)) {
    AddFieldEdits(m, *bms, 3, 1, {7, 255}, "bitmap unused bits", false, cases);
    AddFieldEdits(m, *bms, 4, 2, {1}, "predefined bitmap", false, cases);
    if (bms->length > 7) {
      cases.push_back({"bitmap short by 1", ShrinkSection(m, *bms, 1, 1), true});
    }
  }
  const Section* bds = Find(layout, 4);
  const uint8_t bits = m.at(bds->start + 10);
  // The high four bits are flags and the low four count unused bits at the end, so 0x0F claims 15
  // of them.
  AddFieldEdits(m, *bds, 3, 1, {0x0F, 0x40, 0x80, 0xF0}, "data flag and unused bits", false, cases);
  AddFieldEdits(m, *bds, 10, 1, {1, 31, 32, 33, 64, 255}, "bits per value", false, cases);
  if (bits > 0 && bds->length > 12) {
    for (size_t cut : {size_t{1}, size_t{4}, bds->length / 2}) {
      // The header takes 11 octets, and this keeps at least one data octet: with a length of 14
      // only the cut of 1 is used.
      if (cut < bds->length - 11) cases.push_back({"data short by " + std::to_string(cut), ShrinkSection(m, *bds, cut, 1), true});
    }
  }
  return cases;
}

// --- Running the decoders ---------------------------------------------------

// Reading every value makes the sanitizer check that the array really holds
// as many as announced.
float Touch(const float* values, size_t count) {
  float sum = 0.0f;
  // The factor keeps the sum finite, as even 3e38 adds only 3e8.
  for (size_t i = 0; i < count; ++i) sum += values[i] == kMissingValue ? 0.0f : values[i] * 1e-30f;
  return sum;
}

// The stream reads the vector's memory in place, so the vector must outlive the File and must not
// be resized meanwhile. The decode functions take their bytes by value and open the stream on that
// copy.
File OpenMemory(Bytes& bytes) {
  // A file of the message alone; fmemopen refuses a zero size.
  if (bytes.empty()) bytes.push_back(0);
  return File(fmemopen(bytes.data(), bytes.size(), "rb"));
}

// Returns whether the decode succeeded; checks the values on success.
bool DecodeGrib1(Bytes bytes, const std::string& label) {
  File file = OpenMemory(bytes);
  std::vector<int64_t> offsets;
  std::string error;
  // The scan is run for its own sake; the decode below starts at offset 0 whatever it finds.
  parse::FindGrib1Messages(file.get(), offsets, error);
  parse::Grib1Message message;
  const bool ok = parse::DecodeGrib1MessageAt(file.get(), 0, kMissingValue, message, error);
  if (ok) {
    EXPECT_FALSE(message.values.empty()) << label << ": decoded without values";
    EXPECT_EQ(message.values.size(), static_cast<size_t>(message.bds.ulGrid_size)) << label;
    Touch(message.values.data(), message.values.size());
  } else {
    EXPECT_FALSE(error.empty()) << label << ": failure without a message";
  }
  return ok;
}

// 16777216 points, or 64 MiB of floats; a damaged count of Max(4) would otherwise ask for about 16
// GiB.
constexpr uint64_t kMaxDataPoints = uint64_t{1} << 24;

bool DecodeGrib2(Bytes bytes, const std::string& label) {
  File file = OpenMemory(bytes);
  Grib2SectionReader reader;
  // A constant field needs no data octets, so a damaged point count alone
  // would have the reader fill gigabytes; real callers bound it the same way.
  reader.SetMaxDataPoints(kMaxDataPoints);
  int64_t length = 0;
  reader.Read(file.get(), 0, length, true);
  if (!reader.Ok()) {
    EXPECT_FALSE(reader.Error().empty()) << label << ": failure without a message";
    // A failed read must not leave a partly filled array for the caller to pick up.
    EXPECT_EQ(reader.GetRecord()->values, nullptr) << label << ": values left after a failure";
    return false;
  }
  const Grib2Record* record = reader.GetRecord();
  EXPECT_NE(record->values, nullptr) << label << ": decoded without values";
  // EXPECT_NE reports a null array but goes on, so the pointer is tested again.
  if (record->values) Touch(record->values, static_cast<size_t>(record->numberOfDataPoints));
  Grib2SectionReader headOnly;
  // Repeats the read without the values; its result is not checked, so only a crash or a sanitizer
  // report counts.
  headOnly.Read(file.get(), 0, length, false);
  return true;
}

struct Message {
  long edition;
  Bytes bytes;
};

// ecCodes supplies offset and length, so finding the messages does not depend on the decoders
// under test. Each copy begins at its own octet 0, which is where both decoders are told to start.
std::vector<Message> MessagesOf(const std::string& path) {
  const Bytes file = ReadFile(path);
  std::vector<Message> messages;
  for (const auto& m : ReadWithEccodes(path)) {
    const auto begin = file.begin() + static_cast<std::ptrdiff_t>(m.offset);
    messages.push_back({m.edition, Bytes(begin, begin + static_cast<std::ptrdiff_t>(m.length))});
  }
  return messages;
}

class GribMalformed : public testing::TestWithParam<std::string> {};

TEST_P(GribMalformed, DamagedMessagesFailCleanly) {
  const auto messages = MessagesOf(GetParam());
  // The seed depends on the file name alone, not its folder or the test order, so with the same
  // standard library a failure comes back on the next run. One generator serves all messages of
  // the file.
  std::mt19937 random(20240115u + static_cast<unsigned>(std::hash<std::string>()(fs::path(GetParam()).filename().string()) & 0xFFFF));
  for (size_t index = 0; index < messages.size(); ++index) {
    const Message& message = messages[index];
    const auto cases = message.edition == 2 ? Grib2Cases(message.bytes, random) : Grib1Cases(message.bytes, random);
    for (const Case& c : cases) {
      const std::string label = fs::path(GetParam()).filename().string() + " message " + std::to_string(index) + ", " + c.name;
      // Holds the result of the decoder that matches the edition; the other decoder also gets each
      // case and has to refuse it.
      bool ok = false;
      if (message.edition == 1) {
        ok = DecodeGrib1(c.bytes, label);
      } else {
        // A damaged GRIB2 message is never a GRIB1 one.
        EXPECT_FALSE(DecodeGrib1(c.bytes, label)) << label << " (GRIB1 decoder)";
      }
      if (message.edition == 2) {
        ok = DecodeGrib2(c.bytes, label);
      } else {
        EXPECT_FALSE(DecodeGrib2(c.bytes, label)) << label << " (GRIB2 decoder)";
      }
      // Cases without mustFail were already checked inside the decode functions, for an error text
      // or for their values.
      if (c.mustFail) {
        EXPECT_FALSE(ok) << label << ": decoded although damaged";
      }
    }
  }
}

// The files are listed when the tests are registered, and a missing grib1 or grib2 folder makes
// that throw. GoogleTest needs distinct test names, so two files in one folder must not differ
// only in punctuation: a-b.grb and a_b.grb would collide.
INSTANTIATE_TEST_SUITE_P(Fixtures, GribMalformed, testing::ValuesIn(GribFixtureFiles(ZARVO_GRIB_FIXTURES)),
                         GribFixtureTestName);

}  // namespace
}  // namespace zarvo::test
