// The program's current date, its calendar record and the eleven text lines
// that describe it; day stepping; the text export file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/mayan_date.h"

struct GregorianDate {
  int16_t month;  // 1..12
  int16_t day;    // 1..31 (may exceed the month's length when set from a list file)
  int16_t year;   // four digits in practice
};

// The date the program shows. Every change that is to be shown or printed is
// followed by BuildOracleText.
extern GregorianDate CurrentDate;
// The program's one record, of CurrentDate as it stood at the last rebuild.
extern MayanDate CurrentMayan;

constexpr std::size_t OracleTextSize = 1000;
// Lines stored one after the other, each ended by NUL.
extern char OracleText[OracleTextSize];
// Bytes stored so far: the next write position.
extern uint16_t OracleWriteIndex;

// Line numbers of OracleText.
enum OracleLine : int {
  LineNames = 0,       // seal, tone and colour names
  LineRule = 1,        // six underscores and a line feed
  LineSentence1 = 2,   // lines 2..7: the six sentences (7 empty unless portal)
  LinePortal = 7,
  LineGregorian = 8,   // "26 julio 1995"
  LineMoonDay = 9,     // "1 Magnetico" or the free-day text
  LineMoonWeekday = 10 // "domingo, 1 Magnetico" or the free-day text
};

// A buffer that holds any line: the longest is 49 characters.
constexpr std::size_t OracleLineBuffer = 200;

// The pure core of the text: the eleven lines of date, whose record is
// record, stored one after the other each ended by NUL into text (size
// bytes; a line that does not fit is cut, and text always ends in a NUL when
// size > 0). Returns the bytes stored. Touches no global.
std::size_t ComposeOracleText(const MayanDate& record, const GregorianDate& date, char* text,
                              std::size_t size);
// Line n (0..10; n <= 0 gives line 0) of a composed text of textSize bytes,
// copied into destination and cut to size bytes with its NUL. Returns 1.
int CopyOracleLine(const char* text, std::size_t textSize, char* destination, std::size_t size,
                   int n);
// " *" on a portal day, " C" on a core day, else " ".
const char* KinMarkOf(const MayanDate& record);

// Recomputes CurrentMayan from CurrentDate and refills OracleText. Returns 1.
int BuildOracleText();
// Appends text and a NUL at OracleWriteIndex; never writes past the buffer
// (a line that does not fit is cut). Returns 1.
int AppendOracleLine(const char* text);
// Copies line n (0..10; n <= 0 gives line 0) into destination, cut to size
// bytes with its NUL. Returns 1.
int GetOracleLine(char* destination, std::size_t size, int n);
// Line n of OracleText as a string (GetOracleLine's rules).
std::string OracleLineText(int n);
// " *" on a portal day, " C" on a core day, else " ", for CurrentMayan.
const char* KinMark();
// Keeps CurrentDate while a multi-day page steps through days: when it goes
// out of scope the date is put back and OracleText rebuilt, so printing
// never changes the program's date.
class KeepCurrentDate {
 public:
  KeepCurrentDate() : saved_(CurrentDate) {}
  ~KeepCurrentDate() {
    CurrentDate = saved_;
    BuildOracleText();
  }
  KeepCurrentDate(const KeepCurrentDate&) = delete;
  KeepCurrentDate& operator=(const KeepCurrentDate&) = delete;

 private:
  GregorianDate saved_;
};
// One day forward / back with 28-day Februaries. The date stays within
// 1/1/1 .. 12/31/32767 (the years a 16-bit year holds): a step past either
// end leaves it where it is. Return 1.
int StepDateForward();
int StepDateBack();
// The text export of the current date (shell/text_export.h writes it): the
// name zkYYMMDD.txt (the year's last two digits) and lines 0..8 of
// OracleText in code page 1252, each ended by CR LF.
std::string TextExportName();
std::string TextExportContents();
