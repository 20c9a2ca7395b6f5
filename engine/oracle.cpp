#include "engine/oracle.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/names.h"

GregorianDate CurrentDate = {1, 1, 1995};

namespace {
Day ProgramDay = {};
}  // namespace

const Day& CurrentDay() { return ProgramDay; }
MayanDate& CurrentMayan = ProgramDay.record;
char (&OracleText)[OracleTextSize] = ProgramDay.text.bytes;
uint16_t& OracleWriteIndex = ProgramDay.text.size;

namespace {
constexpr int kFreeDayMoon = 13;

// Appends line and its NUL to text at index; a line that does not fit is cut
// so that text always ends in a NUL. Returns the new index.
std::size_t AppendLine(char* text, std::size_t size, std::size_t index, const char* line) {
  std::size_t room = size - std::min(index, size);
  if (room == 0) return index;
  std::size_t n = std::strlen(line);
  if (n > room - 1) n = room - 1;
  std::memcpy(text + index, line, n);
  text[index + n] = '\0';
  return index + n + 1;
}

// A name as the composer copies it: its bytes at the start of a slot of
// kSlot bytes (the rest NUL) and its length. A name is one copy of a whole
// slot, whatever its length, and the composer moves on by the length.
constexpr std::size_t kSlot = 32;
struct Piece {
  char bytes[kSlot];
  uint8_t size;  // [0, kSlot - 1]
};
template <std::size_t N>
struct Pieces {
  Piece of[N];
};

// The slots of a name table, laid out when the engine is compiled; a name
// of kSlot bytes or more stops the compile.
template <std::size_t N>
constexpr Pieces<N> PiecesOf(const char* const (&names)[N]) {
  Pieces<N> pieces{};
  for (std::size_t i = 0; i < N; ++i) {
    std::size_t n = 0;
    for (; names[i][n] != '\0'; ++n) {
      if (n + 1 >= kSlot) throw "a name does not fit its slot";
      pieces.of[i].bytes[n] = names[i][n];
    }
    pieces.of[i].size = uint8_t(n);
  }
  return pieces;
}

template <std::size_t N>
constexpr std::size_t LongestOf(const Pieces<N>& pieces) {
  std::size_t longest = 0;
  for (const Piece& p : pieces.of) longest = std::max<std::size_t>(longest, p.size);
  return longest;
}

constexpr Pieces<20> kSealNames = PiecesOf(SealNames);
constexpr Pieces<14> kToneNames = PiecesOf(ToneNames);
constexpr Pieces<5> kColorNames = PiecesOf(ColorNames);
constexpr Pieces<13> kToneVerbs = PiecesOf(ToneVerbs);
constexpr Pieces<20> kSealVerbs = PiecesOf(SealVerbs);
constexpr Pieces<13> kToneActions = PiecesOf(ToneActions);
constexpr Pieces<20> kSealEssences = PiecesOf(SealEssences);
constexpr Pieces<20> kSealCells = PiecesOf(SealCells);
constexpr Pieces<20> kSealPowers = PiecesOf(SealPowers);
constexpr Pieces<13> kToneNamesLower = PiecesOf(ToneNamesLower);
constexpr Pieces<13> kTonePowers = PiecesOf(TonePowers);
constexpr Pieces<12> kMonthNames = PiecesOf(MonthNames);
constexpr Pieces<7> kWeekdayNames = PiecesOf(WeekdayNames);

constexpr std::size_t kNumber = 11;  // the longest int as %d writes it, "-2147483648"
constexpr char kOwnGuide[] = "Estoy guiado por mi propio poder al doble.";
constexpr char kPortal[] = "Soy un Portal de Activacion Galactico.";

// The longest text ComposeLines can write, NULs counted: each line's
// longest form.
constexpr std::size_t kLongestText =
    (LongestOf(kSealNames) + 1 + LongestOf(kToneNames) + 1 + LongestOf(kColorNames) + 1) +
    (7 + 1) +                                                          // "______\n"
    (3 + LongestOf(kToneVerbs) + 6 + LongestOf(kSealVerbs) + 1 + 1) +  // "Yo %s para %s,"
    (LongestOf(kToneActions) + 1 + LongestOf(kSealEssences) + 1 + 1) +
    (6 + LongestOf(kSealCells) + 1 + LongestOf(kSealPowers) + 1) +
    (12 + LongestOf(kToneNamesLower) + 1 + LongestOf(kTonePowers) + 1 + 1) +
    std::max(sizeof kOwnGuide, 26 + LongestOf(kSealPowers) + 1 + 1) + sizeof kPortal +
    (kNumber + 1 + LongestOf(kMonthNames) + 1 + kNumber + 1) +
    (kNumber + 1 + LongestOf(kToneNames) + 1) +
    (LongestOf(kWeekdayNames) + 2 + kNumber + 1 + LongestOf(kToneNames) + 1);
// Room ComposeLines needs: the longest text and one slot past its end.
constexpr std::size_t kComposeRoom = kLongestText + kSlot;
static_assert(kComposeRoom <= OracleTextSize);

// Writes lines into a buffer with room for them and one slot more, so that
// a name is copied as its whole slot and a fixed phrase as its known bytes.
class LineWriter {
 public:
  explicit LineWriter(char* text) : at_(text) {}
  void Put(const Piece& piece) {
    std::memcpy(at_, piece.bytes, kSlot);
    at_ += piece.size;
  }
  template <std::size_t N>
  void Put(const char (&phrase)[N]) {  // a literal, without its NUL
    std::memcpy(at_, phrase, N - 1);
    at_ += N - 1;
  }
  // value in decimal, as %d writes it.
  void PutNumber(int value) {
    unsigned magnitude = unsigned(value);
    if (value < 0) {
      *at_++ = '-';
      magnitude = 0u - magnitude;
    }
    char digits[10];
    int n = 0;
    do {
      digits[n++] = char('0' + magnitude % 10);
    } while ((magnitude /= 10) != 0);
    while (n > 0) *at_++ = digits[--n];
  }
  void EndLine() { *at_++ = '\0'; }
  char* at() const { return at_; }

