// The fixed words of the calendar, as the program shows them. Texts are in
// the program's internal character set, code page 1252 (one byte per letter;
// accented vowels are Latin-1 bytes). Lookups are plain indexes.
#pragma once

extern const char* const SealNames[20];       // by seal or waveSeal
extern const char* const ToneNames[14];       // by tone or moon; [13] is the free day
extern const char* const ToneNamesLower[13];  // by tone
extern const char* const ToneVerbs[13];
extern const char* const TonePowers[13];
extern const char* const ToneActions[13];
extern const char* const SealVerbs[20];       // by seal
extern const char* const SealPowers[20];      // by seal or guide
extern const char* const SealEssences[20];
extern const char* const SealCells[20];
extern const char* const CellNames[5];        // by cell
extern const char* const CastleNames[5];      // by castle
extern const char* const MoonTotems[14];      // by moon; [13] is the empty string
extern const char* const ColorNames[5];       // red, white, blue, yellow, green
extern const char* const MonthNames[12];      // Gregorian month - 1
extern const char* const WeekdayNames[7];     // 0 Sunday
extern const char* const MayaDayNames[20];    // by seal
