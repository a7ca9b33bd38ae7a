/*
 * Builds fixed sample contents for the register's program tables as raw record bytes. Small
 * helpers turn text, hex digits and numbers into fixed-width pieces, and ProgramTables joins them
 * once into a static list that callers share by reference. An entry's record size is written by
 * hand and not checked here, so the records beside it must come out at exactly that length.
 * PluRecords computes its records from the PLU number instead, for as many PLUs as the caller
 * asks.
 */
#include "tools/tecsim/TecSimMa1535Programs.h"

namespace TecSimMa1535 {

namespace {

// Two digits make one byte, so a record needs twice as many digits as its size. fromHex skips
// characters that are not hex digits, so a slip shortens the record instead of failing.
QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }
// Text longer than Width is not cut, which would make a record longer than its table's size.
QByteArray Padded(const char* text, int width) { return QByteArray(text).leftJustified(width, ' '); }

std::vector<QByteArray> Lines(std::initializer_list<const char*> texts, int width) {
  std::vector<QByteArray> records;
  for (const char* text : texts) records.push_back(Padded(text, width));
  return records;
}

std::vector<QByteArray> Hexes(std::initializer_list<const char*> hexes) {
  std::vector<QByteArray> records;
  for (const char* hex : hexes) records.push_back(Hex(hex));
  return records;
}

// Packed BCD filled from the last byte back: Bcd(312, 4) gives 00 00 03 12. Digits beyond the
// width are dropped from the top, and the value must not be negative.
QByteArray Bcd(int64_t value, int bytes) {
  QByteArray b(bytes, '\0');
  for (int i = bytes - 1; i >= 0; --i, value /= 100) b[i] = static_cast<char>((value % 100 / 10) << 4 | value % 10);
  return b;
}

}  // namespace

std::vector<QByteArray> PluRecords(int count) {
  std::vector<QByteArray> records;
  for (int n = 1; n <= count; ++n) {
    // The pieces must add up to the PLU table's 47 bytes: 7 of code, 18 of name, 12 of prices and
    // 10 single bytes.
    QByteArray r = Bcd(n, 7) + Padded(QByteArray("ITEM ").append(QByteArray::number(n)).constData(), 18);
    // The third price is zero for odd PLUs: PLU 1 has 101, 201 and 0, PLU 2 has 102, 202 and 302.
    r += Bcd(100 + n, 4) + Bcd(200 + n, 4) + Bcd(n % 2 ? 0 : 300 + n, 4);
    r += Bcd(n % 32, 1);                 // Tax1 to Tax4 and food stamp by their weights
    r += Bcd(n % 5 + 1, 1) + Bcd(n % 10 + 1, 1);  // group and linked department
    // The two digits add up to 7, so both stay within 0 to 7: PLU 3 gives 0x34.
    r += static_cast<char>((n % 8) << 4 | (7 - n % 8));  // the two flags digits
    r += Bcd(53, 1);                     // Halo 5, Lalo 3
    r += Bcd(n % 3, 1) + Bcd(0, 1) + Bcd(0, 1) + Bcd(n % 4, 1) + Bcd(1, 1);
    records.push_back(r);
  }
  return records;
}

// Names repeat where tables form a chain, so only the code tells the entries apart.
const std::vector<TProgramTable>& ProgramTables() {
  static const std::vector<TProgramTable> tables{
      {"Store Message", 0x01, 24, Lines({"THANK YOU", "PLEASE COME AGAIN\x0e", ""}, 24)},
      {"Advertisement Message", '1', 24, Lines({"FRESH BREAD DAILY"}, 24)},
      {"Machine Message (Report Header Name)", '2', 24, Lines({"MAIN STREET STORE", "REG 4"}, 24)},
      {"Display Message (Upper-Row Message)", 0x17, 10, Lines({"WELCOME", "CLOSED", "NEXT"}, 10)},
      {"Endorsement (or France Check Print) Message", '"', 42, Lines({"FOR DEPOSIT ONLY", "MAIN STREET STORE"}, 42)},
      {"Print Message (Print Line Item Name)", 0x10, 12, Lines({"DEPOSIT", "BOTTLE"}, 12)},
      {"Age Limit", 'U', 1, Hexes({"18", "21"})},
      {"+ (Amount Charge) and - (Amount Discount) Preset", '8', 6, Hexes({"000123452571", "000000500010"})},
      {"Coupon, Bottle Rtn Taxable Status", 'S', 1, Hexes({"71", "60", "00"})},
      {"Electronic Fund Transfer", 'Y', 9, Hexes({"050001200030999902", "010000000000000001"})},
      {"Financial Report Items", 0x09, 12, Lines({"GT", "NET SALES", "CASH IN"}, 12)},
      {"In-Store Marking Bar Code", 'B', 6, Hexes({"302105040102", "000000000000"})},
      {"Media Tender Key", 0x08, 14,
       {Padded("CASH", 12) + Hex("5352"), Padded("CHECK", 12) + Hex("0077")}},
      {"Media Tender Key (EFT)", 'X', 2, Hexes({"0373", "0100"})},
      {"%+ and %- Preset Key Rate Setting", '6', 3, Hexes({"125041", "050010"})},
      {"Foreign Currency Exchange Rate", '7', 16,
       {Padded("EURO", 12) + Hex("42012345"), Padded("POUND", 12) + Hex("22000089")}},
      {"PLU", kPluCode, 47, PluRecords(12)},
      {"PLU Cashier Report Setting", '5', 7, Hexes({"00000000000101", "12345678901234"})},
      {"PLU Group Name", ')', 18, Lines({"DAIRY", "PRODUCE", "BAKERY"}, 18)},
      {"PLU Link Table", '%', 7, Hexes({"00000000000003", "00000000000007"})},
      {"PLU Stock", 'e', 11, Hexes({"0000000000012310012500", "0000000000012400025000"})},
      {"Tare Table Setting", 'V', 2, Hexes({"0250", "0125"})},
      // Digits whose switches the PC takes and gives back alike.
      {"Report Print Options", 0x11, 1, Hexes({"33", "52", "10"})},
      {"System Options", 0x18, 1, Hexes({"12", "34", "56", "25", "70", "43", "01", "23", "45", "67", "15", "17"})},
      {"Miscellaneous Options", 'T', 1, Hexes({"02"})},
      {"Miscellaneous Options", 'G', 1, Hexes({"01"})},
      {"Miscellaneous Options", 'C', 2, Hexes({"0004"})},
      {"Miscellaneous Options", 'F', 1, Hexes({"03"})},
      {"Miscellaneous Options", 'W', 1, Hexes({"05"})},
      {"Miscellaneous Options", '9', 2, Hexes({"1234", "5678"})},
      {"Keyboard (SFKC)", 0x07, 2, Hexes({"0001", "0002", "0003", "0004", "1068", "9999", "1069", "0101", "0102", "0103"})},
      {"Keyboard (SFKC)", '\'', 7, Hexes({"00000000000001", "00000000000002", "00000000000012"})},
  };
  return tables;
}

}  // namespace TecSimMa1535