 private:
  char* at_;
};

// The eleven lines of the day into text, which has kComposeRoom bytes (the
// bytes after the last NUL are left as the slots leave them). Returns the
// bytes of the lines, NULs counted.
std::size_t ComposeLines(const MayanDate& r, const GregorianDate& date, char* text) {
  LineWriter w(text);
  // 0: "%s %s %s" of the seal, tone and colour names.
  w.Put(kSealNames.of[r.seal]);
  w.Put(" ");
  w.Put(kToneNames.of[r.tone]);
  w.Put(" ");
  w.Put(kColorNames.of[r.color]);
  w.EndLine();
  // 1: six underscores and a line feed.
  w.Put("______\n");
  w.EndLine();
  // 2 to 6: "Yo %s para %s,", "%s %s.", "Sello %s %s", "Con el tono %s %s."
  // and the guide.
  w.Put("Yo ");
  w.Put(kToneVerbs.of[r.tone]);
  w.Put(" para ");
  w.Put(kSealVerbs.of[r.seal]);
  w.Put(",");
  w.EndLine();
  w.Put(kToneActions.of[r.tone]);
  w.Put(" ");
  w.Put(kSealEssences.of[r.seal]);
  w.Put(".");
  w.EndLine();
  w.Put("Sello ");
  w.Put(kSealCells.of[r.seal]);
  w.Put(" ");
  w.Put(kSealPowers.of[r.seal]);
  w.EndLine();
  w.Put("Con el tono ");
  w.Put(kToneNamesLower.of[r.tone]);
  w.Put(" ");
  w.Put(kTonePowers.of[r.tone]);
  w.Put(".");
  w.EndLine();
  if (r.guide == r.seal) {
    w.Put(kOwnGuide);
  } else {
    w.Put("Estoy guiado por el poder ");
    w.Put(kSealPowers.of[r.guide]);
    w.Put(".");
  }
  w.EndLine();
  // 7: the portal line, empty on other days.
  if (r.portal == 1) w.Put(kPortal);
  w.EndLine();
  // 8: "%d %s %d" of the date as it stands.
  w.PutNumber(date.day);
  w.Put(" ");
  w.Put(kMonthNames.of[date.month - 1]);
  w.Put(" ");
  w.PutNumber(date.year);
  w.EndLine();
  // 9 and 10: "%d %s" and "%s, %d %s" of the 13-moon date, or the free
  // day's name twice.
  if (r.moon == kFreeDayMoon) {
    w.Put(kToneNames.of[kFreeDayMoon]);
    w.EndLine();
    w.Put(kToneNames.of[kFreeDayMoon]);
    w.EndLine();
  } else {
    w.PutNumber(r.moonDay + 1);
    w.Put(" ");
    w.Put(kToneNames.of[r.moon]);
    w.EndLine();
    w.Put(kWeekdayNames.of[r.moonDay % 7]);
    w.Put(", ");
    w.PutNumber(r.moonDay + 1);
    w.Put(" ");
    w.Put(kToneNames.of[r.moon]);
    w.EndLine();
  }
  return std::size_t(w.at() - text);
}

}  // namespace

