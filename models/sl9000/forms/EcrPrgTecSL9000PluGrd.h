#pragma once

#include <QStringList>

#include "models/sl9000/forms/EcrPrgTecSL9000PluCodes.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecFamilyPluGrd.h"

// TfrmEcrPrgTecSL9000PluGrd ("PLU"): the PLU file of a scale of one ROM in
// the family's PLU grid. A new PLU gets the scale's defaults (or starts
// blank with "TecExport" "Default" off); "&Verify" stops on the first PLU
// without a number or with a blank field; "&Fill Blanks" gives blank fields
// the scale's or the user's defaults; the listing export writes the prices
// to the cent. Every post while it is open stamps "DtModified", so the PLU
// goes with the next change list. Deleting a PLU asks whether the scale is to lose it too: Yes
// queues it in the model's "PLU Delete Indiv" first, and a queue that
// cannot take it keeps the PLU here, so the two never part silently.
//
// The ROM 1.0 grid's number entry and name only show the current PLU.
class TfrmEcrPrgTecSL9000PluGrd : public TfrmEcrPrgTecFamilyPluGrd {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecSL9000PluGrd(TSL9000Rom rom = TSL9000Rom::V10, QWidget* parent = nullptr);

  TSL9000Rom Rom() const { return m_rom; }
  QPushButton* btnFillBlanks() const { return btnFill(); }

  void CreateMnt(tEcrPrgMaint* dataSource, TTable& dataSet, tEcrPrg* prg) override;
  void tblToUseNewRecord(TTable& table) override;
  void btnVerifyClick() override;
  // Before any delete of a PLU row, whoever asks for it (EAbort keeps the row).
  void tblToUseBeforeDelete(TTable& table);

  // The fields Verify checks after "PLU_Number", in order.
  static QStringList VerifiedFields(TSL9000Rom rom);
  static QString DeleteQuestion(const QString& plu, const QString& name);

protected:
  QVariant RegisterDefault(const QString& field, TTable& row, int record) const override;
  QString FillCompletedText() const override { return QStringLiteral("Fill Blanks Completed"); }
  TFillValue AskUserDefaults() override;
  TTecPluListingShape ListingShape() const override;

private:
  // Adds the PLU to the model's delete queue: true when it is there (one
  // already queued included); false when the queue could not take it, told.
  bool QueueDelete(TTable& table);

  TSL9000Rom m_rom;
  THookConnection m_beforeDelete;
  THookConnection m_beforePost;
};

// The grids by the names the PLU tables give them.
class TfrmEcrPrgTecSL9000PluV23Grd : public TfrmEcrPrgTecSL9000PluGrd {
  Q_OBJECT
public:
  explicit TfrmEcrPrgTecSL9000PluV23Grd(QWidget* parent = nullptr) : TfrmEcrPrgTecSL9000PluGrd(TSL9000Rom::V23, parent) {}
};
class TfrmEcrPrgTecSL9000PluV28Grd : public TfrmEcrPrgTecSL9000PluGrd {
  Q_OBJECT
public:
  explicit TfrmEcrPrgTecSL9000PluV28Grd(QWidget* parent = nullptr) : TfrmEcrPrgTecSL9000PluGrd(TSL9000Rom::V28, parent) {}
};

// The values of a new PLU of a scale of Rom after the generic defaults, for
// the grids and the record editors (whose department starts at 1 on 2.3
// and 2.8 where the grids' starts at 0).
void SetSL9000NewPlu(TSL9000Rom rom, TTable& table, int dept);
