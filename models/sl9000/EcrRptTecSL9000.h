#pragma once

#include <QString>

#include "tec/report/EcrRptTec.h"

// The reports of the SL9000 scale. A report block is the scale's reply frame
// whole, as the link stored it (L its length):
//
//   15   the report code the scale answers with, three digits ("812", "912")
//   21   n records back to back, numbers in ASCII digits (SL9000Codec)
//   L-3  EM on the last frame of a report (then EM, ETX and the check byte
//        end it); on any other this byte is the last of the records.
//
// Block 1 also adds the poll's row to AllPolls.DB: "Poll Type" "Z" and
// "Polled Area" "AREA 3" when the scale answered with a read-and-reset code,
// "X" and "AREA 1" for any other; no other field of the row is the scale's.
class tEcrRptTecSL9000 : public tEcrRptTec {
  TW_DECLARE_CLASS(tEcrRptTecSL9000)

public:
  static constexpr int kRecStart = 21;

  explicit tEcrRptTecSL9000(TBare) : tEcrRptTec(TBare{}) {}

  // The read code when option 2 (RptOptMode) is 0, the read-and-reset code otherwise.
  QString GetTecRptCode() const override;
  // Every block of the report holds records, the first too, which adds the poll first.
  void ProcessBlock(TTable& table, const TEcrBlock& block) override;
  void ProcessHeader(TTable& table, const TEcrBlock& block) override;
  int16_t GetMaxRecsInBlk() const override { return static_cast<int16_t>(Desc().maxRecs); }
  int16_t GetPrgRecSize() const override { return static_cast<int16_t>(Desc().recSize); }
  QString GetRptName() const override { return QLatin1StringView(Desc().name); }
  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  const TEcrPrintoutClass* GetQrClass() const override;

  // --- Virtual operations added, in slot order. ---

  // The number code of the scale's fields (SL9000Codec::NumFromBuf).
  virtual int64_t BinNumFromBuf(const TEcrBlock& block, int pos, int width);

  // The report's constants.
  struct TDesc {
    const char* name;
    const char* readCode;
    const char* resetCode;
    int recSize;
    int maxRecs;
    const char* optionsDialog;
    const char* printout;
  };
  // The base's is empty.
  virtual const TDesc& Desc() const;

protected:
  // "Poll Id" of the current row; every record has it.
  void SetPollId(TTable& table);
};

class tEcrRptTecSL9000Hourly : public tEcrRptTecSL9000 {
  TW_DECLARE_CLASS(tEcrRptTecSL9000Hourly)

public:
  explicit tEcrRptTecSL9000Hourly(TBare) : tEcrRptTecSL9000(TBare{}) {}
  const TDesc& Desc() const override;
  TTableDef GetTableDef() const override;
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
};

// The mark-down, PLU and re-wrap reports share one record; their printouts
// look the PLU names up in the PLU table of the scale's ROM version.
class tEcrRptTecSL9000PLU : public tEcrRptTecSL9000 {
  TW_DECLARE_CLASS(tEcrRptTecSL9000PLU)

public:
  explicit tEcrRptTecSL9000PLU(TBare) : tEcrRptTecSL9000(TBare{}) {}
  const TDesc& Desc() const override;
  TTableDef GetTableDef() const override;
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  void Present(bool print, int32_t pollId) override;
  // The PLU table of the owning model's ROM: "tEcrPrgTecSL9000PLU" for 1.0,
  // "tEcrPrgTecSL9000PLUV23" for 2.3, "tEcrPrgTecSL9000PLUV28" for any other.
  QString NamesClass() const;
};

class tEcrRptTecSL9000MkDown : public tEcrRptTecSL9000PLU {
  TW_DECLARE_CLASS(tEcrRptTecSL9000MkDown)

public:
  explicit tEcrRptTecSL9000MkDown(TBare) : tEcrRptTecSL9000PLU(TBare{}) {}
  const TDesc& Desc() const override;
  TTableDef GetTableDef() const override;
};

class tEcrRptTecSL9000Rewrap : public tEcrRptTecSL9000PLU {
  TW_DECLARE_CLASS(tEcrRptTecSL9000Rewrap)

public:
  explicit tEcrRptTecSL9000Rewrap(TBare) : tEcrRptTecSL9000PLU(TBare{}) {}
  const TDesc& Desc() const override;
  TTableDef GetTableDef() const override;
};

// The vendor report numbers its rows in the poll: "Count" is (block - 1) x
// 10 + the record's place in its block + 1.
class tEcrRptTecSL9000Vendor : public tEcrRptTecSL9000 {
  TW_DECLARE_CLASS(tEcrRptTecSL9000Vendor)

public:
  explicit tEcrRptTecSL9000Vendor(TBare) : tEcrRptTecSL9000(TBare{}) {}
  const TDesc& Desc() const override;
  TTableDef GetTableDef() const override;
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  // Looks the vendor names up in "tEcrPrgTecSL9000Vendor".
  void Present(bool print, int32_t pollId) override;
  // A consolidation sums each vendor's customers, counts and dollars and
  // numbers the vendors afresh: "Count" only numbers the rows of one poll.
  void SetSQLGroupList() override;
  void SetSQLFieldsList() override;
  void SetSQLSumFieldsList() override;
  QString SQLNumberField() const override { return QStringLiteral("Count"); }
};

// Registers the five report classes for streaming (the report record); once.
void RegisterEcrRptTecSL9000();