int AppendOracleLine(const char* text) {
  OracleWriteIndex = uint16_t(AppendLine(OracleText, OracleTextSize, OracleWriteIndex, text));
  return 1;
}

std::size_t ComposeOracleText(const MayanDate& r, const GregorianDate& date, char* text,
                              std::size_t size) {
  if (size >= kComposeRoom) return ComposeLines(r, date, text);
  // A smaller buffer: the lines composed aside, then stored one by one and
  // cut where they do not fit.
  char whole[kComposeRoom];
  const std::size_t wholeSize = ComposeLines(r, date, whole);
  std::size_t at = 0;
  for (std::size_t line = 0; line < wholeSize; line += std::strlen(whole + line) + 1)
    at = AppendLine(text, size, at, whole + line);
  return at;
}

void MakeDay(GregorianDate date, Day& day) {
  day.date = date;
  day.record = ComputeMayanDate(date);
  day.text.size = uint16_t(ComposeOracleText(day.record, date, day.text.bytes, OracleTextSize));
}

int BuildOracleText() {
  MakeDay(CurrentDate, ProgramDay);
  return 1;
}

int CopyOracleLine(const char* text, std::size_t textSize, char* destination, std::size_t size,
                   int n) {
  if (size == 0) return 1;
  std::size_t at = 0;
  for (int count = n; count > 0 && at < textSize; ++at)
    if (text[at] == '\0') --count;
  std::size_t i = 0;
  while (i + 1 < size && at + i < textSize && text[at + i] != '\0') {
    destination[i] = text[at + i];
    ++i;
  }
  destination[i] = '\0';
  return 1;
}

int CopyDayLine(const Day& day, char* destination, std::size_t size, int n) {
  return CopyOracleLine(day.text.bytes, day.text.size, destination, size, n);
}

std::string DayLineText(const Day& day, int n) {
  char line[OracleLineBuffer];
  CopyDayLine(day, line, sizeof line, n);
  return line;
}

int GetOracleLine(char* destination, std::size_t size, int n) {
  return CopyOracleLine(OracleText, OracleTextSize, destination, size, n);
}

std::string OracleLineText(int n) {
  char line[OracleLineBuffer];
  GetOracleLine(line, sizeof line, n);
  return line;
}

const char* KinMarkOf(const MayanDate& record) {
  if (record.portal == 1) return " *";
  if (record.core == 1) return " C";
  return " ";
}

const char* KinMark() { return KinMarkOf(CurrentMayan); }

int StepDateForward() {
  CurrentDate = DayAfter(CurrentDate);
  return 1;
}

int StepDateBack() {
  CurrentDate = DayBefore(CurrentDate);
  return 1;
}

std::string TextExportName(const GregorianDate& date) {
  char name[32];
  // The year's last two digits, never negative, so the name keeps its shape.
  int yy = ((date.year % 100) + 100) % 100;
  std::snprintf(name, sizeof name, "zk%02d%02d%02d.txt", yy, date.month, date.day);
  return name;
}

std::string TextExportContents(const Day& day) {
  std::string text;
  char line[OracleLineBuffer];
  for (int n = 0; n <= LineGregorian; ++n) {
    CopyDayLine(day, line, OracleLineBuffer, n);
    text += line;
    text += "\r\n";
  }
  return text;
}

std::string TextExportName() { return TextExportName(CurrentDate); }

std::string TextExportContents() { return TextExportContents(CurrentDay()); }
